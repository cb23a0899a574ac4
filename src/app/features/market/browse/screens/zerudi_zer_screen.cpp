#include "features/market/browse/screens/zerudi_zer_screen.h"

#include <QVBoxLayout>
#include <QVariant>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "features/market/browse/widgets/market_feed_body.h"
#include "features/market/browse/widgets/market_filter_sheet.h"
#include "features/market/browse/widgets/zerudi_zer_parts.h"
#include "features/market/market_style.h"
#include "features/market/providers/combined_feed_provider.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = market_style;

namespace {

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// The tab's name in keys: "fab_" followed by it names the create group.
QString tabName(MarketTab tab) {
    switch (tab) {
        case MarketTab::listings:
            return QStringLiteral("listings");
        case MarketTab::auctions:
            return QStringLiteral("auctions");
        case MarketTab::vezazazev:
            return QStringLiteral("vezazazev");
        case MarketTab::all:
            break;
    }
    return QStringLiteral("all");
}

QWidget* feedBodyFor(MarketTab tab, ProviderContainer& container) {
    switch (tab) {
        case MarketTab::listings:
            return new MarketFeedBody(container);
        case MarketTab::auctions:
            return new AuctionsFeedBody(container);
        case MarketTab::vezazazev:
            return new VezazAzevFeedBody(container);
        case MarketTab::all:
            break;
    }
    return new AllFeedBody(container);
}

}  // namespace

ZerudiZerScreen::ZerudiZerScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _bar(new ZuvaMarketSearchBar),
      _banner(new VornexBanner),
      _pendingAuctions(ScreenTable::shared().pendingAuctionsBanner(container)),
      _chips(new ZerudiZerChips([&container](MarketTab tab) {
          container.notifier(zerudiZerProvider).setActiveTab(tab);
      })) {
    setObjectName(QStringLiteral("ZerudiZerScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(st::hubPadding);
    top->setSpacing(0);
    top->addWidget(_bar);
    top->addSpacing(st::hubGap);
    top->addWidget(_banner);
    top->addWidget(_pendingAuctions);
    top->addSpacing(st::hubGap);
    top->addWidget(_chips);
    top->addSpacing(st::hubGap / 2);
    column->addLayout(top);

    // The screen's own watches come first, so that a tab change replaces the
    // old body before that body hears of the reset type.
    _subscriptions.push_back(
        container.watch(zerudiZerProvider, [this](const ZerudiZerState&) { apply(); }));
    _subscriptions.push_back(
        container.watch(combinedFeedProvider, [this](const CombinedFeedState&) {
            if (!_container.read(zerudiZerProvider).filterDialogOpen) apply();
        }));
    apply();
}

ZerudiZerScreen::~ZerudiZerScreen() {
    _subscriptions.clear();
}

void ZerudiZerScreen::apply() {
    const ZerudiZerState hub = _container.read(zerudiZerProvider);
    const std::optional<QString> category = _container.read(combinedFeedProvider).category;
    const MarketTab tab = hub.activeTab;
    const bool vezazAzev = tab == MarketTab::vezazazev;
    ZuvaMarketSearchBarConfig bar{
        .hintText = searchHintFor(tab),
        .onSearch =
            [this, tab] {
                push([this, tab] {
                    return ScreenTable::shared().unifiedSearch(_container,
                                                               QVariant::fromValue(tab));
                });
            },
        .onMyStore = [this] { push([this] { return ScreenTable::shared().myStore(_container); }); },
        .showFilter = !vezazAzev,
        .showTypeMenu = !vezazAzev,
        .filterActive = hub.filterDialogOpen || category.has_value(),
        .typeMenuActive = hub.typeMenuOpen,
    };
    if (!vezazAzev) {
        bar.onFilter = [this] { ignored(_openFilterSheet(), "Market filter sheet"); };
        bar.onTypeMenu = [this] { ignored(_openTypeMenu(), "Market type menu"); };
    }
    _bar->apply(std::move(bar));
    if (_shownTab != tab) showTab(tab);
}

void ZerudiZerScreen::showTab(MarketTab tab) {
    _chips->setActiveTab(tab, _shownTab.has_value());
    _shownTab = tab;
    // The old body goes at once: its watches end before anything else reaches it.
    delete _body;
    _body = feedBodyFor(tab, _container);
    static_cast<QVBoxLayout*>(layout())->addWidget(_body, 1);
    if (_fabGroup) {
        _fabGroup->hide();
        _fabGroup->deleteLater();
    }
    _fabGroup = new ZuvaFabGroup(_fabActionsFor(tab), ZuvaBottomChrome::marketFabBottom(0), this);
    _fabGroup->setObjectName(QStringLiteral("fab_") + tabName(tab));
    _fabGroup->setGeometry(rect());
    _fabGroup->raise();
    _fabGroup->show();
}

void ZerudiZerScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_fabGroup) _fabGroup->setGeometry(rect());
}

