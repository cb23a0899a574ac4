#include "main.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "composition_root.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/services/native_version_service.h"
#include "core/services/notification_service.h"
#include "core/theme/design_kit.h"

namespace vornex {

QCoro::Task<> runApp(QMainWindow& window, AppServices& services) {
    installDesignKit();
    NativeVersionService::setPluginRegistry(&services.registry());

    auto* navigator = new Navigator(&window, &NotificationService::navigatorKey);
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("rootView"));
    navigator->push(root);
    window.setCentralWidget(navigator);
    new OverlayHost(&window, navigator);
    window.setWindowTitle(services.environment().windowTitle);
    window.show();
    co_return;
}

namespace {

QCoro::Task<> runOrExit(QMainWindow& window, AppServices& services) {
    try {
        co_await runApp(window, services);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QCoreApplication::exit(1);
    }
}

}  // namespace

void launchApp(QMainWindow& window, AppServices& services) {
    // Started from the event loop, so that a failure can end it.
    QTimer::singleShot(0, &window, [&window, &services] { runOrExit(window, services); });
}

}  // namespace vornex
