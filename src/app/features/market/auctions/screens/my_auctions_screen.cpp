#include "features/market/auctions/screens/my_auctions_screen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_floating_scroll_bar.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/screens/auction_pages_style.h"
#include "features/market/auctions/widgets/auction_card.h"
#include "features/market/cards/market_card_delegate.h"
#include "features/market/market_style.h"
#include "features/market/widgets/search_style.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = auction_pages_style;
namespace sst = search_style;

namespace {

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

constexpr MyAuctionsTab allTabs[] = {MyAuctionsTab::active, MyAuctionsTab::scheduled,
                                     MyAuctionsTab::ended};

int indexOf(MyAuctionsTab tab) {
    return int(tab);
}

// "Active", "Scheduled", "Ended".
QString tabLabel(MyAuctionsTab tab) {
    const QString name = myAuctionsTabName(tab);
    return name.left(1).toUpper() + name.mid(1);
}

}  // namespace

// The model.

void MyAuctionsListModel::setRows(const QList<AuctionPublicView>& auctions, bool loaderRow) {
    const qsizetype held = _auctions.size();
    bool sameIds = auctions.size() >= held;
    for (qsizetype i = 0; sameIds && i < held; ++i) sameIds = _auctions[i].id == auctions[i].id;
    if (!sameIds) {
        beginResetModel();
        _auctions = auctions;
        _loaderRow = loaderRow;
        endResetModel();
        return;
    }
    // The rows held stay in place; the new ones come after them.
    if (_loaderRow && !loaderRow) {
        beginRemoveRows({}, int(held), int(held));
        _loaderRow = false;
        endRemoveRows();
    }
    for (qsizetype i = 0; i < held; ++i) {
        if (_auctions[i] == auctions[i]) continue;
        _auctions[i] = auctions[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
    if (auctions.size() > held) {
        beginInsertRows({}, int(held), int(auctions.size() - 1));
        _auctions = auctions;
        endInsertRows();
    }
    if (!_loaderRow && loaderRow) {
        beginInsertRows({}, int(_auctions.size()), int(_auctions.size()));
        _loaderRow = true;
        endInsertRows();
    }
}

int MyAuctionsListModel::rowCount(const QModelIndex& parent) const {
    // The last row is the create button's room.
    return parent.isValid() ? 0 : int(_auctions.size()) + (_loaderRow ? 1 : 0) + 1;
}

QVariant MyAuctionsListModel::data(const QModelIndex& index, int role) const {
    const AuctionPublicView* auction = auctionAt(index);
    if (!auction) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return auction->name;
    if (role == Qt::UserRole) return auction->id;
    return {};
}

Qt::ItemFlags MyAuctionsListModel::flags(const QModelIndex& index) const {
    return auctionAt(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

const AuctionPublicView* MyAuctionsListModel::auctionAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _auctions.size()) return nullptr;
    return &_auctions[index.row()];
}

// The screen.

MyAuctionsScreen::MyAuctionsScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("My Auctions"), new QWidget, parent),
      _container(container),
      _stack(new QStackedWidget),
      _loader(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize)),
      _errorPlace(new QWidget),
      _emptyPlace(new QWidget),
      _empty(new ZuvaText(QString(), &ZuvaTextStyles::body, &ZuvaTokens::inkMute)),
      _list(new QListView),
      _model(new MyAuctionsListModel(this)),
      _refresh(new ZuvaAppBarIcon(ZuvaIcons::refresh, {}, sst::refreshBox, sst::refreshIconSize,
                                  ZuvaIconTone::mute, QStringLiteral("Refresh"))),
      _fab(new ZuvaCreateFab(ZuvaIcons::plus, [this] { ignored(_openNew(), "New auction"); })),
      _state(container.read(myAuctionsProvider)) {
    setObjectName(QStringLiteral("MyAuctionsScreen"));
    setFocusPolicy(Qt::StrongFocus);
    std::vector<ZuvaTabItem> items;
    for (MyAuctionsTab tab : allTabs) items.push_back({tabLabel(tab), std::nullopt});
    _tabs = new ZuvaTabs(std::move(items), indexOf(_state.activeTab), [this](int index) {
        ignored(notifier().setTab(allTabs[index]), "My auctions tab");
    });
    _tabs->setObjectName(QStringLiteral("my_auctions_tabs"));

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* tabsPlace = new QWidget;
    auto* tabsRow = new QVBoxLayout(tabsPlace);
    tabsRow->setContentsMargins(st::tabsMargins);
    tabsRow->addWidget(_tabs);
    // Over the cards' column: as wide as the window up to the column's width.
    tabsPlace->setMaximumWidth(st::columnMaxWidth);
    auto* tabsCentre = new QHBoxLayout;
    tabsCentre->setContentsMargins(0, 0, 0, 0);
    tabsCentre->addStretch(0);
    tabsCentre->addWidget(tabsPlace, 1);
    tabsCentre->addStretch(0);
    column->addLayout(tabsCentre);
    column->addWidget(_stack, 1);

    _loader->setObjectName(QStringLiteral("my_auctions_loader"));
    _errorPlace->setObjectName(QStringLiteral("my_auctions_error"));
    (new QVBoxLayout(_errorPlace))->setContentsMargins(0, 0, 0, 0);
    _emptyPlace->setObjectName(QStringLiteral("my_auctions_empty"));
    _empty->setObjectName(QStringLiteral("my_auctions_empty_text"));
    _empty->setAlignment(Qt::AlignHCenter);
    auto* emptyColumn = new QVBoxLayout(_emptyPlace);
    emptyColumn->setContentsMargins(st::emptyMargins);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(_empty);
    emptyColumn->addStretch(1);

    _list->setObjectName(QStringLiteral("my_auctions_list"));
    setUpPaintedList(_list);
    // The current row follows presses and the focus coming back from a sheet;
    // only the arrow keys scroll to it.
    _list->setAutoScroll(false);
    _list->setMouseTracking(true);
    _list->setSpacing(0);
    // The cards' column stays under the tabs whether or not the bar shows.
    floatVerticalScrollBar(_list);
    _list->setModel(_model);
    _delegate = new AuctionCardDelegate(
        _list, [this](const QModelIndex& index) { return _model->auctionAt(index); },
        [this](const QModelIndex& index) {
            return index.row() == _model->loaderRowIndex()
                       ? market_style::pageLoaderSize + 2 * st::loaderRowInset
                       : st::listBottomRoom;
        },
        readMarketCardContext(container), _list);
    _list->setItemDelegate(_delegate);
    _viewer = watchMarketCardContext(
        container, [this](MarketCardContext viewer) { _delegate->setViewer(std::move(viewer)); });
    _list->installEventFilter(this);
    _list->viewport()->installEventFilter(this);
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { checkLoaderRow(); });
    connect(_list->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { checkLoaderRow(); });
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) { open(index); });

    for (QWidget* page : {_loader, _errorPlace, _emptyPlace, static_cast<QWidget*>(_list)})
        _stack->addWidget(page);

    _refresh->setObjectName(QStringLiteral("my_auctions_refresh"));
    _refresh->setOnTap([this] { refresh(); });
    addAction(_refresh);
    _fab->setObjectName(QStringLiteral("my_auctions_create_fab"));
    _fab->setParent(body());
    body()->installEventFilter(this);
    placeFab();

    _watch = container.watch(myAuctionsProvider, [this](const MyAuctionsState& s) { apply(s); });
    // After the first frame.
    QMetaObject::invokeMethod(
        this, [this] { firstLoad(); }, Qt::QueuedConnection);
}

