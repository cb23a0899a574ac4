#include <gtest/gtest.h>

#include <QSpinBox>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include "core/widgets/zuva/zuva_calendar.h"

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_popup.h"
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

    // Drags the top sheet by its handle, `by` pixels down (up when negative).
    void dragSheet(int by) {
        auto* overlay = host->findChildren<QWidget*>(QStringLiteral("sheetOverlay")).last();
        const QRect card = host->topOverlay()->geometry();
        const QPoint grab(card.center().x(), card.top() + 6);
        QTest::mousePress(overlay, Qt::LeftButton, {}, grab);
        QTest::mouseMove(overlay, grab + QPoint(0, by / 2));
        QTest::mouseMove(overlay, grab + QPoint(0, by));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, grab + QPoint(0, by));
    }

    static void press(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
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

TEST_F(OverlayHostTest, ASheetFollowsItsBodyWhenItAsksForMoreRoom) {
    auto* card = sheet(1);
    auto* more = new QWidget;
    more->setFixedHeight(120);
    more->hide();
    card->body()->layout()->addWidget(more);
    auto result = host->showModalBottomSheet(card, {.scrollControlled = true});
    const int before = card->height();

    more->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card->height() >= before + 120; }));
    EXPECT_EQ(card->geometry().bottom(), window.rect().bottom());
    EXPECT_EQ(card->scrollArea()->verticalScrollBar()->maximum(), 0);
    host->dismissTop();
}

// A sheet of its own making (no sheet card, no scroll area) taller than the
// window: its rows keep their height and the sheet scrolls, in a window too
// short for it and after it grows while open.
TEST_F(OverlayHostTest, APlainSheetTallerThanItsRoomScrollsItsRows) {
    // A row that asks for 40 px but would let a layout squeeze it to 10.
    class Row final : public QWidget {
    public:
        QSize sizeHint() const override { return {100, 40}; }
        QSize minimumSizeHint() const override { return {0, 10}; }
    };
    auto* plain = new QWidget;
    auto* column = new QVBoxLayout(plain);
    QList<QWidget*> rows;
    for (int i = 0; i < 20; ++i) {
        auto* row = new Row;
        column->addWidget(row);
        rows << row;
    }
    auto result = host->showModalBottomSheet(plain, {.scrollControlled = true});
    const auto check = [&] {
        auto* frame = host->findChild<QScrollArea*>(QStringLiteral("sheetScroll"));
        ASSERT_TRUE(frame);
        EXPECT_LE(frame->height(), window.height());
        for (QWidget* row : rows) EXPECT_GE(row->height(), 40);
        QScrollBar* bar = frame->verticalScrollBar();
        EXPECT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        const QPoint end = rows.last()->mapTo(frame->viewport(), QPoint(0, 40));
        EXPECT_LE(end.y(), frame->viewport()->height()) << "the last row shows once scrolled";
    };
    check();
    window.resize(480, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* frame = host->findChild<QScrollArea*>(QStringLiteral("sheetScroll"));
        return frame && frame->height() <= window.height();
    }));
    check();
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

TEST_F(OverlayHostTest, TheTimePickerGivesTheTypedHourAndMinuteAndNothingWhenCancelled) {
    auto picked = host->showTimePicker(QTime(9, 5, 33));
    auto* picker = host->topOverlay()->findChild<ZuvaTimePicker*>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->hourField()->text(), "09");
    EXPECT_EQ(picker->minuteField()->text(), "05");
    picker->hourField()->setValue(18);
    picker->minuteField()->setValue(45);
    QTest::keyClick(picker->minuteField(), Qt::Key_Return);
    EXPECT_EQ(test::await(std::move(picked)), std::optional<QTime>(QTime(18, 45)));

    auto wrapped = host->showTimePicker(QTime(23, 59));
    picker = host->topOverlay()->findChild<ZuvaTimePicker*>();
    picker->hourField()->stepBy(1);
    QTest::mouseClick(picker->okButton(), Qt::LeftButton, {}, picker->okButton()->rect().center());
    EXPECT_EQ(test::await(std::move(wrapped)), std::optional<QTime>(QTime(0, 59)));

    auto cancelled = host->showTimePicker(QTime(12, 0));
    picker = host->topOverlay()->findChild<ZuvaTimePicker*>();
    QTest::mouseClick(picker->cancelButton(), Qt::LeftButton, {},
                      picker->cancelButton()->rect().center());
    EXPECT_EQ(test::await(std::move(cancelled)), std::nullopt);

    auto escaped = host->showTimePicker(QTime(12, 0));
    QTest::keyClick(host->topOverlay()->findChild<ZuvaTimePicker*>()->hourField(), Qt::Key_Escape);
    EXPECT_EQ(test::await(std::move(escaped)), std::nullopt);
}

