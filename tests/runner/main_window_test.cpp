#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "composition_root.h"
#include "main.h"
#include "main_window.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"
#include "support/async.h"

using namespace vornex;

TEST(MainWindow, OpensAtItsSizesAndClosingEndsTheEventLoop) {
    QTemporaryDir data;
    platform::PluginRegistry registry;
    registerPlugins(registry);
    AppEnvironment environment = AppEnvironment::fromConfiguration();
    environment.dataFolder = data.path();
    environment.preferencesFile = data.filePath(QStringLiteral("preferences.ini"));
    auto services = composeApp(registry, environment);
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->placeOnScreen();
    test::await(runApp(*window, *services));

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    EXPECT_EQ(window->size(), QSize(1280, 820));
    ASSERT_NE(window->centralWidget(), nullptr);

    const bool previous = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);  // returns only because the last window closed
    QApplication::setQuitOnLastWindowClosed(previous);
}
