#include "features/market/auctions/widgets/bid_history_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/auctions/widgets/auction_style.h"
#include "features/market/cards/market_card_painter.h"
#include "l10n/app_localizations.h"

namespace vornex {

namespace st = auction_style;

namespace {

bool isActive(const AuctionBid& bid) {
    return !bid.status || *bid.status == QLatin1String("active");
}

bool isWithdrawn(const AuctionBid& bid) {
    return bid.status && *bid.status == QLatin1String("withdrawn");
}

ZuvaTextStyle sans(const QWidget* source, double size, int weight, Argb color) {
    return zuvaSansText(zuvaText(source), size, weight, color);
}

ZuvaTextStyle tagStyle(const QWidget* source, Argb color) {
    return zuvaMonoText(zuvaText(source), st::markTextSize, st::markTextWeight, color,
                        st::markLetterSpacing);
}

QSizeF tagSize(const QString& text, const ZuvaTextStyle& style) {
    const QSizeF size = measureText(text, style);
    const QMarginsF& pad = st::markPadding;
    return {pad.left() + size.width() + pad.right(), pad.top() + size.height() + pad.bottom()};
}

void paintTag(QPainter& p, const QRectF& box, const QString& text, const ZuvaTextStyle& style) {
    p.setPen(Qt::NoPen);
    p.setBrush(style.color.withOpacity(st::markFillOpacity).color());
    p.drawRoundedRect(box, st::markRadius, st::markRadius);
    drawText(p, box.marginsRemoved(st::markPadding), text, style, Qt::AlignCenter, 1);
}

// A line through the middle of text drawn in `box`.
void strikeThrough(QPainter& p, const QRectF& box, Argb color) {
    p.setPen(QPen(color.color(), st::strikeWidth));
    const double y = std::round(box.center().y()) + 0.5;
    p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
}

}  // namespace

// Rows.

BidHistoryRows::BidHistoryRows(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bidHistoryRows"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double BidHistoryRows::heightFor(int rows) {
    return rows <= 0 ? 0 : rows * st::rowHeight + (rows - 1) * st::rowGap;
}

void BidHistoryRows::setRows(std::vector<BidRowLook> rows, BidRowTexts texts) {
    const bool resized = rows.size() != _rows.size();
    _rows = std::move(rows);
    _texts = std::move(texts);
    if (resized) {
        setFixedHeight(int(std::ceil(heightFor(rowCount()))));
        updateGeometry();
    }
    update();
}

QRectF BidHistoryRows::rowRect(int row) const {
    return {0, row * (st::rowHeight + st::rowGap), double(width()), st::rowHeight};
}

QSize BidHistoryRows::sizeHint() const {
    return {320, int(std::ceil(heightFor(rowCount())))};
}

void BidHistoryRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    const double pitch = st::rowHeight + st::rowGap;
    const int first = std::max(0, int(std::floor(exposed.top() / pitch)));
    const int last = std::min(rowCount() - 1, int(std::floor(exposed.bottom() / pitch)));
    for (int row = first; row <= last; ++row, ++_painted)
        paintRow(painter, rowRect(row), _rows[std::size_t(row)], _texts, this);
}

