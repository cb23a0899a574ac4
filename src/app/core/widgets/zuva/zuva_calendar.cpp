/*
 * Draws a date picker by hand in one widget: a header with a title and two arrows above a body of
 * days, months or years. The same rectangle functions serve painting, hovering and clicking, which
 * keeps what is seen and what is hit in step. The state is the chosen day, the first day of the
 * month on view, and a year that picks the page of years. Choices made by click or key stay within
 * the date range and pass through select, which signals a change. The title leads from days to
 * years, a picked year to its months, and a picked month back to days.
 */
#include "core/widgets/zuva/zuva_calendar.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

namespace {

constexpr int columns = 7;
// Six rows cover the worst case: 6 blank cells before a 31-day month take 37 cells, more than five
// rows hold.
constexpr int weeks = 6;
constexpr int cellWidth = 40;
constexpr int cellHeight = 36;
constexpr int headerHeight = 44;
constexpr int weekdayHeight = 28;
constexpr int arrowBox = 32;
constexpr qreal arrowIcon = 16;
constexpr qreal caretIcon = 14;
constexpr qreal disc = 34;
constexpr qreal titleSize = 15;
constexpr qreal daySize = 14;
constexpr qreal weekdaySize = 10.5;
constexpr double disabledOpacity = 0.3;
// Must stay a multiple of the year columns, because the row count comes from an integer division:
// 20 / 4 = 5.
constexpr int yearsPerPage = 20;
constexpr int yearColumns = 4;
constexpr int monthColumns = 3;

// The kit's texts here are English, whatever the system's language.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// Months are represented by their first day throughout, so they can be compared and clamped as
// plain dates.
QDate monthOf(QDate date) {
    return QDate(date.year(), date.month(), 1);
}

}  // namespace

ZuvaCalendar::ZuvaCalendar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("datePickerCalendar"));
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // show nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reads the range members, which must already hold an ordered range, as std::clamp requires.
    _selected = std::clamp(QDate::currentDate(), _first, _last);
    _shown = monthOf(_selected);
}

void ZuvaCalendar::setDateRange(QDate first, QDate last) {
    // An invalid or reversed range is ignored and the old one kept; the clamps elsewhere rely on
    // first not being after last.
    if (!first.isValid() || !last.isValid() || last < first) return;
    _first = first;
    _last = last;
    // Assigned directly and not through select, so a narrowed range moves the choice without
    // emitting selectionChanged.
    if (_selected.isValid()) _selected = std::clamp(_selected, _first, _last);
    showMonth(std::clamp(_shown, monthOf(_first), monthOf(_last)));
}

// A date outside the range is ignored here, whereas keyboard moves are clamped to the nearest end.
void ZuvaCalendar::setSelectedDate(QDate date) {
    if (!date.isValid() || date < _first || date > _last) return;
    select(date);
    showMonth(monthOf(date));
}

// Affects the ring alone, not the choice. An invalid date equals no cell, so no day is ringed.
void ZuvaCalendar::setToday(QDate today) {
    _today = today;
    update();
}

// Choosing the same day again emits nothing, so listeners hear of real changes only.
void ZuvaCalendar::select(QDate date) {
    if (date == _selected) return;
    _selected = date;
    update();
    emit selectionChanged();
}

void ZuvaCalendar::showMonth(QDate month) {
    _shown = monthOf(month);
    // Keeps the page of years in line with the month on view.
    _pageYear = _shown.year();
    update();
}

void ZuvaCalendar::setView(View view) {
    _view = view;
    // Drops a page reached with the arrows in the years view when no year was picked on it.
    _pageYear = _shown.year();
    update();
}

QString ZuvaCalendar::title() const {
    switch (_view) {
        case View::days:
            return english.standaloneMonthName(_shown.month()) + QLatin1Char(' ') +
                   QString::number(_shown.year());
        case View::months:
            return QString::number(_shown.year());
        case View::years: {
            const int from = firstYearOfPage();
            // The last page may be partly empty, so its title stops at the last year: with a range
            // of 2000 to 2030 the second page reads 2020 to 2030.
            const int to = std::min(from + yearsPerPage - 1, _last.year());
            return QStringLiteral("%1 – %2").arg(from).arg(to);
        }
    }
    return {};
}