// The kit's calendar: drawn from the tokens, the keyboard in it from the
// start, arrows and pages within the range, and a jump through the years and
// months to a far date; Enter chooses.
TEST_F(OverlayHostTest, TheCalendarJumpsToAYearAndMonthAndTheKeyboardChooses) {
    clock.setNow(QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
    const QDate today(2024, 3, 10);
    auto picked = host->showDatePicker(today, QDate(1940, 1, 1), today);
    ZuvaCalendar* calendar = host->topOverlay()->findChild<ZuvaDatePicker*>()->calendar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->hasFocus(); }));
    EXPECT_EQ(calendar->title(), "March 2024");

    // The chosen day's disc is the accent; nothing after the last day moves.
    const QImage image = calendar->grab().toImage();
    const QRect day = calendar->dayRect(today);
    EXPECT_EQ(Argb(image.pixel(day.center() + QPoint(0, 12))), zuva(calendar).voltage);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QDate chosen;
    } keys[] = {
        {Qt::Key_Right, {}, today},
        {Qt::Key_Left, {}, QDate(2024, 3, 9)},
        {Qt::Key_Up, {}, QDate(2024, 3, 2)},
        {Qt::Key_PageUp, {}, QDate(2024, 2, 2)},
        {Qt::Key_PageUp, Qt::ShiftModifier, QDate(2023, 2, 2)},
        {Qt::Key_PageDown, Qt::ShiftModifier, QDate(2024, 2, 2)},
        {Qt::Key_Down, {}, QDate(2024, 2, 9)},
    };
    for (const auto& k : keys) {
        QTest::keyClick(calendar, k.key, k.modifiers);
        EXPECT_EQ(calendar->selectedDate(), k.chosen) << k.key;
    }
    EXPECT_EQ(calendar->title(), "February 2024");

    // The title opens the years, twenty to a page; a year opens its months.
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->titleRect().center());
    EXPECT_EQ(calendar->view(), ZuvaCalendar::View::years);
    EXPECT_EQ(calendar->title(), "2020 – 2024");
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->nextRect().center());
    EXPECT_EQ(calendar->title(), "2020 – 2024");
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->previousRect().center());
    EXPECT_EQ(calendar->title(), "1940 – 1959");
    EXPECT_TRUE(calendar->yearRect(1990).isEmpty());
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->previousRect().center());
    EXPECT_EQ(calendar->title(), "1940 – 1959");
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->yearRect(1958).center());
    EXPECT_EQ(calendar->view(), ZuvaCalendar::View::months);
    EXPECT_EQ(calendar->title(), "1958");
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->monthRect(7).center());
    EXPECT_EQ(calendar->view(), ZuvaCalendar::View::days);
    EXPECT_EQ(calendar->title(), "July 1958");
    // The choice came along, on its day.
    EXPECT_EQ(calendar->selectedDate(), QDate(1958, 7, 9));
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(QDate(1958, 7, 21)).center());
    EXPECT_EQ(calendar->selectedDate(), QDate(1958, 7, 21));
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(test::await(std::move(picked)), std::optional<QDate>(QDate(1958, 7, 21)));

    // Days outside the range are not taken, and the arrows stop at its months.
    auto again = host->showDatePicker(today.addDays(7), today.addDays(1), today.addDays(30));
    calendar = host->topOverlay()->findChild<ZuvaDatePicker*>()->calendar();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(today).center());
    EXPECT_EQ(calendar->selectedDate(), today.addDays(7));
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->previousRect().center());
    EXPECT_EQ(calendar->title(), "March 2024");
    QTest::mouseDClick(calendar, Qt::LeftButton, {}, calendar->dayRect(today.addDays(7)).center());
    EXPECT_EQ(test::await(std::move(again)), std::optional<QDate>(today.addDays(7)));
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

