#include "core/navigation/navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStackedLayout>
#include <algorithm>

namespace vornex {

Navigator::Navigator(QWidget* parent, NavigatorKey* key)
    : QWidget(parent), _layout(new QStackedLayout(this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    if (key) key->_navigator = this;
    // Back keys that nothing in the window took, and the mouse's back button
    // over any widget of the window, wherever the focus is (or is not).
    qApp->installEventFilter(this);
}

Navigator::~Navigator() {
    qApp->removeEventFilter(this);
    for (Route& route : _routes) {
        // The pages go with the navigator; by then its members are gone.
        if (route.page) disconnect(route.page, &QObject::destroyed, this, &Navigator::_forget);
        // Nobody waits for ever on a page that goes with the navigator.
        route.result.complete(QVariant());
    }
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return navigator;
    }
    return widget ? widget->window()->findChild<Navigator*>() : nullptr;
}

Completer<QVariant> Navigator::_add(QWidget* page, BackHandler onBack) {
    Completer<QVariant> result;
    const bool stacked = std::any_of(_routes.begin(), _routes.end(),
                                     [page](const Route& r) { return r.page == page; });
    if (!page || stacked) {
        result.complete(QVariant());
        return result;
    }
    if (!_routes.empty()) {
        Route& covered = _routes.back();
        QWidget* focus = window()->focusWidget();
        covered.focus = covered.page && covered.page->isAncestorOf(focus) ? focus : nullptr;
    }
    _routes.push_back({page, page, result, {}});
    _layout->addWidget(page);
    connect(page, &QObject::destroyed, this, &Navigator::_forget);
    if (onBack) addBackHandler(page, std::move(onBack));
    return result;
}

void Navigator::push(QWidget* page, BackHandler onBack) {
    if (_add(page, std::move(onBack)).isCompleted()) return;
    _showTop();
    emit stackChanged();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget* page, BackHandler onBack) {
    const Completer<QVariant> result = _add(page, std::move(onBack));
    if (!result.isCompleted()) {
        _showTop();
        emit stackChanged();
    }
    return result.future();
}

void Navigator::replace(QWidget* page, BackHandler onBack, QVariant result) {
    if (_routes.empty()) return push(page, std::move(onBack));
    const Route replaced = _routes.back();
    if (_add(page, std::move(onBack)).isCompleted()) return;
    _routes.erase(_routes.end() - 2);
    _showTop();
    _remove(replaced, result);
    emit stackChanged();
}

bool Navigator::pop(QVariant result) {
    if (!canPop()) return false;
    const Route popped = _routes.back();
    _routes.pop_back();
    _showTop();
    _remove(popped, result);
    emit stackChanged();
    return true;
}

bool Navigator::remove(QWidget* page, QVariant result) {
    if (!page || !canPop()) return false;
    const auto at = std::find_if(_routes.begin() + 1, _routes.end(),
                                 [page](const Route& r) { return r.page == page; });
    if (at == _routes.end()) return false;
    if (at + 1 == _routes.end()) return pop(std::move(result));
    const Route removed = *at;
    _routes.erase(at);
    _remove(removed, result);
    emit stackChanged();
    return true;
}

void Navigator::popToRoot() {
    if (!canPop()) return;
    std::vector<Route> popped(_routes.begin() + 1, _routes.end());
    _routes.resize(1);
    // The root shows first, so no page between flashes up on the way down.
    _showTop();
    for (auto it = popped.rbegin(); it != popped.rend(); ++it) _remove(*it, QVariant());
    emit stackChanged();
}

bool Navigator::requestBack(BackKind kind) {
    QWidget* const top = currentPage();
    std::erase_if(_handlers, [](const Handler& h) { return h.owner.isNull(); });
    // A copy: a handler may add handlers, push or pop.
    const std::vector<Handler> handlers = _handlers;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        QWidget* owner = it->owner;
        if (!owner || owner->window() != window() || !owner->isVisibleTo(window())) continue;
        if (it->decide(kind) == BackDecision::refuse) return false;
    }
    // A handler that moved the stack itself has answered the request.
    if (currentPage() != top) return false;
    return pop();
}

void Navigator::addBackHandler(QWidget* owner, BackHandler handler) {
    if (!handler) return;
    addBackHandler(owner, [handler = std::move(handler)](BackKind) { return handler(); });
}

void Navigator::addBackHandler(QWidget* owner, KindedBackHandler handler) {
    if (!owner || !handler) return;
    std::erase_if(_handlers, [](const Handler& h) { return h.owner.isNull(); });
    _handlers.push_back({owner, std::move(handler)});
}

QWidget* Navigator::currentPage() const {
    return _routes.empty() ? nullptr : _routes.back().page.data();
}

QWidget* Navigator::rootPage() const {
    return _routes.empty() ? nullptr : _routes.front().page.data();
}

void Navigator::_showTop() {
    QWidget* top = currentPage();
    if (!top) return;
    // The keys leave the page going away before it does: the stack would
    // hand them to the first control of the page shown.
    QWidget* back = _routes.back().focus;
    QWidget* focus = window()->focusWidget();
    const bool leaving = focus && isAncestorOf(focus) && !top->isAncestorOf(focus);
    const bool restores = leaving && back && back->isEnabled() && back->isVisibleTo(top);
    if (restores) focus->clearFocus();
    _layout->setCurrentWidget(top);
    if (restores) back->setFocus(Qt::OtherFocusReason);
}

void Navigator::_remove(Route route, const QVariant& result) {
    if (QWidget* page = route.page) {
        disconnect(page, &QObject::destroyed, this, &Navigator::_forget);
        _layout->removeWidget(page);
        page->hide();
        page->deleteLater();
    }
    route.result.complete(result);
}

void Navigator::_forget(QObject* dying) {
    // The page is half destroyed: its own slots (a page frame's back button)
    // must not hear the change its going makes, and it leaves the layout
    // before the layout would hide it as the outgoing page.
    disconnect(this, nullptr, dying, nullptr);
    for (int i = 0; i < _layout->count(); ++i) {
        if (_layout->itemAt(i)->widget() == dying) {
            delete _layout->takeAt(i);
            break;
        }
    }
    const auto gone = std::find_if(_routes.begin(), _routes.end(),
                                   [dying](const Route& r) { return r.identity == dying; });
    if (gone == _routes.end()) return;
    Completer<QVariant> result = gone->result;
    _routes.erase(gone);
    _showTop();
    result.complete(QVariant());
    emit stackChanged();
}

std::optional<BackKind> Navigator::_backKey(const QEvent* event) const {
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Arrow keys carry the keypad modifier on some platforms.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) return BackKind::dismiss;
    if (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier) return BackKind::back;
    if (key->key() == Qt::Key_W && modifiers == Qt::ControlModifier) return BackKind::close;
    return std::nullopt;
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            // A key reaches the window itself only when nothing under the focus took it.
            if (watched != window() || !isVisible()) return false;
            const std::optional<BackKind> kind = _backKey(event);
            if (!kind) return false;
            requestBack(*kind);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton) return false;
            if (!watched->isWidgetType() || !isVisible() ||
                static_cast<QWidget*>(watched)->window() != window())
                return false;
            if (event->type() == QEvent::MouseButtonRelease)
                return std::exchange(_swallowBackRelease, false);
            _swallowBackRelease = true;
            requestBack(BackKind::back);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace vornex
