/*
 * Tests the picture widget together with the memory cache behind it: request keys, sharing of
 * loads, eviction, theme colours, and the refusal of local files and costly pictures. A widget
 * asks for its picture when it is painted; the memory cache fetches the bytes through a recording
 * network, has them decoded on a pool of threads and answers through the event loop. So a test
 * usually fills the network, creates the widget, paints it, runs the event loop until it settles
 * and only then checks. GoogleTest builds a new fixture for each test, but the cases looped over
 * inside one test share its cache.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <latch>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "core/services/image_url_transformer.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/app_image.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/images/picture_gate.h"
#include "platform/images/picture_pool.h"
#include "recording_image_cache.h"
#include "support/async.h"
#include "support/event_loop_pauses.h"
#include "support/picture_bombs.h"

using namespace vornex;

namespace {

const QString photo = QStringLiteral("https://img.example/deal.png");

// Paints the widget as a screen of the given pixel ratio would.
QImage paint(QWidget& widget, qreal dpr = 1) {
    // The image is sized in device pixels and then tagged with the ratio, so painting still uses
    // widget coordinates: a 42x42 widget at ratio 2 fills 84x84 pixels.
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // Empty flags leave out the window background and the children, so every pixel that is not
    // transparent was painted by the widget itself.
    widget.render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}

// Decodes through the picture gate once opened, counting the decodes by the
// width they are asked for and how each ended; until then each decode holds
// its thread.
class HeldDecoder {
public:
    // Opening comes first: a decode still waiting at the latch would keep waitForDone() from ever
    // returning. The wait then keeps the mutex and the counters alive until the last decode has
    // finished with them.
    ~HeldDecoder() {
        open();
        platform::pictureDecodePool().waitForDone();
    }

    // The returned function captures this object, so no decode may run after it is destroyed.
    AppImageMemoryCache::Decoder decoder() {
        return [this](const QByteArray& bytes, QSize box, const platform::PictureCancel& cancel) {
            {
                // The lock is released before the wait at the latch. Held any longer, it would
                // block the other decodes and also decodes() and started(), which tests poll while
                // the latch is closed.
                const std::lock_guard lock(_mutex);
                ++_decodes[box.width()];
            }
            _opened.wait();
            // The cancel handle is passed on, so a decode that was cancelled while held at the
            // latch ends with the verdict cancelled once it is let through.
            platform::GatedPicture picture = platform::decodePicture(bytes, {}, box, &cancel);
            const std::lock_guard lock(_mutex);
            _ended.push_back(picture.verdict);
            return picture;
        };
    }

    // A width that was never asked for gives 0, as QHash::value() returns a default for an absent
    // key.
    int decodes(int width) const {
        const std::lock_guard lock(_mutex);
        return _decodes.value(width);
    }
    // Counts decodes that have begun, including those held at the latch, because the count goes up
    // before the wait.
    int started() const {
        const std::lock_guard lock(_mutex);
        int all = 0;
        for (int n : _decodes) all += n;
        return all;
    }
    std::vector<platform::PictureVerdict> ended() const {
        const std::lock_guard lock(_mutex);
        return _ended;
    }

    // May be called repeatedly: tests open the latch early and the destructor opens it again. The
    // exchange lets only the first call count down, since taking a latch below zero is undefined
    // behaviour.
    void open() {
        if (!_isOpen.exchange(true)) _opened.count_down();
    }

private:
    mutable std::mutex _mutex;
    QHash<int, int> _decodes;
    std::vector<platform::PictureVerdict> _ended;
    std::latch _opened{1};
    std::atomic<bool> _isOpen{false};
};

// Members are destroyed in reverse order, so the order of declaration matters: the theme scopes go
// first and take their child widgets with them, then the memory cache those widgets point to, and
// last the network that cache fetches from.
class AppImageTest : public ::testing::Test {
protected:
    // The scope becomes the parent and so owns the widget. The test's cache is set before anything
    // is painted, so no request goes elsewhere, and an empty size hint falls back to the target
    // size so that there is something to paint.
    AppImage* image(const QString& source, QSize target, ThemeScope& scope,
                    std::optional<QSizeF> display = std::nullopt) {
        auto* view = new AppImage(source, target, display, &scope);
        view->setMemoryCache(&memory);
        view->resize(view->sizeHint().isEmpty() ? target : view->sizeHint());
        return view;
    }

    // Runs the event loop until the widget leaves the loading phase, for five seconds at most.
    // Failed and placeholder count as settled too, so callers check the phase themselves. A failed
    // assertion here returns only from this helper, not from the calling test.
    static void settle(AppImage* view) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->phase() != AppImage::Phase::loading; }, 5000));
    }

    kit_testing::RecordingImageCache network;
    AppImageMemoryCache memory{network};
    ThemeScope dark{AppTheme::darkTheme()};
    ThemeScope light{AppTheme::lightTheme()};
};

TEST(AppImageRequest, KeysBySourceAndDecodeSize) {
    // The box is multiplied by the pixel ratio before it enters the key: 42 at ratio 2 gives 84.
    // Two screens of different ratio therefore get separate entries.
    const auto remote = AppImageRequest::of(photo, {42, 42}, 2);
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->remote);
    EXPECT_EQ(remote->key, photo + "@84x84");
    EXPECT_EQ(remote->location, ImageUrlTransformer::transform(photo, 84, 84));
    EXPECT_EQ(remote->decodeSize, QSize(84, 84));

    // The scheme is matched in any letter case, and a source that merely begins with the letters
    // of a scheme, like the last one, is not remote.
    const struct {
        const char* source;
        bool remote;
    } cases[] = {{"HTTPS://img.example/a.png", true},
                 {"Http://127.0.0.1/a.png", true},
                 {"/home/pilot/a.png", false},
                 {"httpsfoo", false}};
    for (const auto& c : cases)
        EXPECT_EQ(AppImageRequest::of(QString::fromLatin1(c.source), {10, 10}, 1)->remote, c.remote)
            << c.source;
    // An empty source yields no request at all, which is why the other tests check the optional
    // before using it.
    EXPECT_FALSE(AppImageRequest::of(QString(), {10, 10}, 1));
    // A fractional result becomes a whole pixel: 21 * 1.5 = 31.5 gives 32.
    EXPECT_EQ(AppImageRequest::of(photo, {21, 21}, 1.5)->key, photo + "@32x32");
}

TEST_F(AppImageTest, AsksForTheDecodeSizeOfThePixelRatioAndCachesUnderTheSourceKey) {
    network.add(ImageUrlTransformer::transform(photo, 84, 84), {300, 200});
    AppImage* view = image(photo, {42, 42}, dark);
    paint(*view, 2);
    // Checked before the event loop runs again, so it was the paint itself that made the request.
    EXPECT_EQ(network.asked, QStringList{ImageUrlTransformer::transform(photo, 84, 84)});
    settle(view);
    EXPECT_EQ(view->phase(), AppImage::Phase::loaded);
    EXPECT_EQ(view->currentRequest()->key, photo + "@84x84");
    // The 300x200 picture has to cover 84x84. Its height decides the scale, 84 / 200 = 0.42, and
    // the width follows as 300 * 0.42 = 126.
    const std::optional<QImage> decoded = memory.find(photo + "@84x84");
    ASSERT_TRUE(decoded);
    // Decoded just large enough to cover the box, never at full size.
    EXPECT_EQ(decoded->size(), QSize(126, 84));
}

TEST_F(AppImageTest, LoadsEachSizeOnceAndSharesALoadInFlight) {
    network.add(photo, {64, 64});
    AppImage* first = image(photo, {42, 42}, dark);
    AppImage* twin = image(photo, {42, 42}, dark);
    AppImage* small = image(photo, {21, 21}, dark);
    AppImage* gone = image(photo, {10, 10}, dark);
    for (AppImage* view : {first, twin, small, gone}) paint(*view);
    delete gone;  // nothing happens for it when its picture arrives
    // Four widgets but three keys: the twins share "@42x42", while the other two sizes each fetch
    // for themselves although the address is the same.
    EXPECT_EQ(network.asked.size(), 3);
    for (AppImage* view : {first, twin, small}) settle(view);
    EXPECT_EQ(twin->phase(), AppImage::Phase::loaded);
    EXPECT_TRUE(memory.find(photo + "@42x42"));
    EXPECT_TRUE(memory.find(photo + "@21x21"));
}

// A picture nobody wants any more (its widget gone, or showing another
// address now) is dropped before a decoding thread takes it, and never kept.
TEST_F(AppImageTest, APictureNobodyWantsAnyMoreIsDropped) {
    // Three ways of losing interest are covered: a widget that is deleted, a widget that moves on
    // to another key, and a plain receiver that cancels. A fourth picture stays wanted and shows
    // that the cache still delivers.
    const QString other = QStringLiteral("https://img.example/other.png");
    for (const QString& url : {photo, other})
        network.pictures.insert(url, test::ordinaryPng({64, 64}));
    AppImage* gone = image(photo, {10, 10}, dark);
    AppImage* moved = image(photo, {12, 12}, dark);
    AppImage* kept = image(photo, {14, 14}, dark);
    // This receiver lives to the end of the test, so only the explicit cancel can keep its
    // callback from being called.
    QObject receiver;
    const auto request = AppImageRequest::of(other, {16, 16}, 1);
    bool answered = false;
    memory.request(*request, &receiver, [&](const QString&, const QImage&) { answered = true; });
    for (AppImage* view : {gone, moved, kept}) paint(*view);
    delete gone;
    memory.cancel(request->key, &receiver);
    // Taken before the switch below, because it is the old key that must stay out of the cache.
    const QString movedKey = moved->currentRequest()->key;
    moved->setResized(false);
    paint(*moved);  // asks for the picture of another key, cancelling the first
    settle(kept);
    settle(moved);
    // First the threads finish, then their results are delivered to this thread. Without both
    // steps the checks below could pass merely because a result had not arrived yet.
    platform::pictureDecodePool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(kept->phase(), AppImage::Phase::loaded);
    EXPECT_FALSE(answered);
    for (const QString& key : {photo + "@10x10", movedKey, request->key})
        EXPECT_FALSE(memory.find(key)) << key.toStdString();
}

TEST_F(AppImageTest, PlaceholderAndErrorViewsFollowTheTheme) {
    const struct {
        ThemeScope* scope;
        Argb base, highlight, fill, icon;
    } cases[] = {{&dark, 0xFF1A1F26, 0xFF242A33, 0xFF11151D, 0xFF757575},
                 {&light, 0xFFE8ECF1, 0xFFF5F7FA, 0xFFE8ECF1, 0xFF9E9E9E}};
    for (const auto& c : cases) {
        const AppImageColors colors = AppImageColors::of(appTheme(c.scope).isDark());
        EXPECT_EQ(colors.shimmerBase, c.base);
        EXPECT_EQ(colors.shimmerHighlight, c.highlight);
        EXPECT_EQ(colors.errorFill, c.fill);
        EXPECT_EQ(colors.errorIcon, c.icon);

        // Created but not painted yet, so it has asked for nothing. The record is then cleared,
        // and whatever appears in it before the check below could only come from the widget
        // without a source.
        AppImage* loading = image(photo + "?slow", {40, 40}, *c.scope);
        network.asked.clear();
        AppImage* empty = image(QString(), {40, 40}, *c.scope);
        EXPECT_EQ(QColor(paint(*empty).pixel(0, 20)), c.base.color());
        EXPECT_EQ(empty->phase(), AppImage::Phase::placeholder);
        EXPECT_TRUE(network.asked.isEmpty());

        paint(*loading);  // no such picture: fails
        settle(loading);
        EXPECT_EQ(loading->phase(), AppImage::Phase::failed);
        // Painted a second time, since the first paint happened while the picture was still
        // loading and could not show the error view.
        const QImage failed = paint(*loading);
        EXPECT_EQ(QColor(failed.pixel(0, 0)), c.fill.color());
    }
}

TEST_F(AppImageTest, AnInfiniteDisplayWidthGivesThePlaceholderTheTargetWidth) {
    const double infinity = std::numeric_limits<double>::infinity();
    // Only the infinite side is replaced: the width comes from the target, 42, and the height
    // stays at the display's 50. Without a display size the target is used whole.
    EXPECT_EQ(AppImage(photo, {42, 30}, QSizeF(infinity, 50)).placeholderSize(), QSize(42, 50));
    EXPECT_EQ(AppImage(photo, {42, 30}).placeholderSize(), QSize(42, 30));
    EXPECT_EQ(AppImage(photo, {42, 30}, QSizeF(60, 20)).placeholderSize(), QSize(60, 20));
}

TEST(AppImageMemoryCache, DropsTheLeastRecentlyUsedWithinBothLimits) {
    kit_testing::RecordingImageCache network;
    QImage picture(100, 100, QImage::Format_ARGB32);  // 40000 bytes
    picture.fill(Qt::blue);

    // The byte limit is far above three pictures of 40000 bytes, so only the count of 2 can force
    // anything out.
    AppImageMemoryCache byCount(network, 2, 1'000'000);
    byCount.insert("a", picture);
    byCount.insert("b", picture);
    // Looking a picture up counts as using it. That leaves "b" as the least recently used, and
    // inserting "c" drops it instead of the older "a".
    EXPECT_TRUE(byCount.find("a"));  // now the most recent
    byCount.insert("c", picture);
    EXPECT_EQ(byCount.count(), 2);
    EXPECT_FALSE(byCount.find("b"));
    EXPECT_TRUE(byCount.find("a"));
    EXPECT_TRUE(byCount.find("c"));

    // Here the count is out of reach and the bytes decide: two pictures take 80000 of the 90000, a
    // third would make 120000, so each further insert drops the oldest.
    AppImageMemoryCache byBytes(network, 100, 90'000);
    for (const char* key : {"a", "b", "c", "d"}) {
        byBytes.insert(key, picture);
        EXPECT_LE(byBytes.bytes(), 90'000);
    }
    EXPECT_EQ(byBytes.count(), 2);
    EXPECT_TRUE(byBytes.find("d"));
    EXPECT_FALSE(byBytes.find("b"));
    // 200 * 200 * 4 = 160000 bytes, more than the whole limit, so the picture is not kept even
    // with everything else dropped.
    byBytes.insert("huge", QImage(200, 200, QImage::Format_ARGB32));  // never fits
    EXPECT_FALSE(byBytes.find("huge"));
    // A lower limit takes effect at once, without waiting for the next insert.
    byBytes.setLimits(1, 90'000);
    EXPECT_EQ(byBytes.count(), 1);
}

// A file the user picked on this computer: read off the UI thread, and only
// when it is a regular file.
TEST_F(AppImageTest, ReadsOnlyRegularOwnFilesAndNeverOnTheUiThread) {
    QTemporaryDir folder;
    const QString file = folder.filePath("photo.png");
    QImage(30, 30, QImage::Format_ARGB32).save(file);
    const QString fifo = folder.filePath("pipe.png");
    // Opening a pipe for reading blocks until somebody writes to it, and here nobody does. A
    // reader that failed to check the kind of file first would never answer.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);

    const struct {
        QString source;
        bool loaded;
    } cases[] = {{file, true},
                 {fifo, false},
                 {QStringLiteral("/dev/tty"), false},
                 {folder.path(), false},
                 {folder.filePath("missing.png"), false}};
    QObject receiver;
    for (const auto& c : cases) {
        const auto request = AppImageRequest::ofOwnFile(c.source, {30, 30}, 1);
        ASSERT_TRUE(request);
        // The optional tells "no answer yet" from "answered with a null image", which is how a
        // refused file is reported.
        std::optional<QImage> arrived;
        QElapsedTimer asking;
        asking.start();
        memory.request(*request, &receiver,
                       [&](const QString&, const QImage& image) { arrived = image; });
        // Times the call alone, without the wait that follows, so reading a blocking file inside
        // request() would show up here.
        EXPECT_LT(asking.elapsed(), 1000) << c.source.toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 5000));
        EXPECT_EQ(!arrived->isNull(), c.loaded) << c.source.toStdString();
    }
    EXPECT_TRUE(network.asked.isEmpty());
}

// A picture address from outside data (a post's picture, an avatar) that names
// a file on the reader's computer is no picture, even when the file is there.
TEST_F(AppImageTest, ABarePathFromOutsideIsNeverRead) {
    QTemporaryDir folder;
    const QString file = folder.filePath("secret.png");
    ASSERT_TRUE(QImage(30, 30, QImage::Format_ARGB32).save(file));
    QObject receiver;
    // An absolute path, a bare relative name and a path starting with a dot: each must fail as a
    // picture address, whatever the file system holds.
    for (const QString& source : {file, QStringLiteral("secret.png"), "./" + file}) {
        SCOPED_TRACE(source.toStdString());
        AppImage* view = image(source, {30, 30}, dark);
        paint(*view);
        settle(view);
        EXPECT_EQ(view->phase(), AppImage::Phase::failed);

        // One pixel larger than the widget's box, so this direct request has a key of its own.
        const auto request = AppImageRequest::of(source, {31, 31}, 1);
        ASSERT_TRUE(request);
        std::optional<QImage> arrived;
        memory.request(*request, &receiver,
                       [&](const QString&, const QImage& image) { arrived = image; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.has_value(); }, 5000));
        EXPECT_TRUE(arrived->isNull());
    }
    // The same file picked by the user is its own, and kept apart.
    const auto own = AppImageRequest::ofOwnFile(file, {30, 30}, 1);
    // With one key for both, a file the user had picked would be found in the cache when outside
    // data named the same path.
    EXPECT_NE(own->key, AppImageRequest::of(file, {30, 30}, 1)->key);
    EXPECT_TRUE(network.asked.isEmpty());
}

// Pictures uploaded through the Storage stand-in have file:// addresses in its
// folder; every other local address stays refused.
TEST_F(AppImageTest, AStoredPictureIsShownFromTheStoragesOwnFolderAndNoOtherLocalOne) {
    QTemporaryDir folder;
    const QString bucket = folder.filePath("bucket");
    ASSERT_TRUE(QDir().mkpath(bucket + "/market/u1"));
    const QString own = bucket + "/market/u1/1_0.png";
    const QString outside = folder.filePath("outside.png");
    for (const QString& file : {own, outside})
        ASSERT_TRUE(QImage(30, 30, QImage::Format_ARGB32).save(file));
    // The link's path lies inside the bucket while its target lies outside, so comparing paths as
    // text would let it through.
    ASSERT_TRUE(QFile::link(outside, bucket + "/market/u1/link.png"));
    const QString secure = QStringLiteral("https://img.example/stored.png");
    network.add(secure, {30, 30});

    firebase::LocalFirebaseStorage storage(bucket);
    // Clears the process-wide instance even when an assertion leaves the test early, so later
    // tests do not find a pointer to a destroyed storage.
    struct Installed {
        explicit Installed(firebase::FirebaseStorage* s) {
            firebase::FirebaseStorage::setInstance(s);
        }
        ~Installed() { firebase::FirebaseStorage::setInstance(nullptr); }
    };
    // Declared after the storage, so the instance is cleared before the storage is destroyed. The
    // optional allows it to be cleared earlier as well, for the last check of the test.
    std::optional<Installed> installed(&storage);
    platform::ModuleImageCache cache("nowhere", folder.filePath("cache"));

    // The two answers differ only for the https address: it is not the Storage's own file, yet it
    // is an acceptable picture address.
    const struct {
        const char* name;
        QString url;
        bool ownFile;   // the Storage's answer
        bool accepted;  // the image-address rule
        AppImage::Phase shown;
    } cases[] = {
        {"own file", QUrl::fromLocalFile(own).toString(), true, true, AppImage::Phase::loaded},
        {"'..' out of the folder", "file://" + bucket + "/market/../../outside.png", false, false,
         AppImage::Phase::failed},
        {"link out of the folder", QUrl::fromLocalFile(bucket + "/market/u1/link.png").toString(),
         false, false, AppImage::Phase::failed},
        {"foreign file://", QUrl::fromLocalFile(outside).toString(), false, false,
         AppImage::Phase::failed},
        {"http outside loopback", "http://img.example/stored.png", false, false,
         AppImage::Phase::failed},
        {"https", secure, false, true, AppImage::Phase::loaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url(c.url);
        EXPECT_EQ(firebase::FirebaseStorage::installedOwnFile(url).has_value(), c.ownFile);
        EXPECT_EQ(platform::ImageCache::accepts(url), c.accepted);
        AppImage* view = image(c.url, {30, 30}, dark);
        paint(*view);
        settle(view);
        EXPECT_EQ(view->phase(), c.shown);
        // The process's picture cache reads the own file without its network module.
        if (url.isLocalFile()) {
            // A refusal may come as a null picture or as an ImageLoadError; either leaves this
            // false.
            bool read = false;
            try {
                read = !test::await(cache.load(url)).isNull();
            } catch (const platform::ImageLoadError&) {
            }
            EXPECT_EQ(read, c.ownFile);
        }
    }
    // The plain http address is missing from the record too: it was refused before any fetch.
    EXPECT_EQ(network.asked, QStringList{secure}) << "no local address reaches the network";

    // The very file accepted above is refused once the instance is cleared, so the rule depends on
    // the installed Storage and not on the path alone.
    installed.reset();
    EXPECT_FALSE(platform::ImageCache::accepts(QUrl::fromLocalFile(own))) << "no Storage, no files";
}

// Pictures from another user that cost far more to read than their size
// says show the broken picture, as soon as an ordinary one would show, and
// the window keeps turning meanwhile.
TEST_F(AppImageTest, APictureBombShowsTheBrokenPictureWithoutHoldingTheWindow) {
    const struct {
        const char* name;
        QByteArray bytes;
        AppImage::Phase shown;
    } cases[] = {
        {"ordinary", test::ordinaryPng({64, 64}), AppImage::Phase::loaded},
        {"zTXt", test::inflatingPng("zTXt"), AppImage::Phase::failed},
        {"iTXt", test::inflatingPng("iTXt"), AppImage::Phase::failed},
        {"iCCP", test::inflatingPng("iCCP"), AppImage::Phase::failed},
        {"scans", test::scanBombJpeg({1024, 1024}, 2000), AppImage::Phase::failed},
    };
    for (const auto& c : cases) {
        const QString url = QStringLiteral("https://img.example/%1.png").arg(c.name);
        network.pictures.insert(url, c.bytes);
        AppImage* view = image(url, {64, 64}, dark);
        view->setResized(false);
        QElapsedTimer took;
        // Started before the paint, so the time covers the request, the fetch and the decode.
        took.start();
        paint(*view);
        // The wait allows 20 seconds although only one is accepted, so that a slow picture is
        // reported with its phase, time and pause and not just as a timeout.
        const qint64 pause = test::longestPauseDuring([&] {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return view->phase() != AppImage::Phase::loading; }, 20000));
        });
        EXPECT_EQ(view->phase(), c.shown) << c.name;
        EXPECT_LT(took.elapsed(), 1000) << c.name;
        EXPECT_LT(pause, 100) << c.name;
    }
}

// Bombs take the decoding threads only as long as refusing them takes: an
// ordinary picture asked for after two of them still shows at once.
TEST_F(AppImageTest, TwoBombsAtOnceDoNotStopAnOrdinaryPicture) {
    const QByteArray bombs[] = {test::inflatingPng("zTXt"), test::scanBombJpeg({1024, 1024}, 2000)};
    QList<AppImage*> views;
    for (int i = 0; i < 2; ++i) {
        const QString url = QStringLiteral("https://img.example/bomb%1.png").arg(i);
        network.pictures.insert(url, bombs[i]);
        views << image(url, {64, 64}, dark);
    }
    const QString ordinary = QStringLiteral("https://img.example/ordinary.png");
    network.pictures.insert(ordinary, test::ordinaryPng({64, 64}));
    views << image(ordinary, {64, 64}, dark);
    // Painted in list order, so both bombs are asked for before the ordinary picture.
    for (AppImage* view : views) {
        view->setResized(false);
        paint(*view);
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return views.last()->phase() == AppImage::Phase::loaded; }, 1500));
    // The bombs have no tight limit of their own here; they only have to settle.
    for (AppImage* view : views) settle(view);
}

// However often a picture is asked for while it is decoded, also after
// whoever asked first has gone, it is decoded once; a decode still waiting for
// a thread when nobody wants it any more is never done, and one under way is
// cancelled at its next progress call. Asked for again after either, the
// picture is decoded from the bytes fetched before: it is fetched once.
TEST_F(AppImageTest, APictureIsDecodedOnceHoweverOftenItIsAskedFor) {
    // The queued cases need exactly this many fillers to occupy the whole pool.
    const int threads = platform::pictureDecodePool().maxThreadCount();
    enum class Stops { gone, cancelled };
    using platform::PictureVerdict;
    const struct {
        const char* name;
        bool queued;            // every decoding thread busy when it is first asked for
        Stops first;            // how the first asker stops wanting it
        bool askedOnceStopped;  // asked again only once the first decode has ended
        int askedAgain;
        int decodes;
        std::vector<PictureVerdict> ended;  // how its decodes ended, in order
    } cases[] = {
        {"decoding, the first asker gone, asked twice more",
         false,
         Stops::gone,
         false,
         2,
         1,
         {PictureVerdict::decoded}},
        {"decoding, the first asker cancelled, asked twice more",
         false,
         Stops::cancelled,
         false,
         2,
         1,
         {PictureVerdict::decoded}},
        {"decoding, nobody wants it",
         false,
         Stops::cancelled,
         false,
         0,
         1,
         {PictureVerdict::cancelled}},
        {"decoding, the first asker gone, asked again once the decode stopped",
         false,
         Stops::gone,
         true,
         1,
         2,
         {PictureVerdict::cancelled, PictureVerdict::decoded}},
        {"waiting for a thread, nobody wants it", true, Stops::cancelled, false, 0, 0, {}},
        {"waiting for a thread, the first asker gone, asked again",
         true,
         Stops::gone,
         false,
         1,
         1,
         {PictureVerdict::decoded}},
    };
    // Each case gets its own width, and with it its own address, key and counter in the decoder,
    // so nothing cached by an earlier case answers a later one.
    int width = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldDecoder held;
        memory.setDecoder(held.decoder());
        ++width;
        const QString url = QStringLiteral("https://img.example/once-%1.png").arg(width);
        network.pictures.insert(url, test::ordinaryPng({64, 64}));
        QObject busy;
        if (c.queued) {
            for (int i = 0; i < threads; ++i) {
                const QString filler = QStringLiteral("https://img.example/busy-%1.png").arg(i);
                network.pictures.insert(filler, test::ordinaryPng({8, 8}));
                // Filler widths start at 100, well above those of the cases, so decodes(width)
                // never counts a filler.
                memory.request(*AppImageRequest::of(filler, {100 + i, 8}, 1, false), &busy,
                               [](const QString&, const QImage&) {});
            }
            // Once all the threads stand at the latch, the picture asked for next cannot begin
            // decoding until the latch opens.
            ASSERT_TRUE(QTest::qWaitFor([&] { return held.started() == threads; }, 5000));
        }

        const auto request = AppImageRequest::of(url, {width, width}, 1, false);
        // Held by pointer so that the asker can be destroyed in the middle of the test.
        auto first = std::make_unique<QObject>();
        memory.request(*request, first.get(), [](const QString&, const QImage&) {
            ADD_FAILURE() << "answered an asker that stopped wanting it";
        });
        if (!c.queued) {
            // The decode has to be under way before the asker stops, or this would turn into one
            // of the waiting cases.
            ASSERT_TRUE(QTest::qWaitFor([&] { return held.decodes(width) == 1; }, 5000));
        }
        if (c.first == Stops::gone)
            first.reset();
        else
            memory.cancel(request->key, first.get());
        if (c.askedOnceStopped) {
            // The held decode is let through while nobody wants it and ends as cancelled. The
            // request after it then needs a second decode, which gives the 2 decodes that case
            // expects.
            held.open();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !held.ended().empty(); }, 5000));
            QCoreApplication::processEvents();  // its end reaches the cache
        }

        std::vector<std::unique_ptr<QObject>> later;
        int shown = 0;
        for (int i = 0; i < c.askedAgain; ++i) {
            later.push_back(std::make_unique<QObject>());
            // Only real pictures are counted, so a null answer would leave the wait below to time
            // out.
            memory.request(*request, later.back().get(),
                           [&](const QString&, const QImage& image) { shown += !image.isNull(); });
        }
        // Does nothing when the latch was already opened above.
        held.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown == c.askedAgain; }, 5000));
        // Lets late decodes and their answers come in before the final counts are compared.
        platform::pictureDecodePool().waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(held.decodes(width), c.decodes);
        std::vector<PictureVerdict> ended = held.ended();
        if (c.queued) ended.erase(ended.begin(), ended.begin() + threads);  // the fillers'
        EXPECT_EQ(ended, c.ended);
        // Holds even for the case with two decodes: the second one works from the bytes fetched
        // for the first.
        EXPECT_EQ(network.asked.count(request->location), 1);
        // A picture is kept only if somebody still wanted it in the end; a cancelled or skipped
        // decode leaves no entry.
        EXPECT_EQ(memory.find(request->key).has_value(), c.askedAgain > 0);
    }
}

// A picture that proves broken is remembered by its address for the session:
// shown again, at any size, it is the broken picture at once, neither fetched
// nor decoded again. After a passing fault it is asked for again.
TEST_F(AppImageTest, ABrokenPictureIsFetchedOnceASession) {
    const struct {
        const char* name;
        std::optional<QByteArray> bytes;  // none: the fetch fails
        bool gone;                        // for good (a 404), else a passing fault
        int fetches;
    } cases[] = {
        {"refused by the picture gate", test::inflatingPng("zTXt"), false, 1},
        {"not a picture", QByteArray("<html>moved</html>"), false, 1},
        {"gone for good at its server", std::nullopt, true, 1},
        {"a passing fault", std::nullopt, false, 3},
    };
    // Numbers the addresses, so that a broken address remembered in one case does not affect the
    // next.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = QStringLiteral("https://img.example/broken-%1.png").arg(++n);
        if (c.bytes) network.pictures.insert(url, *c.bytes);
        if (c.gone) network.gone << url;
        int shows = 0;
        // The second show repeats the size and the third changes it. The key then differs while
        // the address stays, which proves that the address is what is remembered.
        for (int side : {64, 64, 32}) {
            AppImage* view = image(url, {side, side}, dark);
            view->setResized(false);
            paint(*view);
            // From the second show on, a remembered address must fail within the paint itself,
            // before the event loop runs. After a passing fault each of the three shows fetches
            // again, so this check is left out.
            if (shows++ > 0 && c.fetches == 1) {
                EXPECT_EQ(view->phase(), AppImage::Phase::failed) << "at once, show " << shows;
            }
            settle(view);
            EXPECT_EQ(view->phase(), AppImage::Phase::failed);
            delete view;
        }
        EXPECT_EQ(network.asked.count(url), c.fetches);
    }
}

TEST(AppImageMemoryCache, RemembersBrokenAddressesWithinACount) {
    kit_testing::RecordingImageCache network;
    const QStringList urls{"https://img.example/a.png", "https://img.example/b.png",
                           "https://img.example/c.png"};
    // Gone for good is a lasting failure and is therefore remembered; a passing fault would be
    // fetched again each time and show nothing about the limit.
    network.gone = urls;
    AppImageMemoryCache memory(network, 10, 1'000'000, /*maxBroken=*/2);
    QObject receiver;
    // Returns only after the answer has arrived, so the addresses are remembered in the order they
    // are asked for.
    const auto ask = [&](const QString& url) {
        bool answered = false;
        memory.request(*AppImageRequest::of(url, {8, 8}, 1, false), &receiver,
                       [&](const QString&, const QImage& image) {
                           EXPECT_TRUE(image.isNull());
                           answered = true;
                       });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    };
    for (const QString& url : urls) ask(url);
    ask(urls[2]);  // remembered
    ask(urls[0]);  // the least recent, forgotten
    // With room for two, remembering c drops a. Asking for c again then adds no fetch, while
    // asking for a adds the fourth.
    EXPECT_EQ(network.asked, (QStringList{urls[0], urls[1], urls[2], urls[0]}));
}

}  // namespace
