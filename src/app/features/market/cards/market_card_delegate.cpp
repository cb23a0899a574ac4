#include "features/market/cards/market_card_delegate.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "core/theme/theme_host.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/market_navigation.h"
#include "features/market/market_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = market_style;

void activateMarketCard(const MarketCardRow& row, const MarketCardView& view,
                        const MarketCardHit& hit, QWidget* context, ProviderContainer& container,
                        const MarketCardContext& cardContext,
                        const MarketCardActionHandler& onAction) {
    const auto* listingView = std::get_if<ZuvaMarketCard::View>(&view);
    const auto* auctionView = std::get_if<ZuvaAuctionCard::View>(&view);
    const auto* group = std::get_if<SellerGroupData>(&row.card);
    switch (hit.kind) {
        case MarketCardHitKind::none:
            return;
        case MarketCardHitKind::card:
            if (const auto* listing = std::get_if<MarketListingItem>(&row.card);
                listingView && listing)
                openListingDetail(context, container, *listing);
            else if (auctionView)
                openAuctionDetail(context, container, row.id);
            else if (group)
                openSellerStore(context, container, group->slug);
            return;
        case MarketCardHitKind::callSign:
            if (listingView) openSellerStore(context, container, listingView->slug);
            if (auctionView) openSellerStore(context, container, auctionView->slug);
            return;
        case MarketCardHitKind::share:
        case MarketCardHitKind::more: {
            const MarketCardButton button = hit.kind == MarketCardHitKind::share
                                                ? MarketCardButton::share
                                                : MarketCardButton::more;
            if (!onAction) return;
            if (listingView) onAction(listingView->actions, button);
            if (auctionView) onAction(auctionView->actions, button);
            return;
        }
        case MarketCardHitKind::chip:
            if (listingView && listingView->moreFromSeller)
                openSellerStore(context, container, listingView->moreFromSeller->slug);
            return;
        case MarketCardHitKind::store:
        case MarketCardHitKind::viewAll:
            if (group) openSellerStore(context, container, group->slug);
            return;
        case MarketCardHitKind::tile: {
            if (!group || hit.index < 0 || hit.index >= group->overflowItems.size()) return;
            const auto opened = SellerGroupCard::_openItem(group->overflowItems[hit.index], *group,
                                                           cardContext.clockOrSystem());
            if (const auto* auctionId = std::get_if<QString>(&opened))
                openAuctionDetail(context, container, *auctionId);
            else
                openListingDetail(context, container, std::get<MarketListingItem>(opened));
            return;
        }
    }
}

MarketCardContext readMarketCardContext(ProviderContainer& container) {
    MarketCardContext context;
    const AuthState auth = container.read(authProvider);
    if (auth.user) context.viewerId = auth.user->id;
    const AsyncValue<bool> admin = container.read(isAdminProvider);
    context.isAdmin = admin.valueOrNull() && *admin.valueOrNull();
    context.clock = &container.clock();
    return context;
}

std::vector<Subscription> watchMarketCardContext(ProviderContainer& container,
                                                 std::function<void(MarketCardContext)> changed) {
    std::vector<Subscription> subscriptions;
    subscriptions.push_back(container.watch(authProvider, [&container, changed](const AuthState&) {
        changed(readMarketCardContext(container));
    }));
    subscriptions.push_back(
        container.watch(isAdminProvider, [&container, changed](const AsyncValue<bool>&) {
            changed(readMarketCardContext(container));
        }));
    return subscriptions;
}

// The pointer.

void MarketCardPointer::press(const QPointF& at, MarketCardHit hit,
                              std::optional<double> stripOffset) {
    _pressed = true;
    _dragging = false;
    _hit = hit;
    _at = at;
    _offset = stripOffset;
}

std::optional<double> MarketCardPointer::move(const QPointF& at) {
    if (!_pressed || !_offset) return std::nullopt;
    const double dx = at.x() - _at.x();
    if (!_dragging && std::abs(dx) < st::dragThreshold) return std::nullopt;
    _dragging = true;
    return *_offset - dx;
}

std::optional<MarketCardHit> MarketCardPointer::release(MarketCardHit hitThere) {
    const bool taps =
        _pressed && !_dragging && hitThere == _hit && _hit.kind != MarketCardHitKind::none;
    const MarketCardHit hit = _hit;
    cancel();
    if (!taps) return std::nullopt;
    return hit;
}

