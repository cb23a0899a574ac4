/*
 * Follows push messages and notification taps through the notification service. A foreground push
 * goes to the message stream and, if it carries a notification, is also shown with its data as the
 * payload; a tap decodes that payload, republishes it and, after a short batch window, opens one
 * deal or the deals tab. Registering the push token with the backend is checked as well, which
 * needs both a token and a signed-in user. Messaging, notifications and HTTP replies are local,
 * and the batch window runs on a manual clock.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "core/services/notification_service.h"
#include "firebase/recorder.h"
#include "platform/async/manual_clock.h"
#include "platform/firebase/local_firebase_messaging.h"
#include "platform/notifications/desktop_notifications.h"
#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;
using firebase::FirebaseException;
using firebase::RemoteMessage;
using firebase::RemoteNotification;

namespace {

const QByteArray registerPath = "api/v7/vornex/notify/register-token";
const QByteArray unregisterPath = "api/v7/vornex/notify/unregister-token";

// Local push messaging whose permission request can fail.
class Messaging : public firebase::LocalFirebaseMessaging {
public:
    // How many of the coming permission requests fail; zero or less lets them through.
    int failingPermissionRequests = 0;

    QCoro::Task<firebase::NotificationSettings> requestPermission() override {
        // The count drops with every call, even below zero, where it has no further effect: set to
        // 1, it fails the first request and lets the second pass. The exception is raised inside
        // the coroutine, so it reaches whoever awaits the task.
        if (failingPermissionRequests-- > 0)
            throw FirebaseException(QStringLiteral("unknown"), QStringLiteral("no answer"));
        co_return co_await LocalFirebaseMessaging::requestPermission();
    }
};

// No payload, broken JSON and JSON that is not an object all give an empty map, so a wrong payload
// shows up as a failed comparison.
QVariantMap decoded(const std::optional<QString>& payload) {
    return QJsonDocument::fromJson(payload.value_or(QString()).toUtf8()).object().toVariantMap();
}

// Wires a service to the local collaborators and records what its two navigation callbacks are
// asked to open. The service is not initialized here, so each test chooses what is in place before
// that step.
class Notifications : public RestTest {
protected:
    Notifications() {
        backend.on("POST", registerPath, {FakeReply::json(200, {{"success", true}})});
        backend.on("POST", unregisterPath, {FakeReply::json(200, {{"success", true}})});
        service = makeService();
        service->onOpenPactora = [this](const QString& paID) { opened.push_back(paID); };
        service->onShowPactorasTab = [this] { ++dealsTabShown; };
    }

    // Services made here share the fixture's collaborators, but each starts uninitialized and
    // holding no push token. Those made by a test have no navigation callbacks set.
    std::unique_ptr<NotificationService> makeService() {
        return std::make_unique<NotificationService>(
            NotificationService::Collaborators{&messaging, &notifications, &auth, *api, tapClock});
    }

    // A tap on a local notification with this payload.
    void tap(const QString& payload) {
        // Ids run 1001, 1002 and so on, so that each tap hits a notification of its own.
        const int id = 1000 + ++taps;
        await(notifications.show(id, QStringLiteral("PA"), std::nullopt, {}, payload));
        ASSERT_TRUE(notifications.tap(id));
    }

    Messaging messaging;
    platform::DesktopNotifications notifications;
    ManualClock tapClock;
    // Declared after the messaging, notifications and clock it works with, so it is destroyed
    // before them.
    std::unique_ptr<NotificationService> service;
    std::vector<QString> opened;
    int dealsTabShown = 0;
    int taps = 0;
};

}  // namespace

TEST_F(Notifications, ForegroundPushesArePublishedAndThoseWithANotificationShown) {
    await(service->initialize());
    Recorder<QVariantMap> stream(service->messageStream());
    const QVariantMap dataOnly{{"type", "new_message"}, {"paID", "41"}};
    const QVariantMap deal{{"type", "new_message"}, {"paID", "42"}};
    const QVariantMap general{{"type", "news"}};
    messaging.deliverForeground({"m1", dataOnly, std::nullopt});
    messaging.deliverForeground({"m2", deal, RemoteNotification{"PA 42", "Hello"}});
    messaging.deliverForeground({"m3", general, RemoteNotification{"News", std::nullopt}});
    stream.at(3);
    EXPECT_EQ(stream.values, (std::vector{dataOnly, deal, general}));

    const auto& shown = notifications.shown();
    ASSERT_EQ(shown.size(), 2u) << "a push with data only shows nothing";
    EXPECT_EQ(shown[0].title, "PA 42");
    EXPECT_EQ(shown[0].body, "Hello");
    // The thread comes from the deal, 42 giving pa_42, so that notifications of one deal can be
    // grouped; the news push has no paID and hence no thread.
    EXPECT_EQ(shown[0].details.threadIdentifier, "pa_42");
    EXPECT_TRUE(shown[0].details.presentAlert && shown[0].details.presentBadge &&
                shown[0].details.presentSound);
    // The payload carries the push's whole data, from which a later tap rebuilds the message.
    EXPECT_EQ(decoded(shown[0].payload), deal);
    EXPECT_EQ(shown[1].details.threadIdentifier, std::nullopt);
    EXPECT_NE(shown[0].id, shown[1].id);

    // The shown notification's tap opens its deal once the batch window has passed.
    ASSERT_TRUE(notifications.tap(shown[0].id));
    // A tap republishes the data with this one marker added, which tells it apart from the push
    // itself.
    QVariantMap tapped = deal;
    tapped.insert("tapped_notification", true);
    EXPECT_EQ(stream.at(4), tapped);
    // The window is 100 ms: nothing may open at 99, and the deal opens with the next millisecond.
    tapClock.advance(std::chrono::milliseconds(99));
    EXPECT_TRUE(opened.empty());
    tapClock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(opened, std::vector<QString>{"42"});
}

// Every readable tap is republished, but navigation waits for the window: one distinct deal is
// opened, several bring up the deals tab instead.
TEST_F(Notifications, TapsWithinTheWindowAreBatched) {
    await(service->initialize());
    struct Tap {
        int atMs;
        const char* payload;
    };
    // In the case of a wait outliving its batch, the waits end at 100, 130 and 210 ms. The first
    // opens 7, the second finds only 9, tapped at 110, and opens it early, and the third finds
    // nothing left to open.
    const struct {
        const char* name;
        std::vector<Tap> taps;
        std::vector<QString> opened;
        int dealsTabShown;
        // Counts the taps whose payload is a JSON object, whether or not they name a usable deal;
        // plain text and a JSON array are dropped.
        int republished;
    } cases[] = {
        {"two deals", {{0, R"({"paID":"7"})"}, {50, R"({"paID":"9"})"}}, {}, 1, 2},
        {"one deal twice", {{0, R"({"paID":"7"})"}, {99, R"({"paID":"7"})"}}, {"7"}, 0, 2},
        {"deals further apart",
         {{0, R"({"paID":"7"})"}, {100, R"({"paID":"9"})"}},
         {"7", "9"},
         0,
         2},
        // The second wait of deal 7 ends while deal 9 alone is pending: it opens 9.
        {"a wait outliving its batch",
         {{0, R"({"paID":"7"})"}, {30, R"({"paID":"7"})"}, {110, R"({"paID":"9"})"}},
         {"7", "9"},
         0,
         3},
        {"a deal number", {{0, R"({"paID":42})"}}, {"42"}, 0, 1},
        {"no deal", {{0, R"({"type":"news"})"}}, {}, 0, 1},
        {"a deal id that is no number",
         {{0, R"({"paID":"7x"})"}, {1, R"({"paID":"../7"})"}, {2, R"({"paID":""})"}},
         {},
         0,
         3},
        {"not JSON", {{0, "PA 7"}, {1, "[7]"}}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one service, so what earlier cases recorded has to be cleared.
        opened.clear();
        dealsTabShown = 0;
        Recorder<QVariantMap> stream(service->messageStream());
        int now = 0;
        for (const Tap& t : c.taps) {
            // Tap times count from the start of the case while the clock moves by steps: 0, 30 and
            // 110 become advances of 0, 30 and 80 ms.
            tapClock.advance(std::chrono::milliseconds(t.atMs - now));
            now = t.atMs;
            tap(QString::fromUtf8(t.payload));
        }
        // Far longer than the window, so no wait is left to fire during the next case.
        tapClock.advance(std::chrono::milliseconds(500));
        flush();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(dealsTabShown, c.dealsTabShown);
        ASSERT_EQ(int(stream.values.size()), c.republished);
        for (const QVariantMap& data : stream.values)
            EXPECT_EQ(data.value("tapped_notification"), true);
    }
}

TEST_F(Notifications, OpenedAndLaunchingPushesAreRepublishedOnceAndNeverNavigate) {
    messaging.setInitialMessage({"launch", {{"paID", "5"}}, std::nullopt});
    // Listening starts before initialization, which is when the launching message is published.
    Recorder<QVariantMap> stream(service->messageStream());
    await(service->initialize());
    // A second call must not publish the launching message again.
    await(service->initialize());
    messaging.deliverOpenedApp({"open", {{"paID", "6"}}, std::nullopt});
    stream.at(2);
    // Had these messages been treated as taps, their deals would have opened by now.
    tapClock.advance(std::chrono::milliseconds(500));
    flush();
    EXPECT_EQ(stream.values,
              (std::vector<QVariantMap>{{{"paID", "5"}, {"opened_from_terminated", true}},
                                        {{"paID", "6"}, {"opened_from_notification", true}}}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(Notifications, AFailedInitializationIsNotRepeated) {
    auth.signIn("u1");
    // Only the first request would fail, so a repeated initialization would succeed and the push
    // below would be published and shown. That it is not proves there was no second attempt.
    messaging.failingPermissionRequests = 1;
    Recorder<QVariantMap> stream(service->messageStream());
    await(service->initialize());
    await(service->initialize());
    messaging.deliverForeground({"m1", {{"paID", "1"}}, RemoteNotification{"PA 1", "Hi"}});
    flush();
    EXPECT_TRUE(stream.values.empty());
    EXPECT_TRUE(notifications.shown().empty());
    EXPECT_EQ(service->pushToken(), std::nullopt);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(Notifications, TheTokenIsRegisteredWhenItComesAndWhenItIsRenewed) {
    auth.signIn("u1");
    messaging.setTokenFailure(
        FirebaseException("apns-token-not-set", "APNS token has not been set yet"));
    Recorder<QVariantMap> stream(service->messageStream());
    // A missing token is only logged; it must not end initialization, which also sets up the
    // delivery of pushes.
    await(service->initialize());
    EXPECT_TRUE(console.lines.contains(
        "FCM Token not available yet (APNS pending): APNS token has not been set yet"));
    EXPECT_TRUE(backend.requests().isEmpty());
    messaging.deliverForeground({"m1", {{"paID", "1"}}, std::nullopt});
    EXPECT_EQ(stream.at(1).value("paID"), "1") << "initialization went on";

    messaging.setTokenFailure(std::nullopt);
    // The renewed token is what triggers the registration; nothing else asks for it here.
    messaging.refreshToken();
    ASSERT_TRUE(backend.waitForRequests(1));
    EXPECT_TRUE(console.lines.contains("FCM Token refreshed"));
    const QString renewed = await(messaging.getToken()).value();
    EXPECT_EQ(service->pushToken(), renewed);
    EXPECT_EQ(backend.requestsTo("POST", registerPath).value(0).json(),
              (Json{{"token", toStd(renewed)}}));

    // A token there at once is registered during initialization.
    auto second = makeService();
    await(second->initialize());
    EXPECT_TRUE(console.lines.contains("FCM Token available"));
    // One request from the first service after the renewal and one from the second during its
    // initialization.
    EXPECT_EQ(backend.requestsTo("POST", registerPath).size(), 2);
}

// Both operations are quiet without either condition. Each condition is taken away alone, so a
// request sent in error points to the check that failed.
TEST_F(Notifications, RegistrationNeedsAPushTokenAndASignedInUser) {
    const struct {
        const char* name;
        QByteArray path;
        std::function<QCoro::Task<>(NotificationService&)> call;
    } operations[] = {
        {"register", registerPath, [](auto& s) { return s.registerCurrentToken(); }},
        {"unregister", unregisterPath, [](auto& s) { return s.unregisterCurrentToken(); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        auto fresh = makeService();
        auth.signIn("u1");
        await(op.call(*fresh));
        EXPECT_TRUE(backend.requestsTo("POST", op.path).isEmpty()) << "no push token yet";

        auth.user.reset();
        // Fetches the push token while nobody is signed in, so only the user is missing in the
        // next call.
        await(fresh->initialize());
        const std::optional<QString> token = fresh->pushToken();
        ASSERT_TRUE(token);
        await(op.call(*fresh));
        EXPECT_TRUE(backend.requestsTo("POST", op.path).isEmpty()) << "nobody signed in";

        auth.signIn("u1");
        await(op.call(*fresh));
        const auto sent = backend.requestsTo("POST", op.path);
        // Requests are counted by path, so the registration sent in the first round does not
        // disturb the second.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].json(), (Json{{"token", toStd(*token)}}));
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer firebase-id-token");
        EXPECT_EQ(fresh->pushToken(), token) << "the token stays held";
    }
}
