#pragma once

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "features/market/models/market_listing_item.h"

class QScrollArea;

namespace vornex {

class ListingBookmarkButton;
class ListingHero;
class ListingSellerBlock;
class PaStickyCta;
class ProviderContainer;
class ZuvaBottomNav;

// The page of one market listing, shown from the item it was opened with
// (never fetched again): photos, tags, price, seller, description, specs and
// the trust facts, with the bookmark and the call to action that starts an
// escrow deal (a Pactora) on it pinned above the page's own bottom bar.
class MarketListingDetailScreen : public QWidget {
    Q_OBJECT
public:
    MarketListingDetailScreen(ProviderContainer& container, MarketListingItem item,
                              QWidget* parent = nullptr);

    const MarketListingItem& item() const { return _item; }
    bool isBookmarked() const { return _bookmarked; }
    bool isCreating() const { return _creating; }
    int photoIndex() const { return _photoIndex; }

    ListingHero* hero() const { return _hero; }
    ListingSellerBlock* seller() const { return _seller; }
    ListingBookmarkButton* bookmarkButton() const { return _bookmark; }
    PaStickyCta* callToAction() const { return _cta; }
    ZuvaBottomNav* bottomNav() const { return _nav; }
    QScrollArea* scrollArea() const { return _scroll; }

    // The photos: imgURL when not empty, then each picture of `images` with an address.
    static QStringList photosOf(const MarketListingItem& item);
    // The price text with its digits grouped the Indian way, rounded to whole
    // rupees ("₹ 1,500" → "1,500", "2499.5" → "2,500"); a text that reads as
    // no number, or as one that is not finite, comes back as given.
    static QString _formatInr(const QString& text);
    // The price as the page shows it: "₹" and _formatInr, or "Invalid amount"
    // for a text that reads, whole or by its digits, as a number that is no
    // amount (numbers::isAmount).
    static QString _shownPrice(const QString& text);
    // The price sent with a new deal, read as the card reads it to show it
    // (the text without "₹", commas and blanks): an amount (numbers::isAmount);
    // nothing for a text that reads as no number ("Negotiable"), whose deal
    // starts without a price.
    static std::optional<double> _priceOf(const QString& text);
    // Whether a deal can start from the price: not one the page shows as
    // "Invalid amount".
    static bool _priceUsable(const QString& text);
    // The confirmation of a new deal on `item`: closes with true on "Create",
    // false on "Cancel".
    static QWidget* _pactoraDialog(const MarketListingItem& item);

    QCoro::Task<> _toggleBookmark();
    // The call to action: the checks, the confirmation, then the creation.
    QCoro::Task<> _showPactoraDialog();
    QCoro::Task<> _createPactora(QString buyerID, QString sellerID, QString initiatorID);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* _content();
    void _setBookmarked(bool bookmarked);
    void _setCreating(bool creating);
    void _snackBar(const QString& message, std::optional<bool> success = std::nullopt);
    void _leaveForTab(std::optional<int> tab);

    ProviderContainer& _container;
    const MarketListingItem _item;
    bool _bookmarked;
    bool _creating = false;
    bool _bookmarking = false;  // a toggle is on its way
    int _photoIndex = 0;
    ListingHero* _hero = nullptr;
    ListingSellerBlock* _seller = nullptr;
    ListingBookmarkButton* _bookmark = nullptr;
    PaStickyCta* _cta = nullptr;
    ZuvaBottomNav* _nav = nullptr;
    QScrollArea* _scroll = nullptr;
};

}  // namespace vornex
