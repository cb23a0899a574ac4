#include "main.h"

#include <QMainWindow>
#include <QWidget>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/services/native_version_service.h"
#include "core/services/notification_service.h"
#include "core/theme/design_kit.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex {

void runApp(QMainWindow& window, platform::PluginRegistry& registry) {
    installDesignKit();
    NativeVersionService::setPluginRegistry(&registry);

    auto* navigator = new Navigator(&window, &NotificationService::navigatorKey);
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootView"));
    navigator->push(root);
    window.setCentralWidget(navigator);
    new OverlayHost(&window, navigator);
}

}  // namespace vornex
