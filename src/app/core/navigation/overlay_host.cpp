#include "core/navigation/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/navigation/navigator.h"
#include "core/widgets/zuva/zuva_sheet.h"

namespace vornex {
namespace {

// The toolkit's modal barrier: black at 54 %.
constexpr Argb scrimColor = 0x8A000000;
constexpr double sheetHeightShare = 9.0 / 16.0;
// A sheet dragged down by more than this share of its height is dismissed.
constexpr double dismissDragShare = 0.25;
constexpr int dialogInset = 40;
constexpr QMargins snackMargins{15, 0, 15, 10};

}  // namespace

// One open sheet or dialog: the scrim over the whole host and the widget it
// shows. It takes every click and key while it is the top one.
class OverlayEntry : public QWidget {
public:
    enum class Kind { sheet, dialog };

    OverlayEntry(OverlayHost* host, Kind kind, QWidget* content, bool dismissible,
                 bool scrollControlled)
        : QWidget(host),
          _host(host),
          _kind(kind),
          _content(content),
          _dismissible(dismissible),
          _scrollControlled(scrollControlled) {
        setObjectName(kind == Kind::sheet ? QStringLiteral("sheetOverlay")
                                          : QStringLiteral("dialogOverlay"));
        setFocusPolicy(Qt::StrongFocus);
        content->setParent(this);
    }

    QWidget* content() const { return _content; }
    bool isClosing() const { return _closing; }
    bool isDismissible() const { return _dismissible; }
    Completer<QVariant>& result() { return _result; }
    QPointer<QWidget> restoreFocus;

    // Marks the entry closed; true the first time only.
    bool beginClosing() {
        if (_closing) return false;
        _closing = true;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setEnabled(false);
        return true;
    }

    void layoutContent() {
        setGeometry(_host->rect());
        const QRect area = rect();
        if (_kind == Kind::sheet) {
            // A sheet may ask for less width than the host gives sheets.
            const int width =
                std::min({area.width(), OverlayHost::maxSheetWidth, _content->maximumWidth()});
            const int limit =
                _scrollControlled ? area.height() : int(area.height() * sheetHeightShare);
            const int wanted = _content->hasHeightForWidth() ? _content->heightForWidth(width)
                                                             : _content->sizeHint().height();
            const int height = std::min(wanted, limit);
            _content->setGeometry((area.width() - width) / 2,
                                  area.height() - height + std::max(0, _drag), width, height);
        } else {
            const int width =
                std::clamp(_content->sizeHint().width(), 0,
                           std::min(OverlayHost::maxDialogWidth, area.width() - 2 * dialogInset));
            const int wanted = _content->hasHeightForWidth() ? _content->heightForWidth(width)
                                                             : _content->sizeHint().height();
            const int height = std::min(wanted, area.height() - 2 * dialogInset);
            _content->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width,
                                  height);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), scrimColor.color());
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            if (_dismissible) _host->finish(this, {});
            return;
        }
        QWidget::keyPressEvent(event);
    }

    // Presses reach the entry on the scrim, or from parts of the content that
    // take no clicks themselves (a sheet's handle and heading), which drag it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        _pressOnScrim = !_content->geometry().contains(event->position().toPoint());
        _dragging = !_pressOnScrim && _kind == Kind::sheet && _dismissible;
        _pressY = event->position().y();
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!_dragging) return;
        _drag = std::max(0, int(event->position().y() - _pressY));
        layoutContent();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (_dragging) {
            _dragging = false;
            const bool far = _drag > _content->height() * dismissDragShare;
            _drag = 0;
            if (far) {
                _host->finish(this, {});
            } else {
                layoutContent();
            }
            return;
        }
        if (_pressOnScrim && _dismissible &&
            !_content->geometry().contains(event->position().toPoint())) {
            _host->finish(this, {});
        }
        _pressOnScrim = false;
    }

private:
    OverlayHost* _host;
    Kind _kind;
    QWidget* _content;
    bool _dismissible;
    bool _scrollControlled;
    bool _closing = false;
    bool _pressOnScrim = false;
    bool _dragging = false;
    qreal _pressY = 0;
    int _drag = 0;
    Completer<QVariant> _result;
};

OverlayHost::OverlayHost(QWidget* window, Navigator* navigator, Clock& clock)
    : QWidget(window), _clock(clock) {
    setObjectName(QStringLiteral("overlayHost"));
    hide();
    window->installEventFilter(this);
    setGeometry(window->rect());
    if (navigator) {
        // Asked only while the host is shown, that is while an overlay is open.
        navigator->addBackHandler(this, [this] {
            dismissTop();
            return BackDecision::refuse;
        });
    }
}

OverlayHost::~OverlayHost() {
    // Waiters learn that their overlays went away.
    for (auto* entry : _entries) entry->result().complete(QVariant());
    if (_snackShown) _snackShown->closed.complete(SnackBarClosedReason::hidden);
    for (auto& pending : _snackQueue) pending.closed.complete(SnackBarClosedReason::hidden);
}

