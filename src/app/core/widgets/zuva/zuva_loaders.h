#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_color.h"

class QVariantAnimation;

namespace vornex {

// A span of a path, as fractions of its length.
struct PathSpan {
    double from;
    double to;
    friend bool operator==(const PathSpan&, const PathSpan&) = default;
};

// The comet tail at `phase` (taken modulo 1): the last 0.34 of the path behind
// the head, split in two where it wraps past the start.
std::vector<PathSpan> droneTail(double phase);

// A path flattened once into a polyline with the running length at each
// point, so that pieces of it can be cut by arc length.
class FlatPath {
public:
    explicit FlatPath(const QPainterPath& path);

    double length() const { return _lengths.isEmpty() ? 0 : _lengths.back(); }
    const QPainterPath& path() const { return _path; }
    QPointF pointAt(double distance) const;
    QPolygonF piece(double from, double to) const;

private:
    QPainterPath _path;
    QPolygonF _points;
    QList<double> _lengths;
};

// The loader's two flight paths for a box of `size`, built once per size.
struct DroneGeometry {
    FlatPath rising;
    FlatPath falling;
    qreal strokeWidth;

    static const DroneGeometry& of(qreal size);
};

// One frame of the drone loader in a size × size box at `topLeft`.
void paintDroneLoader(QPainter& painter, QPointF topLeft, qreal size, double t, Argb track,
                      Argb rising, Argb falling);

// The animated drone loader: two comets flying crossing paths every 1.6 s.
// It ticks on Qt's shared animation timer only while shown, repainting its own
// box.
class ZuvaDroneLoader : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaDroneLoader(int size, QWidget* parent = nullptr);

    int loaderSize() const { return _size; }
    double value() const;
    // Stops the animation on `t` (gallery, tests).
    void pin(double t);
    bool isTicking() const;

    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int _size;
    bool _pinned = false;
    QVariantAnimation* _animation;
};

// A drone loader centred in the space it is given; tall, in a box 0.6 × the
// height of its window.
class ZuvaDroneLoaderCentered : public QWidget {
public:
    explicit ZuvaDroneLoaderCentered(int size = 72, bool tall = false, QWidget* parent = nullptr);

    ZuvaDroneLoader* loader() const { return _loader; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ZuvaDroneLoader* _loader;
    bool _tall;
    QWidget* _watchedWindow = nullptr;
};

// The start-up page: a centred 72-px drone loader on paper.
class ZuvaBootLoader : public QWidget {
public:
    explicit ZuvaBootLoader(QWidget* parent = nullptr);

    ZuvaDroneLoaderCentered* body() const { return _body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaDroneLoaderCentered* _body;
};

// Where the scan paints at `t` on a box `width` × `height`.
struct ScanGeometry {
    QRectF band;  // the fading wake
    QRectF line;
};
ScanGeometry scanGeometry(double t, qreal width, qreal height);

// A bright line sweeping left to right every 1.4 s with a 64-px wake, in the
// token's colour, its alpha set to `alpha` when given.
class ZuvaLoadingScan : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaLoadingScan(std::optional<int> height = {}, ZuvaColor color = &ZuvaTokens::voltage,
                             std::optional<double> alpha = {}, QWidget* parent = nullptr);

    double value() const;
    void pin(double t);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<int> _height;
    ZuvaColor _color;
    std::optional<double> _alpha;
    bool _pinned = false;
    QVariantAnimation* _animation;
};

// A full-width placeholder box on paper2 with a scan running through it.
class ZuvaSkeletonBox : public QWidget {
public:
    explicit ZuvaSkeletonBox(int height = 84, qreal radius = 0, QWidget* parent = nullptr);

    ZuvaLoadingScan* scan() const { return _scan; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _height;
    qreal _radius;
    ZuvaLoadingScan* _scan;
};

// A still gradient placeholder: base, highlight at the middle, base.
void paintShimmer(QPainter& painter, const QRectF& box, qreal radius, Argb base, Argb highlight);

class ShimmerBox : public QWidget {
public:
    ShimmerBox(QSizeF size, qreal radius, Argb base, Argb highlight, QWidget* parent = nullptr);

    Argb base() const { return _base; }
    Argb highlight() const { return _highlight; }
    QSize sizeHint() const override { return _size.toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF _size;
    qreal _radius;
    Argb _base;
    Argb _highlight;
};

}  // namespace vornex
