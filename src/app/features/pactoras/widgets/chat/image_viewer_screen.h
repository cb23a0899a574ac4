#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/images/image_cache.h"

class QVariantAnimation;

namespace vornex {

class ProviderContainer;
class ZuvaTween;

// Pictures full screen on black: one page per address, paged by dragging an
// unzoomed picture, by Left and Right and by the dots; zoomed by the wheel
// and by + and -; a click shows or hides the title bar and the page
// indicator together. Page i carries the tag prefix + ":img:" + i, which
// ties it to the thumbnail it was opened from.
class ImageViewerScreen : public QWidget {
    Q_OBJECT

public:
    struct Page {
        enum class Phase { loading, loaded, failed };
        Phase phase = Phase::loading;
        QImage image;
        qint64 received = 0;
        qint64 total = -1;
        bool requested = false;
    };

    // `images` is the cache pictures come from: the app's when null.
    ImageViewerScreen(ProviderContainer& container, QStringList imageUrls, int initialIndex,
                      QString paID, QString subtitle, QString heroTagPrefix,
                      platform::ImageCache* images = nullptr, QWidget* parent = nullptr);
    ~ImageViewerScreen() override;

    int currentIndex() const { return _currentIndex; }
    int count() const { return static_cast<int>(_urls.size()); }
    const Page& page(int index) const { return _pages[static_cast<size_t>(index)]; }
    QString heroTag(int index) const;
    bool barsVisible() const { return _barsVisible; }
    double overlayValue() const;
    double zoom() const { return _zoom; }

    // What the overlays read now: "3 / 5", or empty without an indicator;
    // the title lines; the per cent under a loader, or empty.
    QString positionText() const;
    QString titleText() const;
    QString subtitleText() const { return _subtitle; }
    QString progressText(int index) const;
    // The current dot's width (24 when settled); the others are 8.
    double dotWidth(int index) const;

    // The picture it was opened from, in global coordinates: the viewer grows
    // out of it and, when closed on the same page, shrinks back into it.
    // Without one it grows out of its middle.
    void setHeroOrigin(const QRectF& globalRect);
    // Where the pages' box is drawn now, the entry's flight included.
    QRectF pagesRect() const;

    // The screen's own handlers.
    void goToPage(int index, bool animated = true);
    void toggleBars();
    void shareImage();
    void close();
    // Ends the running animations (tests, gallery).
    void settle();

    // Where the controls are drawn, for clicks in tests.
    QRectF closeButtonRect() const;
    QRectF shareButtonRect() const;
    QRectF dotRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _load(int index);
    QCoro::Task<> _fetch(int index);
    QCoro::Task<> _share();
    void _setCurrent(int index);
    void _animateOffset(double to, int milliseconds);
    void _setZoom(double zoom, QPointF anchor);
    // The picture's fitted and covering scales in the window.
    double _fitScale(const QImage& image) const;
    double _coverScale(const QImage& image) const;
    QRectF _imageRect(int index, double pageOffset) const;
    void _clampPan();
    void _paintPage(QPainter& painter, int index, double pageOffset);
    void _paintTopOverlay(QPainter& painter, double v);
    void _paintIndicator(QPainter& painter, double v);
    QRectF _pillRect() const;

    ProviderContainer& _container;
    platform::ImageCache* _images;
    QStringList _urls;
    QString _paID;
    QString _subtitle;
    QString _heroTagPrefix;
    std::vector<Page> _pages;
    int _currentIndex = 0;
    double _offset = 0;  // the pager's position in pages
    QVariantAnimation* _pager;
    bool _barsVisible = true;
    ZuvaTween* _bars;
    ZuvaTween* _dotShift;
    int _dotFrom = 0;
    ZuvaTween* _entry;
    bool _closing = false;
    QRectF _heroOrigin;
    int _openedAt = 0;
    double _zoom = 1;  // relative to the fitted size
    QPointF _pan;
    QPointF _pressAt;
    QPointF _lastMove;
    bool _pressed = false;
    bool _dragged = false;
    double _dragStartOffset = 0;
    QPointer<ImageViewerScreen> _self;
};

}  // namespace vornex
