/*
 * Turns a feed's new rows into removals, insertions and data changes against the rows already
 * held, matched by key. `apply` first drops the rows whose key is gone, then walks the new order,
 * with `i` following the held rows and `j` the wanted ones. Each change of the row count stands
 * between its begin and end calls, so that views stay in step.
 */
#include "features/market/widgets/feed_list_model.h"

#include <QHash>

#include "features/market/cards/market_card_model.h"

namespace vornex {

FeedRow FeedRow::ofCard(MarketCardRow card) {
    FeedRow row;
    // Copied before the move below takes the card's contents.
    row.key = card.key;
    row.kind = FeedRowKind::card;
    row.card = std::move(card);
    return row;
}

FeedRow FeedRow::part(QString key, FeedRowKind kind, int height) {
    FeedRow row;
    row.key = std::move(key);
    row.kind = kind;
    row.height = height;
    return row;
}

// Relies on each key standing once in `rows`. For example, a, b, c becoming c, a, b, d takes out
// a, then b, keeps c and puts in a, b, d as one run.
void FeedListModel::apply(QList<FeedRow> rows) {
    QHash<QString, int> wanted;
    wanted.reserve(rows.size());
    for (const FeedRow& row : rows) wanted.insert(row.key, 0);

    // Rows that go, removed in runs from the end so earlier places stay valid.
    for (qsizetype i = _rows.size() - 1; i >= 0;) {
        if (wanted.contains(_rows[i].key)) {
            --i;
            continue;
        }
        qsizetype first = i;
        while (first > 0 && !wanted.contains(_rows[first - 1].key)) --first;
        beginRemoveRows({}, int(first), int(i));
        _rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }

    QHash<QString, int> present;
    present.reserve(_rows.size());
    for (const FeedRow& row : _rows) present.insert(row.key, 0);

    // Walk the wanted order: keep what matches, insert what is new, and take
    // out a row that stands before its turn (it comes back at its place).
    qsizetype i = 0;
    for (qsizetype j = 0; j < rows.size();) {
        if (i < _rows.size() && _rows[i].key == rows[j].key) {
            // Equal rows stay silent, so views are told only of rows that changed.
            if (!(_rows[i] == rows[j])) {
                _rows[i] = std::move(rows[j]);
                emit dataChanged(index(int(i)), index(int(i)));
            }
            ++i;
            ++j;
            continue;
        }
        if (i < _rows.size() && present.contains(rows[j].key)) {
            // Forgotten here, the row counts as new when its turn comes and is inserted from
            // `rows`.
            present.remove(_rows[i].key);
            beginRemoveRows({}, int(i), int(i));
            _rows.remove(i);
            endRemoveRows();
            continue;
        }
        // A run of new rows goes in at once.
        qsizetype end = j;
        while (end < rows.size() && !present.contains(rows[end].key) &&
               !(i < _rows.size() && _rows[i].key == rows[end].key))
            ++end;
        // The last place is inclusive: with `i` 1, `j` 1 and `end` 4 the new rows are 1 to 3.
        beginInsertRows({}, int(i), int(i + (end - j) - 1));
        for (qsizetype k = j; k < end; ++k) _rows.insert(i + (k - j), std::move(rows[k]));
        endInsertRows();
        i += end - j;
        j = end;
    }
    if (i < _rows.size()) {
        beginRemoveRows({}, int(i), int(_rows.size() - 1));
        _rows.remove(i, _rows.size() - i);
        endRemoveRows();
    }
}

// The pointer is valid until the next `apply`.
const FeedRow* FeedListModel::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) return nullptr;
    return &_rows[index.row()];
}

QModelIndex FeedListModel::indexOf(const QString& key) const {
    for (qsizetype i = 0; i < _rows.size(); ++i)
        if (_rows[i].key == key) return index(int(i));
    return {};
}

int FeedListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a row has no rows below it.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant FeedListModel::data(const QModelIndex& index, int role) const {
    const FeedRow* row = rowAt(index);
    if (!row || !row->card || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    const std::optional<QString> text = marketCardRowText(*row->card);
    return text ? QVariant(*text) : QVariant();
}

}  // namespace vornex
