/*
 * Lays pictures side by side on a strip and shows one gallery width of it, `_offset` pixels from
 * its start. Keys, drags, clicks on a dot and `goToPage` lead to `settle`, which picks the page,
 * starts the dots and either jumps or runs `_turn`, whose values go through `setOffset` to
 * `placePictures`. A drag calls `setOffset` directly while it moves. With fewer than two pictures
 * there are no dots and no overlay, and mouse and key input passes to the base class.
 */
#include "features/market/widgets/image_gallery.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style::gallery;

namespace {

// Pictures are decoded this wide whatever the gallery's width.
constexpr int decodeWidth = 720;

// The surface-container block a picture sits on while it loads or when it
// failed.
class PictureState : public QWidget {
public:
    // `content` fills the block without margins and belongs to it from then on. The loading state
    // passes a loader; the error state passes nothing and sets `failed`, which paints the icon
    // instead.
    explicit PictureState(QWidget* content = nullptr, bool failed = false) : _failed(failed) {
        if (!content) return;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins({});
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), appTheme(this).colorScheme.surfaceContainer.color());
        if (_failed)
            paintZuvaIcon(p, rect(), ZuvaIcons::brokenImage, st::brokenIconSize,
                          zuva(this).inkMute.color());
    }

private:
    bool _failed;
};

}  // namespace

// Drawn over the pages: the shade, the dots and the counter.
class ImageGalleryOverlay : public QWidget {
public:
    explicit ImageGalleryOverlay(ImageGallery* gallery) : QWidget(gallery), _gallery(gallery) {
        // The overlay covers the whole gallery, so presses must fall through it: the gallery
        // itself handles drags and finds the dot under a click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        QLinearGradient shade(0, box.bottom() - st::shadeHeight, 0, box.bottom());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, int(std::lround(255 * st::shadeOpacity))));
        p.fillRect(QRectF(0, box.bottom() - st::shadeHeight, box.width(), st::shadeHeight), shade);

        p.setPen(Qt::NoPen);
        for (int page = 0; page < _gallery->pageCount(); ++page) {
            // Runs from 0 to 1 while a dot fades in, so the opacity moves from `dotRestOpacity` to
            // full; at 0.5 it is halfway between the two.
            const double current = _gallery->_dots[page]->value();
            QColor white(Qt::white);
            white.setAlphaF(float(st::dotRestOpacity + (1 - st::dotRestOpacity) * current));
            p.setBrush(white);
            const QRectF dot = _gallery->dotRect(page);
            p.drawRoundedRect(dot, dot.height() / 2, dot.height() / 2);
        }

        ZuvaTextStyle counter =
            zuvaSansText(zuvaText(this), st::counterTextSize, st::counterTextWeight, 0xFFFFFFFF);
        const QString text = _gallery->counterText();
        const QSizeF size = measureText(text, counter);
        const QMarginsF& pad = st::counterPadding;
        // Built from the right edge inwards, so the pill grows to the left when the text gets
        // longer, as from "9/9" to "10/10".
        const QRectF pill(box.right() - st::counterInset - pad.left() - size.width() - pad.right(),
                          st::counterInset, pad.left() + size.width() + pad.right(),
                          pad.top() + size.height() + pad.bottom());
        p.setBrush(QColor(0, 0, 0, int(std::lround(255 * st::counterFillOpacity))));
        p.drawRoundedRect(pill, st::counterRadius, st::counterRadius);
        drawText(p, pill.marginsRemoved(pad), text, counter, Qt::AlignCenter, 1);
    }

private:
    ImageGallery* _gallery;
};

