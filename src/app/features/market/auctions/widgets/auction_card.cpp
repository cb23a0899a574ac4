#include "features/market/auctions/widgets/auction_card.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/market/auctions/screens/auction_pages_style.h"
#include "features/market/auctions/widgets/auction_status_badge.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/cards/market_card_delegate.h"
#include "features/market/market_navigation.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = auction_pages_style;

namespace {

struct Styles {
    ZuvaTextStyle name, label, amount, buyNow, chip, lister, countdown;
    Argb primary = 0, muted = 0, surface = 0, line = 0, ink = 0;
};

Styles stylesOf(const QWidget* source) {
    const ZuvaTextStyles& text = zuvaText(source);
    const ZuvaTokens& tokens = zuva(source);
    const ColorScheme& scheme = appTheme(source).colorScheme;
    Styles s;
    s.name = text.title;
    s.name.weight = 600;
    s.label = text.caption.withColor(tokens.inkMute);
    s.amount = text.numLg.withColor(zuva_contrast::textInk(
        scheme.primary, zuva_contrast::over(scheme.surfaceContainer, tokens.paper)));
    s.amount.weight = 700;
    s.buyNow = text.numMd.withColor(tokens.ink);
    s.buyNow.weight = 600;
    s.chip = text.caption.withColor(tokens.inkMute);
    s.lister = text.body.withColor(tokens.inkMute);
    s.countdown = text.caption;
    s.countdown.weight = 600;
    s.primary = scheme.primary;
    s.muted = tokens.inkMute;
    s.surface = scheme.surfaceContainer;
    s.line = tokens.line;
    s.ink = tokens.ink;
    return s;
}

// Where each part of the card sits, in the row's coordinates.
struct Laid {
    QRectF card, cover, status, name, price, chips, lister;
    double height = 0;
};

QSizeF chipSize(const QString& text, const Styles& s, bool icon) {
    const QSizeF t = measureText(text, s.chip);
    const double iconRoom = icon ? st::chipIconSize + st::chipIconGap : 0;
    return {t.width() + iconRoom + 2 * st::chipPaddingX,
            std::max(t.height(), icon ? st::chipIconSize : 0.0) + 2 * st::chipPaddingY};
}

double priceHeight(const AuctionPublicView& auction, const Styles& s) {
    const double label = measureText(QStringLiteral("Current Bid"), s.label).height();
    double h = label + st::priceLabelGap + measureText(QStringLiteral("₹0"), s.amount).height();
    if (auction.buyNowPrice)
        h = std::max(
            h, label + st::priceLabelGap + measureText(QStringLiteral("₹0"), s.buyNow).height());
    return h;
}

Laid layOut(const AuctionPublicView& auction, const MarketCardContext& viewer, double width,
            const Styles& s, const QWidget* source) {
    Laid laid;
    const double cardWidth = std::max(0.0, width - 2 * st::cardMarginX);
    double y = st::cardMarginY;
    laid.card = QRectF(st::cardMarginX, y, cardWidth, 0);
    laid.cover = QRectF(st::cardMarginX, y, cardWidth, cardWidth / st::coverAspect);
    y = laid.cover.bottom() + st::cardPadding;
    const double inner = std::max(0.0, cardWidth - 2 * st::cardPadding);
    const double left = st::cardMarginX + st::cardPadding;
    const double statusHeight = std::max(
        AuctionStatusBadge::measure(auction.status, source).height(),
        AuctionCountdown::measure({.textStyle = s.countdown, .compact = true}, source).height());
    laid.status = QRectF(left, y, inner, statusHeight);
    y = laid.status.bottom() + st::sectionGap;
    laid.name =
        QRectF(left, y, inner, measureText(auction.name, s.name, inner, st::nameMaxLines).height());
    y = laid.name.bottom() + st::sectionGap;
    laid.price = QRectF(left, y, inner, priceHeight(auction, s));
    y = laid.price.bottom() + st::sectionGap;
    laid.chips = QRectF(left, y, inner, chipSize(auction.category, s, false).height());
    y = laid.chips.bottom();
    if (AuctionCardPainter::showsListerRow(auction, viewer)) {
        y += st::listerGap;
        laid.lister = QRectF(left, y, inner, st::avatarSize);
        y = laid.lister.bottom();
    }
    y += st::cardPadding;
    laid.card.setBottom(y);
    laid.height = y + st::cardMarginY;
    return laid;
}

void paintChip(QPainter& painter, const QPointF& at, const QString& text, const Styles& s,
               ZuvaIcon icon = {}) {
    const bool hasIcon = icon != ZuvaIcon{};
    const QSizeF size = chipSize(text, s, hasIcon);
    const QRectF box(at, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(s.ink.withOpacity(st::chipFillOpacity)));
    painter.drawRoundedRect(box, st::chipRadius, st::chipRadius);
    double x = box.left() + st::chipPaddingX;
    if (hasIcon) {
        paintZuvaIcon(painter, QRectF(x, box.top(), st::chipIconSize, box.height()), icon,
                      st::chipIconSize, s.muted);
        x += st::chipIconSize + st::chipIconGap;
    }
    drawText(painter, QRectF(x, box.top(), box.right() - x, box.height()), text, s.chip,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
}

void paintCover(QPainter& painter, const QRectF& cover, const AuctionPublicView& auction,
                const Styles& s, const AuctionCardPainter::ImageSource& image) {
    QPainterPath clip;
    clip.addRoundedRect(cover.adjusted(0, 0, 0, st::cardRadius), st::cardRadius, st::cardRadius);
    painter.save();
    painter.setClipPath(clip.intersected([&] {
        QPainterPath area;
        area.addRect(cover);
        return area;
    }()));
    const QString url = auction.imgURL.value_or(QString());
    std::optional<QImage> picture;
    if (!url.isEmpty() && image) picture = image(url, cover.size());
    if (picture && !picture->isNull()) {
        // Filling the area, cut to its shape.
        const QSizeF source = picture->deviceIndependentSize();
        const double scale =
            std::max(cover.width() / source.width(), cover.height() / source.height());
        const QSizeF drawn = source * scale;
        painter.drawImage(
            QRectF(cover.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn), *picture);
    } else {
        painter.fillRect(cover, QColor(s.surface));
        paintZuvaIcon(painter, cover, ZuvaIcons::gavel, st::placeholderIconSize, s.muted);
    }
    painter.restore();
}

void paintPrice(QPainter& painter, const QRectF& box, const AuctionPublicView& auction,
                const Styles& s) {
    const double amount = auction.currentBid.value_or(auction.startingPrice);
    const QString label = AuctionCardPainter::priceLabel(auction);
    const QSizeF labelSize = measureText(label, s.label);
    drawText(painter, QRectF(box.left(), box.top(), box.width(), labelSize.height()), label,
             s.label, Qt::AlignLeft | Qt::AlignTop, 1);
    const QString shown = numbers::price(amount);
    const QSizeF amountSize = measureText(shown, s.amount);
    const QRectF amountBox(box.left(), box.top() + labelSize.height() + st::priceLabelGap,
                           amountSize.width(), amountSize.height());
    drawText(painter, amountBox, shown, s.amount, Qt::AlignLeft | Qt::AlignTop, 1);
    double x = std::max(amountBox.right(), box.left() + measureText(label, s.label).width());
    const QString bids = AuctionCardPainter::bidChipText(auction.bidCount);
    if (!bids.isEmpty()) {
        const QSizeF chip = chipSize(bids, s, true);
        paintChip(painter, QPointF(x + st::bidChipGap, box.center().y() - chip.height() / 2), bids,
                  s, ZuvaIcons::gavel);
    }
    if (auction.buyNowPrice) {
        const QString buyNow = QStringLiteral("Buy Now");
        const QString price = numbers::price(*auction.buyNowPrice);
        drawText(painter, QRectF(box.left(), box.top(), box.width(), labelSize.height()), buyNow,
                 s.label, Qt::AlignRight | Qt::AlignTop, 1);
        drawText(painter,
                 QRectF(box.left(), box.top() + labelSize.height() + st::priceLabelGap, box.width(),
                        measureText(price, s.buyNow).height()),
                 price, s.buyNow, Qt::AlignRight | Qt::AlignTop, 1);
    }
}

void paintLister(QPainter& painter, const QRectF& box, const AuctionPublicView& auction,
                 const Styles& s, const AuctionCardPainter::ImageSource& image,
                 const QWidget* source) {
    const QRectF avatar(box.left(), box.top(), st::avatarSize, st::avatarSize);
    const QString dp = auction.listerDpURL.value_or(QString());
    std::optional<QImage> photo;
    if (!dp.isEmpty() && image) photo = image(dp, avatar.size());
    ZuvaAvatar::paint(painter, avatar, auction.listerCallSign.left(1).toUpper(),
                      photo.value_or(QImage()), photo ? 1.0 : 0.0, source);
    const bool verified = auction.vezazAzev.value_or(false);
    const double textLeft = avatar.right() + st::listerTextGap;
    const double room =
        box.right() - textLeft - (verified ? st::verifiedSize + st::verifiedGap : 0);
    const QString handle = QStringLiteral("@") + auction.listerCallSign;
    const double textWidth = std::min(room, measureText(handle, s.lister).width());
    drawText(painter, QRectF(textLeft, box.top(), std::max(0.0, room), box.height()), handle,
             s.lister, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (verified)
        paintZuvaIcon(painter,
                      QRectF(textLeft + textWidth + st::verifiedGap, box.top(), st::verifiedSize,
                             box.height()),
                      ZuvaIcons::verified, st::verifiedSize, s.primary);
}

}  // namespace

QString AuctionCardPainter::bidChipText(qint64 bidCount) {
    if (bidCount < 1) return {};
    return QString::number(bidCount) +
           (bidCount == 1 ? QStringLiteral(" bid") : QStringLiteral(" bids"));
}

QString AuctionCardPainter::priceLabel(const AuctionPublicView& auction) {
    return auction.currentBid ? QStringLiteral("Current Bid") : QStringLiteral("Starting At");
}

bool AuctionCardPainter::showsListerRow(const AuctionPublicView& auction,
                                        const MarketCardContext& viewer) {
    if (auction.listerCallSign.isEmpty()) return false;
    return viewer.isAdmin || (viewer.viewerId && *viewer.viewerId == auction.listerID);
}

bool AuctionCardPainter::showsCountdown(const AuctionPublicView& auction, const QDateTime& now) {
    return auction.status == AuctionStatus::active && auction.endDate > now;
}

double AuctionCardPainter::rowHeight(const AuctionPublicView& auction,
                                     const MarketCardContext& viewer, double width,
                                     const QWidget* themeSource) {
    return layOut(auction, viewer, width, stylesOf(themeSource), themeSource).height;
}

void AuctionCardPainter::paint(QPainter& painter, const QRectF& row,
                               const AuctionPublicView& auction, const MarketCardContext& viewer,
                               const QDateTime& now, const ImageSource& image,
                               const QWidget* themeSource) {
    const Styles s = stylesOf(themeSource);
    Laid laid = layOut(auction, viewer, row.width(), s, themeSource);
    painter.save();
    painter.translate(row.topLeft());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outline = laid.card.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(appTheme(themeSource).colorScheme.surface));
    painter.drawRoundedRect(outline, st::cardRadius, st::cardRadius);
    paintCover(painter, laid.cover, auction, s, image);
    // The border over the cover's edges too.
    painter.setPen(QPen(QColor(s.line.withOpacity(st::cardBorderOpacity)), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, st::cardRadius, st::cardRadius);

    const QSizeF badge = AuctionStatusBadge::measure(auction.status, themeSource);
    AuctionStatusBadge::paint(
        painter,
        QRectF(QPointF(laid.status.left(), laid.status.center().y() - badge.height() / 2), badge),
        auction.status, themeSource);
    if (showsCountdown(auction, now)) {
        const AuctionCountdown::Look look{
            .left = AuctionCountdown::timeLeft(auction.endDate, now),
            .extended = auction.extended,
            .textStyle = s.countdown,
            .compact = true,
        };
        const QSizeF size = AuctionCountdown::measure(look, themeSource);
        AuctionCountdown::paint(painter,
                                QRectF(laid.status.right() - size.width(), laid.status.top(),
                                       size.width(), laid.status.height()),
                                look, themeSource);
    }
    drawText(painter, laid.name, auction.name, s.name, Qt::AlignLeft | Qt::AlignTop,
             st::nameMaxLines);
    paintPrice(painter, laid.price, auction, s);
    const QSizeF category = chipSize(auction.category, s, false);
    paintChip(painter, laid.chips.topLeft(), auction.category, s);
    paintChip(painter, laid.chips.topLeft() + QPointF(category.width() + st::chipGap, 0),
              auction.condition, s);
    if (!laid.lister.isEmpty()) paintLister(painter, laid.lister, auction, s, image, themeSource);
    painter.restore();
}

// The widget.

AuctionCard::AuctionCard(ProviderContainer& container, AuctionPublicView auction,
                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent),
      _auction(std::move(auction)),
      _onTap(std::move(onTap)),
      _viewer(readMarketCardContext(container)) {
    setObjectName(QStringLiteral("AuctionCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    _watch = watchMarketCardContext(container, [this](MarketCardContext viewer) {
        _viewer = std::move(viewer);
        updateGeometry();
        update();
    });
}

int AuctionCard::heightForWidth(int width) const {
    return int(std::ceil(AuctionCardPainter::rowHeight(_auction, _viewer, width, this)));
}

QSize AuctionCard::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

void AuctionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    AuctionCardPainter::paint(
        painter, QRectF(rect()), _auction, _viewer, _viewer.clockOrSystem().now(),
        [this, dpr](const QString& url, const QSizeF& size) {
            return MarketCardPainter::cachedImage(url, size, dpr, this, [this] { update(); });
        },
        this);
}

void AuctionCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
    QWidget::mouseReleaseEvent(event);
}

void AuctionCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (AuctionCardPainter::showsCountdown(_auction, _viewer.clockOrSystem().now()))
        _tick = AuctionCountdownTicker::of(_viewer.clockOrSystem()).listen([this] { update(); });
}

void AuctionCard::hideEvent(QHideEvent* event) {
    _tick = {};
    QWidget::hideEvent(event);
}

// The delegate.

AuctionCardDelegate::AuctionCardDelegate(QListView* list, AuctionAt auctionAt,
                                         OtherHeight otherHeight, MarketCardContext viewer,
                                         QObject* parent)
    : QStyledItemDelegate(parent ? parent : list),
      _list(list),
      _auctionAt(std::move(auctionAt)),
      _otherHeight(std::move(otherHeight)),
      _viewer(std::move(viewer)) {
    _tick = AuctionCountdownTicker::of(_viewer.clockOrSystem()).listen([this] { tick(); });
}

void AuctionCardDelegate::setViewer(MarketCardContext viewer) {
    if (viewer == _viewer) return;
    const bool sameClock = viewer.clock == _viewer.clock;
    _viewer = std::move(viewer);
    _heights.clear();
    if (!sameClock)
        _tick = AuctionCountdownTicker::of(_viewer.clockOrSystem()).listen([this] { tick(); });
    if (_list) _list->doItemsLayout();
}

