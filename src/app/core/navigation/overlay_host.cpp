#include "core/navigation/overlay_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_calendar.h"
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

SheetHeights normalised(SheetHeights heights) {
    const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    heights.max = unit(heights.max);
    heights.min = std::min(unit(heights.min), heights.max);
    heights.initial = std::clamp(unit(heights.initial), heights.min, heights.max);
    return heights;
}

// `value` moved into lo…hi, or lo when the range is empty.
int within(int value, int lo, int hi) {
    return std::max(lo, std::min(value, hi));
}

// What may take the focus by Tab inside `scope` (not `scope` itself), as
// QWidget's own focus chain decides.
bool takesTabFocus(const QWidget* widget, const QWidget* scope) {
    return widget != scope && scope->isAncestorOf(widget) && widget->isEnabled() &&
           widget->isVisibleTo(scope) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !widget->focusProxy();
}

// The central widget of a main window, whose menu bar stays usable and
// undimmed: only the content is covered. Null for any other window.
QWidget* mainContent(const QWidget* window) {
    const auto* main = qobject_cast<const QMainWindow*>(window);
    return main ? main->centralWidget() : nullptr;
}

// What the host covers, in its window: the main window's content, else all.
QRect coveredRect(const QWidget* window) {
    const QWidget* content = mainContent(window);
    return content ? content->geometry() : window->rect();
}

// Takes the host to what it covers, following a main window's content
// (installing the filter again changes nothing).
void follow(OverlayHost* host) {
    if (QWidget* content = mainContent(host->parentWidget())) content->installEventFilter(host);
    host->setGeometry(coveredRect(host->parentWidget()));
}

}  // namespace

// One open sheet, dialog or pop-up: the layer over the whole host and the
// widget it shows. It takes every click and key while it is the top one.
class OverlayEntry : public QWidget {
public:
    enum class Kind { sheet, dialog, popup };

    OverlayEntry(OverlayHost* host, Kind kind, QWidget* content, bool dismissible)
        : QWidget(host), _host(host), _kind(kind), _content(content), _dismissible(dismissible) {
        static const char* const names[] = {"sheetOverlay", "dialogOverlay", "popupOverlay"};
        setObjectName(QString::fromLatin1(names[int(kind)]));
        setFocusPolicy(Qt::StrongFocus);
        content->setParent(this);
        if (kind == Kind::sheet && !ownScrollArea()) wrapInScrollArea();
    }

    void setScrollControlled(bool scrollControlled) { _scrollControlled = scrollControlled; }
    void setFullWindow(bool fullWindow) { _fullWindow = fullWindow; }
    void setScrim(Argb scrim) { _scrim = scrim; }
    void setHeights(SheetHeights heights) {
        _heights = normalised(heights);
        _extent = _heights->initial;
    }
    void setAnchor(QWidget* anchor, std::optional<QRect> area) {
        _anchor = anchor;
        _anchorArea = area;
    }

    QWidget* content() const { return _content; }
    bool isPopup() const { return _kind == Kind::popup; }

    // A dialog's default button, which Enter presses: its only control, when
    // that is a button (an "OK" that closes a message); null otherwise.
    ZuvaButton* defaultButton() const {
        if (_kind != Kind::dialog) return nullptr;
        QWidget* only = nullptr;
        for (QWidget* child : _content->findChildren<QWidget*>()) {
            if (!takesTabFocus(child, this)) continue;
            if (only) return nullptr;
            only = child;
        }
        return qobject_cast<ZuvaButton*>(only);
    }
    // What the layout places: the content, or the scroll area around it.
    QWidget* box() const { return _frame ? static_cast<QWidget*>(_frame) : _content; }
    bool isClosing() const { return _closing; }
    bool isDismissible() const { return _dismissible; }
    Completer<QVariant>& result() { return _result; }
    QPointer<QWidget> restoreFocus;

    // From now on it takes no input.
    void beginClosing() {
        _closing = true;
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setEnabled(false);
    }

