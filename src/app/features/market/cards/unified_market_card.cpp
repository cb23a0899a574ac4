/*
 * Shows one market row as a widget and turns mouse input into taps, strip scrolling and hover. A
 * new row or viewer context goes through rebuild, which makes the view, drops the cached layout
 * and, on a visible card, settles whether the countdown ticks. cardLayout lays the view out on
 * demand for the current width; painting, hit tests and partial repaints share that result. Its
 * coordinates start at the card's corner, so they are shifted by origin to leave room for the
 * glow.
 */
#include "features/market/cards/unified_market_card.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "core/theme/theme_host.h"
#include "core/widgets/app_image.h"
#include "features/market/cards/auction_countdown.h"
#include "platform/state/provider_container.h"

namespace vornex {

UnifiedMarketCard::UnifiedMarketCard(MarketCardRow row, ProviderContainer& container,
                                     std::optional<MarketCardContext> pinned, QWidget* parent)
    : QWidget(parent), _row(std::move(row)), _container(container) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // A pinned context is taken once and never watched, so such a card does not react when the
    // signed-in user changes.
    if (pinned) {
        _context = *pinned;
    } else {
        _context = readMarketCardContext(container);
        _session = watchMarketCardContext(container, [this](MarketCardContext context) {
            // An equal context is dropped, which spares a new view and layout when nothing the
            // card depends on has changed.
            if (context == _context) return;
            _context = std::move(context);
            rebuild();
        });
    }
    rebuild();
}

UnifiedMarketCard::~UnifiedMarketCard() = default;

void UnifiedMarketCard::setRow(MarketCardRow row) {
    if (row == _row) return;
    _row = std::move(row);
    rebuild();
}

void UnifiedMarketCard::rebuild() {
    _view = marketCardViewOf(_row, _context);
    relayout();
    // A card that is not visible starts no tick here; showEvent does that later.
    if (isVisible()) listen();
}

void UnifiedMarketCard::relayout() {
    _layout = {};
    // No widget has a width of -1, so the next cardLayout call is sure to lay out again. The
    // geometry is announced as well because new content can change the height.
    _layoutWidth = -1;
    updateGeometry();
    update();
}

namespace {

// The card laid out in a widget of a width, with room above and below it
// for its glow; at the sides the card keeps the width of its neighbours and
// the glow's faint end is cut.
MarketCardLayout layOutIn(const MarketCardView& view, int width, const QWidget* source) {
    MarketCardLayout layout = MarketCardPainter::layOut(view, width, source);
    layout.overflow.setLeft(0);
    layout.overflow.setRight(0);
    return layout;
}

int heightIn(const MarketCardLayout& layout) {
    return int(layout.height + layout.overflow.top() + layout.overflow.bottom());
}

}  // namespace

// Fills the cache when the width has changed or nothing is laid out yet. The reference points into
// that cache, so it must not be kept across a relayout or a resize.
const MarketCardLayout& UnifiedMarketCard::cardLayout() const {
    if (_layoutWidth != width() || _layout.height == 0) {
        _layout = layOutIn(_view, width(), this);
        _layoutWidth = width();
    }
    return _layout;
}

QPointF UnifiedMarketCard::origin() const {
    const QMarginsF& room = cardLayout().overflow;
    return {room.left(), room.top()};
}

void UnifiedMarketCard::setStripOffset(double offset) {
    // The offset stays between 0 and the strip's range: with a maximum of 200, a request for 250
    // gives 200 and one for -10 gives 0.
    const double clamped = std::clamp(offset, 0.0, cardLayout().maxStripOffset());
    if (clamped == _stripOffset) return;
    _stripOffset = clamped;
    // Only the strip is repainted; toAlignedRect rounds outwards so that no edge pixel is left
    // stale.
    update(cardLayout().strip.translated(origin()).toAlignedRect());
}

// A width other than the cached one is laid out on the side, so a parent layout trying several
// widths does not disturb the cache that painting uses.
int UnifiedMarketCard::heightForWidth(int width) const {
    if (width == _layoutWidth && _layout.height > 0) return heightIn(_layout);
    return heightIn(layOutIn(_view, width, this));
}

QSize UnifiedMarketCard::sizeHint() const {
    constexpr int preferredWidth = 480;
    return {preferredWidth, heightForWidth(preferredWidth)};
}

// Lets a layout make the card narrower than its preferred width; the height still follows from
// heightForWidth.
QSize UnifiedMarketCard::minimumSizeHint() const {
    return {0, 0};
}

