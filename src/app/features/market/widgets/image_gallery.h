#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "features/market/widgets/pager_drag.h"

class QVariantAnimation;

namespace vornex {

class AppImage;
class AppImageMemoryCache;
class ZuvaTween;

// An auction's pictures: a block with a shopping-bag icon when there are
// none, the one picture, or a pager with dots, a "1/3" counter and a shade
// along the bottom. The page turns by dragging it with the mouse (past a
// third of the width, or a flick), by Left and Right while the gallery has
// the focus, and by a click on a dot.
class ImageGallery : public QWidget {
    Q_OBJECT
public:
    explicit ImageGallery(QStringList imageUrls, double height = 300, QWidget* parent = nullptr);

    const QStringList& imageUrls() const { return _urls; }
    int currentIndex() const { return _current; }
    int pageCount() const { return int(_urls.size()); }
    // "2/3"; empty without a pager.
    QString counterText() const;
    // Turns to `page` (kept within the pages).
    void goToPage(int page, bool animate = true);

    // The pictures, one a page.
    const QList<AppImage*>& pictures() const { return _pictures; }
    void setMemoryCache(AppImageMemoryCache* cache);
    // The dots as painted now, in the gallery's coordinates.
    QRectF dotRect(int page) const;
    // The scroll position of the pager in pixels.
    double scrollOffset() const { return _offset; }
    QVariantAnimation* pageAnimation() const { return _turn; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ImageGalleryOverlay;
    void setOffset(double offset);
    void placePictures();
    void settle(int page, bool animate);
    double dotWidth(int page) const;
    int dotAt(const QPointF& point) const;

    QStringList _urls;
    double _height;
    QList<AppImage*> _pictures;
    QList<ZuvaTween*> _dots;  // 1 for the current page's dot, 0 for the others
    QWidget* _overlay = nullptr;
    QVariantAnimation* _turn;
    int _current = 0;
    double _offset = 0;
    PagerDrag _drag;
};

}  // namespace vornex
