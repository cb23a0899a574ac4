#pragma once

#include <QDate>
#include <QTime>
#include <QWidget>
#include <functional>

#include "core/theme/argb.h"
#include "core/widgets/zuva/zuva_snack_bar_tone.h"

class QScrollArea;
class QSpinBox;
class QVBoxLayout;

namespace vornex {

class ZuvaButton;
class ZuvaCalendar;
struct AppTheme;
struct SnackBarOptions;

// The kit's floating sheet card, for OverlayHost::showModalBottomSheet: on a
// transparent background, a `panel` card with a 1-px `line` border and
// radius 14, 10 px from the left, right and bottom edges, topped by a 36 × 4
// grab handle. A heading stays put; the body scrolls when the sheet is
// given less height than it asks for.
class ZuvaSheetCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int outerMargin = 10;
    static constexpr int radius = 14;

    explicit ZuvaSheetCard(QWidget* body, QWidget* heading = nullptr, QWidget* parent = nullptr);

    QWidget* body() const { return _body; }
    QScrollArea* scrollArea() const { return _scroll; }
    // The painted card inside the outer margins.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _heading;
    QWidget* _body;
    QScrollArea* _scroll;
};

// A dialog's card from the dialog record (its background, radius and
// border), holding `content` with 24 px of padding.
class ZuvaDialogCard : public QWidget {
    Q_OBJECT
public:
    // Dialogs and snack bars are no wider than this.
    static constexpr int maxWidth = 560;

    explicit ZuvaDialogCard(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _content;
};

// The date-picker dialog's content: the kit's calendar limited to `first`
// … `last`, starting on `initial` (moved into the range), and Cancel / OK. OK, Enter or a double
// click on a day closes the dialog with the chosen QDate.
class ZuvaDatePicker : public QWidget {
    Q_OBJECT
public:
    ZuvaDatePicker(QDate initial, QDate first, QDate last, QDate today = QDate::currentDate(),
                   QWidget* parent = nullptr);
    ZuvaCalendar* calendar() const { return _calendar; }
    ZuvaButton* okButton() const { return _ok; }
    ZuvaButton* cancelButton() const { return _cancel; }

private:
    ZuvaCalendar* _calendar;
    ZuvaButton* _cancel;
    ZuvaButton* _ok;
};

// The time-picker dialog's content: hour (0–23) and minute fields, two digits
// each and wrapping, starting on `initial`, and Cancel / OK. OK or Enter
// closes the dialog with the chosen QTime (seconds 0).
class ZuvaTimePicker : public QWidget {
    Q_OBJECT
public:
    explicit ZuvaTimePicker(QTime initial, QWidget* parent = nullptr);
    QSpinBox* hourField() const { return _hour; }
    QSpinBox* minuteField() const { return _minute; }
    ZuvaButton* okButton() const { return _ok; }
    ZuvaButton* cancelButton() const { return _cancel; }
    QTime time() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();

    QSpinBox* _hour;
    QSpinBox* _minute;
    ZuvaButton* _cancel;
    ZuvaButton* _ok;
};

// What a snack bar paints with. The message and the action follow the
// background they sit on, not the page: each reads at 4.5:1 or better on it.
struct ZuvaSnackBarColors {
    Argb background;
    Argb text;
    Argb action;

    // The tone's background (the snack-bar record's `panel`, or `magma` for
    // an error), or `background` when given, and the foregrounds for it.
    static ZuvaSnackBarColors of(const AppTheme& theme, SnackBarTone tone,
                                 std::optional<Argb> background = {});
};

// One snack bar from the snack-bar record: the message and, when given, an
// action and a close control at the end.
class ZuvaSnackBar : public QWidget {
    Q_OBJECT
public:
    ZuvaSnackBar(const QString& message, const QString& actionLabel, SnackBarTone tone,
                 std::optional<Argb> background, std::function<void()> onAction,
                 QWidget* parent = nullptr);
    QString message() const { return _message; }
    SnackBarTone tone() const { return _tone; }
    // None: the tone's own.
    std::optional<Argb> background() const { return _background; }
    // As painted in the current theme.
    ZuvaSnackBarColors colors() const;
    // Null without an action.
    QWidget* actionButton() const { return _action; }
    // Gives the bar a close control at its end, which runs `onClose`.
    void setOnClose(std::function<void()> onClose);
    // Null without one.
    QWidget* closeButton() const { return _close; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF textRect() const;
    // The width of the action and the close control at the bar's end.
    int trailingWidth() const;
    void placeControls();

    QString _message;
    SnackBarTone _tone;
    std::optional<Argb> _background;
    QWidget* _action = nullptr;
    QWidget* _close = nullptr;
};

}  // namespace vornex
