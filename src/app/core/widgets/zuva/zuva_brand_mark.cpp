/*
 * Draws a single-colour SVG mark, tinted at run time, in a fixed-size widget. A paint resolves the
 * colour from the stored variant, asks the static image function for a bitmap and draws it
 * centred. Because the colour is looked up again at paint time, a token or the default follows the
 * theme. The bitmaps sit in an unlocked cache shared by the instances, so calls must come from one
 * thread.
 */
#include "core/widgets/zuva/zuva_brand_mark.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/app_image.h"

namespace vornex {

ZuvaBrandMark::ZuvaBrandMark(int size, QWidget* parent) : QWidget(parent), _size(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ZuvaBrandMark::ZuvaBrandMark(int size, ZuvaColor color, QWidget* parent)
    : ZuvaBrandMark(size, parent) {
    _color = color;
}

ZuvaBrandMark::ZuvaBrandMark(int size, Argb color, QWidget* parent) : ZuvaBrandMark(size, parent) {
    _color = color;
}

Argb ZuvaBrandMark::color() const {
    // The variant holds a pointer to a member of the tokens; it is applied here to the current
    // theme's set.
    if (const auto* token = std::get_if<ZuvaColor>(&_color)) return zuva(this).**token;
    if (const auto* value = std::get_if<Argb>(&_color)) return *value;
    return appTheme(this).isDark() ? zuva(this).voltage : zuva(this).voltageDeep;
}

QImage ZuvaBrandMark::image(int size, Argb color, qreal dpr) {
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(size).arg(color.value()).arg(dpr);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    static QSvgRenderer renderer{QString::fromLatin1(assetPath)};
    if (!renderer.isValid() || size <= 0) return {};
    // Rounded up so that a fractional ratio does not cut the edge: 21 at 1.25 is 26.25, so 27
    // device pixels.
    const int side = int(std::ceil(size * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QSizeF art = renderer.defaultSize().isEmpty() ? renderer.viewBoxF().size()
                                                            : QSizeF(renderer.defaultSize());
        const QSizeF fitted = art.scaled(side, side, Qt::KeepAspectRatio);
        renderer.render(&p, QRectF((side - fitted.width()) / 2, (side - fitted.height()) / 2,
                                   fitted.width(), fitted.height()));
        // Every painted pixel takes the colour and keeps its coverage.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color.color());
    }
    // Set after painting: set earlier, it would make the painter scale the device-pixel
    // coordinates used above.
    image.setDevicePixelRatio(dpr);
    cache.insert(key, image);
    return image;
}

void ZuvaBrandMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = AppImagePainting::pixelRatio(p);
    const QImage mark = image(_size, color(), dpr);
    if (mark.isNull()) return;
    p.drawImage(QPointF((width() - _size) / 2.0, (height() - _size) / 2.0), mark);
}

}  // namespace vornex
