#include "features/pactoras/widgets/chat/image_viewer_screen.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/share_service.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/pactoras/pactoras_style.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace {

constexpr int overlayMs = 200;
constexpr int dotMs = 200;
constexpr int pageMs = 300;
constexpr int entryMs = 200;
constexpr double minZoom = 0.8;     // of the fitted size
constexpr double maxCoverZoom = 3;  // of the covering size
constexpr double zoomStep = 1.25;   // one wheel notch, one key press
constexpr double loaderSide = 56;
constexpr double buttonSide = 40;
constexpr double topBarHeight = 64;
constexpr double dragSlop = 4;

QColor white(double alpha) {
    return QColor::fromRgbF(1, 1, 1, std::clamp(alpha, 0.0, 1.0));
}

QColor black(double alpha) {
    return QColor::fromRgbF(0, 0, 0, std::clamp(alpha, 0.0, 1.0));
}

// The loader's frame from the clock, so every page shares one motion.
double loaderPhase() {
    return double(QDateTime::currentMSecsSinceEpoch() % 1600) / 1600.0;
}

}  // namespace

ImageViewerScreen::ImageViewerScreen(ProviderContainer& container, QStringList imageUrls,
                                     int initialIndex, QString paID, QString subtitle,
                                     QString heroTagPrefix, platform::ImageCache* images,
                                     QWidget* parent)
    : QWidget(parent),
      _container(container),
      _images(images ? images : &platform::ImageCache::shared()),
      _urls(std::move(imageUrls)),
      _paID(std::move(paID)),
      _subtitle(std::move(subtitle)),
      _heroTagPrefix(std::move(heroTagPrefix)),
      _pages(static_cast<size_t>(_urls.size())),
      _pager(new QVariantAnimation(this)),
      _bars(new ZuvaTween(this, std::chrono::milliseconds(overlayMs), 1)),
      _dotShift(new ZuvaTween(this, std::chrono::milliseconds(dotMs), 1)),
      _entry(new ZuvaTween(this, std::chrono::milliseconds(entryMs), 0, ZuvaCurves::easeOut())),
      _self(this) {
    setObjectName(QStringLiteral("ImageViewerScreen"));
    // The arguments other features open it with, as the empty place kept them.
    setProperty("urls", _urls);
    setProperty("tagPrefix", _heroTagPrefix);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    _currentIndex = _urls.isEmpty() ? 0 : std::clamp(initialIndex, 0, int(_urls.size()) - 1);
    setProperty("initialIndex", _currentIndex);
    _dotFrom = _currentIndex;
    _openedAt = _currentIndex;
    _offset = _currentIndex;
    QStringList tags;
    for (int i = 0; i < count(); ++i) tags << heroTag(i);
    setProperty("heroTags", tags);
    setProperty("currentHeroTag", heroTag(_currentIndex));

    connect(_pager, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _offset = value.toDouble();
        update();
    });
    // The loaders turn while a page loads.
    auto* ticker = new QTimer(this);
    ticker->setInterval(16);
    connect(ticker, &QTimer::timeout, this, [this] {
        if (!_pages.empty() && page(_currentIndex).phase == Page::Phase::loading) update();
    });
    ticker->start();

    _entry->animateTo(1);
    _load(_currentIndex);
    _load(_currentIndex - 1);
    _load(_currentIndex + 1);
}

ImageViewerScreen::~ImageViewerScreen() = default;

QString ImageViewerScreen::heroTag(int index) const {
    return _heroTagPrefix + QStringLiteral(":img:") + QString::number(index);
}

double ImageViewerScreen::overlayValue() const {
    return _bars->value();
}

QString ImageViewerScreen::positionText() const {
    if (count() < 2) return {};
    return QString::number(_currentIndex + 1) + QStringLiteral(" / ") + QString::number(count());
}

QString ImageViewerScreen::titleText() const {
    return _paID.isEmpty() ? QString() : QStringLiteral("PA ") + _paID;
}

