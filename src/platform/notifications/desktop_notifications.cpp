/*
 * Shows notifications through a system tray icon and routes taps back to one handler.
 * Initialization stores the handler and creates the icon if the session allows it; showing records
 * each notification and displays it when there is an icon. A click on a message and a direct call
 * both end in tap, which looks the id up in the record.
 */
#include "platform/notifications/desktop_notifications.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QtDebug>
#include <algorithm>

#include "platform/plugins/channels.h"

namespace vornex::platform {

DesktopNotifications::DesktopNotifications(QObject* parent) : Plugin(parent) {}

DesktopNotifications::~DesktopNotifications() {
    delete _tray;
}

QString DesktopNotifications::channel() const {
    return QString::fromLatin1(channels::localNotifications);
}

QCoro::Task<bool> DesktopNotifications::initialize(TapHandler onTap) {
    _onTap = std::move(onTap);
    // The tray icon needs a QApplication, so the cast comes before the tray queries. A second call
    // replaces the handler but keeps the existing icon.
    if (!_tray && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
        QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        QIcon icon = QApplication::windowIcon();
        // A tray icon without an image would not be visible, so a standard one steps in.
        if (icon.isNull())
            icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
        _tray = new QSystemTrayIcon(icon);
        // The click signal carries no id, so it is taken to mean the message displayed last.
        QObject::connect(_tray, &QSystemTrayIcon::messageClicked, this, [this] {
            if (_lastDisplayed) tap(*_lastDisplayed);
        });
        _tray->show();
    }
    co_return true;
}

QCoro::Task<> DesktopNotifications::show(int id, std::optional<QString> title,
                                         std::optional<QString> body, NotificationDetails details,
                                         std::optional<QString> payload) {
    _shown.push_back({id, title, body, std::move(details), std::move(payload)});
    if (_tray) {
        _tray->showMessage(title.value_or(QString()), body.value_or(QString()),
                           QSystemTrayIcon::Information);
        _lastDisplayed = id;
    }
    co_return;
}

bool DesktopNotifications::tap(int id) {
    // Searched from the end: after two notifications with id 7, tap(7) delivers the payload of the
    // second.
    auto it = std::find_if(_shown.rbegin(), _shown.rend(),
                           [id](const ShownNotification& n) { return n.id == id; });
    if (it == _shown.rend()) return false;
    if (!_onTap) return true;
    // Copied first, because the handler may show another notification, and growing _shown would
    // invalidate the iterator.
    const std::optional<QString> payload = it->payload;
    // The handler is the app's; a failure there must not reach the event loop.
    try {
        _onTap(payload);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[LocalNotifications] Tap handler failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[LocalNotifications] Tap handler failed";
    }
    return true;
}

}  // namespace vornex::platform
