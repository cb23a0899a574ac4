#include "features/home/screens/pactoras_tab.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/app_services_provider.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/chat_list_rows.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/providers/chat_provider.h"
#include "features/home/home_deals_state.h"
#include "features/home/pactoras_tab_style.h"
#include "features/home/providers/deals_viewer_provider.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "l10n/app_localizations.h"
#include "platform/state/widget_watch.h"

namespace vornex {

using namespace pactoras_tab;

namespace {

QWidget* column(QWidget* parent = nullptr) {
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    return widget;
}

std::optional<PaTotalsResponse> totalsOf(const AsyncValue<std::optional<PaTotalsResponse>>& v) {
    if (v.hasError()) return std::nullopt;
    const auto* totals = v.valueOrNull();
    return totals ? *totals : std::nullopt;
}

}  // namespace

PactorasTab::PactorasTab(ProviderContainer& container, HomeDealsState& state, QWidget* parent)
    : QWidget(parent), _container(container), _state(state) {
    setObjectName(QStringLiteral("PactorasTab"));
    auto* split = new QHBoxLayout(this);
    split->setContentsMargins({});
    split->setSpacing(0);

    QWidget* pane = column(this);
    _listPane = pane;
    pane->setObjectName(QStringLiteral("paListPane"));
    pane->setFixedWidth(st::listPaneWidth);
    auto* paneLayout = static_cast<QVBoxLayout*>(pane->layout());
    split->addWidget(pane);
    _divider = new ZuvaHairline(Qt::Vertical, this);
    _divider->setFixedWidth(st::dividerWidth);
    split->addWidget(_divider);
    QWidget* detailColumn = column(this);
    _backRow = new QWidget(detailColumn);
    _backRow->setObjectName(QStringLiteral("paBackRow"));
    auto* backLayout = new QHBoxLayout(_backRow);
    backLayout->setContentsMargins(st::backRowPadding);
    auto* back = new ZuvaButton(
        QStringLiteral("All Pactoras"), [this] { _backToList(); }, ZuvaButtonVariant::ghost,
        ZuvaButtonSize::sm);
    back->setObjectName(QStringLiteral("paBackToList"));
    back->setLeadingIcon(ZuvaIcons::back);
    backLayout->addWidget(back);
    backLayout->addStretch();
    _backRow->hide();
    detailColumn->layout()->addWidget(_backRow);
    _detail = new PaDetailPane(container, detailColumn);
    detailColumn->layout()->addWidget(_detail);
    split->addWidget(detailColumn, 1);

    _banner = new PaErrorBanner([this] { _retry(); }, pane);
    _banner->hide();
    paneLayout->addWidget(_banner);
    _strip = new PaOverviewStrip(pane);
    paneLayout->addWidget(_strip);

    auto* tabsRow = new QWidget(pane);
    auto* tabsLayout = new QHBoxLayout(tabsRow);
    tabsLayout->setContentsMargins(st::tabsPadding);
    tabsLayout->setSpacing(st::tabsGap);
    _tabs = new ZuvaTabs({}, _state.subTab(), [this](int index) { _subTabChosen(index); });
    _tabs->setObjectName(QStringLiteral("paTabs"));
    tabsLayout->addWidget(_tabs, 1);
    auto* refresh = new ZuvaIconButton(
        ZuvaIcons::refresh,
        [this] {
            FutureExtensions::logIgnored(refreshLists(), QStringLiteral("refreshLists"),
                                         LoggerService());
        },
        st::refreshButtonBox, st::refreshIconSize, ZuvaIconTone::mute, QStringLiteral("Refresh"));
    refresh->setObjectName(QStringLiteral("paRefresh"));
    tabsLayout->addWidget(refresh, 0, Qt::AlignVCenter);
    paneLayout->addWidget(tabsRow);
    _syncBar = new PaSyncBar(pane);
    paneLayout->addWidget(_syncBar);

    _body = new QStackedWidget(pane);
    _body->setObjectName(QStringLiteral("paBody"));
    paneLayout->addWidget(_body, 1);

    _searchPage = column();
    _searchPage->setObjectName(QStringLiteral("paSearchPage"));
    _searchProgress = new ZuvaLoadingScan(st::searchBarHeight);
    _searchProgress->setObjectName(QStringLiteral("paSearchProgress"));
    _searchProgress->hide();
    _searchPage->layout()->addWidget(_searchProgress);
    _searchList = new PactorasListView(
        _state, {.storageKey = QStringLiteral("pa_search_results"), .alreadyFiltered = true});
    _searchPage->layout()->addWidget(_searchList);
    _body->addWidget(_searchPage);

    _errorPage = newZuvaScrollArea(nullptr, Qt::ScrollBarAsNeeded);
    _errorPage->setObjectName(QStringLiteral("paLoadError"));
    _body->addWidget(_errorPage);

    _loaderPage = new ZuvaDroneLoaderCentered(st::bigLoaderSize);
    _loaderPage->setObjectName(QStringLiteral("paLoader"));
    _body->addWidget(_loaderPage);

    _tabView = new QStackedWidget;
    _tabView->setObjectName(QStringLiteral("paTabView"));
    _activeList = new PactorasListView(
        _state, {.storageKey = QStringLiteral("active_list"), .scrollable = true});
    _completeList = new PactorasListView(
        _state, {.storageKey = QStringLiteral("complete_list"), .scrollable = true});
    _tabView->addWidget(_activeList);
    _tabView->addWidget(_completeList);
    _body->addWidget(_tabView);

    const auto& chatRows = ScreenTable::shared().chatListRows;
    for (PactorasListView* list : {_activeList, _completeList, _searchList}) {
        if (chatRows) list->setChatRows(chatRows(_container));
        list->onTap = [this](const ChatModel& entry) { _tap(entry); };
        list->onLongPress = [this](const ChatModel& entry) {
            FutureExtensions::logIgnored(showRowActions(entry), QStringLiteral("showRowActions"),
                                         LoggerService());
        };
        list->onContextMenu = [this](const ChatModel& entry, QWidget* anchor, QRect area) {
            FutureExtensions::logIgnored(showRowMenu(entry, anchor, area),
                                         QStringLiteral("showRowMenu"), LoggerService());
        };
    }
    _activeList->onNearEnd = [this] { _container.notifier(activePaListProvider).loadMore(); };
    _completeList->onNearEnd = [this] { _container.notifier(completedPaListProvider).loadMore(); };

    connect(&_state, &HomeDealsState::searchChanged, this, [this] {
        for (PactorasListView* list : {_activeList, _completeList, _searchList}) list->refilter();
    });
    connect(&_state, &HomeDealsState::subTabChanged, this, [this] { _showSubTab(); });
    connect(&_state, &HomeDealsState::scrollToTopRequested, this, [this] {
        if (_body->currentWidget() == _tabView) currentList()->scrollToTop();
    });

    _watch = new WidgetWatch(this, container, [this] { _refresh(); });
    _watch->watch(activePaListProvider)
        .watch(completedPaListProvider)
        .watch(paTotalsProvider)
        .watch(paSearchProvider)
        .watch(selectedPactoraIdProvider)
        .watch(isAdminProvider)
        .watch(dealsViewerProvider);
    if (_state.subTab() == 1) _container.notifier(completedPaListProvider).ensureStarted();
    _showSubTab();
}

PactorasTab::~PactorasTab() = default;

QWidget* PactorasTab::currentBody() const {
    return _body->currentWidget();
}

PactorasListView* PactorasTab::currentList() const {
    return _state.subTab() == 1 ? _completeList : _activeList;
}

bool PactorasTab::isSinglePane() const {
    return width() < st::twoPaneMinWidth;
}

void PactorasTab::_arrangePanes() {
    const bool single = isSinglePane();
    const bool showsDeal = _detail->shownId().has_value();
    if (single) {
        _listPane->setMinimumWidth(0);
        _listPane->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        _listPane->setFixedWidth(st::listPaneWidth);
    }
    _listPane->setVisible(!single || !showsDeal);
    _divider->setVisible(!single);
    _detail->parentWidget()->setVisible(!single || showsDeal);
    _backRow->setVisible(single && showsDeal);
}

void PactorasTab::_backToList() {
    _container.notifier(selectedPactoraIdProvider).setState(std::nullopt);
}

void PactorasTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _arrangePanes();
}

