#include <QApplication>

#include "main.h"
#include "main_window.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornex"));
    QApplication::setOrganizationDomain(QStringLiteral("halvorwick.com"));
    QApplication::setApplicationVersion(QStringLiteral(VORNEX_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);

    // The registry outlives the window: plug-ins live as long as the window does.
    vornex::platform::PluginRegistry registry;
    vornex::MainWindow window;
    window.placeOnScreen();
    vornex::registerPlugins(registry);
    vornex::runApp(window, registry);
    window.show();
    return QApplication::exec();
}
