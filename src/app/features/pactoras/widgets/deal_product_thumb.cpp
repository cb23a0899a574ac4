/*
 * Shows a deal's product picture in a rounded square whose size, border and icon come from the
 * look given at construction. A stacked layout holds the fallback for good and at most one
 * picture, which setImageUrl replaces when the address changes. The square and its border are
 * painted by the widget itself, while resizeEvent masks the children to the corners inside that
 * border.
 */
#include "features/pactoras/widgets/deal_product_thumb.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStackedLayout>
#include <algorithm>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"

namespace vornex {

namespace {

// The box drawn when there is no picture to show, or none yet.
class ProductFallback final : public QWidget {
public:
    explicit ProductFallback(ZuvaIcon icon) : _icon(icon) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintZuvaIcon(painter, rect(), _icon, std::min(width(), height()) / 2.0,
                      zuva(this).voltageDeep.color());
    }

private:
    ZuvaIcon _icon;
};

}  // namespace

DealProductThumb::DealProductThumb(DealProductThumbLook look, QWidget* parent)
    : QWidget(parent), _look(std::move(look)), _stack(new QStackedLayout(this)) {
    setFixedSize(_look.size, _look.size);
    // The margins keep the children off the border, which this widget paints beneath them.
    _stack->setContentsMargins(_look.border, _look.border, _look.border, _look.border);
    _fallback = new ProductFallback(_look.fallbackIcon);
    _stack->addWidget(_fallback);
}

void DealProductThumb::setImageUrl(const QString& url) {
    // Setting the same address again keeps the loaded picture; it is built anew only if that
    // widget has gone.
    if (url == _url && (_image || url.isEmpty())) return;
    _url = url;
    delete _image;
    if (url.isEmpty()) {
        _stack->setCurrentWidget(_fallback);
        return;
    }
    // With the default look, 32 less a border of 1 on each side leaves 30.
    const int inner = _look.size - 2 * _look.border;
    _image = new AppImage(url, QSize(inner, inner), QSizeF(inner, inner));
    _image->setObjectName(_look.imageObjectName);
    // The builders carry their own copy of the icon, so they need nothing from this widget when
    // they are called.
    const ZuvaIcon icon = _look.fallbackIcon;
    _image->setPlaceholderBuilder([icon] { return new ProductFallback(icon); });
    _image->setErrorBuilder([icon](const QString&) { return new ProductFallback(icon); });
    _stack->addWidget(_image);
    _stack->setCurrentWidget(_image);
    // The size is fixed, so no resize need follow to mask the new picture; the mask is set here
    // instead. Passing null works only as long as resizeEvent leaves its event unread.
    resizeEvent(nullptr);
}

void DealProductThumb::resizeEvent(QResizeEvent*) {
    // The picture keeps to the rounded corners inside the border.
    const int border = _look.border;
    // Measured from 0, 0 because a mask uses the child's coordinates: the default look gives a 30
    // by 30 shape with a radius of 6 - 1 = 5.
    const QRectF inner = QRectF(rect()).adjusted(0, 0, -2 * border, -2 * border);
    QPainterPath path;
    // A border wider than the radius would make this negative, so it stops at square corners.
    path.addRoundedRect(inner, std::max(0, _look.radius - border),
                        std::max(0, _look.radius - border));
    const QRegion corners(path.toFillPolygon().toPolygon());
    if (_image) _image->setMask(corners);
    _fallback->setMask(corners);
}

void DealProductThumb::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = _look.border / 2.0;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    // A pen of width 0 would still draw a thin line in Qt, so a look without a border needs NoPen.
    painter.setPen(_look.border > 0 ? QPen(tokens.line.color(), _look.border) : QPen(Qt::NoPen));
    painter.setBrush(tokens.voltageDim.color());
    painter.drawRoundedRect(box, _look.radius, _look.radius);
}

}  // namespace vornex