    void layoutContent() {
        setGeometry(_host->rect());
        switch (_kind) {
            case Kind::sheet:
                return layoutSheet(rect());
            case Kind::dialog:
                return layoutDialog(rect());
            case Kind::popup:
                return layoutPopup(rect());
        }
    }

protected:
    bool event(QEvent* event) override {
        // The content asks for another size (its text, its data or its theme
        // changed), or may have while the window was hidden.
        const auto type = event->type();
        if ((type == QEvent::LayoutRequest || type == QEvent::Show) && !_closing) layoutContent();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        if (_kind == Kind::popup) return;
        QPainter painter(this);
        painter.fillRect(rect(), _scrim.color());
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            if (_dismissible) _host->finish(this, {});
            return;
        }
        // Enter that no control inside took presses the dialog's default button.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
            if (ZuvaButton* button = defaultButton()) {
                QCoreApplication::sendEvent(button, event);
                return;
            }
        }
        if (event->modifiers() == Qt::NoModifier && scrollByKey(event->key())) return;
        QWidget::keyPressEvent(event);
    }

    // Tab and Shift+Tab reach here from every control inside; they go round
    // this overlay's controls in the window's focus order and never leave it.
    bool focusNextPrevChild(bool next) override {
        if (_closing) return QWidget::focusNextPrevChild(next);
        QWidget* from = window()->focusWidget();
        if (!from || (from != this && !isAncestorOf(from))) from = this;
        for (QWidget* at = from;;) {
            at = next ? at->nextInFocusChain() : at->previousInFocusChain();
            if (!at || at == from) break;
            if (!takesTabFocus(at, this)) continue;
            at->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            reveal(at);
            return true;
        }
        // Nothing else takes it (the focused control is going): the overlay keeps it.
        if (from != this && !takesTabFocus(from, this)) setFocus(Qt::OtherFocusReason);
        return true;
    }

    // The content scrolls with the wheel wherever the pointer is on it; what
    // it does not take stays here, away from the page beneath.
    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        const QPoint at = event->position().toPoint();
        QAbstractScrollArea* area = scrollArea();
        if (!area || !box()->geometry().contains(at)) return;
        // Over the scroll area it has had its turn already.
        if (QRect(area->mapTo(this, QPoint()), area->size()).contains(at)) return;
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->value() - event->angleDelta().y() * QApplication::wheelScrollLines() *
                                         bar->singleStep() / QWheelEvent::DefaultDeltasPerStep);
    }

    // Presses reach the entry outside the content, or from parts of the
    // content that take no clicks themselves (a sheet's handle and heading),
    // which drag it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        _pressOnScrim = !box()->geometry().contains(event->position().toPoint());
        _dragging = !_pressOnScrim && _kind == Kind::sheet && (_dismissible || _heights);
        _pressY = event->position().y();
        _pressExtent = _extent;
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!_dragging) return;
        const qreal moved = event->position().y() - _pressY;
        if (_heights) {
            // Up and down between the bounds; below the minimum the sheet
            // slides down whole, as it will when let go.
            const double wanted = _pressExtent - moved / std::max(1, height());
            _extent = std::clamp(wanted, _heights->min, _heights->max);
            _drag = _dismissible && wanted < _heights->min
                        ? qRound((_heights->min - wanted) * height())
                        : 0;
        } else {
            _drag = std::max(0, int(moved));
        }
        layoutContent();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (_dragging) {
            _dragging = false;
            const bool far = _heights ? _drag > QApplication::startDragDistance()
                                      : _drag > box()->height() * dismissDragShare;
            _drag = 0;
            if (far) {
                _host->finish(this, {});
            } else {
                layoutContent();
            }
            return;
        }
        if (_pressOnScrim && _dismissible &&
            !box()->geometry().contains(event->position().toPoint())) {
            _host->finish(this, {});
        }
        _pressOnScrim = false;
    }

