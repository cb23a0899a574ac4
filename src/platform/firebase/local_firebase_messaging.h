#pragma once

#include "platform/firebase/firebase_exception.h"
#include "platform/firebase/firebase_messaging.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::firebase {

// Push messaging without a push service: a token of its own, and entry points
// through which tests (or a future bridge) deliver messages.
class LocalFirebaseMessaging : public platform::Plugin, public FirebaseMessaging {
public:
    explicit LocalFirebaseMessaging(QObject* parent = nullptr);

    QString channel() const override;

    QCoro::Task<NotificationSettings> requestPermission() override;
    QCoro::Task<std::optional<QString>> getToken() override;
    Stream<QString> onTokenRefresh() override { return _tokenRefresh.stream(); }
    Stream<RemoteMessage> onMessage() override { return _foreground.stream(); }
    Stream<RemoteMessage> onMessageOpenedApp() override { return _openedApp.stream(); }
    QCoro::Task<std::optional<RemoteMessage>> getInitialMessage() override;
    void onBackgroundMessage(BackgroundMessageHandler handler) override;

    // The delivering side.
    void setAuthorizationStatus(AuthorizationStatus status) { _status = status; }
    // While set, getToken fails with this error.
    void setTokenFailure(std::optional<FirebaseException> failure) {
        _tokenFailure = std::move(failure);
    }
    // Replaces the token and tells the token-refresh listeners.
    void refreshToken();
    void setInitialMessage(RemoteMessage message) { _initialMessage = std::move(message); }
    void deliverForeground(const RemoteMessage& message) { _foreground.add(message); }
    void deliverOpenedApp(const RemoteMessage& message) { _openedApp.add(message); }
    // Completes when the registered handler has; its failure is passed on.
    // Without a handler nothing happens.
    QCoro::Task<> deliverBackground(RemoteMessage message);

private:
    AuthorizationStatus _status = AuthorizationStatus::Authorized;
    std::optional<FirebaseException> _tokenFailure;
    std::optional<QString> _token;
    std::optional<RemoteMessage> _initialMessage;
    BackgroundMessageHandler _backgroundHandler;
    StreamController<QString> _tokenRefresh = StreamController<QString>::broadcast();
    StreamController<RemoteMessage> _foreground = StreamController<RemoteMessage>::broadcast();
    StreamController<RemoteMessage> _openedApp = StreamController<RemoteMessage>::broadcast();
};

}  // namespace vornex::firebase
