#include "core/widgets/zuva/zuva_message_list.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <memory>

namespace vornex {
namespace {

bool isArrow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

}  // namespace

ZuvaMessageList::ZuvaMessageList(QWidget* parent) : QListView(parent) {}

QModelIndex ZuvaMessageList::chosenIndex() const {
    const QModelIndex current = currentIndex();
    return current.isValid() && current == _chosen ? current : QModelIndex();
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
    const bool handled = QListView::viewportEvent(event);
    if (press) {
        // The row pressed, once the press has made it current.
        const QModelIndex at = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (at.isValid() && at == currentIndex()) _chosen = at;
    }
    return handled;
}

void ZuvaMessageList::keyPressEvent(QKeyEvent* event) {
    if (isTyping(*event)) {
        if (!handToTypingTarget(event)) event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const QModelIndex chosen = chosenIndex(); chosen.isValid()) openChosen(chosen);
        return event->accept();
    }
    QListView::keyPressEvent(event);
    if (isArrow(event->key()) && currentIndex().isValid()) _chosen = currentIndex();
}

void ZuvaMessageList::inputMethodEvent(QInputMethodEvent* event) {
    const bool text = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (!text || !handToTypingTarget(event)) event->ignore();
}

}  // namespace vornex
