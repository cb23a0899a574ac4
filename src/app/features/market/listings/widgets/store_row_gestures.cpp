#include "features/market/listings/widgets/store_row_gestures.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/market/listings/store_style.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/feed_list_model.h"

namespace vornex {

namespace st = store_style;

SwipeBackground::SwipeBackground(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("swipe_background"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void SwipeBackground::show(const QRect& row, const QPixmap& picture, qreal offset) {
    setGeometry(row);
    _picture = picture;
    _offset = offset;
    QWidget::show();
    raise();
    update();
}

void SwipeBackground::setOffset(qreal offset) {
    _offset = offset;
    update();
}

void SwipeBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), zuva(this).red.color());
    const QRectF icon(width() - st::deleteIconInset - st::deleteIconSize,
                      (height() - st::deleteIconSize) / 2, st::deleteIconSize, st::deleteIconSize);
    paintZuvaIcon(painter, icon, ZuvaIcons::remove, st::deleteIconSize, Qt::white);
    if (!_picture.isNull()) painter.drawPixmap(QPointF(_offset, 0), _picture);
}

StoreRowGestures::StoreRowGestures(CardRowList* list, Handlers handlers)
    : QObject(list),
      _list(list),
      _viewport(list->list()->viewport()),
      _handlers(std::move(handlers)),
      _background(new SwipeBackground(list->list()->viewport())),
      _longPress(new QTimer(this)) {
    _longPress->setSingleShot(true);
    _longPress->setInterval(st::longPressMs);
    connect(_longPress, &QTimer::timeout, this, [this] {
        if (!_pressed || _dragging || _pressKey.isEmpty()) return;
        _swallowRelease = true;
        if (_handlers.onActions) _handlers.onActions(_pressKey);
    });
    // Installed after the card delegate's filters, so these run first.
    list->list()->viewport()->installEventFilter(this);
    list->list()->installEventFilter(this);
}

QString StoreRowGestures::cardKeyAt(const QPoint& viewportPos) const {
    const QModelIndex index = _list->list()->indexAt(viewportPos);
    const FeedRow* row = _list->model()->rowAt(index);
    return row && row->card ? row->key : QString();
}

QRect StoreRowGestures::rowRect(const QString& key) const {
    return _list->list()->visualRect(_list->model()->indexOf(key));
}

qreal StoreRowGestures::dragOffset() const {
    return _dragKey.isEmpty() ? 0 : _background->offset();
}

void StoreRowGestures::setDrag(const QString& key, qreal offset) {
    const QRect row = rowRect(key);
    if (row.isEmpty()) return clear();
    if (_dragKey != key || !_background->isVisible()) {
        // The row as it is painted now, before the background covers it.
        _background->hide();
        _dragKey = key;
        _background->show(row, _list->list()->viewport()->grab(row), qMin<qreal>(0, offset));
        return;
    }
    _background->setGeometry(row);
    _background->setOffset(qMin<qreal>(0, offset));
}

void StoreRowGestures::clear() {
    _dragKey.clear();
    _background->hide();
}

bool StoreRowGestures::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _viewport) return viewportEvent(event);
    if (watched == _list->list()) return listKey(event);
    return false;
}

bool StoreRowGestures::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            _pressed = true;
            _dragging = false;
            _swallowRelease = false;
            _pressAt = mouse->position().toPoint();
            _pressKey = cardKeyAt(_pressAt);
            if (!_pressKey.isEmpty()) _longPress->start();
            return false;
        }
        case QEvent::MouseMove: {
            if (!_pressed || _pressKey.isEmpty()) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint delta = mouse->position().toPoint() - _pressAt;
            if (!_dragging) {
                // Only towards the start, and more sideways than down.
                if (delta.x() > -st::swipeSlop || qAbs(delta.x()) <= qAbs(delta.y())) return false;
                _dragging = true;
                _longPress->stop();
            }
            setDrag(_pressKey, qMin(0, delta.x()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            _longPress->stop();
            const bool swallow = _dragging || _swallowRelease;
            const QString key = _pressKey;
            const bool dragged = _dragging;
            _pressed = _dragging = _swallowRelease = false;
            if (dragged) {
                const QRect row = rowRect(key);
                const bool past = -dragOffset() >= st::swipeThreshold * row.width();
                if (past && _handlers.onDelete)
                    _handlers.onDelete(key);  // the owner puts the row back or removes it
                else
                    clear();
            }
            return swallow;
        }
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            const QString key = cardKeyAt(menu->pos());
            if (key.isEmpty() || !_handlers.onActions) return false;
            _handlers.onActions(key);
            return true;
        }
        default:
            return false;
    }
}

bool StoreRowGestures::listKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Delete && key->key() != Qt::Key_Menu) return false;
    const FeedRow* row = _list->model()->rowAt(_list->list()->currentIndex());
    if (!row || !row->card) return false;
    if (key->key() == Qt::Key_Delete) {
        if (_handlers.onDelete) _handlers.onDelete(row->key);
    } else if (_handlers.onActions) {
        _handlers.onActions(row->key);
    }
    return true;
}

}  // namespace vornex
