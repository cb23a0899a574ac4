#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "main.h"
#include "main_window.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"

using namespace vornex;

TEST(MainWindow, OpensAtItsSizesAndClosingEndsTheEventLoop) {
    platform::PluginRegistry registry;
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->placeOnScreen();
    registerPlugins(registry);
    runApp(*window, registry);
    window->show();

    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    EXPECT_EQ(window->size(), QSize(1280, 820));
    ASSERT_NE(window->centralWidget(), nullptr);

    const bool previous = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);  // returns only because the last window closed
    QApplication::setQuitOnLastWindowClosed(previous);
}