bool UnifiedMarketCard::event(QEvent* event) {
    if (event->type() == themeChangeEvent() || event->type() == QEvent::LanguageChange) relayout();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const MarketCardHit hit = hitAt(help->pos());
        if (hit.kind == MarketCardHitKind::share || hit.kind == MarketCardHitKind::more) {
            const bool share = hit.kind == MarketCardHitKind::share;
            // The rectangle tells Qt where the tip applies: it disappears once the pointer leaves
            // that button.
            QToolTip::showText(help->globalPos(),
                               share ? QStringLiteral("Share") : QStringLiteral("More"), this,
                               (share ? cardLayout().share : cardLayout().more)
                                   .translated(origin())
                                   .toAlignedRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void UnifiedMarketCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MarketCardPaintState state;
    state.hovered = underMouse() && _hover.kind != MarketCardHitKind::none;
    // The pressed look ends as soon as the press turns into a drag, since it will then not count
    // as a tap.
    state.pressed = _pointer.isPressed() && !_pointer.isDragging();
    state.hoveredHit = _hover;
    state.stripOffset = _stripOffset;
    // The time is read at each paint, so the countdown is right on any repaint and not only on a
    // tick.
    state.now = _context.clockOrSystem().now();
    const qreal dpr = AppImagePainting::pixelRatio(painter);
    state.image = [this, dpr](const QString& url, const QSizeF& size) {
        return MarketCardPainter::cachedImage(url, size, dpr, this, [this] { update(); });
    };
    MarketCardPainter::paint(painter, origin(), _view, cardLayout(), state, this);
}

// Brings the tick in line with the view and may be called repeatedly: it stops the tick for
// anything but a running auction and leaves an active one alone. The callback reads the current
// view each time, so it also serves an auction set later.
void UnifiedMarketCard::listen() {
    const bool counts = std::holds_alternative<ZuvaAuctionCard::View>(_view) &&
                        MarketCardPainter::countdownLeft(_view, _context.clockOrSystem().now()) >
                            std::chrono::milliseconds(0);
    if (!counts) {
        _tick.cancel();
        return;
    }
    if (_tick.isActive()) return;
    _tick = AuctionCountdownTicker::of(_context.clockOrSystem()).listen([this] {
        update(cardLayout().countdown.translated(origin()).toAlignedRect());
        // The tick that shows "Ended" is the last.
        if (MarketCardPainter::countdownLeft(_view, _context.clockOrSystem().now()) <=
            std::chrono::milliseconds(0))
            _tick.cancel();
    });
}

void UnifiedMarketCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listen();
}

void UnifiedMarketCard::hideEvent(QHideEvent* event) {
    // Hidden cards do not tick; showEvent starts the countdown again if time is left.
    _tick.cancel();
    QWidget::hideEvent(event);
}

MarketCardHit UnifiedMarketCard::hitAt(const QPointF& at) const {
    return MarketCardPainter::hitAt(_view, cardLayout(), at - origin(), _stripOffset);
}

void UnifiedMarketCard::setHover(MarketCardHit hit) {
    // Mouse moves arrive in quick succession, so without this test each one would repaint the
    // whole card.
    if (hit == _hover) return;
    _hover = hit;
    setCursor(hit.kind == MarketCardHitKind::none ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void UnifiedMarketCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const MarketCardLayout& l = cardLayout();
    std::optional<double> offset;
    // The strip's offset goes along only when the press lands on the strip, as the starting point
    // for a drag.
    if (!l.strip.isEmpty() && l.strip.contains(event->position() - origin())) offset = _stripOffset;
    _pointer.press(event->position(), hitAt(event->position()), offset);
    update();
}

void UnifiedMarketCard::mouseMoveEvent(QMouseEvent* event) {
    if (_pointer.isPressed())
        if (const auto offset = _pointer.move(event->position())) return setStripOffset(*offset);
    setHover(hitAt(event->position()));
}

void UnifiedMarketCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !_pointer.isPressed())
        return QWidget::mouseReleaseEvent(event);
    // The part under the release is handed in too, and the result may be empty, in which case
    // nothing is activated.
    const auto tapped = _pointer.release(hitAt(event->position()));
    update();
    if (!tapped) return;
    // Copies: what runs may replace this card.
    const MarketCardRow row = _row;
    const MarketCardView view = _view;
    activateMarketCard(row, view, *tapped, this, _container, _context, _onAction);
}

void UnifiedMarketCard::wheelEvent(QWheelEvent* event) {
    const MarketCardLayout& l = cardLayout();
    const auto delta = MarketCardPointer::wheelDelta(*event);
    // Off the strip, or without a usable delta, the event goes to the base class, which ignores it
    // so that a surrounding scroll area can move.
    if (l.strip.isEmpty() || !l.strip.contains(event->position() - origin()) || !delta)
        return QWidget::wheelEvent(event);
    // A positive delta moves back towards the start: from offset 100 a delta of 30 gives 70. The
    // event is accepted even at either end, so the page does not begin to scroll there.
    setStripOffset(_stripOffset - *delta);
    event->accept();
}

void UnifiedMarketCard::leaveEvent(QEvent* event) {
    setHover({});
    QWidget::leaveEvent(event);
}

}  // namespace vornex
