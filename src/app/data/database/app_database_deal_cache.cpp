#include <stdexcept>

#include "data/database/app_database.h"
#include "platform/async/clock.h"
#include "platform/sql/background_connection.h"

namespace vornex {

using platform::Database;
using platform::Statement;

namespace {

QCoro::Task<> nothingToDo() {
    co_return;
}

}  // namespace

QCoro::Task<> AppDatabase::cachePactoraGroup(db::PactoraGroupsCompanion group) {
    return _connection->run([group = std::move(group)](Database& db) {
        db::insertRow(db, group, db::WriteMode::Upsert);
    });
}

QCoro::Task<> AppDatabase::cachePactoraGroups(std::vector<db::PactoraGroupsCompanion> groups) {
    if (groups.empty()) return nothingToDo();
    return _connection->run([logger = _logger, groups = std::move(groups)](Database& db) {
        logger.info(QStringLiteral("💾 Caching %1 Pactora groups").arg(groups.size()));
        db.transaction([&] {
            db::RowWriter writer(db, db::pactoraGroupsSchema, db::WriteMode::Upsert);
            for (const auto& group : groups) writer.write(group);
        });
        Statement count = db.query(QStringLiteral("SELECT COUNT(id) FROM pactora_groups"));
        count.step();
        logger.info(
            QStringLiteral("💾 Cache now has %1 total Pactora groups").arg(count.columnInt64(0)));
    });
}

QCoro::Task<std::optional<db::PactoraGroup>> AppDatabase::getCachedPactoraGroup(QString id) {
    return _connection->run([id = std::move(id)](Database& db) {
        Statement s = db.query(QStringLiteral("SELECT * FROM pactora_groups WHERE id = ?"), id);
        return db::readFirst<db::PactoraGroup>(s);
    });
}

QCoro::Task<std::vector<db::PactoraGroup>> AppDatabase::getCachedPactoraGroupsForUser(
    QString mongoUserId, std::optional<qint64> limit) {
    return _connection->run([id = std::move(mongoUserId), limit](Database& db) {
        // A negative LIMIT is no limit.
        Statement s =
            db.query(QStringLiteral("SELECT * FROM pactora_groups WHERE buyer_mongo_id = ? OR "
                                    "seller_mongo_id = ? ORDER BY updated_at DESC LIMIT ?"),
                     id, id, limit.value_or(-1));
        return db::readAll<db::PactoraGroup>(s);
    });
}

QCoro::Task<std::vector<db::PactoraGroup>> AppDatabase::getCachedAllPactoraGroups() {
    return _connection->run([](Database& db) {
        Statement s =
            db.query(QStringLiteral("SELECT * FROM pactora_groups ORDER BY updated_at DESC"));
        return db::readAll<db::PactoraGroup>(s);
    });
}

QCoro::Task<> AppDatabase::updatePactoraLastMessage(QString id,
                                                    std::optional<QDateTime> lastMessageAt,
                                                    std::optional<QString> lastMessageContent,
                                                    std::optional<QString> lastMessageSenderType) {
    db::PactoraGroupsCompanion changes;
    if (lastMessageAt) changes.lastMessageAt = lastMessageAt;
    if (lastMessageContent) changes.lastMessageContent = lastMessageContent;
    if (lastMessageSenderType) changes.lastMessageSenderType = lastMessageSenderType;
    changes.updatedAt = _clock.now();
    return _connection->run([id = std::move(id), changes = std::move(changes)](Database& db) {
        db::updateRows(db, changes, "\"id\" = ?", id);
    });
}

QCoro::Task<> AppDatabase::updatePactoraUnreadCount(QString id, QString unreadCountsJson) {
    return _connection->run([id = std::move(id), json = std::move(unreadCountsJson)](Database& db) {
        db::updateRows(db, db::PactoraGroupsCompanion{.unreadCountsJson = json}, "\"id\" = ?", id);
    });
}

QCoro::Task<> AppDatabase::deletePactoraGroup(QString paID) {
    return _connection->runEvenUnopened([logger = _logger, paID = std::move(paID)](Database* db) {
        logger.info(QStringLiteral("Deleting Pactora group from cache: ") + paID);
        if (!_pactoraTablesExist(db)) return;
        db->transaction([&] {
            const int messages =
                db->execute(QStringLiteral("DELETE FROM pactora_messages WHERE pa_i_d = ?"), paID);
            logger.info(QStringLiteral("Deleted %1 messages for PA %2").arg(messages).arg(paID));
            const int groups =
                db->execute(QStringLiteral("DELETE FROM pactora_groups WHERE pa_i_d = ?"), paID);
            logger.info(QStringLiteral("Deleted %1 groups for PA %2").arg(groups).arg(paID));
        });
    });
}

QCoro::Task<> AppDatabase::cachePactoraMessage(db::PactoraMessagesCompanion message) {
    return _connection->runEvenUnopened([message = std::move(message)](Database* db) {
        try {
            if (_pactoraTablesExist(db)) db::insertRow(*db, message, db::WriteMode::Upsert);
        } catch (...) {
            // The cache is best effort here; the live messages stay the truth.
        }
    });
}

QCoro::Task<> AppDatabase::addOptimisticPactoraMessage(db::PactoraMessagesCompanion message) {
    return _connection->runEvenUnopened(
        [message = message.copyWith({.isOptimistic = true})](Database* db) {
            try {
                // A plain insert: a message already cached under this id stays.
                if (_pactoraTablesExist(db)) db::insertRow(*db, message, db::WriteMode::Insert);
            } catch (...) {
            }
        });
}

QCoro::Task<> AppDatabase::markOptimisticMessageAsFailed(QString messageId) {
    return _connection->runEvenUnopened([id = std::move(messageId)](Database* db) {
        try {
            if (!_pactoraTablesExist(db)) return;
            db::updateRows(*db, db::PactoraMessagesCompanion{.status = QStringLiteral("failed")},
                           "\"id\" = ?", id);
        } catch (...) {
        }
    });
}

QCoro::Task<> AppDatabase::deletePactoraMessage(QString messageId) {
    return _connection->runEvenUnopened([id = std::move(messageId)](Database* db) {
        try {
            if (_pactoraTablesExist(db))
                db->execute(QStringLiteral("DELETE FROM pactora_messages WHERE id = ?"), id);
        } catch (...) {
        }
    });
}

QCoro::Task<> AppDatabase::cachePactoraMessages(
    std::vector<db::PactoraMessagesCompanion> messages) {
    if (messages.empty()) return nothingToDo();
    return _connection->runEvenUnopened([messages = std::move(messages)](Database* db) {
        const QString count = QString::number(messages.size());
        if (!_pactoraTablesExist(db)) {
            throw std::runtime_error((QStringLiteral("pactora_messages table does not exist yet "
                                                     "(migration pending). Cannot cache ") +
                                      count + QStringLiteral(" messages."))
                                         .toStdString());
        }
        try {
            db->transaction([&] {
                db::RowWriter writer(*db, db::pactoraMessagesSchema, db::WriteMode::Upsert);
                for (const auto& message : messages) writer.write(message);
            });
        } catch (const std::exception& e) {
            throw std::runtime_error((QStringLiteral("Failed to cache ") + count +
                                      QStringLiteral(" Pactora messages: ") +
                                      QString::fromUtf8(e.what()))
                                         .toStdString());
        }
    });
}

QCoro::Task<std::vector<db::PactoraMessage>> AppDatabase::getCachedPactoraMessages(QString paID) {
    return _connection->runEvenUnopened([logger = _logger, paID = std::move(paID)](Database* db) {
        try {
            if (!_pactoraTablesExist(db)) {
                logger.warning(QStringLiteral("Deal tables missing, no cached messages"),
                               {{QStringLiteral("paID"), paID}});
                return std::vector<db::PactoraMessage>();
            }
            Statement s = db->query(
                QStringLiteral(
                    "SELECT * FROM pactora_messages WHERE pa_i_d = ? ORDER BY timestamp ASC"),
                paID);
            return db::readAll<db::PactoraMessage>(s);
        } catch (...) {
            return std::vector<db::PactoraMessage>();
        }
    });
}

QCoro::Task<qint64> AppDatabase::failInterruptedPactoraMessages() {
    return _connection->run([](Database& db) -> qint64 {
        if (!_pactoraTablesExist(&db)) return 0;
        // Only this device writes optimistic rows, and only for its user.
        return db::updateRows(db, db::PactoraMessagesCompanion{.status = QStringLiteral("failed")},
                              "\"is_optimistic\" = 1 AND \"status\" IN ('sending', 'uploading')");
    });
}

}  // namespace vornex
