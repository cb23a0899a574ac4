/*
 * Builds the gallery's scenes for chat media: bubbles with pictures, videos and files, the full
 * image viewer and the video player. One painted picture serves as photo, video thumbnail and
 * video frame, and fake image, thumbnail and player sources choose between loading, failing and
 * succeeding by a word in the address or by an enum value. Builders first fill the app's shared
 * caches or set up these sources, then create the widgets that read them, since a widget created
 * earlier could ask before the answer is there. Registrations at the end give the gallery a name,
 * a number and a builder for each scene.
 */
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/image_viewer_screen.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble_view.h"
#include "features/pactoras/widgets/chat/pactora_video_player_screen.h"
#include "gallery.h"
#include "platform/async/completer.h"
#include "platform/state/provider_container.h"
#include "platform/video/video_thumbnailer.h"

namespace vornex::gallery {
namespace {

// A landscape photo: sky, ground and a drone's silhouette.
QImage photo() {
    // A new QImage holds uninitialised pixels, so the gradient has to cover the whole rectangle
    // before the shapes are drawn on it.
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter p(&image);
    // The gradient runs down the 320 rows, so the stop at 0.7 falls at row 224: blue turns to
    // orange above it, and the last 96 rows blend from orange into the ground's green.
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(0x3A7BD5));
    sky.setColorAt(0.7, QColor(0xF0A35E));
    sky.setColorAt(1, QColor(0x4B6B3A));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1B1F2A));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(200, 130, 80, 24), 8, 8);
    // The rotors are centred 20 px outside the body's edges at x 200 and 280, and with a
    // horizontal radius of 26 they reach 6 px back over it.
    p.drawEllipse(QPointF(180, 126), 26, 6);
    p.drawEllipse(QPointF(300, 126), 26, 6);
    return image;
}

// Pictures by their address: "loading" ones stay on their way at 40 of 160
// bytes, "broken" ones fail, the rest arrive at once.
class SceneImages final : public platform::ImageCache {
public:
    // Passes an empty Progress, which is why loadWithProgress tests the callback before calling
    // it.
    QCoro::Task<QImage> load(QUrl url) override { co_return co_await loadWithProgress(url, {}); }
    // Being a coroutine, it keeps its own copy of the address, and the exception for a broken
    // picture reaches whoever awaits the task, not the code that merely starts it.
    QCoro::Task<QImage> loadWithProgress(QUrl url, Progress progress) override {
        const QString address = url.toString();
        if (address.contains(QLatin1String("broken")))
            throw platform::ImageLoadError("The gallery's broken picture");
        if (address.contains(QLatin1String("loading"))) {
            // 40 of 160 bytes is the 25% named in the viewer scene's caption.
            if (progress) progress(40, 160);
            // Nothing completes this future, so the coroutine stays suspended here and the picture
            // below is not returned for a loading address.
            co_await _never.future();
        }
        co_return photo();
    }

private:
    // Shared by all loading requests of this object. It must stay uncompleted, or those cells
    // would move on to the loaded picture.
    Completer<QImage> _never;
};

// The kind becomes part of the address, and that is how a scene selects the behaviour of
// SceneImages: "broken" with n = 1 gives broken-0.jpg, which fails. Numbering starts at 0.
QStringList addresses(const QString& kind, int n) {
    QStringList urls;
    for (int i = 0; i < n; ++i)
        urls << QStringLiteral("https://img.example/%1-%2.jpg").arg(kind).arg(i);
    return urls;
}

