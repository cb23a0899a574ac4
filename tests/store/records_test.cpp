/*
 * Checks the layer that maps tables to C++ records against a real SQLite database: the generated
 * SQL, the checks before a write, and the reading of rows by column label. Most tests write a
 * companion, whose fields may each be absent, and read back a full record. The difference between
 * an absent value and a present null runs through them, as does the storage of date-times as whole
 * seconds. The fixture creates five of the tables afresh for each test, and each test fills them
 * itself.
 */
#include <gtest/gtest.h>
#include <QTimeZone>

#include "data/database/app_database_tables.h"
#include "platform/sql/sql_error.h"
#include "temp_database.h"

using namespace vornex;
using namespace vornex::db;
using platform::Database;
using platform::Statement;

namespace {

QStringList declaredColumns(const TableSchema& table) {
    QStringList names;
    for (const ColumnSchema& c : table.columns) names << QString::fromLatin1(c.name);
    return names;
}

// Records come back with local date-times, and record equality looks at the time mode too, so
// expected values are built in local time.
QDateTime local(int h, int m, int s, int ms) {
    return QDateTime(QDate(2025, 3, 14), QTime(h, m, s, ms), Qt::LocalTime);
}

// Gives a value or an explicit null for each column, so an upsert of it resets the whole row.
// lastSeen carries 900 ms on purpose: it reads back as 10:00:00.000.
UsersCompanion fullUser(const QString& id) {
    return {.id = id,
            .email = id + QStringLiteral("@example.com"),
            .displayName = QStringLiteral("Pilot ") + id,
            .mongoUserId = std::nullopt,
            .photoUrl = QStringLiteral("https://cdn.example/p.jpg"),
            .phoneNumber = std::nullopt,
            .lastSeen = local(10, 0, 0, 900),
            .isOnline = true,
            .createdAt = local(9, 0, 0, 0),
            .updatedAt = local(9, 30, 0, 0)};
}

class RecordsTest : public test::TempDatabaseTest {
protected:
    void SetUp() override {
        db = Database(path());
        for (const TableSchema* t : {&usersSchema, &outboundQueueSchema, &pactoraGroupsSchema,
                                     &pactoraMessagesSchema, &messagesSchema}) {
            db.exec(createTableStatement(*t));
        }
    }

    // With a prefix, each column is labelled "u.…" and an extra plain id holds 'decoy', so a
    // reader that ignored the prefix would return the wrong id. The labels are fixed in the SQL,
    // which makes u the only non-empty prefix that fits.
    std::optional<User> user(const QString& id, QStringView prefix = {}) {
        const QString sql =
            prefix.isEmpty()
                ? QStringLiteral("SELECT * FROM users WHERE id = ?")
                : QStringLiteral(
                      "SELECT u.id AS \"u.id\", u.email AS \"u.email\", u.display_name AS "
                      "\"u.display_name\", u.mongo_user_id AS \"u.mongo_user_id\", "
                      "u.photo_url AS \"u.photo_url\", u.phone_number AS \"u.phone_number\", "
                      "u.last_seen AS \"u.last_seen\", u.is_online AS \"u.is_online\", "
                      "u.created_at AS \"u.created_at\", u.updated_at AS \"u.updated_at\", "
                      "'decoy' AS id FROM users u WHERE u.id = ?");
        Statement s = db.query(sql, id);
        return readFirst<User>(s, prefix);
    }

    Database db;
};

}  // namespace