QString ImageViewerScreen::progressText(int index) const {
    const Page& p = page(index);
    if (p.phase != Page::Phase::loading || p.total <= 0) return {};
    const qint64 percent = std::clamp<qint64>(p.received * 100 / p.total, 0, 100);
    return QString::number(percent) + QLatin1Char('%');
}

double ImageViewerScreen::dotWidth(int index) const {
    const double t = _dotShift->value();
    double wide = 0;
    if (index == _currentIndex) wide += t;
    if (index == _dotFrom) wide += 1 - t;
    return 8 + 16 * std::min(wide, 1.0);
}

void ImageViewerScreen::_load(int index) {
    if (index < 0 || index >= count()) return;
    Page& p = _pages[static_cast<size_t>(index)];
    if (p.requested) return;
    p.requested = true;
    (void)_fetch(index);
}

QCoro::Task<> ImageViewerScreen::_fetch(int index) {
    QPointer<ImageViewerScreen> self(this);
    const QUrl url(_urls.at(index));
    platform::ImageCache::Progress progress = [self, index](qint64 received, qint64 total) {
        if (!self) return;
        Page& p = self->_pages[static_cast<size_t>(index)];
        p.received = received;
        p.total = total;
        self->update();
    };
    QImage image;
    bool failed = false;
    try {
        if (!platform::ImageCache::accepts(url))
            throw platform::ImageLoadError("Not an address pictures are loaded from");
        image = co_await _images->loadWithProgress(url, progress);
    } catch (const std::exception&) {
        failed = true;
    }
    if (!self) co_return;
    Page& p = _pages[static_cast<size_t>(index)];
    if (failed || image.isNull()) {
        p.phase = Page::Phase::failed;
    } else {
        p.phase = Page::Phase::loaded;
        p.image = image;
    }
    update();
}

void ImageViewerScreen::goToPage(int index, bool animated) {
    if (index < 0 || index >= count()) return;
    if (animated && isVisible()) {
        _animateOffset(index, pageMs);
    } else {
        _pager->stop();
        _offset = index;
    }
    _setCurrent(index);
    update();
}

void ImageViewerScreen::_animateOffset(double to, int milliseconds) {
    _pager->stop();
    _pager->setDuration(milliseconds);
    _pager->setEasingCurve(ZuvaCurves::easeInOut());
    _pager->setStartValue(_offset);
    _pager->setEndValue(to);
    _pager->start();
}

void ImageViewerScreen::_setCurrent(int index) {
    if (index == _currentIndex) return;
    _dotFrom = _currentIndex;
    _currentIndex = index;
    _dotShift->jumpTo(0);
    _dotShift->animateTo(1);
    _zoom = 1;
    _pan = {};
    setProperty("currentHeroTag", heroTag(index));
    _load(index);
    // The neighbours come ahead, so paging on finds them loaded.
    _load(index - 1);
    _load(index + 1);
}

void ImageViewerScreen::toggleBars() {
    _barsVisible = !_barsVisible;
    _bars->animateTo(_barsVisible ? 1 : 0);
}

void ImageViewerScreen::shareImage() {
    (void)_share();
}

QCoro::Task<> ImageViewerScreen::_share() {
    if (_urls.isEmpty()) co_return;
    QPointer<ImageViewerScreen> self(this);
    const QString url = _urls.at(_currentIndex);
    const QString subject = _subtitle.isEmpty() ? QStringLiteral("Pactora Image") : _subtitle;
    ShareService* service = _container.read(shareServiceProvider);
    QString error;
    try {
        co_await service->share(this, url, subject);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty() || !self) co_return;
    if (OverlayHost* host = OverlayHost::of(self))
        (void)host->showSnackBar({.message = QStringLiteral("Failed to share: ") + error});
}

void ImageViewerScreen::close() {
    if (_closing) return;
    _closing = true;
    auto pop = [self = _self] {
        if (!self) return;
        if (Navigator* navigator = Navigator::of(self)) {
            if (navigator->currentPage() == self) navigator->pop();
        }
    };
    if (!isVisible()) return pop();
    _entry->animateTo(0);
    QTimer::singleShot(entryMs, this, pop);
}