// Builds one captioned viewer cell. The index counts from 0, and paID and subtitle stay empty
// unless a cell needs them.
QWidget* viewer(const QString& title, const QStringList& urls, int index, bool hideBars,
                const QString& paID = {}, const QString& subtitle = {}) {
    // The screen is given both objects by reference or pointer and is shown after this function
    // returns, so they are static. All cells share them, which works because the outcome depends
    // on the address alone.
    static ProviderContainer container;
    static SceneImages images;
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins({});
    column->setSpacing(6);
    column->addWidget(new ZuvaEyebrow(title));
    auto* screen = new ImageViewerScreen(container, urls, index, paID, subtitle,
                                         QStringLiteral("gallery"), &images);
    screen->setFixedSize(300, 420);
    // Runs whatever is already waiting in the event loop before the bars are toggled and the
    // screen is settled.
    QCoreApplication::processEvents();
    // This is a toggle, so hiding relies on the bars being visible at this point. It comes before
    // settle() so that settling also covers the change it starts.
    if (hideBars) screen->toggleBars();
    screen->settle();
    column->addWidget(screen);
    return cell;
}

QWidget* buildImageViewer() {
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    grid->setContentsMargins(0, 4, 12, 12);
    grid->setSpacing(16);
    grid->addWidget(viewer(QStringLiteral("Loading, 25%"), addresses("loading", 2), 0, false), 0,
                    0);
    // Index 2 of five addresses is the third picture, hence "3 / 5" in the caption. This is the
    // one cell with a paID and a subtitle.
    grid->addWidget(viewer(QStringLiteral("Loaded, 3 / 5"), addresses("photo", 5), 2, false,
                           QStringLiteral("1042"), QStringLiteral("DJI Mavic 3 Pro with RC")),
                    0, 1);
    grid->addWidget(viewer(QStringLiteral("Failed"), addresses("broken", 1), 0, false), 0, 2);
    grid->addWidget(viewer(QStringLiteral("Overlays hidden"), addresses("photo", 5), 2, true), 0,
                    3);
    return scene;
}

// Deal PA 1203's chat: SkyWren buys from RotorVik; the scenes read as SkyWren.
PactoraMessage message(const QString& id, const QString& senderType, const QString& type) {
    // Fills the fields that the scene's messages share; the callers add media, content or status
    // afterwards. A sender type other than "buyer" gets the seller's id and call sign.
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1203");
    m.senderType = senderType;
    m.type = type;
    m.senderId = senderType == QLatin1String("buyer") ? QStringLiteral("m-skywren")
                                                      : QStringLiteral("m-rotorvik");
    m.senderCallSign = senderType == QLatin1String("buyer") ? QStringLiteral("SkyWren")
                                                            : QStringLiteral("RotorVik");
    // Made without a time zone, this is local time, so formatting it as local time gives 15:07
    // whatever zone the machine is in.
    m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(15, 7));
    return m;
}

// Collects captions and bubbles in one column. label() and add() return the object itself, so a
// scene is written as a single chain that ends in scene(). The helper may be a temporary, because
// it does not own the widgets it creates.
class BubbleColumn {
public:
    BubbleColumn() : _scene(new QWidget), _layout(new QVBoxLayout(_scene)) {
        _layout->setContentsMargins(0, 0, 0, 0);
        _layout->setSpacing(6);
    }
    BubbleColumn& label(const QString& text) {
        _layout->addWidget(new ZuvaEyebrow(text));
        return *this;
    }
    // The reader's role is fixed to buyer, so messages with sender type "buyer" are the own ones.
    // Nothing here works out which own message is the latest; the caller has to say so.
    BubbleColumn& add(const PactoraMessage& m, bool latestOwn = false) {
        BubbleInputs in;
        in.role = QStringLiteral("buyer");
        in.isLatestOwn = latestOwn;
        in.paID = QStringLiteral("1203");
        in.productTitle = QStringLiteral("iFlight Nazgul5 V3 6S HD");
        _layout->addWidget(new PactoraMessageBubbleView(m, in, {}));
        return *this;
    }
    // Hands the whole tree to the caller. The class has no destructor that deletes it.
    QWidget* scene() const { return _scene; }

private:
    // Must stay declared before _layout, whose initialiser uses it: members are initialised in the
    // order of declaration.
    QWidget* _scene;
    QVBoxLayout* _layout;
};

