/*
 * Finds pictures for painted rows and cuts them to shape. A paint calls get, which answers at once
 * from the shared memory cache or starts a request; when that ends, the arrived callback lets the
 * owner repaint and ask again. Cut pictures are kept, so later paints only copy them.
 */
#include "features/newsfeed/widgets/newsfeed_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/widgets/app_image.h"

namespace vornex {

NewsfeedPictures::NewsfeedPictures(QObject* receiver, std::function<void()> arrived)
    : _receiver(receiver), _arrived(std::move(arrived)) {}

NewsfeedPictures::Picture NewsfeedPictures::get(const QString& source, QSize target, qreal dpr) {
    const auto request = AppImageRequest::of(source, target, dpr);
    if (!request) return {};
    // Checked before the request, or each repaint after a failure would ask again.
    if (_failed.contains(request->key)) return {Status::failed, {}};
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    if (std::optional<QImage> hit = cache.find(request->key)) return {Status::loaded, *hit};
    // A picture the cache knows to be broken comes back null without a fetch,
    // and is remembered here with every other failure.
    if (_receiver) {
        cache.request(*request, _receiver, [this](const QString& key, const QImage& image) {
            if (image.isNull()) _failed.insert(key);
            // Called for a failure too, so that the loading look can give way.
            if (_arrived) _arrived();
        });
    }
    return {Status::loading, {}};
}

void NewsfeedPictures::drawInBands(QPainter& painter, const QPointF& at, const QImage& image) {
    const qreal dpr = image.devicePixelRatio();
    // At least one row, or the loop would not advance. Rows are image pixels and the target is in
    // logical units, hence the division by the ratio below.
    const int rows = std::max(1, int(band * dpr));
    for (int y = 0; y < image.height(); y += rows) {
        const int height = std::min(rows, image.height() - y);
        painter.drawImage(QRectF(at.x(), at.y() + y / dpr, image.width() / dpr, height / dpr),
                          image, QRect(0, y, image.width(), height));
    }
}

// Bit 1 << corner of `rounded` rounds that corner, so 3 rounds the two top ones. The path runs
// clockwise, and arcTo itself draws the straight edge up to each arc.
QPainterPath NewsfeedPictures::outline(const QRectF& box, int rounded, qreal radius) {
    QPainterPath path;
    const qreal d = 2 * radius;
    const auto corner = [rounded](Qt::Corner c) { return (rounded & (1 << c)) != 0; };
    path.moveTo(box.left() + (corner(Qt::TopLeftCorner) ? radius : 0), box.top());
    if (corner(Qt::TopRightCorner))
        path.arcTo(QRectF(box.right() - d, box.top(), d, d), 90, -90);
    else
        path.lineTo(box.topRight());
    if (corner(Qt::BottomRightCorner))
        path.arcTo(QRectF(box.right() - d, box.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(box.bottomRight());
    if (corner(Qt::BottomLeftCorner))
        path.arcTo(QRectF(box.left(), box.bottom() - d, d, d), -90, -90);
    else
        path.lineTo(box.bottomLeft());
    if (corner(Qt::TopLeftCorner))
        path.arcTo(QRectF(box.left(), box.top(), d, d), 180, -90);
    else
        path.lineTo(box.topLeft());
    path.closeSubpath();
    return path;
}

QImage NewsfeedPictures::covered(const QImage& image, QSizeF size, qreal dpr, int rounded,
                                 qreal radius) {
    // Whole pixels, at least one each way: 100.5 by 40 at a ratio of 1.5 gives 151 by 60.
    const QSize pixels(std::max(1, int(std::lround(size.width() * dpr))),
                       std::max(1, int(std::lround(size.height() * dpr))));
    const QString key = QStringLiteral("%1|%2x%3|%4|%5")
                            .arg(image.cacheKey())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(rounded)
                            .arg(radius);
    if (const QImage* hit = _covered.object(key)) return *hit;
    QImage cut(pixels, QImage::Format_ARGB32_Premultiplied);
    cut.fill(Qt::transparent);
    {
        QPainter p(&cut);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box{QPointF(), QSizeF(pixels)};
        p.setClipPath(outline(box, rounded, radius * dpr));
        QImage plain = image;
        // The box is in pixels, so the source must count in pixels too. The result gets its ratio
        // only after the painter has ended.
        plain.setDevicePixelRatio(1);
        AppImagePainting::paintImage(p, box, plain);
    }
    cut.setDevicePixelRatio(dpr);
    // The cost is in KiB, at least 1: 200 by 100 pixels take 80000 bytes and cost 78. QCache may
    // delete an entry at once if it is too big, so `cut` is returned and not the stored copy.
    _covered.insert(key, new QImage(cut), std::max<qsizetype>(1, cut.sizeInBytes() / 1024));
    return cut;
}

}  // namespace vornex
