#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QTimer;

namespace vornex {

class CardRowList;

// The red strip with the white bin that a card row dragged to the left
// uncovers, with the row's picture over it at the drag's offset.
class SwipeBackground : public QWidget {
public:
    explicit SwipeBackground(QWidget* parent = nullptr);

    void show(const QRect& row, const QPixmap& picture, qreal offset);
    void setOffset(qreal offset);
    qreal offset() const { return _offset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _picture;
    qreal _offset = 0;
};

// The owner's gestures on the card rows of a CardRowList: a drag of a row
// towards the start (left; the other way does nothing) uncovers the delete
// background and, let go past 40 % of the row's width, asks `onDelete`; the
// Delete key on the current row asks the same. A right-click, the menu key or
// a press held 500 ms asks `onActions`. Keys are the rows' card keys.
class StoreRowGestures : public QObject {
public:
    struct Handlers {
        std::function<void(const QString& key)> onDelete;
        std::function<void(const QString& key)> onActions;
    };

    StoreRowGestures(CardRowList* list, Handlers handlers);

    // Shows `key`'s row dragged by `offset` (negative: to the left).
    void setDrag(const QString& key, qreal offset);
    // Puts a dragged row back in its place.
    void clear();
    QString draggedKey() const { return _dragKey; }
    qreal dragOffset() const;
    SwipeBackground* background() const { return _background; }
    QTimer* longPressTimer() const { return _longPress; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString cardKeyAt(const QPoint& viewportPos) const;
    QRect rowRect(const QString& key) const;
    bool viewportEvent(QEvent* event);
    bool listKey(QEvent* event);

    CardRowList* _list;
    // The viewport filtered, known without asking the list: its last events
    // come while the list is being destroyed.
    QWidget* _viewport;
    Handlers _handlers;
    SwipeBackground* _background;
    QTimer* _longPress;
    QString _pressKey;
    QPoint _pressAt;
    bool _pressed = false;
    bool _dragging = false;
    bool _swallowRelease = false;
    QString _dragKey;
};

}  // namespace vornex