// Compares the generated SQL as exact text. Bools become INTEGER with a CHECK for 0 and 1, and
// date-times become INTEGER with a default in epoch seconds, so a change to how any column is
// rendered shows up here.
TEST_F(RecordsTest, CreateStatementsAndColumnOrder) {
    EXPECT_EQ(
        createTableStatement(usersSchema),
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS \"users\" (\"id\" TEXT NOT NULL, \"email\" TEXT NOT NULL, "
            "\"display_name\" TEXT NOT NULL, \"mongo_user_id\" TEXT NULL, \"photo_url\" TEXT NULL, "
            "\"phone_number\" TEXT NULL, \"last_seen\" INTEGER NULL, \"is_online\" INTEGER NOT "
            "NULL "
            "DEFAULT 0 CHECK (\"is_online\" IN (0, 1)), \"created_at\" INTEGER NOT NULL DEFAULT "
            "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), \"updated_at\" INTEGER NOT NULL "
            "DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY "
            "(\"id\"));"));
    // A key of two columns is written as one table-level clause, in the order chat_id, user_id.
    EXPECT_TRUE(createTableStatement(chatMembersSchema)
                    .endsWith(QStringLiteral(", PRIMARY KEY (\"chat_id\", \"user_id\"));")));
    EXPECT_EQ(
        addColumnStatement(pactoraGroupsSchema, "closed"),
        QStringLiteral("ALTER TABLE \"pactora_groups\" ADD COLUMN \"closed\" INTEGER NOT NULL "
                       "DEFAULT 0 CHECK (\"closed\" IN (0, 1));"));

    // Reads the column names from the created tables and compares them with the declarations, so
    // both the set of columns and their order must agree.
    const QStringList groups = columnNames(db, QStringLiteral("pactora_groups"));
    const QStringList messages = columnNames(db, QStringLiteral("pactora_messages"));
    EXPECT_EQ(groups.size(), 31);
    EXPECT_EQ(messages.size(), 24);
    EXPECT_EQ(groups, declaredColumns(pactoraGroupsSchema));
    EXPECT_EQ(messages, declaredColumns(pactoraMessagesSchema));
    EXPECT_EQ(groups.first(), QStringLiteral("id"));
    // Index 29 is the last but one of 31 columns, so this pins the end of the table together with
    // cached_at.
    EXPECT_EQ(groups.at(29), QStringLiteral("pinned_message_ids_json"));
    EXPECT_EQ(groups.last(), QStringLiteral("cached_at"));
    EXPECT_EQ(messages.at(14), QStringLiteral("is_optimistic"));
    EXPECT_EQ(messages.last(), QStringLiteral("cached_at"));
}

TEST_F(RecordsTest, BoolColumnsRefuseOtherValues) {
    // Uses raw SQL to get past the record layer, so that the database itself has to refuse the
    // value. The row is needed because an UPDATE that matches nothing would never run the CHECK.
    db.execute(
        QStringLiteral("INSERT INTO users (id, email, display_name) VALUES ('a', 'b', 'c')"));
    try {
        db.execute(QStringLiteral("UPDATE users SET is_online = 2"));
        FAIL() << "the CHECK let 2 through";
    } catch (const platform::SqlError& e) {
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith(QStringLiteral("CHECK constraint failed")))
            << e.what();
    }
}

TEST_F(RecordsTest, InsertCheckNamesMissingValuesAndWritesNothing) {
    const UsersCompanion partial{.id = QStringLiteral("u1"), .email = QStringLiteral("a@b.c")};
    // The flag says whether the write is an insert. Only displayName is reported: id and email are
    // given, and the other absent columns are nullable or have a default. The problem names the
    // field, not the column display_name.
    EXPECT_EQ(
        UsersTable().insertCheck(partial, true),
        (std::vector<Problem>{{QStringLiteral("displayName"), Problem::Kind::MissingRequired}}));
    EXPECT_TRUE(UsersTable().insertCheck(partial, false).empty())
        << "an update needs no required value";

    // An upsert is checked like an insert, even though it might end up updating a row. The error
    // has to carry both the companion as text and the list of problems.
    try {
        insertRow(db, partial, WriteMode::Upsert);
        FAIL() << "the insert went through";
    } catch (const InvalidDataError& e) {
        const QString message = QString::fromStdString(e.what());
        EXPECT_TRUE(
            message.contains(QStringLiteral("UsersCompanion(id: Value(u1), email: Value(a@b.c), "
                                            "displayName: Value.absent(),")))
            << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("displayName: a required value is missing")))
            << e.what();
        EXPECT_EQ(e.problems().size(), 1u);
    }
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT count(*) FROM users")), 0);

    // PactoraGroupsCompanion::insert, used further down, takes 13 required values. With only the
    // id given, 12 are missing, and they are listed in column order from paID to unreadCountsJson.
    const auto missing =
        PactoraGroupsTable().insertCheck(PactoraGroupsCompanion{.id = QStringLiteral("1")}, true);
    ASSERT_EQ(missing.size(), 12u);
    EXPECT_EQ(missing.front().field, QStringLiteral("paID"));
    EXPECT_EQ(missing.back().field, QStringLiteral("unreadCountsJson"));
    // A full record has a value in each field, even if that is an empty string, so the check finds
    // nothing missing. Empty is not the same as absent.
    EXPECT_TRUE(MessageReactionsTable()
                    .insertCheck(MessageReaction{.createdAt = local(9, 0, 0, 0)}, true)
                    .empty());
}

