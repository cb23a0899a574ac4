/*
 * Hands out a locally made push token and passes messages from the delivering side to listeners or
 * to the registered background handler.
 */
#include "platform/firebase/local_firebase_messaging.h"

#include <QUuid>

#include "platform/plugins/channels.h"

namespace vornex::firebase {

namespace {

// Id128 gives 32 hex digits without braces or hyphens.
QString newToken() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

}  // namespace

LocalFirebaseMessaging::LocalFirebaseMessaging(QObject* parent) : Plugin(parent) {}

QString LocalFirebaseMessaging::channel() const {
    return QString::fromLatin1(platform::channels::firebaseMessaging);
}

QCoro::Task<NotificationSettings> LocalFirebaseMessaging::requestPermission() {
    co_return NotificationSettings{_status};
}

QCoro::Task<std::optional<QString>> LocalFirebaseMessaging::getToken() {
    // The failure comes first, so it hides even a token that already exists; clearing it brings
    // the same token back.
    if (_tokenFailure) throw *_tokenFailure;
    if (!_token) _token = newToken();
    co_return std::optional<QString>(_token);  // a copy: QCoro moves a returned lvalue
}

void LocalFirebaseMessaging::refreshToken() {
    _token = newToken();
    _tokenRefresh.add(*_token);
}

QCoro::Task<std::optional<RemoteMessage>> LocalFirebaseMessaging::getInitialMessage() {
    // Taking the message empties the slot, so a second call gets nothing unless another message
    // was set.
    co_return std::exchange(_initialMessage, std::nullopt);
}

void LocalFirebaseMessaging::onBackgroundMessage(BackgroundMessageHandler handler) {
    _backgroundHandler = std::move(handler);
}

QCoro::Task<> LocalFirebaseMessaging::deliverBackground(RemoteMessage message) {
    if (!_backgroundHandler) co_return;
    // A copy, so that a handler registered meanwhile does not replace the running one.
    const BackgroundMessageHandler handler = _backgroundHandler;
    // Awaited, so the handler's exception reaches whoever delivered the message.
    co_await handler(std::move(message));
}

}  // namespace vornex::firebase
