#include "features/pactoras/widgets/chat/timeline_model.h"

#include <QSet>
#include <algorithm>

#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

namespace vornex {

BubbleInputs TimelineRow::inputs() const {
    BubbleInputs in;
    in.message = &run.primaryMessage;
    in.role = role;
    in.paID = paID;
    in.productTitle = productTitle;
    in.currentUserId = currentUserId;
    if (isJoin) return in;
    in.isLatestOwn = isLatestOwn;
    in.status = status;
    in.seenByNames = seenByNames;
    in.groupedMediaUrls = groupedMediaUrls();
    in.isSelectionMode = isSelectionMode;
    in.isSelected = isSelected;
    in.isPinned = isPinned;
    in.offers = offers;
    return in;
}

void TimelineRow::stamp() {
    size_t h = 0;
    for (const PactoraMessage& m : run.messages)
        h = qHashMulti(h, PactoraMessageBubble::revisionOf(m));
    const int flags = (isJoin ? 1 : 0) | (onUserSide ? 2 : 0) | (isLatestOwn ? 4 : 0) |
                      (isSelected ? 8 : 0) | (selectable ? 16 : 0) | (isPinned ? 32 : 0) |
                      (isSelectionMode ? 64 : 0) | (offers.reply ? 128 : 0) |
                      (offers.react ? 256 : 0) | (offers.retry ? 512 : 0);
    revision = qHashMulti(h, flags, int(status), seenByNames, run.allMediaUrls, paID, productTitle,
                          role.value_or(QString()), role.has_value(),
                          currentUserId.value_or(QString()), currentUserId.has_value());
}

void TimelineModel::apply(std::vector<TimelineRow> rows) {
    // One row per id: a repeated id keeps its first place.
    {
        QSet<QString> seen;
        std::erase_if(rows, [&](const TimelineRow& r) {
            if (seen.contains(r.id())) return true;
            seen.insert(r.id());
            return false;
        });
    }
    QHash<QString, int> next;
    next.reserve(qsizetype(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) next.insert(rows[std::size_t(i)].id(), i);

    // Keep the rows that stay in the same order; remove the others, in
    // blocks from the bottom.
    std::vector<bool> keep(_rows.size(), false);
    int lastKept = -1;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const int at = next.value(_rows[i].id(), -1);
        if (at > lastKept) {
            keep[i] = true;
            lastKept = at;
        }
    }
    for (int end = int(_rows.size()) - 1; end >= 0;) {
        if (keep[std::size_t(end)]) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !keep[std::size_t(start - 1)]) --start;
        beginRemoveRows({}, start, end);
        _rows.erase(_rows.begin() + start, _rows.begin() + end + 1);
        endRemoveRows();
        end = start - 1;
    }

    // Insert the new rows where they stand; replace the kept ones.
    std::vector<int> changed;
    int row = 0;
    for (std::size_t i = 0; i < rows.size();) {
        if (row < int(_rows.size()) && _rows[std::size_t(row)].id() == rows[i].id()) {
            if (_rows[std::size_t(row)].revision != rows[i].revision) changed.push_back(row);
            _rows[std::size_t(row)] = std::move(rows[i]);
            ++row;
            ++i;
            continue;
        }
        std::size_t blockEnd = i;
        while (blockEnd < rows.size() &&
               !(row < int(_rows.size()) && _rows[std::size_t(row)].id() == rows[blockEnd].id()))
            ++blockEnd;
        const int count = int(blockEnd - i);
        beginInsertRows({}, row, row + count - 1);
        _rows.insert(_rows.begin() + row, std::make_move_iterator(rows.begin() + qsizetype(i)),
                     std::make_move_iterator(rows.begin() + qsizetype(blockEnd)));
        endInsertRows();
        row += count;
        i = blockEnd;
    }
    for (int at : changed) emit dataChanged(index(at), index(at));
}

void TimelineModel::replace(int first, int count, std::vector<TimelineRow> rows) {
    replaceSpan(
        _rows, first, count, std::move(rows),
        [](const TimelineRow& row) -> decltype(auto) { return row.id(); },
        [](TimelineRow& kept, TimelineRow&& next) {
            const bool changed = kept.revision != next.revision;
            kept = std::move(next);
            return changed;
        });
}

const TimelineRow* TimelineModel::rowAt(int row) const {
    return row >= 0 && row < int(_rows.size()) ? &_rows[std::size_t(row)] : nullptr;
}

int TimelineModel::rowOf(const QString& id) const {
    // From the newest: the rows asked for are mostly near the bottom.
    for (int i = int(_rows.size()) - 1; i >= 0; --i)
        if (_rows[std::size_t(i)].id() == id) return i;
    return -1;
}

int TimelineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant TimelineModel::data(const QModelIndex& index, int role) const {
    const TimelineRow* row = rowAt(index);
    if (!row) return {};
    if (role == Qt::DisplayRole) return row->message().content;
    if (role == Qt::UserRole) return row->id();
    return {};
}

}  // namespace vornex
