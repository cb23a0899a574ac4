/*
 * Registers gallery scenes for the comments sheet, the compose sheet, the feed and the single
 * post, each brought to one state. A scene first scripts the shared ScriptedFeed, then builds a
 * Stage whose container points the app's service at it, so requests sent while a page is created
 * already meet the new script. Where needed, a callback drives the page and waits until the wanted
 * state shows; settle() freezes the animations last. The scenes share one server and one script,
 * so they have to be built one after another.
 */
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <map>

#include <QAbstractItemView>
#include <QScrollBar>
#include <QUrl>
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/utils/iso_date.h"
#include "core/widgets/app_image.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/newsfeed/models/newsfeed_post.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/providers/newsfeed_post_controller.h"
#include "features/newsfeed/providers/newsfeed_provider.h"
#include "features/newsfeed/screens/newsfeed_comments_sheet.h"
#include "features/newsfeed/screens/newsfeed_compose_sheet.h"
#include "features/newsfeed/screens/newsfeed_hub_screen.h"
#include "features/newsfeed/screens/newsfeed_post_screen.h"
#include "features/newsfeed/widgets/newsfeed_feed_list.h"
#include "features/newsfeed/widgets/newsfeed_post_list.h"
#include "features/newsfeed/widgets/newsfeed_thumbnail_strip.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "sample/http/http_server.h"
#include "sample/sample_data.h"
#include "sample/sample_images.h"
#include "sample/sample_world.h"
#include "sample_session.h"

// The news feed's comments and compose sheets in their main states, over a
// news-feed service the scenes script on 127.0.0.1.
namespace vornex::gallery {
namespace {

constexpr int stageWidth = 480;
constexpr int stageHeight = 760;

// A route is the method, a space and the start of a path. handle() compares it as a prefix, so
// whatever follows the last slash, such as a post id, matches too.
const QByteArray postRoute = "POST api/v7/newsfeed/posts/";
const QByteArray commentRoute = "PATCH api/v7/newsfeed/comment/posts/";
const QByteArray uploadRoute = "POST api/v7/ip/pupload";

// One answer of the scripted service: a reply, or none ever (the request
// stays on its way), or a dropped connection (a network failure).
struct Answer {
    enum Kind { reply, never, drop } kind = reply;
    Json body = Json::object();
};

// The news-feed service of the scenes. Each route gives its answers in turn,
// the last one to every further request; a route with none answers never.
class ScriptedFeed {
public:
    // Built on first use, not while the scene registrations are constructed at start-up, and never
    // deleted, so the server and the api outlive the stages that point at them.
    static ScriptedFeed& shared() {
        static ScriptedFeed* feed = new ScriptedFeed;
        return *feed;
    }

    VornApiService& api() { return _api; }

    // Requests the service holds without an answer.
    qsizetype waiting() const { return _waiting.size(); }

    // A fresh script; requests still waiting from the last scene end.
    void script(std::map<QByteArray, QList<Answer>> routes) {
        // std::exchange empties the member before the first drop, so the loop walks a list of its
        // own and waiting() counts from zero for the new script.
        for (const sample::HttpExchange& exchange : std::exchange(_waiting, {})) exchange.drop();
        _routes = std::move(routes);
    }

private:
    // The api takes its base URL from the server, so `_server` has to stay declared before `_api`:
    // members are built in the order of their declaration, not of this list.
    ScriptedFeed()
        : _server([this](const sample::HttpRequest& r, sample::HttpExchange e) { handle(r, e); }),
          _api({_world.http, _world.storage, _world.auth, _world.clock, _server.baseUrl()}) {
        QCoro::waitFor(_api.setAuthToken(QStringLiteral("gallery")));
    }

    // Tries the routes in the map's byte order and takes the first that fits. A request is held in
    // three cases: no route matches, the route has no answers, or its answer is `never`. With the
    // answers {reply, never}, the first request takes the reply off the list; the second and later
    // ones find `never` alone and are held.
    void handle(const sample::HttpRequest& request, const sample::HttpExchange& exchange) {
        const QByteArray key = request.method + ' ' + request.path;
        for (auto& [route, answers] : _routes) {
            if (!key.startsWith(route)) continue;
            if (answers.isEmpty()) break;
            const Answer answer = answers.size() > 1 ? answers.takeFirst() : answers.first();
            if (answer.kind == Answer::drop) return exchange.drop();
            if (answer.kind == Answer::reply)
                return exchange.respond(sample::HttpResponse::json(200, answer.body));
            break;
        }
        _waiting << exchange;
    }