bool PactorasTab::event(QEvent* event) {
    if (event->type() == QEvent::Show && !_backHandled) {
        if (Navigator* navigator = Navigator::of(this)) {
            _backHandled = true;
            // One pane at a time: back goes from the deal to the list first.
            navigator->addBackHandler(this, [this] {
                if (!isSinglePane() || !_detail->shownId()) return BackDecision::allow;
                _backToList();
                return BackDecision::refuse;
            });
        }
    }
    // Texts come from the catalogue above the tab, there once it is polished.
    if (event->type() == QEvent::Polish) _polished = true;
    if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange) _retext();
    return QWidget::event(event);
}

void PactorasTab::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        FutureExtensions::logIgnored(refreshLists(), QStringLiteral("refreshLists"),
                                     LoggerService());
        return;
    }
    QWidget::keyPressEvent(event);
}

void PactorasTab::_retext() {
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString noResults = texts.homeEmptySearchResults();
    _activeList->setEmptyTexts(texts.homeEmptyActive(), noResults);
    _completeList->setEmptyTexts(texts.homeEmptyComplete(), noResults);
    _searchList->setEmptyTexts(noResults, noResults);
    _banner->retext();
    _detail->retext();
    _refresh();
}

void PactorasTab::_refresh() {
    if (!_polished) return;
    const PaListState active = _container.read(activePaListProvider);
    const PaListState completed = _container.read(completedPaListProvider);
    const std::optional<PaTotalsResponse> totals = totalsOf(_container.read(paTotalsProvider));
    const PaSearchState search = _container.read(paSearchProvider);
    const std::optional<QString> selected = _container.read(selectedPactoraIdProvider);
    const AsyncValue<bool> admin = _container.read(isAdminProvider);
    const bool isAdmin = !admin.hasError() && admin.valueOrNull() && *admin.valueOrNull();
    const DealsViewer viewer = _container.read(dealsViewerProvider);

    const auto loaded = [](const PaListState& list) { return qint64(list.items.size()); };
    const qint64 activeCount =
        totals && totals->activeCount ? *totals->activeCount : loaded(active);
    const qint64 completeCount =
        totals && totals->closedCount ? *totals->closedCount : loaded(completed);
    qint64 activeFigure = 0;
    if (totals && totals->activeCount) {
        activeFigure = *totals->activeCount;
    } else {
        for (const ChatModel& item : active.items) activeFigure += item.isPactora ? 1 : 0;
    }

    const bool banner = active.error && !active.items.empty();
    if (banner) _banner->setError(*active.error);
    _banner->setVisible(banner);
    _strip->setFigures(activeFigure, isAdmin, totals);
    const AppLocalizations texts = AppLocalizations::of(this);
    _tabs->setItems(
        {{texts.homeTabActive(), int(activeCount)}, {texts.homeTabComplete(), int(completeCount)}});
    _tabs->setSelectedIndex(_state.subTab());
    _syncBar->setSyncing(_state.subTab() == 1 ? completed.isSyncing : active.isSyncing);

    for (PactorasListView* list : {_activeList, _completeList, _searchList}) {
        list->setViewerId(viewer.mongoUserId);
        list->setSelectedDealId(selected);
    }
    // Before the rows change: a further page that failed takes its loader row
    // away, and the shorter list must not ask again by itself.
    _activeList->followPages(active.isLoadingMore, qsizetype(active.items.size()));
    _completeList->followPages(completed.isLoadingMore, qsizetype(completed.items.size()));
    _activeList->setEntries(active.items);
    _activeList->setLoading(active.isLoading);
    _activeList->setBottomLoader(active.isLoadingMore && active.hasMore);
    _completeList->setEntries(completed.items);
    _completeList->setLoading(completed.isLoading || !completed.started);
    _completeList->setBottomLoader(completed.isLoadingMore && completed.hasMore);

    if (search.results != _searchResults) {
        _searchResults = search.results;
        std::vector<ChatModel> entries;
        entries.reserve(_searchResults.size());
        for (const PactoraGroup& group : _searchResults)
            entries.push_back(ChatModel::fromPactoraGroup(group, viewer.uid));
        _searchList->setEntries(std::move(entries));
    }
    _searchList->setLoading(search.isSearching);
    _searchProgress->setVisible(search.isSearching && !search.results.empty());

    if (!search.query.isEmpty()) {
        _body->setCurrentWidget(_searchPage);
    } else if (active.error && active.items.empty()) {
        if (!_errorState || *active.error != _errorShown) {
            _errorShown = *active.error;
            auto* holder = new QWidget;
            auto* layout = new QVBoxLayout(holder);
            layout->addStretch(1);
            _errorState = ZuvaErrorState::from(_errorShown, [this] { _retry(); });
            _errorState->setObjectName(QStringLiteral("paLoadErrorState"));
            layout->addWidget(_errorState);
            layout->addStretch(1);
            // The scroll area deletes the view it held.
            _errorPage->setWidget(holder);
        }
        _body->setCurrentWidget(_errorPage);
    } else if (active.isLoading && active.items.empty()) {
        _body->setCurrentWidget(_loaderPage);
    } else {
        _body->setCurrentWidget(_tabView);
    }

    _detail->setSelected(selected);
    _arrangePanes();
}

