/*
 * Opens menu sheets over a real window and overlay host, drives them with mouse and key events,
 * and reads the result from the rows, the host's open count and the names that actions append to
 * `ran`. Showing a sheet returns a task that completes once the sheet is gone. A test therefore
 * closes the sheet first, by a click, a key or dismissTop(), and awaits the task after; awaiting
 * an open sheet first would leave nobody to close it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "platform/async/manual_clock.h"
#include "support/async.h"

using namespace vornex;

namespace {

// A shown dark window with its overlay host; `page` is what lies beneath.
class MenuSheetTest : public ::testing::Test {
public:
    MenuSheetTest() : window(AppTheme::darkTheme()), page(new QWidget) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout is already installed on the window, so this makes the window the page's
        // parent and owner.
        layout->addWidget(page);
        host = new OverlayHost(&window, nullptr, clock);
        window.resize(480, 640);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Key events go to the application's focus widget, which is null while no window is
        // active.
        QApplication::setActiveWindow(&window);
    }

    // Looks only in the top overlay and gives an empty list when none is open. The pointers belong
    // to that sheet, so call it again after each show.
    QList<ZuvaMenuRow*> rows() const {
        QWidget* top = host->topOverlay();
        return top ? top->findChildren<ZuvaMenuRow*>() : QList<ZuvaMenuRow*>{};
    }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Declared before the window, so it is destroyed after the window and its children.
    ManualClock clock;
    ThemeScope window;
    QWidget* page;
    OverlayHost* host;
    QStringList ran;
};

}  // namespace

TEST_F(MenuSheetTest, RowsAreDividedButTheLast) {
    auto one = ZuvaMenuSheet::show(page, {{ZuvaIcons::close, "Delete", {}}});
    ASSERT_EQ(rows().size(), 1);
    EXPECT_FALSE(rows()[0]->hasDivider());
    host->dismissTop();
    // Waiting here lets the first sheet finish before the next opens, so rows() then sees only the
    // new one.
    test::await(std::move(one));

    auto three = ZuvaMenuSheet::show(page, {{ZuvaIcons::check, "Edit", {}},
                                            {ZuvaIcons::bolt, "End", {}},
                                            {ZuvaIcons::close, "Delete", {}}});
    ASSERT_EQ(rows().size(), 3);
    EXPECT_TRUE(rows()[0]->hasDivider());
    EXPECT_TRUE(rows()[1]->hasDivider());
    EXPECT_FALSE(rows()[2]->hasDivider());
    host->dismissTop();
    test::await(std::move(three));
}

// Both rows ask for magma, so the muted colour of the first can come only from its disabled flag.
TEST_F(MenuSheetTest, ADisabledRowIsMutedAndIgnoresClicks) {
    auto shown = ZuvaMenuSheet::show(page, {{.icon = ZuvaIcons::close,
                                             .label = "Delete",
                                             .onTap = [this] { ran << "delete"; },
                                             .color = &ZuvaTokens::magma,
                                             .disabled = true},
                                            {.icon = ZuvaIcons::close,
                                             .label = "End",
                                             .onTap = [this] { ran << "end"; },
                                             .color = &ZuvaTokens::magma}});
    ASSERT_EQ(rows().size(), 2);
    const ZuvaTokens& tokens = AppTheme::darkTheme().tokens;
    EXPECT_EQ(rows()[0]->colour(), tokens.inkMute);
    EXPECT_EQ(rows()[1]->colour(), tokens.magma);
    EXPECT_FALSE(rows()[0]->isInteractive());
    click(rows()[0]);
    // The sheet is still open: a click on a disabled row does not even dismiss it.
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_TRUE(ran.isEmpty());
    host->dismissTop();
    test::await(std::move(shown));
}

TEST_F(MenuSheetTest, AChosenActionRunsOnceTheSheetHasClosed) {
    // Starts as true so that the test also fails if the action never runs.
    bool sheetOpenWhenRun = true;
    auto shown = ZuvaMenuSheet::show(page, {{ZuvaIcons::check, "Edit", [this] { ran << "edit"; }},
                                            {ZuvaIcons::close, "Delete", [&] {
                                                 ran << "delete";
                                                 // Read from inside the action, since after the await
                                                 // the sheet is closed in either case. The host
                                                 // itself must be hidden too, not just empty.
                                                 sheetOpenWhenRun =
                                                     host->openCount() > 0 || host->isVisible();
                                             }}});
    ASSERT_EQ(rows().size(), 2);
    click(rows()[1]);
    test::await(std::move(shown));
    // Exactly one entry: the action ran once, before the task completed, and the other row's did
    // not run.
    EXPECT_EQ(ran, QStringList{"delete"});
    EXPECT_FALSE(sheetOpenWhenRun);
}

TEST_F(MenuSheetTest, DismissingRunsNoActionAndCompletes) {
    // Each way gets the fixture as a plain MenuSheetTest&, which works because its members are
    // public: a derived test cannot reach protected members through a reference to the base.
    const std::vector<std::pair<const char*, std::function<void(MenuSheetTest&)>>> ways{
        {"Esc",
         [](MenuSheetTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"outside",
         [](MenuSheetTest& t) {
             // The point is in the overlay's own coordinates, near its top left corner and clear
             // of the sheet.
             QTest::mouseClick(t.host->findChild<QWidget*>(QStringLiteral("sheetOverlay")),
                               Qt::LeftButton, {}, QPoint(20, 20));
         }},
    };
    for (const auto& [name, dismiss] : ways) {
        SCOPED_TRACE(name);
        auto shown =
            ZuvaMenuSheet::show(page, {{ZuvaIcons::close, "Delete", [this] { ran << "delete"; }}});
        ASSERT_EQ(host->openCount(), 1);
        dismiss(*this);
        test::await(std::move(shown));
        EXPECT_EQ(host->openCount(), 0);
        EXPECT_TRUE(ran.isEmpty());
    }
}

// A plain widget has no host to show a sheet in. Nothing here dismisses anything, so the await
// ends only because the task completes by itself, with the action dropped.
TEST_F(MenuSheetTest, AWindowWithoutAnOverlayHostCompletesAtOnce) {
    QWidget alone;
    test::await(
        ZuvaMenuSheet::show(&alone, {{ZuvaIcons::close, "Delete", [this] { ran << "x"; }}}));
    EXPECT_TRUE(ran.isEmpty());
}
