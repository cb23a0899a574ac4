/*
 * Stores and reads users, chats, chat members, messages and the queue of messages waiting to be
 * sent. Methods pack their arguments into a callable and hand it to the shared _connection, whose
 * task they return; the callable gets the Database and runs the SQL. A message row and its queue
 * row share the message id, and three methods change both tables inside one transaction.
 * getPendingOutboundMessages lists what is due, and finishOutboundEntry or
 * updateOutboundQueueRetry then records how an attempt went.
 */
#include <optional>
#include <stdexcept>

#include "data/database/app_database.h"
#include "platform/async/clock.h"
#include "platform/sql/background_connection.h"

namespace vornex {

using platform::Database;
using platform::Statement;

namespace {

// Builds the callable for a lookup of one row by id; the result is empty when no row matches. Only
// the pointer sql is captured, so pass a string literal or other text that outlives the task.
template <typename Record>
auto readOne(const char* sql, QString id) {
    return [sql, id = std::move(id)](Database& db) {
        Statement s = db.query(QString::fromLatin1(sql), id);
        return db::readFirst<Record>(s);
    };
}

// The item is moved into the callable, so the caller's value need not live until the write runs.
// Upsert mode makes a second write with an existing key change that row instead of failing.
template <typename Item>
auto upsert(Item item) {
    return
        [item = std::move(item)](Database& db) { db::insertRow(db, item, db::WriteMode::Upsert); };
}

}  // namespace

QCoro::Task<> AppDatabase::insertOrUpdateUser(db::UsersCompanion user) {
    return _connection->run(upsert(std::move(user)));
}

QCoro::Task<std::optional<db::User>> AppDatabase::getUserById(QString id) {
    return _connection->run(readOne<db::User>("SELECT * FROM users WHERE id = ?", std::move(id)));
}

QCoro::Task<> AppDatabase::insertOrUpdateChat(db::ChatsCompanion chat) {
    return _connection->run(upsert(std::move(chat)));
}

QCoro::Task<std::optional<db::Chat>> AppDatabase::getChatById(QString id) {
    return _connection->run(readOne<db::Chat>("SELECT * FROM chats WHERE id = ?", std::move(id)));
}

QCoro::Task<std::vector<db::ChatMember>> AppDatabase::getChatMembers(QString chatId) {
    return _connection->run([chatId = std::move(chatId)](Database& db) {
        // Members who left keep their row with has_left set and are skipped here.
        Statement s = db.query(
            QStringLiteral("SELECT * FROM chat_members WHERE chat_id = ? AND has_left = 0"),
            chatId);
        return db::readAll<db::ChatMember>(s);
    });
}

QCoro::Task<> AppDatabase::addChatMember(db::ChatMembersCompanion member) {
    return _connection->run(upsert(std::move(member)));
}

QCoro::Task<> AppDatabase::insertMessage(db::MessagesCompanion message) {
    return _connection->run(upsert(std::move(message)));
}

QCoro::Task<> AppDatabase::insertMessageWithOutboundEntry(db::MessagesCompanion message,
                                                          db::OutboundQueueCompanion entry) {
    return _connection->run([message = std::move(message), entry = std::move(entry)](Database& db) {
        // One transaction keeps the pair whole: a message stored without its queue entry would not
        // be found by getPendingOutboundMessages.
        db.transaction([&] {
            db::insertRow(db, message, db::WriteMode::Upsert);
            db::insertRow(db, entry, db::WriteMode::Upsert);
        });
    });
}

// Changes a message and, if it still waits in the queue, the document queued for it. The result is
// false when there is no queue row, which tells the caller that no waiting payload took up the
// changes.
QCoro::Task<bool> AppDatabase::updateMessageAndQueuedPayload(QString id,
                                                             db::MessagesCompanion changes,
                                                             Json payloadChanges) {
    return _connection->run([id = std::move(id), changes = std::move(changes),
                             payloadChanges = std::move(payloadChanges)](Database& db) {
        return db.transaction([&] {
            db::updateRows(db, changes, "\"id\" = ?", id);
            std::optional<QString> payload;
            {
                Statement s = db.query(
                    QStringLiteral("SELECT payload FROM outbound_queue WHERE message_id = ?"), id);
                if (s.step()) payload = s.columnText(0);
            }
            if (!payload) return false;
            std::optional<Json> document = parseJson(payload->toUtf8());
            // The exception leaves the work before the queue row is written, so text that is not a
            // JSON object is not overwritten.
            if (!document || !document->is_object())
                throw std::runtime_error("The queued document of " + id.toStdString() +
                                         " cannot be read");
            // The merge is shallow, as each top-level key is replaced whole: {"a":1,"b":{"x":1}}
            // with the changes {"b":{"y":2}} becomes {"a":1,"b":{"y":2}}.
            for (const auto& [key, value] : payloadChanges.items()) (*document)[key] = value;
            db.execute(QStringLiteral("UPDATE outbound_queue SET payload = ? WHERE message_id = ?"),
                       QString::fromUtf8(dumpJson(*document)), id);
            return true;
        });
    });
}

QCoro::Task<> AppDatabase::updateMessage(QString id, db::MessagesCompanion message) {
    return _connection->run([id = std::move(id), message = std::move(message)](Database& db) {
        db::updateRows(db, message, "\"id\" = ?", id);
    });
}

QCoro::Task<> AppDatabase::updateMessageStatus(QString id, QString status) {
    return updateMessage(std::move(id), db::MessagesCompanion{.status = std::move(status)});
}

QCoro::Task<std::optional<db::Message>> AppDatabase::getMessageById(QString id) {
    return _connection->run(
        readOne<db::Message>("SELECT * FROM messages WHERE id = ?", std::move(id)));
}

QCoro::Task<std::vector<db::Message>> AppDatabase::getMessagesForChat(QString chatId, qint64 limit,
                                                                      qint64 offset) {
    // Deleted messages are filtered out before paging and take no place in a page: limit 50 and
    // offset 50 give the 51st to 100th newest of the remaining messages.
    return _connection->run([chatId = std::move(chatId), limit, offset](Database& db) {
        Statement s = db.query(
            QStringLiteral("SELECT * FROM messages WHERE chat_id = ? AND is_deleted = 0 ORDER BY "
                           "timestamp DESC LIMIT ? OFFSET ?"),
            chatId, limit, offset);
        return db::readAll<db::Message>(s);
    });
}

QCoro::Task<> AppDatabase::clearMessagesForChat(QString chatId) {
    return _connection->run([chatId = std::move(chatId)](Database& db) {
        // Rows are removed here, not marked with is_deleted. Queue entries of these messages are
        // not touched; removeSettledOutboundEntries drops entries that have no message.
        db.execute(QStringLiteral("DELETE FROM messages WHERE chat_id = ?"), chatId);
    });
}

QCoro::Task<std::vector<db::Message>> AppDatabase::searchMessages(QString query) {
    return _connection->run([query = std::move(query)](Database& db) {
        // The text is bound whole; FTS5 reads it as its query expression.
        Statement s = db.query(
            QStringLiteral(
                "SELECT * FROM messages WHERE id IN (SELECT id FROM messages_fts WHERE "
                "messages_fts "
                "MATCH ? ORDER BY rank) AND is_deleted = 0 ORDER BY timestamp DESC LIMIT 50"),
            query);
        return db::readAll<db::Message>(s);
    });
}

QCoro::Task<> AppDatabase::addToOutboundQueue(db::OutboundQueueCompanion entry) {
    return _connection->run(upsert(std::move(entry)));
}

QCoro::Task<std::vector<db::OutboundQueueData>> AppDatabase::getPendingOutboundMessages() {
    // The time is taken when the method is called, in the stored unit of seconds, so it compares
    // directly with next_retry_at. With now at 1000, a row due at 1000 or without a retry time is
    // returned, one due at 1001 is not.
    const qint64 now = db::toStoredSeconds(_clock.now());
    return _connection->run([now](Database& db) {
        Statement s =
            db.query(QStringLiteral("SELECT * FROM outbound_queue WHERE next_retry_at IS NULL OR "
                                    "next_retry_at <= ? ORDER BY created_at ASC"),
                     now);
        return db::readAll<db::OutboundQueueData>(s);
    });
}

QCoro::Task<> AppDatabase::updateOutboundQueueRetry(QString messageId, qint64 retryCount,
                                                    std::optional<QDateTime> nextRetryAt) {
    db::OutboundQueueCompanion changes{.retryCount = retryCount,
                                       .nextRetryAt = std::move(nextRetryAt)};
    return _connection->run(
        [id = std::move(messageId), changes = std::move(changes)](Database& db) {
            db::updateRows(db, changes, "\"message_id\" = ?", id);
        });
}

QCoro::Task<> AppDatabase::removeFromOutboundQueue(QString messageId) {
    return _connection->run([id = std::move(messageId)](Database& db) {
        db.execute(QStringLiteral("DELETE FROM outbound_queue WHERE message_id = ?"), id);
    });
}

QCoro::Task<bool> AppDatabase::finishOutboundEntry(QString messageId, QString payload,
                                                   QString status) {
    return _connection->run([id = std::move(messageId), payload = std::move(payload),
                             status = std::move(status)](Database& db) {
        return db.transaction([&] {
            // The payload comparison guards against an edit made while the message was being sent.
            // If A was sent but updateMessageAndQueuedPayload has since stored B, no row matches,
            // the status is left alone, B stays queued and the result is false.
            if (db.execute(QStringLiteral(
                               "DELETE FROM outbound_queue WHERE message_id = ? AND payload = ?"),
                           id, payload) == 0)
                return false;
            db.execute(QStringLiteral("UPDATE messages SET status = ? WHERE id = ?"), status, id);
            return true;
        });
    });
}

QCoro::Task<> AppDatabase::removeSettledOutboundEntries() {
    return _connection->run([](Database& db) {
        // The two negations keep an entry only while its message exists with an unsettled status.
        // For 'sending' the subquery finds a row and the entry stays; for 'delivered', or when the
        // message is gone, it finds none and the entry is deleted.
        db.execute(QStringLiteral(
            "DELETE FROM outbound_queue WHERE NOT EXISTS (SELECT 1 FROM messages WHERE "
            "messages.id = outbound_queue.message_id AND messages.status NOT IN ('sent', "
            "'delivered', 'read'))"));
    });
}

}  // namespace vornex