MyAuctionsScreen::~MyAuctionsScreen() = default;

MyAuctionsNotifier& MyAuctionsScreen::notifier() const {
    return _container.notifier(myAuctionsProvider);
}

QWidget* MyAuctionsScreen::currentBody() const {
    return _stack->currentWidget() == _errorPlace ? _error : _stack->currentWidget();
}

void MyAuctionsScreen::firstLoad() {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) return;
    notifier().userId = auth.user->id;
    ignored(notifier().loadAuctions(), "My auctions load");
}

void MyAuctionsScreen::refresh() {
    ignored(notifier().refresh(), "My auctions refresh");
}

void MyAuctionsScreen::apply(const MyAuctionsState& state) {
    const MyAuctionsState before = std::exchange(_state, state);
    // A further page that failed: its row waits before asking again.
    if (before.isLoadingMore && !state.isLoadingMore && !state.isLoading) {
        if (state.error)
            _moreFailedAt = _container.clock().now();
        else
            _moreFailedAt.reset();
    }
    if (!state.isLoadingMore && !state.error && state.currentPage == 1) _moreFailedAt.reset();
    // Shown once: the views below read the window's catalogue.
    if (!_placed) return;
    _tabs->setSelectedIndex(indexOf(state.activeTab));
    if (state.isLoading && state.auctions.isEmpty()) {
        _stack->setCurrentWidget(_loader);
    } else if (state.error && state.auctions.isEmpty()) {
        if (!_error || _errorShown != *state.error) {
            // Its Retry may be what runs now.
            if (_error) {
                _error->hide();
                _error->deleteLater();
            }
            _error = ZuvaErrorState::from(*state.error, [this] { refresh(); });
            _error->setObjectName(QStringLiteral("my_auctions_error_state"));
            _errorPlace->layout()->addWidget(_error);
            _errorShown = *state.error;
        }
        _stack->setCurrentWidget(_errorPlace);
    } else if (state.auctions.isEmpty()) {
        _empty->setText(QStringLiteral("No ") + myAuctionsTabName(state.activeTab) +
                        QStringLiteral(" auctions"));
        _stack->setCurrentWidget(_emptyPlace);
    } else {
        // While another tab's first page loads, the list shown has no loader row.
        _model->setRows(state.auctions, state.hasMore && !state.isLoading);
        const int loaderRow = _model->loaderRowIndex();
        if (loaderRow >= 0 && !_list->indexWidget(_model->index(loaderRow))) {
            auto* place = new QWidget;
            place->setObjectName(QStringLiteral("my_auctions_loader_row"));
            auto* inset = new QVBoxLayout(place);
            inset->setContentsMargins(st::loaderRowInset, st::loaderRowInset, st::loaderRowInset,
                                      st::loaderRowInset);
            inset->addWidget(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize));
            _list->setIndexWidget(_model->index(loaderRow), place);
            _loaderRowWidget = place;
        }
        if (loaderRow < 0) _loaderRowWidget = nullptr;
        _stack->setCurrentWidget(_list);
        QMetaObject::invokeMethod(
            this, [this] { checkLoaderRow(); }, Qt::QueuedConnection);
    }
}