TEST_F(RecordsTest, AbsentValuesTakeDefaultsOnInsertAndStayOnUpsert) {
    // The default comes from the database's clock in whole seconds, so the stored time is checked
    // against readings taken before and after the insert and not against one exact value.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    insertRow(db,
              UsersCompanion{.id = QStringLiteral("u1"),
                             .email = QStringLiteral("e"),
                             .displayName = QStringLiteral("d")},
              WriteMode::Upsert);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    Statement s =
        db.query(QStringLiteral("SELECT created_at, updated_at, is_online, photo_url FROM users"));
    ASSERT_TRUE(s.step());
    EXPECT_GE(s.columnInt64(0), before);
    EXPECT_LE(s.columnInt64(0), after);
    // CURRENT_TIMESTAMP keeps one value while a statement runs, so the two defaults must be equal.
    EXPECT_EQ(s.columnInt64(1), s.columnInt64(0));
    EXPECT_EQ(s.columnInt64(2), 0);
    EXPECT_TRUE(s.isNull(3));
    // Releases the SELECT, which was stepped only once, before more writes go to the same
    // connection.
    s = Statement();

    // photoUrl has three states here: {} is absent, std::nullopt is a present null, and a string
    // is a present value. Only the first leaves the stored column untouched.
    struct Case {
        const char* name;
        Value<std::optional<QString>> photoUrl;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"absent keeps the stored value", {}, QStringLiteral("https://cdn.example/p.jpg")},
        {"present null clears it", std::nullopt, std::nullopt},
        {"present value replaces it", QStringLiteral("https://cdn.example/q.jpg"),
         QStringLiteral("https://cdn.example/q.jpg")},
    };
    for (const Case& c : cases) {
        // Puts the full row back for each case, so p.jpg and isOnline = true are stored again
        // whatever the case before it left behind.
        insertRow(db, fullUser(QStringLiteral("u2")), WriteMode::Upsert);
        insertRow(db,
                  UsersCompanion{.id = QStringLiteral("u2"),
                                 .email = QStringLiteral("new@example.com"),
                                 .displayName = QStringLiteral("New"),
                                 .photoUrl = c.photoUrl},
                  WriteMode::Upsert);
        const auto row = user(QStringLiteral("u2"));
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->photoUrl, c.stored) << c.name;
        EXPECT_EQ(row->email, QStringLiteral("new@example.com")) << c.name;
        EXPECT_TRUE(row->isOnline) << c.name << ": a value the upsert lacks stays";
    }
}

TEST_F(RecordsTest, CachingADealTwiceKeepsTheFirstCachedAt) {
    auto deal = PactoraGroupsCompanion::insert(
        QStringLiteral("1042"), QStringLiteral("1042"), QStringLiteral("b1"), QStringLiteral("s1"),
        QStringLiteral("HAWK"), QStringLiteral("KITE"), QStringLiteral("p1"),
        QStringLiteral("Quad"), 15000.0, 3, QStringLiteral("active"),
        QStringLiteral("[\"b1\",\"s1\"]"), QStringLiteral("{}"));
    deal.pinnedMessageIdsJson = QStringLiteral("[\"m1\"]");
    insertRow(db, deal, WriteMode::Upsert);
    // The companion leaves cachedAt out, so the first insert stored the current time. Replacing it
    // with 1000 gives a value that a fresh default could not produce, and the second upsert must
    // keep it.
    db.execute(QStringLiteral("UPDATE pactora_groups SET cached_at = 1000"));

    auto again = deal;
    again.productTitle = QStringLiteral("Quad v2");
    // An empty Value is absent, so the stored pins stay. The assignment of std::nullopt further
    // down is a present null and clears them.
    again.pinnedMessageIdsJson = Value<std::optional<QString>>();
    insertRow(db, again, WriteMode::Upsert);

    Statement s = db.query(QStringLiteral("SELECT * FROM pactora_groups"));
    const auto rows = readAll<PactoraGroup>(s);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cachedAt.toSecsSinceEpoch(), 1000);
    EXPECT_EQ(rows[0].productTitle, QStringLiteral("Quad v2"));
    EXPECT_EQ(rows[0].pinnedMessageIdsJson, QStringLiteral("[\"m1\"]")) << "absent keeps the pins";
    EXPECT_FALSE(rows[0].closed);
    EXPECT_FALSE(rows[0].whatsappGroupId);

    again.pinnedMessageIdsJson = std::nullopt;
    insertRow(db, again, WriteMode::Upsert);
    Statement t = db.query(QStringLiteral("SELECT * FROM pactora_groups"));
    EXPECT_FALSE(readFirst<PactoraGroup>(t)->pinnedMessageIdsJson) << "present null clears them";
}

