#pragma once

#include "core/services/deep_link_handler.h"
#include "core/services/notification_service.h"
#include "core/services/share_service.h"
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

// Every "Share" and "Copy" of the screens. composeApp puts the service on the
// registered share sheet behind it; tests put their own (a RecordingShareService,
// or the real one over a RecordingClipboard).
inline const Provider<ShareService*> shareServiceProvider([](Ref&) {
    return &ShareService::desktop();
});

}  // namespace vornex