// A persistent snack bar would hold every later one: the user closes it with
// its close control or Esc, which an open dialog hears first.
TEST_F(OverlayHostTest, APersistentSnackBarClosesWithItsCloseControlOrEsc) {
    auto timed = host->showSnackBar({.message = QStringLiteral("Saved")});
    EXPECT_EQ(host->currentSnackBar()->closeButton(), nullptr) << "it closes by itself";
    clock.advance(4s);
    EXPECT_EQ(test::await(std::move(timed)), SnackBarClosedReason::timeout);

    int retries = 0;
    const SnackBarOptions failure{.message = QStringLiteral("Failed to send message: offline"),
                                  .actionLabel = QStringLiteral("Retry"),
                                  .onAction = [&retries] { ++retries; },
                                  .persistent = true};
    auto first = host->showSnackBar(failure);
    auto second = host->showSnackBar(failure);
    ZuvaSnackBar* bar = host->currentSnackBar();
    QWidget* close = bar->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(bar->rect().contains(close->geometry()));
    EXPECT_FALSE(close->geometry().intersects(bar->actionButton()->geometry()));
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_EQ(test::await(std::move(first)), SnackBarClosedReason::dismissed);
    EXPECT_EQ(retries, 0);
    ASSERT_NE(host->currentSnackBar(), nullptr) << "the next one shows";

    // Esc closes the dialog above it first, then the bar; the page stays.
    auto dialog = host->showDialog(new QPushButton(QStringLiteral("OK")));
    press(Qt::Key_Escape);
    EXPECT_FALSE(test::await(std::move(dialog)).isValid());
    EXPECT_NE(host->currentSnackBar(), nullptr);
    editor->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(test::await(std::move(second)), SnackBarClosedReason::dismissed);
    EXPECT_EQ(host->currentSnackBar(), nullptr);
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_EQ(retries, 0);
}

TEST_F(OverlayHostTest, ADraggableSheetResizesBetweenItsBoundsAndClosesBelowItsMinimum) {
    // 640 px tall: 320 at first, 160 … 480.
    const SheetHeights heights{.initial = 0.5, .min = 0.25, .max = 0.75};
    auto* card = sheet(40);
    auto result = host->showModalBottomSheet(card, {.heights = heights});
    EXPECT_EQ(card->height(), 320);
    EXPECT_EQ(card->geometry().bottom(), window.rect().bottom());
    EXPECT_GT(card->scrollArea()->verticalScrollBar()->maximum(), 0);

    dragSheet(-400);
    EXPECT_EQ(card->height(), 480);
    dragSheet(100);
    EXPECT_EQ(card->height(), 380);
    dragSheet(220);  // right down to the minimum
    EXPECT_EQ(card->height(), 160);
    EXPECT_EQ(card->geometry().bottom(), window.rect().bottom());
    EXPECT_EQ(host->openCount(), 1);

    dragSheet(60);
    EXPECT_FALSE(test::await(std::move(result)).isValid());
    EXPECT_EQ(host->openCount(), 0);

    // One that may not be dismissed stops at its minimum; a small one still
    // takes its whole share.
    auto* small = sheet(1);
    auto kept = host->showModalBottomSheet(small, {.dismissible = false, .heights = heights});
    EXPECT_EQ(small->height(), 320);
    dragSheet(400);
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_EQ(small->height(), 160);
    host->close(small, 1);
    EXPECT_EQ(test::await(std::move(kept)), QVariant(1));
}

