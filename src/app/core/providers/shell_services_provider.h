#pragma once

#include "core/services/call_service.h"
#include "core/services/deep_link_handler.h"
#include "core/services/notification_service.h"
#include "core/services/razorpay_service.h"
#include "core/services/share_service.h"
#include "platform/state/provider.h"
#include "platform/url_launcher/url_launcher.h"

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

// The calls of direct chats; tests put their own (or the real one driven
// through its test seam) behind it.
inline const Provider<CallService*> callServiceProvider([](Ref&) {
    return &CallService::instance();
});

// Where pages outside the app open (the external browser); tests record instead.
inline const Provider<platform::UrlLauncher*> urlLauncherProvider([](Ref&) {
    return &platform::UrlLauncher::system();
});

// The gateway's hosted checkout that card payments continue on; the sample
// program puts its own page behind it.
inline const Provider<RazorpayCheckoutConfig> razorpayCheckoutConfigProvider([](Ref&) {
    return RazorpayCheckoutConfig::fromAppConfig();
});

}  // namespace vornex