void ImageViewerScreen::setHeroOrigin(const QRectF& globalRect) {
    _heroOrigin = globalRect;
    update();
}

QRectF ImageViewerScreen::pagesRect() const {
    const double entry = _entry->value();
    const QPointF centre(width() / 2.0, height() / 2.0);
    QPointF from = centre;
    double fromScale = 0;
    if (_heroOrigin.isValid() && width() > 0 && _currentIndex == _openedAt) {
        const QRectF origin(QPointF(mapFromGlobal(_heroOrigin.topLeft())), _heroOrigin.size());
        from = origin.center();
        fromScale = origin.width() / width();
    }
    const double scale = fromScale + (1 - fromScale) * entry;
    const QPointF at = from + (centre - from) * entry;
    const QSizeF size(width() * scale, height() * scale);
    return QRectF(at - QPointF(size.width() / 2, size.height() / 2), size);
}

void ImageViewerScreen::settle() {
    _bars->finish();
    _dotShift->finish();
    _entry->finish();
    if (_pager->state() == QAbstractAnimation::Running) {
        const double end = _pager->endValue().toDouble();
        _pager->stop();
        _offset = end;
    }
    update();
}

double ImageViewerScreen::_fitScale(const QImage& image) const {
    if (image.isNull()) return 1;
    return std::min(width() / double(image.width()), height() / double(image.height()));
}

double ImageViewerScreen::_coverScale(const QImage& image) const {
    if (image.isNull()) return 1;
    return std::max(width() / double(image.width()), height() / double(image.height()));
}

QRectF ImageViewerScreen::_imageRect(int index, double pageOffset) const {
    const QImage& image = page(index).image;
    const bool current = index == _currentIndex;
    const double scale = _fitScale(image) * (current ? _zoom : 1);
    const QSizeF size(image.width() * scale, image.height() * scale);
    QPointF centre(width() / 2.0 + pageOffset * width(), height() / 2.0);
    if (current) centre += _pan;
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                  size.height());
}

void ImageViewerScreen::_setZoom(double zoom, QPointF anchor) {
    const QImage& image = page(_currentIndex).image;
    if (page(_currentIndex).phase != Page::Phase::loaded) return;
    const double maxZoom = maxCoverZoom * _coverScale(image) / _fitScale(image);
    const double next = std::clamp(zoom, minZoom, maxZoom);
    // Keep the point under the anchor where it is.
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QPointF fromCentre = anchor - centre - _pan;
    _pan += fromCentre - fromCentre * (next / _zoom);
    _zoom = next;
    _clampPan();
    update();
}

void ImageViewerScreen::_clampPan() {
    const QImage& image = page(_currentIndex).image;
    const double scale = _fitScale(image) * _zoom;
    const double spareX = std::max(0.0, (image.width() * scale - width()) / 2);
    const double spareY = std::max(0.0, (image.height() * scale - height()) / 2);
    _pan.setX(std::clamp(_pan.x(), -spareX, spareX));
    _pan.setY(std::clamp(_pan.y(), -spareY, spareY));
}

void ImageViewerScreen::resizeEvent(QResizeEvent*) {
    if (!_pages.empty()) _clampPan();
}

void ImageViewerScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::black);
    const double entry = _entry->value();
    if (entry <= 0) return;
    painter.save();
    // The viewer grows out of the picture it was opened from (or its middle)
    // and shrinks back on closing.
    const QRectF pages = pagesRect();
    painter.translate(pages.topLeft());
    painter.scale(pages.width() / width(), pages.width() / width());
    const int first = std::max(0, int(std::floor(_offset)));
    const int last = std::min(count() - 1, int(std::ceil(_offset)));
    for (int i = first; i <= last; ++i) _paintPage(painter, i, i - _offset);
    painter.restore();
    const double v = overlayValue() * entry;
    if (v < 0.1) return;
    _paintTopOverlay(painter, v);
    if (count() >= 2) _paintIndicator(painter, v);
}

