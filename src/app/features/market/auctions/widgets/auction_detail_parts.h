#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/auction_listing.h"
#include "features/market/widgets/listing_detail_sections.h"

class QBoxLayout;
class QVBoxLayout;

namespace vornex {

class AuctionCountdown;
class AuctionStatusBadge;
class BidHistoryList;
class Clock;
class ZuvaButton;
class ZuvaDroneLoader;
class ZuvaText;

// Who looks at the lister's card: administrators see the handle and a
// chevron, the lister "Your auction"; others see no card.
struct AuctionSellerView {
    bool administrator = false;
    bool lister = false;
};

// What the content column shows beyond the record.
struct AuctionPageLook {
    QList<AuctionBid> bids;
    std::optional<QString> bidsError;
    std::optional<QString> bidError;
    std::optional<AuctionBid> withdrawable;
    bool isWithdrawingBid = false;
    AuctionSellerView viewer;
};

// The lister's card: avatar, title, verified mark, seller level and, for
// administrators, a chevron; a click opens the store when there is a slug.
class AuctionSellerCard : public QWidget {
public:
    AuctionSellerCard(const AuctionPublicView& auction, const AuctionSellerView& viewer,
                      std::function<void()> onTap, QWidget* parent = nullptr);

    // The title for `viewer`: "@" and the call sign, or "Your auction".
    static QString titleFor(const AuctionPublicView& auction, const AuctionSellerView& viewer);
    // Shown only to administrators and the lister, and never without a call sign.
    static bool shows(const AuctionPublicView& auction, const AuctionSellerView& viewer);

    ZuvaText* title() const { return _title; }
    bool hasChevron() const { return _chevron != nullptr; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _onTap;
    ZuvaText* _title;
    QWidget* _chevron = nullptr;
};

// The auction's detail chips, wrapped: the category, the condition, and the
// location and shipping when they are not empty, each with its icon.
class AuctionDetailChips : public ListingSection {
public:
    using Chip = std::pair<ZuvaIcon, QString>;
    explicit AuctionDetailChips(QWidget* parent = nullptr);

    static QList<Chip> chipsOf(const AuctionPublicView& auction);
    void setChips(QList<Chip> chips);
    const QList<Chip>& chips() const { return _chips; }

protected:
    double heightAt(double width) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRectF> chipRects(double width) const;

    QList<Chip> _chips;
};

// The content column of the auction page under its header: status row, name,
// price panel, description, detail chips, the lister's card, the bid history,
// withdrawing one's bid and the bid error. It keeps its widgets and updates
// them in place on every apply.
class AuctionDetailParts : public QWidget {
public:
    struct Actions {
        std::function<void()> retryBids;
        std::function<void()> withdraw;
        std::function<void(const QString& slug)> openStore;
    };
    AuctionDetailParts(Actions actions, Clock& clock, QWidget* parent = nullptr);

    void apply(const AuctionPublicView& auction, const AuctionPageLook& look);

    AuctionStatusBadge* statusBadge() const { return _badge; }
    AuctionCountdown* countdown() const { return _countdown; }
    AuctionSellerCard* sellerCard() const { return _seller; }
    BidHistoryList* bidHistory() const { return _bids; }
    ZuvaButton* withdrawButton() const { return _withdraw; }
    QWidget* withdrawBlock() const { return _withdrawBlock; }
    QWidget* bidErrorBox() const { return _errorBox; }

private:
    void applyPanel(const AuctionPublicView& auction);
    void applyChips(const AuctionPublicView& auction);
    void applySeller(const AuctionPublicView& auction, const AuctionSellerView& viewer);
    void applyWithdraw(const AuctionPageLook& look);

    Actions _actions;
    Clock& _clock;
    QVBoxLayout* _column;
    QBoxLayout* _statusRow;
    AuctionStatusBadge* _badge;
    AuctionCountdown* _countdown = nullptr;
    std::optional<std::pair<QDateTime, bool>> _countdownFor;  // end and extended flag
    ZuvaText* _name;
    ZuvaText* _priceLabel;
    ZuvaText* _price;
    ZuvaText* _bidCount;
    ZuvaText* _increment;
    QWidget* _buyNowRow;
    ZuvaText* _buyNowPrice;
    ZuvaText* _description;
    AuctionDetailChips* _chips;
    QWidget* _sellerPlace;
    AuctionSellerCard* _seller = nullptr;
    QString _sellerFor;
    BidHistoryList* _bids;
    QWidget* _withdrawBlock;
    ZuvaButton* _withdraw;
    ZuvaDroneLoader* _withdrawLoader;
    QWidget* _errorBox;
    ZuvaText* _errorText;
};

}  // namespace vornex
