/*
 * Draws loading placeholders: two comets flying along crossing tracks, a scan line with a fading
 * wake, a skeleton box swept by that scan, and a still shimmer. Each moving widget owns an endless
 * 0..1 animation whose ticks only ask for a repaint; the paint event then reads the current value
 * and derives the whole frame from it. Showing and hiding the widget runs and pauses the loop
 * until a pin freezes it. The costly parts of the comet loader, its flattened paths and stroked
 * tracks, are cached per size and shared by all the loaders that paint with them.
 */
#include "core/widgets/zuva/zuva_loaders.h"

#include <QEvent>
#include <QHash>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <memory>

#include "core/theme/zuva_tokens.h"

namespace vornex {

namespace {

// The part of a track's length that a comet's tail covers, not a length in pixels.
constexpr double tailLength = 0.34;
constexpr int droneCycleMs = 1600;
constexpr int scanCycleMs = 1400;
constexpr qreal scanWake = 64;
constexpr double scanBandAlpha = 0.45;
constexpr double tallShare = 0.6;
constexpr int stepsPerCurve = 32;

// The loop is returned stopped, so a widget that is never shown costs no ticks. The owner is its
// QObject parent and deletes it.
QVariantAnimation* looping(QObject* owner, int durationMs, QWidget* repainted) {
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(durationMs);
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, repainted,
                     [repainted] { repainted->update(); });
    return animation;
}

// The points are given on a 64-unit square and scaled by u: at size 32, u is 0.5 and (8, 50) lands
// on (4, 25). QPainterPath stores each quadTo as a cubic, which is the only curve FlatPath has to
// sample.
QPainterPath flightPath(qreal u, QPointF start, QPointF c1, QPointF mid, QPointF c2, QPointF end) {
    QPainterPath path(start * u);
    path.quadTo(c1 * u, mid * u);
    path.quadTo(c2 * u, end * u);
    return path;
}

// A looping animation held at t (0..1 of its cycle), for stills and tests.
void pinLoop(QVariantAnimation* animation, double t, int cycleMs) {
    // Stopped first, or the running timer would move the value on from the pinned time. The
    // remainder wraps a full cycle to its start: with 1600 ms, t = 0.25 gives 400 and t = 1 gives
    // 0.
    animation->stop();
    animation->setCurrentTime(int(std::lround(t * cycleMs)) % cycleMs);
}

// A loop runs only while its widget shows, and goes on where it stopped.
void runLoop(QVariantAnimation* animation) {
    if (animation->state() == QAbstractAnimation::Paused) {
        // resume() keeps the current time, where start() would begin the cycle again from 0.
        animation->resume();
    } else {
        animation->start();
    }
}

// A widget may be hidden without having shown: explicitly shown in a page
// that was not, then hidden again. Its loop never ran then.
void holdLoop(QVariantAnimation* animation) {
    if (animation->state() == QAbstractAnimation::Running) animation->pause();
}

}  // namespace

// The stretches of a track, as shares of its length, that the tail covers behind its head. Only
// the fraction of the phase counts. Phase 0.5 gives one span, 0.16 to 0.5; phase 1.2 puts the head
// at 0.2, so the tail wraps into 0.86 to 1 and 0 to 0.2, together still 0.34.
std::vector<PathSpan> droneTail(double phase) {
    const double p = phase - std::floor(phase);
    if (p >= tailLength) return {{p - tailLength, p}};
    return {{p - tailLength + 1, 1}, {0, p}};
}