void PactorasTab::_subTabChosen(int index) {
    if (index == _state.subTab()) return;
    _state.setSubTab(index);
    // The closed deals load only once they are first shown.
    if (index == 1) _container.notifier(completedPaListProvider).ensureStarted();
}

void PactorasTab::_showSubTab() {
    _tabView->setCurrentWidget(currentList());
    _refresh();
}

void PactorasTab::_tap(const ChatModel& entry) {
    if (entry.isPactora && entry.paID) {
        prewarmPactora(_container, *entry.paID);
        _container.notifier(selectedPactoraIdProvider).setState(*entry.paID);
        return;
    }
    const auto& chat = ScreenTable::shared().chat;
    Navigator* navigator = Navigator::of(this);
    if (!chat || !navigator) return;
    const QString title =
        entry.type == ChatType::direct ? QString() : entry.name.value_or(QString());
    if (QWidget* screen = chat(_container, entry.id, title)) navigator->push(screen);
}

void PactorasTab::_retry() {
    _container.invalidate(activePaListProvider);
}

QCoro::Task<> PactorasTab::refreshLists() {
    _activeList->scrollToTop(false);
    _completeList->scrollToTop(false);
    _container.notifier(activePaListProvider).refresh();
    _container.notifier(completedPaListProvider).refresh();
    // The tabs' counts come from the totals: they start over with the lists.
    _container.invalidate(paTotalsProvider);
    co_await _container.notifier(chatProvider).loadChats();
}