bool MyAuctionsScreen::loaderRowInView() const {
    const int row = _model->loaderRowIndex();
    if (row < 0 || !_list->isVisible()) return false;
    const QRect box = _list->visualRect(_model->index(row));
    return box.isValid() && box.intersects(_list->viewport()->rect());
}

void MyAuctionsScreen::checkLoaderRow() {
    if (!loaderRowInView() || _state.isLoadingMore || _state.isLoading) return;
    if (_moreFailedAt) {
        const QDateTime now = _container.clock().now();
        const QDateTime again = _moreFailedAt->addMSecs(
            std::chrono::duration_cast<std::chrono::milliseconds>(st::morePageRetry).count());
        if (now < again) {
            if (!_moreRetry.isActive())
                _moreRetry = _container.clock().schedule(
                    std::chrono::milliseconds(now.msecsTo(again)), [this] {
                        _moreRetry = {};
                        checkLoaderRow();
                    });
            return;
        }
    }
    _moreRetry = {};
    ignored(notifier().loadMore(), "My auctions next page");
}

void MyAuctionsScreen::open(const QModelIndex& index) {
    const AuctionPublicView* auction = _model->auctionAt(index);
    Navigator* navigator = Navigator::of(this);
    if (!auction || !navigator) return;
    navigator->push(ScreenTable::shared().auctionDetail(_container, auction->id));
}

void MyAuctionsScreen::actionsAt(const QModelIndex& index) {
    if (const AuctionPublicView* auction = _model->auctionAt(index))
        ignored(_showActions(*auction), "My auctions actions");
}

