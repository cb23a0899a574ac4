#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QPointer>
#include <QTime>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "core/navigation/pop_current_route.h"
#include "core/widgets/zuva/zuva_snack_bar_tone.h"

#include "core/theme/argb.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"

namespace vornex {

class Navigator;
class OverlayEntry;
class ZuvaSnackBar;

// A draggable sheet's heights, as fractions of the window's height. Long
// pickers and forms open part-way up and let the user pull them taller or
// push them away, instead of taking a fixed share.
struct SheetHeights {
    double initial = 0.6;
    double min = 0.3;
    double max = 0.9;
};

struct SheetOptions {
    // A scroll-controlled sheet may take the window's whole height; any other
    // stops at 9/16 of it and its content scrolls inside.
    bool scrollControlled = false;
    bool dismissible = true;
    // Makes the sheet draggable: it is exactly `initial` of the window tall,
    // whatever it asks for (its content scrolls inside), dragging its handle
    // or heading resizes it between `min` and `max`, and letting go below
    // `min` closes it with no result (a sheet that may not be dismissed stops
    // at `min`). Out-of-range values are brought into 0…1 and min ≤ initial ≤ max.
    // A body shorter than the sheet gets the spare height: a column of rows
    // ends with a stretch.
    std::optional<SheetHeights> heights;
    // In place of the dimming scrim; a clear one still takes the clicks.
    std::optional<Argb> scrimColor;
};

struct DialogOptions {
    bool dismissible = true;
    // The dialog covers the whole window (a full-window page such as an
    // incoming call) instead of sitting centred at its size.
    bool fullWindow = false;
};

// A snack bar's role: the snack-bar record's look, or the alert colour for
// a failure.
struct SnackBarOptions {
    QString message;
    // An action shown at the end when it has a label; it runs once and closes the bar.
    QString actionLabel;
    std::function<void()> onAction;
    SnackBarTone tone = SnackBarTone::standard;
    // In place of the tone's background; the texts follow it.
    std::optional<Argb> background;
    std::chrono::milliseconds duration{4000};
    // Stays until the action, its close control, Esc, hideCurrentSnackBar()
    // or clearSnackBars().
    bool persistent = false;
    // A page's bottom bar: while it is shown the snack bar sits above it,
    // so that it covers none of the bar's buttons.
    QPointer<QWidget> above;
};

// dismissed: by the user, with the close control or Esc.
enum class SnackBarClosedReason { timeout, action, hidden, dismissed };

// The window's layer above its content: modal bottom sheets, dialogs,
// anchored pop-ups and snack bars. Sheets, dialogs and pop-ups stack, each
// over a layer that takes every click meant for what lies beneath (a scrim
// for sheets and dialogs, a clear one for pop-ups); each is awaited until it
// closes and gives the result it closed with, or an invalid QVariant when
// dismissed (a click outside, Esc, the navigator's back request, dragging a
// sheet down). The keyboard stays in the top one: Tab and Shift+Tab cycle
// through its controls only, and the wheel and the scrolling keys move its
// content, never the page beneath. Closing happens once: a closing overlay
// leaves at once, takes no more input, and the keyboard focus goes back to
// where it was before it opened (to the widget that had it last when the
// opener cleared it first), if that widget is still shown and enabled. A dialog whose only control
// is a button (a message with "OK") opens with the focus on it, and Enter presses it. Snack bars
// sit under the modal overlays, one at a time, in order; a persistent one has a close control, and
// Esc closes it when no modal overlay is open (through the navigator).
//
// It covers its parent (the window; a main window's central widget, below
// its menu bar) and follows its size; it is shown only while a sheet, dialog
// or pop-up is open.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    // With a navigator, its back requests close the top overlay first.
    explicit OverlayHost(QWidget* window, Navigator* navigator = nullptr,
                         Clock& clock = Clock::system());
    ~OverlayHost() override;

    // The host of `widget`'s window; null when it has none.
    static OverlayHost* of(const QWidget* widget);

    Clock& clock() const { return _clock; }

    // The sheet sits at the bottom, centred, as wide as the window up to
    // `maxSheetWidth` (or the sheet's own maximum width), as tall as it asks within its limit. A
    // transparent widget draws its own card (ZuvaSheetCard). The host owns `sheet`.
    QCoro::Task<QVariant> showModalBottomSheet(QWidget* sheet, SheetOptions options = {});
    // `dialog` is centred and drawn as given (ZuvaDialogCard draws the card).
    QCoro::Task<QVariant> showDialog(QWidget* dialog, DialogOptions options = {});
    // A small card or menu beside `anchor`, for overflow menus and details
    // that belong to one control: below it, or above when it does not fit
    // there, lined up with the anchor's left edge (its right edge when that
    // fits better), always inside the window, at its size hint. Drawn as given
    // (ZuvaPopupCard draws a card); closed by a choice (close() or
    // popCurrentRoute() from inside), or with no result by Esc or a click
    // outside, which reaches nothing beneath. The host owns `popup`. Without an
    // anchor nothing opens and it gives no result.
    QCoro::Task<QVariant> showPopup(QWidget* anchor, QWidget* popup);
    // The same beside `area`, a rect in `anchor`'s coordinates: a point (an
    // empty rect at the pointer, for a right-click) or a part of it (a row).
    QCoro::Task<QVariant> showPopup(QWidget* anchor, const QRect& area, QWidget* popup);
    // A dialog with the kit's calendar from `first` to `last`, starting on
    // `initial` (moved into the range), today from the host's clock; nothing
    // when cancelled or dismissed.
    QCoro::Task<std::optional<QDate>> showDatePicker(QDate initial, QDate first, QDate last);
    // A dialog of hour and minute starting on `initial`; nothing when
    // cancelled or dismissed.
    QCoro::Task<std::optional<QTime>> showTimePicker(QTime initial);

    QCoro::Task<SnackBarClosedReason> showSnackBar(SnackBarOptions options);
    void hideCurrentSnackBar();
    // Hides the current snack bar and drops the queued ones.
    void clearSnackBars();
    ZuvaSnackBar* currentSnackBar() const;

    // Closes the open sheet, dialog or pop-up that holds `inside` with `result`; one
    // that is closing already ignores it. False when `inside` is in none.
    bool close(const QWidget* inside, const QVariant& result = {});
    // Dismisses the top sheet, dialog or pop-up when it may be dismissed.
    bool dismissTop();
    int openCount() const { return static_cast<int>(_entries.size()); }
    // The widget given for the top sheet, dialog or pop-up; null when none is open.
    QWidget* topOverlay() const;

    static constexpr int maxSheetWidth = 640;
    // A pop-up's distance from its anchor, and from the window's edges.
    static constexpr int popupGap = 4;
    static constexpr int popupMargin = 8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayEntry;

    QCoro::Task<QVariant> open(OverlayEntry* entry);
    QCoro::Task<QVariant> openPopup(QWidget* anchor, std::optional<QRect> area, QWidget* popup);
    void finish(OverlayEntry* entry, const QVariant& result);
    void showNextSnackBar();
    void endSnackBar(SnackBarClosedReason reason);
    void placeSnackBar();

    struct PendingSnackBar {
        SnackBarOptions options;
        Completer<SnackBarClosedReason> closed;
    };

    Clock& _clock;
    QPointer<Navigator> _navigator;
    std::vector<OverlayEntry*> _entries;
    QPointer<QWidget> _focusLeft;
    std::deque<PendingSnackBar> _snackQueue;
    std::optional<PendingSnackBar> _snackShown;
    QPointer<ZuvaSnackBar> _snackBar;
    Subscription _snackTimer;
};

}  // namespace vornex