std::optional<double> MarketCardPointer::wheelDelta(const QWheelEvent& event) {
    const QPoint pixels = event.pixelDelta();
    const QPoint angle = event.angleDelta();
    if (pixels.x() != 0) return pixels.x();
    if (angle.x() != 0) return angle.x();
    if (event.modifiers() & Qt::ShiftModifier) {
        if (pixels.y() != 0) return pixels.y();
        if (angle.y() != 0) return angle.y();
    }
    return std::nullopt;
}

// The delegate.

MarketCardDelegate::MarketCardDelegate(QListView* list, ProviderContainer& container, RowAt rowAt,
                                       std::optional<MarketCardContext> pinned, QObject* parent)
    : QStyledItemDelegate(parent),
      _list(list),
      _viewport(list->viewport()),
      _container(container),
      _rowAt(std::move(rowAt)) {
    list->viewport()->setAttribute(Qt::WA_Hover);
    list->setMouseTracking(true);
    // Row heights depend on the width.
    list->setResizeMode(QListView::Adjust);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    if (pinned) {
        _context = *pinned;
    } else {
        _context = readMarketCardContext(container);
        _session = watchMarketCardContext(
            container, [this](MarketCardContext context) { setContext(std::move(context)); });
    }
}

MarketCardDelegate::~MarketCardDelegate() {
    for (const auto& connection : _modelConnections) disconnect(connection);
}

void MarketCardDelegate::setContext(MarketCardContext context) {
    if (context == _context) return;
    _context = std::move(context);
    invalidateLayouts();
}

void MarketCardDelegate::invalidateLayouts() {
    _cache.clear();
    _list->doItemsLayout();
    _list->viewport()->update();
}

double MarketCardDelegate::rowWidth() const {
    return _list->viewport()->width();
}

void MarketCardDelegate::followModel() const {
    QAbstractItemModel* model = _list->model();
    if (model == _model) return;
    for (const auto& connection : _modelConnections) disconnect(connection);
    _modelConnections.clear();
    _cache.clear();
    _model = model;
    if (!model) return;
    auto* self = const_cast<MarketCardDelegate*>(this);
    const auto forget = [self](const QModelIndex& parent, int first, int last) {
        if (parent.isValid()) return;
        for (int row = first; row <= last; ++row)
            if (const MarketCardRow* r = self->_rowAt(self->_model->index(row, 0)))
                self->_cache.remove(r->key);
    };
    _modelConnections = {
        connect(model, &QAbstractItemModel::dataChanged, self,
                [forget](const QModelIndex& from, const QModelIndex& to) {
                    forget(from.parent(), from.row(), to.row());
                }),
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, self, forget),
        connect(model, &QAbstractItemModel::modelReset, self, [self] { self->_cache.clear(); }),
    };
}

const MarketCardDelegate::Entry* MarketCardDelegate::entryAt(const QModelIndex& index) const {
    followModel();
    const MarketCardRow* row = _rowAt(index);
    if (!row) return nullptr;
    const double width = rowWidth();
    auto it = _cache.find(row->key);
    if (it == _cache.end() || it->layout.width != width) {
        Entry entry;
        entry.view = marketCardViewOf(*row, _context);
        entry.layout = MarketCardPainter::layOut(entry.view, width, _list);
        ++_layoutsMade;
        it = _cache.emplace(row->key, std::move(entry));
    }
    return &*it;
}

const MarketCardLayout& MarketCardDelegate::layoutAt(const QModelIndex& index) const {
    static const MarketCardLayout none;
    const Entry* entry = entryAt(index);
    return entry ? entry->layout : none;
}

const MarketCardView& MarketCardDelegate::viewAt(const QModelIndex& index) const {
    static const MarketCardView none;
    const Entry* entry = entryAt(index);
    return entry ? entry->view : none;
}

QSize MarketCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const Entry* entry = entryAt(index);
    return QSize(int(rowWidth()), entry ? int(entry->layout.height) : 0);
}

void MarketCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const Entry* entry = entryAt(index);
    if (!entry) return;
    const MarketCardRow* row = _rowAt(index);
    MarketCardPaintState state;
    state.hovered = (option.state & QStyle::State_MouseOver) ||
                    (index == _list->currentIndex() && _list->hasFocus());
    state.pressed = _pressIndex == index && _pointer.isPressed() && !_pointer.isDragging();
    if (_hoverIndex == index) state.hoveredHit = _hoverHit;
    state.stripOffset = _stripOffsets.value(row->key);
    state.now = _context.clockOrSystem().now();
    const qreal dpr = AppImagePainting::pixelRatio(*painter);
    const QPersistentModelIndex at(index);
    QListView* list = _list;
    state.image = [dpr, at, list](const QString& url, const QSizeF& size) {
        return MarketCardPainter::cachedImage(url, size, dpr, list->viewport(), [list, at] {
            if (at.isValid()) list->viewport()->update(list->visualRect(at));
        });
    };
    MarketCardPainter::paint(*painter, option.rect.topLeft(), entry->view, entry->layout, state,
                             _list);

    if (std::holds_alternative<ZuvaAuctionCard::View>(entry->view)) {
        if (MarketCardPainter::countdownLeft(entry->view, state.now) <=
            std::chrono::milliseconds(0)) {
            _endedShown.insert(row->key);
        } else {
            _endedShown.remove(row->key);
            if (!_tick.isActive())
                _tick = AuctionCountdownTicker::of(_context.clockOrSystem()).listen([this] {
                    const_cast<MarketCardDelegate*>(this)->tickCountdowns();
                });
        }
    }
}

void MarketCardDelegate::tickCountdowns() {
    QWidget* viewport = _list->viewport();
    if (!viewport->isVisible()) {
        _tick.cancel();
        return;
    }
    const QDateTime now = _context.clockOrSystem().now();
    int ticking = 0;
    for (QModelIndex index = _list->indexAt(QPoint(0, 0)); index.isValid();
         index = index.siblingAtRow(index.row() + 1)) {
        const QRect rect = _list->visualRect(index);
        if (rect.top() > viewport->height()) break;
        const Entry* entry = entryAt(index);
        if (!entry || !std::holds_alternative<ZuvaAuctionCard::View>(entry->view)) continue;
        const bool ended =
            MarketCardPainter::countdownLeft(entry->view, now) <= std::chrono::milliseconds(0);
        // One that shows "Ended" already repaints no more.
        if (ended && _endedShown.contains(_rowAt(index)->key)) continue;
        ++ticking;
        viewport->update(entry->layout.countdown.translated(rect.topLeft()).toAlignedRect());
    }
    if (ticking == 0) _tick.cancel();
}

MarketCardHit MarketCardDelegate::hitAt(const QPoint& pos, QModelIndex* at) const {
    const QModelIndex index = _list->indexAt(pos);
    if (at) *at = index;
    const Entry* entry = index.isValid() ? entryAt(index) : nullptr;
    if (!entry) return {};
    const QRect rect = _list->visualRect(index);
    return MarketCardPainter::hitAt(entry->view, entry->layout, QPointF(pos - rect.topLeft()),
                                    _stripOffsets.value(_rowAt(index)->key));
}

void MarketCardDelegate::updateRow(const QModelIndex& index) const {
    if (!index.isValid()) return;
    const Entry* entry = entryAt(index);
    const QMargins glow = entry ? entry->layout.overflow.toMargins() : QMargins();
    _list->viewport()->update(_list->visualRect(index).marginsAdded(glow));
}

void MarketCardDelegate::setHover(const QModelIndex& index, MarketCardHit hit) {
    if (index == _hoverIndex && hit == _hoverHit) return;
    updateRow(_hoverIndex);
    _hoverIndex = index;
    _hoverHit = hit;
    updateRow(index);
    _list->viewport()->setCursor(hit.kind == MarketCardHitKind::none ? Qt::ArrowCursor
                                                                     : Qt::PointingHandCursor);
}

void MarketCardDelegate::scrollStrip(const QModelIndex& index, double offset) {
    const Entry* entry = entryAt(index);
    if (!entry) return;
    const double clamped = std::clamp(offset, 0.0, entry->layout.maxStripOffset());
    const QString& key = _rowAt(index)->key;
    if (_stripOffsets.value(key) == clamped) return;
    _stripOffsets.insert(key, clamped);
    _list->viewport()->update(
        entry->layout.strip.translated(_list->visualRect(index).topLeft()).toAlignedRect());
}

