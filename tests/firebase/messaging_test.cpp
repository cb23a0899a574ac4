/*
 * Checks local push messaging and desktop notifications by playing the sender's and the user's
 * side through deliver, refresh and tap calls. Recorders subscribe to the message and token
 * streams before anything is delivered, while background messages go to one registered handler
 * whose result the delivery waits for. Notification taps come back through the callback passed to
 * initialize.
 */
#include <gtest/gtest.h>

#include "platform/firebase/local_firebase_messaging.h"
#include "platform/notifications/desktop_notifications.h"
#include "recorder.h"

using namespace vornex;
using namespace vornex::firebase;
using test::await;
using test::failureCode;
using test::Recorder;

TEST(LocalFirebaseMessaging, BackgroundMessageReachesTheRegisteredHandler) {
    LocalFirebaseMessaging messaging;
    const RemoteMessage push{"m-1", {{"type", "new_message"}, {"paID", "42"}}, std::nullopt};
    await(messaging.deliverBackground(push));  // nobody registered: nothing happens

    std::vector<RemoteMessage> handled;
    messaging.onBackgroundMessage([&](RemoteMessage message) -> QCoro::Task<> {
        handled.push_back(message);
        // A message without the fail key reads as false here, so the first push succeeds. The
        // second is recorded and then throws, and the error must reach whoever awaits
        // deliverBackground.
        if (message.data.value("fail").toBool())
            throw FirebaseException("unknown", "the handler failed");
        // Makes the lambda a coroutine, so the exception above is stored in the returned task and
        // surfaces when that is awaited.
        co_return;
    });
    await(messaging.deliverBackground(push));
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].messageId, "m-1");
    EXPECT_EQ(handled[0].data, push.data);

    EXPECT_EQ(failureCode(messaging.deliverBackground({"m-2", {{"fail", true}}, std::nullopt})),
              "unknown");
}

TEST(LocalFirebaseMessaging, DeliversForegroundOpenedAndInitialMessagesAndTokens) {
    LocalFirebaseMessaging messaging;
    Recorder<RemoteMessage> foreground(messaging.onMessage());
    Recorder<RemoteMessage> opened(messaging.onMessageOpenedApp());
    Recorder<QString> tokens(messaging.onTokenRefresh());

    messaging.deliverForeground({"f", {{"paID", "7"}}, RemoteNotification{"PA 7", "Hello"}});
    messaging.deliverOpenedApp({"o", {{"paID", "9"}}, std::nullopt});
    EXPECT_EQ(foreground.at(1).notification->title, "PA 7");
    EXPECT_EQ(opened.at(1).data.value("paID"), "9");

    messaging.setInitialMessage({"i", {}, std::nullopt});
    EXPECT_EQ(await(messaging.getInitialMessage())->messageId, "i");
    EXPECT_EQ(await(messaging.getInitialMessage()), std::nullopt) << "handed over once";

    // The failure stays set until it is cleared with nullopt; after that getToken returns the same
    // token on repeated calls.
    messaging.setTokenFailure(FirebaseException("apns-token-not-set", "No token yet"));
    EXPECT_EQ(failureCode(messaging.getToken()), "apns-token-not-set");
    messaging.setTokenFailure(std::nullopt);
    const auto token = await(messaging.getToken());
    ASSERT_TRUE(token && !token->isEmpty());
    EXPECT_EQ(await(messaging.getToken()), token);
    // The new token has to arrive on the stream and also replace the one that getToken returns.
    messaging.refreshToken();
    EXPECT_NE(tokens.at(1), *token);
    EXPECT_EQ(await(messaging.getToken()), tokens.at(1));
}

TEST(DesktopNotifications, RecordsWhatIsShownAndDeliversTaps) {
    platform::DesktopNotifications notifications;
    std::vector<std::optional<QString>> tapped;
    EXPECT_TRUE(await(notifications.initialize(
        [&](const std::optional<QString>& payload) { tapped.push_back(payload); })));

    platform::NotificationDetails details;
    details.threadIdentifier = "pa_42";
    await(notifications.show(1, "PA 42", "Hello", details, R"({"paID":"42"})"));
    await(notifications.show(2, "Other", std::nullopt));
    ASSERT_EQ(notifications.shown().size(), 2u);
    EXPECT_EQ(notifications.shown()[0].details.threadIdentifier, "pa_42");

    EXPECT_TRUE(notifications.tap(1));
    // Notification 2 was shown without a payload, so its tap still reaches the callback, with
    // nullopt. Id 3 was never shown: tap returns false and adds no entry.
    EXPECT_TRUE(notifications.tap(2));
    EXPECT_FALSE(notifications.tap(3));
    EXPECT_EQ(tapped, (std::vector<std::optional<QString>>{R"({"paID":"42"})", std::nullopt}));
}
