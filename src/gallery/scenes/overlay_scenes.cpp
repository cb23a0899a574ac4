/*
 * Builds the gallery's snack bars, dialog card, date picker and page frame. Each builder returns a
 * fresh widget tree without a parent, filled with fixed text and dates, and the registrations at
 * the end pair a builder with a name and a width. The builders share no state, and the buttons'
 * callbacks do nothing.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_calendar.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

// A bar without an action passes an empty label and an empty callback; the two with a label pass a
// callback that does nothing.
QWidget* buildSnackBars() {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(
        new ZuvaSnackBar(QStringLiteral("Listing saved"), {}, SnackBarTone::standard, {}, {}));
    layout->addWidget(new ZuvaSnackBar(QStringLiteral("Message deleted"), QStringLiteral("Undo"),
                                       SnackBarTone::standard, {}, [] {}));
    layout->addWidget(new ZuvaSnackBar(
        QStringLiteral("Could not reach the server. Check your connection and try again."),
        QStringLiteral("Retry"), SnackBarTone::error, {}, [] {}));
    return scene;
}

QWidget* buildDialog() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 3);
    column->setSpacing(16);
    column->addWidget(new ZuvaEyebrow(QStringLiteral("End auction")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(new ZuvaButton(
        QStringLiteral("Cancel"), [] {}, ZuvaButtonVariant::ghost));
    buttons->addWidget(new ZuvaButton(QStringLiteral("End now"), [] {}));
    column->addLayout(buttons);
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new ZuvaDialogCard(content));
    return scene;
}

// The auction end-date picker (tomorrow to a month ahead, today ringed), or
// the sign-up's birth date from 1940 to today, showing the years to jump to.
QWidget* buildDatePicker(bool years) {
    // A fixed day, so the picture does not change with the calendar. From it, addDays(7) gives 17
    // March and addDays(30) gives 9 April 2024.
    const QDate today(2024, 3, 10);
    auto* picker = years ? new ZuvaDatePicker(today, QDate(1940, 1, 1), today, today)
                         : new ZuvaDatePicker(today.addDays(7), today, today.addDays(30), today);
    if (years) {
        // As the user clicks: the title, then the arrow to the page before.
        ZuvaCalendar* calendar = picker->calendar();
        // No layout has sized the calendar yet, so it gets its hinted size by hand before its
        // rectangles are read.
        calendar->resize(calendar->sizeHint());
        // Both points are computed before the loop starts, so the second press lands where the
        // arrow stood before the title was pressed.
        for (const QPoint at :
             {calendar->titleRect().center(), calendar->previousRect().center()}) {
            QMouseEvent press(QEvent::MouseButtonPress, at, calendar->mapToGlobal(at),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers at once and takes no ownership: the title's press is handled
            // before the arrow's, and the event can live on the stack.
            QCoreApplication::sendEvent(calendar, &press);
        }
    }
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(new ZuvaDialogCard(picker));
    return scene;
}

// A navigator two pages deep, so the top frame shows its back button.
QWidget* buildPageFrame() {
    auto* navigator = new Navigator;
    navigator->push(new ZuvaPageFrame(QStringLiteral("Home"), new QWidget));
    auto* body = new QWidget;
    // An empty widget asks for no height, so the page would otherwise show almost no body.
    body->setMinimumHeight(160);
    navigator->push(new ZuvaPageFrame(QStringLiteral("Theme studio"), body));
    return navigator;
}

// These objects are constructed during static initialisation, when no QApplication exists to make
// widgets under, so they receive a builder and not a built scene.
const SceneRegistration snackBars{"snack-bar", 480, &buildSnackBars};
const SceneRegistration dialog{"dialog", 420, &buildDialog};
const SceneRegistration datePicker{"date-picker", 420, [] { return buildDatePicker(false); }};
const SceneRegistration datePickerYears{"date-picker-years", 420,
                                        [] { return buildDatePicker(true); }};
const SceneRegistration pageFrame{"page-frame", 480, &buildPageFrame};

}  // namespace
}  // namespace vornex::gallery
