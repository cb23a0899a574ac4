/*
 * Hides a scroll area's own vertical bar and lays a second one over its right edge. The hidden bar
 * stays the source of range, steps and value; the floating one copies them, and values pass both
 * ways between the two.
 */
#include "core/widgets/zuva/zuva_floating_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace vornex {

namespace {

class FloatingScrollBar final : public QScrollBar {
public:
    FloatingScrollBar(QAbstractScrollArea* area, QScrollBar* inner)
        : QScrollBar(Qt::Vertical, area), _area(area), _inner(inner) {
        setObjectName(QStringLiteral("floating_scroll_bar"));
        connect(inner, &QScrollBar::rangeChanged, this, [this] { follow(); });
        connect(inner, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
        // The two value connections do not loop: setValue emits valueChanged only when the value
        // really changes.
        connect(this, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
        area->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _area && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        return QScrollBar::eventFilter(watched, event);
    }

private:
    void follow() {
        // The range comes before the value, since setValue clamps to the range in force.
        setRange(_inner->minimum(), _inner->maximum());
        setPageStep(_inner->pageStep());
        setSingleStep(_inner->singleStep());
        setValue(_inner->value());
        setVisible(_inner->maximum() > _inner->minimum());
        place();
    }

    void place() {
        const QRect viewport = _area->viewport()->geometry();
        const int extent = sizeHint().width();
        // In the area's coordinates: an area 300 px wide and a bar of 14 put it at x = 286. It
        // must be raised to lie above the viewport, its sibling.
        setGeometry(_area->width() - extent, viewport.top(), extent, viewport.height());
        raise();
    }

    QAbstractScrollArea* _area;
    QScrollBar* _inner;
};

}  // namespace

QScrollBar* floatVerticalScrollBar(QAbstractScrollArea* area) {
    QScrollBar* inner = area->verticalScrollBar();
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area is the new bar's parent and deletes it. The bar holds a plain pointer to `inner`,
    // so the area has to keep that scroll bar.
    return new FloatingScrollBar(area, inner);
}

}  // namespace vornex
