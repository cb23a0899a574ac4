/*
 * Shows photos in a three-column grid, with an add tile after them while there is room, and lets
 * the user add, remove and reorder them. An edit never changes the grid directly: it builds a
 * changed copy of the list for the callback, and the owner hands the result back through
 * setImages. Painting and hit testing share the same cell geometry, which also fixes the size at
 * which pictures are decoded or requested. Pictures are kept apart from the list, and a tile
 * without one shows its plain fill. A press must be held before a move turns it into a drag, whose
 * drop target is enlarged by a tween.
 */
#include "core/widgets/zuva/zuva_image_grid_field.h"

#include <QApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>
#include <cmath>

#include "core/services/platform_image_picker.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "platform/async/clock.h"
#include "platform/async/worker_shutdown.h"

namespace vornex {

namespace {

constexpr int columns = 3;
constexpr qreal gap = 12;
constexpr qreal radius = 10;
// A target cell of 100 px grows to 104, so 2 px on each side, which stays well inside the 12 px
// gap to its neighbours.
constexpr qreal hoverScale = 1.04;
constexpr std::chrono::milliseconds scaleDuration(120);
constexpr std::chrono::milliseconds longPressDelay(500);
constexpr qreal badgeInset = 6;
constexpr QMarginsF badgePadding(6, 2, 6, 2);
constexpr qreal badgeRadius = 2;
constexpr qreal removeInset = 4;
constexpr qreal removeSide = 22;
constexpr double removeOpacity = 0.7;
constexpr qreal removeIcon = 12;
constexpr qreal plusIcon = 22;
constexpr qreal plusGap = 4;
constexpr qreal dash = 4;

// Scales around the centre, so an enlarged tile grows evenly and does not drift away from its
// cell.
QRectF scaledAbout(const QRectF& rect, qreal scale) {
    const QPointF centre = rect.center();
    QRectF scaled(0, 0, rect.width() * scale, rect.height() * scale);
    scaled.moveCenter(centre);
    return scaled;
}

}  // namespace

ZuvaImageGridField::ZuvaImageGridField(Images images, std::function<void(const Images&)> onChanged,
                                       ZuvaImageGridOptions options, QWidget* parent)
    : QFrame(parent),
      _images(std::move(images)),
      _onChanged(std::move(onChanged)),
      _options(options) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without tracking, Qt sends move events only while a button is held, and the add tile could
    // not show its hover.
    setMouseTracking(true);
    updateOverflow();
    syncTweens();
}

ZuvaImageGridField::~ZuvaImageGridField() = default;

// The only way the shown list changes after construction. The new list is stored first, because
// the checks below, the tweens, the geometry and the picture requests all read it. An equal list
// returns early and leaves a running drag or press alone.
void ZuvaImageGridField::setImages(Images images) {
    if (images == _images) return;
    _images = std::move(images);
    // A drag or press whose photo is gone ends with it.
    if (_dragging && *_dragging >= _images.size()) {
        // The pinned drag goes too, or the next resize would try to apply it again.
        _pinnedDrag.reset();
        endDrag();
    }
    if (_pressed && *_pressed >= _images.size()) {
        _pressed.reset();
        _longPress.cancel();
    }
    syncTweens();
    updateGeometry();
    requestPictures();
    update();
}

int ZuvaImageGridField::cellCount() const {
    return int(_images.size()) + (hasAddTile() ? 1 : 0);
}

bool ZuvaImageGridField::hasAddTile() const {
    return _images.size() < _options.maxCount;
}

QRectF ZuvaImageGridField::box() const {
    return QRectF(rect().marginsRemoved(layoutOverflow(this)));
}

// The width left after the two gaps, shared by three cells: a box 324 px wide gives (324 - 24) / 3
// = 100. A box narrower than the gaps gives 0 instead of a negative side.
qreal ZuvaImageGridField::side() const {
    return qMax<qreal>(0, (box().width() - gap * (columns - 1)) / columns);
}

// Rounded up so that a decoded picture has at least as many device pixels as its cell: a side of
// 100.3 at ratio 1.5 gives 151.
int ZuvaImageGridField::pixelSide() const {
    return int(std::ceil(side() * devicePixelRatioF()));
}

