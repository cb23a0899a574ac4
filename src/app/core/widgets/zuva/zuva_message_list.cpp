#include "core/widgets/zuva/zuva_message_list.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

#include "core/widgets/zuva/zuva_long_press.h"
#include "core/widgets/zuva/zuva_painted_list.h"

namespace vornex {
namespace {

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// The keys that move to a message, as against those that scroll a page.
bool choosesRow(int key) {
    return isArrow(key) || key == Qt::Key_Home || key == Qt::Key_End;
}

}  // namespace

ZuvaMessageList::ZuvaMessageList(QWidget* parent)
    : QListView(parent), _hold(new ZuvaLongPress(this, [this] {
          if (_held.isValid()) longPressed(_held);
      })) {}

QModelIndex ZuvaMessageList::chosenIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() && current == _chosen ? current : QModelIndex();
}

void ZuvaMessageList::setClearance(int top, int bottom) {
    _clearTop = top;
    _clearBottom = bottom;
    setViewportMargins(0, _clearTop + _free, 0, _clearBottom);
}

int ZuvaMessageList::pageHeight() const {
    return viewport()->height() + _free;
}

int ZuvaMessageList::pageHeightOf(const QWidget* viewport) {
    if (!viewport) return 0;
    const auto* list = qobject_cast<const ZuvaMessageList*>(viewport->parentWidget());
    return list && list->viewport() == viewport ? list->pageHeight() : viewport->height();
}

void ZuvaMessageList::keyboardSearch(const QString&) {
    // Letters are the composer's: a message list is never searched by its first letters.
}

bool ZuvaMessageList::isTyping(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QList<uint> text = event.text().toUcs4();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                          [](uint c) { return QChar::isPrint(char32_t(c)); });
}

void ZuvaMessageList::openChosen(const QModelIndex&) {}

void ZuvaMessageList::longPressed(const QModelIndex& index) {
    openChosen(index);
}

bool ZuvaMessageList::wasHeld() const {
    return _hold->wasHeld();
}

bool ZuvaMessageList::handToTypingTarget(QEvent* event) {
    QWidget* target = _typingTarget;
    if (!target || !target->isVisible() || !target->isEnabled()) return false;
    target->setFocus(Qt::OtherFocusReason);
    // A copy: the original is still on its way through this list's handlers.
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(target, copy.get());
    return true;
}

bool ZuvaMessageList::viewportEvent(QEvent* event) {
    const auto type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonRelease) _hold->release();
    if (type == QEvent::MouseMove) _hold->move(mouse->position());
    const bool handled = QListView::viewportEvent(event);
    if (press) {
        // The row pressed, once the press has made it current.
        const QModelIndex at = indexAt(mouse->position().toPoint());
        if (at.isValid() && at == currentIndex()) _chosen = at;
        _held = at;
        if (at.isValid() && mouse->button() == Qt::LeftButton)
            _hold->press(mouse->position());
        else
            _hold->cancel();
    }
    return handled;
}

QModelIndex ZuvaMessageList::newestInView() const {
    const QRect view = viewport()->rect();
    QModelIndex partly;
    for (int row = model() ? model()->rowCount(rootIndex()) - 1 : -1; row >= 0; --row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        const QRect rect = visualRect(index);
        if (rect.top() > view.bottom()) continue;
        if (rect.bottom() < view.top()) break;
        if (view.contains(rect)) return index;
        // A row taller than the view, or cut at its bottom edge.
        if (!partly.isValid()) partly = index;
    }
    return partly;
}

void ZuvaMessageList::keyPressEvent(QKeyEvent* event) {
    if (isTyping(*event)) {
        if (!handToTypingTarget(event)) event->ignore();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (const QModelIndex chosen = chosenIndex(); chosen.isValid()) openChosen(chosen);
        return event->accept();
    }
    // The first arrow chooses where the user reads, not the view's own row
    // out of view (the oldest loaded one when the list took the focus).
    const QModelIndex current = currentIndex();
    const bool inView = current.isValid() && viewport()->rect().intersects(visualRect(current));
    if (isArrow(key) && !chosenIndex().isValid() && !inView) {
        if (const QModelIndex newest = newestInView(); newest.isValid()) {
            setCurrentInPlace(this, newest);
            _chosen = newest;
            return event->accept();
        }
    }
    QListView::keyPressEvent(event);
    if (choosesRow(key) && currentIndex().isValid()) _chosen = currentIndex();
}

void ZuvaMessageList::inputMethodEvent(QInputMethodEvent* event) {
    const bool text = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (!text || !handToTypingTarget(event)) event->ignore();
}

void ZuvaMessageList::doItemsLayout() {
    QListView::doItemsLayout();
    // Only once the rows are laid out is their height known.
    placeRows();
}

void ZuvaMessageList::placeRows() {
    // Measured against the page, not the viewport the room leaves: a row cut
    // to the list's height keeps its height whatever the room.
    // A list without rows keeps its whole viewport for the rows to come.
    const bool rows = model() && model()->rowCount(rootIndex()) > 0;
    const int free = rows ? std::max(0, pageHeight() - contentsSize().height()) : 0;
    if (free == _free) return;
    _free = free;
    setViewportMargins(0, _clearTop + _free, 0, _clearBottom);
}

}  // namespace vornex
