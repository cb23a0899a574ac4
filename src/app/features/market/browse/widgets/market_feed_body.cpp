#include "features/market/browse/widgets/market_feed_body.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/providers/tab_reselect_provider.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/near_end_guard.h"
#include "core/widgets/scroll_to_top_button.h"
#include "core/widgets/zuva/zuva_bottom_nav.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_floating_scroll_bar.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/market_feed_style.h"
#include "features/market/browse/providers/zerudi_zer_provider.h"
#include "features/market/browse/widgets/ending_soon_carousel.h"
#include "features/market/browse/widgets/feed_states.h"
#include "features/market/cards/market_card_delegate.h"
#include "features/market/market_style.h"
#include "features/market/providers/ending_soon_provider.h"
#include "features/market/widgets/feed_body_delegate.h"
#include "features/market/widgets/feed_list_model.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = market_feed_style;

namespace {

const QString refreshKey = QStringLiteral("#refresh");
const QString spaceAboveKey = QStringLiteral("#space_above");
const QString endingSoonTitleKey = QStringLiteral("#title_ending_soon");
const QString browseTitleKey = QStringLiteral("#title_browse");
const QString bottomKey = QStringLiteral("#bottom");
constexpr int refreshRowHeight = st::refreshButtonSide;

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// The refresh control at the top of the list: the desktop's pull to
// refresh, in the accent colour while a refresh runs.
class RefreshControl : public ZuvaInkWell {
public:
    explicit RefreshControl(QWidget* parent = nullptr) : ZuvaInkWell(parent) {
        setObjectName(QStringLiteral("feed_refresh"));
        setFixedSize(st::refreshButtonSide, st::refreshButtonSide);
        setCursor(Qt::PointingHandCursor);
    }

    void setBusy(bool busy) {
        _busy = busy;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(boxRect());
        paintInk(painter, box, box.height() / 2);
        paintZuvaIcon(painter, box, ZuvaIcons::refresh, st::refreshIconSize,
                      (_busy ? zuva(this).voltage : zuva(this).inkSoft).color());
    }

private:
    bool _busy = false;
};

// A section heading of the All body, in the view's language.
class SectionTitle : public QWidget {
public:
    using Text = QString (*)(const AppLocalizations&);

    explicit SectionTitle(Text text) : _text(text), _eyebrow(new ZuvaEyebrow(QString())) {
        setObjectName(QStringLiteral("feed_section_title"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(st::sectionTitleMargins);
        layout->addWidget(_eyebrow);
    }

protected:
    bool event(QEvent* event) override {
        // Placed under its catalogue only once polished.
        if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange)
            _eyebrow->setText(_text(AppLocalizations::of(this)));
        return QWidget::event(event);
    }

private:
    Text _text;
    ZuvaEyebrow* _eyebrow;
};

// A row widget centred on its row.
QWidget* centred(QWidget* child) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return row;
}

}  // namespace