QDateTime AuctionCardDelegate::now() const {
    return _viewer.clockOrSystem().now();
}

void AuctionCardDelegate::tick() {
    if (!_list || !_list->isVisible() || !_list->model()) return;
    QWidget* viewport = _list->viewport();
    const QDateTime at = now();
    const QModelIndex first = _list->indexAt(QPoint(0, 0));
    if (!first.isValid()) return;
    for (int row = first.row(); row < _list->model()->rowCount(); ++row) {
        const QModelIndex index = _list->model()->index(row, 0);
        const QRect box = _list->visualRect(index);
        if (box.top() > viewport->height()) break;
        const AuctionPublicView* auction = _auctionAt(index);
        // A countdown that just reached its end repaints once more, to "Ended".
        if (auction && auction->status == AuctionStatus::active && auction->endDate.addSecs(1) > at)
            viewport->update(box);
    }
}

void AuctionCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const AuctionPublicView* auction = _auctionAt(index);
    if (!auction) return;
    QWidget* viewport = _list ? _list->viewport() : nullptr;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    AuctionCardPainter::paint(
        *painter, QRectF(cardColumn(option.rect)), *auction, _viewer, now(),
        [viewport, dpr](const QString& url, const QSizeF& size) {
            return MarketCardPainter::cachedImage(url, size, dpr, viewport, [viewport] {
                if (viewport) viewport->update();
            });
        },
        _list);
}

QRect AuctionCardDelegate::cardColumn(const QRect& row) {
    const int width = std::min(row.width(), st::columnMaxWidth);
    return {row.left() + (row.width() - width) / 2, row.top(), width, row.height()};
}

QSize AuctionCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int rowWidth = _list ? _list->viewport()->width() : option.rect.width();
    const AuctionPublicView* auction = _auctionAt(index);
    if (!auction) return {rowWidth, _otherHeight ? _otherHeight(index) : 0};
    const int width = cardColumn(QRect(0, 0, rowWidth, 0)).width();
    const QString key = auction->id + QLatin1Char('@') + QString::number(width) + QLatin1Char('@') +
                        auction->name + QLatin1Char('@') +
                        QString::number(auction->buyNowPrice.has_value());
    auto found = _heights.constFind(key);
    if (found == _heights.constEnd())
        found = _heights.insert(
            key, int(std::ceil(AuctionCardPainter::rowHeight(*auction, _viewer, width, _list))));
    return {rowWidth, *found};
}

}  // namespace vornex
