/*
 * Checks how a message with pictures or a video is laid out as a bubble, and what a click on it
 * opens. Messages built by mediaMessage() go through the fixture's layOut(), and cellsOf() picks
 * the media cells from the resulting pieces, whose rectangles and click regions are then compared.
 * Fake sources stand in for pictures and players: one answers at once with a given shape, the
 * others never answer, so a page opened on them stays as it was at opening. The last test sends
 * messages through openMessageMedia() and looks at the page on top of the navigator.
 */
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "bubble_fixture.h"
#include "core/navigation/navigator.h"
#include "core/widgets/app_image.h"
#include "features/pactoras/widgets/chat/image_viewer_screen.h"
#include "features/pactoras/widgets/chat/media_open.h"
#include "features/pactoras/widgets/chat/pactora_video_player_screen.h"
#include "platform/async/completer.h"
#include "platform/state/provider_container.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The base can be replaced to get addresses of another kind, such as the file: ones used for
// stored files.
QStringList pictures(int n, const QString& base = QStringLiteral("https://cdn.example/p")) {
    QStringList urls;
    for (int i = 0; i < n; ++i) urls << base + QString::number(i) + QStringLiteral(".jpg");
    return urls;
}

// The sender is the seller, the text is empty and the id is fixed at "m7", which comes back in the
// hero tag of an opened picture.
PactoraMessage mediaMessage(const QString& type, QStringList urls) {
    PactoraMessage m = chatMessage(seller, "RotorVik", {});
    m.id = QStringLiteral("m7");
    m.type = type;
    m.mediaUrls = std::move(urls);
    return m;
}

// Pictures that never arrive.
class IdleImages final : public platform::ImageCache {
public:
    QCoro::Task<QImage> load(QUrl) override { co_return co_await _never.future(); }

private:
    // Nothing completes this, so every load waits on it without end.
    Completer<QImage> _never;
};

// Players that never get ready.
class IdlePlayers final : public platform::VideoPlayers {
public:
    // Counts the players created, which shows whether opening something asked for one.
    int made = 0;
    std::unique_ptr<platform::VideoPlayer> create(const QUrl&) override {
        ++made;
        return std::make_unique<Player>();
    }

private:
    // Private even in its methods; callers reach them through the VideoPlayer base, where the
    // calls are virtual.
    class Player final : public platform::VideoPlayer {
        QCoro::Task<> initialize() override { co_await _never.future(); }
        void play() override {}
        void pause() override {}
        bool isPlaying() const override { return false; }
        QSize videoSize() const override { return {}; }
        QImage currentFrame() const override { return {}; }
        void setOnChange(std::function<void()>) override {}
        Completer<> _never;
    };
};

// Pictures of the shapes asked for, at once.
class ShapedImages final : public platform::ImageCache {
public:
    // To be filled before a picture is painted, as load() looks its size up here.
    QHash<QString, QSize> sizes;
    QCoro::Task<QImage> load(QUrl url) override {
        // An address missing from sizes gets an invalid QSize and therefore a null image.
        QImage image(sizes.value(url.toString()), QImage::Format_RGB32);
        image.fill(Qt::gray);
        co_return image;
    }
};

// A widget that counts the word that a picture's shape is known.
class PaintingOwner final : public QWidget {
public:
    // The tests compare this with an earlier count, since one owner serves several pictures.
    int sized = 0;

protected:
    // Counts the event and still passes it on, so the widget behaves as usual.
    bool event(QEvent* event) override {
        if (event->type() == PactoraMessageBubble::pictureSizedEvent()) ++sized;
        return QWidget::event(event);
    }
};

// Returns pointers to the cells inside the layout, in the order of its pieces; pieces of other
// kinds are skipped.
std::vector<const BubbleMedia*> cellsOf(const BubbleLayout& layout) {
    std::vector<const BubbleMedia*> cells;
    for (const BubblePiece& piece : layout.pieces)
        if (const auto* media = std::get_if<BubbleMedia>(&piece)) cells.push_back(media);
    return cells;
}

// Adds nothing to the base fixture but a test name of its own.
class MediaBubbleTest : public BubbleTest {};