// Turns the path into points and, at the same index, the distance travelled to each. The two lists
// must grow together, and the distances never fall, which the binary searches in pointAt and piece
// rely on.
FlatPath::FlatPath(const QPainterPath& path) : _path(path) {
    // Each curve sampled by its own parameter (pointAtPercent would measure
    // the whole path again for every point), then measured: fine enough that
    // the cut ends sit within a fraction of a pixel of the true arc length.
    double running = 0;
    const auto add = [&](QPointF point) {
        if (!_points.isEmpty())
            running += std::hypot(point.x() - _points.back().x(), point.y() - _points.back().y());
        _points.append(point);
        _lengths.append(running);
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // A cubic takes three elements: the first control point, then the second and the end
        // point. Anything else is added as a plain point and joined to the one before by a
        // straight line.
        if (!element.isCurveTo() || i + 2 >= path.elementCount() || _points.isEmpty()) {
            add(element);
            continue;
        }
        const QPointF p0 = _points.back();
        const QPointF p1 = element;
        const QPointF p2 = path.elementAt(i + 1);
        const QPointF p3 = path.elementAt(i + 2);
        // Starts at 1 because the curve's start is already the last point stored; a step 0 would
        // store it twice.
        for (int step = 1; step <= stepsPerCurve; ++step) {
            const double t = double(step) / stepsPerCurve;
            const double s = 1 - t;
            add(p0 * (s * s * s) + p1 * (3 * s * s * t) + p2 * (3 * s * t * t) + p3 * (t * t * t));
        }
        // Skips the curve's other two elements; the loop's own increment passes the first.
        i += 2;
    }
}

// Finds the first stored point at or beyond the distance and interpolates from the one before it.
// With distances 0, 10 and 20, a distance of 15 picks index 2 and goes half way from point 1 to
// point 2. Distances off either end are clamped, and an empty path gives the origin.
QPointF FlatPath::pointAt(double distance) const {
    if (_points.isEmpty()) return {};
    const double d = std::clamp(distance, 0.0, length());
    const auto it = std::lower_bound(_lengths.begin(), _lengths.end(), d);
    const auto i = qsizetype(it - _lengths.begin());
    if (i == 0) return _points.front();
    const double span = _lengths[i] - _lengths[i - 1];
    const double f = span > 0 ? (d - _lengths[i - 1]) / span : 0;
    return _points[i - 1] + (_points[i] - _points[i - 1]) * f;
}

// Cuts both ends exactly and keeps the stored points strictly between them, so a point lying on a
// cut is not repeated. With points at 0, 10, 20 and 30, the piece from 5 to 20 has points at 5, 10
// and 20.
QPolygonF FlatPath::piece(double from, double to) const {
    QPolygonF out;
    if (_points.isEmpty() || to < from) return out;
    out.append(pointAt(from));
    const auto first = std::upper_bound(_lengths.begin(), _lengths.end(), from);
    for (auto it = first; it != _lengths.end() && *it < to; ++it)
        out.append(_points[qsizetype(it - _lengths.begin())]);
    out.append(pointAt(to));
    return out;
}

// The reference stays good while the cache grows: a rehash moves only the shared pointers, not the
// geometry they hold, and no entry is ever removed.
const DroneGeometry& DroneGeometry::of(qreal size) {
    // Loaders come in a handful of sizes; each is built once.
    static QHash<qreal, std::shared_ptr<const DroneGeometry>> cache;
    auto it = cache.constFind(size);
    if (it != cache.constEnd()) return **it;
    const qreal u = size / 64;
    auto geometry = std::make_shared<const DroneGeometry>(DroneGeometry{
        FlatPath(flightPath(u, {8, 50}, {24, 50}, {32, 32}, {40, 14}, {56, 14})),
        FlatPath(flightPath(u, {8, 14}, {24, 14}, {32, 32}, {40, 50}, {56, 50})), size / 16});
    return **cache.insert(size, geometry);
}