MarketFeedBodyBase::MarketFeedBodyBase(FeedBodyConfig config, ProviderContainer& container,
                                       QWidget* parent)
    : QWidget(parent),
      _config(std::move(config)),
      _container(container),
      _list(new FeedListView(this)),
      _model(new FeedListModel(this)),
      _delegate(new FeedBodyDelegate(_list, container, _model)),
      _refresh(nullptr) {
    setObjectName(_config.key);
    _delegate->setParent(this);
    _list->setObjectName(QStringLiteral("feed_list"));
    fillWithFeedList(this, _list, _model, _delegate, container);
    // The hub's create button stays over the lower right corner while the
    // list scrolls: the rows keep clear of its column, so no card's buttons
    // pass under it. The cards keep their own end margin within the rows.
    static_cast<FeedListView*>(_list)->setEndRoom(
        std::max(0, ZuvaFabGroup::rightInset + ZuvaCreateFab::side + st::fabClearance -
                        market_style::rowMargins.right()));
    // The bar floats in that room: the column is as wide with it as without.
    floatVerticalScrollBar(_list);

    if (_config.endingSoon) {
        // Owned by the body until its row takes it, so a body never shown
        // takes its carousel (and the carousel's pending load) with it.
        _carousel = new EndingSoonCarousel(container, this);
        _carousel->hide();
        // Its cards scroll sideways under nothing: the strip stops where the
        // rows' cards stop, clear of the create button's whole box.
        _carousel->setContentsMargins(0, 0, market_style::rowMargins.right(), 0);
        _carousel->setOnHeightChanged(
            [this] { _delegate->rowResized(_model->indexOf(carouselKey)); });
        _scrollToTop = new ScrollToTopButton(_list, this);
    }

    _guard = new NearEndGuard(_list, [this] { _onScroll(); });
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { scheduleNearEndCheck(); });

    _subscriptions.push_back(container.watch(
        combinedFeedProvider, [this](const CombinedFeedState& state) { apply(state); }));
    _subscriptions.push_back(
        container.listen(authProvider, [this](const AuthState* previous, const AuthState& next) {
            if ((!previous || !previous->user) && next.user) ignored(_loadInitial(), "Feed load");
        }));
    if (_config.followsType)
        _subscriptions.push_back(container.listen(
            zerudiZerProvider, [this](const ZerudiZerState* previous, const ZerudiZerState& next) {
                if (previous && previous->typeIndex != next.typeIndex)
                    onTypeChanged(next.typeIndex);
            }));
    if (_config.endingSoon)
        _subscriptions.push_back(container.listen(
            tabReselectProvider,
            [this](const TabReselectEvent* previous, const TabReselectEvent& next) {
                if (next.tab == 0 && (!previous || previous->counter != next.counter)) onReselect();
            }));
    apply(container.read(combinedFeedProvider));
    // Once the body and its first build are done.
    QMetaObject::invokeMethod(
        this, [this] { ignored(_loadInitial(), "Feed load"); }, Qt::QueuedConnection);
}

MarketFeedBodyBase::~MarketFeedBodyBase() {
    _subscriptions.clear();
    // The list and its row widgets go before the delegate and the model.
    delete _list;
}

QWidget* MarketFeedBodyBase::refreshButton() const {
    return _refresh;
}

QWidget* MarketFeedBodyBase::rowWidget(const QString& key) const {
    for (qsizetype i = 0; i < _model->rows().size(); ++i)
        if (_model->rows()[i].key.startsWith(key)) return _list->indexWidget(_model->index(int(i)));
    return nullptr;
}

QCoro::Task<> MarketFeedBodyBase::_loadInitial() {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    QPointer<MarketFeedBodyBase> self(this);
    ProviderContainer& container = _container;
    CombinedFeedNotifier& feed = container.notifier(combinedFeedProvider);
    feed.userId = auth.user->id;
    const MarketTypeFilter filter =
        _config.followsType ? marketTypeFilterFromIndex(container.read(zerudiZerProvider).typeIndex)
                            : MarketTypeFilter::all;
    co_await feed.configureForTab(_config.tab, filter);
    if (!self || !self->_config.endingSoon) co_return;
    co_await container.notifier(endingSoonProvider).load();
}

QCoro::Task<> MarketFeedBodyBase::refresh() {
    QPointer<MarketFeedBodyBase> self(this);
    ProviderContainer& container = _container;
    const bool endingSoon = _config.endingSoon;
    _refreshing = true;
    if (_refresh) static_cast<RefreshControl*>(_refresh)->setBusy(true);
    co_await container.notifier(combinedFeedProvider).refresh();
    if (self && endingSoon) co_await container.notifier(endingSoonProvider).load();
    if (!self) co_return;
    _refreshing = false;
    if (_refresh) static_cast<RefreshControl*>(_refresh)->setBusy(false);
}

void MarketFeedBodyBase::retry() {
    ignored(_container.notifier(combinedFeedProvider).refresh(), "Feed retry");
    if (_config.endingSoon)
        ignored(_container.notifier(endingSoonProvider).load(), "Ending soon retry");
}

void MarketFeedBodyBase::onTypeChanged(int typeIndex) {
    const MarketTypeFilter filter = marketTypeFilterFromIndex(typeIndex);
    CombinedFeedNotifier& feed = _container.notifier(combinedFeedProvider);
    if (_config.typeReconfigures)
        ignored(feed.configureForTab(_config.tab, filter), "Feed type");
    else
        ignored(feed.setTypeFilter(filter), "Feed type");
}

