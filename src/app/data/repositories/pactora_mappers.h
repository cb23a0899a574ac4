#pragma once

#include <QString>
#include <map>
#include <optional>
#include <stdexcept>

#include "data/database/app_database_tables.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "platform/async/clock.h"

// The only bridge between the deal models (vornex::PactoraGroup,
// vornex::PactoraMessage) and the deal cache's rows of the same names
// (vornex::db). Empty JSON columns of a message are left out of its value set,
// so an upsert keeps what is stored; every column of a deal is written.
namespace vornex {

// A cached row that cannot stand for its model; callers converting many rows
// skip it.
class CacheRowError : public std::runtime_error {
public:
    explicit CacheRowError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The JSON columns that commands write on their own, in the form the mappers
// write them.
namespace PactoraCacheJson {
// None (NULL) for an empty map or list.
std::optional<QString> reactions(const PactoraMessage::Reactions& reactions);
std::optional<QString> texts(const QStringList& texts);
QString unreadCounts(const std::map<QString, qint64>& counts);
// A column that holds no such map reads as an empty one.
std::map<QString, qint64> readUnreadCounts(const QString& column);
}  // namespace PactoraCacheJson

namespace PactoraMessageMapper {
// cached_at is the clock's now.
db::PactoraMessagesCompanion toCompanion(const PactoraMessage& message,
                                         const Clock& clock = Clock::system());
}  // namespace PactoraMessageMapper

namespace PactoraGroupMapper {
// cached_at stays absent: a row keeps the time of its first caching.
db::PactoraGroupsCompanion toCompanion(const PactoraGroup& group);
}  // namespace PactoraGroupMapper

namespace DomainGroupMapper {
// Unreadable JSON columns read as empty; a deal number that is not a number
// throws CacheRowError.
PactoraGroup toDomain(const db::PactoraGroup& row);
}  // namespace DomainGroupMapper

namespace DomainMessageMapper {
// Unreadable JSON columns read as empty (a reply as none).
PactoraMessage toDomain(const db::PactoraMessage& row);
}  // namespace DomainMessageMapper

}  // namespace vornex