// Cells run left to right, then down. With a side of 100, cell 4 is in column 1 of row 1, so it
// starts 112 px right of and 112 px below the box's corner. The index one past the last photo is
// the add tile's cell.
QRectF ZuvaImageGridField::cellRect(int cell) const {
    const qreal s = side();
    const QPointF origin = box().topLeft();
    return {origin.x() + (cell % columns) * (s + gap), origin.y() + (cell / columns) * (s + gap), s,
            s};
}

QRectF ZuvaImageGridField::removeButtonRect(int index) const {
    const QRectF cell = cellRect(index);
    return {cell.right() - removeInset - removeSide, cell.top() + removeInset, removeSide,
            removeSide};
}

// Maps the tween's 0 to 1 onto 1 to hoverScale, so a value of 0.5 gives 1.02. An index without a
// tween is drawn unscaled.
double ZuvaImageGridField::cellScale(int index) const {
    if (index < 0 || size_t(index) >= _scales.size()) return 1;
    return 1 + (hoverScale - 1) * _scales[size_t(index)]->value();
}

bool ZuvaImageGridField::hasPicture(int index) const {
    if (index < 0 || index >= _images.size()) return false;
    const ZuvaImageRef& image = _images[index];
    if (image.file) return _pictures.contains(*image.file);
    const std::optional<QString> key = remoteKey(image);
    return key && _remotePictures.contains(*key);
}

// True for a stored photo whose address gives no key, or whose load came back empty. A local file
// never counts as failed here, even when it cannot be decoded.
bool ZuvaImageGridField::pictureFailed(int index) const {
    if (index < 0 || index >= _images.size() || _images[index].file) return false;
    const std::optional<QString> key = remoteKey(_images[index]);
    return !key || _remoteFailed.contains(*key);
}

// The key under which a stored photo's picture is held, or nothing for a local file or an unusable
// address. It is made for the current side and pixel ratio, so it must be computed again whenever
// it is needed and not kept across a resize.
std::optional<QString> ZuvaImageGridField::remoteKey(const ZuvaImageRef& image) const {
    // A stored photo comes from the network or from the Storage's own files
    // (which the picture cache tells from other local files): an address of
    // another kind (a local path, inline data) is no picture.
    if (image.file || !image.url || !image.url->isValid()) return std::nullopt;
    const QString scheme = image.url->scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") &&
        scheme != QStringLiteral("file"))
        return std::nullopt;
    // This must round as requestRemotePictures does, or the lookup would ask for another size than
    // the one requested.
    const int s = int(std::floor(side()));
    const auto request =
        AppImageRequest::of(image.url->toString(), QSize(s, s), devicePixelRatioF());
    if (!request) return std::nullopt;
    return request->key;
}

// Asks once for each stored picture not yet held, loading or failed, so two entries with the same
// key share one request. A failed key is not tried again until the pixel side changes and
// requestPictures clears the failures.
void ZuvaImageGridField::requestRemotePictures() {
    const int s = int(std::floor(side()));
    if (s <= 0) return;
    AppImageMemoryCache& cache =
        _options.pictures ? *_options.pictures : AppImageMemoryCache::shared();
    for (const ZuvaImageRef& image : std::as_const(_images)) {
        const std::optional<QString> key = remoteKey(image);
        if (!key || _remotePictures.contains(*key) || _remoteLoading.contains(*key) ||
            _remoteFailed.contains(*key))
            continue;
        // A picture already in memory is taken at once, so it can be painted in the next frame
        // without a wait.
        if (const std::optional<QImage> found = cache.find(*key)) {
            _remotePictures.insert(*key, *found);
            continue;
        }
        // remoteKey has just succeeded with these same arguments, so the request exists and can be
        // dereferenced below.
        const auto request =
            AppImageRequest::of(image.url->toString(), QSize(s, s), devicePixelRatioF());
        // Marked before the request is made, so that the reply's removal always comes after the
        // insertion.
        _remoteLoading.insert(*key);
        cache.request(*request, this, [this](const QString& loaded, const QImage& picture) {
            _remoteLoading.remove(loaded);
            if (picture.isNull())
                _remoteFailed.insert(loaded);
            else
                _remotePictures.insert(loaded, picture);
            update();
        });
    }
}