// An empty name or a missing size is passed on as it is, so that the bubble has to cope with it.
// The last file bubble uses this to get its name from the address.
PactoraMessage document(const QString& id, const QString& sender, const QString& url,
                        const QString& name, std::optional<qint64> size) {
    PactoraMessage m = message(id, sender, QStringLiteral("file"));
    m.mediaUrls = {url};
    m.fileName = name;
    m.fileSize = size;
    return m;
}

QWidget* buildFileBubbles() {
    // The cases differ on purpose: 248320 bytes is 242.5 units of 1024, 1048576 is exactly 1024
    // times 1024, and REPORT.PDF has its extension in capitals. The last address holds %20
    // escapes, which matter once a name is taken from it.
    return BubbleColumn()
        .label(QStringLiteral("PDF, own and other"))
        .add(document("f1", "buyer", "https://files.example/invoice.pdf", "Invoice_PA1203.pdf",
                      248320))
        .add(document("f2", "seller", "https://files.example/REPORT.PDF", "REPORT.PDF", 1048576))
        .label(QStringLiteral("Spreadsheet without a size"))
        .add(document("f3", "seller", "https://files.example/parts.xlsx", "parts.xlsx",
                      std::nullopt))
        .label(QStringLiteral("A long name, from the address"))
        .add(document("f4", "seller",
                      "https://files.example/docs/Nazgul5%20V3%20flight%20log%20with%20the%20"
                      "blackbox%20traces%20and%20the%20motor%20temperatures%20after%20the%20"
                      "test%20flight.csv",
                      "", 52311))
        .scene();
}

// These messages have a media type but no mediaUrls, which is what makes them unavailable. Adding
// an address to one would turn it into a different case.
QWidget* buildUnavailableBubbles() {
    PactoraMessage image = message("u1", "seller", QStringLiteral("image"));
    PactoraMessage video = message("u2", "buyer", QStringLiteral("video"));
    PactoraMessage fromWhatsApp = message("u3", "seller", QStringLiteral("image"));
    fromWhatsApp.syncedFromWhatsApp = true;
    return BubbleColumn()
        .label(QStringLiteral("Image, from the seller"))
        .add(image)
        .label(QStringLiteral("Video, own"))
        .add(video, true)
        .label(QStringLiteral("From WhatsApp"))
        .add(fromWhatsApp)
        .scene();
}

// The chat's pictures in the app's memory cache at the sizes the cells ask
// for, so the scenes fetch nothing.
void fillPictures(const QStringList& urls, QSize target) {
    // The request, and with it the cache key, is made from address, target size and pixel ratio.
    // Filling for both 1.0 and 2.0 lets the scenes find their pictures on either kind of screen; a
    // target that differs from the cell's own would miss.
    for (qreal dpr : {1.0, 2.0})
        for (const QString& url : urls) {
            const auto request = AppImageRequest::of(url, target, dpr);
            // The 480 by 320 photo is stretched to exactly the decode size, without keeping its
            // proportions.
            AppImageMemoryCache::shared().insert(
                request->key, photo().scaled(request->decodeSize, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation));
        }
}

// Equal arguments give equal addresses, so a scene can call this once to fill the cache and again
// to build the message. A shorter list is the start of a longer one: photos("four", 4) is covered
// by the five filled for that run.
QStringList photos(const QString& run, int n) {
    QStringList urls;
    for (int i = 0; i < n; ++i)
        urls << QStringLiteral("https://img.example/%1-%2.jpg").arg(run).arg(i);
    return urls;
}

PactoraMessage pictureMessage(const QString& id, const QString& sender, QStringList urls) {
    PactoraMessage m = message(id, sender, QStringLiteral("image"));
    m.mediaUrls = std::move(urls);
    return m;
}

