#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "core/providers/theme_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pane_header.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_tabs.h"

using namespace vornex;

namespace {

// A dark window of 414 × 600 holding one component, shown offscreen.
class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() : window(AppTheme::darkTheme()), column(new QVBoxLayout(&window)) {
        column->setContentsMargins(margin, margin, margin, margin);
        window.resize(414, 600);
    }

    static constexpr int margin = 16;

    template <typename W>
    W* show(W* widget) {
        column->addWidget(widget);
        column->addStretch();
        QCursor::setPos(-100, -100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return widget;
    }

    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    ThemeScope window;
    QVBoxLayout* column;
    std::vector<int> taps;
    std::function<void(int)> record = [this](int index) { taps.push_back(index); };
};

std::vector<ZuvaBottomNavItem> navItems(int n) {
    std::vector<ZuvaBottomNavItem> items;
    for (int i = 0; i < n; ++i)
        items.push_back({ZuvaIcons::market, ZuvaIcons::market, QStringLiteral("Item %1").arg(i)});
    return items;
}

}  // namespace

TEST_F(NavigationTest, BottomBarSplitsItemsAroundTheHubGap) {
    struct Case {
        int items;
        int firstHalf;
    };
    for (const Case c : {Case{1, 1}, Case{4, 2}, Case{5, 3}}) {
        SCOPED_TRACE(c.items);
        ZuvaBottomNav nav(navItems(c.items), 0, record);
        nav.resize(414, nav.sizeHint().height());
        nav.show();
        const qreal half = (414 - ZuvaBottomNav::gapWidth) / 2.0;
        EXPECT_EQ(nav.firstHalfCount(), c.firstHalf);
        EXPECT_EQ(nav.sizeHint().height(), 1 + ZuvaBottomChrome::barHeight);
        for (int i = 0; i < c.items; ++i) {
            const QRect g = nav.item(i)->geometry();
            EXPECT_EQ(g.height(), ZuvaBottomChrome::barHeight);
            if (i < c.firstHalf) {
                EXPECT_GE(g.left(), 0);
                EXPECT_LE(g.right(), half);
                EXPECT_NEAR(g.width(), half / c.firstHalf, 1);
            } else {
                EXPECT_GE(g.left(), half + ZuvaBottomNav::gapWidth - 1);
                EXPECT_LE(g.right(), 414);
                EXPECT_NEAR(g.width(), half / (c.items - c.firstHalf), 1);
            }
        }
    }
    // The inset extends the bar below its row.
    ZuvaBottomNav nav(navItems(4));
    nav.setBottomInset(20);
    EXPECT_EQ(nav.sizeHint().height(), 1 + ZuvaBottomChrome::barHeight + 20);
}

