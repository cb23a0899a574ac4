#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "features/market/providers/combined_feed_provider.h"
#include "platform/async/subscription.h"

class QListView;
class QVariantAnimation;

namespace vornex {

class ProviderContainer;
class EndingSoonCarousel;
class FeedListModel;
class FeedBodyDelegate;
class NearEndGuard;
class ScrollToTopButton;
class AppLocalizations;

// How the four feed bodies differ.
struct FeedBodyConfig {
    QString key;  // the object name: "all", "market", "auctions", "vezazazev"
    CombinedFeedTab tab = CombinedFeedTab::all;
    // What a change of the hub's type does: configure the tab again (Market)
    // rather than only set the filter (All, Auctions).
    bool typeReconfigures = false;
    bool followsType = true;  // VezazAzev always loads with the type all
    ZuvaIcon emptyIcon;
    QString (*emptyTitle)(const AppLocalizations&) = nullptr;
    QString (*emptyHint)(const AppLocalizations&) = nullptr;
    int spaceAbove = 0;
    bool endingSoon = false;  // the section titles, the carousel and the reselect
};

// One feed body of the market hub: the feed of its tab as one list of cards
// (with, on the All body, the section titles and the ending-soon carousel
// first), the loader, error or empty view in place of the cards, the scan
// while a further page loads and the room of the bottom bar at the end.
// It configures the shared feed on the next turn of the event loop once a
// user is signed in, follows the hub's type, loads the next page within
// 240 px of the end (also when a page does not fill the list; after a failed
// one only when the user comes to the end again), and reloads on F5 or its
// refresh button.
class MarketFeedBodyBase : public QWidget {
public:
    MarketFeedBodyBase(FeedBodyConfig config, ProviderContainer& container,
                       QWidget* parent = nullptr);
    ~MarketFeedBodyBase() override;

    const FeedBodyConfig& config() const { return _config; }
    QListView* list() const { return _list; }
    FeedListModel* model() const { return _model; }
    FeedBodyDelegate* delegate() const { return _delegate; }
    EndingSoonCarousel* carousel() const { return _carousel; }
    ScrollToTopButton* scrollToTop() const { return _scrollToTop; }
    QWidget* refreshButton() const;
    // The reselect's scroll to the top, when one ran.
    QVariantAnimation* reselectAnimation() const { return _reselect; }
    // The widget shown in the row of that key, if any.
    QWidget* rowWidget(const QString& key) const;

    // Pull to refresh: page 1 again (and, on the All body, the carousel).
    QCoro::Task<> refresh();

    static constexpr const char* loaderKey = "#loader";
    static constexpr const char* errorKey = "#error";
    static constexpr const char* emptyKey = "#empty";
    static constexpr const char* loadingMoreKey = "#loading_more";
    static constexpr const char* carouselKey = "#carousel";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> _loadInitial();
    void _onScroll();
    void checkNearEnd();
    void scheduleNearEndCheck();
    void apply(const CombinedFeedState& state);
    void ensureRowWidgets();
    QWidget* makeRowWidget(const QString& key);
    void retry();
    void onTypeChanged(int typeIndex);
    void onReselect();
    void placeRefreshButton();

    FeedBodyConfig _config;
    ProviderContainer& _container;
    QListView* _list;
    FeedListModel* _model;
    FeedBodyDelegate* _delegate;
    NearEndGuard* _guard;
    EndingSoonCarousel* _carousel = nullptr;
    ScrollToTopButton* _scrollToTop = nullptr;
    QWidget* _refresh;
    QVariantAnimation* _reselect = nullptr;
    bool _refreshing = false;
    bool _placed = false;  // shown once: the row widgets exist
    bool _checkQueued = false;
    std::vector<Subscription> _subscriptions;
};

// The All tab's feed, with the ending-soon carousel.
class AllFeedBody : public MarketFeedBodyBase {
public:
    explicit AllFeedBody(ProviderContainer& container, QWidget* parent = nullptr);
};

class MarketFeedBody : public MarketFeedBodyBase {
public:
    explicit MarketFeedBody(ProviderContainer& container, QWidget* parent = nullptr);
};

class AuctionsFeedBody : public MarketFeedBodyBase {
public:
    explicit AuctionsFeedBody(ProviderContainer& container, QWidget* parent = nullptr);
};

class VezazAzevFeedBody : public MarketFeedBodyBase {
public:
    explicit VezazAzevFeedBody(ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace vornex