// Works from the proposed width and not the current one, but must follow the same arithmetic as
// side and cellRect. Four cells in an inner width of 324 need (4 + 2) / 3 = 2 rows, so 2 * 100 +
// 12 = 212 px, plus the overflow margins.
int ZuvaImageGridField::heightForWidth(int width) const {
    const QMargins overflow = layoutOverflow(this);
    const qreal inner = width - overflow.left() - overflow.right();
    const qreal s = qMax<qreal>(0, (inner - gap * (columns - 1)) / columns);
    const int rows = (cellCount() + columns - 1) / columns;
    const qreal height = rows * s + qMax(0, rows - 1) * gap;
    return int(std::ceil(height)) + overflow.top() + overflow.bottom();
}

QSize ZuvaImageGridField::sizeHint() const {
    // Cells of about a hundred pixels until the layout gives a width.
    const QMargins overflow = layoutOverflow(this);
    const int width = int(3 * 100 + 2 * gap) + overflow.left() + overflow.right();
    return {width, heightForWidth(width)};
}

// Only the gaps and the overflow are claimed, as the cells themselves may shrink to nothing.
QSize ZuvaImageGridField::minimumSizeHint() const {
    const QMargins overflow = layoutOverflow(this);
    return {int(2 * gap) + overflow.left() + overflow.right(), overflow.top() + overflow.bottom()};
}

std::optional<int> ZuvaImageGridField::photoCellAt(QPointF point) const {
    for (int i = 0; i < _images.size(); ++i)
        if (cellRect(i).contains(point)) return i;
    return std::nullopt;
}

// Tests the rounded shape, so a click in the cut-off corner of the tile does not count.
bool ZuvaImageGridField::addTileContains(QPointF point) const {
    if (!hasAddTile()) return false;
    QPainterPath path;
    path.addRoundedRect(cellRect(int(_images.size())), radius, radius);
    return path.contains(point);
}

// Hits the round button, not its square: the squared distance to the centre may be at most 11 * 11
// = 121. The dragged photo is skipped because its cell shows only an empty placeholder.
std::optional<int> ZuvaImageGridField::removeButtonAt(QPointF point) const {
    for (int i = 0; i < _images.size(); ++i) {
        if (_dragging == i) continue;
        const QRectF button = removeButtonRect(i);
        const QPointF d = point - button.center();
        if (d.x() * d.x() + d.y() * d.y() <= (removeSide / 2) * (removeSide / 2)) return i;
    }
    return std::nullopt;
}

void ZuvaImageGridField::report(Images images) {
    if (_onChanged) _onChanged(images);
}

// Opens the picker and reports the list with the chosen files appended. The _picking flag keeps a
// second picker from opening while one is still up, and a full list opens none.
QCoro::Task<> ZuvaImageGridField::add() {
    if (_picking || _images.size() >= _options.maxCount) co_return;
    PlatformImagePicker& picker =
        _options.picker ? *_options.picker : PlatformImagePicker::instance();
    const PlatformImagePicker::Limits limits{.maxWidth = double(_options.maxSide),
                                             .maxHeight = double(_options.maxSide),
                                             .imageQuality = _options.imageQuality};
    // The field can be destroyed while the coroutine is suspended, so no member may be touched
    // after the await until this pointer has been checked.
    QPointer<ZuvaImageGridField> self(this);
    _picking = true;
    QStringList picked;
    try {
        picked = co_await picker.pickMultiImage(limits);
    } catch (const std::exception&) {
        // A picker that fails changes nothing, like a cancel.
        picked.clear();
    }
    if (!self) co_return;
    _picking = false;
    // The list may have changed while the picker was open.
    const qsizetype room = _options.maxCount - _images.size();
    if (picked.isEmpty() || room <= 0) co_return;
    Images next = _images;
    // Takes the first files that fit and drops the rest: with 8 photos of at most 10 and 5 files
    // picked, 2 are added.
    for (const QString& file : picked.first(qMin(room, picked.size())))
        next.append(ZuvaImageRef::local(file));
    report(std::move(next));
}

