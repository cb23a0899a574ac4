#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "platform/async/manual_clock.h"
#include "support/async.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

// A shown window with a navigator two pages deep, a focused editor on the top
// page and the overlay host over it all, on a manual clock.
class OverlayHostTest : public ::testing::Test {
public:
    OverlayHostTest() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        navigator->push(new QWidget);
        page = new QWidget;
        editor = new QLineEdit(page);
        navigator->push(page);
        host = new OverlayHost(&window, navigator, clock);
        window.resize(480, 640);
        window.show();
        QApplication::setActiveWindow(&window);
        editor->setFocus();
    }

    // A sheet card whose body is a column of `rows` buttons, each closing the
    // sheet with its index.
    static ZuvaSheetCard* sheet(int rows) {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        for (int i = 0; i < rows; ++i) {
            auto* button = new ZuvaButton(QString::number(i));
            button->setObjectName(QStringLiteral("row%1").arg(i));
            button->setOnPressed([button, i] { popCurrentRoute(button, i); });
            column->addWidget(button);
        }
        return new ZuvaSheetCard(body);
    }

    template <typename T>
    static T find(QWidget* in, const QString& name) {
        auto* found = in->findChild<T>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    ManualClock clock;
    QWidget window;
    Navigator* navigator;
    QWidget* page;
    QLineEdit* editor;
    OverlayHost* host;
};

TEST_F(OverlayHostTest, AChosenRowClosesTheSheetOnceAndLeavesThePageBeneath) {
    auto* card = sheet(3);
    auto result = host->showModalBottomSheet(card);
    ASSERT_TRUE(host->isVisible());
    EXPECT_FALSE(editor->hasFocus());

    auto* row = find<ZuvaButton*>(card, QStringLiteral("row1"));
    QTest::mouseDClick(row, Qt::LeftButton, {}, row->rect().center());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());

    EXPECT_EQ(test::await(std::move(result)), QVariant(1));
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(OverlayHostTest, DismissingGivesNoResult) {
    const std::vector<std::pair<const char*, std::function<void(OverlayHostTest&)>>> ways{
        {"Esc",
         [](OverlayHostTest&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"scrim",
         [](OverlayHostTest& t) {
             QTest::mouseClick(t.host->findChild<QWidget*>(QStringLiteral("sheetOverlay")),
                               Qt::LeftButton, {}, QPoint(20, 20));
         }},
        {"back request", [](OverlayHostTest& t) { t.navigator->requestBack(); }},
        {"drag down",
         [](OverlayHostTest& t) {
             auto* overlay = t.host->findChild<QWidget*>(QStringLiteral("sheetOverlay"));
             const QRect card = t.host->topOverlay()->geometry();
             const QPoint grab(card.center().x(), card.top() + 6);
             QTest::mousePress(overlay, Qt::LeftButton, {}, grab);
             QTest::mouseMove(overlay, grab + QPoint(0, card.height() / 2));
             QTest::mouseRelease(overlay, Qt::LeftButton, {}, grab + QPoint(0, card.height() / 2));
         }},
    };
    for (const auto& [name, dismiss] : ways) {
        SCOPED_TRACE(name);
        auto result = host->showModalBottomSheet(sheet(2));
        dismiss(*this);
        EXPECT_FALSE(test::await(std::move(result)).isValid());
        EXPECT_EQ(host->openCount(), 0);
        EXPECT_EQ(navigator->depth(), 2);
    }
}

TEST_F(OverlayHostTest, ASheetThatMayNotBeDismissedStaysOnEscAndTheScrim) {
    auto result = host->showModalBottomSheet(sheet(1), {.dismissible = false});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::mouseClick(host->findChild<QWidget*>(QStringLiteral("sheetOverlay")), Qt::LeftButton, {},
                      QPoint(20, 20));
    navigator->requestBack();
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_EQ(navigator->depth(), 2);
    host->close(host->topOverlay(), 5);
    EXPECT_EQ(test::await(std::move(result)), QVariant(5));
}

TEST_F(OverlayHostTest, ATallSheetStopsAtNineSixteenthsAndScrolls) {
    auto* card = sheet(40);
    auto result = host->showModalBottomSheet(card);
    EXPECT_LE(card->height(), window.height() * 9 / 16);
    EXPECT_EQ(card->geometry().bottom(), window.rect().bottom());
    EXPECT_GT(card->scrollArea()->verticalScrollBar()->maximum(), 0);

    auto* small = sheet(1);
    auto second = host->showModalBottomSheet(small);
    EXPECT_EQ(small->height(), small->sizeHint().height());
    host->dismissTop();
    host->dismissTop();
}

TEST_F(OverlayHostTest, ASheetIsAsWideAsTheWindowUpToItsOwnMaximum) {
    struct Case {
        int maximum;  // of the sheet; none when 0
        int width;
    };
    window.resize(900, 640);
    for (const Case& c : {Case{0, OverlayHost::maxSheetWidth}, Case{460, 460}, Case{1200, 640}}) {
        auto* card = sheet(1);
        if (c.maximum) card->setMaximumWidth(c.maximum);
        auto result = host->showModalBottomSheet(card);
        EXPECT_EQ(card->width(), c.width) << c.maximum;
        EXPECT_EQ(card->geometry().center().x(), window.rect().center().x()) << c.maximum;
        host->dismissTop();
    }
}

TEST_F(OverlayHostTest, TheDatePickerStartsInsideItsRangeAndGivesThePickedDay) {
    const QDate today(2024, 3, 10);
    auto picked = host->showDatePicker(today.addDays(7), today.addDays(1), today.addDays(3));
    auto* picker = host->topOverlay()->findChild<ZuvaDatePicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->minimumDate(), today.addDays(1));
    EXPECT_EQ(picker->calendar()->maximumDate(), today.addDays(3));
    EXPECT_EQ(picker->calendar()->selectedDate(), today.addDays(3));
    picker->calendar()->setSelectedDate(today.addDays(2));
    QTest::mouseClick(picker->okButton(), Qt::LeftButton, {}, picker->okButton()->rect().center());
    EXPECT_EQ(test::await(std::move(picked)), std::optional<QDate>(today.addDays(2)));

    auto cancelled = host->showDatePicker(today, today, today);
    picker = host->topOverlay()->findChild<ZuvaDatePicker*>();
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton, {},
                      picker->cancelButton()->rect().center());
    EXPECT_EQ(test::await(std::move(cancelled)), std::nullopt);
}

