/*
 * Checks where the main window opens and that closing it ends the event loop. The first test
 * assembles the app on a temporary folder, runs it and closes its window; the second feeds chosen
 * screens and frames to the static geometry calculation; the third places a bare window and
 * compares its frame with the screen's free area.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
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
    // Declared first so that it is destroyed last: the services built on this folder go before the
    // folder is removed.
    QTemporaryDir data;
    platform::PluginRegistry registry;
    registerPlugins(registry);
    AppEnvironment environment = AppEnvironment::fromConfiguration();
    environment.dataFolder = data.path();
    environment.preferencesFile = data.filePath(QStringLiteral("preferences.ini"));
    auto services = composeApp(registry, environment);
    // On the heap without an owner here, since WA_DeleteOnClose makes the window delete itself
    // once closed.
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->placeOnScreen();
    test::await(runApp(*window, *services));

    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    // Its initial size where the screen holds it (the offscreen one does not).
    const QSize room = window->screen()->availableGeometry().size();
    // On an 800x600 area, for example, 1280x820 is cut to 800x600 and then widened to the minimum,
    // 900x600.
    EXPECT_EQ(window->size(), QSize(1280, 820).boundedTo(room).expandedTo(QSize(900, 600)));
    ASSERT_NE(window->centralWidget(), nullptr);

    const bool previous = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    // The zero timer fires only once exec() runs the loop, so the close happens inside it.
    QTimer::singleShot(0, window, &QWidget::close);
    EXPECT_EQ(QApplication::exec(), 0);  // returns only because the last window closed
    QApplication::setQuitOnLastWindowClosed(previous);
}

// The first geometry keeps the whole window, frame included, on the screen's
// free area, at its initial size where that fits and never under its minimum.
TEST(MainWindow, FirstGeometryFitsTheScreensFreeArea) {
    const QMargins noFrame;
    const QMargins titleBar(1, 30, 1, 1);
    // The position centres the frame: on 2560x1440 the left edge is (2560 - 1280) / 2 = 640 and
    // the top (1440 - 820) / 2 = 310. A frame takes its share first, so 1280x820 with the title
    // bar leaves 1278x789.
    const struct {
        const char* name;
        QRect available;
        QMargins frame;
        QRect content;
    } cases[] = {
        {"the minimum's size", {0, 0, 900, 600}, noFrame, {0, 0, 900, 600}},
        {"the initial size", {0, 0, 1280, 820}, noFrame, {0, 0, 1280, 820}},
        {"a big screen", {0, 0, 2560, 1440}, noFrame, {640, 310, 1280, 820}},
        {"a panel on top", {0, 28, 1366, 740}, noFrame, {43, 28, 1280, 740}},
        {"a second screen on the right", {1920, 0, 1280, 1024}, noFrame, {1920, 102, 1280, 820}},
        {"the initial size with a title bar", {0, 0, 1280, 820}, titleBar, {1, 30, 1278, 789}},
        {"the minimum's size with a title bar", {0, 0, 900, 600}, titleBar, {1, 30, 900, 600}},
        {"smaller than the minimum", {0, 0, 800, 560}, noFrame, {0, 0, 900, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::firstGeometry(c.available, c.frame), c.content);
    }
}

TEST(MainWindow, OpensInsideTheFreeAreaOfItsScreen) {
    MainWindow window;
    window.placeOnScreen();
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    SCOPED_TRACE(
        qPrintable(QStringLiteral("on %1x%2").arg(available.width()).arg(available.height())));
    // Where the minimum is bigger than the area, the top left edges stay on it.
    EXPECT_GE(frame.left(), available.left());
    EXPECT_GE(frame.top(), available.top());
    if (available.width() >= frame.width()) EXPECT_LE(frame.right(), available.right());
    if (available.height() >= frame.height()) EXPECT_LE(frame.bottom(), available.bottom());
    EXPECT_GE(window.width(), MainWindow::minimumContentSize.width());
    EXPECT_GE(window.height(), MainWindow::minimumContentSize.height());
}