TEST_F(OverlayHostTest, TheWheelAndTheKeysScrollTheSheetNotThePage) {
    auto* pageScroll = new QScrollArea(page);
    auto* tall = new QWidget;
    tall->setMinimumHeight(3000);
    pageScroll->setWidget(tall);
    pageScroll->setGeometry(0, 40, 300, 300);
    pageScroll->show();
    auto* card = sheet(40);
    auto result = host->showModalBottomSheet(card, {.heights = SheetHeights{0.5, 0.25, 0.75}});
    QScrollBar* bar = card->scrollArea()->verticalScrollBar();

    press(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    press(Qt::Key_PageUp);
    EXPECT_LT(bar->value(), bar->maximum());
    press(Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);

    // Over the handle and over the rows it scrolls; over the scrim nothing does.
    auto* overlay = host->findChild<QWidget*>(QStringLiteral("sheetOverlay"));
    const QRect sheetRect = card->geometry();
    for (const auto& [at, moves] :
         {std::pair{QPoint(sheetRect.center().x(), sheetRect.top() + 6), true},
          std::pair{sheetRect.center(), true}, std::pair{QPoint(20, 20), false}}) {
        QWidget* target = overlay->childAt(at) ? overlay->childAt(at) : overlay;
        const QPoint local = target->mapFrom(overlay, at);
        QWheelEvent wheel(local, target->mapToGlobal(local), {}, {0, -120}, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        // As from the mouse: only those go on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        const int before = bar->value();
        qApp->notify(target, &wheel);
        EXPECT_EQ(bar->value() > before, moves) << at.x() << "," << at.y();
    }
    EXPECT_EQ(pageScroll->verticalScrollBar()->value(), 0);
    host->dismissTop();
}

TEST_F(OverlayHostTest, APopUpSitsBesideItsAnchorInsideTheWindow) {
    struct Case {
        const char* name;
        QRect anchor;  // in the page
        bool above;
    };
    const QRect area = page->rect();
    for (const Case& c : {
             Case{"top left", QRect(10, 10, 40, 30), false},
             Case{"bottom edge", QRect(200, area.bottom() - 29, 40, 30), true},
             Case{"bottom right corner", QRect(area.right() - 39, area.bottom() - 29, 40, 30),
                  true},
             Case{"right edge", QRect(area.right() - 19, 100, 20, 20), false},
         }) {
        SCOPED_TRACE(c.name);
        auto* anchor = new QPushButton(QStringLiteral("⋮"), page);
        anchor->setGeometry(c.anchor);
        anchor->show();
        auto chosen = ZuvaPopupMenu::show(anchor, {{.label = QStringLiteral("Set Step…")},
                                                   {.label = QStringLiteral("Delete"),
                                                    .color = &ZuvaTokens::magma,
                                                    .dividerAbove = true}});
        QWidget* popup = host->topOverlay();
        ASSERT_NE(popup, nullptr);
        const QRect placed(popup->mapTo(&window, QPoint()), popup->size());
        const QRect at(anchor->mapTo(&window, QPoint()), anchor->size());
        EXPECT_TRUE(window.rect().contains(placed)) << placed.x() << "," << placed.y();
        if (c.above) {
            EXPECT_EQ(placed.bottom() + 1 + OverlayHost::popupGap, at.top());
        } else {
            EXPECT_EQ(placed.top(), at.bottom() + 1 + OverlayHost::popupGap);
        }
        EXPECT_GE(placed.width(), ZuvaPopupMenu::minWidth);
        press(Qt::Key_Escape);
        EXPECT_EQ(test::await(std::move(chosen)), std::nullopt);
        EXPECT_EQ(host->openCount(), 0);
        EXPECT_EQ(navigator->depth(), 2);
        delete anchor;
    }
}

TEST_F(OverlayHostTest, APopUpGivesTheChoiceAndAClickOutsideReachesNothing) {
    auto* beneath = new QPushButton(QStringLiteral("Beneath"), page);
    beneath->setGeometry(300, 300, 100, 40);
    beneath->show();
    int clicks = 0;
    QObject::connect(beneath, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QList<ZuvaPopupMenuItem> items{
        {.label = QStringLiteral("Set Step…")},
        {.label = QStringLiteral("Mark Complete"), .disabled = true},
        {.label = QStringLiteral("Delete"), .color = &ZuvaTokens::magma, .dividerAbove = true},
    };

    auto chosen = ZuvaPopupMenu::show(editor, items);
    QWidget* popup = host->topOverlay();
    auto* disabled = find<QWidget*>(popup, QStringLiteral("popupMenuRow1"));
    QTest::mouseClick(disabled, Qt::LeftButton, {}, disabled->rect().center());
    EXPECT_EQ(host->openCount(), 1);
    auto* remove = find<QWidget*>(popup, QStringLiteral("popupMenuRow2"));
    QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
    EXPECT_EQ(test::await(std::move(chosen)), std::optional<int>(2));

    auto outside = ZuvaPopupMenu::show(editor, items);
    auto* layer = host->findChildren<QWidget*>(QStringLiteral("popupOverlay")).last();
    const QPoint onBeneath =
        layer->mapFrom(&window, beneath->mapTo(&window, beneath->rect().center()));
    QTest::mouseClick(layer, Qt::LeftButton, {}, onBeneath);
    EXPECT_EQ(test::await(std::move(outside)), std::nullopt);
    EXPECT_EQ(clicks, 0);

    EXPECT_FALSE(test::await(host->showPopup(nullptr, new QWidget)).isValid());
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(OverlayHostTest, TabStaysInTheOverlayAndClosingGivesFocusBackToTheOpener) {
    auto* opener = new QPushButton(QStringLiteral("Open"), page);
    opener->setGeometry(10, 60, 100, 30);
    opener->show();
    const std::vector<std::pair<const char*, std::function<QCoro::Task<QVariant>(QWidget*)>>>
        overlays{
            {"sheet", [this](QWidget* w) { return host->showModalBottomSheet(w); }},
            {"draggable sheet",
             [this](QWidget* w) {
                 return host->showModalBottomSheet(w, {.heights = SheetHeights{}});
             }},
            {"dialog", [this](QWidget* w) { return host->showDialog(w); }},
        };
    for (const auto& [name, show] : overlays) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(name) + (backwards ? " backwards" : ""));
            opener->setFocus();
            auto* card = sheet(3);
            auto* field = new QLineEdit;
            card->body()->layout()->addWidget(field);
            const int controls = 4;
            auto result = show(card);

            QWidget* first = nullptr;
            for (int i = 0; i <= controls; ++i) {
                press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                      backwards ? Qt::ShiftModifier : Qt::NoModifier);
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                EXPECT_TRUE(card->isAncestorOf(focus))
                    << i << " " << focus->metaObject()->className();
                if (i == 0) first = focus;
                if (i == controls) {
                    EXPECT_EQ(focus, first) << "goes round";
                }
            }
            press(Qt::Key_Escape);
            EXPECT_FALSE(test::await(std::move(result)).isValid());
            EXPECT_TRUE(opener->hasFocus());
        }
    }
}