void ImageViewerScreen::_paintPage(QPainter& painter, int index, double pageOffset) {
    const Page& p = page(index);
    const QRectF box(pageOffset * width(), 0, width(), height());
    switch (p.phase) {
        case Page::Phase::loaded:
            painter.drawImage(_imageRect(index, pageOffset), p.image);
            break;
        case Page::Phase::loading: {
            const QPointF topLeft(box.center().x() - loaderSide / 2,
                                  box.center().y() - loaderSide / 2);
            paintDroneLoader(painter, topLeft, loaderSide, loaderPhase(), Argb(0x33FFFFFF),
                             Argb(0xFFFFFFFF), Argb(0xB3FFFFFF));
            const QString percent = progressText(index);
            if (!percent.isEmpty()) {
                QFont font = painter.font();
                font.setPixelSize(pactoras_style::viewerProgressTextSize);
                painter.setFont(font);
                painter.setPen(white(0.7));
                painter.drawText(QRectF(box.left(), topLeft.y() + loaderSide + 12, box.width(), 20),
                                 Qt::AlignHCenter | Qt::AlignTop, percent);
            }
            break;
        }
        case Page::Phase::failed: {
            const QRectF icon(box.center().x() - 32, box.center().y() - 48, 64, 64);
            paintZuvaIcon(painter, icon, ZuvaIcons::brokenImage, 64, white(0.7));
            QFont font = painter.font();
            font.setPixelSize(pactoras_style::viewerFailureTextSize);
            painter.setFont(font);
            painter.setPen(white(0.7));
            painter.drawText(QRectF(box.left(), icon.bottom() + 12, box.width(), 22),
                             Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("Failed to load image"));
            break;
        }
    }
}

QRectF ImageViewerScreen::closeButtonRect() const {
    return {12, 12 - (1 - overlayValue()) * 50, buttonSide, buttonSide};
}

QRectF ImageViewerScreen::shareButtonRect() const {
    return {width() - 12 - buttonSide, 12 - (1 - overlayValue()) * 50, buttonSide, buttonSide};
}

void ImageViewerScreen::_paintTopOverlay(QPainter& painter, double v) {
    const double shift = (1 - v) * 50;
    QLinearGradient shade(0, -shift, 0, topBarHeight + 24 - shift);
    shade.setColorAt(0, black(0.7 * v));
    shade.setColorAt(1, black(0));
    painter.fillRect(QRectF(0, -shift, width(), topBarHeight + 24), shade);
    for (const auto& [box, icon] : {std::pair{closeButtonRect(), ZuvaIcons::close},
                                    std::pair{shareButtonRect(), ZuvaIcons::share}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(black(0.38 * v));
        painter.drawEllipse(box);
        paintZuvaIcon(painter, box, icon, 22, white(v));
    }
    const QRectF titles(closeButtonRect().right() + 12, closeButtonRect().top(),
                        shareButtonRect().left() - closeButtonRect().right() - 24, buttonSide);
    const QString title = titleText();
    QFont font = painter.font();
    if (!title.isEmpty()) {
        font.setPixelSize(pactoras_style::viewerTitleTextSize);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(white(v));
        const Qt::Alignment align =
            Qt::AlignLeft | (_subtitle.isEmpty() ? Qt::AlignVCenter : Qt::AlignTop);
        painter.drawText(titles, align, title);
    }
    if (!_subtitle.isEmpty()) {
        font.setPixelSize(pactoras_style::viewerSmallTextSize);
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(white(0.8 * v));
        const QString line =
            QFontMetricsF(font).elidedText(_subtitle, Qt::ElideRight, titles.width());
        painter.drawText(
            titles, Qt::AlignLeft | (title.isEmpty() ? Qt::AlignVCenter : Qt::AlignBottom), line);
    }
}

QRectF ImageViewerScreen::_pillRect() const {
    const double shift = (1 - overlayValue()) * 50;
    const double dotsTop = height() - 16 - 8 + shift;
    QFont font = this->font();
    font.setPixelSize(pactoras_style::viewerSmallTextSize);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(positionText());
    const double pillWidth = textWidth + 24;
    return {(width() - pillWidth) / 2, dotsTop - 10 - 28, pillWidth, 28};
}

QRectF ImageViewerScreen::dotRect(int index) const {
    const double shift = (1 - overlayValue()) * 50;
    const double top = height() - 16 - 8 + shift;
    double total = 0;
    for (int i = 0; i < count(); ++i) total += dotWidth(i) + (i ? 4 : 0);
    double x = (width() - total) / 2;
    for (int i = 0; i < index; ++i) x += dotWidth(i) + 4;
    return {x, top, dotWidth(index), 8};
}

void ImageViewerScreen::_paintIndicator(QPainter& painter, double v) {
    const QRectF pill = _pillRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(0.54 * v));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    QFont font = painter.font();
    font.setPixelSize(pactoras_style::viewerSmallTextSize);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(white(v));
    painter.drawText(pill, Qt::AlignCenter, positionText());
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count(); ++i) {
        painter.setBrush(i == _currentIndex ? white(v) : white(0.4 * v));
        painter.drawRoundedRect(dotRect(i), 4, 4);
    }
}