    OfflineWorld& _world = OfflineWorld::shared();
    sample::HttpServer _server;
    VornApiService _api;
    std::map<QByteArray, QList<Answer>> _routes;
    QList<sample::HttpExchange> _waiting;
};

// A window of the sample's size holding a page, with the overlay host over it
// and a container of its own on the scripted service.
class Stage : public QWidget {
public:
    using Root = std::function<QWidget*(ProviderContainer&)>;

    // Both callbacks run inside the constructor, after the overrides are in place, so a page that
    // reads a provider while it is built gets the scripted service. Without `root` an empty page
    // frame lies at the bottom; `pushed` goes on top. Only the height is fixed here, the width is
    // left to the caller.
    explicit Stage(bool signedIn, const Root& root = {}, const Root& pushed = {}) {
        setFixedHeight(stageHeight);
        // Takes the default English texts; composeScene() compares a status line with its English
        // wording.
        const NavigatorStage stage = fillStage(this);
        Navigator* navigator = stage.navigator;
        host = stage.overlays;

        OfflineWorld& world = OfflineWorld::shared();
        VornApiService& api = ScriptedFeed::shared().api();
        container.overrideWith(vornApiServiceProvider, [&api](Ref&) { return &api; });
        // Each stage gets a notifier of its own, so a signed-in state does not carry over to the
        // next scene.
        container.overrideWith(authProvider, [&world, &api](Ref&) {
            return std::make_unique<AuthNotifier>(
                AuthNotifier::Collaborators{world.users, api, world.notifications});
        });
        // Picking returns the same three files whatever the limits, and compressing hands its file
        // back unchanged, so no dialog opens and the uploads start from known pictures.
        container.overrideWith(newsfeedComposeToolsProvider, [](Ref&) {
            return NewsfeedComposeTools{
                .pickImages = [](PlatformImagePicker::Limits) -> QCoro::Task<QStringList> {
                    co_return pictures();
                },
                .compressImage = [](QString file, ChatImageOptions) -> QCoro::Task<QString> {
                    co_return file;
                },
            };
        });
        // Sets the state directly, with no sign-in request, and before the pages are built, so
        // they start with the pilot as user.
        if (signedIn) container.notifier(authProvider).setState(AuthState{.user = pilot()});
        navigator->push(root ? root(container)
                             : new ZuvaPageFrame(QStringLiteral("Newsfeed"), new QWidget));
        if (pushed) navigator->push(pushed(container));
    }
    // Members are destroyed before the QWidget base deletes its children, so without the call
    // below the sheets would outlive the container.
    ~Stage() override {
        // The sheets use the container: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

    // Searches the topmost overlay, not the page under it, and throws when no sheet is open or no
    // child has this name and type. For a widget that appears later, poll with findChild() as the
    // offline scene does.
    template <typename T = QWidget>
    T* find(const char* name) const {
        T* found = host->topOverlay() ? host->topOverlay()->findChild<T*>(QString::fromLatin1(name))
                                      : nullptr;
        if (!found) throw std::logic_error(std::string("no ") + name + " in the sheet");
        return found;
    }
    // Loaders stand still on one frame, fades at their ends.
    void settle() const {
        // Reaches just the loaders and tweens that exist now, so it has to run after the scene's
        // last wait; one created later would keep moving.
        for (ZuvaDroneLoader* loader : findChildren<ZuvaDroneLoader*>()) loader->pin(0.3);
        for (ZuvaTween* tween : findChildren<ZuvaTween*>()) tween->finish();
    }

    ProviderContainer container;
    OverlayHost* host;

    static UserModel pilot() {
        UserModel user;
        user.id = QStringLiteral("gallery-pilot");
        user.mongoUserId = QStringLiteral("6650a1f2c3d4e5f6a7b8c901");
        user.displayName = QStringLiteral("Asha Menon");
        user.callSign = QStringLiteral("SkyWren");
        return user;
    }

private:
    // Three photos as a pilot would pick them, drawn once.
    static QStringList pictures() {
        // Declared before the files because they are written into it. Being static, it lasts until
        // the program ends, when QTemporaryDir removes it.
        static QTemporaryDir folder;
        static const QStringList files = [] {
            const std::tuple<const char*, const char*, QColor> drawn[] = {
                {"Ridge at dawn", "quad", QColor(0x4F6D8F)},
                {"Lake pass", "camera", QColor(0x3E7C6B)},
                {"Bench", "parts", QColor(0x8A6D3B)},
            };
            QStringList list;
            int n = 0;
            for (const auto& [caption, glyph, colour] : drawn) {
                const QString url = sample::data::saveImage(
                    folder.path(), QStringLiteral("pick-%1.jpg").arg(++n),
                    QStringLiteral("gallery|") + caption,
                    [&] { return sample::images::photo(caption, glyph, colour); });
                list << QUrl(url).toLocalFile();
            }
            return list;
        }();
        return files;
    }
};

// The date is counted back from now, so a comment has the same age whenever the scene is built:
// 300 minutes gives addSecs(-18000), five hours ago. The author id is the same for all; the call
// sign tells the writers apart.
Json comment(const char* callSign, const QString& text, qint64 minutesAgo) {
    return {
        {"author", "6650a1f2c3d4e5f6a7b8c904"},
        {"callSign", callSign},
        {"comment", toStd(text)},
        {"date", toStd(isodate::write(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo)))}};
}

// Oldest first, from 8 * 24 * 60 = 11520 minutes, or eight days, down to 0. longComment keeps this
// order by adding its own at the end.
Json comments() {
    return Json::array(
        {comment("FPVKabir", QStringLiteral("Which ESC firmware are you on?"), 8 * 24 * 60),
         comment("RotorVik", QStringLiteral("Bluejay, 48 kHz."), 2 * 24 * 60),
         comment("AeroNisha", QStringLiteral("Same here, RPM filtering is a game changer."), 300),
         comment("SkyWren", QStringLiteral("Mine still runs the stock firmware."), 42),
         comment("AeroNisha",
                 QStringLiteral("Totally fine. A good rule of thumb: if you can keep your finger "
                                "on the motor bell for five seconds after landing, you are in a "
                                "safe range. If it is too hot to touch, lower your filter cut-offs "
                                "a little, check for bent props and loose screws, and look at the "
                                "D-term on the blackbox log before you change anything else."),
                 0)});
}

// A trip report far longer than a list shows of one post or comment.
QString tripReport() {
    static const QString paragraph = QStringLiteral(
        "Day %1 along the Western Ghats: two packs at sunrise over the tea estates, wind "
        "picking up after eight, so the long-range quad stayed low along the ridge. Props "
        "swapped after a clipped branch; the footage from the second pack is the keeper.");
    QStringList days;
    for (int day = 1; day <= 30; ++day) days << paragraph.arg(day);
    return days.join(QStringLiteral("\n\n"));
}

// Carries just the two ids, so the comments have to come from the service through `postRoute` and
// the script decides what the sheet shows.
NewsfeedPost thePost() {
    return NewsfeedPost::fromJson(
        {{"_id", "6651c0de0000000000000001"}, {"author", "6650a1f2c3d4e5f6a7b8c902"}});
}

// Opens the comments sheet over an empty page, lets `then` bring it to its state and freezes it.
// The script is set before the sheet opens, whose first request would otherwise meet the previous
// scene's answers. The stage has no parent; the caller takes it over.
QWidget* commentsScene(std::map<QByteArray, QList<Answer>> routes, bool signedIn,
                       const std::function<void(Stage&)>& then) {
    ScriptedFeed::shared().script(std::move(routes));
    auto* stage = new Stage(signedIn);
    (void)showNewsfeedCommentsSheet(stage, stage->container, thePost());
    then(*stage);
    stage->settle();
    return stage;
}

Answer postWith(Json list) {
    return {Answer::reply, {{"_id", "6651c0de0000000000000001"}, {"comments", std::move(list)}}};
}

// A tap by the keyboard: the window is not shown yet.
void tap(QWidget* button) {
    // A Qt button clicks when Space is released after a press, so both events are sent.
    // sendEvent() delivers at once and takes no ownership, so they can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
}

// Builds the sheet up in steps: open, then filled with a text and three pictures, then posting.
// `submitting` needs `filled`, since the wait for "Uploading 2/3…" can end only with three
// pictures picked. The first upload gets its reply and the second meets `never`, which stops the
// sheet at 2 of 3.
QWidget* composeScene(bool filled, bool submitting) {
    ScriptedFeed::shared().script(
        {{uploadRoute,
          {{Answer::reply, {{"url", "https://img.example/1.jpg"}}}, {Answer::never}}}});
    auto* stage = new Stage(true);
    (void)showNewsfeedComposeSheet(stage, stage->container);
    auto* input = stage->find<ZuvaInput>("composeInput");
    input->focusTween().jumpTo(1);
    if (filled) {
        input->controller()->setText(
            QStringLiteral("Three sunrise flights along the Western Ghats this week."));
        tap(stage->find("composeAddPhotos"));
        auto* strip = stage->find<NewsfeedThumbnailStrip>("composeImages");
        waitUntil(
            [strip] {
                const auto thumbnails = strip->thumbnails();
                return thumbnails.size() == 3 &&
                       std::all_of(thumbnails.begin(), thumbnails.end(),
                                   [](NewsfeedThumbnail* t) { return t->hasPicture(); });
            },
            "showed the picked pictures");
    }
    if (submitting) {
        tap(stage->find("composePost"));
        auto* status = stage->find<ZuvaText>("composeStatus");
        // Until the second upload is held by the service too: one still on its
        // way would take the next scene's first answer.
        waitUntil(
            [status] {
                // waiting() counts held requests of any route, so this also relies on the upload
                // being the only request without an answer.
                return status->text() == QStringLiteral("Uploading 2/3…") &&
                       ScriptedFeed::shared().waiting() == 1;
            },
            "reached the second upload");
    }
    stage->settle();
    return stage;
}

// An empty answer list holds the request, so the sheet stays loading and there is nothing to wait
// for.
const SceneRegistration loading{"newsfeed-comments-loading", stageWidth, [] {
                                    return commentsScene({{postRoute, {}}}, false, [](Stage&) {});
                                }};

const SceneRegistration offline{
    "newsfeed-comments-offline", stageWidth, [] {
        return commentsScene({{postRoute, {{Answer::drop}}}}, false, [](Stage& stage) {
            QWidget* error = nullptr;
            // Polls with findChild(), since find() would throw while the error widget is not there
            // yet.
            waitUntil(
                [&] {
                    error = stage.host->topOverlay()->findChild<QWidget*>(
                        QStringLiteral("commentsError"));
                    return error != nullptr;
                },
                "failed to load the comments");
        });
    }};

const SceneRegistration empty{
    "newsfeed-comments-empty", stageWidth, [] {
        return commentsScene({{postRoute, {postWith(Json::array())}}}, false, [](Stage& stage) {
            QWidget* text = stage.find("commentsEmpty");
            // isHidden() reads the widget's own flag. isVisible() would stay false here, because
            // the window is not shown while the scene is built.
            waitUntil([text] { return !text->isHidden(); }, "found no comments");
        });
    }};

// `sending` both signs the pilot in and adds the typed comment. `commentRoute` has no answers, so
// the request that Return sets off is held and the comment stays on its way.
QWidget* listed(bool sending) {
    return commentsScene({{postRoute, {postWith(comments())}}, {commentRoute, {}}}, sending,
                         [sending](Stage& stage) {
                             QWidget* list = stage.find("commentsList");
                             waitUntil([list] { return !list->isHidden(); }, "listed the comments");
                             if (!sending) return;
                             auto* input = stage.find<ZuvaInput>("commentInput");
                             input->controller()->setText(QStringLiteral("Thanks, that helps!"));
                             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                             QCoreApplication::sendEvent(input->editor(), &enter);
                         });
}

const SceneRegistration list{"newsfeed-comments-list", stageWidth, [] { return listed(false); }};
const SceneRegistration sending{"newsfeed-comments-sending", stageWidth,
                                [] { return listed(true); }};

// A comment longer than the sheet's list shows is cut, "Read more" under it.
const SceneRegistration longComment{
    "newsfeed-comments-long", stageWidth, [] {
        Json list = comments();
        list.push_back(comment("AeroNisha", tripReport(), 0));
        return commentsScene({{postRoute, {postWith(list)}}}, false, [](Stage& stage) {
            auto* comments = stage.find<QAbstractItemView>("commentsList");
            waitUntil([comments] { return !comments->isHidden(); }, "listed the comments");
            // The layout runs now instead of with a later event, so the heights are known when the
            // list scrolls down to the long comment, which was added last.
            comments->doItemsLayout();
            comments->scrollToBottom();
        });
    }};

const SceneRegistration composeEmpty{"newsfeed-compose-empty", stageWidth,
                                     [] { return composeScene(false, false); }};
const SceneRegistration composeFilled{"newsfeed-compose-pictures", stageWidth,
                                      [] { return composeScene(true, false); }};
const SceneRegistration composeSubmitting{"newsfeed-compose-submitting", stageWidth,
                                          [] { return composeScene(true, true); }};

// The feed and the single post.

const QByteArray pageRoute = "PATCH api/v7/newsfeed/posts/page/";
// Being prefixes, these would match page 10 or 20 as well. `pageRoute` matches every page and
// sorts before both, so in a script with them it would win; the scenes use either it or the
// numbered pair.
const QByteArray pageOneRoute = "PATCH api/v7/newsfeed/posts/page/1";
const QByteArray pageTwoRoute = "PATCH api/v7/newsfeed/posts/page/2";

// A sample photo under a remote address, in the image cache at every size
// the feed and the post draw it, as if downloaded.
QString remotePicture(const QString& name, const char* glyph, QColor colour) {
    const QString url = QStringLiteral("https://cdn.example.invalid/newsfeed/") + name + ".jpg";
    const QImage source = sample::images::photo(name, QString::fromLatin1(glyph), colour);
    for (const QSize target : {newsfeed_style::singleImageRequest, newsfeed_style::gridImageRequest,
                               newsfeed_style::postImageRequest}) {
        for (qreal dpr : {1.0, 2.0}) {
            const auto request = AppImageRequest::of(url, target, dpr);
            AppImageMemoryCache::shared().insert(
                request->key, source.scaled(request->decodeSize, Qt::KeepAspectRatioByExpanding,
                                            Qt::SmoothTransformation));
        }
    }
    return url;
}

// `i % 5` starts over after the fifth picture: a count of 7 would give pictures 1 to 5, then 1 and
// 2 again.
Json remotePictures(int count) {
    static const std::tuple<const char*, const char*, QColor> drawn[] = {
        {"Backwaters 1", "camera", QColor(0xC9772B)},
        {"Backwaters 2", "camera", QColor(0xB8642A)},
        {"Backwaters 3", "camera", QColor(0xA65128)},
        {"Backwaters 4", "camera", QColor(0x8F4327)},
        {"Backwaters 5", "camera", QColor(0x773625)}};
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        const auto& [caption, glyph, colour] = drawn[i % 5];
        list.push_back(toStd(remotePicture(QString::fromLatin1(caption), glyph, colour)));
    }
    return list;
}

QString minutesAgo(qint64 minutes) {
    return isodate::write(QDateTime::currentDateTimeUtc().addSecs(-60 * minutes));
}

// The separate arguments overwrite the same keys in `fields`. A null `content` writes nothing, so
// a text already in `fields` stays, which is how longPostPage() passes its trip report.
Json feedPost(const char* id, const char* callSign, const char* content, qint64 minutes,
              Json fields = Json::object()) {
    fields["_id"] = id;
    fields["callSign"] = callSign;
    if (content) fields["content"] = content;
    fields["date"] = toStd(minutesAgo(minutes));
    return fields;
}

// Three posts, newest first: 70 minutes, three hours and two days old, with no picture, five
// pictures and one. The first has the pilot among its likers and the second is bookmarked.
Json feedPage() {
    const std::string me = toStd(*Stage::pilot().mongoUserId);
    return Json::array(
        {feedPost("6651c0de0000000000000004", "AirspaceDesk",
                  "Reminder: check the airspace map before every flight. Red zones near "
                  "airports are strictly no-fly, and yellow zones need permission.",
                  70,
                  {{"likers", Json::array({me, "a", "b"})}, {"commentCount", 4}, {"type", true}}),
         feedPost("6651c0de0000000000000003", "AeroNisha",
                  "Sunset over the backwaters. Five batteries, one happy pilot.", 3 * 60,
                  {{"images", remotePictures(5)},
                   {"likers", Json::array({"a", "b"})},
                   {"commentCount", 2},
                   {"question", true},
                   {"bookmarked", true}}),
         feedPost("6651c0de0000000000000001", "RotorVik",
                  "Maiden flight of the new 5\" freestyle build this morning.", 2 * 24 * 60,
                  {{"images", Json::array({toStd(remotePicture(QStringLiteral("Maiden flight"),
                                                               "quad", QColor(0x4F6D8F)))})},
                   {"likers", Json::array({"a"})},
                   {"commentCount", 12}})});
}

// `hub` is set by the root callback, which the Stage constructor calls before it returns; the
// capture by reference and the `*hub` below depend on that. The script comes first, so it is in
// place for any request the hub sends while it is built.
QWidget* feedScene(std::map<QByteArray, QList<Answer>> routes,
                   const std::function<void(Stage&, NewsfeedHubScreen&)>& then) {
    ScriptedFeed::shared().script(std::move(routes));
    NewsfeedHubScreen* hub = nullptr;
    auto* stage = new Stage(true, [&hub](ProviderContainer& container) {
        hub = new NewsfeedHubScreen(container);
        return hub;
    });
    then(*stage, *hub);
    stage->settle();
    return stage;
}

void waitForList(NewsfeedHubScreen& hub) {
    waitUntil([&hub] { return !hub.list()->isHidden() && hub.list()->feedModel()->rowCount() > 0; },
              "listed the posts");
}

const SceneRegistration feedLoading{
    "newsfeed-feed-loading", stageWidth, [] {
        return feedScene({{pageRoute, {}}}, [](Stage&, NewsfeedHubScreen&) {});
    }};

// The feed's own failure, and a network failure as the offline state shows it.
class FailedFeed : public NewsfeedNotifier {
protected:
    // Gives the end state at once, with no request; `isLoading` is false so that the state is a
    // finished failure, not a load under way.
    NewsfeedState build() override {
        return {.isLoading = false, .error = QStringLiteral("Network error: Connection refused")};
    }
};

const SceneRegistration feedError{
    "newsfeed-feed-error", stageWidth, [] {
        return feedScene({{pageRoute, {{Answer::drop}}}}, [](Stage&, NewsfeedHubScreen& hub) {
            waitUntil([&hub] { return hub.findChild<ZuvaErrorState*>("newsfeedError"); },
                      "failed to load the feed");
        });
    }};

const SceneRegistration feedOffline{
    "newsfeed-feed-offline", stageWidth, [] {
        // With no routes, any request is held, and those left from the last scene end. The
        // notifier is replaced before the hub is built, so the hub starts out failed and nothing
        // has to be waited for.
        ScriptedFeed::shared().script({});
        auto* stage = new Stage(true, [](ProviderContainer& container) {
            container.overrideWith(newsfeedProvider,
                                   [](Ref&) { return std::make_unique<FailedFeed>(); });
            return new NewsfeedHubScreen(container);
        });
        stage->settle();
        return stage;
    }};

const SceneRegistration feedEmpty{
    "newsfeed-feed-empty", stageWidth, [] {
        return feedScene({{pageRoute, {{Answer::reply, {{"res", Json::array()}}}}}},
                         [](Stage&, NewsfeedHubScreen& hub) {
                             // Looked up once, before the wait, so the widget has to exist from
                             // the hub's construction on, hidden until the empty page arrives.
                             QWidget* empty = hub.findChild<QWidget*>("newsfeedEmpty");
                             waitUntil([empty] { return !empty->isHidden(); }, "found no posts");
                         });
    }};

const SceneRegistration feedPageScene{
    "newsfeed-feed-page", stageWidth, [] {
        return feedScene(
            {{pageOneRoute, {{Answer::reply, {{"res", feedPage()}}}}}, {pageTwoRoute, {}}},
            [](Stage&, NewsfeedHubScreen& hub) { waitForList(hub); });
    }};

const SceneRegistration feedMore{
    "newsfeed-feed-more", stageWidth, [] {
        return feedScene(
            {{pageOneRoute, {{Answer::reply, {{"res", feedPage()}}}}}, {pageTwoRoute, {}}},
            [](Stage& stage, NewsfeedHubScreen& hub) {
                waitForList(hub);
                // Until here the stage has a fixed height but no set width. The width decides how
                // the texts wrap, and so how far the list can scroll.
                stage.resize(stageWidth, stageHeight);
                hub.list()->doItemsLayout();
                QScrollBar* bar = hub.list()->verticalScrollBar();
                bar->setValue(bar->maximum());
                waitUntil([&hub] { return hub.list()->moreLoader() != nullptr; },
                          "asked for the next page");
                // The loader can make the list longer, so the layout runs again and the maximum is
                // read anew; the old position could leave the loader below the visible part.
                hub.list()->doItemsLayout();
                bar->setValue(bar->maximum());
            });
    }};

// A post longer than the feed's list shows: its card is cut, "Read more" under
// it; that opens the whole in the full-text sheet, headed by the author.
Json longPostPage() {
    // Swaps the newest post, 70 minutes old, for one 30 minutes old, so the page stays newest
    // first and the other two posts are kept.
    Json page = feedPage();
    page[0] = feedPost("6651c0de0000000000000005", "AeroNisha", nullptr, 30,
                       {{"content", toStd(tripReport())}, {"commentCount", 3}});
    return page;
}

QWidget* longPostScene(bool opened) {
    return feedScene(
        {{pageOneRoute, {{Answer::reply, {{"res", longPostPage()}}}}}, {pageTwoRoute, {}}},
        [opened](Stage& stage, NewsfeedHubScreen& hub) {
            waitForList(hub);
            hub.list()->doItemsLayout();
            // Opens the sheet directly, with the text and author of the long post, instead of
            // tapping "Read more".
            if (opened) (void)showFullText(&hub, tripReport(), QStringLiteral("AeroNisha"));
            (void)stage;
        });
}

const SceneRegistration feedLongPost{"newsfeed-feed-long-post", stageWidth,
                                     [] { return longPostScene(false); }};
const SceneRegistration feedFullText{"newsfeed-full-text", stageWidth,
                                     [] { return longPostScene(true); }};

// The three pictures come in three forms: a plain string in `imageURL`, then list entries keyed
// `uri` and `url`. The id is the one postScene() opens. Without comments the key is still there,
// with an empty array.
Json postWithComments(bool withComments) {
    Json post = feedPost("6651c0de0000000000000003", "AeroNisha",
                         "Sunset over the backwaters. Five batteries, one happy pilot.", 3 * 60,
                         {{"slug", "aeronisha"},
                          {"likers", Json::array({toStd(*Stage::pilot().mongoUserId), "a"})}});
    post["imageURL"] =
        toStd(remotePicture(QStringLiteral("Backwaters 1"), "camera", QColor(0xC9772B)));
    post["images"] = Json::array(
        {{{"uri",
           toStd(remotePicture(QStringLiteral("Backwaters 2"), "camera", QColor(0xB8642A)))}},
         {{"url",
           toStd(remotePicture(QStringLiteral("Backwaters 3"), "camera", QColor(0xA65128)))}}});
    post["comments"] = withComments ? comments() : Json::array();
    return post;
}

// Leaves `root` empty, so the post screen is pushed as a second page over a plain page frame.
QWidget* postScene(std::map<QByteArray, QList<Answer>> routes,
                   const std::function<void(NewsfeedPostScreen&)>& then) {
    ScriptedFeed::shared().script(std::move(routes));
    NewsfeedPostScreen* screen = nullptr;
    auto* stage = new Stage(true, {}, [&screen](ProviderContainer& container) {
        screen = new NewsfeedPostScreen(container, QStringLiteral("6651c0de0000000000000003"));
        return screen;
    });
    then(*screen);
    stage->settle();
    return stage;
}

const SceneRegistration postLoading{
    "newsfeed-post-loading", stageWidth, [] {
        return postScene({{postRoute, {}}}, [](NewsfeedPostScreen&) {});
    }};

const SceneRegistration postNotFound{
    "newsfeed-post-not-found", stageWidth, [] {
        return postScene({{postRoute, {{Answer::drop}}}}, [](NewsfeedPostScreen& screen) {
            // The route gives nothing but dropped connections, so the end of loading means that
            // the load failed.
            waitUntil([&screen] { return !screen.controller()->isLoading(); },
                      "failed to load the post");
        });
    }};

QWidget* shownPost(bool withComments) {
    return postScene({{postRoute, {{Answer::reply, postWithComments(withComments)}}}},
                     [](NewsfeedPostScreen& screen) {
                         waitUntil([&screen] { return screen.controller()->view().has_value(); },
                                   "showed the post");
                         // Down to the comments, under the pictures.
                         screen.resize(stageWidth, stageHeight);
                         // Size, layout, then scroll, in this order: the bar's maximum fits the
                         // content only after the rows are laid out at their final width.
                         screen.list()->doItemsLayout();
                         QScrollBar* bar = screen.list()->verticalScrollBar();
                         bar->setValue(bar->maximum());
                     });
}

const SceneRegistration postShown{"newsfeed-post", stageWidth, [] { return shownPost(true); }};
const SceneRegistration postNoComments{"newsfeed-post-no-comments", stageWidth,
                                       [] { return shownPost(false); }};

}  // namespace
}  // namespace vornex::gallery
