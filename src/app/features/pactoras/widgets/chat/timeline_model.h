#pragma once

#include <optional>
#include <vector>

#include "core/widgets/span_list_model.h"
#include "features/pactoras/services/pactora_realtime_service.h"
#include "features/pactoras/utils/grouped_messages.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

namespace vornex {

// One row of the deal chat's timeline: a run of messages with all its bubble
// is given, as the chat stood when the row was built, so that laying out and
// painting the row reads nothing else.
struct TimelineRow {
    GroupedMessage run;
    // Of the chat.
    std::optional<QString> role;
    QString paID;
    QString productTitle;
    std::optional<QString> currentUserId;
    bool isSelectionMode = false;
    // Of the row.
    bool isJoin = false;
    bool onUserSide = false;  // no letter avatar
    bool isLatestOwn = false;
    deal_chat::MessageStatus status = deal_chat::MessageStatus::sent;
    QStringList seenByNames;
    bool isSelected = false;
    bool selectable = false;  // the selection toggle is offered
    bool isPinned = false;
    BubbleOffers offers;  // its selectToggle is `selectable`
    size_t revision = 0;  // of everything the row shows

    const QString& id() const { return run.primaryMessage.id; }
    const PactoraMessage& message() const { return run.primaryMessage; }
    std::optional<QStringList> groupedMediaUrls() const {
        return run.isGrouped() ? std::optional(run.allMediaUrls) : std::nullopt;
    }
    // What its bubble is given; it points into the row.
    BubbleInputs inputs() const;
    // Sets the revision from the run's messages and the fields above.
    void stamp();
};

// The timeline's rows, oldest first. After the first fill it changes only by
// row id and is never reset: `replace` changes a span of rows (the ones a new
// list of messages touched), `apply` the whole list. Rows that went are
// removed, new ones inserted where they stand, rows that moved are removed and
// inserted again, and rows whose revision changed report dataChanged.
class TimelineModel final : public SpanListModel<TimelineRow> {
public:
    using SpanListModel::SpanListModel;

    void apply(std::vector<TimelineRow> rows);
    // The `count` rows from `first` become `rows`: the ones at either end that
    // keep their ids change in place, the others are removed and inserted.
    void replace(int first, int count, std::vector<TimelineRow> rows);

    const TimelineRow* rowAt(int row) const;
    const TimelineRow* rowAt(const QModelIndex& index) const { return rowAt(index.row()); }
    // The row of a run's first message, or -1.
    int rowOf(const QString& id) const;
    const std::vector<TimelineRow>& rows() const { return _rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TimelineRow> _rows;
};

}  // namespace vornex
