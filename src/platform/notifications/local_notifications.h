#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

namespace vornex::platform {

struct NotificationDetails {
    std::optional<QString> threadIdentifier;  // notifications of one thread group together
    bool presentAlert = true;
    bool presentBadge = true;
    bool presentSound = true;
};

// The system's local notifications as the app uses them.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    // Called with the tapped notification's payload.
    using TapHandler = std::function<void(const std::optional<QString>& payload)>;

    // True when notifications can be shown.
    virtual QCoro::Task<bool> initialize(TapHandler onTap) = 0;
    // A notification with the same id replaces the earlier one.
    virtual QCoro::Task<> show(int id, std::optional<QString> title, std::optional<QString> body,
                               NotificationDetails details = {},
                               std::optional<QString> payload = std::nullopt) = 0;
};

}  // namespace vornex::platform