// The pictures go into the cache first, each at the size its place in the bubble asks for, and the
// messages then refer to the same addresses. When a layout's cell sizes change, the targets here
// have to follow.
QWidget* buildMediaBubbles() {
    fillPictures(photos("one", 1), {640, 800});
    fillPictures(photos("two", 2), {600, 180});
    const QStringList three = photos("three", 3);
    // Three pictures do not share one size: the first is filled at 600 by 200 and the other two at
    // 600 by 98, so the list is split.
    fillPictures({three[0]}, {600, 200});
    fillPictures({three[1], three[2]}, {600, 98});
    for (const QString& run : {QStringLiteral("four"), QStringLiteral("five")})
        fillPictures(photos(run, 5), {600, 98});
    PactoraMessage one = pictureMessage("g1", "seller", photos("one", 1));
    one.content = QStringLiteral("Fresh off the bench, props not fitted yet.");
    PactoraMessage uploading = pictureMessage("g6", "buyer", photos("two", 2));
    uploading.status = QStringLiteral("uploading");
    // A local file that is not one of the Storage's fails at once.
    QStringList failing = photos("two", 2);
    // Only the second address is replaced. The first is still in the cache from the run "two", so
    // the bubble shows one good cell beside the failed one.
    failing[1] = QStringLiteral("file:///gallery/missing.jpg");
    return BubbleColumn()
        .label(QStringLiteral("One picture with a caption, from the seller"))
        .add(one)
        .label(QStringLiteral("Two, own"))
        .add(pictureMessage("g2", "buyer", photos("two", 2)))
        .label(QStringLiteral("Three"))
        .add(pictureMessage("g3", "seller", three))
        .label(QStringLiteral("Four"))
        .add(pictureMessage("g4", "seller", photos("four", 4)))
        .label(QStringLiteral("Five: +1 on the fourth"))
        .add(pictureMessage("g5", "buyer", photos("five", 5)))
        .label(QStringLiteral("Uploading, own"))
        .add(uploading, true)
        .label(QStringLiteral("A cell that failed"))
        .add(pictureMessage("g7", "seller", failing))
        .scene();
}

// First frames made before the scene: a picture for one video, none for another.
class SceneThumbnailer final : public platform::VideoThumbnailer {
public:
    // The result is an encoded PNG, not a QImage, because the interface deals in bytes. The buffer
    // writes into the array through a pointer, so the array is declared first and outlives it.
    QCoro::Task<QByteArray> thumbnail(QString path) override {
        if (path.contains(QLatin1String("broken"))) throw platform::VideoThumbnailError("no frame");
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo().save(&buffer, "PNG");
        co_return bytes;
    }
};

// Covers three sources for a video's picture: a thumbnail address found in the image cache, a
// first frame made from a local path, and a path for which no frame can be made.
QWidget* buildVideoBubbles() {
    static SceneThumbnailer thumbnailer;
    const QString thumbnail = QStringLiteral("https://img.example/clip.jpg");
    fillPictures({thumbnail}, {320, 200});
    const QString framed = QStringLiteral("/gallery/framed.mp4");
    const QString broken = QStringLiteral("/gallery/broken.mp4");
    const VideoThumbnailSources system = VideoThumbnailSources::system();
    for (const QString& path : {framed, broken}) {
        // Runs both paths through the shared thumbnail cache before any bubble exists, with the
        // fake in place of the system's thumbnailer. The result is not read here; the calls are
        // made for what they leave in the cache.
        auto made = videoThumbnailCache().load(
            path, VideoThumbnailSources{system.http, thumbnailer, QDir::tempPath()});
        QCoreApplication::processEvents();
    }
    PactoraMessage withThumbnail = message("v1", "seller", QStringLiteral("video"));
    withThumbnail.mediaUrls = {QStringLiteral("https://cdn.example/clip.mp4")};
    withThumbnail.thumbnailUrl = thumbnail;
    PactoraMessage firstFrame = message("v2", "buyer", QStringLiteral("video"));
    firstFrame.mediaUrls = {framed};
    PactoraMessage noFrame = message("v3", "seller", QStringLiteral("video"));
    noFrame.mediaUrls = {broken};
    return BubbleColumn()
        .label(QStringLiteral("Thumbnail address"))
        .add(withThumbnail)
        .label(QStringLiteral("First frame, own"))
        .add(firstFrame)
        .label(QStringLiteral("No frame"))
        .add(noFrame)
        .scene();
}

