#pragma once

#include <QAbstractListModel>
#include <QList>
#include <optional>

#include "features/market/cards/market_cards.h"

namespace vornex {

// What a row of a feed body's list holds: a card, or one of the parts
// around the cards.
enum class FeedRowKind {
    card,
    sectionTitle,  // a section heading of the All body
    carousel,      // the ending-soon carousel
    space,         // room above or below the rows
    loader,        // the first load's drone loader
    error,         // FeedError
    empty,         // FeedEmpty
    loadingMore,   // FeedLoadingMore
};

struct FeedRow {
    QString key;
    FeedRowKind kind = FeedRowKind::card;
    std::optional<MarketCardRow> card;  // only for cards
    int height = 0;                     // a space's height

    static FeedRow ofCard(MarketCardRow card);
    static FeedRow part(QString key, FeedRowKind kind, int height = 0);

    bool operator==(const FeedRow&) const = default;
};

// A feed body's rows, changed by key: rows that go are removed, new rows are
// inserted where they belong and a row whose content changed reports a data
// change, so the rows that stay keep their place and the scroll position
// holds while pages arrive. Never a reset.
class FeedListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void apply(QList<FeedRow> rows);
    const QList<FeedRow>& rows() const { return _rows; }
    const FeedRow* rowAt(const QModelIndex& index) const;
    // The row of that key, or an invalid index.
    QModelIndex indexOf(const QString& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<FeedRow> _rows;
};

}  // namespace vornex
