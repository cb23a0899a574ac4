#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "composition_root.h"
#include "main.h"
#include "main_window.h"
#include "platform/fonts/font_service.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"
#include "quit_on_signals.h"

int main(int argc, char** argv) {
    // Read while Qt starts: the first text drawn needs it.
    vornex::platform::warmUpSystemFonts();
    // Qt WebEngine (the airspace map's web view) asks for it before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornex"));
    QApplication::setOrganizationDomain(QStringLiteral("halvorwick.com"));
    QApplication::setApplicationVersion(QStringLiteral(VORNEX_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);

    // Destroyed in reverse: the window, then the services, then the plug-ins.
    vornex::platform::PluginRegistry registry;
    vornex::registerPlugins(registry);
    std::unique_ptr<vornex::AppServices> services;
    try {
        services = vornex::composeApp(registry, vornex::AppEnvironment::fromConfiguration());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    vornex::MainWindow window;
    window.placeOnScreen();
    // The window shows once the root view runs.
    vornex::launchApp(window, *services);
    vornex::quitOnSignals();
    return QApplication::exec();
}