void MarketFeedBodyBase::onReselect() {
    if (!_list->isVisible()) return;
    if (!_reselect) {
        _reselect = new QVariantAnimation(this);
        _reselect->setDuration(st::reselectScrollMs);
        _reselect->setEasingCurve(ZuvaCurves::easeOutCubic());
        connect(_reselect, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _list->verticalScrollBar()->setValue(value.toInt());
        });
    }
    _reselect->stop();
    _reselect->setStartValue(_list->verticalScrollBar()->value());
    _reselect->setEndValue(0);
    _reselect->start();
}

void MarketFeedBodyBase::_onScroll() {
    const CombinedFeedState state = _container.read(combinedFeedProvider);
    // A reload replaces the pages: no further page of them is asked for meanwhile.
    if (state.isLoading || state.isLoadingMore || !state.hasMore || _guard->stalled()) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    if (bar->value() < bar->maximum() - st::loadMoreDistance) return;
    ignored(_container.notifier(combinedFeedProvider).loadMore(), "Feed next page");
}

void MarketFeedBodyBase::scheduleNearEndCheck() {
    if (_checkQueued) return;
    _checkQueued = true;
    // After the list laid its rows out.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _checkQueued = false;
            checkNearEnd();
        },
        Qt::QueuedConnection);
}

void MarketFeedBodyBase::checkNearEnd() {
    // Only a list with rows: a page that does not fill it asks for the next,
    // once the list knows its new height.
    static_cast<FeedListView*>(_list)->layOutPendingRows();
    const CombinedFeedState state = _container.read(combinedFeedProvider);
    if (CombinedFeedNotifier::filterForTab(state.items, state.feedTab).isEmpty()) return;
    _onScroll();
}

void MarketFeedBodyBase::apply(const CombinedFeedState& state) {
    _guard->follow(state.isLoadingMore, state.items.size());
    QList<FeedRow> rows;
    rows << FeedRow::part(refreshKey, FeedRowKind::space, refreshRowHeight);
    if (_config.endingSoon) {
        rows << FeedRow::part(endingSoonTitleKey, FeedRowKind::sectionTitle)
             << FeedRow::part(carouselKey, FeedRowKind::carousel)
             << FeedRow::part(browseTitleKey, FeedRowKind::sectionTitle);
    } else {
        rows << FeedRow::part(spaceAboveKey, FeedRowKind::space, _config.spaceAbove);
    }
    const QList<MarketFeedItem> visible =
        CombinedFeedNotifier::filterForTab(state.items, state.feedTab);
    if (state.isLoading && visible.isEmpty()) {
        rows << FeedRow::part(loaderKey, FeedRowKind::loader);
    } else if (visible.isEmpty() && state.error) {
        // Keyed by the error, so another error shows its own wording.
        rows << FeedRow::part(QString::fromLatin1(errorKey) + u':' + *state.error,
                              FeedRowKind::error);
    } else if (visible.isEmpty()) {
        rows << FeedRow::part(emptyKey, FeedRowKind::empty);
    } else {
        for (MarketCardRow& card : buildCombinedFeedRows(visible))
            rows << FeedRow::ofCard(std::move(card));
    }
    if (state.isLoadingMore) rows << FeedRow::part(loadingMoreKey, FeedRowKind::loadingMore);
    rows << FeedRow::part(bottomKey, FeedRowKind::space,
                          int(ZuvaBottomChrome::scrollBottomPadding(0)));
    _model->apply(std::move(rows));
    if (_placed) ensureRowWidgets();
    if (!state.isLoading && !state.isLoadingMore) scheduleNearEndCheck();
}

void MarketFeedBodyBase::ensureRowWidgets() {
    // The refresh row is a space with the control on it.
    if (const QModelIndex index = _model->indexOf(refreshKey);
        index.isValid() && !_list->indexWidget(index)) {
        auto* control = new RefreshControl;
        control->setOnTap([this] { ignored(refresh(), "Feed refresh"); });
        control->setBusy(_refreshing);
        _refresh = control;
        _list->setIndexWidget(index, centred(control));
    }
    _delegate->placeRowWidgets([this](const FeedRow& row) { return makeRowWidget(row.key); }, this);
}

