/*
 * Checks a paging picture viewer from outside: the tests push an ImageViewerScreen onto a
 * Navigator, send it clicks, keys and drags, and read back its index, texts, phases and
 * rectangles. The fixture owns what the viewer is given, among it a recording share service and an
 * image cache that answers only on command, so loading, failing and sharing happen at a chosen
 * moment. Events are processed before the outcome of a load is read, and settle() is called where
 * a test wants the final position. The last test takes its viewer from a screen table instead and
 * never shows it.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/shell_services_provider.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/pactoras/pactora_screens.h"
#include "features/pactoras/widgets/chat/image_viewer_screen.h"
#include "platform/async/completer.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"
#include "support/recording_share_service.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Pictures that arrive when the test says, with the progress it gives.
class HeldImageCache final : public platform::ImageCache {
public:
    // One request as the viewer made it: the callback to tell of progress and the completer its
    // coroutine waits on.
    struct Load {
        Progress progress;
        Completer<QImage> done;
    };
    // Keyed by the address as text. A std::map leaves its entries in place when others are added,
    // and a waiting load relies on that, since it holds a reference to its entry.
    std::map<QString, Load> loads;

    QCoro::Task<QImage> load(QUrl url) override { co_return co_await loadWithProgress(url, {}); }
    QCoro::Task<QImage> loadWithProgress(QUrl url, Progress progress) override {
        // The entry is made by the first request, and its mere presence is what asked() reports.
        Load& held = loads[url.toString()];
        held.progress = std::move(progress);
        co_return co_await held.done.future();
    }
    bool asked(const QString& url) const { return loads.count(url) > 0; }
    // The picture is 40 × 30, the same 4:3 shape as the 800 × 600 window; the upper bound in the
    // zoom test rests on that.
    void arrive(const QString& url) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        loads[url].done.complete(image);
    }
};

// Numbers the addresses from 0 whatever n is, so pictures(5)[3] and pictures(9)[3] are the same
// address and can be used as a key into loads.
QStringList pictures(int n) {
    QStringList urls;
    for (int i = 0; i < n; ++i) urls << QStringLiteral("https://cdn.example/p%1.jpg").arg(i);
    return urls;
}

class ImageViewerTest : public ::testing::Test {
protected:
    // The share service is overridden before any viewer is built on the container. Zero margins
    // let the navigator fill the window, so positions in the window and in a page are the same
    // numbers.
    void SetUp() override {
        container.overrideWith(shareServiceProvider,
                               [this](Ref&) -> ShareService* { return &share; });
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        // A page underneath, so that closing or popping a viewer has somewhere to return to.
        navigator->push(new QWidget);
        window->resize(800, 600);
        window->show();
    }
    // Destroys the widgets while the cache, the container and the share service they were given
    // still exist, then lets events already posted run before those members go.
    void TearDown() override {
        window.reset();
        QCoreApplication::processEvents();
    }

    // Returns a viewer that is already the current page and has come to rest. The fixed prefix
    // "pa:7:msg:m1" is what the hero tags in the tests start with.
    ImageViewerScreen* open(int n, int index, QString paID = {}, QString subtitle = {}) {
        auto* viewer =
            new ImageViewerScreen(container, pictures(n), index, std::move(paID),
                                  std::move(subtitle), QStringLiteral("pa:7:msg:m1"), &images);
        navigator->push(viewer);
        QCoreApplication::processEvents();
        viewer->settle();
        return viewer;
    }
    static void click(QWidget* w, QPointF at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.toPoint());
    }
    // An empty string stands for no snack bar, so a test can compare the text without a null
    // check.
    QString snackBar() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }

    ManualClock clock;
    ProviderContainer container;
    RecordingShareService share;
    HeldImageCache images;
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
};

TEST_F(ImageViewerTest, PositionDotsAndTagsFollowTheStartAndThePages) {
    ImageViewerScreen* viewer = open(5, 2);
    EXPECT_EQ(viewer->positionText(), "3 / 5");
    // Only the dot of the current page is wide; the index streamed after the check names the dot
    // that failed.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(viewer->dotWidth(i), i == 2 ? 24 : 8) << i;
    // A tag is the prefix, ":img:" and the index counted from 0, while the text shown counts from
    // 1: index 2 gives "3 / 5" and "img:2".
    EXPECT_EQ(viewer->property("currentHeroTag").toString(), "pa:7:msg:m1:img:2");
    // The page and its neighbours are asked for, the others not yet.
    EXPECT_TRUE(images.asked(pictures(5)[1]) && images.asked(pictures(5)[3]));
    EXPECT_FALSE(images.asked(pictures(5)[0]));

    // Hidden overlays, a page on, shown again: the new position.
    viewer->toggleBars();
    viewer->settle();
    EXPECT_FALSE(viewer->barsVisible());
    // Goes from index 2 to 3, which makes 4 a neighbour, so its picture is now asked for although
    // the overlays are hidden.
    QTest::keyClick(viewer, Qt::Key_Right);
    viewer->settle();
    EXPECT_TRUE(images.asked(pictures(5)[4]));
    // With the overlays hidden, a click in the middle brings them back instead of paging.
    click(viewer, viewer->rect().center());
    viewer->settle();
    EXPECT_TRUE(viewer->barsVisible());
    EXPECT_EQ(viewer->positionText(), "4 / 5");

    // A click on a dot pages there.
    click(viewer, viewer->dotRect(0).center());
    viewer->settle();
    EXPECT_EQ(viewer->currentIndex(), 0);
    EXPECT_EQ(viewer->positionText(), "1 / 5");
}

// The viewer grows out of the picture clicked and, closed on that page,
// shrinks back into it; from another page it shrinks into its middle.
TEST_F(ImageViewerTest, GrowsOutOfTheClickedPicture) {
    // Built by hand rather than with open(): the origin must be set before the push, and open()
    // would settle the growing that is measured here.
    auto* viewer = new ImageViewerScreen(container, pictures(3), 1, {}, {},
                                         QStringLiteral("pa:7:msg:m1"), &images);
    // In window coordinates, with its middle at (180, 250); the pages must start there with a
    // width of 160.
    const QRectF cell(QPointF(100, 200), QSizeF(160, 100));
    // The origin is handed over in screen coordinates, hence the mapping of the corner; the size
    // needs none.
    viewer->setHeroOrigin(QRectF(window->mapToGlobal(cell.topLeft()), cell.size()));
    navigator->push(viewer);
    // Laid out, while the entry has not moved on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The rectangles below mean something only once the viewer has the navigator's size, so a
    // wrong size ends the test here.
    ASSERT_EQ(viewer->size(), navigator->size());
    const QRectF start = viewer->pagesRect();
    EXPECT_NEAR(start.center().x(), cell.center().x(), 1);
    EXPECT_NEAR(start.center().y(), cell.center().y(), 1);
    EXPECT_NEAR(start.width(), cell.width(), 1);
    viewer->settle();
    EXPECT_EQ(viewer->pagesRect(), QRectF(viewer->rect()));

    // Moves to the last picture, so the cell given for picture 1 no longer belongs to the page
    // being closed.
    QTest::keyClick(viewer, Qt::Key_Right);
    viewer->settle();
    viewer->close();
    QCoreApplication::processEvents();
    // Closing takes time: the viewer is still the current page after one round of events, which is
    // what allows its shrinking rectangle to be read.
    ASSERT_EQ(navigator->currentPage(), viewer);
    EXPECT_EQ(viewer->pagesRect().center(), QRectF(viewer->rect()).center());
}

TEST_F(ImageViewerTest, OnePictureHasNoIndicator) {
    ImageViewerScreen* viewer = open(1, 0);
    EXPECT_EQ(viewer->positionText(), "");
    // Where a dot would be, a click only hides the overlays.
    click(viewer, QPointF(viewer->width() / 2.0, viewer->height() - 20));
    EXPECT_FALSE(viewer->barsVisible());
}

TEST_F(ImageViewerTest, LoadingShowsThePerCentOnlyWithAKnownSize) {
    ImageViewerScreen* viewer = open(2, 0);
    const QString url = pictures(2)[0];
    EXPECT_EQ(viewer->page(0).phase, ImageViewerScreen::Page::Phase::loading);
    // A total of -1 means the size is unknown, so no figure is shown however many bytes have come.
    images.loads[url].progress(40, -1);
    EXPECT_EQ(viewer->progressText(0), "");
    images.loads[url].progress(40, 160);
    EXPECT_EQ(viewer->progressText(0), "25%");
    // 159 of 160 is 99.375 per cent and reads 99%, not yet 100%.
    images.loads[url].progress(159, 160);
    EXPECT_EQ(viewer->progressText(0), "99%");
    images.arrive(url);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->page(0).phase, ImageViewerScreen::Page::Phase::loaded);
    // Page 1 was asked for as the neighbour of page 0, so its load is already waiting. Its failure
    // must leave the loaded page 0 alone.
    images.loads[pictures(2)[1]].done.completeError(
        std::make_exception_ptr(platform::ImageLoadError("404")));
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->page(1).phase, ImageViewerScreen::Page::Phase::failed);
    EXPECT_EQ(viewer->page(0).phase, ImageViewerScreen::Page::Phase::loaded);
}

// A file: address is turned down by the viewer itself: the page fails and the cache holds no entry
// for it.
TEST_F(ImageViewerTest, RefusedAddressesFailWithoutAsking) {
    auto* viewer = new ImageViewerScreen(container, {QStringLiteral("file:///etc/passwd")}, 0, {},
                                         {}, QStringLiteral("x"), &images);
    navigator->push(viewer);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->page(0).phase, ImageViewerScreen::Page::Phase::failed);
    EXPECT_TRUE(images.loads.empty());
}

TEST_F(ImageViewerTest, ZoomStaysWithinItsBounds) {
    ImageViewerScreen* viewer = open(2, 0);
    images.arrive(pictures(2)[0]);
    QCoreApplication::processEvents();
    // More key presses than the range needs, here and below, so the zoom ends exactly on its
    // bound: 0.8 at the bottom, 3 at the top.
    for (int i = 0; i < 10; ++i) QTest::keyClick(viewer, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(viewer->zoom(), 0.8);
    for (int i = 0; i < 40; ++i) QTest::keyClick(viewer, Qt::Key_Plus);
    // A 40 × 30 picture in 800 × 600 fits and covers at the same scale.
    EXPECT_DOUBLE_EQ(viewer->zoom(), 3);
    // A zoomed picture pans under a drag instead of paging.
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(400, 300));
    QTest::mouseMove(viewer, QPoint(200, 300));
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(200, 300));
    viewer->settle();
    EXPECT_EQ(viewer->currentIndex(), 0);
    // Paging resets the zoom.
    QTest::keyClick(viewer, Qt::Key_Right);
    // Read without settling, since the reset comes with the key press and not at the end of the
    // page's movement.
    EXPECT_EQ(viewer->zoom(), 1);
}

TEST_F(ImageViewerTest, DraggingAnUnzoomedPicturePages) {
    ImageViewerScreen* viewer = open(3, 0);
    // A drag of 300 to the left in a page 800 wide, in two steps, is enough to reach the next
    // picture.
    QTest::mousePress(viewer, Qt::LeftButton, {}, QPoint(600, 300));
    QTest::mouseMove(viewer, QPoint(500, 300));
    QTest::mouseMove(viewer, QPoint(300, 300));
    QTest::mouseRelease(viewer, Qt::LeftButton, {}, QPoint(300, 300));
    viewer->settle();
    EXPECT_EQ(viewer->currentIndex(), 1);
    EXPECT_TRUE(viewer->barsVisible());  // a drag is no click
}

TEST_F(ImageViewerTest, SharesTheCurrentAddress) {
    struct Case {
        QString paID, subtitle, title, subject;
    };
    // Without a paID the title is empty and the subject falls back to a fixed text; with "41" the
    // title becomes "PA 41" and the subtitle serves as the subject.
    for (const Case& c :
         {Case{"", "", "", "Pactora Image"}, Case{"41", "Mavic 3", "PA 41", "Mavic 3"}}) {
        // The recorder outlives each round, so it is emptied for the count of one below to speak
        // of this click alone.
        share.shares.clear();
        ImageViewerScreen* viewer = open(3, 1, c.paID, c.subtitle);
        EXPECT_EQ(viewer->titleText(), c.title);
        click(viewer, viewer->shareButtonRect().center());
        ASSERT_EQ(share.shares.size(), 1u);
        EXPECT_EQ(share.shares[0].text, pictures(3)[1]);
        EXPECT_EQ(share.shares[0].subject, c.subject);
        navigator->pop();
    }
    // From here the service reports a failure, whose text must end up in the snack bar while the
    // viewer stays open.
    share.failure = QStringLiteral("no sheet");
    ImageViewerScreen* viewer = open(2, 0);
    viewer->shareImage();
    QCoreApplication::processEvents();
    EXPECT_EQ(snackBar(), "Failed to share: no sheet");
    EXPECT_EQ(navigator->currentPage(), viewer);
}

TEST_F(ImageViewerTest, CloseAndEscLeave) {
    ImageViewerScreen* viewer = open(2, 0);
    click(viewer, viewer->closeButtonRect().center());
    // Leaving is animated, so events run until the page changes. Afterwards the pointer is only
    // compared, not followed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator->currentPage() != viewer; }));
    viewer = open(2, 0);
    viewer->setFocus();
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return navigator->currentPage() != viewer; }));
}

TEST_F(ImageViewerTest, TheTableOpensItInTheEmptyPlacesName) {
    // The shared table is copied first and put back at the end, so that other tests in the process
    // find it as it was.
    ScreenTable saved = ScreenTable::shared();
    ScreenTable table = ScreenTable::defaults();
    registerPactoraScreens(table);
    // No navigator takes this page, so the test owns it and frees it.
    std::unique_ptr<QWidget> page(
        table.imageViewer(container, pictures(2), 1, QStringLiteral("newsfeed:p1")));
    auto* viewer = qobject_cast<ImageViewerScreen*>(page.get());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->objectName(), "ImageViewerScreen");
    EXPECT_EQ(viewer->property("urls").toStringList(), pictures(2));
    EXPECT_EQ(viewer->property("initialIndex").toInt(), 1);
    EXPECT_EQ(viewer->property("tagPrefix").toString(), "newsfeed:p1");
    EXPECT_EQ(viewer->heroTag(0), "newsfeed:p1:img:0");
    EXPECT_EQ(viewer->titleText(), "");
    ScreenTable::shared() = saved;
}

}  // namespace
