/*
 * Checks the handler that writes a pushed deal message into the local database while the app's own
 * store may be open on the same file. The fixture builds a push, lets the handler open a second
 * connection, and reads the result back through the store. Covered are which pushes are accepted,
 * the defaults for missing values, how timestamps are read, what happens to rows already cached,
 * and how failures are reported. The handler must never throw, whatever goes wrong, so each run is
 * wrapped in a check for that.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "core/services/background_pa_sync.h"
#include "store/store_fixture.h"
#include "support/console_capture.h"

using namespace vornex;

namespace {

// Builds the smallest push the handler accepts. The three fixed keys are set last and replace any
// of the same name in the values passed in, so a test wanting another type or deal must change the
// returned map.
QVariantMap push(const QString& messageId, QVariantMap values = {}) {
    values.insert(QStringLiteral("type"), QStringLiteral("new_message"));
    values.insert(QStringLiteral("paID"), QStringLiteral("7"));
    values.insert(QStringLiteral("messageId"), messageId);
    return values;
}

class BackgroundPaSyncTest : public test::StoreTest {
protected:
    // Runs the handler on a connection of its own to the store's file.
    void sync(const QVariantMap& data, BackgroundPaSync::DatabaseOpener open = {}) {
        // An empty opener means the usual case: a second connection to the store's own file. Only
        // this default counts its openings; an opener passed in by a test does not.
        if (!open) {
            open = [this] {
                ++opened;
                return std::make_unique<AppDatabase>(AppDatabase::Location{path(), dir()}, clock);
            };
        }
        // Waits for the handler to finish, so rows can be read as soon as this returns.
        EXPECT_NO_THROW(test::await(BackgroundPaSync::handle(data, open, clock)));
    }

    // Looks through deal 7 alone, the deal a push names by default, and gives nothing when the
    // message is not there.
    std::optional<db::PactoraMessage> message(const QString& id) {
        for (auto& m : test::await(store->getCachedPactoraMessages(QStringLiteral("7"))))
            if (m.id == id) return m;
        return std::nullopt;
    }

    int opened = 0;
};

TEST_F(BackgroundPaSyncTest, OnlyDealMessagePushesNamingDealAndMessageAreWritten) {
    // Each of the four pushes has one fault: no deal, an empty message id, a type that is not
    // about a message, or no type at all.
    QVariantMap noDeal = push(QStringLiteral("m1"));
    noDeal.remove(QStringLiteral("paID"));
    QVariantMap emptyMessageId = push(QString());
    QVariantMap newDeal = push(QStringLiteral("m1"));
    newDeal[QStringLiteral("type")] = QStringLiteral("new_pactora");
    QVariantMap untyped = push(QStringLiteral("m1"));
    untyped.remove(QStringLiteral("type"));

    for (const QVariantMap& data : {newDeal, untyped, noDeal, emptyMessageId}) sync(data);

    // Not even a connection may be opened, so such pushes have to be sorted out before the
    // database is touched.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pactora_messages")), 0);
}

TEST_F(BackgroundPaSyncTest, ABarePushWritesAMessageWithTheDefaults) {
    // Has to exist before the handler runs, or the line it prints would not be captured.
    test::ConsoleCapture console;
    QVariantMap data = push(QStringLiteral("m1"));
    // Mentions are accepted in the same way as new messages, so this type also leads to a row.
    data[QStringLiteral("type")] = QStringLiteral("new_mention");
    sync(data);

    const auto row = message(QStringLiteral("m1"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->paID, QStringLiteral("7"));
    EXPECT_EQ(row->content, QString());
    EXPECT_EQ(row->senderType, QStringLiteral("admin"));
    EXPECT_EQ(row->senderId, QString());
    EXPECT_EQ(row->senderCallSign, QString());
    EXPECT_EQ(row->type, QStringLiteral("text"));
    // Without a timestamp in the push, the message takes the time of the clock handed to the
    // handler.
    EXPECT_EQ(row->timestamp, clock.now());
    EXPECT_EQ(row->status, QStringLiteral("sent"));
    EXPECT_FALSE(row->isOptimistic);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(console.lines.contains(QStringLiteral("BackgroundPaSync: cached msg m1 for PA 7")))
        << console.lines.join(u'\n').toStdString();
}

TEST_F(BackgroundPaSyncTest, TimestampsAreSecondsMillisecondsOrDates) {
    const qint64 now = clock.now().toSecsSinceEpoch();
    // The size of a number decides its unit: 99999999999 is still seconds, while 100000000000 is
    // read as milliseconds and gives 100000000 seconds. A date with an offset is converted, so
    // 10:00 at +05:30 equals 04:30 UTC; one without an offset is local. Whatever cannot be read or
    // stored falls back to the current time.
    const std::pair<QVariant, qint64> cases[] = {
        {QStringLiteral("99999999999"), 99999999999},
        {QStringLiteral("100000000000"), 100000000},
        {QStringLiteral("1748779200123"), 1748779200},
        {QVariant(qint64(1748779200123)), 1748779200},
        {QStringLiteral("1748779200"), 1748779200},  // ten digits are no year-month-day
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral("-86400"), -86400},
        {QStringLiteral("2025-06-01T10:00:00+05:30"), 1748752200},
        {QStringLiteral("2025-06-01T04:30:00Z"), 1748752200},
        {QStringLiteral("2025-06-01 11:00:00"), now - 3600},  // local, like the clock
        {QStringLiteral("yesterday"), now},
        {QString(), now},
        {QVariant(), now},
        {QStringLiteral("99999999999999999999"), now},  // beyond 64 bits
        {QStringLiteral("9000000000000000"), now},      // beyond any storable date
        {QStringLiteral("-9000000000000"), now},
        {QStringLiteral("+999999-01-01T00:00:00Z"), now},
    };
    int n = 0;
    for (const auto& [timestamp, seconds] : cases) {
        // A new id for each case, because a second push for the same message would update the
        // earlier row instead of writing its own.
        const QString id = QStringLiteral("t%1").arg(++n);
        sync(push(id, {{QStringLiteral("timestamp"), timestamp}}));
        const auto row = message(id);
        ASSERT_TRUE(row) << timestamp.toString().toStdString();
        // Compared in whole seconds, so the 123 milliseconds of two of the cases play no part.
        EXPECT_EQ(row->timestamp.toSecsSinceEpoch(), seconds) << timestamp.toString().toStdString();
    }
}

TEST_F(BackgroundPaSyncTest, AMessageAlreadyCachedChangesOnlyWhatThePushCarries) {
    // The cached row is filled with values a push does not carry, such as reactions, the reply,
    // the status and the cache time, so that losing one of them would show.
    auto cached = dealMessage("m1", "7", "draft", at(-60));
    cached.type = QStringLiteral("image");
    cached.mediaUrlsJson = QStringLiteral(R"(["https://x/a.jpg"])");
    cached.reactionsJson = QStringLiteral(R"({"👍":["u9"]})");
    cached.replyToJson = QStringLiteral(R"({"messageId":"m0"})");
    cached.status = QStringLiteral("failed");
    cached.isEdited = true;
    cached.isForwarded = true;
    cached.confidence = 0.5;
    cached.cachedAt = at(-60);
    test::await(store->cachePactoraMessage(cached));
    // Read back from the store instead of using the row built above, so the comparison starts from
    // what the database really holds.
    const auto before = message(QStringLiteral("m1"));
    ASSERT_TRUE(before);

    sync(push(QStringLiteral("m1"), {{QStringLiteral("content"), QStringLiteral("final")},
                                     {QStringLiteral("senderType"), QStringLiteral("seller")},
                                     {QStringLiteral("senderId"), QStringLiteral("s1")},
                                     {QStringLiteral("senderCallSign"), QStringLiteral("MAV")},
                                     {QStringLiteral("messageType"), QStringLiteral("text")},
                                     {QStringLiteral("timestamp"), QStringLiteral("1748779200")}}));

    // Six fields follow the push; the rest must stay, including the status "failed" and the edited
    // and forwarded marks.
    auto expected = *before;
    expected.content = QStringLiteral("final");
    expected.senderType = QStringLiteral("seller");
    expected.senderId = QStringLiteral("s1");
    expected.senderCallSign = QStringLiteral("MAV");
    expected.type = QStringLiteral("text");
    expected.timestamp = QDateTime::fromSecsSinceEpoch(1748779200);
    const auto after = message(QStringLiteral("m1"));
    ASSERT_TRUE(after);
    // Comparing the JSON form covers all the fields it holds in one step and prints both rows when
    // they differ.
    EXPECT_EQ(db::toJson(*after), db::toJson(expected));
}

TEST_F(BackgroundPaSyncTest, TheDealsPreviewFollowsThePush) {
    test::await(store->cachePactoraGroup(deal("7", "b1", "s1", at(-3600))));
    // Moves the clock on before the push, so the deal's update time can be told from anything
    // written earlier.
    clock.advance(std::chrono::seconds(5));

    sync(push(QStringLiteral("m1"), {{QStringLiteral("content"), QStringLiteral("Shipped")},
                                     {QStringLiteral("senderType"), QStringLiteral("seller")},
                                     {QStringLiteral("timestamp"), QStringLiteral("1748779200")}}));
    auto row = test::await(store->getCachedPactoraGroup(QStringLiteral("7")));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lastMessageContent, QStringLiteral("Shipped"));
    EXPECT_EQ(row->lastMessageSenderType, QStringLiteral("seller"));
    EXPECT_EQ(row->lastMessageAt, QDateTime::fromSecsSinceEpoch(1748779200));
    // The message time comes from the push, whereas the update time is the moment of writing, so
    // the two differ here.
    EXPECT_EQ(row->updatedAt, clock.now());

    // When a push carries a separate preview text, the deal shows that one and not the message's
    // content. The sender type is missing, so it becomes "admin" and replaces the "seller" of the
    // push before.
    sync(push(QStringLiteral("m2"),
              {{QStringLiteral("content"), QStringLiteral("📷 Photo")},
               {QStringLiteral("lastMessageContent"), QStringLiteral("Photo")}}));
    row = test::await(store->getCachedPactoraGroup(QStringLiteral("7")));
    EXPECT_EQ(row->lastMessageContent, QStringLiteral("Photo"));
    EXPECT_EQ(row->lastMessageSenderType, QStringLiteral("admin"));

    // A deal not cached yet gets its message, and no deal row.
    QVariantMap other = push(QStringLiteral("m3"));
    // Changed after the push is built, since the helper always sets deal 7.
    other[QStringLiteral("paID")] = QStringLiteral("8");
    sync(other);
    EXPECT_EQ(test::await(store->getCachedPactoraMessages(QStringLiteral("8"))).size(), 1u);
    EXPECT_FALSE(test::await(store->getCachedPactoraGroup(QStringLiteral("8"))));
}

// The same text, which would end a quoted value and drop a table, is sent as id, content, sender
// type and preview.
TEST_F(BackgroundPaSyncTest, PushValuesAreDataNeverSql) {
    test::await(store->cachePactoraGroup(deal("7", "b1", "s1", at(-3600))));
    const QString hostile = QStringLiteral("x'); DROP TABLE pactora_groups; --");
    sync(push(hostile, {{QStringLiteral("content"), hostile},
                        {QStringLiteral("senderType"), hostile},
                        {QStringLiteral("lastMessageContent"), hostile}}));

    // Finding the row by the exact text shows that it was stored unchanged; reading the deal
    // afterwards shows that its table is still there.
    ASSERT_TRUE(message(hostile));
    EXPECT_EQ(message(hostile)->content, hostile);
    EXPECT_EQ(test::await(store->getCachedPactoraGroup(QStringLiteral("7")))->lastMessageContent,
              hostile);
}

TEST_F(BackgroundPaSyncTest, FailuresAreReportedAndTheConnectionClosed) {
    // One way of failing: what to set up first, how the handler gets its connection, and the line
    // it must print. An empty opener selects the default one.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        BackgroundPaSync::DatabaseOpener open;
        const char* failure;
    };
    const QString broken = path(QStringLiteral("broken.db"));
    const Case cases[] = {
        {"deal tables missing",
         [this] { sql(QStringLiteral("DROP TABLE pactora_groups; DROP TABLE pactora_messages;")); },
         {},
         "BackgroundPaSync failed: no such table: pactora_groups"},
        {"not a database",
         [&] {
             // Fills the file with 4096 bytes of the letter x, so it exists and can be opened but
             // has no SQLite header.
             QFile file(broken);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(4096, 'x'));
         },
         [&] {
             return std::make_unique<AppDatabase>(AppDatabase::Location{broken, dir()}, clock);
         },
         "BackgroundPaSync failed: file is not a database"},
        {"no connection", [] {},
         []() -> std::unique_ptr<AppDatabase> { throw std::runtime_error("out of handles"); },
         "BackgroundPaSync failed: out of handles"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // The store's connection has to be closed before the handler runs. SQLite removes the
        // write-ahead log when the last connection closes, so with the store still open the file
        // would remain even if the handler had closed its own.
        test::await(store->close());
        test::ConsoleCapture console;

        sync(push(QStringLiteral("m1")), c.open);

        ASSERT_FALSE(console.lines.isEmpty());
        // The failure must be the last line printed; lines before it are allowed.
        EXPECT_EQ(console.lines.last(), QString::fromUtf8(c.failure));
        // The last connection to close removes the write-ahead log.
        EXPECT_FALSE(QFile::exists(path() + QStringLiteral("-wal")));
        // Checked in every round, though the file with this name is used only by the case that is
        // not a database.
        EXPECT_FALSE(QFile::exists(broken + QStringLiteral("-wal")));
        // Opened again so that the next case finds a working store to prepare and close.
        store = std::make_unique<AppDatabase>(AppDatabase::Location{path(), dir()}, clock);
    }
}

}  // namespace