std::vector<ZuvaFabAction> ZerudiZerScreen::_fabActionsFor(MarketTab tab) {
    if (tab == MarketTab::auctions)
        return {
            {.icon = ZuvaIcons::plus,
             .label = QStringLiteral("New auction"),
             .onTap =
                 [this] { push([this] { return ScreenTable::shared().newAuction(_container); }); },
             .tone = ZuvaFabActionTone::voltage},
            {.icon = ZuvaIcons::auctionsManager,
             .label = QStringLiteral("Auctions Manager"),
             .onTap =
                 [this] { push([this] { return ScreenTable::shared().myAuctions(_container); }); },
             .tone = ZuvaFabActionTone::neutral},
        };
    return {
        {.icon = ZuvaIcons::sellTag,
         .label = QStringLiteral("Sell"),
         .onTap = [this] { _newListing(); },
         .tone = ZuvaFabActionTone::voltage},
        {.icon = ZuvaIcons::exchange,
         .label = QStringLiteral("Exchange"),
         .onTap = [this] { _newListing(false, true); },
         .tone = ZuvaFabActionTone::honor},
        {.icon = ZuvaIcons::sellTag,
         .label = QStringLiteral("Buy"),
         .onTap = [this] { _newListing(false, false); },
         .tone = ZuvaFabActionTone::honor},
    };
}

void ZerudiZerScreen::_newListing(bool isSell, bool isExchange) {
    push([this, isSell, isExchange] {
        return ScreenTable::shared().newListing(_container, isSell, isExchange);
    });
}

void ZerudiZerScreen::push(const std::function<QWidget*()>& page) {
    // A plain page on the nearest navigator; nothing waits for it or reloads after it.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    navigator->push(page());
}

QCoro::Task<> ZerudiZerScreen::_openTypeMenu() {
    const QPointer<ZerudiZerScreen> self(this);
    ProviderContainer& container = _container;
    container.notifier(zerudiZerProvider).setTypeMenuOpen(true);
    const int typeIndex = container.read(zerudiZerProvider).typeIndex;
    MarketTypeMenuSheet::OnSelect onSelect = [&container](int index) {
        container.notifier(zerudiZerProvider).setTypeIndex(index);
    };
    co_await MarketTypeMenuSheet::show(this, std::move(onSelect), typeIndex);
    // However the menu closed; a screen that went meanwhile leaves the flag as it is.
    if (self) container.notifier(zerudiZerProvider).setTypeMenuOpen(false);
}

QCoro::Task<> ZerudiZerScreen::_openFilterSheet() {
    const QPointer<ZerudiZerScreen> self(this);
    ProviderContainer& container = _container;
    container.notifier(zerudiZerProvider).setFilterDialogOpen(true);
    CategoryAccessor accessor = _categoryAccessor(container.read(zerudiZerProvider).activeTab);
    co_await MarketFilterSheet::show(this, container, std::move(accessor.set), accessor.current);
    if (self) container.notifier(zerudiZerProvider).setFilterDialogOpen(false);
}

ZerudiZerScreen::CategoryAccessor ZerudiZerScreen::_categoryAccessor(MarketTab) {
    ProviderContainer& container = _container;
    return {.current = container.read(combinedFeedProvider).category,
            .set = [&container](std::optional<QString> category) {
                ignored(container.notifier(combinedFeedProvider).setCategory(std::move(category)),
                        "Market category");
            }};
}

}  // namespace vornex