TEST_F(NavigationTest, BottomBarItemsReportTheirIndexInTheWholeList) {
    ZuvaBottomNav* nav = show(new ZuvaBottomNav(navItems(5), 0, record));
    EXPECT_LT(nav->item(0)->width(), nav->item(3)->width());
    click(nav->item(3));
    nav->item(1)->setFocus();
    QTest::keyClick(nav->item(1), Qt::Key_Return);
    QTest::keyClick(nav->item(1), Qt::Key_Space);
    EXPECT_EQ(taps, (std::vector<int>{3, 1, 1}));

    nav->setSelectedIndex(3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(nav->item(i)->isSelected(), i == 3) << i;
}

// A destination that has the keyboard carries a ring in the focus colour of
// the bar, which reads on it (3:1); the others carry none.
TEST_F(NavigationTest, TheFocusedDestinationCarriesARingThatReads) {
    ZuvaBottomNav* nav = show(new ZuvaBottomNav(navItems(4), 0, record));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const ZuvaTokens& t = zuva(nav);
    const Argb ring = zuva_contrast::focusOn(
        t, zuva_contrast::over(t.ink.withOpacity(0.04), zuva_contrast::over(t.panel, t.paper)));
    EXPECT_GE(zuva_contrast::ratio(ring, t.panel), zuva_contrast::largeTextRatio);
    const auto edgeOf = [](ZuvaNavItem* item) {
        return Argb(item->grab().toImage().pixel(2, item->height() / 2));
    };
    nav->item(1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edgeOf(nav->item(1)), ring);
    EXPECT_NE(edgeOf(nav->item(2)), ring);
}

TEST(NavigationBadge, ShowsTheCountUpTo99) {
    const std::pair<int, QString> cases[] = {{1, "1"},      {99, "99"}, {100, "99+"},
                                             {1000, "99+"}, {0, ""},    {-1, ""}};
    for (const auto& [count, text] : cases) EXPECT_EQ(zuvaBadgeText(count), text) << count;
}

TEST(NavigationChrome, BottomValuesFollowTheInset) {
    struct Case {
        qreal inset, padding, fab;
    };
    for (const Case c : {Case{0, 70, 72}, Case{20, 90, 92}}) {
        EXPECT_EQ(ZuvaBottomChrome::scrollBottomPadding(c.inset), c.padding);
        EXPECT_EQ(ZuvaBottomChrome::marketFabBottom(c.inset), c.fab);
    }
}

TEST_F(NavigationTest, TabsShowCountsAndReportEveryTap) {
    ZuvaTabs* tabs =
        show(new ZuvaTabs({{"Active", 0}, {"Completed", 12}, {"Weekly", std::nullopt}}, 1, record));
    const std::tuple<int, QString, QString> cases[] = {
        {0, "ACTIVE", "0"}, {1, "COMPLETED", "12"}, {2, "WEEKLY", ""}};
    for (const auto& [index, label, count] : cases) {
        EXPECT_EQ(tabs->tab(index)->labelText(), label);
        EXPECT_EQ(tabs->tab(index)->countText(), count);
        EXPECT_EQ(tabs->tab(index)->isSelected(), index == 1);
    }
    EXPECT_EQ(tabs->tab(0)->width(), tabs->tab(2)->width());

    click(tabs->tab(1));  // already selected: reported all the same
    click(tabs->tab(0));
    tabs->tab(2)->setFocus();
    QTest::keyClick(tabs->tab(2), Qt::Key_Space);
    EXPECT_EQ(taps, (std::vector<int>{1, 0, 2}));
    // The owner decides what is selected.
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(NavigationTest, AppearanceRowMapsModesToOptions) {
    const std::pair<AppThemeMode, int> modes[] = {{AppThemeMode::system, 0},
                                                  {AppThemeMode::light, 1},
                                                  {AppThemeMode::dark, 2},
                                                  {AppThemeMode::oled, 2}};
    for (const auto& [mode, index] : modes) EXPECT_EQ(appearanceIndexOf(mode), index);
    const std::pair<int, AppThemeMode> choices[] = {
        {0, AppThemeMode::system}, {1, AppThemeMode::light}, {2, AppThemeMode::dark}};
    for (const auto& [index, mode] : choices) EXPECT_EQ(appearanceModeAt(index), mode);

    AppThemeMode chosen = AppThemeMode::oled;
    auto* segmented = show(new ZuvaAppearanceSegmented(
        {{ZuvaIcons::palette, "System"},
         {ZuvaIcons::lightMode, "Light"},
         {ZuvaIcons::darkMode, "Dark"}},
        appearanceIndexOf(chosen), [&](int index) { chosen = appearanceModeAt(index); }));
    EXPECT_TRUE(segmented->option(2)->isSelected());
    EXPECT_EQ(segmented->option(1)->labelText(), "LIGHT");
    click(segmented->option(1));
    EXPECT_EQ(chosen, AppThemeMode::light);
    click(segmented->option(2));
    EXPECT_EQ(chosen, AppThemeMode::dark);
}

TEST_F(NavigationTest, PaneHeaderLeadingWinsOverBack) {
    int backs = 0;
    auto* header = new ZuvaPaneHeader("Deal room", "2 participants");
    header->setOnBack([&] { ++backs; });
    show(header);
    ZuvaIconButton* back = header->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), "Back");
    click(back);
    EXPECT_EQ(backs, 1);

    auto* leading = new QLabel("L");
    header->setLeading(leading);
    EXPECT_EQ(header->backButton(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return leading->isVisible(); }));
    EXPECT_EQ(header->titleView()->x(), leading->geometry().right() + 1 + 10);
}

