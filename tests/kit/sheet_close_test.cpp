#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "platform/async/manual_clock.h"
#include "support/async.h"

using namespace vornex;

namespace {

// A window with a navigator holding a root page, and the overlay host over it.
class SheetCloseTest : public ::testing::Test {
protected:
    SheetCloseTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->push(root);
        host = new OverlayHost(&window, navigator, clock);
        window.resize(480, 640);
        window.show();
    }

    // A page holding a close button.
    static std::pair<QWidget*, ZuvaSheetCloseButton*> pageWithClose() {
        auto* page = new QWidget;
        auto* close = new ZuvaSheetCloseButton(32, page);
        return {page, close};
    }

    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    ManualClock clock;
    ThemeScope window{AppTheme::darkTheme()};
    Navigator* navigator;
    QWidget* root = new QWidget;
    OverlayHost* host;
};

}  // namespace

TEST_F(SheetCloseTest, ClosesTheSheetItSitsInAndNothingElse) {
    navigator->push(new QWidget);
    auto* lower = new ZuvaSheetCard(new QWidget);
    auto lowerResult = host->showModalBottomSheet(lower);
    auto* close = new ZuvaSheetCloseButton;
    auto upperResult = host->showModalBottomSheet(new ZuvaSheetCard(close));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Close");
    EXPECT_DOUBLE_EQ(close->glyphSize(), 17.92);
    EXPECT_EQ(close->sizeHint(), QSize(32, 32));

    click(close);
    EXPECT_EQ(test::await(std::move(upperResult)), QVariant());
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_EQ(host->topOverlay(), lower);
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_TRUE(host->dismissTop());
    test::await(std::move(lowerResult));
}

TEST_F(SheetCloseTest, OutsideASheetPopsOnlyWhatTheNavigatorCanPop) {
    // On the root page there is nothing to close.
    auto* onRoot = new ZuvaSheetCloseButton(32, root);
    onRoot->show();
    click(onRoot);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(host->openCount(), 0);

    auto [page, onPage] = pageWithClose();
    navigator->push(page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onPage->isVisible(); }));
    click(onPage);
    EXPECT_EQ(navigator->depth(), 1);
}
