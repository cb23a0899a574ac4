#pragma once

#include <QAbstractListModel>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace vornex {

// A list model over a vector of rows that takes a new span of rows as the
// smallest change: the rows that match by id at both ends of the span stay
// (each reported changed only when `keep` says so), and the rows between are
// removed and inserted.
template <typename Row>
class SpanListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    // Replaces rows[first, first + count) with `next`. `idOf(row)` gives a
    // row's id; `keep(kept, next)` takes a matched row's new form and says
    // whether its row changed.
    template <typename IdOf, typename Keep>
    void replaceSpan(std::vector<Row>& rows, int first, int count, std::vector<Row> next,
                     const IdOf& idOf, const Keep& keep) {
        first = std::clamp(first, 0, int(rows.size()));
        count = std::clamp(count, 0, int(rows.size()) - first);
        const int n = int(next.size());
        const auto old = [&](int i) -> Row& { return rows[std::size_t(first + i)]; };
        const auto fresh = [&](int i) -> Row& { return next[std::size_t(i)]; };
        int head = 0;
        while (head < count && head < n && idOf(old(head)) == idOf(fresh(head))) ++head;
        int tail = 0;
        while (tail < count - head && tail < n - head &&
               idOf(old(count - 1 - tail)) == idOf(fresh(n - 1 - tail)))
            ++tail;

        std::vector<int> changed;
        const auto keepRow = [&](int row, Row&& nextRow) {
            if (keep(rows[std::size_t(row)], std::move(nextRow))) changed.push_back(row);
        };
        for (int i = 0; i < head; ++i) keepRow(first + i, std::move(fresh(i)));
        const int gone = count - head - tail;
        if (gone > 0) {
            beginRemoveRows({}, first + head, first + head + gone - 1);
            rows.erase(rows.begin() + first + head, rows.begin() + first + head + gone);
            endRemoveRows();
        }
        const int added = n - head - tail;
        if (added > 0) {
            beginInsertRows({}, first + head, first + head + added - 1);
            rows.insert(rows.begin() + first + head, std::make_move_iterator(next.begin() + head),
                        std::make_move_iterator(next.begin() + head + added));
            endInsertRows();
        }
        for (int i = 0; i < tail; ++i)
            keepRow(first + head + added + i, std::move(fresh(head + added + i)));
        for (int row : changed) emit dataChanged(index(row), index(row));
    }
};

}  // namespace vornex