// Pages are counted from the first year of the range, not from round decades. With 1995 as first
// year and 2030 as page year, the offset 35 is cut to 20 and the page starts at 2015.
int ZuvaCalendar::firstYearOfPage() const {
    const int offset = std::max(0, _pageYear - _first.year());
    return _first.year() + offset / yearsPerPage * yearsPerPage;
}

// 280 by 288: seven cells of 40 across, and 44 + 28 + 6 * 36 down.
QSize ZuvaCalendar::sizeHint() const {
    return {columns * cellWidth, headerHeight + weekdayHeight + weeks * cellHeight};
}

QRect ZuvaCalendar::titleRect() const {
    // Leaves 8 px before the arrows, so the title and arrow hit areas do not overlap.
    return QRect(0, 0, width() - 2 * arrowBox - 8, headerHeight);
}

QRect ZuvaCalendar::previousRect() const {
    return QRect(width() - 2 * arrowBox, (headerHeight - arrowBox) / 2, arrowBox, arrowBox);
}

QRect ZuvaCalendar::nextRect() const {
    return previousRect().translated(arrowBox, 0);
}

QRect ZuvaCalendar::bodyRect() const {
    return QRect(0, headerHeight, width(), height() - headerHeight);
}

// The first cell can belong to the month before. With weeks starting on Sunday (7) and a month
// starting on Wednesday (3), the lead is (3 - 7 + 7) % 7 = 3 cells; adding 7 keeps the remainder
// from going negative.
QDate ZuvaCalendar::firstCellDate() const {
    const int lead = (_shown.dayOfWeek() - int(english.firstDayOfWeek()) + 7) % 7;
    return _shown.addDays(-lead);
}

// Empty for another view or month, so a contains test on it simply fails. After a lead of 3, the
// 15th has index 17, which is column 3 and row 2, at x 120 and y 144.
QRect ZuvaCalendar::dayRect(QDate date) const {
    if (_view != View::days || monthOf(date) != _shown) return {};
    const int index = int(firstCellDate().daysTo(date));
    return QRect((index % columns) * cellWidth,
                 headerHeight + weekdayHeight + (index / columns) * cellHeight, cellWidth,
                 cellHeight);
}

QRect ZuvaCalendar::monthRect(int month) const {
    if (_view != View::months || month < 1 || month > 12) return {};
    const QRect body = bodyRect();
    const int rows = 12 / monthColumns;
    // Integer sizes: a body of 280 by 244 gives cells of 93 by 61, and May lands at x 93, y 105.
    // The odd pixel stays free at the right.
    const int w = body.width() / monthColumns, h = body.height() / rows;
    return QRect(body.left() + (month - 1) % monthColumns * w,
                 body.top() + (month - 1) / monthColumns * h, w, h);
}

// Years past the end of the range get an empty rectangle, which both painting and clicking treat
// as no cell.
QRect ZuvaCalendar::yearRect(int year) const {
    const int index = year - firstYearOfPage();
    if (_view != View::years || index < 0 || index >= yearsPerPage || year > _last.year())
        return {};
    const QRect body = bodyRect();
    const int rows = yearsPerPage / yearColumns;
    const int w = body.width() / yearColumns, h = body.height() / rows;
    return QRect(body.left() + index % yearColumns * w, body.top() + index / yearColumns * h, w, h);
}

bool ZuvaCalendar::canPage(int direction) const {
    switch (_view) {
        case View::days: {
            const QDate to = _shown.addMonths(direction);
            return to >= monthOf(_first) && to <= monthOf(_last);
        }
        case View::months: {
            const int year = _shown.year() + direction;
            return year >= _first.year() && year <= _last.year();
        }
        case View::years: {
            // A page is reachable when it overlaps the range at all. For 1995 to 2030 with the
            // page at 2015, the next would start at 2035 and is refused, while the one before
            // covers 1995 to 2014.
            const int from = firstYearOfPage() + direction * yearsPerPage;
            return from + yearsPerPage - 1 >= _first.year() && from <= _last.year();
        }
    }
    return false;
}

