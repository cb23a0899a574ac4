#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <vector>

#include "features/market/cards/market_card_painter.h"
#include "platform/async/subscription.h"

class QListView;
class QWheelEvent;

namespace vornex {

class ProviderContainer;

using MarketCardActionHandler = std::function<void(const MarketCardActions&, MarketCardButton)>;

// Runs what a press on a card's part does: a card opens its listing or
// auction, a call sign, chip, group or "View all" the seller's store, a
// carousel item its auction or listing, and the two buttons report to
// `onAction`.
void activateMarketCard(const MarketCardRow& row, const MarketCardView& view,
                        const MarketCardHit& hit, QWidget* context, ProviderContainer& container,
                        const MarketCardContext& cardContext,
                        const MarketCardActionHandler& onAction);

// The pointer on one card: a press, a drag of a carousel's strip, the
// release that taps what it was pressed on.
class MarketCardPointer {
public:
    // `stripOffset` is the strip's when the press is on a carousel's strip.
    void press(const QPointF& at, MarketCardHit hit, std::optional<double> stripOffset);
    // The strip's new offset while the press drags it sideways.
    std::optional<double> move(const QPointF& at);
    // The part to tap: the one pressed, when the release lands on it and
    // nothing was dragged.
    std::optional<MarketCardHit> release(MarketCardHit hitThere);
    void cancel() { *this = {}; }

    bool isPressed() const { return _pressed; }
    bool isDragging() const { return _dragging; }
    MarketCardHit pressedHit() const { return _hit; }

    // How far a wheel event scrolls a strip sideways: its horizontal turn,
    // or its vertical one with Shift held; none for a plain vertical turn.
    static std::optional<double> wheelDelta(const QWheelEvent& event);

private:
    bool _pressed = false;
    bool _dragging = false;
    MarketCardHit _hit;
    QPointF _at;
    std::optional<double> _offset;
};

// Who looks, read from the session: the signed-in user's id, the
// administrator flag (false while it is not known) and the container's clock.
MarketCardContext readMarketCardContext(ProviderContainer& container);
// Calls `changed` with the context on every change of the session or the flag.
std::vector<Subscription> watchMarketCardContext(ProviderContainer& container,
                                                 std::function<void(MarketCardContext)> changed);

// The market's cards in a QListView, a painted row per record: rows are laid
// out once per key, width and theme (again when their record, the session or
// the administrator flag changes), pictures come from the image cache and
// repaint their row when they arrive, auction countdowns tick together and
// repaint only themselves, and a carousel's strip scrolls sideways (wheel,
// Shift+wheel, drag) with its offset kept per row. Clicks run
// activateMarketCard; the keyboard moves between rows, Enter opens the
// current card and the menu key reports "More".
class MarketCardDelegate : public QStyledItemDelegate {
public:
    using RowAt = std::function<const MarketCardRow*(const QModelIndex&)>;

    // Without `pinned` the viewer follows the session in the container;
    // with it the cards are shown to that viewer (gallery, benchmarks).
    MarketCardDelegate(QListView* list, ProviderContainer& container, RowAt rowAt,
                       std::optional<MarketCardContext> pinned = std::nullopt,
                       QObject* parent = nullptr);
    ~MarketCardDelegate() override;

    void setOnAction(MarketCardActionHandler onAction) { _onAction = std::move(onAction); }
    const MarketCardContext& context() const { return _context; }

    // The row's layout at the list's width (laid out if needed).
    const MarketCardLayout& layoutAt(const QModelIndex& index) const;
    const MarketCardView& viewAt(const QModelIndex& index) const;
    double stripOffset(const QString& key) const { return _stripOffsets.value(key); }
    // Drops every layout, as a theme or language change does.
    void invalidateLayouts();
    // How many rows were laid out so far (tests).
    int layoutsMade() const { return _layoutsMade; }
    bool isTicking() const { return _tick.isActive(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        MarketCardView view;
        MarketCardLayout layout;
    };
    const Entry* entryAt(const QModelIndex& index) const;
    double rowWidth() const;
    void followModel() const;
    void setContext(MarketCardContext context);
    void tickCountdowns();
    bool viewportEvent(QEvent* event);
    bool listKey(QKeyEvent* event);
    MarketCardHit hitAt(const QPoint& viewportPos, QModelIndex* index) const;
    void setHover(const QModelIndex& index, MarketCardHit hit);
    void updateRow(const QModelIndex& index) const;
    void scrollStrip(const QModelIndex& index, double offset);
    void activate(const QModelIndex& index, MarketCardHit hit);

    QListView* _list;
    // The viewport filtered, known without asking the list: its last events
    // come while the list is being destroyed.
    QWidget* _viewport;
    ProviderContainer& _container;
    RowAt _rowAt;
    MarketCardContext _context;
    MarketCardActionHandler _onAction;
    std::vector<Subscription> _session;
    mutable QHash<QString, Entry> _cache;
    mutable int _layoutsMade = 0;
    mutable QPointer<QAbstractItemModel> _model;
    mutable std::vector<QMetaObject::Connection> _modelConnections;
    QHash<QString, double> _stripOffsets;
    mutable QSet<QString> _endedShown;  // auctions painted as "Ended"
    mutable Subscription _tick;

    QPersistentModelIndex _hoverIndex;
    MarketCardHit _hoverHit;
    QPersistentModelIndex _pressIndex;
    MarketCardPointer _pointer;
};

}  // namespace vornex
