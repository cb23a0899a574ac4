#pragma once

#include <QString>

#include "data/models/model_read_error.h"
#include "platform/firebase/firestore_value.h"
#include "platform/json/json.h"

namespace vornex {

// The summary of a quoted message that a reply carries.
struct ReplyToSnapshot {
    QString messageId;
    QString senderCallSign;
    QString senderType;
    QString contentPreview;
    QString type = QStringLiteral("text");

    // Missing texts read as empty ("type" as "text"); a present value that is
    // not text throws ModelReadError.
    static ReplyToSnapshot fromMap(const firestore::Map& map);
    static ReplyToSnapshot fromMap(const Json& map);
    Json toMap() const;

    bool operator==(const ReplyToSnapshot&) const = default;
};

}  // namespace vornex
