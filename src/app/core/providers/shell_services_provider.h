#pragma once

#include "core/services/deep_link_handler.h"
#include "core/services/notification_service.h"
#include "platform/state/provider.h"

namespace vornex {

// The app's notification service, as screens reach it; tests put their own behind it.
inline const Provider<NotificationService*> notificationServiceProvider([](Ref&) {
    return &NotificationService::instance();
});

// The app's link router, as screens reach it; tests put their own behind it.
inline const Provider<DeepLinkHandler*> deepLinkHandlerProvider([](Ref&) {
    return &DeepLinkHandler::instance();
});

}  // namespace vornex