QWidget* MarketFeedBodyBase::makeRowWidget(const QString& key) {
    if (key == endingSoonTitleKey)
        return new SectionTitle(
            [](const AppLocalizations& l) { return l.marketSectionEndingSoon(); });
    if (key == browseTitleKey)
        return new SectionTitle([](const AppLocalizations& l) { return l.marketSectionBrowse(); });
    if (key == carouselKey) return _carousel;
    if (key == loaderKey) {
        auto* loader = new ZuvaDroneLoaderCentered(market_style::pageLoaderSize, true);
        loader->setObjectName(QStringLiteral("feed_loader"));
        return loader;
    }
    if (key.startsWith(errorKey))
        return new FeedError(key.mid(qsizetype(qstrlen(errorKey)) + 1), [this] { retry(); });
    if (key == emptyKey)
        return new FeedEmpty(_config.emptyIcon, _config.emptyTitle, _config.emptyHint);
    if (key == loadingMoreKey) return new FeedLoadingMore;
    return new QWidget;
}

bool MarketFeedBodyBase::eventFilter(QObject* watched, QEvent* event) {
    // A row widget whose size changed (its texts arrived, another language)
    // gets a row of its new height.
    if (event->type() == QEvent::LayoutRequest) _delegate->rowWidgetResized(watched);
    return QWidget::eventFilter(watched, event);
}

void MarketFeedBodyBase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_placed) return;
    // The row widgets read their texts from the catalogue above the body,
    // which is there once the body is placed and shown.
    _placed = true;
    ensureRowWidgets();
    static_cast<FeedListView*>(_list)->layOutPendingRows();
}

void MarketFeedBodyBase::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        ignored(refresh(), "Feed refresh");
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void MarketFeedBodyBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The loader's box follows the window's height.
    if (const QModelIndex loader = _model->indexOf(loaderKey); loader.isValid())
        _delegate->rowResized(loader);
    scheduleNearEndCheck();
}

namespace {

FeedBodyConfig allConfig() {
    return {.key = QStringLiteral("all"),
            .tab = CombinedFeedTab::all,
            .emptyIcon = ZuvaIcons::myStore,
            .emptyTitle = [](const AppLocalizations& l) { return l.marketFeedEmptyAllTitle(); },
            .emptyHint = [](const AppLocalizations& l) { return l.marketFeedEmptyAllHint(); },
            .spaceAbove = 0,
            .endingSoon = true};
}

FeedBodyConfig marketConfig() {
    return {
        .key = QStringLiteral("market"),
        .tab = CombinedFeedTab::market,
        .typeReconfigures = true,
        .emptyIcon = ZuvaIcons::myStore,
        .emptyTitle = [](const AppLocalizations& l) { return l.marketFeedEmptyListingsTitle(); },
        .emptyHint = [](const AppLocalizations& l) { return l.marketFeedEmptyListingsHint(); },
        .spaceAbove = st::spaceAbove};
}

FeedBodyConfig auctionsConfig() {
    return {
        .key = QStringLiteral("auctions"),
        .tab = CombinedFeedTab::auctions,
        .emptyIcon = ZuvaIcons::gavel,
        .emptyTitle = [](const AppLocalizations& l) { return l.marketFeedEmptyAuctionsTitle(); },
        .emptyHint = [](const AppLocalizations& l) { return l.marketFeedEmptyAuctionsHint(); },
        .spaceAbove = st::spaceAbove};
}

FeedBodyConfig vezazAzevConfig() {
    return {
        .key = QStringLiteral("vezazazev"),
        .tab = CombinedFeedTab::vezazazev,
        .followsType = false,
        .emptyIcon = ZuvaIcons::verified,
        .emptyTitle = [](const AppLocalizations& l) { return l.marketFeedEmptyVezazazevTitle(); },
        .emptyHint = [](const AppLocalizations& l) { return l.marketFeedEmptyVezazazevHint(); },
        .spaceAbove = st::spaceAbove};
}

}  // namespace

AllFeedBody::AllFeedBody(ProviderContainer& container, QWidget* parent)
    : MarketFeedBodyBase(allConfig(), container, parent) {}

MarketFeedBody::MarketFeedBody(ProviderContainer& container, QWidget* parent)
    : MarketFeedBodyBase(marketConfig(), container, parent) {}

AuctionsFeedBody::AuctionsFeedBody(ProviderContainer& container, QWidget* parent)
    : MarketFeedBodyBase(auctionsConfig(), container, parent) {}

VezazAzevFeedBody::VezazAzevFeedBody(ProviderContainer& container, QWidget* parent)
    : MarketFeedBodyBase(vezazAzevConfig(), container, parent) {}

}  // namespace vornex