TEST_F(MediaBubbleTest, TheGridFollowsTheNumberOfPictures) {
    // Beyond four pictures the cells stay at four and the fourth carries the rest: 5 pictures give
    // 1 more, 9 give 5.
    const struct {
        int n;
        int cells;
        double height;
        int more;  // on the fourth cell
    } cases[] = {{1, 1, 240, 0}, {2, 2, 180, 0}, {3, 3, 200, 0},
                 {4, 4, 200, 0}, {5, 4, 200, 1}, {9, 4, 200, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        const PactoraMessage m = mediaMessage("image", pictures(c.n));
        const auto layout = layOut(m, buyer);
        EXPECT_EQ(layout->kind, BubbleKind::media);
        const auto cells = cellsOf(*layout);
        ASSERT_EQ(int(cells.size()), c.cells);
        // Starts as a null rectangle, which united() ignores, so it ends as the bounds of the
        // cells, with the gaps between them counted in.
        QRectF grid;
        for (const BubbleMedia* cell : cells) grid = grid.united(cell->rect);
        EXPECT_DOUBLE_EQ(grid.height(), c.height);
        EXPECT_DOUBLE_EQ(grid.width(), 320);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Cells follow the order of the addresses, so with nine pictures the four shown are
            // the first four.
            EXPECT_EQ(cells[i]->url, m.mediaUrls.at(int(i)));
            EXPECT_FALSE(cells[i]->video);
            EXPECT_EQ(cells[i]->more, i == 3 ? c.more : 0);
        }
        // One click region per cell, each with its own index.
        const auto hits = layout->hitsOf(BubbleHit::Kind::media);
        ASSERT_EQ(int(hits.size()), c.cells);
        for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i]->value.toInt(), int(i));
    }
    // Three: the first cell takes 6 parts of the width, the column 4.
    const auto three = cellsOf(*layOut(mediaMessage("image", pictures(3)), buyer));
    // 6 parts to 4 is 1.5; the tolerance allows for rounding in the division.
    EXPECT_NEAR(three[0]->rect.width() / three[1]->rect.width(), 1.5, 1e-9);
    EXPECT_EQ(three[0]->target, QSize(600, 200));
    EXPECT_EQ(three[1]->target, QSize(600, 98));
}

TEST_F(MediaBubbleTest, ASinglePictureIsAsHighAsItsShapeUpTo400) {
    ShapedImages images;
    AppImageMemoryCache cache(images);
    // The cache is set for all bubbles, not for one, and lives only in this test, so it has to be
    // taken out again at the end.
    PactoraMessageBubble::setMediaCache(&cache);
    // At a width of 320, 800 × 400 gives 320 × 400 / 800 = 160 and a square gives 320. 300 × 900
    // would give 960 and is held at 400.
    const struct {
        const char* url;
        QSize size;
        double height;
    } cases[] = {{"https://cdn.example/wide.jpg", {800, 400}, 160},
                 {"https://cdn.example/square.jpg", {500, 500}, 320},
                 {"https://cdn.example/tall.jpg", {300, 900}, 400}};
    PaintingOwner owner;
    // Declared before the painter so that it outlives it, as a QPainter needs its device until it
    // ends.
    QImage canvas(700, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        images.sizes.insert(c.url, c.size);
        const PactoraMessage m = mediaMessage("image", {c.url});
        // The shape is unknown before the first painting, so the layout uses the 240 of any single
        // picture.
        const auto before = layOut(m, buyer);
        EXPECT_DOUBLE_EQ(cellsOf(*before)[0]->rect.height(), 240) << "until it is seen";
        const int sized = owner.sized;
        // Painting is what asks for the picture, so it is repeated until the owner has been told
        // exactly once more than before.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            PactoraMessageBubble::paint(painter, {}, *before, {}, &owner);
            return owner.sized == sized + 1;
        }));
        // The same message laid out again now takes its height from the shape that painting made
        // known.
        const auto cells = cellsOf(*layOut(m, buyer));
        EXPECT_EQ(cells[0]->rect.size(), QSizeF(320, c.height));
        // Seen once: painting again asks for no new layout.
        PactoraMessageBubble::paint(painter, {}, *layOut(m, buyer), {}, &owner);
        // Gives a needless second event the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(owner.sized, sized + 1);
    }
    PactoraMessageBubble::setMediaCache(nullptr);
}