void BidHistoryRows::paintRow(QPainter& p, const QRectF& box, const BidRowLook& r,
                              const BidRowTexts& texts, QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const ColorScheme& cs = appTheme(source).colorScheme;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // The emphasis: a tint with a bar down its left edge.
    if (r.emphasis != BidRowLook::Emphasis::none) {
        const bool highest = r.emphasis == BidRowLook::Emphasis::userHighest;
        QPainterPath shape;
        shape.addRoundedRect(box, st::rowRadius, st::rowRadius);
        p.fillPath(shape, highest
                              ? cs.primaryContainer.withOpacity(st::highestTintOpacity).color()
                              : cs.surfaceContainerHighest.withOpacity(st::ownTintOpacity).color());
        p.save();
        p.setClipPath(shape);
        p.fillRect(
            QRectF(box.left(), box.top(), highest ? st::highestBar : st::ownBar, box.height()),
            (highest ? cs.primary : cs.outline).color());
        p.restore();
    }
    const QRectF inner = box.marginsRemoved(st::rowPadding);
    // The row's ground under its texts, for the primary as text on it.
    Argb ground = zuva_contrast::hardestGround(t);
    if (r.emphasis == BidRowLook::Emphasis::userHighest)
        ground =
            zuva_contrast::over(cs.primaryContainer.withOpacity(st::highestTintOpacity), ground);
    else if (r.emphasis != BidRowLook::Emphasis::none)
        ground =
            zuva_contrast::over(cs.surfaceContainerHighest.withOpacity(st::ownTintOpacity), ground);
    const Argb primaryInk = zuva_contrast::textInk(cs.primary, ground);

    // The avatar: the picture, or the letter on the disc.
    const double side = 2 * st::avatarRadius;
    const QRectF avatar(inner.left(), box.center().y() - st::avatarRadius, side, side);
    p.setPen(Qt::NoPen);
    p.setBrush((r.leading ? cs.primaryContainer : cs.surfaceContainerHighest).color());
    p.drawEllipse(avatar);
    if (!r.avatarUrl.isEmpty()) {
        const std::optional<QImage> picture = MarketCardPainter::cachedImage(
            r.avatarUrl, avatar.size(), AppImagePainting::pixelRatio(p), source,
            [source] { source->update(); });
        if (picture) {
            QPainterPath circle;
            circle.addEllipse(avatar);
            p.save();
            p.setClipPath(circle, Qt::IntersectClip);
            AppImagePainting::paintImage(p, avatar, *picture);
            p.restore();
        }
    } else {
        drawText(p, avatar, r.avatarLetter,
                 sans(source, st::avatarLetterSize, st::avatarLetterWeight,
                      r.leading
                          ? zuva_contrast::textInk(cs.onPrimaryContainer,
                                                   zuva_contrast::over(cs.primaryContainer, ground))
                          : cs.onSurfaceVariant),
                 Qt::AlignCenter, 1);
    }

    // The amount at the end.
    const ZuvaTextStyle amountStyle =
        sans(source, st::amountSize, st::amountWeight, r.leading ? primaryInk : t.ink);
    const QSizeF amountSize = measureText(r.amount, amountStyle);
    const QRectF amount(inner.right() - amountSize.width(),
                        box.center().y() - amountSize.height() / 2, amountSize.width(),
                        amountSize.height());
    drawText(p, amount, r.amount, amountStyle, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (r.withdrawn) strikeThrough(p, amount, amountStyle.color);

    // The name with its marks over the time.
    const double left = avatar.right() + st::avatarGap;
    const double right = amount.left() - st::amountGap;
    const ZuvaTextStyle nameStyle =
        sans(source, st::nameSize, r.semiBold ? st::highestNameWeight : st::nameWeight,
             r.withdrawn ? t.inkMute : t.ink);
    const ZuvaTextStyle timeStyle = sans(source, st::timeSize, 400, t.inkMute);
    const double nameHeight = measureText(QStringLiteral("Ag"), nameStyle).height();
    const double timeHeight = measureText(QStringLiteral("Ag"), timeStyle).height();
    const double top = box.center().y() - (nameHeight + st::timeGap + timeHeight) / 2;

    const ZuvaTextStyle leadingStyle = tagStyle(source, primaryInk);
    const ZuvaTextStyle autoStyle = tagStyle(source, t.inkMute);
    ZuvaTextStyle withdrawnStyle = sans(source, st::withdrawnSize, 400, cs.error);
    withdrawnStyle.italic = true;
    double marks = 0;
    if (r.trophy) marks += st::markGap + st::trophySize;
    if (r.leadingBadge) marks += st::markGap + tagSize(texts.leading, leadingStyle).width();
    if (r.withdrawnLabel)
        marks += st::markGap + measureText(texts.withdrawn, withdrawnStyle).width();
    if (r.autoBadge) marks += st::markGap + tagSize(texts.autoBid, autoStyle).width();

    const double nameWidth = std::min(std::ceil(measureText(r.name, nameStyle).width()),
                                      std::max(0.0, right - left - marks));
    const QRectF name(left, top, nameWidth, nameHeight);
    drawText(p, name, r.name, nameStyle, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (r.withdrawn) strikeThrough(p, name, nameStyle.color);

    double x = name.right();
    const auto centred = [&](QSizeF size) {
        const QRectF at(x + st::markGap, name.center().y() - size.height() / 2, size.width(),
                        size.height());
        x = at.right();
        return at;
    };
    if (r.trophy)
        paintZuvaIcon(p, centred({st::trophySize, st::trophySize}), ZuvaIcons::league,
                      st::trophySize, t.honorDeep.color());
    if (r.leadingBadge)
        paintTag(p, centred(tagSize(texts.leading, leadingStyle)), texts.leading, leadingStyle);
    if (r.withdrawnLabel)
        drawText(p, centred(measureText(texts.withdrawn, withdrawnStyle)), texts.withdrawn,
                 withdrawnStyle, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (r.autoBadge)
        paintTag(p, centred(tagSize(texts.autoBid, autoStyle)), texts.autoBid, autoStyle);

    drawText(p, QRectF(left, name.bottom() + st::timeGap, std::max(0.0, right - left), timeHeight),
             r.time, timeStyle, Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
}

// The list.

std::optional<QString> BidHistoryList::_userHighestActiveBid(const QList<AuctionBid>& bids) {
    const AuctionBid* best = nullptr;
    for (const AuctionBid& bid : bids) {
        if (!bid.isOwnBid || !isActive(bid)) continue;
        if (!best || bid.amount > best->amount) best = &bid;
    }
    return best ? std::optional<QString>(best->id) : std::nullopt;
}

QString BidHistoryList::formatTimestamp(const QDateTime& time) {
    // Shown as the time reads, in its own zone: a UTC time stays UTC.
    return QLocale().toString(time, QStringLiteral("MMM dd, yyyy - h:mm AP"));
}

BidRowLook BidHistoryList::_BidRow(const AuctionBid& bid, bool isUserHighest,
                                   const QString& anonymous) {
    BidRowLook r;
    r.id = bid.id;
    r.withdrawn = isWithdrawn(bid);
    r.leading = bid.isHighest && isActive(bid);
    r.semiBold = bid.isHighest;
    r.name = bid.isOwnBid                   ? QStringLiteral("You")
             : bid.bidderCallSign.isEmpty() ? anonymous
                                            : bid.bidderCallSign;
    r.trophy = r.leading;
    r.leadingBadge = isUserHighest;
    r.withdrawnLabel = r.withdrawn;
    r.autoBadge = bid.isAutoBid;
    r.time = formatTimestamp(bid.timestamp);
    r.amount = numbers::price(bid.amount);
    r.emphasis = isUserHighest  ? BidRowLook::Emphasis::userHighest
                 : bid.isOwnBid ? BidRowLook::Emphasis::own
                                : BidRowLook::Emphasis::none;
    if (bid.bidderDP && !bid.bidderDP->isEmpty()) r.avatarUrl = *bid.bidderDP;
    r.avatarLetter = bid.isOwnBid                   ? QStringLiteral("Y")
                     : bid.bidderCallSign.isEmpty() ? QStringLiteral("?")
                                                    : bid.bidderCallSign.left(1).toUpper();
    return r;
}

BidHistoryList::BidHistoryList(QList<AuctionBid> bids, std::optional<QString> error,
                               std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent),
      _bids(std::move(bids)),
      _error(std::move(error)),
      _onRetry(std::move(onRetry)) {
    setObjectName(QStringLiteral("bidHistoryList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    _list = new QWidget;
    auto* list = new QVBoxLayout(_list);
    list->setContentsMargins({});
    list->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, int(st::headerBottom));
    header->setSpacing(int(st::headerIconGap));
    header->addWidget(new ZuvaIconView(ZuvaIcons::gavel, st::headerIconSize, &ZuvaTokens::ink), 0,
                      Qt::AlignVCenter);
    _title = new ZuvaText(
        {},
        [](const QWidget* w) {
            return sans(w, st::headerTextSize, st::headerTextWeight, zuva(w).ink);
        },
        &ZuvaTokens::ink);
    _title->setObjectName(QStringLiteral("bidHistoryTitle"));
    _title->setMaxLines(1);
    header->addWidget(_title, 1, Qt::AlignVCenter);
    list->addLayout(header);
    _rows = new BidHistoryRows;
    list->addWidget(_rows);
    _viewAll = new ZuvaButton(
        {},
        [this] {
            _showAll = true;
            rebuild();
        },
        ZuvaButtonVariant::ghost, ZuvaButtonSize::sm);
    _viewAll->setObjectName(QStringLiteral("bidHistoryViewAll"));
    list->addSpacing(int(st::viewAllTop));
    list->addWidget(_viewAll, 0, Qt::AlignHCenter);
    column->addWidget(_list);

    _empty = new ZuvaText(
        {}, [](const QWidget* w) { return zuvaText(w).body.withSize(st::emptyTextSize); },
        &ZuvaTokens::inkMute);
    _empty->setObjectName(QStringLiteral("bidHistoryEmpty"));
    _empty->setAlignment(Qt::AlignHCenter);
    _empty->setContentsMargins(0, int(st::emptyPadding), 0, int(st::emptyPadding));
    column->addWidget(_empty);
    rebuild();
}

void BidHistoryList::setBids(QList<AuctionBid> bids) {
    _bids = std::move(bids);
    rebuild();
}

void BidHistoryList::setError(std::optional<QString> error) {
    if (error == _error) return;
    _error = std::move(error);
    rebuild();
}

void BidHistoryList::setOnRetry(std::function<void()> onRetry) {
    _onRetry = std::move(onRetry);
}

bool BidHistoryList::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish || type == QEvent::LanguageChange ||
        (type == QEvent::Show && !_l10n))
        retext();
    return QWidget::event(event);
}

void BidHistoryList::retext() {
    // Polished before it was placed under the app's root (in a page not shown
    // yet): the texts are read when it shows.
    std::optional<AppLocalizations> l10n = AppLocalizations::find(this);
    if (!l10n) return;
    _l10n = std::move(l10n);
    _texts = {_l10n->auctionBidderAnonymous(), _l10n->auctionLeadingBadge(),
              _l10n->auctionWithdrawnLabel(), _l10n->auctionAutoBidBadge()};
    rebuild();
}

void BidHistoryList::rebuild() {
    // The error state replaces everything; it is made for the error's kind.
    if (_error) {
        const bool offline = ZuvaErrorState::looksOffline(*_error);
        if (!_errorState || _errorState->isOffline() != offline) {
            delete _errorState;
            _errorState = new ZuvaErrorState(
                offline, {},
                [this] {
                    if (_onRetry) _onRetry();
                },
                true);
            _errorState->setObjectName(QStringLiteral("bidHistoryError"));
            layout()->addWidget(_errorState);
        }
    } else if (_errorState) {
        delete _errorState;
        _errorState = nullptr;
    }
    _list->setVisible(!_error && !_bids.isEmpty());
    _empty->setVisible(!_error && _bids.isEmpty());
    if (!_l10n) return;

    const int count = int(_bids.size());
    _empty->setText(_l10n->auctionNoBidsYet());
    _title->setText(_l10n->auctionBidHistoryTitle(count));
    _viewAll->setLabel(_l10n->auctionViewAllBids(count));
    _viewAll->setVisible(!_showAll && count > st::collapsedBids);

    const std::optional<QString> userHighest = _userHighestActiveBid(_bids);
    const int shown = _showAll ? count : std::min(count, st::collapsedBids);
    std::vector<BidRowLook> rows;
    rows.reserve(std::size_t(shown));
    for (int i = 0; i < shown; ++i) {
        const AuctionBid& bid = _bids[i];
        rows.push_back(_BidRow(bid, userHighest && bid.id == *userHighest, _texts.anonymous));
    }
    _rows->setRows(std::move(rows), _texts);
}

}  // namespace vornex