TEST_F(RecordsTest, MessageDefaultsAndCopyWith) {
    const auto base = PactoraMessagesCompanion::insert(
        QStringLiteral("m1"), QStringLiteral("7"), QStringLiteral("u1"), QStringLiteral("HAWK"),
        QStringLiteral("buyer"), QStringLiteral("hello"));
    // sent holds isOptimistic = false and confidence 0.5. copyWith replaces only the fields
    // present in its argument, so the flag turns true and the confidence carries over.
    auto sent = base;
    sent.isOptimistic = false;
    sent.confidence = 0.5;
    const auto optimistic = sent.copyWith({.isOptimistic = true});
    EXPECT_EQ(optimistic.isOptimistic.value(), true);
    EXPECT_EQ(optimistic.confidence, sent.confidence);
    EXPECT_EQ(optimistic.content, base.content);
    // The status stays absent in the copy, so the "sent" read back below has to be the column's
    // default.
    EXPECT_FALSE(optimistic.status.present());

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    insertRow(db, optimistic, WriteMode::Insert);
    Statement s = db.query(QStringLiteral("SELECT * FROM pactora_messages"));
    const auto row = readFirst<PactoraMessage>(s);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, QStringLiteral("text"));
    EXPECT_EQ(row->status, QStringLiteral("sent"));
    EXPECT_TRUE(row->isOptimistic);
    EXPECT_GE(row->timestamp.toSecsSinceEpoch(), before);
    // The default timestamp has no fraction of a second, which is also why it can be compared with
    // the whole seconds in before.
    EXPECT_EQ(row->timestamp.time().msec(), 0);
    EXPECT_EQ(row->confidence, 0.5);
    s = Statement();
    // The row with this key already exists. Insert mode must report the conflict, where Upsert
    // would have updated the row.
    EXPECT_THROW(insertRow(db, optimistic, WriteMode::Insert), platform::SqlError)
        << "a plain insert keeps its key";
}

TEST_F(RecordsTest, DateTimesKeepWholeSecondsTowardZero) {
    const QTimeZone utc = QTimeZone::utc();
    struct Case {
        QDateTime written;
        qint64 stored;
        QDateTime readBack;
    };
    // The fraction is cut off toward zero, which matters before 1970. 23:59:58.500 is -1.5 s and
    // is stored as -1, and 23:59:59.500 is -0.5 s and is stored as 0. Rounding down would give -2
    // and -1.
    const Case cases[] = {
        {local(10, 0, 0, 900), local(10, 0, 0, 0).toSecsSinceEpoch(), local(10, 0, 0, 0)},
        {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 58, 500), utc), -1,
         QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59), utc)},
        {QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), utc), 0,
         QDateTime(QDate(1970, 1, 1), QTime(0, 0), utc)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toStoredSeconds(c.written), c.stored);
        // The cases share one message id and each reads the first row, so the row of the case
        // before must go.
        db.execute(QStringLiteral("DELETE FROM outbound_queue"));
        insertRow(db,
                  OutboundQueueData{QStringLiteral("m1"), QStringLiteral("c1"),
                                    QStringLiteral("{}"), 0, c.written, std::nullopt},
                  WriteMode::Insert);
        Statement s = db.query(QStringLiteral("SELECT * FROM outbound_queue"));
        const auto row = readFirst<OutboundQueueData>(s);
        ASSERT_TRUE(row);
        // QDateTime compares instants, so a UTC expectation matches a local result. The time mode
        // therefore needs its own check on the next line.
        EXPECT_EQ(row->createdAt, c.readBack);
        EXPECT_EQ(row->createdAt.timeSpec(), Qt::LocalTime);
        EXPECT_FALSE(row->nextRetryAt) << "a record never writes NULL, and the column stays NULL";
    }
}