ImageGallery::ImageGallery(QStringList imageUrls, double height, QWidget* parent)
    : QWidget(parent),
      _urls(std::move(imageUrls)),
      _height(height),
      _turn(new QVariantAnimation(this)),
      _drag(st::turnShare, st::flickSpeed) {
    setObjectName(QStringLiteral("imageGallery"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::ceil(height)));
    for (const QString& url : _urls) {
        auto* picture =
            new AppImage(url, QSize(decodeWidth, int(std::ceil(height))), std::nullopt, this);
        picture->setPlaceholderBuilder([] {
            auto* loader = new ZuvaDroneLoaderCentered(st::loaderSize);
            return new PictureState(loader);
        });
        picture->setErrorBuilder([](const QString&) { return new PictureState(nullptr, true); });
        _pictures.push_back(picture);
    }
    // Just a pager takes the focus and gets dots and an overlay. Code that reads `_dots` by page
    // relies on this, since the list stays empty for a single picture.
    if (_urls.size() > 1) {
        setFocusPolicy(Qt::StrongFocus);
        for (int page = 0; page < pageCount(); ++page)
            _dots.push_back(new ZuvaTween(this, st::dotDuration, page == 0 ? 1 : 0));
        _overlay = new ImageGalleryOverlay(this);
        _overlay->raise();
    }
    _turn->setDuration(int(st::pageDuration.count()));
    _turn->setEasingCurve(ZuvaCurves::easeOutCubic());
    // Each step of the turn moves the pictures through the same path as a drag does.
    connect(_turn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
}

void ImageGallery::setMemoryCache(AppImageMemoryCache* cache) {
    for (AppImage* picture : _pictures) picture->setMemoryCache(cache);
}

QString ImageGallery::counterText() const {
    if (pageCount() < 2) return {};
    return QStringLiteral("%1/%2").arg(_current + 1).arg(pageCount());
}

QSize ImageGallery::sizeHint() const {
    return {decodeWidth, int(std::ceil(_height))};
}

double ImageGallery::dotWidth(int page) const {
    return st::dotSide + (st::dotWide - st::dotSide) * _dots[page]->value();
}

QRectF ImageGallery::dotRect(int page) const {
    // Checked against the dots, not the pages, so a single picture gives an empty rectangle.
    if (page < 0 || page >= _dots.size()) return {};
    // The row is as wide as its dots at this moment plus the gaps between them, so it stays
    // centred while dots widen and shrink.
    double total = (pageCount() - 1) * st::dotGap;
    for (int i = 0; i < pageCount(); ++i) total += dotWidth(i);
    double x = (width() - total) / 2;
    for (int i = 0; i < page; ++i) x += dotWidth(i) + st::dotGap;
    return {x, height() - st::dotsBottom - st::dotSide, dotWidth(page), st::dotSide};
}

int ImageGallery::dotAt(const QPointF& point) const {
    for (int page = 0; page < pageCount(); ++page) {
        // A little room around each dot, so that a small target still takes a click.
        if (dotRect(page)
                .adjusted(-st::dotGap / 2, -st::dotSide, st::dotGap / 2, st::dotSide)
                .contains(point))
            return page;
    }
    return -1;
}

void ImageGallery::setOffset(double offset) {
    _offset = offset;
    placePictures();
}

void ImageGallery::placePictures() {
    const int w = width();
    for (int page = 0; page < _pictures.size(); ++page) {
        // At a width of 300 and an offset of 150, page 0 starts at -150 and page 1 at 150, so both
        // are shown; at 300, page 0 ends just left of the edge and is hidden.
        const QRect box(int(std::lround(page * w - _offset)), 0, w, height());
        _pictures[page]->setGeometry(box);
        // Only the pages on screen are shown, so the others load when reached.
        _pictures[page]->setVisible(box.intersects(rect()));
    }
    if (_overlay) {
        _overlay->setGeometry(rect());
        _overlay->raise();
        // Asked for explicitly, because setting an unchanged geometry repaints nothing while the
        // dots and the counter may have changed.
        _overlay->update();
    }
}

void ImageGallery::goToPage(int page, bool animate) {
    settle(page, animate);
}

// `_current` changes at once, before the turn has ended, so the counter shows the new page and
// another key press counts on from there. A page outside the range is held at the first or last
// one.
void ImageGallery::settle(int page, bool animate) {
    if (pageCount() < 2) return;
    page = std::clamp(page, 0, pageCount() - 1);
    if (page != _current) {
        _current = page;
        for (int i = 0; i < pageCount(); ++i) _dots[i]->animateTo(i == page ? 1 : 0);
    }
    const double target = double(page) * width();
    // Stopped before the offset is set, or a running turn would move the pictures away again.
    _turn->stop();
    // A hidden gallery jumps, and so does one within half a pixel of its target, where a turn
    // would show nothing.
    if (!animate || !isVisible() || std::abs(target - _offset) < 0.5) {
        setOffset(target);
        return;
    }
    // Starting at the present offset lets a released drag or an interrupted turn go on without a
    // jump.
    _turn->setStartValue(_offset);
    _turn->setEndValue(target);
    _turn->start();
}

void ImageGallery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The running turn aims at an offset for the old width, so it ends here and the page is placed
    // anew: page 2 stands at 600 when the width is 300 and at 800 when it is 400.
    _turn->stop();
    setOffset(double(_current) * width());
}

void ImageGallery::paintEvent(QPaintEvent*) {
    // With pictures there is nothing to paint here, since they are child widgets with their own
    // states.
    if (!_urls.isEmpty()) return;
    QPainter p(this);
    p.fillRect(rect(), appTheme(this).colorScheme.surfaceContainer.color());
    paintZuvaIcon(p, rect(), ZuvaIcons::shoppingBag, st::emptyIconSize, zuva(this).inkMute.color());
}

void ImageGallery::mousePressEvent(QMouseEvent* event) {
    if (pageCount() < 2 || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A press catches a running turn, and the drag then starts from wherever the pictures stand.
    _turn->stop();
    _drag.press(event->position().x(), event->timestamp(), _offset);
    event->accept();
}

void ImageGallery::mouseMoveEvent(QMouseEvent* event) {
    if (!_drag.isPressed()) return QWidget::mouseMoveEvent(event);
    // Held at the ends: no page beyond the first or the last.
    const double last = double(pageCount() - 1) * width();
    if (const auto offset = _drag.move(event->position().x(), event->timestamp(), last)) {
        setOffset(*offset);
        event->accept();
    }
}

void ImageGallery::mouseReleaseEvent(QMouseEvent* event) {
    if (!_drag.isPressed() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    const auto step = _drag.release(event->position().x(), event->timestamp(), width());
    // Without a step the press counts as a click, which matters only on a dot.
    if (step) return settle(_current + *step, true);
    const int dot = dotAt(event->position());
    if (dot >= 0) settle(dot, true);
}

void ImageGallery::keyPressEvent(QKeyEvent* event) {
    const auto step = PagerDrag::keyStep(*event);
    // Other keys go to the base class, which leaves them to the parent widget.
    if (pageCount() < 2 || !step) return QWidget::keyPressEvent(event);
    settle(_current + *step, true);
    event->accept();
}

}  // namespace vornex