namespace {

// The two tracks never move: they are stroked once per size, colour and
// pixel ratio. Theme blends pass through many colours, so the cache is small.
QImage trackImage(const DroneGeometry& g, qreal size, Argb colour, qreal dpr) {
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(size).arg(colour.value()).arg(dpr);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    // Drops every image at once when 32 are held. Images already handed out survive, since QImage
    // shares its pixels by reference count.
    if (cache.size() >= 32) cache.clear();
    // The image is sized in device pixels, rounded up so that no edge is lost: size 18 at a ratio
    // of 1.25 needs 22.5, so 23. Setting the ratio on the image lets the painter below keep
    // working in logical units.
    const int side = int(std::ceil(size * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    // A new QImage holds undefined pixels, so it must be cleared before the strokes go on.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.color(), g.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(g.rising.path());
    p.drawPath(g.falling.path());
    // Ended before the image is copied into the cache, because copying a QImage that is still
    // being painted on duplicates its pixels instead of sharing them.
    p.end();
    cache.insert(key, image);
    return image;
}

// Asks the engine's device first: when Qt redirects a widget's painting, painter.device() still
// names the widget while the pixels go to another surface, whose ratio is the one that matters.
// Without a device the ratio is 1.
qreal devicePixelRatio(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatioF() : 1;
}

}  // namespace

// Lays the cached tracks down first and the comets over them. The painter's state is saved and
// restored, so the caller's pen, brush and origin are kept.
void paintDroneLoader(QPainter& painter, QPointF topLeft, qreal size, double t, Argb track,
                      Argb rising, Argb falling) {
    const DroneGeometry& g = DroneGeometry::of(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    painter.drawImage(QPointF(), trackImage(g, size, track, devicePixelRatio(painter)));
    painter.setBrush(Qt::NoBrush);
    QPen pen(track.color(), g.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    const auto comet = [&](const FlatPath& path, double phase, Argb colour) {
        const double length = path.length();
        pen.setColor(colour.color());
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A wrapped tail is drawn as two separate polylines; a single one would draw a line across
        // from the track's end to its start.
        for (const PathSpan& span : droneTail(phase))
            painter.drawPolyline(path.piece(span.from * length, span.to * length));
        const double p = phase - std::floor(phase);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour.color());
        // The head is a little wider than the tail: at size 64 the stroke is 4 and the radius 3.6,
        // so the dot measures 7.2 across.
        const qreal r = 0.9 * g.strokeWidth;
        painter.drawEllipse(path.pointAt(p * length), r, r);
    };
    comet(g.rising, t, rising);
    // Half a cycle apart, so the two heads are never at the same stage. At t = 0.7 the phase is
    // 1.2, which droneTail and the head both reduce to 0.2.
    comet(g.falling, t + 0.5, falling);
    painter.restore();
}

ZuvaDroneLoader::ZuvaDroneLoader(int size, QWidget* parent)
    : QWidget(parent), _size(size), _animation(looping(this, droneCycleMs, this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double ZuvaDroneLoader::value() const {
    return _animation->currentValue().toDouble();
}

bool ZuvaDroneLoader::isTicking() const {
    return _animation->state() == QAbstractAnimation::Running;
}

// Sets the flag before anything else, so later show and hide events leave the frozen frame alone.
void ZuvaDroneLoader::pin(double t) {
    _pinned = true;
    pinLoop(_animation, t, droneCycleMs);
    update();
}

void ZuvaDroneLoader::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_pinned) runLoop(_animation);
}

void ZuvaDroneLoader::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!_pinned) holdLoop(_animation);
}

void ZuvaDroneLoader::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter p(this);
    const qreal side = _size;
    // Centres the square when a layout gives the widget more room than its size.
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    paintDroneLoader(p, origin, side, value(), tokens.voltageDim, tokens.voltage,
                     tokens.voltageDeep);
}

ZuvaDroneLoaderCentered::ZuvaDroneLoaderCentered(int size, bool tall, QWidget* parent)
    : QWidget(parent), _loader(new ZuvaDroneLoader(size)), _tall(tall) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_loader, 0, Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, tall ? QSizePolicy::Fixed : QSizePolicy::Expanding);
}

// A tall loader asks for 0.6 of its window's height, but never less than the loader itself: a 900
// px window gives 540.
QSize ZuvaDroneLoaderCentered::sizeHint() const {
    const int side = _loader->loaderSize();
    if (!_tall) return {side, side};
    return {side, std::max(side, int(std::lround(tallShare * window()->height())))};
}

// The window is known for certain only once the widget shows, and may differ the next time if the
// widget was moved to another one. The filter therefore moves along with it, and the layout is
// told to ask for the size hint again.
void ZuvaDroneLoaderCentered::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_tall || window() == _watchedWindow) return;
    if (_watchedWindow) _watchedWindow->removeEventFilter(this);
    _watchedWindow = window();
    _watchedWindow->installEventFilter(this);
    updateGeometry();
}

bool ZuvaDroneLoaderCentered::eventFilter(QObject* watched, QEvent* event) {
    // The hint depends on the window's height, and layouts do not ask again by themselves when
    // that changes. The event is then passed on, so the window still handles its own resize.
    if (watched == _watchedWindow && event->type() == QEvent::Resize) {
        setFixedHeight(sizeHint().height());
    }
    return QWidget::eventFilter(watched, event);
}

