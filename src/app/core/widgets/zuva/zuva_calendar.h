#pragma once

#include <QDate>
#include <QWidget>

namespace vornex {

// The kit's month calendar, drawn from the theme's tokens: a header with the
// month and year and the arrows to the months before and after, the weekday
// initials and the days, the chosen one on a `voltage` disc, today ringed,
// days outside the range faded and not choosable.
//
// The header's title jumps: a click shows the years (twenty to a page, the
// arrows turning pages), a year shows its months, a month shows its days;
// the choice moves with each jump, to its day in the month jumped to.
// The keyboard moves the choice (arrows by a day or a week, Page Up and Page
// Down by a month, with Shift by a year) and Enter chooses it, as a double
// click on a day does; in the years and the months the arrows and Enter pick.
class ZuvaCalendar : public QWidget {
    Q_OBJECT
public:
    enum class View { days, months, years };

    explicit ZuvaCalendar(QWidget* parent = nullptr);

    void setDateRange(QDate first, QDate last);
    QDate minimumDate() const { return _first; }
    QDate maximumDate() const { return _last; }
    // A date outside the range is not taken.
    void setSelectedDate(QDate date);
    QDate selectedDate() const { return _selected; }

    // The day ringed as today; the system's date unless set.
    void setToday(QDate today);

    View view() const { return _view; }
    // The month shown (its first day), in the days and the months views the year too.
    QDate shownMonth() const { return _shown; }
    // "March 2024", "2024", or "1940 – 1959".
    QString title() const;

    // Where things are, for clicks (widget coordinates).
    QRect titleRect() const;
    QRect previousRect() const;
    QRect nextRect() const;
    QRect dayRect(QDate date) const;   // empty when the day is not shown
    QRect monthRect(int month) const;  // 1–12, in the months view
    QRect yearRect(int year) const;    // empty when the year is not on the page

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void selectionChanged();
    // Enter, or a double click on a day.
    void activated(QDate date);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showMonth(QDate month);
    void setView(View view);
    void select(QDate date);
    void followShownMonth();
    bool canPage(int direction) const;
    void page(int direction);
    int firstYearOfPage() const;
    QRect bodyRect() const;
    QDate firstCellDate() const;

    QDate _first{1900, 1, 1};
    QDate _last{2100, 12, 31};
    QDate _selected;
    QDate _shown;
    QDate _today = QDate::currentDate();
    View _view = View::days;
    int _pageYear = 0;  // a year on the years view's page
    QPoint _hover{-1, -1};
};

}  // namespace vornex
