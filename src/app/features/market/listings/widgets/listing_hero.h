#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "features/market/widgets/pager_drag.h"

class QVariantAnimation;

namespace vornex {

class AppImage;
class ZuvaTween;

// A 36-px round button of black at half opacity over a picture, with an
// 18-px white icon, or the icon filled in the magma colour when it is on.
class ListingOverlayCircle : public ZuvaInkWell {
    Q_OBJECT
public:
    ListingOverlayCircle(ZuvaIcon icon, std::function<void()> onTap, QWidget* parent = nullptr);

    ZuvaIcon icon() const { return _icon; }
    bool isOn() const { return _on; }
    void setOn(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaIcon _icon;
    bool _on = false;
};

// The top of the listing page, 280 px high: a placeholder on the grid
// without photos, else a pager over the photos (each loaded from its stored
// address unchanged), with page dots when there is more than one, and the
// back and bookmark circles over the top edge. The page turns by dragging,
// the horizontal wheel, and Left and Right while it has the focus.
class ListingHero : public QWidget {
    Q_OBJECT
public:
    ListingHero(QStringList photos, std::function<void()> onBack, std::function<void()> onBookmark,
                QWidget* parent = nullptr);

    const QStringList& photos() const { return _photos; }
    int pageCount() const { return int(_photos.size()); }
    int currentIndex() const { return _current; }
    // Turns to `page`, kept within the photos.
    void goToPage(int page, bool animate = true);
    // Told of every page turn with the photo now in view.
    void setOnPageChanged(std::function<void(int)> onPageChanged) {
        _onPageChanged = std::move(onPageChanged);
    }

    void setBookmarked(bool bookmarked);
    ListingOverlayCircle* backButton() const { return _back; }
    ListingOverlayCircle* bookmarkButton() const { return _bookmark; }
    const QList<AppImage*>& pictures() const { return _pictures; }
    bool showsPlaceholder() const { return _photos.isEmpty(); }
    bool showsDots() const { return !_dots.isEmpty(); }
    // A dot as painted now, in the hero's coordinates; empty without dots.
    QRectF dotRect(int page) const;
    double scrollOffset() const { return _offset; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ListingHeroDots;
    void setOffset(double offset);
    void settle(int page, bool animate);
    double dotWidth(int page) const;

    QStringList _photos;
    QList<AppImage*> _pictures;
    QList<ZuvaTween*> _dots;  // 1 for the photo in view, 0 for the others
    QWidget* _dotsLayer = nullptr;
    ListingOverlayCircle* _back;
    ListingOverlayCircle* _bookmark;
    QVariantAnimation* _turn;
    std::function<void(int)> _onPageChanged;
    int _current = 0;
    double _offset = 0;
    PagerDrag _drag;
    int _wheel = 0;  // horizontal wheel travel not yet turned into a page
};

}  // namespace vornex