// Moves the view but not the choice, unlike picking a month or year.
void ZuvaCalendar::page(int direction) {
    if (!canPage(direction)) return;
    switch (_view) {
        case View::days:
            showMonth(_shown.addMonths(direction));
            break;
        case View::months:
            // canPage compared years alone, so the month may still fall outside. With a range
            // starting in June 2020, going back from March 2021 lands on March 2020 and is moved
            // to June.
            showMonth(std::clamp(_shown.addYears(direction), monthOf(_first), monthOf(_last)));
            break;
        case View::years:
            _pageYear = firstYearOfPage() + direction * yearsPerPage;
            update();
            break;
    }
}

bool ZuvaCalendar::event(QEvent* event) {
    // Colours and fonts are read from the theme while painting, so a repaint is all a theme change
    // needs.
    if (event->type() == themeChangeEvent()) update();
    return QWidget::event(event);
}

void ZuvaCalendar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const ZuvaTextStyles& s = zuvaText(this);
    // The calendar lies on the dialog's `panel`.
    const Argb under = t.panel;
    const Argb accentInk = zuva_contrast::readable(t.voltageInk, t.voltage);
    const Argb ring = zuva_contrast::focusOn(t, under);
    const auto faded = [](Argb colour) { return colour.withOpacity(disabledOpacity); };

    // Header: the title with its caret, and the arrows.
    const ZuvaTextStyle titleStyle = zuvaSansText(s, titleSize, 600, t.ink);
    const QString heading = title();
    const QRect titleBox = titleRect();
    // Capped so that a long title leaves room for its caret inside the title area.
    const qreal titleWidth = std::min<qreal>(measureText(heading, titleStyle).width(),
                                             titleBox.width() - caretIcon - 12);
    // Hover is stored as a point: (-2, 0) stands for the title and (-3, -1) or (-3, 1) for the
    // arrows, as set in mouseMoveEvent.
    if (_hover == QPoint(-2, 0))
        paintZuvaInk(p,
                     QRectF(titleBox.left(), titleBox.center().y() - arrowBox / 2.0,
                            titleWidth + caretIcon + 16, arrowBox),
                     8, true, false, {.hover = t.paper2}, this);
    drawText(p, QRectF(titleBox.left() + 6, 0, titleWidth, headerHeight), heading, titleStyle,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    paintZuvaIcon(p,
                  QRectF(titleBox.left() + 10 + titleWidth, (headerHeight - caretIcon) / 2.0,
                         caretIcon, caretIcon),
                  _view == View::days ? ZuvaIcons::caretDown : ZuvaIcons::chevronUp, caretIcon,
                  t.inkMute.color());
    for (const int direction : {-1, 1}) {
        const QRect box = direction < 0 ? previousRect() : nextRect();
        const bool enabled = canPage(direction);
        if (enabled && _hover == QPoint(-3, direction))
            paintZuvaInk(p, box, 6, true, false, {.hover = t.paper2}, this);
        paintZuvaIcon(p, box, direction < 0 ? ZuvaIcons::back : ZuvaIcons::forward, arrowIcon,
                      (enabled ? t.inkMute : faded(t.inkMute)).color());
    }

    // A cell: hover, the chosen disc, today's ring, the keyboard's ring.
    const auto cell = [&](const QRect& box, const QString& text, bool chosen, bool today,
                          bool enabled, bool hovered, qreal radius) {
        // A radius of 0 asks for the round disc of a day; a positive one gives the inset rounded
        // tile of a month or year.
        const QRectF round = radius > 0 ? QRectF(box).adjusted(4, 4, -4, -4)
                                        : QRectF(box.center().x() - disc / 2 + 0.5,
                                                 box.center().y() - disc / 2 + 0.5, disc, disc);
        const qreal corner = radius > 0 ? radius : disc / 2;
        if (hovered && enabled && !chosen)
            paintZuvaInk(p, round, corner, true, false, {.hover = t.paper2}, this);
        // The choice takes precedence over today, so a chosen today shows the disc without the
        // thin ring. The outer ring appears only while the calendar has keyboard focus.
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.voltage.color());
            p.drawRoundedRect(round, corner, corner);
            if (hasFocus()) {
                p.setPen(QPen(ring.color(), 2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(round.adjusted(-2, -2, 2, 2), corner + 2, corner + 2);
            }
        } else if (today) {
            p.setPen(QPen(ring.color(), 1.5));
            p.setBrush(Qt::NoBrush);
            // Inset by half the 1.5 px pen, so the stroke ends at the outline of the disc.
            p.drawRoundedRect(round.adjusted(0.75, 0.75, -0.75, -0.75), corner, corner);
        }
        const Argb colour = chosen ? accentInk : enabled ? t.ink : faded(t.ink);
        drawText(p, box, text, zuvaSansText(s, daySize, chosen ? 700 : 500, colour),
                 Qt::AlignCenter, 1);
    };

    const QDate today = _today;
    switch (_view) {
        case View::days: {
            const ZuvaTextStyle weekday =
                zuvaMonoText(s, weekdaySize, 600, zuva_contrast::readable(t.inkSoft, under), 0.6);
            for (int c = 0; c < columns; ++c) {
                // Qt numbers the days 1 for Monday to 7 for Sunday. Starting from 7, column 0
                // gives 6 % 7 + 1 = 7 and column 1 gives 7 % 7 + 1 = 1.
                const int day = (int(english.firstDayOfWeek()) - 1 + c) % 7 + 1;
                drawText(p, QRect(c * cellWidth, headerHeight, cellWidth, weekdayHeight),
                         english.dayName(day, QLocale::ShortFormat).left(2), weekday,
                         Qt::AlignCenter, 1);
            }
            // Runs until the date leaves the shown month, so cells before the first and after the
            // last day stay blank.
            for (QDate date = _shown; monthOf(date) == _shown; date = date.addDays(1)) {
                const QRect box = dayRect(date);
                cell(box, QString::number(date.day()), date == _selected, date == today,
                     date >= _first && date <= _last, box.contains(_hover), 0);
            }
            break;
        }
        case View::months:
            for (int month = 1; month <= 12; ++month) {
                const QDate first(_shown.year(), month, 1);
                // Compared by month, so a month that the range covers only in part can still be
                // opened.
                const bool enabled = first >= monthOf(_first) && first <= monthOf(_last);
                const QRect box = monthRect(month);
                cell(box, english.standaloneMonthName(month, QLocale::ShortFormat),
                     _selected.year() == _shown.year() && _selected.month() == month, false,
                     enabled, box.contains(_hover), 10);
            }
            break;
        case View::years:
            for (int year = firstYearOfPage(); year < firstYearOfPage() + yearsPerPage; ++year) {
                const QRect box = yearRect(year);
                if (box.isEmpty()) continue;
                cell(box, QString::number(year), year == _selected.year(), false,
                     year >= _first.year(), box.contains(_hover), 10);
            }
            break;
    }
}

