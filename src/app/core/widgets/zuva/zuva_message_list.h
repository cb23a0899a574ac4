#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>

class QKeyEvent;

namespace vornex {

// A chat's list of messages, with the keys of a desktop chat. Text typed
// while the list has the focus goes to the chat's composer, which takes the
// focus, and no letter moves the list (the view's letter search is off).
// Enter, Return and the menu key act on a message only when the user chose
// it: pressed it with the mouse, or moved to it with the navigation keys.
// The row the view makes current by itself (the first one when the list
// takes the focus, a neighbour when the current one goes) is not chosen.
class ZuvaMessageList : public QListView {
    Q_OBJECT

public:
    explicit ZuvaMessageList(QWidget* parent = nullptr);

    // Where typed text goes: the composer's editor. Without one, or while it
    // is hidden or disabled, typing does nothing.
    void setTypingTarget(QWidget* target) { _typingTarget = target; }
    QWidget* typingTarget() const { return _typingTarget; }
    // The current row when the user chose it; an invalid index otherwise.
    QModelIndex chosenIndex() const;

    void keyboardSearch(const QString& search) override;

    // Text a key gives that belongs in a text field: printable, without
    // Ctrl, Alt or Meta (which make it a shortcut).
    static bool isTyping(const QKeyEvent& event);

protected:
    // Enter or Return on the chosen row.
    virtual void openChosen(const QModelIndex& index);

    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool handToTypingTarget(QEvent* event);

    QPointer<QWidget> _typingTarget;
    QPersistentModelIndex _chosen;
};

}  // namespace vornex