void ZuvaImageGridField::remove(int index) {
    if (index < 0 || index >= _images.size()) return;
    Images next = _images;
    next.removeAt(index);
    report(std::move(next));
}

// The target index counts in the list after the photo has been taken out, so the photo ends up
// exactly at that index: moving 0 to 2 in A, B, C leaves B, C and gives B, C, A. A target of 9
// would be clamped to 2, with the same result.
void ZuvaImageGridField::move(int from, int to) {
    // A target past either end is clamped below; a photo not shown cannot move.
    if (from == to || from < 0 || from >= _images.size()) return;
    Images next = _images;
    const ZuvaImageRef item = next.takeAt(from);
    next.insert(qBound(0, to, int(next.size())), item);
    report(std::move(next));
}

// Holds the grid in a mid-drag state without a mouse. The pair is kept, so the state can be
// rebuilt after a resize, and the next left press ends it.
void ZuvaImageGridField::pinDrag(int index, int over) {
    _pinnedDrag = {index, over};
    applyPinnedDrag();
}

void ZuvaImageGridField::applyPinnedDrag() {
    if (!_pinnedDrag) return;
    const auto [index, over] = *_pinnedDrag;
    if (index < 0 || index >= _images.size() || over < 0 || over >= _images.size()) return;
    const QPointF from = cellRect(index).center();
    const QPointF to = cellRect(over).center();
    const QPointF towards = from - to;
    const qreal length = std::hypot(towards.x(), towards.y());
    _dragging = index;
    _grabOffset = from - cellRect(index).topLeft();
    // The pointer stops a quarter of a side short of the target's centre, on the line from the
    // dragged photo. That is still inside the target cell, so photoCellAt finds it, while the
    // lifted tile leaves part of the target visible. When both indices are equal the length is 0,
    // and the division must be avoided.
    _pointer = length > 0 ? to + towards * (side() / 4 / length) : to;
    setCandidate(photoCellAt(_pointer));
    // The pinned state is shown in its final form, without waiting for the target to grow.
    for (ZuvaTween* scale : _scales) scale->finish();
    update();
}

// Keeps one tween per photo, which setCandidate relies on when it indexes by cell. All but the
// current target's are reset, since after a change of the list an index may stand for another
// photo.
void ZuvaImageGridField::syncTweens() {
    while (_scales.size() < size_t(_images.size()))
        _scales.push_back(new ZuvaTween(this, scaleDuration));
    while (_scales.size() > size_t(_images.size())) {
        delete _scales.back();
        _scales.pop_back();
    }
    for (size_t i = 0; i < _scales.size(); ++i)
        if (_candidate != int(i)) _scales[i]->jumpTo(0);
}

void ZuvaImageGridField::setCandidate(std::optional<int> cell) {
    // The dragged photo's own cell is no target, so dropping it there moves nothing.
    if (cell == _dragging) cell.reset();
    if (cell == _candidate) return;
    // After the list has shrunk, the old target may lie past the last tween. The new one needs no
    // such check, as it comes from photoCellAt.
    if (_candidate && size_t(*_candidate) < _scales.size()) _scales[*_candidate]->animateTo(0);
    _candidate = cell;
    if (_candidate) _scales[*_candidate]->animateTo(1);
    update();
}

void ZuvaImageGridField::endDrag() {
    setCandidate(std::nullopt);
    _dragging.reset();
    update();
}

// Reserves room around the grid for the cover photo's glow, which is painted outside its cell. The
// extents are rounded up so that a fraction of a pixel is not cut off, and the layout is told
// because both the height and the box depend on them.
void ZuvaImageGridField::updateOverflow() {
    const QMarginsF extent = zuvaShadowExtent(zuva(this).glowActive);
    const QMargins overflow(int(std::ceil(extent.left())), int(std::ceil(extent.top())),
                            int(std::ceil(extent.right())), int(std::ceil(extent.bottom())));
    setLayoutOverflow(this, overflow);
    updateGeometry();
}