QCoro::Task<> MyAuctionsScreen::_showActions(AuctionPublicView auction) {
    const QPointer<MyAuctionsScreen> self(this);
    bool edit = false;
    QList<ZuvaMenuOption> options{
        {ZuvaIcons::edit, QStringLiteral("Edit auction"), [&edit] { edit = true; }},
    };
    co_await ZuvaMenuSheet::show(this, std::move(options));
    if (!self || !edit) co_return;
    co_await _openEdit(std::move(auction));
}

QCoro::Task<> MyAuctionsScreen::_openEdit(AuctionPublicView auction) {
    const QPointer<MyAuctionsScreen> self(this);
    Navigator* navigator = Navigator::of(this);
    if (!navigator) co_return;
    // With or without a result, the list may have changed.
    co_await navigator->pushForResult(
        ScreenTable::shared().editAuction(_container, QVariant::fromValue(auction)));
    if (!self) co_return;
    co_await notifier().refresh();
}

QCoro::Task<> MyAuctionsScreen::_openNew() {
    const QPointer<MyAuctionsScreen> self(this);
    Navigator* navigator = Navigator::of(this);
    if (!navigator) co_return;
    const QVariant result =
        co_await navigator->pushForResult(ScreenTable::shared().newAuction(_container));
    if (!self || !(result.typeId() == QMetaType::Bool && result.toBool())) co_return;
    co_await notifier().refresh();
}

void MyAuctionsScreen::placeFab() {
    const QSize side = _fab->sizeHint();
    _fab->setGeometry(body()->width() - side.width() - st::fabMargin,
                      body()->height() - side.height() - st::fabMargin, side.width(),
                      side.height());
    _fab->raise();
}

bool MyAuctionsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body() && event->type() == QEvent::Resize) placeFab();
    if (watched == _list && listEvent(event)) return true;
    if (watched == _list->viewport() && viewportEvent(event)) return true;
    return ZuvaPageFrame::eventFilter(watched, event);
}

bool MyAuctionsScreen::listEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) checkLoaderRow();
    if (event->type() == QEvent::ContextMenu) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Mouse) return false;
        actionsAt(_list->currentIndex());
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            open(_list->currentIndex());
            return true;
        case Qt::Key_Menu:
            actionsAt(_list->currentIndex());
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // Only auctions take the focus, not the loader row.
            const int last = _model->auctionCount() - 1;
            if (last < 0) return true;
            const int current = _list->currentIndex().isValid() ? _list->currentIndex().row() : -1;
            const int next =
                key->key() == Qt::Key_Down ? std::min(current + 1, last) : std::max(current - 1, 0);
            const QModelIndex index = _model->index(next);
            _list->setCurrentIndex(index);
            _list->scrollTo(index);
            return true;
        }
        case Qt::Key_F5:
            refresh();
            return true;
        default:
            return false;
    }
}

bool MyAuctionsScreen::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            const QModelIndex index = _list->indexAt(menu->pos());
            if (_model->auctionAt(index))
                _list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            actionsAt(index);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            _longPressFired = false;
            if (mouse->button() != Qt::LeftButton) return false;
            _pressAt = mouse->position().toPoint();
            const QPersistentModelIndex index = _list->indexAt(_pressAt);
            _longPress = _container.clock().schedule(st::longPress, [this, index] {
                _longPress = {};
                _longPressFired = true;
                actionsAt(index);
            });
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (_longPress.isActive() &&
                (mouse->position().toPoint() - _pressAt).manhattanLength() >
                    QApplication::startDragDistance())
                _longPress = {};
            return false;
        }
        case QEvent::MouseButtonRelease:
            _longPress = {};
            // A held press opened the sheet: the release opens nothing more.
            if (_longPressFired) {
                _longPressFired = false;
                return true;
            }
            return false;
        default:
            return false;
    }
}

void MyAuctionsScreen::showEvent(QShowEvent* event) {
    ZuvaPageFrame::showEvent(event);
    if (_placed) return;
    _placed = true;
    apply(MyAuctionsState(_state));  // a copy: apply replaces _state
}

void MyAuctionsScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        refresh();
        return event->accept();
    }
    ZuvaPageFrame::keyPressEvent(event);
}

}  // namespace vornex