TEST_F(NavigationTest, PaneHeaderKeepsTheGapAndCutsLongTitles) {
    const QString title = QString("A deal room title far too long for its header ").repeated(3);
    auto* header = show(new ZuvaPaneHeader(title, "Subtitle"));
    EXPECT_EQ(header->backButton(), nullptr);
    // Padding, then the gap that is always there.
    EXPECT_EQ(header->titleView()->x(), 10 + 10);
    EXPECT_TRUE(header->shownTitle().endsWith(QChar(0x2026)));
    EXPECT_EQ(header->shownSubtitle(), "Subtitle");
}

TEST_F(NavigationTest, PanelFeedbackOnlyWithAHandler) {
    int panelTaps = 0;
    auto* inert = new ZuvaPanel(new QLabel("Inert"), {14, 14, 14, 14});
    auto* tappable = new ZuvaPanel(new QLabel("Tap"), {14, 14, 14, 14});
    tappable->setOnTap([&] { ++panelTaps; });
    column->addWidget(tappable);
    show(inert);

    EXPECT_EQ(inert->focusPolicy(), Qt::NoFocus);
    QTest::mousePress(inert, Qt::LeftButton, {}, inert->boxRect().center());
    EXPECT_FALSE(inert->isDown());
    QTest::mouseRelease(inert, Qt::LeftButton, {}, inert->boxRect().center());

    QTest::mousePress(tappable, Qt::LeftButton, {}, tappable->boxRect().center());
    EXPECT_TRUE(tappable->isDown());
    QTest::mouseRelease(tappable, Qt::LeftButton, {}, tappable->boxRect().center());
    EXPECT_EQ(panelTaps, 1);
}

TEST_F(NavigationTest, PanelAnimatesIntoItsActiveLook) {
    auto* panel = show(new ZuvaPanel(new QLabel("Panel"), {14, 14, 14, 14}));
    const ZuvaTokens& tokens = ZuvaTokens::dark;
    EXPECT_EQ(panel->decoration().borderColor, tokens.line);
    EXPECT_TRUE(panel->decoration().shadows.empty());

    panel->setActive(true);
    EXPECT_TRUE(panel->activeTween().isRunning());
    EXPECT_LT(panel->activeTween().value(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->activeTween().isRunning(); }, 2000));
    const ZuvaDecoration end = panel->decoration();
    EXPECT_EQ(end.borderColor, tokens.voltage);
    EXPECT_EQ(end.borderWidth, 1);
    EXPECT_EQ(end.shadows,
              (std::vector<BoxShadow>(tokens.glowActive.begin(), tokens.glowActive.end())));
    // The glow has room: the box sits inside the widget by its reach.
    EXPECT_GT(panel->boxRect().left(), 0);
}

TEST(NavigationGrid, DrawsLinesAtEveryCellUpToTheEdge) {
    const Argb stroke = 0xFF102030;
    QImage image(49, 49, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    ZuvaGridPainter grid;
    {
        QPainter painter(&image);
        grid.paint(painter, {48, 48}, stroke);
    }
    std::vector<int> columns, rows;
    for (int x = 0; x < 49; ++x)
        if (image.pixel(x, 5) == stroke.value()) columns.push_back(x);
    for (int y = 0; y < 49; ++y)
        if (image.pixel(5, y) == stroke.value()) rows.push_back(y);
    EXPECT_EQ(columns, (std::vector<int>{0, 24, 48}));
    EXPECT_EQ(rows, (std::vector<int>{0, 24, 48}));

    // The tile is kept until the colour changes.
    {
        QPainter painter(&image);
        grid.paint(painter, {30, 30}, stroke);
        EXPECT_EQ(grid.tileBuilds(), 1);
        grid.paint(painter, {48, 48}, 0xFF405060);
        EXPECT_EQ(grid.tileBuilds(), 2);
    }
}
