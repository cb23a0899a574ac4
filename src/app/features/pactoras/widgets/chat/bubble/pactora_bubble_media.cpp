#include "features/pactoras/widgets/chat/bubble/pactora_bubble_media.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "core/theme/app_theme.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_layout.h"
#include "platform/images/picture_gate.h"

namespace vornex::pactora_bubble {

namespace st = pactoras_style;

namespace {

// One animation for every loader and fade in the chat's lists: the widgets
// that drew a moving piece are repainted on the next frame, together.
class MediaTicker {
public:
    static MediaTicker& shared() {
        static MediaTicker ticker;
        return ticker;
    }
    // However many moving pieces a widget draws, it is entered once and gets one update per tick.
    void want(const QWidget* widget) {
        if (!widget) return;
        auto* target = const_cast<QWidget*>(widget);
        _widgets.insert(target, QPointer<QWidget>(target));
        if (!_timer.isActive()) _timer.start();
    }
    // Taken from the clock, so all loaders move in step without stored state. The phase runs from
    // 0 to just under 1 every 1600 ms: 2000 ms gives 400 / 1600 = 0.25.
    static double loaderPhase() {
        return double(QDateTime::currentMSecsSinceEpoch() % 1600) / 1600.0;
    }

private:
    MediaTicker() {
        _timer.setInterval(16);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            // The set is emptied first, so a widget has to ask again in its next paint to stay
            // animated.
            const auto widgets = std::exchange(_widgets, {});
            for (const QPointer<QWidget>& widget : widgets)
                if (widget) widget->update();
            // update() only schedules a paint, so new wishes normally arrive after this check;
            // want() then starts the timer again.
            if (_widgets.isEmpty()) _timer.stop();
        });
    }
    QTimer _timer;
    // The raw pointer serves only as a key; the widget is reached through the QPointer, which
    // turns null when it is destroyed.
    QHash<QWidget*, QPointer<QWidget>> _widgets;
};

// What became of the pictures the cells asked for: when each arrived (for its
// fade) and which failed. Keyed like the memory cache.
struct MediaLoads {
    // Milliseconds since the epoch, written when a requested picture arrives. A picture found in
    // the cache without an entry here is drawn without a fade.
    QHash<QString, qint64> arrivedAt;
    QSet<QString> failed;
    // First frames of videos without a thumbnail: none while being made,
    // a null picture when there is none.
    QHash<QString, std::optional<QImage>> frames;
};

}  // namespace

// Returned by reference so that a caller can put another cache in place. The pointer does not own
// it: the cache must outlive its use here.
AppImageMemoryCache*& mediaCache() {
    static AppImageMemoryCache* cache = nullptr;
    return cache;
}

namespace {

MediaLoads& mediaLoads() {
    static MediaLoads loads;
    return loads;
}

void paintMutedBox(QPainter& painter, const QRectF& rect, double radius, const ZuvaTokens& t) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.inkSoft.withOpacity(0.18).color());
    painter.drawRoundedRect(rect, radius, radius);
}

}  // namespace

// Asks for the next tick each time it is painted. Without an owner it draws a single still phase.
void paintDrone(QPainter& painter, const QRectF& box, double side, const QWidget* owner) {
    const QPointF topLeft(box.center().x() - side / 2, box.center().y() - side / 2);
    paintDroneLoader(painter, topLeft, side, MediaTicker::loaderPhase(), Argb(0x55FFFFFF),
                     Argb(0xFFFFFFFF), Argb(0xCCFFFFFF));
    MediaTicker::shared().want(owner);
}