void ImageViewerScreen::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    _pressed = true;
    _dragged = false;
    _pressAt = event->position();
    _lastMove = _pressAt;
    _dragStartOffset = _offset;
    _pager->stop();
}

void ImageViewerScreen::mouseMoveEvent(QMouseEvent* event) {
    if (!_pressed) return;
    const QPointF at = event->position();
    if (!_dragged && (at - _pressAt).manhattanLength() < dragSlop) return;
    _dragged = true;
    if (_zoom > 1.0001) {
        _pan += at - _lastMove;
        _clampPan();
    } else if (width() > 0) {
        const double moved = (_pressAt.x() - at.x()) / width();
        _offset = std::clamp(_dragStartOffset + moved, -0.25, count() - 0.75);
    }
    _lastMove = at;
    update();
}

void ImageViewerScreen::mouseReleaseEvent(QMouseEvent* event) {
    if (!_pressed || event->button() != Qt::LeftButton) return;
    _pressed = false;
    if (_dragged) {
        if (_zoom <= 1.0001) {
            // A fifth of the width is enough to turn the page.
            const double moved = _offset - _currentIndex;
            int next = _currentIndex;
            if (moved > 0.2) next = std::min(count() - 1, _currentIndex + 1);
            if (moved < -0.2) next = std::max(0, _currentIndex - 1);
            _animateOffset(next, overlayMs);
            _setCurrent(next);
        }
        return;
    }
    const QPointF at = event->position();
    if (overlayValue() >= 0.1) {
        if (closeButtonRect().contains(at)) return close();
        if (shareButtonRect().contains(at)) return shareImage();
        if (count() >= 2) {
            for (int i = 0; i < count(); ++i) {
                if (dotRect(i).adjusted(-2, -8, 2, 8).contains(at)) return goToPage(i);
            }
        }
    }
    toggleBars();
}

void ImageViewerScreen::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0) return;
    _setZoom(_zoom * std::pow(zoomStep, notches), event->position());
    event->accept();
}

void ImageViewerScreen::keyPressEvent(QKeyEvent* event) {
    const QPointF centre(width() / 2.0, height() / 2.0);
    switch (event->key()) {
        case Qt::Key_Left:
            goToPage(_currentIndex - 1);
            break;
        case Qt::Key_Right:
            goToPage(_currentIndex + 1);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            _setZoom(_zoom * zoomStep, centre);
            break;
        case Qt::Key_Minus:
            _setZoom(_zoom / zoomStep, centre);
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    event->accept();
}

}  // namespace vornex