TEST_F(RecordsTest, EqualityHashAndTheUtcModeOfDateTimes) {
    const QDateTime utcTime(QDate(2025, 1, 1), QTime(10, 0), Qt::UTC);
    const OutboundQueueData written{
        QStringLiteral("m1"), QStringLiteral("c1"), QStringLiteral("{}"), 0, utcTime, std::nullopt};
    insertRow(db, written, WriteMode::Insert);
    Statement s = db.query(QStringLiteral("SELECT * FROM outbound_queue"));
    const OutboundQueueData read = *readFirst<OutboundQueueData>(s);

    EXPECT_EQ(read.createdAt.toMSecsSinceEpoch(), utcTime.toMSecsSinceEpoch())
        << "the same instant";
    // Record equality is stricter than QDateTime's own: the same instant in UTC and in local time
    // makes two different records. Code that compares a written record with one read back must
    // convert its times to local first.
    EXPECT_NE(read, written) << "but local, not UTC";
    OutboundQueueData asLocal = written;
    asLocal.createdAt = utcTime.toLocalTime();
    EXPECT_EQ(read, asLocal);
    // Equal records must have equal hashes, or they would be lost as keys in a hash container.
    EXPECT_EQ(qHash(read), qHash(asLocal));
    asLocal.retryCount = 1;
    EXPECT_NE(read, asLocal);

    EXPECT_EQ(OutboundQueueCompanion{.messageId = QStringLiteral("m")},
              OutboundQueueCompanion{.messageId = QStringLiteral("m")});
    EXPECT_NE(OutboundQueueCompanion{.nextRetryAt = std::nullopt}, OutboundQueueCompanion{})
        << "present null is not absent";
}

TEST_F(RecordsTest, TextAndJsonForms) {
    const QDateTime created(QDate(2025, 1, 1), QTime(10, 0), Qt::LocalTime);
    const OutboundQueueData row{
        QStringLiteral("m1"), QStringLiteral("c1"), QStringLiteral("{}"), 0, created, std::nullopt};
    // Pins the text form: date-times are written with a space and three digits of milliseconds,
    // and an empty optional as null.
    EXPECT_EQ(toString(row),
              QStringLiteral("OutboundQueueData(messageId: m1, chatId: c1, payload: {}, "
                             "retryCount: 0, createdAt: 2025-01-01 10:00:00.000, "
                             "nextRetryAt: null)"));
    // A companion shows the state of each field, so Value(null) and Value.absent() stay apart. It
    // also has a rowid that the record does not.
    EXPECT_EQ(toString(OutboundQueueCompanion{.messageId = QStringLiteral("m1"),
                                              .nextRetryAt = std::nullopt}),
              QStringLiteral("OutboundQueueCompanion(messageId: Value(m1), chatId: Value.absent(), "
                             "payload: Value.absent(), retryCount: Value.absent(), createdAt: "
                             "Value.absent(), nextRetryAt: Value(null), rowid: Value.absent())"));

    // Fields not set here show the defaults of a new record: agreedPrice is null and step is 0 in
    // the JSON below.
    PactoraGroup deal;
    deal.productPrice = 150.0;
    deal.closed = true;
    deal.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    // A whole number still prints with its decimal part, so 150.0 does not become 150.
    EXPECT_TRUE(toString(deal).contains(QStringLiteral("productPrice: 150.0, ")));
    const Json json = toJson(deal);
    EXPECT_EQ(json.size(), 31u);
    // The keys follow the order of the columns. A JSON object that sorted its keys would put
    // agreedPrice before id.
    EXPECT_EQ(json.begin().key(), "id");
    EXPECT_EQ(json["productPrice"], 150.0);
    EXPECT_EQ(json["closed"], true);
    // JSON carries milliseconds since the epoch and keeps the last 123, unlike the database
    // columns, which hold whole seconds.
    EXPECT_EQ(json["createdAt"], 1'700'000'000'123);
    EXPECT_TRUE(json["agreedPrice"].is_null());
    EXPECT_EQ(json["step"], 0);
}