private:
    void layoutSheet(const QRect& area) {
        // A sheet may ask for less width than the host gives sheets.
        const int width =
            std::min({area.width(), OverlayHost::maxSheetWidth, _content->maximumWidth()});
        int height = 0;
        if (_heights) {
            height = qRound(area.height() * _extent);
        } else {
            const int limit =
                _scrollControlled ? area.height() : int(area.height() * sheetHeightShare);
            const int wanted = _content->hasHeightForWidth() ? _content->heightForWidth(width)
                                                             : _content->sizeHint().height();
            height = std::min(wanted, limit);
        }
        box()->setGeometry((area.width() - width) / 2, area.height() - height + std::max(0, _drag),
                           width, height);
        if (_frame) fillFrame(width, height);
    }

    // A sheet taller than its room scrolls: the content keeps the height it
    // asks for, at least the frame's, and is as wide as the frame leaves it
    // beside the scroll bar when that shows.
    void fillFrame(int width, int height) {
        const auto wantedAt = [this](int w) {
            return _content->hasHeightForWidth() ? _content->heightForWidth(w)
                                                 : _content->sizeHint().height();
        };
        int inner = width;
        int wanted = wantedAt(inner);
        if (wanted > height) {
            inner = std::max(0, width - _frame->verticalScrollBar()->sizeHint().width());
            wanted = wantedAt(inner);
        }
        _filling = true;
        _content->resize(inner, std::max(wanted, height));
        _filling = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Inside the frame the content's own size changes (adjustSize, a new
        // hint) reach the frame, not this entry: the layout runs again.
        const auto type = event->type();
        const bool asks = type == QEvent::LayoutRequest || (type == QEvent::Resize && !_filling);
        if (watched == _content && asks && !_closing)
            QMetaObject::invokeMethod(
                this, [this] { layoutContent(); }, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }

    void layoutDialog(const QRect& area) {
        if (_fullWindow) return _content->setGeometry(area);
        const int width =
            std::clamp(_content->sizeHint().width(), 0,
                       std::min(ZuvaDialogCard::maxWidth, area.width() - 2 * dialogInset));
        const int wanted = _content->hasHeightForWidth() ? _content->heightForWidth(width)
                                                         : _content->sizeHint().height();
        const int height = std::min(wanted, area.height() - 2 * dialogInset);
        _content->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width,
                              height);
    }

    // Below the anchor when it fits, else above when it fits there, else on
    // the roomier side cut to the room; then pushed inside the window.
    void layoutPopup(const QRect& area) {
        if (_anchor) {
            const QWidget* base = _host->parentWidget();
            const QRect area = _anchorArea.value_or(_anchor->rect());
            const QPoint origin = base->isAncestorOf(_anchor)
                                      ? mapFrom(base, _anchor->mapTo(base, area.topLeft()))
                                      : mapFromGlobal(_anchor->mapToGlobal(area.topLeft()));
            _anchorRect = QRect(origin, area.size());
        }
        const int margin = OverlayHost::popupMargin;
        const int gap = OverlayHost::popupGap;
        const QRect room = area.marginsRemoved({margin, margin, margin, margin});
        const QSize hint = _content->sizeHint()
                               .expandedTo(_content->minimumSize())
                               .boundedTo(_content->maximumSize());
        const int width = std::clamp(hint.width(), 0, std::max(0, room.width()));
        const int wanted =
            _content->hasHeightForWidth() ? _content->heightForWidth(width) : hint.height();
        const int roomEnd = room.top() + room.height();
        const int spaceBelow = roomEnd - (_anchorRect.top() + _anchorRect.height() + gap);
        const int spaceAbove = _anchorRect.top() - gap - room.top();
        const bool below =
            wanted <= spaceBelow || (wanted > spaceAbove && spaceBelow >= spaceAbove);
        int height = std::min(wanted, std::max(below ? spaceBelow : spaceAbove, 0));
        if (height <= 0) height = std::min(wanted, std::max(room.height(), 0));
        const int y = below ? _anchorRect.top() + _anchorRect.height() + gap
                            : _anchorRect.top() - gap - height;
        int x = _anchorRect.left();
        const int roomRight = room.left() + room.width();
        if (x + width > roomRight) x = _anchorRect.left() + _anchorRect.width() - width;
        _content->setGeometry(within(x, room.left(), roomRight - width),
                              within(y, room.top(), roomEnd - height), width, height);
    }

    // The scroll area the content brings, if any.
    QAbstractScrollArea* ownScrollArea() const {
        if (auto* card = qobject_cast<ZuvaSheetCard*>(_content)) return card->scrollArea();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(_content)) return area;
        return _content->findChild<QAbstractScrollArea*>();
    }

    void wrapInScrollArea() {
        _frame = new QScrollArea(this);
        _frame->setObjectName(QStringLiteral("sheetScroll"));
        _frame->setFrameShape(QFrame::NoFrame);
        _frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _frame->setWidgetResizable(false);
        _frame->setWidget(_content);
        // The sheet paints its own card: the scrim shows around it.
        _frame->setAutoFillBackground(false);
        _frame->viewport()->setAutoFillBackground(false);
        _content->setAutoFillBackground(false);
        _content->installEventFilter(this);
    }

    // The scroll area that holds the content's body, if any.
    QAbstractScrollArea* scrollArea() const {
        if (_frame) return _frame;
        if (auto* card = qobject_cast<ZuvaSheetCard*>(_content)) return card->scrollArea();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(_content)) return area;
        return _content->findChild<QAbstractScrollArea*>();
    }

    bool scrollByKey(int key) {
        static constexpr std::pair<int, QAbstractSlider::SliderAction> actions[] = {
            {Qt::Key_Up, QAbstractSlider::SliderSingleStepSub},
            {Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd},
            {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
            {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd},
            {Qt::Key_Home, QAbstractSlider::SliderToMinimum},
            {Qt::Key_End, QAbstractSlider::SliderToMaximum},
        };
        QAbstractScrollArea* area = scrollArea();
        const auto* found = std::find_if(std::begin(actions), std::end(actions),
                                         [key](const auto& entry) { return entry.first == key; });
        if (!area || found == std::end(actions)) return false;
        area->verticalScrollBar()->triggerAction(found->second);
        return true;
    }

    // Scrolls every scroll area between `widget` and the entry so it shows.
    void reveal(QWidget* widget) {
        for (QWidget* at = widget->parentWidget(); at && at != this; at = at->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(at)) area->ensureWidgetVisible(widget);
        }
    }

    OverlayHost* _host;
    Kind _kind;
    QWidget* _content;
    QScrollArea* _frame = nullptr;  // around a sheet that brings no scroll area
    bool _filling = false;
    bool _dismissible;
    bool _scrollControlled = false;
    bool _fullWindow = false;
    Argb _scrim = scrimColor;
    std::optional<SheetHeights> _heights;
    double _extent = 0;  // a draggable sheet's height now, as a share of the window's
    QPointer<QWidget> _anchor;
    std::optional<QRect> _anchorArea;  // in the anchor's coordinates; none: all of it
    QRect _anchorRect;                 // where the anchor was last seen, in the entry's coordinates
    bool _closing = false;
    bool _pressOnScrim = false;
    bool _dragging = false;
    qreal _pressY = 0;
    double _pressExtent = 0;
    int _drag = 0;
    Completer<QVariant> _result;
};