TEST_F(OverlayHostTest, SnackBarsShowOneAfterTheOtherOnTheClock) {
    auto first = host->showSnackBar({.message = QStringLiteral("Saved")});
    auto second = host->showSnackBar({.message = QStringLiteral("Synced")});
    ASSERT_NE(host->currentSnackBar(), nullptr);
    EXPECT_EQ(host->currentSnackBar()->message(), QStringLiteral("Saved"));
    EXPECT_TRUE(host->currentSnackBar()->isVisible());

    clock.advance(3999ms);
    EXPECT_EQ(host->currentSnackBar()->message(), QStringLiteral("Saved"));
    clock.advance(1ms);
    EXPECT_EQ(test::await(std::move(first)), SnackBarClosedReason::timeout);
    ASSERT_NE(host->currentSnackBar(), nullptr);
    EXPECT_EQ(host->currentSnackBar()->message(), QStringLiteral("Synced"));

    host->hideCurrentSnackBar();
    EXPECT_EQ(test::await(std::move(second)), SnackBarClosedReason::hidden);
    EXPECT_EQ(host->currentSnackBar(), nullptr);
}

TEST_F(OverlayHostTest, ASnackBarsActionRunsOnceAndClosesIt) {
    int runs = 0;
    auto shown = host->showSnackBar({.message = QStringLiteral("Deleted"),
                                     .actionLabel = QStringLiteral("Undo"),
                                     .onAction = [&runs] { ++runs; },
                                     .persistent = true});
    auto next = host->showSnackBar({.message = QStringLiteral("Next")});
    auto* action = host->currentSnackBar()->actionButton();
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
    QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(test::await(std::move(shown)), SnackBarClosedReason::action);
    EXPECT_EQ(host->currentSnackBar()->message(), QStringLiteral("Next"));
    clock.advance(100s);
    EXPECT_EQ(test::await(std::move(next)), SnackBarClosedReason::timeout);
}

TEST_F(OverlayHostTest, PoppingFromAPageIsTheNavigatorsBackRequest) {
    popCurrentRoute(editor);
    EXPECT_EQ(navigator->depth(), 1);
}

}  // namespace