OverlayHost* OverlayHost::of(const QWidget* widget) {
    if (!widget) return nullptr;
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* host = qobject_cast<OverlayHost*>(const_cast<QWidget*>(at))) return host;
    }
    return widget->window()->findChild<OverlayHost*>(QString(), Qt::FindDirectChildrenOnly);
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (auto* entry : _entries) entry->layoutContent();
        placeSnackBar();
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<QVariant> OverlayHost::showModalBottomSheet(QWidget* sheet, SheetOptions options) {
    return open(new OverlayEntry(this, OverlayEntry::Kind::sheet, sheet, options.dismissible,
                                 options.scrollControlled));
}

QCoro::Task<QVariant> OverlayHost::showDialog(QWidget* dialog, DialogOptions options) {
    return open(
        new OverlayEntry(this, OverlayEntry::Kind::dialog, dialog, options.dismissible, false));
}

QCoro::Task<std::optional<QDate>> OverlayHost::showDatePicker(QDate initial, QDate first,
                                                              QDate last) {
    auto* card = new ZuvaDialogCard(new ZuvaDatePicker(initial, first, last));
    card->setObjectName(QStringLiteral("datePicker"));
    const QVariant picked = co_await showDialog(card);
    if (!picked.isValid()) co_return std::nullopt;
    co_return picked.toDate();
}

QCoro::Task<QVariant> OverlayHost::open(OverlayEntry* entry) {
    entry->restoreFocus = QApplication::focusWidget();
    _entries.push_back(entry);
    show();
    raise();
    entry->layoutContent();
    entry->show();
    entry->raise();
    entry->setFocus(Qt::PopupFocusReason);
    return entry->result().future();
}

void OverlayHost::finish(OverlayEntry* entry, const QVariant& result) {
    if (!entry->beginClosing()) return;
    std::erase(_entries, entry);
    entry->hide();
    entry->deleteLater();
    if (_entries.empty()) hide();
    if (entry->restoreFocus) entry->restoreFocus->setFocus(Qt::PopupFocusReason);
    entry->result().complete(result);
}

bool OverlayHost::close(const QWidget* inside, const QVariant& result) {
    for (const QWidget* at = inside; at && at != this; at = at->parentWidget()) {
        if (auto* entry = dynamic_cast<OverlayEntry*>(const_cast<QWidget*>(at))) {
            finish(entry, result);
            return true;
        }
    }
    return false;
}

bool OverlayHost::dismissTop() {
    if (_entries.empty() || !_entries.back()->isDismissible()) return false;
    finish(_entries.back(), {});
    return true;
}

QWidget* OverlayHost::topOverlay() const {
    return _entries.empty() ? nullptr : _entries.back()->content();
}

QCoro::Task<SnackBarClosedReason> OverlayHost::showSnackBar(SnackBarOptions options) {
    PendingSnackBar pending{std::move(options), {}};
    auto closed = pending.closed;
    _snackQueue.push_back(std::move(pending));
    if (!_snackShown) showNextSnackBar();
    return closed.future();
}

ZuvaSnackBar* OverlayHost::currentSnackBar() const {
    return _snackBar;
}

void OverlayHost::showNextSnackBar() {
    if (_snackQueue.empty()) return;
    _snackShown.emplace(std::move(_snackQueue.front()));
    _snackQueue.pop_front();
    const auto& options = _snackShown->options;
    auto onAction = options.onAction;
    auto acted = std::make_shared<bool>(false);
    _snackBar = new ZuvaSnackBar(
        options.message, options.actionLabel, options.background,
        [this, onAction, acted] {
            if (std::exchange(*acted, true)) return;
            // Closes first, so the action meets the next state.
            endSnackBar(SnackBarClosedReason::action);
            if (onAction) onAction();
        },
        parentWidget());
    placeSnackBar();
    _snackBar->show();
    // Modal overlays stay above snack bars.
    raise();
    if (!options.persistent) {
        _snackTimer = _clock.schedule(options.duration,
                                      [this] { endSnackBar(SnackBarClosedReason::timeout); });
    }
}

void OverlayHost::endSnackBar(SnackBarClosedReason reason) {
    if (!_snackShown) return;
    _snackTimer.cancel();
    auto shown = std::move(*_snackShown);
    _snackShown.reset();
    if (_snackBar) {
        _snackBar->hide();
        _snackBar->deleteLater();
        _snackBar = nullptr;
    }
    shown.closed.complete(reason);
    showNextSnackBar();
}

void OverlayHost::hideCurrentSnackBar() {
    endSnackBar(SnackBarClosedReason::hidden);
}

void OverlayHost::clearSnackBars() {
    for (auto& pending : std::exchange(_snackQueue, {})) {
        pending.closed.complete(SnackBarClosedReason::hidden);
    }
    hideCurrentSnackBar();
}

void OverlayHost::placeSnackBar() {
    if (!_snackBar) return;
    const QRect area = parentWidget()->rect().marginsRemoved(snackMargins);
    const int width = std::min(area.width(), maxDialogWidth);
    const int height = _snackBar->heightForWidth(width);
    _snackBar->setGeometry(area.left() + (area.width() - width) / 2, area.bottom() + 1 - height,
                           width, height);
}

void popCurrentRoute(QWidget* from, const QVariant& result) {
    if (auto* host = OverlayHost::of(from); host && host->close(from, result)) return;
    if (auto* navigator = Navigator::of(from)) navigator->requestBack();
}

}  // namespace vornex
