#pragma once

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "data/models/message_model.h"
#include "platform/async/alive_token.h"

namespace vornex {

// The quoted texts of the open chat's replies, for the timeline's model: each
// quoted message is looked up once per list of the chat (the lookup runs off
// the UI thread, in the store), never per paint. A new list looks them up
// again, since a quoted message may have been edited or deleted.
class ReplyQuotes {
public:
    using Lookup = std::function<QCoro::Task<std::optional<MessageModel>>(QString messageId)>;

    // `changed` runs when a looked-up quote arrives.
    ReplyQuotes(Lookup lookup, std::function<void()> changed);

    void setMessages(const std::vector<MessageModel>& messages);
    // The quoted message's content; none while looking, when it is not
    // stored, or without content.
    std::optional<QString> quote(const QString& messageId) const;
    int lookups() const { return _lookups; }

private:
    QCoro::Task<> _lookUp(QString messageId, quint64 generation);

    Lookup _lookup;
    std::function<void()> _changed;
    QHash<QString, std::optional<QString>> _quotes;
    quint64 _generation = 0;
    int _lookups = 0;
    AliveGuard _alive;
};

}  // namespace vornex