TEST_F(RecordsTest, RowReaderFindsColumnsByLabel) {
    insertRow(db, fullUser(QStringLiteral("u1")), WriteMode::Upsert);
    const auto plain = user(QStringLiteral("u1"));
    const auto prefixed = user(QStringLiteral("u1"), u"u");
    ASSERT_TRUE(plain && prefixed);
    EXPECT_EQ(*plain, *prefixed);
    EXPECT_EQ(prefixed->id, QStringLiteral("u1")) << "not the unprefixed decoy";
    EXPECT_EQ(prefixed->lastSeen, local(10, 0, 0, 0));

    // Columns added by ALTER TABLE sit at the end of an upgraded table.
    db.exec(
        QStringLiteral("CREATE TABLE old_users (email TEXT, id TEXT, display_name TEXT, is_online "
                       "INTEGER, created_at INTEGER, updated_at INTEGER, photo_url TEXT)"));
    // The values follow this table's order, in which email comes before id. Reading by position
    // would swap 'e' and 'x'; reading by label gives x as the id.
    db.execute(QStringLiteral("INSERT INTO old_users VALUES ('e', 'x', 'd', 1, 5, 6, NULL)"));
    Statement s = db.query(QStringLiteral("SELECT * FROM old_users"));
    const auto old = readFirst<User>(s);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->id, QStringLiteral("x"));
    EXPECT_FALSE(old->mongoUserId) << "a nullable column the result lacks reads as null";
    EXPECT_EQ(old->updatedAt.toSecsSinceEpoch(), 6);

    // The row u1 inserted above gives each query something to read. The first lacks required
    // columns, the second has NULL in a required text, and the third holds a number of seconds
    // beyond what the reader accepts as a date-time.
    for (const char* sql :
         {"SELECT id, email FROM users",
          "SELECT id, email, NULL AS display_name, 0 AS is_online, 1 AS created_at, "
          "1 AS updated_at FROM users",
          "SELECT id, email, display_name, 1 AS is_online, 1 AS created_at, "
          "9000000000000 AS updated_at FROM users"}) {
        Statement bad = db.query(QString::fromLatin1(sql));
        EXPECT_THROW(readAll<User>(bad), RowReadError) << sql;
    }
}

TEST_F(RecordsTest, RowsReadBackWhateverRepeatsDownAColumn) {
    // Texts and date-times that repeat, alternate, are empty or NULL between
    // equal values; zeros beside NULLs.
    Statement s = db.query(
        QStringLiteral("WITH v(id, email, display_name, mongo_user_id, photo_url, phone_number, "
                       "last_seen, is_online, created_at, updated_at) AS (VALUES "
                       "('a', 'same', '', 'm', NULL, 'p', 0, 0, 0, 5), "
                       "('b', 'same', '', NULL, 'x', 'p', NULL, 1, 0, 5), "
                       "('c', 'other', 'd', 'm', 'x', '', 7, 0, -1, 5), "
                       "('d', 'same', 'd', 'm', NULL, '', 0, 1, 0, 5)) SELECT * FROM v"));
    const auto at = [](qint64 seconds) {
        return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    };
    const QString same = QStringLiteral("same"), empty = QStringLiteral(""),
                  d = QStringLiteral("d"), m = QStringLiteral("m"), x = QStringLiteral("x"),
                  p = QStringLiteral("p");
    // Each row differs from its neighbours in a different set of columns. A reader that reused the
    // value of the row above must still notice each change, such as last_seen going 0, NULL, 7, 0,
    // and must not take NULL for zero or for an empty text.
    const std::vector<User> expected = {
        {QStringLiteral("a"), same, empty, m, std::nullopt, p, at(0), false, at(0), at(5)},
        {QStringLiteral("b"), same, empty, std::nullopt, x, p, std::nullopt, true, at(0), at(5)},
        {QStringLiteral("c"), QStringLiteral("other"), d, m, x, empty, at(7), false, at(-1), at(5)},
        {QStringLiteral("d"), same, d, m, std::nullopt, empty, at(0), true, at(0), at(5)},
    };
    const std::vector<User> rows = readAll<User>(s);
    EXPECT_EQ(rows, expected);
    ASSERT_EQ(rows.size(), 4u);
    // QString's own == treats a null and an empty string as equal, so the comparison above may not
    // tell them apart.
    EXPECT_FALSE(rows[0].displayName.isNull()) << "an empty text is not NULL";

    // NULL where a NOT NULL column reads zero fails as a NULL text does.
    for (const char* nulls : {"NULL AS is_online, 1 AS created_at",
                              "0 AS is_online, NULL AS "
                              "created_at"}) {
        // The two filled-in columns hold one NULL and one valid value, so the error can only come
        // from the NULL. The bool and the date-time are each tried once.
        Statement bad =
            db.query(QStringLiteral("SELECT 'a' AS id, 'e' AS email, 'd' AS display_name, %1, "
                                    "1 AS updated_at")
                         .arg(QLatin1String(nulls)));
        EXPECT_THROW(readAll<User>(bad), RowReadError) << nulls;
    }
}