void ZuvaCalendar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Header parts are marked with negative points.
    QPoint hover = at;
    if (titleRect().contains(at)) hover = QPoint(-2, 0);
    if (previousRect().contains(at)) hover = QPoint(-3, -1);
    if (nextRect().contains(at)) hover = QPoint(-3, 1);
    if (hover != _hover) {
        _hover = hover;
        update();
    }
}

void ZuvaCalendar::leaveEvent(QEvent*) {
    // This point lies in no cell and matches none of the header marks.
    _hover = QPoint(-1, -1);
    update();
}

void ZuvaCalendar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    if (titleRect().contains(at)) {
        setView(_view == View::days ? View::years : View::days);
        return;
    }
    // page checks the range itself, so a click on a faded arrow has no effect.
    if (previousRect().contains(at)) return page(-1);
    if (nextRect().contains(at)) return page(1);
    switch (_view) {
        case View::days:
            for (QDate date = _shown; monthOf(date) == _shown; date = date.addDays(1))
                if (dayRect(date).contains(at) && date >= _first && date <= _last)
                    return select(date);
            break;
        case View::months:
            for (int month = 1; month <= 12; ++month) {
                const QDate first(_shown.year(), month, 1);
                if (!monthRect(month).contains(at) || first < monthOf(_first) ||
                    first > monthOf(_last))
                    continue;
                // The order counts: followShownMonth reads the month that showMonth has just set.
                showMonth(first);
                followShownMonth();
                return setView(View::days);
            }
            break;
        case View::years:
            for (int year = firstYearOfPage(); year < firstYearOfPage() + yearsPerPage; ++year) {
                if (!yearRect(year).contains(at) || year < _first.year()) continue;
                // Keeps the month on view in the picked year, moved to the nearest allowed month
                // at either end of the range.
                showMonth(
                    std::clamp(QDate(year, _shown.month(), 1), monthOf(_first), monthOf(_last)));
                followShownMonth();
                return setView(View::months);
            }
            break;
    }
}

void ZuvaCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The first press of the pair has already chosen the day, so the double click confirms it.
    // Elsewhere it is handled as one more press, so quick clicks on an arrow page once per click.
    if (_view == View::days && dayRect(_selected).contains(at)) {
        emit activated(_selected);
        return;
    }
    mousePressEvent(event);
}

void ZuvaCalendar::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const int key = event->key();
    if (_view == View::days) {
        QDate to = _selected;
        switch (key) {
            case Qt::Key_Left:
                to = to.addDays(-1);
                break;
            case Qt::Key_Right:
                to = to.addDays(1);
                break;
            case Qt::Key_Up:
                to = to.addDays(-7);
                break;
            case Qt::Key_Down:
                to = to.addDays(7);
                break;
            case Qt::Key_PageUp:
                // Qt shortens the day to fit the target month: 31 March less one month is the last
                // day of February.
                to = shift ? to.addYears(-1) : to.addMonths(-1);
                break;
            case Qt::Key_PageDown:
                to = shift ? to.addYears(1) : to.addMonths(1);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                emit activated(_selected);
                return;
            default:
                // Other keys go to the base class, which leaves them to the parent widget.
                return QWidget::keyPressEvent(event);
        }
        // At an end of the range the move is cut short, and select then sees no change. Showing
        // the month afterwards also brings back the chosen day when the arrows had paged away from
        // it.
        to = std::clamp(to, _first, _last);
        select(to);
        showMonth(monthOf(to));
        return;
    }
    // Years and months: the arrows move the shown one, Enter opens it.
    const int step = _view == View::years ? yearColumns : monthColumns;
    // Counted in years or months by view; Up and Down move by a whole row, 4 years or 3 months.
    int delta = 0;
    switch (key) {
        case Qt::Key_Left:
            delta = -1;
            break;
        case Qt::Key_Right:
            delta = 1;
            break;
        case Qt::Key_Up:
            delta = -step;
            break;
        case Qt::Key_Down:
            delta = step;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Here Enter goes one view deeper and does not emit activated; that happens from the
            // days view.
            if (_view == View::years) return setView(View::months);
            return setView(View::days);
        default:
            return QWidget::keyPressEvent(event);
    }
    // In the months view a step may cross into the neighbouring year: one right from December
    // shows January of the next.
    const QDate moved = _view == View::years ? _shown.addYears(delta) : _shown.addMonths(delta);
    showMonth(std::clamp(moved, monthOf(_first), monthOf(_last)));
    followShownMonth();
}

// Call it after showMonth. From the 31st, a jump to April chooses the 30th, and a further jump to
// May stays on the 30th, as the earlier day is not remembered.
void ZuvaCalendar::followShownMonth() {
    // A jump moves the choice too, kept on its day where the month has one,
    // so that OK gives a day of the month jumped to.
    const QDate day(_shown.year(), _shown.month(), std::min(_selected.day(), _shown.daysInMonth()));
    // The range may begin or end inside the month, so the day is clamped as well.
    select(std::clamp(day, _first, _last));
}

}  // namespace vornex