TEST_F(OverlayHostTest, APopUpFromASheetGivesFocusBackToTheSheet) {
    auto* card = sheet(2);
    auto result = host->showModalBottomSheet(card);
    auto* row = find<ZuvaButton*>(card, QStringLiteral("row1"));
    row->setFocus();
    auto chosen = ZuvaPopupMenu::show(row, {{.label = QStringLiteral("Copy")}});
    EXPECT_FALSE(row->hasFocus());
    press(Qt::Key_Escape);
    EXPECT_EQ(test::await(std::move(chosen)), std::nullopt);
    EXPECT_TRUE(row->hasFocus());
    EXPECT_EQ(host->openCount(), 1);
    press(Qt::Key_Escape);
    test::await(std::move(result));
    EXPECT_TRUE(editor->hasFocus());
}

// An opener that takes the keyboard from a field before its sheet, dialog
// or menu opens (as a text field gives it up on a phone) gets it back when
// the overlay closes, however it closes.
TEST_F(OverlayHostTest, ClosingGivesFocusBackToTheFieldTheOpenerTookItFrom) {
    const std::vector<std::pair<const char*, std::function<QCoro::Task<QVariant>()>>> overlays{
        {"sheet", [this] { return host->showModalBottomSheet(sheet(2)); }},
        {"dialog", [this] { return host->showDialog(sheet(2)); }},
        {"pop-up", [this] { return host->showPopup(editor, sheet(2)); }},
    };
    const std::vector<std::pair<const char*, std::function<void()>>> closings{
        {"Esc", [] { press(Qt::Key_Escape); }},
        {"a click outside",
         [this] {
             QWidget* layer = host->topOverlay()->parentWidget();
             QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(2, 2));
         }},
        {"a choice",
         [this] {
             auto* row = find<ZuvaButton*>(host->topOverlay(), QStringLiteral("row1"));
             QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
         }},
    };
    for (const auto& [kind, show] : overlays) {
        for (const auto& [way, close] : closings) {
            SCOPED_TRACE(std::string(kind) + " closed by " + way);
            editor->setFocus();
            editor->clearFocus();
            ASSERT_EQ(window.focusWidget(), nullptr);
            auto result = show();
            close();
            test::await(std::move(result));
            EXPECT_EQ(host->openCount(), 0);
            EXPECT_TRUE(editor->hasFocus());
        }
    }
}

