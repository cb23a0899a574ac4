#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/auction_listing.h"
#include "features/market/cards/market_cards.h"
#include "platform/async/subscription.h"

class QListView;

namespace vornex {

class ProviderContainer;

// The list card of one of the user's own auctions, painted: the cover from
// `imgURL` only (a gavel placeholder without one or when it fails), the
// status and, while biddable, the compact countdown, the name, the price with
// its label, the bid count and the Buy Now price, the category and condition
// chips and, for the lister and administrators, the lister's row.
namespace AuctionCardPainter {

// A picture at a logical size when it is there; none draws the fallback.
using ImageSource = std::function<std::optional<QImage>(const QString& url, const QSizeF& size)>;

// "1 bid", "3 bids"; empty without bids (no chip).
QString bidChipText(qint64 bidCount);
// "Starting At" without a current bid, else "Current Bid".
QString priceLabel(const AuctionPublicView& auction);
// Only when the call sign is set and the viewer is an administrator or the lister.
bool showsListerRow(const AuctionPublicView& auction, const MarketCardContext& viewer);
// The countdown shows while the auction is biddable at `now`.
bool showsCountdown(const AuctionPublicView& auction, const QDateTime& now);

// The row's height at `width`, margins included.
double rowHeight(const AuctionPublicView& auction, const MarketCardContext& viewer, double width,
                 const QWidget* themeSource);
// The card in `row` (margins included) as it is at `now`.
void paint(QPainter& painter, const QRectF& row, const AuctionPublicView& auction,
           const MarketCardContext& viewer, const QDateTime& now, const ImageSource& image,
           const QWidget* themeSource);

}  // namespace AuctionCardPainter

// The card as a widget: a click anywhere on it runs `onTap`. The viewer is
// the session's, read from the container.
class AuctionCard : public QWidget {
public:
    AuctionCard(ProviderContainer& container, AuctionPublicView auction,
                std::function<void()> onTap, QWidget* parent = nullptr);

    const AuctionPublicView& auction() const { return _auction; }
    const MarketCardContext& viewer() const { return _viewer; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AuctionPublicView _auction;
    std::function<void()> _onTap;
    MarketCardContext _viewer;
    std::vector<Subscription> _watch;
    Subscription _tick;
};

// The cards of a QListView: a row whose model answers an auction (through
// `auctionAt`) is painted as its card, any other row is as tall as
// `otherHeight` says and left to its index widget. Heights are kept per auction and width;
// the biddable cards in view repaint on the shared one-second tick.
class AuctionCardDelegate : public QStyledItemDelegate {
public:
    using AuctionAt = std::function<const AuctionPublicView*(const QModelIndex&)>;
    using OtherHeight = std::function<int(const QModelIndex&)>;

    AuctionCardDelegate(QListView* list, AuctionAt auctionAt, OtherHeight otherHeight,
                        MarketCardContext viewer, QObject* parent = nullptr);

    void setViewer(MarketCardContext viewer);
    const MarketCardContext& viewer() const { return _viewer; }
    // Repaints the biddable cards in view (the countdown's tick).
    void tick();
    bool isTicking() const { return _tick.isActive(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of a row that its card takes: the whole row up to a readable
    // width, centred beyond it.
    static QRect cardColumn(const QRect& row);

private:
    QDateTime now() const;

    QListView* _list;
    AuctionAt _auctionAt;
    OtherHeight _otherHeight;
    MarketCardContext _viewer;
    mutable QHash<QString, int> _heights;  // id and width
    Subscription _tick;
};

}  // namespace vornex