std::optional<std::pair<qint64, QString>> PactorasTab::_actionTarget(const ChatModel& entry) const {
    bool isNumber = false;
    const qint64 number = entry.paID.value_or(QString()).toLongLong(&isNumber);
    const std::optional<QString> uid = _container.read(dealsViewerProvider).mongoUserId;
    if (!isNumber || !uid || uid->isEmpty()) return std::nullopt;
    return std::pair{number, *uid};
}

QCoro::Task<> PactorasTab::showRowActions(ChatModel entry) {
    const auto target = _actionTarget(entry);
    OverlayHost* host = OverlayHost::of(this);
    if (!target || !host) co_return;
    QPointer<PactorasTab> self(this);
    const QString header = QStringLiteral("PA ") + *entry.paID + QStringLiteral(" · ") +
                           entry.productTitle.value_or(QString());
    const QVariant chosen =
        co_await host->showModalBottomSheet(paRowActionsSheet(header, entry.isPendingDeletion));
    if (!self || !chosen.isValid()) co_return;
    co_await _act(PaRowAction(chosen.toInt()), target->first, target->second);
}

QCoro::Task<> PactorasTab::showRowMenu(ChatModel entry, QWidget* anchor, QRect area) {
    const auto target = _actionTarget(entry);
    if (!target) co_return;
    QPointer<PactorasTab> self(this);
    const PaRowAction action = paRowMenuAction(entry.isPendingDeletion);
    // Built apart: GCC 12 mishandles a braced temporary inside co_await.
    QList<ZuvaPopupMenuItem> items;
    items.append(paRowMenuItem(action));
    const std::optional<int> chosen = co_await ZuvaPopupMenu::show(anchor, area, items);
    if (!self || !chosen) co_return;
    co_await _act(action, target->first, target->second);
}

QCoro::Task<> PactorasTab::_act(PaRowAction action, qint64 number, QString uid) {
    switch (action) {
        case PaRowAction::remove:
            co_await _confirmDelete(number, uid);
            break;
        case PaRowAction::resume:
            co_await _resume(number, uid);
            break;
    }
}

QCoro::Task<> PactorasTab::_confirmDelete(qint64 number, QString uid) {
    QPointer<PactorasTab> self(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QVariant confirmed = co_await host->showDialog(paDeleteConfirmation(number));
    if (!self || !confirmed.toBool()) co_return;
    bool deleted = false;
    try {
        deleted = co_await _container.read(vornApiServiceProvider)->deletePactora(number, uid);
    } catch (const std::exception&) {
        deleted = false;
    }
    if (!self) co_return;
    _snack(deleted ? QStringLiteral("PA %1 marked for deletion").arg(number)
                   : QStringLiteral("Could not delete PA %1").arg(number));
}

QCoro::Task<> PactorasTab::_resume(qint64 number, QString uid) {
    QPointer<PactorasTab> self(this);
    bool resumed = false;
    try {
        resumed = co_await _container.read(vornApiServiceProvider)->resumePactora(number, uid);
    } catch (const std::exception&) {
        resumed = false;
    }
    if (!self) co_return;
    _snack(resumed ? QStringLiteral("PA %1 resumed").arg(number)
                   : QStringLiteral("Could not resume PA %1").arg(number));
}

void PactorasTab::_snack(const QString& message) {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) return;
    FutureExtensions::logIgnored(host->showSnackBar({.message = message}),
                                 QStringLiteral("showSnackBar"), LoggerService());
}

}  // namespace vornex