// The widget to go back to was hidden or disabled meanwhile: the focus goes
// nowhere rather than to whatever follows the overlay in the focus chain.
TEST_F(OverlayHostTest, ClosingGivesNoFocusToAWidgetNoLongerThere) {
    auto* next = new QLineEdit(page);
    next->show();
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        editor->setEnabled(true);
        editor->show();
        editor->setFocus();
        auto result = host->showModalBottomSheet(sheet(2));
        if (hidden)
            editor->hide();
        else
            editor->setEnabled(false);
        press(Qt::Key_Escape);
        test::await(std::move(result));
        EXPECT_FALSE(next->hasFocus());
        EXPECT_EQ(window.focusWidget(), nullptr);
    }
}

// A message with one "OK": the button has the focus at once, so Enter and
// Space press it; Esc closes only the dialog. A dialog with more than one
// control has no default: Enter on its own layer does nothing.
TEST_F(OverlayHostTest, AOneButtonDialogTakesEnterAndEscClosesOnlyIt) {
    const auto message = [] {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* ok = new ZuvaButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("ok"));
        ok->setOnPressed([ok] { popCurrentRoute(ok, QStringLiteral("ok")); });
        column->addWidget(ok);
        return new ZuvaDialogCard(body);
    };
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        SCOPED_TRACE(key);
        auto* card = message();
        auto result = host->showDialog(card);
        EXPECT_TRUE(find<ZuvaButton*>(card, QStringLiteral("ok"))->hasFocus());
        press(key);
        EXPECT_EQ(test::await(std::move(result)), QVariant(QStringLiteral("ok")));
        EXPECT_EQ(navigator->depth(), 2);
    }
    {
        // Enter on the dialog's own layer (after a click on its card).
        auto result = host->showDialog(message());
        host->topOverlay()->parentWidget()->setFocus();
        press(Qt::Key_Return);
        EXPECT_EQ(test::await(std::move(result)), QVariant(QStringLiteral("ok")));
    }
    {
        auto result = host->showDialog(message());
        press(Qt::Key_Escape);
        EXPECT_FALSE(test::await(std::move(result)).isValid());
        EXPECT_EQ(navigator->depth(), 2);
        EXPECT_TRUE(editor->hasFocus());
    }
    {
        auto* card = sheet(2);
        auto result = host->showDialog(card);
        press(Qt::Key_Return);
        EXPECT_EQ(host->openCount(), 1);
        host->close(card, 7);
        EXPECT_EQ(test::await(std::move(result)), QVariant(7));
    }
}

// Over a main window the layer, its scrim and its sheets stay below the menu
// bar, which stays in reach; snack bars too.
TEST(OverlayHostMainWindowTest, CoversTheContentNotTheMenuBar) {
    ManualClock clock;
    QMainWindow window;
    auto* navigator = new Navigator;
    auto* host = new OverlayHost(&window, navigator, clock);
    window.setCentralWidget(navigator);
    window.menuBar()->addMenu(QStringLiteral("Sample"));
    window.resize(640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int menuBottom = window.menuBar()->geometry().bottom();
    ASSERT_GT(menuBottom, 0);

    auto* body = new QWidget;
    body->setMinimumHeight(2000);
    auto result = host->showModalBottomSheet(new ZuvaSheetCard(body), {.scrollControlled = true});
    EXPECT_EQ(host->geometry(), navigator->geometry());
    EXPECT_GT(host->topOverlay()->mapTo(&window, QPoint(0, 0)).y(), menuBottom);
    (void)host->showSnackBar({.message = QStringLiteral("Saved")});
    EXPECT_GT(host->currentSnackBar()->geometry().top(), menuBottom);

    window.resize(800, 600);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return navigator->width() == 800 && host->geometry() == navigator->geometry(); }));
    host->dismissTop();
    EXPECT_FALSE(test::await(std::move(result)).isValid());
    host->clearSnackBars();
}

TEST_F(OverlayHostTest, PoppingFromAPageIsTheNavigatorsBackRequest) {
    popCurrentRoute(editor);
    EXPECT_EQ(navigator->depth(), 1);
}

}  // namespace
