#include "features/market/listings/widgets/listing_hero.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "features/market/widgets/listing_detail_style.h"

namespace vornex {

namespace st = listing_detail_style;

namespace {

// The grid with a centred icon; only the grid without one.
QWidget* gridWith(ZuvaIcon icon, double size) {
    if (icon.isNull()) return new ZuvaGridBackground;
    auto* view = new ZuvaIconView(icon, size, &ZuvaTokens::inkSoft);
    auto* grid = new ZuvaGridBackground;
    static_cast<QBoxLayout*>(grid->layout())->addWidget(view, 0, Qt::AlignCenter);
    return grid;
}

}  // namespace

ListingOverlayCircle::ListingOverlayCircle(ZuvaIcon icon, std::function<void()> onTap,
                                           QWidget* parent)
    : ZuvaInkWell(parent), _icon(icon) {
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(st::overlayCircle, st::overlayCircle);
}

void ListingOverlayCircle::setOn(bool on) {
    if (_on == on) return;
    _on = on;
    update();
}

QSize ListingOverlayCircle::sizeHint() const {
    return {st::overlayCircle, st::overlayCircle};
}

void ListingOverlayCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, int(std::lround(255 * st::overlayOpacity))));
    p.drawEllipse(box);
    paintInk(p, box, box.width() / 2);
    if (_on) {
        paintZuvaIconFilled(p, box, _icon, st::overlayIconSize, zuva(this).magma.color());
    } else {
        paintZuvaIcon(p, box, _icon, st::overlayIconSize, Qt::white);
    }
}

// Drawn over the photos: the page dots.
class ListingHeroDots : public QWidget {
public:
    explicit ListingHeroDots(ListingHero* hero) : QWidget(hero), _hero(hero) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const Argb voltage = zuva(this).voltage;
        const Argb rest = Argb(0xFFFFFFFF).withOpacity(st::dotRestOpacity);
        for (int page = 0; page < _hero->pageCount(); ++page) {
            const double t = _hero->_dots[page]->value();
            const QColor colour = Argb::lerp(rest, voltage, t).color();
            p.setBrush(colour);
            const QRectF dot = _hero->dotRect(page);
            const double radius = st::dotSide / 2 + (st::dotWideRadius - st::dotSide / 2) * t;
            p.drawRoundedRect(dot, radius, radius);
        }
    }

private:
    ListingHero* _hero;
};

