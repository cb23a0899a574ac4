#pragma once

#include <QPointer>
#include <vector>

#include "platform/notifications/local_notifications.h"
#include "platform/plugins/plugin_registry.h"

class QSystemTrayIcon;

namespace vornex::platform {

struct ShownNotification {
    int id = 0;
    std::optional<QString> title;
    std::optional<QString> body;
    NotificationDetails details;
    std::optional<QString> payload;
};

// Local notifications as desktop messages of the system tray, where the session
// has one (else nothing is shown). Every notification is also recorded, and a
// tap reaches the handler given to initialize, as a click on the message does.
class DesktopNotifications : public Plugin, public LocalNotifications {
public:
    explicit DesktopNotifications(QObject* parent = nullptr);
    ~DesktopNotifications() override;

    QString channel() const override;

    QCoro::Task<bool> initialize(TapHandler onTap) override;
    QCoro::Task<> show(int id, std::optional<QString> title, std::optional<QString> body,
                       NotificationDetails details = {},
                       std::optional<QString> payload = std::nullopt) override;

    // The notifications shown, in order.
    const std::vector<ShownNotification>& shown() const { return _shown; }
    // Taps the latest notification with this id; false when there is none.
    bool tap(int id);

private:
    TapHandler _onTap;
    std::vector<ShownNotification> _shown;
    QPointer<QSystemTrayIcon> _tray;
    std::optional<int> _lastDisplayed;
};

}  // namespace vornex::platform