namespace {

// The parameters are taken by value because the coroutine goes on after its caller has returned.
QCoro::Task<> makeFirstFrame(QString url, QPointer<QWidget> owner) {
    const std::optional<QByteArray> bytes = co_await loadVideoThumbnailBytes(url);
    QImage frame;
    if (bytes) frame = platform::decodePicture(*bytes).image;
    // Keyed by the video's address, not by a request key. Without bytes a null image is stored,
    // which ends the loader. Other widgets waiting for the same video repaint for their loader
    // anyway and so find the frame.
    mediaLoads().frames.insert(url, frame);
    if (owner) owner->update();
}

// A single picture's shape, the first time it is seen: the widget that
// painted it lays its bubble out again.
void noteShape(const QString& url, QSize size, const QWidget* owner) {
    // Called at every paint of a cached single picture, so the first size must stay: otherwise
    // each paint would ask for another layout.
    if (size.isEmpty() || pictureSizes().contains(url)) return;
    pictureSizes().insert(url, size);
    // Posted rather than sent, since this can run in the middle of a paint and the layout must not
    // change under it. The size is stored before, ready for that layout.
    if (owner)
        QCoreApplication::postEvent(const_cast<QWidget*>(owner),
                                    new QEvent(PactoraMessageBubble::pictureSizedEvent()));
}

// The picture of `url` at `target` covering `rect`: from the memory cache,
// fading in over 80 ms after it arrived; asked for when missing; the failed
// view when it could not be loaded. False while nothing is drawn yet.
bool paintPicture(QPainter& painter, const QRectF& rect, const QString& url, QSize target,
                  const QWidget* owner, bool single = false) {
    const auto request = AppImageRequest::of(url, target, AppImagePainting::pixelRatio(painter));
    if (!request) return false;
    MediaLoads& loads = mediaLoads();
    // False here as well as while loading, so a caller that shows the two differently has to check
    // `failed` itself.
    if (loads.failed.contains(request->key)) return false;
    AppImageMemoryCache& cache = mediaCache() ? *mediaCache() : AppImageMemoryCache::shared();
    if (const std::optional<QImage> image = cache.find(request->key)) {
        if (single) noteShape(url, image->size(), owner);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const auto arrived = loads.arrivedAt.constFind(request->key);
        // Stays 1 for a picture with no arrival time. With a fade of 80 ms, a paint 20 ms after
        // arrival gets 20 / 80 = 0.25 and asks for another tick.
        double opacity = 1;
        if (arrived != loads.arrivedAt.cend()) {
            opacity = std::clamp((now - *arrived) / st::mediaFadeMs, 0.0, 1.0);
            if (opacity < 1) MediaTicker::shared().want(owner);
        }
        AppImagePainting::paintImage(painter, rect, *image, opacity);
        return true;
    }
    if (owner) {
        QPointer<QWidget> repaint(const_cast<QWidget*>(owner));
        // The callback can outlive this paint, so it captures copies and a guarded pointer. A null
        // image means failure; a good one has its arrival noted before the repaint, so that the
        // fade starts from there.
        cache.request(*request, const_cast<QWidget*>(owner),
                      [repaint, url, single](const QString& key, const QImage& image) {
                          if (image.isNull())
                              mediaLoads().failed.insert(key);
                          else
                              mediaLoads().arrivedAt.insert(key,
                                                            QDateTime::currentMSecsSinceEpoch());
                          if (single && !image.isNull()) noteShape(url, image.size(), repaint);
                          if (repaint) repaint->update();
                      });
    }
    return false;
}

// Changes the painter's pen, brush and font without putting them back; paintMedia's save and
// restore take care of that.
void paintPlayOverlay(QPainter& painter, const QRectF& rect) {
    const QRectF circle(rect.center() - QPointF(st::playCircle / 2, st::playCircle / 2),
                        QSizeF(st::playCircle, st::playCircle));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.6));
    painter.drawEllipse(circle);
    paintZuvaIcon(painter, circle, ZuvaIcons::play, 28, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QString tag = QStringLiteral("VIDEO");
    const QSizeF size(QFontMetricsF(font).horizontalAdvance(tag) + 10, 16);
    // The tag sits 8 from the right and bottom edges. On a 200 by 150 tile at the origin, with
    // text 30 wide, it is 40 by 16 at (152, 126).
    const QRectF box(rect.right() - 8 - size.width(), rect.bottom() - 8 - size.height(),
                     size.width(), size.height());
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.7));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, tag);
}

}  // namespace

void paintMedia(QPainter& painter, const BubbleMedia& media, const QWidget* owner) {
    const ZuvaTokens& t = zuva(owner);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(media.rect, media.radius, media.radius);
    painter.setClipPath(clip, Qt::IntersectClip);
    if (media.video) {
        bool drawn = false;
        if (!media.thumbnailUrl.isEmpty()) {
            paintMutedBox(painter, media.rect, media.radius, t);
            drawn = paintPicture(painter, media.rect, media.thumbnailUrl, media.target, owner);
        } else {
            MediaLoads& loads = mediaLoads();
            const auto frame = loads.frames.constFind(media.url);
            paintMutedBox(painter, media.rect, media.radius, t);
            // The empty entry goes in before the coroutine starts, since a result that came at
            // once would otherwise be overwritten by it. Inserting may invalidate `frame`, so this
            // branch does not read it again.
            if (frame == loads.frames.cend()) {
                // Asked once per address for the life of the process.
                loads.frames.insert(media.url, std::nullopt);
                (void)makeFirstFrame(media.url, QPointer<QWidget>(const_cast<QWidget*>(owner)));
                paintDrone(painter, media.rect, st::tileLoaderSize, owner);
            } else if (!frame->has_value()) {
                paintDrone(painter, media.rect, st::tileLoaderSize, owner);
            } else if (!(*frame)->isNull()) {
                // A null frame draws nothing, leaving the muted box under the play sign.
                AppImagePainting::paintImage(painter, media.rect, **frame);
            }
            drawn = true;
        }
        (void)drawn;
        paintPlayOverlay(painter, media.rect);
        painter.restore();
        return;
    }
    // The request is made here too, just for its key: paintPicture's false alone does not tell a
    // failed picture from one still loading.
    const auto request =
        AppImageRequest::of(media.url, media.target, AppImagePainting::pixelRatio(painter));
    const bool failed = request && mediaLoads().failed.contains(request->key);
    if (!request || failed) {
        paintMutedBox(painter, media.rect, media.radius, t);
        // Icon and label are placed as one group: the icon runs from 22 above the centre to 6
        // below, the label from 10 to 26 below.
        const QRectF icon(media.rect.center().x() - 14, media.rect.center().y() - 22, 28, 28);
        paintZuvaIcon(painter, icon, ZuvaIcons::brokenImage, 24, t.inkSoft.color());
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(t.inkSoft.color());
        painter.drawText(QRectF(media.rect.left(), icon.bottom() + 4, media.rect.width(), 16),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Failed to load"));
    } else if (!paintPicture(painter, media.rect, media.url, media.target, owner, media.single)) {
        AppImagePainting::paintPlaceholder(painter, media.rect,
                                           appTheme(owner).brightness == Brightness::dark);
    }
    // Comes last, so the dimming and the count cover whatever was drawn, be it picture,
    // placeholder or failed view.
    if (media.more > 0) {
        painter.fillRect(media.rect, QColor::fromRgbF(0, 0, 0, 0.6));
        QFont font = painter.font();
        font.setPixelSize(26);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(media.rect, Qt::AlignCenter,
                         QLatin1Char('+') + QString::number(media.more));
    }
    painter.restore();
}

}  // namespace vornex::pactora_bubble
