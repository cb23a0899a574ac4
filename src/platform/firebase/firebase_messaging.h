#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/async/stream.h"

namespace vornex::firebase {

struct RemoteNotification {
    std::optional<QString> title;
    std::optional<QString> body;
};

// A push message: its data map (text keys) and, when the sender gave one, the
// notification part.
struct RemoteMessage {
    std::optional<QString> messageId;
    QVariantMap data;
    std::optional<RemoteNotification> notification;
};

enum class AuthorizationStatus { Authorized, Denied, NotDetermined, Provisional };

struct NotificationSettings {
    AuthorizationStatus authorizationStatus = AuthorizationStatus::NotDetermined;
};

// Firebase Cloud Messaging as the app uses it. The message streams are
// broadcast: a message nobody listens to is lost.
class FirebaseMessaging {
public:
    virtual ~FirebaseMessaging() = default;

    virtual QCoro::Task<NotificationSettings> requestPermission() = 0;
    // The device's push token; nothing when there is none yet. May fail with
    // FirebaseException.
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;
    virtual Stream<QString> onTokenRefresh() = 0;
    // Messages that arrive while the app is in the foreground.
    virtual Stream<RemoteMessage> onMessage() = 0;
    // Messages whose system notification the user opened while the app ran.
    virtual Stream<RemoteMessage> onMessageOpenedApp() = 0;
    // The message whose notification launched the app; handed over once.
    virtual QCoro::Task<std::optional<RemoteMessage>> getInitialMessage() = 0;

    // Runs for every message that arrives while the app is not in the foreground.
    using BackgroundMessageHandler = std::function<QCoro::Task<>(RemoteMessage)>;
    virtual void onBackgroundMessage(BackgroundMessageHandler handler) = 0;
};

}  // namespace vornex::firebase