// Players that stay loading, fail, or play a still frame.
class ScenePlayers final : public platform::VideoPlayers {
public:
    enum class Outcome { loading, failed, playing };
    explicit ScenePlayers(Outcome outcome) : _outcome(outcome) {}

    // Ignores the address and gives each caller a player of its own with the factory's outcome.
    std::unique_ptr<platform::VideoPlayer> create(const QUrl&) override {
        return std::make_unique<Player>(_outcome);
    }

private:
    class Player final : public platform::VideoPlayer {
    public:
        explicit Player(Outcome outcome) : _outcome(outcome) {}
        // A failed player throws into the task, a loading one waits on a future that nothing
        // completes, and a playing one passes both tests and finishes at once.
        QCoro::Task<> initialize() override {
            if (_outcome == Outcome::failed) throw platform::VideoPlayerError("codec missing");
            if (_outcome == Outcome::loading) co_await _never.future();
        }
        void play() override { _playing = true; }
        void pause() override { _playing = false; }
        bool isPlaying() const override { return _playing; }
        QSize videoSize() const override { return {480, 270}; }
        QImage currentFrame() const override {
            // Squeezes the 480 by 320 photo to 480 by 270, so that the frame agrees with
            // videoSize().
            return photo().scaled(480, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        // The callback is dropped, so the player reports no changes. Its frame is the same at
        // every call, and only play() and pause() alter its state.
        void setOnChange(std::function<void()>) override {}

    private:
        Outcome _outcome;
        bool _playing = false;
        Completer<> _never;
    };
    Outcome _outcome;
};

QWidget* buildVideoPlayer() {
    // Static because the screens keep working with these pointers after the builder has returned.
    // The address is the same in all three cells, so the factory alone decides what a cell shows.
    static ScenePlayers loading(ScenePlayers::Outcome::loading);
    static ScenePlayers failed(ScenePlayers::Outcome::failed);
    static ScenePlayers playing(ScenePlayers::Outcome::playing);
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    grid->setContentsMargins(0, 4, 12, 12);
    grid->setSpacing(16);
    const struct {
        const char* title;
        ScenePlayers* players;
    } cells[] = {{"Loading", &loading}, {"Failed", &failed}, {"Playing", &playing}};
    int column = 0;
    for (const auto& cell : cells) {
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins({});
        stack->addWidget(new ZuvaEyebrow(QString::fromLatin1(cell.title)));
        auto* screen = new PactoraVideoPlayerScreen(QStringLiteral("https://cdn.example/clip.mp4"),
                                                    cell.players);
        screen->setFixedSize(360, 420);
        // Lets work queued by the new screen run before the next cell is built.
        QCoreApplication::processEvents();
        stack->addWidget(screen);
        grid->addWidget(box, 0, column++);
    }
    return scene;
}

// These objects are constructed during static initialisation, before a QApplication exists. They
// therefore receive only the builder's address, and no widget may be created until the gallery
// calls it.
const SceneRegistration mediaScene{"bubble-media", 640, &buildMediaBubbles};
const SceneRegistration videoScene{"bubble-video", 640, &buildVideoBubbles};
const SceneRegistration fileScene{"bubble-file", 640, &buildFileBubbles};
const SceneRegistration unavailableScene{"bubble-unavailable", 640, &buildUnavailableBubbles};
const SceneRegistration videoPlayerScene{"video-player", 1200, &buildVideoPlayer};
const SceneRegistration imageViewerScene{"image-viewer", 1300, &buildImageViewer};

}  // namespace
}  // namespace vornex::gallery
