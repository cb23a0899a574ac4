#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "data/models/auction_listing.h"
#include "platform/async/subscription.h"

namespace vornex {

class ProviderContainer;
class ZuvaDroneLoaderCentered;
struct EndingSoonState;

// The all feed's strip of auctions that close within a day. It loads once
// after it is placed and again when a user signs in; while loading it is a
// 180-px box with the drone loader, with nothing to show it takes no height,
// else a row of cards 40 % of the window wide (140 to 200 px) that scrolls
// sideways: horizontal wheel, Shift+wheel, drag, and Left/Right when focused.
class EndingSoonCarousel : public QWidget {
public:
    explicit EndingSoonCarousel(ProviderContainer& container, QWidget* parent = nullptr);
    ~EndingSoonCarousel() override;

    // What one card shows of an auction.
    struct CardView {
        QString name;
        QString bidChip;      // empty: no chip
        QString amountLabel;  // "STARTING AT" or "CURRENT BID"
        QString amount;       // numbers::groupedPriceKeepingPaise
        QString imageUrl;     // the first image's address; empty: the gavel
        QDateTime endDate;
    };
    static CardView cardViewOf(const AuctionPublicView& auction);

    // "1 bid", "12 bids"; empty for none.
    static QString _bidChipText(qint64 bidCount);
    // The card width for a window width, and the strip's height for a card width.
    static int cardWidth(int windowWidth);
    static int stripHeight(int cardWidth);

    bool isShowingLoader() const;
    int cardCount() const;
    QList<CardView> shownCards() const;
    QWidget* strip() const { return _strip; }
    ZuvaDroneLoaderCentered* loader() const { return _loader; }
    // The strip's scroll offset.
    double offset() const;

    // Called when the height the carousel asks for changes.
    void setOnHeightChanged(std::function<void()> changed) { _heightChanged = std::move(changed); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(const EndingSoonState& state);
    void load();
    int windowWidth() const;
    void relayout();

    ProviderContainer& _container;
    ZuvaDroneLoaderCentered* _loader;
    QWidget* _strip;
    QPointer<QWidget> _watchedWindow;
    int _cardWidth = 0;
    int _height = 0;
    std::function<void()> _heightChanged;
    std::vector<Subscription> _subscriptions;
};

}  // namespace vornex