ListingHero::ListingHero(QStringList photos, std::function<void()> onBack,
                         std::function<void()> onBookmark, QWidget* parent)
    : QWidget(parent),
      _photos(std::move(photos)),
      _turn(new QVariantAnimation(this)),
      _drag(st::turnShare, st::flickSpeed) {
    setObjectName(QStringLiteral("listingHero"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(st::heroHeight);
    if (_photos.isEmpty()) {
        QWidget* placeholder = gridWith(ZuvaIcons::product, st::placeholderIconSize);
        placeholder->setObjectName(QStringLiteral("listingHeroPlaceholder"));
        placeholder->setParent(this);
    }
    for (const QString& url : _photos) {
        auto* picture =
            new AppImage(url, QSize(int(st::heroDecodeWidth), st::heroHeight), std::nullopt, this);
        picture->setResized(false);
        picture->setPlaceholderBuilder([] { return gridWith({}, 0); });
        picture->setErrorBuilder(
            [](const QString&) { return gridWith(ZuvaIcons::picture, st::pictureIconSize); });
        _pictures.push_back(picture);
    }
    if (_photos.size() > 1) {
        setFocusPolicy(Qt::StrongFocus);
        for (int page = 0; page < pageCount(); ++page)
            _dots.push_back(new ZuvaTween(this, st::dotDuration, page == 0 ? 1 : 0));
        _dotsLayer = new ListingHeroDots(this);
    }
    _back = new ListingOverlayCircle(ZuvaIcons::back, std::move(onBack), this);
    _back->setObjectName(QStringLiteral("listingBack"));
    _back->setToolTip(QStringLiteral("Back"));
    _bookmark = new ListingOverlayCircle(ZuvaIcons::bookmark, std::move(onBookmark), this);
    _bookmark->setObjectName(QStringLiteral("listingHeroBookmark"));
    _bookmark->setToolTip(QStringLiteral("Bookmark"));
    _turn->setDuration(int(st::pageDuration.count()));
    _turn->setEasingCurve(ZuvaCurves::easeInOut());
    connect(_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
}

QSize ListingHero::sizeHint() const {
    return {int(st::heroDecodeWidth), st::heroHeight};
}

void ListingHero::setBookmarked(bool bookmarked) {
    _bookmark->setOn(bookmarked);
}

double ListingHero::dotWidth(int page) const {
    return st::dotSide + (st::dotWide - st::dotSide) * _dots[page]->value();
}

QRectF ListingHero::dotRect(int page) const {
    if (page < 0 || page >= _dots.size()) return {};
    double total = (pageCount() - 1) * st::dotGap;
    for (int i = 0; i < pageCount(); ++i) total += dotWidth(i);
    double x = (width() - total) / 2;
    for (int i = 0; i < page; ++i) x += dotWidth(i) + st::dotGap;
    return {x, height() - st::dotsBottom - st::dotHeight, dotWidth(page), st::dotHeight};
}

void ListingHero::setOffset(double offset) {
    _offset = offset;
    const int w = width();
    for (int page = 0; page < _pictures.size(); ++page) {
        const QRect box(int(std::lround(page * w - _offset)), 0, w, height());
        _pictures[page]->setGeometry(box);
        // Only the photos on screen are shown, so that the others load when reached.
        _pictures[page]->setVisible(box.intersects(rect()));
    }
    if (_dotsLayer) _dotsLayer->update();
}

void ListingHero::goToPage(int page, bool animate) {
    settle(page, animate);
}

void ListingHero::settle(int page, bool animate) {
    if (pageCount() < 2) return;
    page = std::clamp(page, 0, pageCount() - 1);
    if (page != _current) {
        _current = page;
        for (int i = 0; i < pageCount(); ++i) _dots[i]->animateTo(i == page ? 1 : 0);
        if (_onPageChanged) _onPageChanged(page);
    }
    const double target = double(page) * width();
    _turn->stop();
    if (!animate || !isVisible() || std::abs(target - _offset) < 0.5) return setOffset(target);
    _turn->setStartValue(_offset);
    _turn->setEndValue(target);
    _turn->start();
}

void ListingHero::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* child : findChildren<QWidget*>(QStringLiteral("listingHeroPlaceholder"),
                                                 Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
    if (_dotsLayer) _dotsLayer->setGeometry(rect());
    _turn->stop();
    setOffset(double(_current) * width());
    const QMargins& in = st::overlayInsets;
    _back->move(in.left(), in.top());
    _bookmark->move(width() - in.right() - _bookmark->width(), in.top());
    if (_dotsLayer) _dotsLayer->raise();
    _back->raise();
    _bookmark->raise();
}

void ListingHero::mousePressEvent(QMouseEvent* event) {
    if (pageCount() < 2 || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _turn->stop();
    _drag.press(event->position().x(), event->timestamp(), _offset);
    event->accept();
}

void ListingHero::mouseMoveEvent(QMouseEvent* event) {
    if (!_drag.isPressed()) return QWidget::mouseMoveEvent(event);
    const double last = double(pageCount() - 1) * width();
    if (const auto offset = _drag.move(event->position().x(), event->timestamp(), last))
        setOffset(*offset);
    event->accept();
}

void ListingHero::mouseReleaseEvent(QMouseEvent* event) {
    if (!_drag.isPressed() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    if (const auto step = _drag.release(event->position().x(), event->timestamp(), width()))
        settle(_current + *step, true);
}

void ListingHero::wheelEvent(QWheelEvent* event) {
    const int dx = event->angleDelta().x();
    if (pageCount() < 2 || dx == 0) return QWidget::wheelEvent(event);
    _wheel += dx;
    if (std::abs(_wheel) >= st::wheelStep) {
        settle(_current + (_wheel < 0 ? 1 : -1), true);
        _wheel = 0;
    }
    event->accept();
}

void ListingHero::keyPressEvent(QKeyEvent* event) {
    const auto step = PagerDrag::keyStep(*event);
    if (pageCount() < 2 || !step) return QWidget::keyPressEvent(event);
    settle(_current + *step, true);
    event->accept();
}

}  // namespace vornex