// The video tile has a fixed size of 320 × 200 and carries the thumbnail's address. With two
// addresses a message of type "video" falls back to ordinary picture cells.
TEST_F(MediaBubbleTest, OnlyASingleVideoIsATile) {
    PactoraMessage video = mediaMessage("video", {"https://cdn.example/clip.mp4"});
    video.thumbnailUrl = QStringLiteral("https://cdn.example/clip.jpg");
    auto cells = cellsOf(*layOut(video, buyer));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0]->video);
    EXPECT_EQ(cells[0]->rect.size(), QSizeF(320, 200));
    EXPECT_EQ(cells[0]->thumbnailUrl, "https://cdn.example/clip.jpg");

    cells = cellsOf(*layOut(mediaMessage("video", pictures(2)), buyer));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_FALSE(cells[0]->video || cells[1]->video);
}

TEST_F(MediaBubbleTest, AGroupedRunShowsEveryPictureOfTheRun) {
    const PactoraMessage first = mediaMessage("image", pictures(1));
    BubbleInputs in = inputsFor(first, buyer);
    // The run's addresses replace the message's own single one, so two cells appear.
    in.groupedMediaUrls = pictures(2);
    EXPECT_EQ(cellsOf(*layOut(in)).size(), 2u);
}

TEST_F(MediaBubbleTest, UploadsAndLocalPicksOpenNothing) {
    // In the "sending" case one path without a scheme stands beside a web address, and both cells
    // must be inert. A file: address in a sent message does open.
    const struct {
        const char* name;
        QString status;
        QStringList urls;
        bool opens;
    } cases[] = {
        {"sent", "sent", pictures(2), true},
        {"uploading", "uploading", pictures(2), false},
        {"a local pick", "sending", {"https://cdn.example/a.jpg", "/home/u/Pictures/b.jpg"}, false},
        {"stored files", "sent", pictures(2, "file:///data/bucket/deals/p"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PactoraMessage m = mediaMessage("image", c.urls);
        m.status = c.status;
        const auto layout = layOut(m, buyer);
        // The regions say themselves whether a click does anything, and every region of a message
        // gives the same answer.
        for (const BubbleHit* hit : layout->hitsOf(BubbleHit::Kind::media))
            EXPECT_EQ(hit->actionable, c.opens);
        // The loader belongs to the status "uploading" alone; a message that is "sending" opens
        // nothing either, yet shows none.
        bool loader = false;
        for (const BubblePiece& piece : layout->pieces)
            loader = loader || std::holds_alternative<BubbleLoader>(piece);
        EXPECT_EQ(loader, c.status == "uploading");
    }
}

TEST_F(MediaBubbleTest, AClickOpensTheViewerOrThePlayer) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    // Gives the navigator a first page, so that each pop() below has one to return to.
    navigator->push(new QWidget);
    ProviderContainer container;
    IdleImages images;

    const PactoraMessage five = mediaMessage("image", pictures(5));
    IdlePlayers players;
    const MediaSources sources{&images, &players};
    // Index 3 becomes "4 / 5" in the viewer, and the hero tag joins the id "1042", the message id
    // "m7" and the index.
    openMessageMedia(navigator, container, five, five.mediaUrls, 3, "1042", "DJI Mini 4 Pro",
                     sources);
    auto* viewer = qobject_cast<ImageViewerScreen*>(navigator->currentPage());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->positionText(), "4 / 5");
    EXPECT_EQ(viewer->property("urls").toStringList(), five.mediaUrls);
    EXPECT_EQ(viewer->titleText(), "PA 1042");
    EXPECT_EQ(viewer->subtitleText(), "DJI Mini 4 Pro");
    EXPECT_EQ(viewer->heroTag(3), "pa:1042:msg:m7:img:3");
    navigator->pop();

    PactoraMessage video = mediaMessage("video", {"https://cdn.example/clip.mp4"});
    openMessageMedia(navigator, container, video, video.mediaUrls, 0, "1042", {}, sources);
    // One player in total, so the pictures opened before asked for none, and the video's player is
    // made as its page opens.
    EXPECT_EQ(players.made, 1);
    auto* player = qobject_cast<PactoraVideoPlayerScreen*>(navigator->currentPage());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->videoUrl(), "https://cdn.example/clip.mp4");
    navigator->pop();

    // Differs from the message opened above only in its status, so the status alone must be what
    // stops it.
    PactoraMessage uploading = five;
    uploading.status = QStringLiteral("uploading");
    // An unchanged depth shows that no page of any kind was pushed.
    const int depth = navigator->depth();
    openMessageMedia(navigator, container, uploading, uploading.mediaUrls, 0, "1042", {}, sources);
    EXPECT_EQ(navigator->depth(), depth);
}

}  // namespace
