#include "main.h"

#include <QMainWindow>
#include <QWidget>

#include "core/theme/design_kit.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex {

void runApp(QMainWindow& window, platform::PluginRegistry&) {
    installDesignKit();
    auto* root = new QWidget(&window);
    root->setObjectName(QStringLiteral("rootView"));
    window.setCentralWidget(root);
}

}  // namespace vornex
