#include "features/home/screens/home_screen.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/home_tab_provider.h"
#include "core/providers/quick_launch_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/providers/tab_reselect_provider.h"
#include "core/services/app_lifecycle.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/deal_id.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/providers/chat_provider.h"
#include "features/home/home_deals_state.h"
#include "features/home/home_style.h"
#include "features/home/screens/pactoras_tab.h"
#include "features/home/widgets/home_app_bar.h"
#include "features/home/widgets/home_rail.h"
#include "features/home/widgets/hub_sheet.h"
#include "features/market/providers/market_provider.h"
#include "features/pactoras/providers/pactoras_provider.h"

namespace vornex {
namespace {

constexpr int marketTab = 0;
constexpr int airspaceTab = 3;
constexpr int newsfeedTab = 4;

// The links are the last home screen's: an older one going late must not
// clear what a newer one registered.
const HomeScreen* linkOwner = nullptr;

// The one-pixel line between the rail and the content.
// The hub sheet's tiles, in the order of hubDestinations().
enum class HubChoice { profile, league, themeStudio };

}  // namespace

HomeScreen::HomeScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container), _dealsState(std::make_unique<HomeDealsState>()) {
    setObjectName(QStringLiteral("HomeScreen"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(0);
    _rail = new HomeRail(
        [this](int tab) { chooseTab(tab); },
        [this] { FutureExtensions::logIgnored(openHubSheet(), "openHubSheet", _logger); }, this);
    row->addWidget(_rail);
    row->addWidget(new ZuvaHairline(Qt::Vertical, this));
    auto* column = new QVBoxLayout;
    column->setContentsMargins({});
    column->setSpacing(0);
    _appBar = new HomeAppBar(this);
    _appBar->hide();
    connect(_appBar->searchField(), &QLineEdit::textEdited, this, &HomeScreen::_onSearchEdited);
    column->addWidget(_appBar);
    _contentArea = new QWidget(this);
    _contentLayout = new QVBoxLayout(_contentArea);
    _contentLayout->setContentsMargins({});
    _contentLayout->setSpacing(0);
    column->addWidget(_contentArea, 1);
    row->addLayout(column, 1);

    _select(marketTab);

    AppLifecycle* lifecycle = _container.read(appLifecycleProvider);
    connect(lifecycle, &AppLifecycle::stateChanged, this, &HomeScreen::_onLifecycle);
    QTimer::singleShot(0, this, &HomeScreen::_afterFirstFrame);
    _followProviders();
}

HomeScreen::~HomeScreen() {
    if (linkOwner == this && _links) {
        linkOwner = nullptr;
        _links->unregisterPaHandler();
        _links->unregisterMarketHandlers();
    }
    // The tab contents hold on to the deals state: they go first.
    delete _contentArea;
}

bool HomeScreen::searchMode() const {
    return _dealsState->searchMode();
}

void HomeScreen::_registerNavigation() {
    const QPointer<HomeScreen> self(this);
    if (NotificationService* notifications = _container.read(notificationServiceProvider)) {
        notifications->onOpenPactora = [self](const QString& paID) {
            if (self) self->_openPactora(paID);
        };
        notifications->onShowPactorasTab = [self] {
            if (self) self->_select(dealsTab);
        };
        _messages = notifications->messageStream().listen([self](const QVariantMap& data) {
            if (self) self->_onMessage(data);
        });
    }
    DeepLinkHandler* links = _container.read(deepLinkHandlerProvider);
    if (!links) return;
    _links = links;
    linkOwner = this;
    links->registerPaHandler([self](const QString& paID) {
        if (self) self->_openPactora(paID);
    });
    const auto route = [self](std::function<void(HomeScreen&, const QString&)> open) {
        return [self, open = std::move(open)](const QString& id) {
            if (self) open(*self, id);
        };
    };
    links->registerMarketHandlers({
        .onListing = route([](HomeScreen& home, const QString& id) {
            FutureExtensions::logIgnored(home._openListing(id), "openListing", home._logger);
        }),
        .onAuction = route([](HomeScreen& home, const QString& id) {
            home._openMarketRoute(ScreenTable::shared().auctionDetail(home._container, id));
        }),
        .onSellerStore = route([](HomeScreen& home, const QString& slug) {
            home._openMarketRoute(ScreenTable::shared().sellerStore(home._container, slug));
        }),
        .onReview = route([](HomeScreen& home, const QString& slug) {
            home._openMarketRoute(
                ScreenTable::shared().review(home._container, slug, QString(), QString()));
        }),
        .onProfile = route([](HomeScreen& home, const QString& slug) {
            home._push(ScreenTable::shared().pilotProfile(home._container, slug));
        }),
        .onPost = route([](HomeScreen& home, const QString& id) {
            home._push(ScreenTable::shared().newsfeedPost(home._container, id));
        }),
    });
}

void HomeScreen::_followProviders() {
    // Each acts on a change after it was attached, never on the value it finds.
    _tabRequests =
        _container.listen(homeTabIndexProvider, [this](const int* previous, const int& next) {
            if (!previous) return;
            const int tab = std::clamp(next, 0, tabCount - 1);
            if (tab != _selected) _select(tab);
        });
    _hubRequests =
        _container.listen(hubOpenRequestProvider, [this](const int* previous, const int& next) {
            if (previous && next > *previous)
                FutureExtensions::logIgnored(openHubSheet(), "openHubSheet", _logger);
        });
    _quickLaunch = _container.listen(
        quickLaunchProvider,
        [this](const QuickLaunchSettings* previous, const QuickLaunchSettings& next) {
            if (!previous || _quickLaunchApplied || !next.enabled) return;
            _quickLaunchApplied = true;
            const int tab = homeTabIndex(next.destination);
            if (tab != _selected) _select(tab);
        });
    _chats = _container.watch(chatProvider, [this](const ChatState&) { _updateBadge(); });
    _dealUnread =
        _container.watch(pactorasUnreadCountProvider, [this](const qint64&) { _updateBadge(); });
    _admin = _container.listen(isAdminProvider,
                               [this](const AsyncValue<bool>*, const AsyncValue<bool>& admin) {
                                   const bool known = admin.valueOrNull() && *admin.valueOrNull();
                                   if (known == _isAdmin) return;
                                   _isAdmin = known;
                                   _updateAppBar();
                               },
                               {.fireImmediately = true});
    _updateBadge();
}

void HomeScreen::_afterFirstFrame() {
    FutureExtensions::logIgnored(_container.notifier(chatProvider).loadChats(), "loadChats",
                                 _logger);
    // Starts the open-deal list.
    (void)_container.read(activePaListProvider);
    const AuthState auth = _container.read(authProvider);
    if (auth.user) _container.notifier(marketProvider).userId = auth.user->id;
    _registerPreloadContext();
}

void HomeScreen::_registerPreloadContext() {
    // Reading the holder keeps the user's live deal list running.
    _container.notifier(pactorasProvider).registerPreloadContext(this);
}

bool HomeScreen::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Polish:
        case QEvent::LanguageChange:
            // The catalogue is found through the parents, so texts come once
            // the screen is placed, and again on every change of language.
            _retranslate();
            break;
        case QEvent::Show:
            // Placed in the window: links and notification taps can open pages now.
            if (!_mounted) {
                _mounted = true;
                _registerNavigation();
                _addBackHandler();
            }
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void HomeScreen::_addBackHandler() {
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    const QPointer<HomeScreen> self(this);
    navigator->addBackHandler(this, [self](BackKind kind) {
        if (!self || kind == BackKind::close) return BackDecision::allow;
        if (self->searchMode()) {
            self->_leaveSearchMode();
            return BackDecision::refuse;
        }
        // Esc dismisses: after the search, the deal shown beside the list;
        // it never switches the tab nor leaves the screen.
        if (kind == BackKind::dismiss) {
            if (self->_selected == dealsTab && self->_container.read(selectedPactoraIdProvider))
                self->_container.notifier(selectedPactoraIdProvider).setState(std::nullopt);
            return BackDecision::refuse;
        }
        if (self->_selected == marketTab) return BackDecision::allow;
        self->_select(marketTab);
        return BackDecision::refuse;
    });
}

void HomeScreen::mousePressEvent(QMouseEvent* event) {
    // A tap that nothing else took.
    KeyboardUtils::dismissKeyboard(this);
    QWidget::mousePressEvent(event);
}

void HomeScreen::_retranslate() {
    _l10n = AppLocalizations::of(this);
    _appBar->searchField()->setPlaceholderText(_l10n->homeSearchHint());
    _updateRail();
    // The actions' tooltips are in the language too.
    _actions = ActionSet::none;
    _updateAppBar();
}

void HomeScreen::_updateRail() {
    if (!_l10n) return;
    const int badge = int(std::min<qint64>(_badge, std::numeric_limits<int>::max()));
    _rail->setItems({
        {ZuvaIcons::market, ZuvaIcons::market, _l10n->navMarket()},
        {ZuvaIcons::deals, ZuvaIcons::deals, _l10n->navPactoras(), badge},
        {ZuvaIcons::academy, ZuvaIcons::academy, _l10n->navAcademy()},
        {ZuvaIcons::airspace, ZuvaIcons::airspace, _l10n->navAirspace()},
        // The catalogue has no key for it: English in every language.
        {ZuvaIcons::newsFeed, ZuvaIcons::newsFeed, QStringLiteral("Newsfeed")},
    });
    _rail->setSelectedIndex(_selected);
}

void HomeScreen::_updateBadge() {
    // Counted where the chats are held: a copy would cost every chat per change.
    const ChatState& chats = _container.notifier(chatProvider).state();
    // A deal whose room is on screen is being read: what arrives there is no
    // unread message, not even until the room marks it read.
    const QStringList onScreen = _container.read(shownPactoraRoomsProvider);
    const auto unreadChats =
        std::count_if(chats.chats.begin(), chats.chats.end(), [&](const ChatModel& c) {
            return c.unreadCount > 0 && !(c.paID && onScreen.contains(*c.paID));
        });
    const qint64 badge = qint64(unreadChats) + _container.read(pactorasUnreadCountProvider);
    if (badge == _badge) return;
    _badge = badge;
    _updateRail();
}

void HomeScreen::_updateAppBar() {
    // The news feed carries its own header: only the deals and academy tabs show the bar.
    const bool shown = _selected == dealsTab || _selected == academyTab;
    _appBar->setVisible(shown);
    if (!shown || !_l10n) return;
    const bool searching = _selected == dealsTab && searchMode();
    _appBar->setSearching(searching);
    _appBar->setTitle(_selected == dealsTab ? _l10n->homeAppBarPactoras()
                                            : _l10n->homeAppBarAcademy());
    const ActionSet actions = _selected == dealsTab ? ActionSet::deals
                              : _isAdmin            ? ActionSet::academyAdmin
                                                    : ActionSet::academy;
    if (actions != _actions) {
        _actions = actions;
        _buildActions();
    }
    if (ZuvaIconButton* toggle = _appBar->action(QStringLiteral("home_search_toggle")))
        toggle->setIcon(searching ? ZuvaIcons::close : ZuvaIcons::search);
}

void HomeScreen::_buildActions() {
    _appBar->clearActions();
    if (_actions == ActionSet::deals) {
        _appBar->addAction(QStringLiteral("home_new_pactora"), ZuvaIcons::plus,
                           _l10n->homeTooltipNewPactora(), [this] { _newPactora(); });
        _appBar->addAction(QStringLiteral("home_search_toggle"), ZuvaIcons::search, {}, [this] {
            if (searchMode()) {
                _leaveSearchMode();
            } else {
                _enterSearchMode();
            }
        });
        return;
    }
    _appBar->addAction(QStringLiteral("home_ai_tutor"), ZuvaIcons::aiTutor,
                       QStringLiteral("AI Tutor"),
                       [this] { _push(ScreenTable::shared().aiTutor(_container)); });
    _appBar->addAction(QStringLiteral("home_league"), ZuvaIcons::league,
                       QStringLiteral("Circuit League"),
                       [this] { _push(ScreenTable::shared().leaderboard(_container)); });
    if (_actions == ActionSet::academyAdmin)
        _appBar->addAction(QStringLiteral("home_admin"), ZuvaIcons::admin, QStringLiteral("Admin"),
                           [this] { _push(ScreenTable::shared().adminDashboard(_container)); });
}

void HomeScreen::chooseTab(int tab) {
    if (tab < 0 || tab >= tabCount) return;
    KeyboardUtils::dismissKeyboard(this);
    if (tab == _selected) {
        _container.notifier(tabReselectProvider).reselect(tab);
        if (tab == dealsTab) emit _dealsState->scrollToTopRequested();
    }
    _select(tab);
    _leaveSearchMode();
}

void HomeScreen::_select(int tab) {
    if (tab == _selected) return;
    _selected = tab;
    // Only the selected tab's content exists; what it keeps lives in state holders.
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _content = _buildTab(tab);
    _contentLayout->addWidget(_content);
    _rail->setSelectedIndex(tab);
    _updateAppBar();
}

QWidget* HomeScreen::_buildTab(int tab) {
    const ScreenTable& screens = ScreenTable::shared();
    switch (tab) {
        case dealsTab:
            return new PactorasTab(_container, *_dealsState);
        case academyTab:
            return screens.academyHub(_container);
        case airspaceTab:
            return screens.airspaceMap(_container);
        case newsfeedTab:
            return screens.newsfeedHub(_container);
        default:
            return screens.zerudiZer(_container);
    }
}

void HomeScreen::_enterSearchMode() {
    _appBar->searchField()->clear();
    _dealsState->setSearch(true, QString());
    _updateAppBar();
    _appBar->searchField()->setFocus();
}

void HomeScreen::_leaveSearchMode() {
    const bool wasOn = searchMode();
    _dealsState->setSearch(false, QString());
    _appBar->searchField()->clear();
    _container.notifier(paSearchProvider).clear();
    if (wasOn) _updateAppBar();
}

void HomeScreen::_onSearchEdited(const QString& text) {
    if (!searchMode()) return;
    _dealsState->setSearch(true, text);
    if (_selected == dealsTab) _container.notifier(paSearchProvider).setQuery(text);
}

void HomeScreen::_newPactora() {
    KeyboardUtils::dismissKeyboard(this);
    // New deals start from the market's listings.
    _select(marketTab);
    _leaveSearchMode();
}

void HomeScreen::_openPactora(const QString& paID) {
    // The id goes into document and request paths, whoever sent it.
    if (!isDealIdText(paID)) return;
    prewarmPactora(_container, paID);
    _select(dealsTab);
    _container.notifier(selectedPactoraIdProvider).setState(paID);
}

QCoro::Task<> HomeScreen::_openListing(QString id) {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    const QString uid = auth.user->id;
    VornApiService* api = _container.read(vornApiServiceProvider);
    const QPointer<HomeScreen> self(this);
    const MarketListingResponse reply = co_await api->getMarketListing(id, uid);
    if (!self) co_return;
    if (reply.success && reply.listing) {
        const QVariant listing = QVariant::fromValue(*reply.listing);
        _openMarketRoute(ScreenTable::shared().marketListingDetail(_container, listing));
        co_return;
    }
    const bool hasText = reply.error && !reply.error->isEmpty();
    _showSnackBar(hasText ? *reply.error : QStringLiteral("Listing not found"));
}

void HomeScreen::_openMarketRoute(QWidget* page) {
    _select(marketTab);
    _push(page);
}

void HomeScreen::_push(QWidget* page) {
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(page);
    } else {
        delete page;
    }
}

void HomeScreen::_showSnackBar(const QString& message) {
    if (OverlayHost* host = OverlayHost::of(this)) (void)host->showSnackBar({.message = message});
}

std::vector<HubSheet::Destination> HomeScreen::hubDestinations() {
    return {
        {QStringLiteral("hub_tile_profile"), ZuvaIcons::profile, QStringLiteral("Profile")},
        {QStringLiteral("hub_tile_league"), ZuvaIcons::league, QStringLiteral("Circuit League")},
        {QStringLiteral("hub_tile_theme_studio"), ZuvaIcons::palette,
         QStringLiteral("Theme Studio")},
    };
}

QCoro::Task<> HomeScreen::openHubSheet() {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    auto* sheet = new HubSheet(hubDestinations());
    const QPointer<HomeScreen> self(this);
    const QVariant choice = co_await host->showModalBottomSheet(sheet);
    // The sheet has closed; its choice opens over the home screen.
    if (!self || !choice.isValid()) co_return;
    const ScreenTable& screens = ScreenTable::shared();
    switch (HubChoice(choice.toInt())) {
        case HubChoice::profile:
            _push(screens.profile(_container));
            break;
        case HubChoice::league:
            _push(screens.leaderboard(_container));
            break;
        case HubChoice::themeStudio:
            _push(screens.themeStudio(_container));
            break;
    }
}

void HomeScreen::_onMessage(const QVariantMap& data) {
    const QString type = data.value(QStringLiteral("type")).toString();
    const QVariant paID = data.value(QStringLiteral("paID"));
    if (!paID.isValid() || paID.isNull()) return;
    if (type == u"new_pactora") {
        _container.invalidate(pactorasProvider);
        _registerPreloadContext();
    } else if (type == u"new_message") {
        qDebug().noquote() << QStringLiteral("New message in Pactora: ") + paID.toString();
    }
}

void HomeScreen::_onLifecycle(AppLifecycleState state) {
    if (state == AppLifecycleState::hidden) return;
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) return;
    const bool online = state == AppLifecycleState::resumed;
    FutureExtensions::logIgnored(
        _container.notifier(chatProvider).updatePresence(auth.user->id, online), "updatePresence",
        _logger);
}

}  // namespace vornex