OverlayHost::OverlayHost(QWidget* window, Navigator* navigator, Clock& clock)
    : QWidget(window), _clock(clock), _navigator(navigator) {
    setObjectName(QStringLiteral("overlayHost"));
    hide();
    window->installEventFilter(this);
    follow(this);
    // The last widget of the window whose focus went to none (a field an
    // opener takes the keyboard from before a sheet), until another has it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now && now->window() == this->window())
            _focusLeft = nullptr;
        else if (!now && old && old->window() == this->window())
            _focusLeft = old;
    });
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
    const auto type = event->type();
    const bool content = watched == mainContent(parentWidget());
    const bool moved = type == QEvent::Resize || (content && type == QEvent::Move);
    if ((watched == parentWidget() || content) && moved) {
        if (content) {
            setGeometry(coveredRect(parentWidget()));
        } else {
            follow(this);
        }
        for (auto* entry : _entries) entry->layoutContent();
        placeSnackBar();
        // The window lays out its own children after this filter: pop-ups
        // follow their anchors once it has.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (auto* entry : _entries)
                    if (entry->isPopup()) entry->layoutContent();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<QVariant> OverlayHost::showModalBottomSheet(QWidget* sheet, SheetOptions options) {
    auto* entry = new OverlayEntry(this, OverlayEntry::Kind::sheet, sheet, options.dismissible);
    entry->setScrollControlled(options.scrollControlled);
    if (options.heights) entry->setHeights(*options.heights);
    if (options.scrimColor) entry->setScrim(*options.scrimColor);
    return open(entry);
}

QCoro::Task<QVariant> OverlayHost::showDialog(QWidget* dialog, DialogOptions options) {
    auto* entry = new OverlayEntry(this, OverlayEntry::Kind::dialog, dialog, options.dismissible);
    entry->setFullWindow(options.fullWindow);
    return open(entry);
}

QCoro::Task<QVariant> OverlayHost::showPopup(QWidget* anchor, QWidget* popup) {
    return openPopup(anchor, std::nullopt, popup);
}

QCoro::Task<QVariant> OverlayHost::showPopup(QWidget* anchor, const QRect& area, QWidget* popup) {
    return openPopup(anchor, area, popup);
}

QCoro::Task<QVariant> OverlayHost::openPopup(QWidget* anchor, std::optional<QRect> area,
                                             QWidget* popup) {
    if (!anchor) {
        delete popup;
        Completer<QVariant> none;
        none.complete(QVariant());
        return none.future();
    }
    auto* entry = new OverlayEntry(this, OverlayEntry::Kind::popup, popup, true);
    entry->setAnchor(anchor, area);
    return open(entry);
}

QCoro::Task<std::optional<QDate>> OverlayHost::showDatePicker(QDate initial, QDate first,
                                                              QDate last) {
    auto* picker = new ZuvaDatePicker(initial, first, last, _clock.now().toLocalTime().date());
    auto* card = new ZuvaDialogCard(picker);
    card->setObjectName(QStringLiteral("datePicker"));
    auto shown = showDialog(card);
    // The keyboard picks the day at once.
    picker->calendar()->setFocus(Qt::PopupFocusReason);
    const QVariant picked = co_await std::move(shown);
    if (!picked.isValid()) co_return std::nullopt;
    co_return picked.toDate();
}

QCoro::Task<std::optional<QTime>> OverlayHost::showTimePicker(QTime initial) {
    auto* picker = new ZuvaTimePicker(initial);
    auto* card = new ZuvaDialogCard(picker);
    card->setObjectName(QStringLiteral("timePicker"));
    auto shown = showDialog(card);
    picker->hourField()->setFocus(Qt::PopupFocusReason);
    picker->hourField()->selectAll();
    const QVariant picked = co_await std::move(shown);
    if (!picked.isValid()) co_return std::nullopt;
    co_return picked.toTime();
}

QCoro::Task<QVariant> OverlayHost::open(OverlayEntry* entry) {
    // The window's focus, which it keeps while another window is active, or
    // the widget that had it when the opener took it away just before.
    entry->restoreFocus = window()->focusWidget();
    if (!entry->restoreFocus) entry->restoreFocus = _focusLeft;
    _entries.push_back(entry);
    follow(this);
    show();
    raise();
    entry->layoutContent();
    entry->show();
    entry->raise();
    entry->setFocus(Qt::PopupFocusReason);
    // A dialog's default button has the keyboard from the start, as on every desktop.
    if (ZuvaButton* button = entry->defaultButton()) button->setFocus(Qt::PopupFocusReason);
    return entry->result().future();
}

void OverlayHost::finish(OverlayEntry* entry, const QVariant& result) {
    if (entry->isClosing()) return;
    const auto inside = [entry](const QWidget* widget) {
        return widget && (widget == entry || entry->isAncestorOf(widget));
    };
    // Overlays opened from this one will give the focus back where it came from.
    for (auto* other : _entries) {
        if (other != entry && inside(other->restoreFocus))
            other->restoreFocus = entry->restoreFocus;
    }
    // The focus leaves before the overlay goes, so it never passes through the
    // page on the way (hiding the overlay would hand it to the next widget in
    // the chain); an overlay closing beneath another leaves it alone. One
    // whose content lost the focus gives it back all the same.
    QWidget* focus = window()->focusWidget();
    if (inside(focus) || (!focus && _entries.back() == entry)) {
        QWidget* back = entry->restoreFocus;
        if (back && back->isVisible() && back->isEnabled()) {
            back->setFocus(Qt::PopupFocusReason);
        } else if (focus) {
            focus->clearFocus();
        }
    }
    entry->beginClosing();
    std::erase(_entries, entry);
    entry->hide();
    entry->deleteLater();
    if (_entries.empty()) hide();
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
        options.message, options.actionLabel, options.tone, options.background,
        [this, onAction, acted] {
            if (std::exchange(*acted, true)) return;
            // Closes first, so the action meets the next state.
            endSnackBar(SnackBarClosedReason::action);
            if (onAction) onAction();
        },
        parentWidget());
    if (options.persistent) {
        // Nothing else ends it: the user may, lest it hold every later one.
        _snackBar->setOnClose([this] { endSnackBar(SnackBarClosedReason::dismissed); });
        if (_navigator) {
            _navigator->addBackHandler(_snackBar, [host = QPointer(this)](BackKind kind) {
                // An open sheet, dialog or pop-up sits above and hears Esc first.
                if (!host || kind != BackKind::dismiss || host->isVisible())
                    return BackDecision::allow;
                host->endSnackBar(SnackBarClosedReason::dismissed);
                return BackDecision::refuse;
            });
        }
    }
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
    const QRect area = coveredRect(parentWidget()).marginsRemoved(snackMargins);
    const int width = std::min(area.width(), ZuvaDialogCard::maxWidth);
    const int height = _snackBar->heightForWidth(width);
    int bottom = area.bottom() + 1;
    if (const QWidget* bar = _snackShown ? _snackShown->options.above.data() : nullptr;
        bar && bar->isVisible()) {
        const int top = parentWidget()->mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))).y();
        bottom = std::min(bottom, top - snackMargins.bottom());
    }
    _snackBar->setGeometry(area.left() + (area.width() - width) / 2, bottom - height, width,
                           height);
}

void popCurrentRoute(QWidget* from, const QVariant& result) {
    if (auto* host = OverlayHost::of(from); host && host->close(from, result)) return;
    if (auto* navigator = Navigator::of(from)) navigator->requestBack();
}

}  // namespace vornex
