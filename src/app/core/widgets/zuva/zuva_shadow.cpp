#include "core/widgets/zuva/zuva_shadow.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vornex {

namespace {

struct ShadowKey {
    QSizeF size;  // of the shape, after the spread
    qreal radius;
    qreal sigma;
    quint32 colour;
    qreal dpr;

    friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.size.width(), key.size.height(), key.radius, key.sigma, key.colour,
                      key.dpr);
}

// Lists and animations paint the same few shadows every frame.
QCache<ShadowKey, QImage>& cache() {
    static QCache<ShadowKey, QImage> images(32 * 1024);  // cost in KiB
    return images;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

// Three box blurs of these widths come within a few percent of a Gaussian.
std::array<int, 3> boxWidths(qreal sigma) {
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const qreal m =
        (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i) widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box blur along a line of `count` values `stride` apart; outside is 0.
void boxBlurLine(uchar* line, int count, int stride, int radius, std::vector<int>& scratch) {
    scratch.resize(count);
    for (int i = 0; i < count; ++i) scratch[i] = line[i * stride];
    const int width = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i <= radius && i < count; ++i) sum += scratch[i];
    for (int i = 0; i < count; ++i) {
        line[i * stride] = uchar((sum + width / 2) / width);
        const int enter = i + radius + 1;
        const int leave = i - radius;
        if (enter < count) sum += scratch[enter];
        if (leave >= 0) sum -= scratch[leave];
    }
}

void blur(QImage& mask, qreal sigma) {
    std::vector<int> scratch;
    for (const int width : boxWidths(sigma)) {
        const int radius = (width - 1) / 2;
        if (radius <= 0) continue;
        for (int y = 0; y < mask.height(); ++y)
            boxBlurLine(mask.scanLine(y), mask.width(), 1, radius, scratch);
        for (int x = 0; x < mask.width(); ++x)
            boxBlurLine(mask.bits() + x, mask.height(), int(mask.bytesPerLine()), radius, scratch);
    }
}

// The blurred shape in its colour, with `pad` logical pixels around it.
QImage render(const ShadowKey& key, qreal pad) {
    const QSize pixels(int(std::ceil((key.size.width() + 2 * pad) * key.dpr)),
                       int(std::ceil((key.size.height() + 2 * pad) * key.dpr)));
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(key.dpr, key.dpr);
        p.fillPath(roundedRect(QRectF(QPointF(pad, pad), key.size), key.radius), Qt::black);
    }
    blur(mask, key.sigma * key.dpr);

    const QColor colour = QColor::fromRgba(key.colour);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* alpha = mask.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            out[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(),
                                        alpha[x] * colour.alpha() / 255));
    }
    image.setDevicePixelRatio(key.dpr);
    return image;
}

qreal padFor(qreal sigma) {
    return std::ceil(3 * sigma) + 1;
}

}  // namespace

double zuvaBlurSigma(double blurRadius) {
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

void paintZuvaShadow(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow,
                     ShadowCaching caching) {
    const qreal spread = shadow.spreadRadius;
    const QRectF shape = box.translated(shadow.offset).adjusted(-spread, -spread, spread, spread);
    if (shape.width() <= 0 || shape.height() <= 0 || shadow.color.alpha() == 0) return;
    const qreal shapeRadius = std::max(0.0, radius + spread);

    const qreal sigma = zuvaBlurSigma(shadow.blurRadius);
    if (sigma <= 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedRect(shape, shapeRadius), shadow.color.color());
        painter.restore();
        return;
    }

    const qreal dpr = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const qreal pad = padFor(sigma);
    // Along a side longer than this the shadow is the same at every point
    // away from the corners: a shape of this length is rendered, and its
    // middle pixel line stretched over the rest. So a shadow costs the same
    // to render and to keep whatever the size of its box.
    const qreal longestRendered = 2 * (shapeRadius + pad) + 2;
    const QSizeF rendered(std::min(shape.width(), longestRendered),
                          std::min(shape.height(), longestRendered));
    const ShadowKey key{rendered, shapeRadius, sigma, shadow.color.value(), dpr};
    QImage image;
    if (const QImage* cached = cache().object(key)) {
        image = *cached;
    } else {
        image = render(key, pad);
        // An image larger than the whole cache is painted and dropped.
        if (caching == ShadowCaching::keep)
            cache().insert(key, new QImage(image),
                           int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    }
    const QPointF origin = shape.topLeft() - QPointF(pad, pad);
    if (rendered == shape.size()) {
        painter.drawImage(origin, image);
        return;
    }
    // Each axis in up to three parts: the start, the middle pixel line
    // stretched by what the shape has more than the rendered one, the end.
    struct Span {
        qreal target;  // logical, from the origin
        qreal length;  // logical
        int source;    // pixels
        int pixels;
    };
    const auto spans = [dpr](int pixels, qreal extra) {
        std::vector<Span> out;
        if (extra <= 0) {
            out.push_back({0, pixels / dpr, 0, pixels});
            return out;
        }
        const int middle = pixels / 2;
        out.push_back({0, middle / dpr, 0, middle});
        out.push_back({middle / dpr, extra + 1 / dpr, middle, 1});
        out.push_back({(middle + 1) / dpr + extra, (pixels - middle - 1) / dpr, middle + 1,
                       pixels - middle - 1});
        return out;
    };
    const std::vector<Span> columns = spans(image.width(), shape.width() - rendered.width());
    const std::vector<Span> rows = spans(image.height(), shape.height() - rendered.height());
    for (const Span& row : rows)
        for (const Span& column : columns)
            painter.drawImage(QRectF(origin + QPointF(column.target, row.target),
                                     QSizeF(column.length, row.length)),
                              image, QRectF(column.source, row.source, column.pixels, row.pixels));
}

void paintZuvaShadows(QPainter& painter, const QRectF& box, qreal radius,
                      std::span<const BoxShadow> shadows, ShadowCaching caching) {
    for (const BoxShadow& shadow : shadows) paintZuvaShadow(painter, box, radius, shadow, caching);
}

int zuvaShadowCacheCount() {
    return int(cache().count());
}

QMarginsF zuvaShadowExtent(std::span<const BoxShadow> shadows) {
    QMarginsF extent;
    for (const BoxShadow& s : shadows) {
        const qreal reach =
            s.spreadRadius + (s.blurRadius > 0 ? padFor(zuvaBlurSigma(s.blurRadius)) : 0);
        extent.setLeft(std::max(extent.left(), reach - s.offset.x()));
        extent.setRight(std::max(extent.right(), reach + s.offset.x()));
        extent.setTop(std::max(extent.top(), reach - s.offset.y()));
        extent.setBottom(std::max(extent.bottom(), reach + s.offset.y()));
    }
    return extent;
}

}  // namespace vornex