void MarketCardDelegate::activate(const QModelIndex& index, MarketCardHit hit) {
    const MarketCardRow* row = _rowAt(index);
    const Entry* entry = entryAt(index);
    if (!row || !entry) return;
    // The row the keys go on from.
    setCurrentInPlace(_list, index);
    // Copies: what runs may change the list.
    const MarketCardRow tapped = *row;
    const MarketCardView view = entry->view;
    activateMarketCard(tapped, view, hit, _list, _container, _context, _onAction);
}

bool MarketCardDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const MarketCardHit hit = hitAt(event->pos(), nullptr);
    if (hit.kind == MarketCardHitKind::share || hit.kind == MarketCardHitKind::more) {
        const Entry* entry = entryAt(index);
        const QRectF button =
            hit.kind == MarketCardHitKind::share ? entry->layout.share : entry->layout.more;
        QToolTip::showText(
            event->globalPos(),
            hit.kind == MarketCardHitKind::share ? QStringLiteral("Share") : QStringLiteral("More"),
            view->viewport(), button.translated(option.rect.topLeft()).toAlignedRect());
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

bool MarketCardDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _list) {
        if (event->type() == themeChangeEvent() || event->type() == QEvent::LanguageChange)
            invalidateLayouts();
        if (event->type() == QEvent::KeyPress && listKey(static_cast<QKeyEvent*>(event)))
            return true;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            _viewport->update();
        return false;
    }
    if (watched == _viewport) return viewportEvent(event);
    return false;
}

bool MarketCardDelegate::listKey(QKeyEvent* event) {
    const QModelIndex current = _list->currentIndex();
    const Entry* entry = current.isValid() ? entryAt(current) : nullptr;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (!entry) return false;
            const auto* group = std::get_if<SellerGroupCard::View>(&entry->view);
            activate(current, {group && group->carousel ? MarketCardHitKind::store
                                                        : MarketCardHitKind::card});
            return true;
        }
        case Qt::Key_Menu:
            if (!entry || std::holds_alternative<SellerGroupCard::View>(entry->view)) return false;
            activate(current, {MarketCardHitKind::more});
            return true;
        default:
            return false;
    }
}

bool MarketCardDelegate::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            QModelIndex index;
            const MarketCardHit hit = hitAt(mouse->position().toPoint(), &index);
            std::optional<double> offset;
            if (const Entry* entry = index.isValid() ? entryAt(index) : nullptr) {
                const QPointF local = mouse->position() - _list->visualRect(index).topLeft();
                if (!entry->layout.strip.isEmpty() && entry->layout.strip.contains(local))
                    offset = _stripOffsets.value(_rowAt(index)->key);
            }
            _pressIndex = index;
            _pointer.press(mouse->position(), hit, offset);
            _list->setFocus(Qt::MouseFocusReason);
            updateRow(index);
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (_pointer.isPressed()) {
                if (const auto offset = _pointer.move(mouse->position())) {
                    scrollStrip(_pressIndex, *offset);
                    return true;
                }
            }
            QModelIndex index;
            const MarketCardHit hit = hitAt(mouse->position().toPoint(), &index);
            setHover(index, hit);
            return _pointer.isPressed();
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !_pointer.isPressed()) return false;
            QModelIndex index;
            const MarketCardHit hit = hitAt(mouse->position().toPoint(), &index);
            const QPersistentModelIndex pressed = std::exchange(_pressIndex, {});
            const bool sameRow = index.isValid() && index == pressed;
            const auto tapped = _pointer.release(sameRow ? hit : MarketCardHit{});
            updateRow(pressed);
            if (tapped) activate(index, *tapped);
            return true;
        }
        case QEvent::Leave:
            setHover({}, {});
            return false;
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QModelIndex index = _list->indexAt(wheel->position().toPoint());
            const Entry* entry = index.isValid() ? entryAt(index) : nullptr;
            if (!entry || entry->layout.strip.isEmpty()) return false;
            const QPointF local = wheel->position() - _list->visualRect(index).topLeft();
            if (!entry->layout.strip.contains(local)) return false;
            const auto delta = MarketCardPointer::wheelDelta(*wheel);
            if (!delta) return false;
            scrollStrip(index, _stripOffsets.value(_rowAt(index)->key) - *delta);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace vornex
