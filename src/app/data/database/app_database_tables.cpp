/*
 * Checks at compile time that records and value sets fit their table schemas, and defines the
 * longer descriptor functions and the builders of the deal value sets. The checks need no call: a
 * member whose type no longer fits its column stops the build here.
 */
#include "data/database/app_database_tables.h"

namespace vornex::db {

namespace {

// Each record's and value set's member types follow their columns' kinds and
// nullability.
template <typename Record, typename Companion>
constexpr bool agreesWithColumns() {
    bool ok = detail::agrees(RecordTraits<Record>::fields, RecordTraits<Record>::table().columns,
                             detail::Plain{});
    // A table without a value set passes void, as MessageReaction does, and has only its record
    // checked.
    if constexpr (!std::is_void_v<Companion>) {
        ok = ok && detail::agrees(CompanionTraits<Companion>::fields,
                                  CompanionTraits<Companion>::table().columns, detail::OfValue{});
    }
    return ok;
}
// A new table needs its own line here, or its types go unchecked.
static_assert(agreesWithColumns<User, UsersCompanion>());
static_assert(agreesWithColumns<Chat, ChatsCompanion>());
static_assert(agreesWithColumns<ChatMember, ChatMembersCompanion>());
static_assert(agreesWithColumns<Message, MessagesCompanion>());
static_assert(agreesWithColumns<MessageReaction, void>());
static_assert(agreesWithColumns<OutboundQueueData, OutboundQueueCompanion>());
static_assert(agreesWithColumns<PactoraGroup, PactoraGroupsCompanion>());
static_assert(agreesWithColumns<PactoraMessage, PactoraMessagesCompanion>());

}  // namespace

QString ColumnDescriptor::check() const {
    // SQLite has no separate boolean type, so this constraint is what keeps other numbers out of
    // the column.
    if (schema->kind != ColumnKind::Bool) return {};
    return QStringLiteral("CHECK (\"") + name() + QStringLiteral("\" IN (0, 1))");
}

QString ColumnDescriptor::qualifiedName() const {
    return u'"' + tableName + QStringLiteral("\".\"") + name() + u'"';
}

std::vector<ColumnDescriptor> TableDescriptor::columns() const {
    std::vector<ColumnDescriptor> result;
    for (int i = 0; i < int(_schema->columns.size()); ++i) result.push_back(column(i));
    return result;
}

std::vector<ColumnDescriptor> TableDescriptor::primaryKey() const {
    std::vector<ColumnDescriptor> result;
    // The key holds positions in the column list: chat_members has {0, 1}, which gives chat_id and
    // then user_id.
    for (int index : _schema->primaryKey) result.push_back(column(index));
    return result;
}

PactoraGroupsCompanion PactoraGroupsCompanion::insert(
    QString id, QString paID, QString buyerMongoId, QString sellerMongoId, QString buyerCallSign,
    QString sellerCallSign, QString productMongoId, QString productTitle, double productPrice,
    qint64 step, QString status, QString membersJson, QString unreadCountsJson) {
    // The members not assigned below stay absent, so createdAt is left to its column default and
    // agreedPrice to null unless the caller fills them in afterwards.
    PactoraGroupsCompanion c;
    c.id = std::move(id);
    c.paID = std::move(paID);
    c.buyerMongoId = std::move(buyerMongoId);
    c.sellerMongoId = std::move(sellerMongoId);
    c.buyerCallSign = std::move(buyerCallSign);
    c.sellerCallSign = std::move(sellerCallSign);
    c.productMongoId = std::move(productMongoId);
    c.productTitle = std::move(productTitle);
    c.productPrice = productPrice;
    c.step = step;
    c.status = std::move(status);
    c.membersJson = std::move(membersJson);
    c.unreadCountsJson = std::move(unreadCountsJson);
    return c;
}

PactoraMessagesCompanion PactoraMessagesCompanion::insert(QString id, QString paID,
                                                          QString senderId, QString senderCallSign,
                                                          QString senderType, QString content) {
    PactoraMessagesCompanion c;
    c.id = std::move(id);
    c.paID = std::move(paID);
    c.senderId = std::move(senderId);
    c.senderCallSign = std::move(senderCallSign);
    c.senderType = std::move(senderType);
    c.content = std::move(content);
    return c;
}

namespace {
// Presence is tested, not content: a null that was given still replaces the old value, while an
// absent value leaves it.
template <typename T>
void overlay(Value<T>& target, const Value<T>& change) {
    if (change.present()) target = change;
}
}  // namespace

PactoraMessagesCompanion PactoraMessagesCompanion::copyWith(
    const PactoraMessagesCompanion& changes) const {
    PactoraMessagesCompanion copy = *this;
    // The member list in CompanionTraits drives the copy, so a column missing there would not be
    // taken over from changes.
    std::apply([&](auto... member) { (overlay(copy.*member, changes.*member), ...); },
               CompanionTraits<PactoraMessagesCompanion>::fields);
    // rowid is not part of that list and needs its own step.
    overlay(copy.rowid, changes.rowid);
    return copy;
}

}  // namespace vornex::db
