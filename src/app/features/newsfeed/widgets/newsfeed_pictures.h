#pragma once

#include <QCache>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>

class QObject;
class QPainter;
class QPainterPath;
class QPointF;

namespace vornex {

// The pictures a news-feed list paints: from the image cache at once, else
// asked for once; `arrived` runs when one comes, and one that failed is not
// asked for again (its place shows the failure).
class NewsfeedPictures {
public:
    enum class Status { none, loading, loaded, failed };
    struct Picture {
        Status status = Status::none;
        QImage image;
    };

    // Loads end with `receiver`.
    NewsfeedPictures(QObject* receiver, std::function<void()> arrived);

    // None for an empty or refused address.
    Picture get(const QString& source, QSize target, qreal dpr);

    // `image` cut to cover `size` at `dpr`, the `rounded` corners (Qt::Corner
    // bits) cut round, made once and kept: drawn 1:1 from then on, without
    // scaling or clipping on every paint.
    QImage covered(const QImage& image, QSizeF size, qreal dpr, int rounded, qreal radius);

    // Draws `image` 1:1 at `at`. Qt's raster engine hands a blit or fill
    // taller than about a hundred lines to its thread pool, which costs more
    // than it saves for a card's picture: it goes in bands of 64 lines.
    static void drawInBands(QPainter& painter, const QPointF& at, const QImage& image);
    static constexpr qreal band = 64;

    // The outline of `box` with the `rounded` corners cut round.
    static QPainterPath outline(const QRectF& box, int rounded, qreal radius);
    static constexpr int allCorners = 0xF;

private:
    QPointer<QObject> _receiver;
    std::function<void()> _arrived;
    QSet<QString> _failed;
    QCache<QString, QImage> _covered{48 * 1024};  // cost in KB
};

}  // namespace vornex