// Brings the pictures in line with the current list and cell size. It runs after each resize and
// each change of the list, and skips what is already held at the right size or being decoded, so
// repeated calls are cheap.
void ZuvaImageGridField::requestPictures() {
    const int pixels = pixelSide();
    if (pixels <= 0) return;
    if (pixels != _pictureSide) {
        // Stale local pictures stay on screen until their new size arrives.
        _pictureSide = pixels;
        _decoding.clear();
        _remotePictures.clear();
        _remoteFailed.clear();
    }
    requestRemotePictures();
    for (const ZuvaImageRef& image : std::as_const(_images)) {
        if (!image.file || _decoding.contains(*image.file)) continue;
        const QString path = *image.file;
        const auto held = _pictures.constFind(path);
        // The held width is turned into logical pixels and back at the current ratio: 200 px
        // decoded at ratio 2 is 100 logical, and matches again only if 200 are still wanted.
        if (held != _pictures.constEnd() &&
            qRound(held->width() / held->devicePixelRatio() * devicePixelRatioF()) == pixels)
            continue;
        const qreal ratio = devicePixelRatioF();
        if (window()->testAttribute(Qt::WA_DontShowOnScreen)) {
            // Rendered off screen (previews) and painted once: the picture
            // must be there now.
            QImage picture = decodeCovering(path, pixels);
            picture.setDevicePixelRatio(ratio);
            if (!picture.isNull()) _pictures.insert(path, QPixmap::fromImage(picture));
            continue;
        }
        _decoding.insert(path);
        QPointer<ZuvaImageGridField> self(this);
        // The worker only carries the guarded pointer along and never looks through it. It works
        // on copies of the path, the size and the ratio.
        platform::sharedWorkerPool().start([self = std::move(self), path, pixels, ratio] {
            QImage picture = decodeCovering(path, pixels);
            picture.setDevicePixelRatio(ratio);
            // Back on the UI thread, where the field may be gone.
            QMetaObject::invokeMethod(
                qApp,
                [self, path, pixels, picture = std::move(picture)] {
                    // A result for an older size is dropped before the path is unmarked, because
                    // _decoding was cleared at the size change and may by now hold a newer decode
                    // of the same file.
                    if (!self || self->_pictureSide != pixels) return;
                    // Unmarked even when the decode failed, so the next call of requestPictures
                    // tries the file again.
                    self->_decoding.remove(path);
                    if (picture.isNull()) return;
                    // Converted here and not in the worker, since a QPixmap belongs to the GUI
                    // thread.
                    self->_pictures.insert(path, QPixmap::fromImage(picture));
                    self->update();
                },
                Qt::QueuedConnection);
        });
    }
}

// Decodes the file so that it covers a square of `side` pixels and cuts out the middle. A picture
// of 4000 x 2000 for a side of 250 is scaled by 0.125 to 500 x 250, and the crop starts at x =
// 125. An unreadable file or one of unknown size gives a null image.
QImage ZuvaImageGridField::decodeCovering(const QString& path, int side) {
    if (side <= 0) return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) return {};
    // The reader reports the size before the turn. The flag's bit is also set for a turn by 270
    // degrees, so each quarter turn swaps width and height here.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
    const qreal scale = qreal(side) / qMin(size.width(), size.height());
    // The shorter edge must not fall below the side through rounding, or the crop would reach past
    // the picture and leave an empty strip.
    QSize scaled(qMax(side, int(std::ceil(size.width() * scale))),
                 qMax(side, int(std::ceil(size.height() * scale))));
    // The reader scales before it turns the picture.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90) scaled.transpose();
    reader.setScaledSize(scaled);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    const QRect crop((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    return image.copy(crop);
}

bool ZuvaImageGridField::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) {
        // Another theme can have a glow of another extent, so the margins are measured again
        // before the repaint.
        updateOverflow();
        update();
    }
    return QFrame::event(event);
}

void ZuvaImageGridField::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The pinned pointer is stored in pixels, so it has to be worked out again for the new cells.
    applyPinnedDrag();
    requestPictures();
}