ZuvaBootLoader::ZuvaBootLoader(QWidget* parent)
    : QWidget(parent), _body(new ZuvaDroneLoaderCentered(72)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_body);
}

void ZuvaBootLoader::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zuva(this).paper.color());
}

ScanGeometry scanGeometry(double t, qreal width, qreal height) {
    const qreal x = t * width;
    return {QRectF(x - scanWake, 0, scanWake, height), QRectF(x, 0, 1, height)};
}

// Without a height the scan expands to fill its space; with one it is fixed to it.
ZuvaLoadingScan::ZuvaLoadingScan(std::optional<int> height, ZuvaColor color,
                                 std::optional<double> alpha, QWidget* parent)
    : QWidget(parent),
      _height(height),
      _color(color),
      _alpha(alpha),
      _animation(looping(this, scanCycleMs, this)) {
    setSizePolicy(QSizePolicy::Expanding, height ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ZuvaLoadingScan::sizeHint() const {
    return {0, _height.value_or(0)};
}

double ZuvaLoadingScan::value() const {
    return _animation->currentValue().toDouble();
}

void ZuvaLoadingScan::pin(double t) {
    _pinned = true;
    pinLoop(_animation, t, scanCycleMs);
    update();
}

void ZuvaLoadingScan::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_pinned) runLoop(_animation);
}

void ZuvaLoadingScan::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!_pinned) holdLoop(_animation);
}

void ZuvaLoadingScan::paintEvent(QPaintEvent*) {
    // The colour is a pointer to a token member, looked up at each paint, so a repaint is enough
    // to pick up changed tokens.
    Argb line = zuva(this).*_color;
    if (_alpha) line = line.withOpacity(*_alpha);
    const Argb band = line.withOpacity(scanBandAlpha);
    const ScanGeometry g = scanGeometry(value(), width(), height());
    QPainter p(this);
    // Spans only the wake, rising from clear at its tail to the line's own colour where the two
    // meet.
    QLinearGradient wake(g.band.topLeft(), g.band.topRight());
    wake.setColorAt(0, Qt::transparent);
    wake.setColorAt(0.5, band.color());
    wake.setColorAt(1, line.color());
    p.fillRect(g.band, wake);
    p.fillRect(g.line, line.color());
}

ZuvaSkeletonBox::ZuvaSkeletonBox(int height, qreal radius, QWidget* parent)
    : QWidget(parent),
      _height(height),
      _radius(radius),
      _scan(new ZuvaLoadingScan({}, &ZuvaTokens::voltage, 0.5, this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ZuvaSkeletonBox::sizeHint() const {
    return {0, _height};
}

// The scan is in no layout, so it must be fitted here by hand. A parent's rounded corners do not
// clip its children, hence the mask, which is rounded to whole pixels; with a radius of 0 the scan
// stays rectangular.
void ZuvaSkeletonBox::resizeEvent(QResizeEvent*) {
    _scan->setGeometry(rect());
    if (_radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(rect(), _radius, _radius);
        _scan->setMask(QRegion(clip.toFillPolygon().toPolygon()));
    }
}

void ZuvaSkeletonBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(zuva(this).paper2.color());
    p.drawRoundedRect(rect(), _radius, _radius);
}

// Fades from the base colour to the highlight at the middle and back, left to right. It takes no
// time value, so the shimmer stands still.
void paintShimmer(QPainter& painter, const QRectF& box, qreal radius, Argb base, Argb highlight) {
    QLinearGradient gradient(box.topLeft(), box.topRight());
    gradient.setColorAt(0, base.color());
    gradient.setColorAt(0.5, highlight.color());
    gradient.setColorAt(1, base.color());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

ShimmerBox::ShimmerBox(QSizeF size, qreal radius, Argb base, Argb highlight, QWidget* parent)
    : QWidget(parent), _size(size), _radius(radius), _base(base), _highlight(highlight) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ShimmerBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintShimmer(p, rect(), _radius, _base, _highlight);
}

}  // namespace vornex
