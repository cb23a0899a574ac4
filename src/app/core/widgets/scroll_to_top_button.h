#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

class QVariantAnimation;

namespace vornex {

class ZuvaTween;

// The look of the round buttons that float over lists: how far the shadow
// reaches beyond the disc (the widget's layout overflow), and the disc with
// its shadow, the button's ink, a hairline border and the icon.
QMargins floatingButtonOverflow();
void paintFloatingButton(QPainter& painter, const QRectF& box, ZuvaIcon icon, qreal iconSize,
                         const ZuvaInkWell& button);

// A floating round button over a list that shows once the list is scrolled
// more than 400 px down and brings it back to the top. It is a child of the
// widget it floats over, 16 px from its right and bottom edges; while hidden
// it takes no input.
class ScrollToTopButton : public ZuvaInkWell {
    Q_OBJECT

public:
    static constexpr int threshold = 400;

    ScrollToTopButton(QAbstractScrollArea* area, QWidget* over);

    // Follows another list from now on.
    void setScrollArea(QAbstractScrollArea* area);
    QAbstractScrollArea* scrollArea() const { return _area; }

    bool isShown() const { return _shown; }
    ZuvaTween& opacityTween() const { return *_opacity; }
    ZuvaTween& scaleTween() const { return *_scale; }
    QVariantAnimation* scrollAnimation() const { return _scroll; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool attached() const;
    void follow();
    void place();
    void scrollToTop();

    QPointer<QAbstractScrollArea> _area;
    QMetaObject::Connection _valueConnection;
    QMetaObject::Connection _rangeConnection;
    bool _shown = false;
    ZuvaTween* _opacity;
    ZuvaTween* _scale;
    QVariantAnimation* _scroll;
};

}  // namespace vornex
