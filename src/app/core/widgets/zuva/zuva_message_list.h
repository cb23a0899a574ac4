#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>

class QKeyEvent;

namespace vornex {

class ZuvaLongPress;

// A chat's list of messages, with the keys of a desktop chat. Text typed
// while the list has the focus goes to the chat's composer, which takes the
// focus, and no letter moves the list (the view's letter search is off).
// Enter, Return and the menu key act on a message only when the user chose
// it: pressed it with the mouse, or moved to it with the navigation keys.
// The row the view makes current by itself (the first one when the list
// takes the focus, a neighbour when the current one goes) is not chosen;
// with none chosen and the current one out of view, the first arrow key
// chooses the newest message in view.
// A press held still on a message is its long press.
//
// The newest message is at the bottom, by the composer: rows shorter than
// the list sit at its bottom, the free room above them.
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

    // Room kept clear above and below the rows (a header lying over the list).
    void setClearance(int top, int bottom);
    // The rows' page: the viewport's height with the free room above short
    // rows, which a row is measured against whatever the room is.
    int pageHeight() const;
    // A viewport's page: its message list's, else its own height.
    static int pageHeightOf(const QWidget* viewport);

    void keyboardSearch(const QString& search) override;
    void doItemsLayout() override;

    // Text a key gives that belongs in a text field: printable, without
    // Ctrl, Alt or Meta (which make it a shortcut).
    static bool isTyping(const QKeyEvent& event);

protected:
    // Enter or Return on the chosen row.
    virtual void openChosen(const QModelIndex& index);
    // A press held on the row: by default what Enter does on it.
    virtual void longPressed(const QModelIndex& index);
    // The press going on, or the last one, was a long press.
    bool wasHeld() const;

    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool handToTypingTarget(QEvent* event);
    QModelIndex newestInView() const;
    void placeRows();

    QPointer<QWidget> _typingTarget;
    QPersistentModelIndex _chosen;
    ZuvaLongPress* _hold;
    QPersistentModelIndex _held;
    int _clearTop = 0;
    int _clearBottom = 0;
    int _free = 0;
};

}  // namespace vornex