void ZuvaImageGridField::paintTile(QPainter& painter, const QRectF& rect, int index,
                                   bool lifted) const {
    const ZuvaTokens& tokens = zuva(this);
    const bool cover = index == 0;
    // Painted before the clip is set, which would otherwise cut the shadow away. A lifted cover
    // goes without it.
    if (cover && !lifted) paintZuvaShadows(painter, rect, radius, tokens.glowActive);

    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setClipPath(shape);
    painter.fillPath(shape, tokens.paper2.color());
    const ZuvaImageRef& image = _images[index];
    if (image.file) {
        const auto picture = _pictures.constFind(*image.file);
        if (picture != _pictures.constEnd()) painter.drawPixmap(rect, *picture, picture->rect());
    } else if (const std::optional<QString> key = remoteKey(image)) {
        const auto picture = _remotePictures.constFind(*key);
        if (picture != _remotePictures.constEnd())
            AppImagePainting::paintImage(painter, rect, *picture);
    }
    if (cover) {
        const ZuvaTextStyle style = ZuvaEyebrow::style(this, &ZuvaTokens::voltageInk);
        const QString text = ZuvaEyebrow::shown(QStringLiteral("Cover"));
        const QSizeF label = measureText(text, style);
        const QSizeF chip(label.width() + badgePadding.left() + badgePadding.right(),
                          label.height() + badgePadding.top() + badgePadding.bottom());
        const QRectF badge(rect.left() + badgeInset, rect.bottom() - badgeInset - chip.height(),
                           chip.width(), chip.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.voltage.color());
        painter.drawRoundedRect(badge, badgeRadius, badgeRadius);
        ZuvaEyebrow::paint(painter, badge.marginsRemoved(badgePadding), text, style);
    }
    painter.restore();

    painter.setPen(QPen((cover ? tokens.voltage : tokens.line).color(), 1));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half a pen width, so the 1 px line lies fully inside the tile. It is drawn after
    // the clip has been lifted, so its outer edge is not clipped.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const QRectF button(rect.right() - removeInset - removeSide, rect.top() + removeInset,
                        removeSide, removeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.ink.withOpacity(removeOpacity).color());
    painter.drawEllipse(button);
    paintZuvaIcon(painter, button, ZuvaIcons::close, removeIcon, tokens.paper.color());
}

void ZuvaImageGridField::paintAddTile(QPainter& painter, const QRectF& rect) {
    const ZuvaTokens& tokens = zuva(this);
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (rect.size() * ratio).toSize();
    // The dashed outline is kept as a pixmap and drawn again only when its pixel size, colour or
    // ratio changes, so hover and drag repaints do not have to dash the path anew.
    if (_outline.size() != pixels || _outlineColour != tokens.lineStrong.value() ||
        _outline.devicePixelRatio() != ratio) {
        _outline = QPixmap(pixels);
        _outline.setDevicePixelRatio(ratio);
        _outline.fill(Qt::transparent);
        QPainter outline(&_outline);
        outline.setRenderHint(QPainter::Antialiasing);
        QPen pen(tokens.lineStrong.color(), 1);
        // In pen widths: 4 px on, 4 px off, from the start of the path.
        pen.setDashPattern({dash, dash});
        pen.setCapStyle(Qt::FlatCap);
        outline.setPen(pen);
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0.5, 0.5), rect.size() - QSizeF(1, 1)), radius - 0.5,
                            radius - 0.5);
        outline.drawPath(path);
        _outlineColour = tokens.lineStrong.value();
    }
    paintZuvaInk(painter, rect, radius, _addHovered, _addDown, {}, this);
    painter.drawPixmap(rect.topLeft(), _outline);

    const ZuvaTextStyle style = ZuvaEyebrow::style(this, &ZuvaTokens::inkMute);
    const QString text = ZuvaEyebrow::shown(QStringLiteral("Add photo"));
    const QSizeF label = measureText(text, style);
    const qreal height = plusIcon + plusGap + label.height();
    const qreal top = rect.center().y() - height / 2;
    paintZuvaIcon(painter, QRectF(rect.center().x() - plusIcon / 2, top, plusIcon, plusIcon),
                  ZuvaIcons::plus, plusIcon, tokens.voltageDeep.color());
    ZuvaEyebrow::paint(painter,
                       QRectF(rect.left(), top + plusIcon + plusGap, rect.width(), label.height()),
                       text, style, Qt::AlignCenter);
}

