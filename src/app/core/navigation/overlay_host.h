#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/theme/argb.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"

namespace vornex {

class Navigator;
class OverlayEntry;
class ZuvaSnackBar;

struct SheetOptions {
    // A scroll-controlled sheet may take the window's whole height; any other
    // stops at 9/16 of it and its content scrolls inside.
    bool scrollControlled = false;
    bool dismissible = true;
};

struct DialogOptions {
    bool dismissible = true;
};

struct SnackBarOptions {
    QString message;
    // An action shown at the end when it has a label; it runs once and closes the bar.
    QString actionLabel;
    std::function<void()> onAction;
    // In place of the snack-bar record's background.
    std::optional<Argb> background;
    std::chrono::milliseconds duration{4000};
    // Stays until the action, hideCurrentSnackBar() or clearSnackBars().
    bool persistent = false;
};

enum class SnackBarClosedReason { timeout, action, hidden };

// The window's layer above its content: modal bottom sheets, dialogs and
// snack bars. Sheets and dialogs stack, each over a scrim that takes every
// click meant for what lies beneath; each is awaited until it closes and
// gives the result it closed with, or an invalid QVariant when dismissed (a
// click on the scrim, Esc, the navigator's back request, dragging a sheet
// down). Closing happens once: a closing overlay leaves at once, takes no
// more input, and the keyboard focus goes back to where it was before it
// opened. Snack bars sit under the modal overlays, one at a time, in order.
//
// It covers its parent (the window) and follows its size; it is shown only
// while a sheet or dialog is open.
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
    // A dialog with a calendar from `first` to `last`, starting on `initial`
    // (moved into the range); nothing when cancelled or dismissed.
    QCoro::Task<std::optional<QDate>> showDatePicker(QDate initial, QDate first, QDate last);

    QCoro::Task<SnackBarClosedReason> showSnackBar(SnackBarOptions options);
    void hideCurrentSnackBar();
    // Hides the current snack bar and drops the queued ones.
    void clearSnackBars();
    ZuvaSnackBar* currentSnackBar() const;

    // Closes the open sheet or dialog that holds `inside` with `result`; one
    // that is closing already ignores it. False when `inside` is in none.
    bool close(const QWidget* inside, const QVariant& result = {});
    // Dismisses the top sheet or dialog when it may be dismissed.
    bool dismissTop();
    int openCount() const { return static_cast<int>(_entries.size()); }
    // The widget given for the top sheet or dialog; null when none is open.
    QWidget* topOverlay() const;

    static constexpr int maxSheetWidth = 640;
    static constexpr int maxDialogWidth = 560;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayEntry;

    QCoro::Task<QVariant> open(OverlayEntry* entry);
    void finish(OverlayEntry* entry, const QVariant& result);
    void showNextSnackBar();
    void endSnackBar(SnackBarClosedReason reason);
    void placeSnackBar();

    struct PendingSnackBar {
        SnackBarOptions options;
        Completer<SnackBarClosedReason> closed;
    };

    Clock& _clock;
    std::vector<OverlayEntry*> _entries;
    std::deque<PendingSnackBar> _snackQueue;
    std::optional<PendingSnackBar> _snackShown;
    QPointer<ZuvaSnackBar> _snackBar;
    Subscription _snackTimer;
};

// "Pop the current route" from `from`: closes the sheet or dialog holding it
// with `result`, or else makes the navigator's back request for its page.
void popCurrentRoute(QWidget* from, const QVariant& result = {});

}  // namespace vornex
