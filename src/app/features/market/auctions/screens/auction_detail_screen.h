#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "platform/async/subscription.h"

class QScrollArea;
class QStackedLayout;
class QHBoxLayout;

namespace vornex {

class AuctionCountdown;
class AuctionDetailParts;
class AuctionStatusBadge;
class BidHistoryList;
class ImageGallery;
class MarketDetailSkeleton;
class ProviderContainer;
class ZuvaButton;
class ZuvaDroneLoader;
class ZuvaErrorState;
class ZuvaPageFrame;
class ZuvaText;
struct AuctionBid;
struct AuctionDetailState;
struct AuctionPublicView;

// The page of one auction, everything from its notifier: the skeleton while
// the first load runs, the error view with Retry when it failed, else the
// pictures in a header that collapses into a pinned toolbar, the status and
// countdown, the price, description, details, the lister's card (for the
// lister and administrators), the bid history, withdrawing one's bid, and a
// bottom bar with "Place Bid" while the auction takes bids. Live changes
// update the widgets in place: texts, the countdown and the bar change, the
// scroll position stays.
class AuctionDetailScreen : public QWidget {
    Q_OBJECT
public:
    AuctionDetailScreen(ProviderContainer& container, QString auctionId, QWidget* parent = nullptr);
    ~AuctionDetailScreen() override;

    const QString& auctionId() const { return _auctionId; }

    // Loads the auction for the signed-in user; nothing when nobody is.
    QCoro::Task<> _loadAuction();
    // "Place Bid": the sheet, then the bid it hands back.
    QCoro::Task<> _placeBid();
    // The buy-now button: the checkout of the item as the page holds it.
    void _openBuyNow();
    QCoro::Task<> _submitBid(double amount);
    // "Withdraw my bid": the confirmation, then the withdrawal.
    QCoro::Task<> _withdrawBid();
    // The confirmation of a withdrawal of `amount` rupees: closes with true
    // on "Withdraw", false on "Cancel".
    static QWidget* _withdrawDialog(double amount);

    // The page shown now: the loading page, the error page or the auction page.
    QWidget* currentPage() const;
    QWidget* loadingPage() const;
    QWidget* errorPage() const;
    QWidget* auctionPage() const { return _auctionPage; }
    MarketDetailSkeleton* skeleton() const { return _skeleton; }
    // Null unless the error page was shown.
    ZuvaErrorState* errorState() const;
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* toolbar() const { return _toolbar; }
    // How far the header has collapsed: 0 open, 1 pinned as the toolbar.
    double headerCollapse() const;
    // The parts of the auction page; null until an auction was shown.
    ImageGallery* gallery() const { return _gallery; }
    AuctionStatusBadge* statusBadge() const;
    // Null while the status is not active.
    AuctionCountdown* countdown() const;
    QWidget* sellerCard() const;
    BidHistoryList* bidHistory() const;
    ZuvaButton* withdrawButton() const;
    QWidget* bidErrorBox() const;
    QWidget* bottomBar() const { return _bottomBar; }
    ZuvaButton* placeBidButton() const { return _placeBidButton; }
    // The bar's buy-now button, beside "Place Bid" and as wide; hidden
    // (taking no width) for an auction without a buy-now price.
    QWidget* buyNowPlace() const { return _buyNowPlace; }
    ZuvaButton* buyNowButton() const { return _buyNowButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showAuction(const AuctionDetailState& state, const AuctionPublicView& auction);
    void buildAuctionPage();
    void updateToolbar();
    void setPlacing(bool placing);
    bool isShownOnTop() const;
    void snackBar(const QString& message, bool primary);
    AuctionDetailState state() const;

    ProviderContainer& _container;
    QString _auctionId;
    QStackedLayout* _pages;
    ZuvaPageFrame* _loadingPage;
    MarketDetailSkeleton* _skeleton;
    ZuvaPageFrame* _errorPage;
    QPointer<ZuvaErrorState> _errorState;
    std::optional<bool> _errorOffline;  // of the error view shown
    QWidget* _auctionPage = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QWidget* _toolbar = nullptr;
    ImageGallery* _gallery = nullptr;
    AuctionDetailParts* _parts = nullptr;
    QWidget* _bottomBar = nullptr;
    ZuvaButton* _placeBidButton = nullptr;
    ZuvaDroneLoader* _placingLoader = nullptr;
    QWidget* _buyNowPlace = nullptr;
    ZuvaButton* _buyNowButton = nullptr;
    // Shows the page again when the auction's end passes: the bar and the
    // withdraw button go.
    Subscription _atEnd;
    QDateTime _atEndFor;
};

}  // namespace vornex