void ZuvaImageGridField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& tokens = zuva(this);
    for (int i = 0; i < _images.size(); ++i) {
        const QRectF cell = cellRect(i);
        // The dragged photo leaves a plain placeholder in its cell, and the grid does not close up
        // until the owner returns a new order.
        if (_dragging == i) {
            QPainterPath shape;
            shape.addRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            painter.fillPath(shape, tokens.paper2.color());
            painter.strokePath(shape, QPen(tokens.line.color(), 1));
            continue;
        }
        paintTile(painter, scaledAbout(cell, cellScale(i)), i, false);
    }
    if (hasAddTile()) paintAddTile(painter, cellRect(int(_images.size())));
    // Painted last, so the lifted photo lies above all the other tiles and the add tile.
    if (_dragging) {
        const QRectF lifted(_pointer - _grabOffset, QSizeF(side(), side()));
        paintTile(painter, lifted, *_dragging, true);
    }
}

void ZuvaImageGridField::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
    const QPointF point = event->position();
    if (_pinnedDrag) {
        _pinnedDrag.reset();
        endDrag();
    }
    // Tested before the photos, because the button lies inside a photo's cell and would otherwise
    // start a press on it.
    if (const auto button = removeButtonAt(point)) {
        _removeDown = button;
    } else if (addTileContains(point)) {
        _addDown = true;
        update();
    } else if (const auto cell = photoCellAt(point)) {
        _pressed = cell;
        _pressPoint = point;
        _armed = false;
        Clock& clock = _options.clock ? *_options.clock : Clock::system();
        // The timer only arms the drag; the next mouse move starts it. A hold released without a
        // move therefore changes nothing.
        _longPress = clock.schedule(longPressDelay, [this] { _armed = true; });
    }
    event->accept();
}

void ZuvaImageGridField::mouseMoveEvent(QMouseEvent* event) {
    const QPointF point = event->position();
    const bool overAdd = addTileContains(point);
    if (overAdd != _addHovered) {
        _addHovered = overAdd;
        update();
    }
    if (_pressed && _armed && !_dragging) {
        _dragging = _pressed;
        // Measured from where the button went down, not from the current point, so the photo stays
        // under the pointer at the spot where it was grabbed.
        _grabOffset = _pressPoint - cellRect(*_pressed).topLeft();
    }
    if (_dragging) {
        _pointer = point;
        setCandidate(photoCellAt(point));
        update();
    } else if (_pressed && !_armed && !cellRect(*_pressed).contains(point)) {
        // Leaving the tile before the hold is up is no long press.
        _pressed.reset();
        _longPress.cancel();
    }
    QFrame::mouseMoveEvent(event);
}

void ZuvaImageGridField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QFrame::mouseReleaseEvent(event);
    const QPointF point = event->position();
    _longPress.cancel();
    _pressed.reset();
    _armed = false;
    if (_dragging) {
        const int from = *_dragging;
        const std::optional<int> to = _candidate;
        // Source and target are copied first because endDrag clears both. The drag ends before the
        // move is reported, so an owner that calls setImages at once finds no drag in progress.
        endDrag();
        if (to) move(from, *to);
    } else if (_removeDown) {
        const int index = *_removeDown;
        _removeDown.reset();
        // The release must be on the same button as the press, so sliding off it cancels the
        // removal.
        if (removeButtonAt(point) == index) remove(index);
    } else if (_addDown) {
        _addDown = false;
        update();
        // The task is not awaited; the coroutine runs on by itself and checks whether the field
        // still exists.
        if (addTileContains(point)) add();
    }
    event->accept();
}

void ZuvaImageGridField::leaveEvent(QEvent* event) {
    if (_addHovered) {
        _addHovered = false;
        update();
    }
    QFrame::leaveEvent(event);
}

// Separates local files from stored addresses, keeping the order within each list but not the
// order between them. A reference with both counts as a file, and one with neither is left out.
ZuvaImageRefsSplit splitImageRefs(const QList<ZuvaImageRef>& refs) {
    ZuvaImageRefsSplit split;
    for (const ZuvaImageRef& ref : refs) {
        if (ref.file)
            split.files << *ref.file;
        else if (ref.url)
            split.stored << ref.url->toString();
    }
    return split;
}

}  // namespace vornex
