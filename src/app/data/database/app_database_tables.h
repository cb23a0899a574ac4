/*
 * Describes the tables of the local SQLite store as constexpr data and as C++ types that follow
 * it. For each table a column array and a key array form a TableSchema; traits tie the record, and
 * the value set where there is one, to that schema through tuples of member pointers, and a class
 * derived from TypedTable gives queries named columns, aliases, checks and row mapping. All of
 * this is joined by position: the nth column, the nth tuple entry and column(n) belong together,
 * so a column that is added or moved must be changed in each of these places.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/database/table_schema.h"

// The eight tables of the local store: for each, its columns in their fixed
// order, the row record (one row as read), the value set (one optional value
// per column, the form in which rows are written) and the table descriptor.
// The deal records PactoraGroup and PactoraMessage here are not the domain
// models of the same names.
namespace vornex::db {

// A column as queries see it: its table's name (or alias) with its schema.
struct ColumnDescriptor {
    // Points to a column schema that this struct does not own. The accessors below read through it
    // without a test, so a default-built descriptor must be given a schema before one of them is
    // called.
    const ColumnSchema* schema = nullptr;
    // Holds the alias when the table has one, so qualifiedName() of email under the alias u gives
    // "u"."email".
    QString tableName;

    QString name() const { return QString::fromLatin1(schema->name); }
    ColumnKind kind() const { return schema->kind; }
    bool nullable() const { return schema->nullable; }
    QString defaultSql() const { return QString::fromLatin1(schema->defaultSql); }
    // 'CHECK ("c" IN (0, 1))' for a bool column, else empty.
    QString check() const;
    // '"table"."column"'
    QString qualifiedName() const;
};

// Gives access to one table's schema under its own name or an alias, which lets a query use the
// same table twice. It keeps only a pointer to the schema, so the schema must outlive the
// descriptor; the tables below pass inline constexpr objects, which live as long as the program.
class TableDescriptor {
public:
    TableDescriptor(const TableSchema& schema, QString alias)
        : _schema(&schema), _alias(std::move(alias)) {}

    // The alias when the descriptor has one, else the table's SQL name.
    QString tableName() const { return _alias.isEmpty() ? actualTableName() : _alias; }
    // Stays the stored name even under an alias. For UsersTable("u") this is users while
    // tableName() is u, so a FROM clause can be built from the two.
    QString actualTableName() const { return QString::fromLatin1(_schema->name); }
    const TableSchema& schema() const { return *_schema; }
    // index is a zero-based position in the schema's column list and must lie inside it. The table
    // name is taken at this moment, so the result carries the alias with it and does not depend on
    // this object afterwards.
    ColumnDescriptor column(int index) const { return {&_schema->columns[index], tableName()}; }
    std::vector<ColumnDescriptor> columns() const;
    std::vector<ColumnDescriptor> primaryKey() const;
    // Built from the schema alone, so an alias has no effect on the statement.
    QString createStatement() const { return createTableStatement(*_schema); }

private:
    const TableSchema* _schema;
    QString _alias;
};

// Adds the record and value set types of one table to the descriptor, so that checks and row
// mapping are typed. Companion is void for a table that has no value set; its rows can still be
// mapped and whole records can still be checked.
template <typename Record, typename Companion = void>
class TypedTable : public TableDescriptor {
public:
    using TableDescriptor::TableDescriptor;

    // Checks a complete record. The rules themselves live in checkColumns, which both overloads
    // call, so a record and a value set of the same table are judged alike. isInserting is passed
    // on unchanged.
    std::vector<Problem> insertCheck(const Record& record, bool isInserting) const {
        return checkColumns(schema(), columnMap(record), isInserting);
    }
    // Being a template, this overload also accepts the value set of another table and then stops
    // at the assertion with a clear message. A ChatsCompanion given to a UsersTable fails to
    // compile, and where Companion is void every value set does.
    template <ValueSet C>
    std::vector<Problem> insertCheck(const C& companion, bool isInserting) const {
        static_assert(std::is_same_v<C, Companion>, "a value set of another table");
        return checkColumns(schema(), columnMap(companion), isInserting);
    }

    // Reads the row the statement stands on, by column label.
    Record map(const platform::Statement& row, QStringView prefix = {}) const {
        // Columns are found by label, so the order of the SELECT list does not matter. The prefix
        // goes to the lookup, for rows whose labels carry a leading part. The lookup is built anew
        // on each call, from the statement passed in.
        return readRecord<Record>(row, columnLookup(schema(), row, prefix));
    }
};

// users
inline constexpr ColumnSchema usersColumns[] = {
    {"id", "id", ColumnKind::Text, false, {}, true},
    {"email", "email", ColumnKind::Text, false, {}, true},
    {"display_name", "displayName", ColumnKind::Text, false, {}, true},
    {"mongo_user_id", "mongoUserId", ColumnKind::Text, true, {}, false},
    {"photo_url", "photoUrl", ColumnKind::Text, true, {}, false},
    {"phone_number", "phoneNumber", ColumnKind::Text, true, {}, false},
    {"last_seen", "lastSeen", ColumnKind::DateTime, true, {}, false},
    {"is_online", "isOnline", ColumnKind::Bool, false, "0", false},
    {"created_at", "createdAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"updated_at", "updatedAt", ColumnKind::DateTime, false, currentTimeDefault, false},
};
// Positions in usersColumns, not names: 0 is id. If a column is ever put before id, this number
// must follow it.
inline constexpr int usersKey[] = {0};
// inline makes this one object across all source files, so the pointers that descriptors keep to
// it are the same everywhere.
inline constexpr TableSchema usersSchema{"users", usersColumns, usersKey};

// One row of users as read. A column that allows null is a std::optional member and one that does
// not is a plain member, so a null photo_url is an empty optional and not an empty string. The
// assertions in app_database_tables.cpp hold the member types to the schema.
struct User {
    QString id;
    QString email;
    QString displayName;
    std::optional<QString> mongoUserId;
    std::optional<QString> photoUrl;
    std::optional<QString> phoneNumber;
    std::optional<QDateTime> lastSeen;
    // The initializer gives a User built in code a definite value; without it a plain bool could
    // be left indeterminate.
    bool isOnline = false;
    // Invalid until set: a default-built QDateTime holds no time, and the column's SQL default
    // does not reach a record built in code.
    QDateTime createdAt;
    QDateTime updatedAt;
};

// The values to write to a users row, each either given or absent. Absence is distinct from null,
// which lets the same type serve a complete insert and a change of a few columns.
struct UsersCompanion {
    Value<QString> id;
    Value<QString> email;
    Value<QString> displayName;
    // Three states are possible: absent, given as null, and given as text. The outer Value says
    // whether there is something to write, the inner optional says what.
    Value<std::optional<QString>> mongoUserId;
    Value<std::optional<QString>> photoUrl;
    Value<std::optional<QString>> phoneNumber;
    Value<std::optional<QDateTime>> lastSeen;
    Value<bool> isOnline;
    Value<QDateTime> createdAt;
    Value<QDateTime> updatedAt;
    // SQLite's own row number, which is separate from the text key. It is in neither the schema
    // nor the fields tuple, so code that walks that tuple does not see it.
    Value<qint64> rowid;
};

// Lets generic code that knows only the record type, such as agreesWithColumns, find the schema
// and the members.
template <>
struct RecordTraits<User> {
    static constexpr std::string_view name = "User";
    static constexpr const TableSchema& table() { return usersSchema; }
    // Entry n belongs to column n. A member pointer carries a type but no name, so two neighbours
    // of equal type, such as email and displayName, could change places without a compile error;
    // their order has to be kept by hand.
    static constexpr auto fields = std::make_tuple(
        &User::id, &User::email, &User::displayName, &User::mongoUserId, &User::photoUrl,
        &User::phoneNumber, &User::lastSeen, &User::isOnline, &User::createdAt, &User::updatedAt);
};
// Names the same schema as RecordTraits<User>, so the record and the value set are held to one
// column list.
template <>
struct CompanionTraits<UsersCompanion> {
    static constexpr std::string_view name = "UsersCompanion";
    static constexpr const TableSchema& table() { return usersSchema; }
    static constexpr auto fields = std::make_tuple(
        &UsersCompanion::id, &UsersCompanion::email, &UsersCompanion::displayName,
        &UsersCompanion::mongoUserId, &UsersCompanion::photoUrl, &UsersCompanion::phoneNumber,
        &UsersCompanion::lastSeen, &UsersCompanion::isOnline, &UsersCompanion::createdAt,
        &UsersCompanion::updatedAt);
};

// The users table as queries use it. The accessors hold no data of their own; each is a name for
// one position of the column list.
class UsersTable : public TypedTable<User, UsersCompanion> {
public:
    explicit UsersTable(QString alias = {}) : TypedTable(usersSchema, std::move(alias)) {}
    // Returns a new descriptor and leaves this one as it was; an alias set earlier is replaced,
    // not extended.
    UsersTable createAlias(QString alias) const { return UsersTable(std::move(alias)); }

    // The numbers follow usersColumns from 0, so column(3) is mongo_user_id. They are plain
    // literals that the compile-time type checks do not cover, and an inserted column shifts all
    // those after it.
    ColumnDescriptor id() const { return column(0); }
    ColumnDescriptor email() const { return column(1); }
    ColumnDescriptor displayName() const { return column(2); }
    ColumnDescriptor mongoUserId() const { return column(3); }
    ColumnDescriptor photoUrl() const { return column(4); }
    ColumnDescriptor phoneNumber() const { return column(5); }
    ColumnDescriptor lastSeen() const { return column(6); }
    ColumnDescriptor isOnline() const { return column(7); }
    ColumnDescriptor createdAt() const { return column(8); }
    ColumnDescriptor updatedAt() const { return column(9); }
};

// chats
inline constexpr ColumnSchema chatsColumns[] = {
    {"id", "id", ColumnKind::Text, false, {}, true},
    {"name", "name", ColumnKind::Text, true, {}, false},
    {"description", "description", ColumnKind::Text, true, {}, false},
    {"photo_url", "photoUrl", ColumnKind::Text, true, {}, false},
    {"type", "type", ColumnKind::Text, false, "'direct'", false},
    {"created_by", "createdBy", ColumnKind::Text, false, {}, true},
    {"created_at", "createdAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"updated_at", "updatedAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"last_message_id", "lastMessageId", ColumnKind::Text, true, {}, false},
    {"last_message_at", "lastMessageAt", ColumnKind::DateTime, true, {}, false},
    {"unread_count", "unreadCount", ColumnKind::Integer, false, "0", false},
    {"is_muted", "isMuted", ColumnKind::Bool, false, "0", false},
    {"is_pinned", "isPinned", ColumnKind::Bool, false, "0", false},
    {"is_archived", "isArchived", ColumnKind::Bool, false, "0", false},
};
// The id alone identifies a chat, so insertOrUpdateChat with a known id changes the stored row.
inline constexpr int chatsKey[] = {0};
// The descriptor, the traits and the create statement all read from here, so a change to the
// columns also changes the SQL that creates the table. A table that already exists in a database
// is not altered by that statement.
inline constexpr TableSchema chatsSchema{"chats", chatsColumns, chatsKey};

struct Chat {
    QString id;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> photoUrl;
    // The column default 'direct' works only in SQL; a Chat built in code starts with an empty
    // type.
    QString type;
    QString createdBy;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Plain text, with no reference to messages declared in the column list, so the id can outlive
    // the message it names, for example after clearMessagesForChat, which deletes from messages
    // only.
    std::optional<QString> lastMessageId;
    std::optional<QDateTime> lastMessageAt;
    // A stored number, not one counted from messages. The message methods in
    // app_database_direct_chat.cpp do not change it, so their callers have to keep it up to date.
    qint64 unreadCount = 0;
    bool isMuted = false;
    bool isPinned = false;
    bool isArchived = false;
};

// For a new chat, id and createdBy are the values that have neither a default nor permission to be
// null; the rest may stay absent.
struct ChatsCompanion {
    Value<QString> id;
    Value<std::optional<QString>> name;
    Value<std::optional<QString>> description;
    Value<std::optional<QString>> photoUrl;
    Value<QString> type;
    Value<QString> createdBy;
    Value<QDateTime> createdAt;
    Value<QDateTime> updatedAt;
    Value<std::optional<QString>> lastMessageId;
    Value<std::optional<QDateTime>> lastMessageAt;
    // A given 0 is not the same as an absent value: the first sets the count to zero, the second
    // says nothing about it.
    Value<qint64> unreadCount;
    Value<bool> isMuted;
    Value<bool> isPinned;
    Value<bool> isArchived;
    Value<qint64> rowid;
};

template <>
struct RecordTraits<Chat> {
    static constexpr std::string_view name = "Chat";
    static constexpr const TableSchema& table() { return chatsSchema; }
    // Fourteen entries for fourteen columns: unreadCount is entry 10 counted from 0, position 10
    // in chatsColumns and column(10) in ChatsTable.
    static constexpr auto fields = std::make_tuple(
        &Chat::id, &Chat::name, &Chat::description, &Chat::photoUrl, &Chat::type, &Chat::createdBy,
        &Chat::createdAt, &Chat::updatedAt, &Chat::lastMessageId, &Chat::lastMessageAt,
        &Chat::unreadCount, &Chat::isMuted, &Chat::isPinned, &Chat::isArchived);
};
template <>
struct CompanionTraits<ChatsCompanion> {
    static constexpr std::string_view name = "ChatsCompanion";
    static constexpr const TableSchema& table() { return chatsSchema; }
    static constexpr auto fields = std::make_tuple(
        &ChatsCompanion::id, &ChatsCompanion::name, &ChatsCompanion::description,
        &ChatsCompanion::photoUrl, &ChatsCompanion::type, &ChatsCompanion::createdBy,
        &ChatsCompanion::createdAt, &ChatsCompanion::updatedAt, &ChatsCompanion::lastMessageId,
        &ChatsCompanion::lastMessageAt, &ChatsCompanion::unreadCount, &ChatsCompanion::isMuted,
        &ChatsCompanion::isPinned, &ChatsCompanion::isArchived);
};

class ChatsTable : public TypedTable<Chat, ChatsCompanion> {
public:
    explicit ChatsTable(QString alias = {}) : TypedTable(chatsSchema, std::move(alias)) {}
    ChatsTable createAlias(QString alias) const { return ChatsTable(std::move(alias)); }

    ColumnDescriptor id() const { return column(0); }
    // These accessors return column descriptors for building SQL, not values; the name stored in a
    // row comes from map().
    ColumnDescriptor name() const { return column(1); }
    ColumnDescriptor description() const { return column(2); }
    ColumnDescriptor photoUrl() const { return column(3); }
    ColumnDescriptor type() const { return column(4); }
    ColumnDescriptor createdBy() const { return column(5); }
    ColumnDescriptor createdAt() const { return column(6); }
    ColumnDescriptor updatedAt() const { return column(7); }
    ColumnDescriptor lastMessageId() const { return column(8); }
    ColumnDescriptor lastMessageAt() const { return column(9); }
    ColumnDescriptor unreadCount() const { return column(10); }
    // The flags are bool columns, so check() yields a constraint for them, here CHECK ("is_muted"
    // IN (0, 1)).
    ColumnDescriptor isMuted() const { return column(11); }
    ColumnDescriptor isPinned() const { return column(12); }
    ColumnDescriptor isArchived() const { return column(13); }
};

// chat_members
inline constexpr ColumnSchema chatMembersColumns[] = {
    {"chat_id", "chatId", ColumnKind::Text, false, {}, true},
    {"user_id", "userId", ColumnKind::Text, false, {}, true},
    {"role", "role", ColumnKind::Text, false, "'member'", false},
    {"joined_at", "joinedAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"last_read_at", "lastReadAt", ColumnKind::DateTime, true, {}, false},
    {"has_left", "hasLeft", ColumnKind::Bool, false, "0", false},
    {"left_at", "leftAt", ColumnKind::DateTime, true, {}, false},
};
// The key is the pair of chat_id and user_id, so a user has at most one row in each chat. Adding
// the same member again through addChatMember therefore meets the old row and does not make a
// second one.
inline constexpr int chatMembersKey[] = {0, 1};
inline constexpr TableSchema chatMembersSchema{"chat_members", chatMembersColumns, chatMembersKey};

struct ChatMember {
    QString chatId;
    QString userId;
    QString role;
    QDateTime joinedAt;
    std::optional<QDateTime> lastReadAt;
    // Marks a departed member, whose row stays in the table; getChatMembers returns only rows
    // where this is 0.
    bool hasLeft = false;
    // Separate from hasLeft. Nothing in the column list ties the two together, so code that sets
    // one has to see to the other as well.
    std::optional<QDateTime> leftAt;
};

// chatId and userId must both be given for a new row, as they form the key and have no default.
struct ChatMembersCompanion {
    Value<QString> chatId;
    Value<QString> userId;
    Value<QString> role;
    Value<QDateTime> joinedAt;
    Value<std::optional<QDateTime>> lastReadAt;
    Value<bool> hasLeft;
    Value<std::optional<QDateTime>> leftAt;
    Value<qint64> rowid;
};

template <>
struct RecordTraits<ChatMember> {
    static constexpr std::string_view name = "ChatMember";
    static constexpr const TableSchema& table() { return chatMembersSchema; }
    static constexpr auto fields = std::make_tuple(
        &ChatMember::chatId, &ChatMember::userId, &ChatMember::role, &ChatMember::joinedAt,
        &ChatMember::lastReadAt, &ChatMember::hasLeft, &ChatMember::leftAt);
};
template <>
struct CompanionTraits<ChatMembersCompanion> {
    static constexpr std::string_view name = "ChatMembersCompanion";
    static constexpr const TableSchema& table() { return chatMembersSchema; }
    static constexpr auto fields = std::make_tuple(
        &ChatMembersCompanion::chatId, &ChatMembersCompanion::userId, &ChatMembersCompanion::role,
        &ChatMembersCompanion::joinedAt, &ChatMembersCompanion::lastReadAt,
        &ChatMembersCompanion::hasLeft, &ChatMembersCompanion::leftAt);
};

// primaryKey() returns two descriptors for this table, so code that builds a key condition must
// join them and not take the first alone.
class ChatMembersTable : public TypedTable<ChatMember, ChatMembersCompanion> {
public:
    explicit ChatMembersTable(QString alias = {})
        : TypedTable(chatMembersSchema, std::move(alias)) {}
    ChatMembersTable createAlias(QString alias) const { return ChatMembersTable(std::move(alias)); }

    ColumnDescriptor chatId() const { return column(0); }
    ColumnDescriptor userId() const { return column(1); }
    ColumnDescriptor role() const { return column(2); }
    ColumnDescriptor joinedAt() const { return column(3); }
    ColumnDescriptor lastReadAt() const { return column(4); }
    ColumnDescriptor hasLeft() const { return column(5); }
    ColumnDescriptor leftAt() const { return column(6); }
};

// messages
inline constexpr ColumnSchema messagesColumns[] = {
    {"id", "id", ColumnKind::Text, false, {}, true},
    {"chat_id", "chatId", ColumnKind::Text, false, {}, true},
    {"sender_id", "senderId", ColumnKind::Text, false, {}, true},
    {"reply_to_id", "replyToId", ColumnKind::Text, true, {}, false},
    {"type", "type", ColumnKind::Text, false, "'text'", false},
    {"content", "content", ColumnKind::Text, true, {}, false},
    {"metadata", "metadata", ColumnKind::Text, true, {}, false},
    {"timestamp", "timestamp", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"status", "status", ColumnKind::Text, false, "'sending'", false},
    {"server_timestamp", "serverTimestamp", ColumnKind::Integer, true, {}, false},
    {"is_edited", "isEdited", ColumnKind::Bool, false, "0", false},
    {"edited_at", "editedAt", ColumnKind::DateTime, true, {}, false},
    {"is_deleted", "isDeleted", ColumnKind::Bool, false, "0", false},
    {"deleted_at", "deletedAt", ColumnKind::DateTime, true, {}, false},
    {"local_path", "localPath", ColumnKind::Text, true, {}, false},
};
// The message id is also the key of outbound_queue, which is how the two rows are matched.
inline constexpr int messagesKey[] = {0};
inline constexpr TableSchema messagesSchema{"messages", messagesColumns, messagesKey};

// One row of messages, including those marked deleted: the mark is a column like the others, and
// filtering is left to each query.
struct Message {
    QString id;
    QString chatId;
    QString senderId;
    std::optional<QString> replyToId;
    QString type;
    std::optional<QString> content;
    std::optional<QString> metadata;
    // The time by which getMessagesForChat and searchMessages sort, newest first.
    QDateTime timestamp;
    // Kept as text, with 'sending' as the SQL default. removeSettledOutboundEntries treats 'sent',
    // 'delivered' and 'read' as finished, so a new final status has to be added there too, or that
    // clean-up leaves its queue entries in place.
    QString status;
    // An integer column, unlike the DateTime ones around it, so the member is a plain number and
    // not a QDateTime.
    std::optional<qint64> serverTimestamp;
    bool isEdited = false;
    std::optional<QDateTime> editedAt;
    // A soft deletion. getMessagesForChat and searchMessages skip such rows, while getMessageById
    // still returns them.
    bool isDeleted = false;
    std::optional<QDateTime> deletedAt;
    std::optional<QString> localPath;
};

// Serves whole messages in insertMessage and partial changes in updateMessage. For a new row, id,
// chatId and senderId have to be given, since they have no default and do not allow null.
struct MessagesCompanion {
    Value<QString> id;
    Value<QString> chatId;
    Value<QString> senderId;
    Value<std::optional<QString>> replyToId;
    Value<QString> type;
    Value<std::optional<QString>> content;
    Value<std::optional<QString>> metadata;
    Value<QDateTime> timestamp;
    Value<QString> status;
    Value<std::optional<qint64>> serverTimestamp;
    Value<bool> isEdited;
    Value<std::optional<QDateTime>> editedAt;
    Value<bool> isDeleted;
    Value<std::optional<QDateTime>> deletedAt;
    Value<std::optional<QString>> localPath;
    Value<qint64> rowid;
};

template <>
struct RecordTraits<Message> {
    static constexpr std::string_view name = "Message";
    static constexpr const TableSchema& table() { return messagesSchema; }
    // type and content are neighbours of different types, QString and std::optional<QString>, so
    // exchanging them is caught by the type check. Exchanging chatId and senderId is not, since
    // both are QString.
    static constexpr auto fields = std::make_tuple(
        &Message::id, &Message::chatId, &Message::senderId, &Message::replyToId, &Message::type,
        &Message::content, &Message::metadata, &Message::timestamp, &Message::status,
        &Message::serverTimestamp, &Message::isEdited, &Message::editedAt, &Message::isDeleted,
        &Message::deletedAt, &Message::localPath);
};
template <>
struct CompanionTraits<MessagesCompanion> {
    static constexpr std::string_view name = "MessagesCompanion";
    static constexpr const TableSchema& table() { return messagesSchema; }
    static constexpr auto fields = std::make_tuple(
        &MessagesCompanion::id, &MessagesCompanion::chatId, &MessagesCompanion::senderId,
        &MessagesCompanion::replyToId, &MessagesCompanion::type, &MessagesCompanion::content,
        &MessagesCompanion::metadata, &MessagesCompanion::timestamp, &MessagesCompanion::status,
        &MessagesCompanion::serverTimestamp, &MessagesCompanion::isEdited,
        &MessagesCompanion::editedAt, &MessagesCompanion::isDeleted, &MessagesCompanion::deletedAt,
        &MessagesCompanion::localPath);
};

// Describes the messages table only. The index messages_fts, which searchMessages reads, has no
// descriptor here.
class MessagesTable : public TypedTable<Message, MessagesCompanion> {
public:
    explicit MessagesTable(QString alias = {}) : TypedTable(messagesSchema, std::move(alias)) {}
    MessagesTable createAlias(QString alias) const { return MessagesTable(std::move(alias)); }

    ColumnDescriptor id() const { return column(0); }
    ColumnDescriptor chatId() const { return column(1); }
    ColumnDescriptor senderId() const { return column(2); }
    ColumnDescriptor replyToId() const { return column(3); }
    ColumnDescriptor type() const { return column(4); }
    ColumnDescriptor content() const { return column(5); }
    ColumnDescriptor metadata() const { return column(6); }
    ColumnDescriptor timestamp() const { return column(7); }
    ColumnDescriptor status() const { return column(8); }
    ColumnDescriptor serverTimestamp() const { return column(9); }
    ColumnDescriptor isEdited() const { return column(10); }
    ColumnDescriptor editedAt() const { return column(11); }
    ColumnDescriptor isDeleted() const { return column(12); }
    ColumnDescriptor deletedAt() const { return column(13); }
    ColumnDescriptor localPath() const { return column(14); }
};

// message_reactions
inline constexpr ColumnSchema messageReactionsColumns[] = {
    {"message_id", "messageId", ColumnKind::Text, false, {}, false},
    {"user_id", "userId", ColumnKind::Text, false, {}, false},
    {"emoji", "emoji", ColumnKind::Text, false, {}, false},
    {"created_at", "createdAt", ColumnKind::DateTime, false, currentTimeDefault, false},
};
// The three columns together form the key: one user may put several different emoji on a message,
// but the same emoji only once.
inline constexpr int messageReactionsKey[] = {0, 1, 2};
inline constexpr TableSchema messageReactionsSchema{"message_reactions", messageReactionsColumns,
                                                    messageReactionsKey};

struct MessageReaction {
    QString messageId;
    QString userId;
    QString emoji;
    QDateTime createdAt;
};

// There is no matching CompanionTraits, because this table has no value set; the check in
// app_database_tables.cpp passes void for that reason.
template <>
struct RecordTraits<MessageReaction> {
    static constexpr std::string_view name = "MessageReaction";
    static constexpr const TableSchema& table() { return messageReactionsSchema; }
    static constexpr auto fields =
        std::make_tuple(&MessageReaction::messageId, &MessageReaction::userId,
                        &MessageReaction::emoji, &MessageReaction::createdAt);
};

// Companion takes its default of void, so only the record form of insertCheck can be used. An
// alias is given through the constructor, as there is no createAlias here.
class MessageReactionsTable : public TypedTable<MessageReaction> {
public:
    explicit MessageReactionsTable(QString alias = {})
        : TypedTable(messageReactionsSchema, std::move(alias)) {}

    ColumnDescriptor messageId() const { return column(0); }
    ColumnDescriptor userId() const { return column(1); }
    ColumnDescriptor emoji() const { return column(2); }
    ColumnDescriptor createdAt() const { return column(3); }
};

// outbound_queue
inline constexpr ColumnSchema outboundQueueColumns[] = {
    {"message_id", "messageId", ColumnKind::Text, false, {}, true},
    {"chat_id", "chatId", ColumnKind::Text, false, {}, true},
    {"payload", "payload", ColumnKind::Text, false, {}, true},
    {"retry_count", "retryCount", ColumnKind::Integer, false, "0", false},
    {"created_at", "createdAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"next_retry_at", "nextRetryAt", ColumnKind::DateTime, true, {}, false},
};
// The message id is the key, so a message has at most one waiting entry; queueing it again changes
// that entry.
inline constexpr int outboundQueueKey[] = {0};
inline constexpr TableSchema outboundQueueSchema{"outbound_queue", outboundQueueColumns,
                                                 outboundQueueKey};

// A message waiting to be sent, with the state of its retries. The presence of the row is what
// marks it as waiting: finishOutboundEntry and removeFromOutboundQueue delete it.
struct OutboundQueueData {
    QString messageId;
    QString chatId;
    // Text of a JSON object. updateMessageAndQueuedPayload throws if it cannot be read as one, and
    // finishOutboundEntry compares the text exactly, so the same document written with other
    // spacing or another key order counts as changed.
    QString payload;
    // updateOutboundQueueRetry replaces this with the number it is given and does not add to it.
    qint64 retryCount = 0;
    QDateTime createdAt;
    // Null means due at once. Otherwise getPendingOutboundMessages returns the entry from the
    // moment the clock reaches this time.
    std::optional<QDateTime> nextRetryAt;
};

// A new entry needs messageId, chatId and payload. One with nothing more is due immediately, since
// next_retry_at has no default and so is null.
struct OutboundQueueCompanion {
    Value<QString> messageId;
    Value<QString> chatId;
    Value<QString> payload;
    Value<qint64> retryCount;
    Value<QDateTime> createdAt;
    Value<std::optional<QDateTime>> nextRetryAt;
    Value<qint64> rowid;
};

template <>
struct RecordTraits<OutboundQueueData> {
    static constexpr std::string_view name = "OutboundQueueData";
    static constexpr const TableSchema& table() { return outboundQueueSchema; }
    // The first three entries share the type QString, so only their order says which column each
    // belongs to.
    static constexpr auto fields =
        std::make_tuple(&OutboundQueueData::messageId, &OutboundQueueData::chatId,
                        &OutboundQueueData::payload, &OutboundQueueData::retryCount,
                        &OutboundQueueData::createdAt, &OutboundQueueData::nextRetryAt);
};
template <>
struct CompanionTraits<OutboundQueueCompanion> {
    static constexpr std::string_view name = "OutboundQueueCompanion";
    static constexpr const TableSchema& table() { return outboundQueueSchema; }
    static constexpr auto fields =
        std::make_tuple(&OutboundQueueCompanion::messageId, &OutboundQueueCompanion::chatId,
                        &OutboundQueueCompanion::payload, &OutboundQueueCompanion::retryCount,
                        &OutboundQueueCompanion::createdAt, &OutboundQueueCompanion::nextRetryAt);
};

class OutboundQueueTable : public TypedTable<OutboundQueueData, OutboundQueueCompanion> {
public:
    explicit OutboundQueueTable(QString alias = {})
        : TypedTable(outboundQueueSchema, std::move(alias)) {}
    OutboundQueueTable createAlias(QString alias) const {
        return OutboundQueueTable(std::move(alias));
    }

    ColumnDescriptor messageId() const { return column(0); }
    ColumnDescriptor chatId() const { return column(1); }
    ColumnDescriptor payload() const { return column(2); }
    ColumnDescriptor retryCount() const { return column(3); }
    ColumnDescriptor createdAt() const { return column(4); }
    ColumnDescriptor nextRetryAt() const { return column(5); }
};

// pactora_groups
inline constexpr ColumnSchema pactoraGroupsColumns[] = {
    {"id", "id", ColumnKind::Text, false, {}, true},
    {"pa_i_d", "paID", ColumnKind::Text, false, {}, true},
    {"buyer_mongo_id", "buyerMongoId", ColumnKind::Text, false, {}, true},
    {"seller_mongo_id", "sellerMongoId", ColumnKind::Text, false, {}, true},
    {"buyer_call_sign", "buyerCallSign", ColumnKind::Text, false, {}, true},
    {"seller_call_sign", "sellerCallSign", ColumnKind::Text, false, {}, true},
    {"product_mongo_id", "productMongoId", ColumnKind::Text, false, {}, true},
    {"product_title", "productTitle", ColumnKind::Text, false, {}, true},
    {"product_price", "productPrice", ColumnKind::Real, false, {}, true},
    {"product_image_url", "productImageUrl", ColumnKind::Text, true, {}, false},
    {"step", "step", ColumnKind::Integer, false, {}, true},
    {"status", "status", ColumnKind::Text, false, {}, true},
    {"created_at", "createdAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"updated_at", "updatedAt", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"members_json", "membersJson", ColumnKind::Text, false, {}, true},
    {"unread_counts_json", "unreadCountsJson", ColumnKind::Text, false, {}, true},
    {"whatsapp_group_id", "whatsappGroupId", ColumnKind::Text, true, {}, false},
    {"last_message_at", "lastMessageAt", ColumnKind::DateTime, true, {}, false},
    {"last_message_content", "lastMessageContent", ColumnKind::Text, true, {}, false},
    {"last_message_sender_type", "lastMessageSenderType", ColumnKind::Text, true, {}, false},
    {"agreed_price", "agreedPrice", ColumnKind::Real, true, {}, false},
    {"agreed_shipping", "agreedShipping", ColumnKind::Real, true, {}, false},
    {"closed", "closed", ColumnKind::Bool, false, "0", false},
    {"complete", "complete", ColumnKind::Bool, false, "0", false},
    {"deletion_at", "deletionAt", ColumnKind::DateTime, true, {}, false},
    {"return_status", "returnStatus", ColumnKind::Text, true, {}, false},
    {"return_step", "returnStep", ColumnKind::Integer, true, {}, false},
    {"return_reason", "returnReason", ColumnKind::Text, true, {}, false},
    {"return_tracking", "returnTracking", ColumnKind::Text, true, {}, false},
    {"pinned_message_ids_json", "pinnedMessageIdsJson", ColumnKind::Text, true, {}, false},
    {"cached_at", "cachedAt", ColumnKind::DateTime, false, currentTimeDefault, false},
};
inline constexpr int pactoraGroupsKey[] = {0};
inline constexpr TableSchema pactoraGroupsSchema{"pactora_groups", pactoraGroupsColumns,
                                                 pactoraGroupsKey};

struct PactoraGroup {
    QString id;
    // The SQL name is pa_i_d, and handwritten SQL has to use that spelling.
    QString paID;
    QString buyerMongoId;
    QString sellerMongoId;
    QString buyerCallSign;
    QString sellerCallSign;
    QString productMongoId;
    QString productTitle;
    // A double in a Real column. Binary fractions cannot hold every decimal price exactly, so
    // computed prices should be compared with a tolerance and not with ==.
    double productPrice = 0;
    std::optional<QString> productImageUrl;
    // The 0 only makes the member definite; the column has no default, so an insert has to give a
    // step.
    qint64 step = 0;
    QString status;
    QDateTime createdAt;
    QDateTime updatedAt;
    // Kept as text in one column. Neither the schema nor this record looks inside, so the code
    // that writes it and the code that reads it must agree on the form.
    QString membersJson;
    QString unreadCountsJson;
    std::optional<QString> whatsappGroupId;
    std::optional<QDateTime> lastMessageAt;
    std::optional<QString> lastMessageContent;
    std::optional<QString> lastMessageSenderType;
    // Null and 0 are different: null is no agreed price, 0 is an agreed price of nothing.
    std::optional<double> agreedPrice;
    std::optional<double> agreedShipping;
    // closed and complete are two independent columns, so all four combinations can be stored.
    bool closed = false;
    bool complete = false;
    std::optional<QDateTime> deletionAt;
    // The four return members can be null one by one, and the column list does not force them to
    // be set together.
    std::optional<QString> returnStatus;
    std::optional<qint64> returnStep;
    std::optional<QString> returnReason;
    std::optional<QString> returnTracking;
    std::optional<QString> pinnedMessageIdsJson;
    // The column default applies when a row is inserted without this value; a later update leaves
    // it as it was unless a new time is given.
    QDateTime cachedAt;
};

// insert() below asks for the thirteen columns that have neither a default nor permission to be
// null. When another column of that kind is added, insert() needs a further parameter, or the
// value sets it builds lack a required value.
struct PactoraGroupsCompanion {
    Value<QString> id;
    Value<QString> paID;
    Value<QString> buyerMongoId;
    Value<QString> sellerMongoId;
    Value<QString> buyerCallSign;
    Value<QString> sellerCallSign;
    Value<QString> productMongoId;
    Value<QString> productTitle;
    Value<double> productPrice;
    Value<std::optional<QString>> productImageUrl;
    Value<qint64> step;
    Value<QString> status;
    Value<QDateTime> createdAt;
    Value<QDateTime> updatedAt;
    Value<QString> membersJson;
    Value<QString> unreadCountsJson;
    Value<std::optional<QString>> whatsappGroupId;
    Value<std::optional<QDateTime>> lastMessageAt;
    Value<std::optional<QString>> lastMessageContent;
    Value<std::optional<QString>> lastMessageSenderType;
    Value<std::optional<double>> agreedPrice;
    Value<std::optional<double>> agreedShipping;
    Value<bool> closed;
    Value<bool> complete;
    Value<std::optional<QDateTime>> deletionAt;
    Value<std::optional<QString>> returnStatus;
    Value<std::optional<qint64>> returnStep;
    Value<std::optional<QString>> returnReason;
    Value<std::optional<QString>> returnTracking;
    Value<std::optional<QString>> pinnedMessageIdsJson;
    Value<QDateTime> cachedAt;
    Value<qint64> rowid;

    // Every required value given; all others absent.
    static PactoraGroupsCompanion insert(QString id, QString paID, QString buyerMongoId,
                                         QString sellerMongoId, QString buyerCallSign,
                                         QString sellerCallSign, QString productMongoId,
                                         QString productTitle, double productPrice, qint64 step,
                                         QString status, QString membersJson,
                                         QString unreadCountsJson);
};

template <>
struct RecordTraits<PactoraGroup> {
    static constexpr std::string_view name = "PactoraGroup";
    static constexpr const TableSchema& table() { return pactoraGroupsSchema; }
    // The 31 entries follow pactoraGroupsColumns. The first eight are all QString, so a wrong
    // order among them still compiles and puts values under the wrong columns.
    static constexpr auto fields = std::make_tuple(
        &PactoraGroup::id, &PactoraGroup::paID, &PactoraGroup::buyerMongoId,
        &PactoraGroup::sellerMongoId, &PactoraGroup::buyerCallSign, &PactoraGroup::sellerCallSign,
        &PactoraGroup::productMongoId, &PactoraGroup::productTitle, &PactoraGroup::productPrice,
        &PactoraGroup::productImageUrl, &PactoraGroup::step, &PactoraGroup::status,
        &PactoraGroup::createdAt, &PactoraGroup::updatedAt, &PactoraGroup::membersJson,
        &PactoraGroup::unreadCountsJson, &PactoraGroup::whatsappGroupId,
        &PactoraGroup::lastMessageAt, &PactoraGroup::lastMessageContent,
        &PactoraGroup::lastMessageSenderType, &PactoraGroup::agreedPrice,
        &PactoraGroup::agreedShipping, &PactoraGroup::closed, &PactoraGroup::complete,
        &PactoraGroup::deletionAt, &PactoraGroup::returnStatus, &PactoraGroup::returnStep,
        &PactoraGroup::returnReason, &PactoraGroup::returnTracking,
        &PactoraGroup::pinnedMessageIdsJson, &PactoraGroup::cachedAt);
};
template <>
struct CompanionTraits<PactoraGroupsCompanion> {
    static constexpr std::string_view name = "PactoraGroupsCompanion";
    static constexpr const TableSchema& table() { return pactoraGroupsSchema; }
    static constexpr auto fields = std::make_tuple(
        &PactoraGroupsCompanion::id, &PactoraGroupsCompanion::paID,
        &PactoraGroupsCompanion::buyerMongoId, &PactoraGroupsCompanion::sellerMongoId,
        &PactoraGroupsCompanion::buyerCallSign, &PactoraGroupsCompanion::sellerCallSign,
        &PactoraGroupsCompanion::productMongoId, &PactoraGroupsCompanion::productTitle,
        &PactoraGroupsCompanion::productPrice, &PactoraGroupsCompanion::productImageUrl,
        &PactoraGroupsCompanion::step, &PactoraGroupsCompanion::status,
        &PactoraGroupsCompanion::createdAt, &PactoraGroupsCompanion::updatedAt,
        &PactoraGroupsCompanion::membersJson, &PactoraGroupsCompanion::unreadCountsJson,
        &PactoraGroupsCompanion::whatsappGroupId, &PactoraGroupsCompanion::lastMessageAt,
        &PactoraGroupsCompanion::lastMessageContent, &PactoraGroupsCompanion::lastMessageSenderType,
        &PactoraGroupsCompanion::agreedPrice, &PactoraGroupsCompanion::agreedShipping,
        &PactoraGroupsCompanion::closed, &PactoraGroupsCompanion::complete,
        &PactoraGroupsCompanion::deletionAt, &PactoraGroupsCompanion::returnStatus,
        &PactoraGroupsCompanion::returnStep, &PactoraGroupsCompanion::returnReason,
        &PactoraGroupsCompanion::returnTracking, &PactoraGroupsCompanion::pinnedMessageIdsJson,
        &PactoraGroupsCompanion::cachedAt);
};

class PactoraGroupsTable : public TypedTable<PactoraGroup, PactoraGroupsCompanion> {
public:
    explicit PactoraGroupsTable(QString alias = {})
        : TypedTable(pactoraGroupsSchema, std::move(alias)) {}
    PactoraGroupsTable createAlias(QString alias) const {
        return PactoraGroupsTable(std::move(alias));
    }

    ColumnDescriptor id() const { return column(0); }
    ColumnDescriptor paID() const { return column(1); }
    ColumnDescriptor buyerMongoId() const { return column(2); }
    ColumnDescriptor sellerMongoId() const { return column(3); }
    ColumnDescriptor buyerCallSign() const { return column(4); }
    ColumnDescriptor sellerCallSign() const { return column(5); }
    ColumnDescriptor productMongoId() const { return column(6); }
    ColumnDescriptor productTitle() const { return column(7); }
    ColumnDescriptor productPrice() const { return column(8); }
    ColumnDescriptor productImageUrl() const { return column(9); }
    ColumnDescriptor step() const { return column(10); }
    ColumnDescriptor status() const { return column(11); }
    ColumnDescriptor createdAt() const { return column(12); }
    ColumnDescriptor updatedAt() const { return column(13); }
    ColumnDescriptor membersJson() const { return column(14); }
    ColumnDescriptor unreadCountsJson() const { return column(15); }
    ColumnDescriptor whatsappGroupId() const { return column(16); }
    ColumnDescriptor lastMessageAt() const { return column(17); }
    ColumnDescriptor lastMessageContent() const { return column(18); }
    ColumnDescriptor lastMessageSenderType() const { return column(19); }
    ColumnDescriptor agreedPrice() const { return column(20); }
    ColumnDescriptor agreedShipping() const { return column(21); }
    ColumnDescriptor closed() const { return column(22); }
    ColumnDescriptor complete() const { return column(23); }
    ColumnDescriptor deletionAt() const { return column(24); }
    ColumnDescriptor returnStatus() const { return column(25); }
    ColumnDescriptor returnStep() const { return column(26); }
    ColumnDescriptor returnReason() const { return column(27); }
    ColumnDescriptor returnTracking() const { return column(28); }
    ColumnDescriptor pinnedMessageIdsJson() const { return column(29); }
    // Positions run from 0 to 30. A new column at the end would take 31 and leave the numbers
    // above as they are, while one in the middle moves all that follow.
    ColumnDescriptor cachedAt() const { return column(30); }
};

// pactora_messages
inline constexpr ColumnSchema pactoraMessagesColumns[] = {
    {"id", "id", ColumnKind::Text, false, {}, true},
    {"pa_i_d", "paID", ColumnKind::Text, false, {}, true},
    {"sender_id", "senderId", ColumnKind::Text, false, {}, true},
    {"sender_call_sign", "senderCallSign", ColumnKind::Text, false, {}, true},
    {"sender_type", "senderType", ColumnKind::Text, false, {}, true},
    {"content", "content", ColumnKind::Text, false, {}, true},
    {"type", "type", ColumnKind::Text, false, "'text'", false},
    {"media_urls_json", "mediaUrlsJson", ColumnKind::Text, true, {}, false},
    {"timestamp", "timestamp", ColumnKind::DateTime, false, currentTimeDefault, false},
    {"synced_to_whats_app", "syncedToWhatsApp", ColumnKind::Bool, false, "0", false},
    {"synced_from_whats_app", "syncedFromWhatsApp", ColumnKind::Bool, false, "0", false},
    {"whatsapp_message_id", "whatsappMessageId", ColumnKind::Text, true, {}, false},
    {"confidence", "confidence", ColumnKind::Real, true, {}, false},
    {"status", "status", ColumnKind::Text, false, "'sent'", false},
    {"is_optimistic", "isOptimistic", ColumnKind::Bool, false, "0", false},
    {"is_edited", "isEdited", ColumnKind::Bool, false, "0", false},
    {"is_forwarded", "isForwarded", ColumnKind::Bool, false, "0", false},
    {"is_deleted", "isDeleted", ColumnKind::Bool, false, "0", false},
    {"reply_to_json", "replyToJson", ColumnKind::Text, true, {}, false},
    {"reactions_json", "reactionsJson", ColumnKind::Text, true, {}, false},
    {"mentions_json", "mentionsJson", ColumnKind::Text, true, {}, false},
    {"file_name", "fileName", ColumnKind::Text, true, {}, false},
    {"file_size", "fileSize", ColumnKind::Integer, true, {}, false},
    {"cached_at", "cachedAt", ColumnKind::DateTime, false, currentTimeDefault, false},
};
inline constexpr int pactoraMessagesKey[] = {0};
inline constexpr TableSchema pactoraMessagesSchema{"pactora_messages", pactoraMessagesColumns,
                                                   pactoraMessagesKey};

// Differs from Message in more than its table: content does not allow null, there is no chatId,
// and the status default is 'sent' and not 'sending'.
struct PactoraMessage {
    QString id;
    QString paID;
    QString senderId;
    QString senderCallSign;
    QString senderType;
    // Not nullable, so a message that has only files still needs a text here, even if it is empty.
    QString content;
    QString type;
    std::optional<QString> mediaUrlsJson;
    QDateTime timestamp;
    // This flag and the next are independent columns; neither excludes the other in the schema.
    bool syncedToWhatsApp = false;
    bool syncedFromWhatsApp = false;
    std::optional<QString> whatsappMessageId;
    std::optional<double> confidence;
    QString status;
    // Stored with the row, so the mark is still there after a restart, until the row is written
    // again or removed.
    bool isOptimistic = false;
    bool isEdited = false;
    bool isForwarded = false;
    bool isDeleted = false;
    std::optional<QString> replyToJson;
    std::optional<QString> reactionsJson;
    std::optional<QString> mentionsJson;
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;
    QDateTime cachedAt;
};

// insert() covers the six columns that have neither a default nor permission to be null, and
// copyWith lays one value set over another. Both return a new object, so the one copied from is
// left as it was. With status 'sent' in the base and only isEdited given as true in changes, the
// copy has both.
struct PactoraMessagesCompanion {
    Value<QString> id;
    Value<QString> paID;
    Value<QString> senderId;
    Value<QString> senderCallSign;
    Value<QString> senderType;
    Value<QString> content;
    Value<QString> type;
    Value<std::optional<QString>> mediaUrlsJson;
    Value<QDateTime> timestamp;
    Value<bool> syncedToWhatsApp;
    Value<bool> syncedFromWhatsApp;
    Value<std::optional<QString>> whatsappMessageId;
    Value<std::optional<double>> confidence;
    Value<QString> status;
    Value<bool> isOptimistic;
    Value<bool> isEdited;
    Value<bool> isForwarded;
    Value<bool> isDeleted;
    Value<std::optional<QString>> replyToJson;
    Value<std::optional<QString>> reactionsJson;
    Value<std::optional<QString>> mentionsJson;
    Value<std::optional<QString>> fileName;
    Value<std::optional<qint64>> fileSize;
    Value<QDateTime> cachedAt;
    // copyWith treats this member on its own, because it is not in the fields tuple.
    Value<qint64> rowid;

    // Every required value given; all others absent.
    static PactoraMessagesCompanion insert(QString id, QString paID, QString senderId,
                                           QString senderCallSign, QString senderType,
                                           QString content);
    // This value set with every value present in changes put in its place.
    PactoraMessagesCompanion copyWith(const PactoraMessagesCompanion& changes) const;
};

template <>
struct RecordTraits<PactoraMessage> {
    static constexpr std::string_view name = "PactoraMessage";
    static constexpr const TableSchema& table() { return pactoraMessagesSchema; }
    // Twenty-four entries, in step with pactoraMessagesColumns. The two sync flags, and the four
    // flags from isOptimistic to isDeleted, are runs of plain bool in which the type check cannot
    // notice an exchange.
    static constexpr auto fields = std::make_tuple(
        &PactoraMessage::id, &PactoraMessage::paID, &PactoraMessage::senderId,
        &PactoraMessage::senderCallSign, &PactoraMessage::senderType, &PactoraMessage::content,
        &PactoraMessage::type, &PactoraMessage::mediaUrlsJson, &PactoraMessage::timestamp,
        &PactoraMessage::syncedToWhatsApp, &PactoraMessage::syncedFromWhatsApp,
        &PactoraMessage::whatsappMessageId, &PactoraMessage::confidence, &PactoraMessage::status,
        &PactoraMessage::isOptimistic, &PactoraMessage::isEdited, &PactoraMessage::isForwarded,
        &PactoraMessage::isDeleted, &PactoraMessage::replyToJson, &PactoraMessage::reactionsJson,
        &PactoraMessage::mentionsJson, &PactoraMessage::fileName, &PactoraMessage::fileSize,
        &PactoraMessage::cachedAt);
};
template <>
struct CompanionTraits<PactoraMessagesCompanion> {
    static constexpr std::string_view name = "PactoraMessagesCompanion";
    static constexpr const TableSchema& table() { return pactoraMessagesSchema; }
    // copyWith goes through this tuple, so a member left out of it would keep its old value even
    // when changes gives a new one.
    static constexpr auto fields = std::make_tuple(
        &PactoraMessagesCompanion::id, &PactoraMessagesCompanion::paID,
        &PactoraMessagesCompanion::senderId, &PactoraMessagesCompanion::senderCallSign,
        &PactoraMessagesCompanion::senderType, &PactoraMessagesCompanion::content,
        &PactoraMessagesCompanion::type, &PactoraMessagesCompanion::mediaUrlsJson,
        &PactoraMessagesCompanion::timestamp, &PactoraMessagesCompanion::syncedToWhatsApp,
        &PactoraMessagesCompanion::syncedFromWhatsApp, &PactoraMessagesCompanion::whatsappMessageId,
        &PactoraMessagesCompanion::confidence, &PactoraMessagesCompanion::status,
        &PactoraMessagesCompanion::isOptimistic, &PactoraMessagesCompanion::isEdited,
        &PactoraMessagesCompanion::isForwarded, &PactoraMessagesCompanion::isDeleted,
        &PactoraMessagesCompanion::replyToJson, &PactoraMessagesCompanion::reactionsJson,
        &PactoraMessagesCompanion::mentionsJson, &PactoraMessagesCompanion::fileName,
        &PactoraMessagesCompanion::fileSize, &PactoraMessagesCompanion::cachedAt);
};

// In a join, the table name or alias in qualifiedName() keeps id, status and timestamp apart from
// the columns of the same name in messages.
class PactoraMessagesTable : public TypedTable<PactoraMessage, PactoraMessagesCompanion> {
public:
    explicit PactoraMessagesTable(QString alias = {})
        : TypedTable(pactoraMessagesSchema, std::move(alias)) {}
    PactoraMessagesTable createAlias(QString alias) const {
        return PactoraMessagesTable(std::move(alias));
    }

    ColumnDescriptor id() const { return column(0); }
    ColumnDescriptor paID() const { return column(1); }
    ColumnDescriptor senderId() const { return column(2); }
    ColumnDescriptor senderCallSign() const { return column(3); }
    ColumnDescriptor senderType() const { return column(4); }
    ColumnDescriptor content() const { return column(5); }
    ColumnDescriptor type() const { return column(6); }
    ColumnDescriptor mediaUrlsJson() const { return column(7); }
    ColumnDescriptor timestamp() const { return column(8); }
    ColumnDescriptor syncedToWhatsApp() const { return column(9); }
    // The SQL name is synced_from_whats_app, with whats and app apart, while whatsappMessageId is
    // stored as whatsapp_message_id.
    ColumnDescriptor syncedFromWhatsApp() const { return column(10); }
    ColumnDescriptor whatsappMessageId() const { return column(11); }
    ColumnDescriptor confidence() const { return column(12); }
    ColumnDescriptor status() const { return column(13); }
    ColumnDescriptor isOptimistic() const { return column(14); }
    ColumnDescriptor isEdited() const { return column(15); }
    ColumnDescriptor isForwarded() const { return column(16); }
    ColumnDescriptor isDeleted() const { return column(17); }
    ColumnDescriptor replyToJson() const { return column(18); }
    ColumnDescriptor reactionsJson() const { return column(19); }
    ColumnDescriptor mentionsJson() const { return column(20); }
    ColumnDescriptor fileName() const { return column(21); }
    ColumnDescriptor fileSize() const { return column(22); }
    ColumnDescriptor cachedAt() const { return column(23); }
};

}  // namespace vornex::db
