/*
 * Shows picked image files as a sideways scrolling row of thumbnails, each with a badge that asks
 * for its removal. A thumbnail takes its picture from the shared memory cache or requests it and
 * repaints when it comes. The strip does not change its own files: a tap reports an index to the
 * callback, and the owner answers by passing a new list to setFiles, which rebuilds the row.
 */
#include "features/newsfeed/widgets/newsfeed_thumbnail_strip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "features/newsfeed/newsfeed_style.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

class RemoveBadge final : public ZuvaInkWell {
public:
    explicit RemoveBadge(QWidget* parent) : ZuvaInkWell(parent) {
        setFixedSize(st::removeBadge, st::removeBadge);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(st::removeBadgeFill.color());
        painter.drawEllipse(circle);
        // Painted between the disc and the glyph, so the press effect tints the disc while the
        // cross stays clear on top.
        paintInk(painter, circle, circle.width() / 2);
        paintZuvaIcon(painter, circle, ZuvaIcons::close, st::removeGlyph,
                      st::removeBadgeGlyph.color());
    }
};

}  // namespace

NewsfeedThumbnail::NewsfeedThumbnail(const QString& file, QWidget* parent)
    : QWidget(parent), _file(file), _remove(new RemoveBadge(this)) {
    setFixedSize(st::thumbSide, st::thumbSide);
    _remove->setObjectName(QStringLiteral("removeImage"));
    _remove->move(st::thumbSide - st::removeBadge - st::removeBadgeInset, st::removeBadgeInset);

    // Decoded at one size whatever the screen, so each picture is read once.
    const auto request = AppImageRequest::ofOwnFile(file, {st::thumbDecode, st::thumbDecode}, 1);
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    // Three outcomes: no request could be made and the thumbnail counts as failed, the picture is
    // already cached, or it is loaded later. A null image in the callback means that the load
    // failed.
    if (!request) {
        _failed = true;
    } else if (std::optional<QImage> hit = cache.find(request->key)) {
        _image = *hit;
    } else {
        cache.request(*request, this, [this](const QString&, const QImage& image) {
            _image = image;
            _failed = image.isNull();
            update();
        });
    }
}

QSize NewsfeedThumbnail::sizeHint() const {
    return {st::thumbSide, st::thumbSide};
}

void NewsfeedThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath rounded;
    rounded.addRoundedRect(box, st::thumbRadius, st::thumbRadius);
    painter.setClipPath(rounded);
    const ZuvaTokens& tokens = zuva(this);
    painter.fillRect(box, tokens.paper2.color());
    // While loading, neither branch applies and only the plain fill shows, so the broken icon
    // appears for a real failure alone.
    if (!_image.isNull())
        AppImagePainting::paintImage(painter, box, _image);
    else if (_failed)
        paintZuvaIcon(painter, box, ZuvaIcons::brokenImage, st::thumbSide / 3.0,
                      tokens.inkMute.color());
}

NewsfeedThumbnailStrip::NewsfeedThumbnailStrip(std::function<void(int)> onRemove, QWidget* parent)
    : QScrollArea(parent), _onRemove(std::move(onRemove)) {
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(st::thumbSide);
    setAutoFillBackground(false);
    auto* row = new QWidget;
    _row = new QHBoxLayout(row);
    _row->setContentsMargins({});
    _row->setSpacing(st::thumbGap);
    // The stretch stays last and takes the spare width, so a few thumbnails sit together at the
    // left.
    _row->addStretch();
    // The sheet's panel shows through.
    setUpZuvaScrollArea(this, row);
}

void NewsfeedThumbnailStrip::setFiles(const QStringList& files) {
    QStringList shown;
    for (NewsfeedThumbnail* thumbnail : _thumbnails) shown << thumbnail->file();
    // An equal list keeps the present widgets and pictures; any difference, even in order alone,
    // rebuilds them all.
    if (shown == files) return;
    qDeleteAll(_thumbnails);
    _thumbnails.clear();
    for (int i = 0; i < files.size(); ++i) {
        auto* thumbnail = new NewsfeedThumbnail(files[i]);
        // After the tap has ended: removing rebuilds the row, badge and all.
        thumbnail->removeBadge()->setOnTap([this, thumbnail = QPointer(thumbnail)] {
            // Using the strip as context drops the queued call if the strip is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this, thumbnail] {
                    // The position is looked up when the call runs, as the row may have been
                    // rebuilt since the tap. A deleted thumbnail reads as null, is not found and
                    // gives -1.
                    const qsizetype at = _thumbnails.indexOf(thumbnail.data());
                    if (thumbnail && at >= 0 && _removable && _onRemove) _onRemove(int(at));
                },
                Qt::QueuedConnection);
        });
        // New badges take over the present state, since setRemovable reaches only the thumbnails
        // that exist when it is called.
        thumbnail->removeBadge()->setEnabled(_removable);
        _row->insertWidget(i, thumbnail);
        _thumbnails << thumbnail;
    }
}

void NewsfeedThumbnailStrip::setRemovable(bool removable) {
    _removable = removable;
    for (NewsfeedThumbnail* thumbnail : _thumbnails)
        thumbnail->removeBadge()->setEnabled(removable);
}

QSize NewsfeedThumbnailStrip::sizeHint() const {
    return {QScrollArea::sizeHint().width(), st::thumbSide};
}

void NewsfeedThumbnailStrip::wheelEvent(QWheelEvent* event) {
    // The row only goes sideways: an up-and-down wheel moves it too.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    // With nothing to scroll, the base class handles the event.
    if (bar->maximum() == 0 || step == 0) return QScrollArea::wheelEvent(event);
    // One wheel notch is 120, the default deltas per step, and moves the row by one thumbnail
    // side; a step of -240 moves it two sides to the right. Multiplying before dividing keeps the
    // small steps of fine wheels.
    bar->setValue(bar->value() - step * st::thumbSide / QWheelEvent::DefaultDeltasPerStep);
    event->accept();
}

}  // namespace vornex
