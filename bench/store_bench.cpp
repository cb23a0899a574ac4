// The local store beside bare sqlite3 doing the same work: one batch of deal
// messages, the newest page of a deal, and a search over direct messages.
// Prints each pair's times and, last, the store's cost as a multiple of its
// baseline.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "bench_support.h"
#include "data/database/app_database.h"
#include "platform/sql/background_connection.h"

using namespace vornex;
using platform::Database;
using platform::Statement;
using vornex::bench::wait;

namespace {

// Row i of a batch is stamped i seconds after start, so a batch runs from 9:00:00 to 11:46:39 and
// no two of its rows share a timestamp. That leaves the newest-first order without ties.
constexpr int dealMessageCount = 10'000;
constexpr int directMessageCount = 100'000;
const QString dealId = QStringLiteral("4242");
// A deal whose messages were each cached at a time of their own.
const QString spreadDealId = QStringLiteral("4343");

// The bare side's own rows: the same fields the store's records hold.
struct PlainDealMessage {
    // The struct serves both ways: plainDealBatch fills ten of these fields for writing, and
    // bareNewestPage fills them all from the table's columns 0 to 21. Fields that may be NULL are
    // optional, so that NULL stays apart from an empty text or a zero.
    QString id, paID, senderId, senderCallSign, senderType, content, type;
    std::optional<QString> mediaUrlsJson;
    QDateTime timestamp;
    bool syncedToWhatsApp = false, syncedFromWhatsApp = false;
    std::optional<QString> whatsappMessageId;
    std::optional<double> confidence;
    QString status;
    bool isOptimistic = false, isEdited = false, isForwarded = false, isDeleted = false;
    std::optional<QString> replyToJson, reactionsJson, mentionsJson;
    QDateTime cachedAt;
};

// Filled in column order, 0 to 14, by the loop in BM_SearchDirectMessages_Baseline.
struct PlainDirectMessage {
    QString id, chatId, senderId;
    std::optional<QString> replyToId;
    QString type;
    std::optional<QString> content, metadata;
    QDateTime timestamp;
    QString status;
    std::optional<qint64> serverTimestamp;
    bool isEdited = false;
    std::optional<QDateTime> editedAt;
    bool isDeleted = false;
    std::optional<QDateTime> deletedAt;
    std::optional<QString> localPath;
};

// SQLite takes the length in bytes, so a UTF-16 string counts two for each unit: "4242" gives 8.
// SQLITE_TRANSIENT makes SQLite copy the text at once, which lets callers pass temporaries that
// are gone before the statement is stepped. Parameters count from 1, while the column readers
// below count from 0.
void bindText(sqlite3_stmt* s, int i, const QString& v) {
    sqlite3_bind_text16(s, i, v.utf16(), int(v.size() * 2), SQLITE_TRANSIENT);
}
// The length comes from SQLite, in bytes of the UTF-8 form. A NULL column gives a null pointer and
// length 0, which reads as an empty string; use optionalText where the difference matters.
QString text(sqlite3_stmt* s, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                             sqlite3_column_bytes(s, i));
}
// The type is asked for before the value is read, because SQLite leaves it undefined once a read
// has converted the value.
std::optional<QString> optionalText(sqlite3_stmt* s, int i) {
    return sqlite3_column_type(s, i) == SQLITE_NULL ? std::nullopt : std::optional(text(s, i));
}
// The column holds whole seconds since the epoch and Qt wants milliseconds, hence the factor of
// 1000. bareCacheDealMessages divides by the same factor when it writes.
QDateTime dateTime(sqlite3_stmt* s, int i) {
    return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, i) * 1000, Qt::LocalTime);
}
// Without the NULL test a missing time would read as 0 and turn into a date at the start of 1970.
std::optional<QDateTime> optionalDateTime(sqlite3_stmt* s, int i) {
    return sqlite3_column_type(s, i) == SQLITE_NULL ? std::nullopt : std::optional(dateTime(s, i));
}

// Accepts the success codes of preparing and executing (OK) and those of stepping (ROW, DONE), so
// one check fits every kind of call. The message is the connection's latest error, so check must
// run before another call on the same connection replaces it.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// The caller owns the statement and must finalize it. When preparing fails SQLite sets the pointer
// to null, so the exception leaves nothing behind to free.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
    return s;
}

// The order of the ten placeholders is the order in which bareCacheDealMessages binds them; change
// both together. A row whose id is already there is overwritten instead of failing the batch.
const char* const dealUpsert =
    "INSERT INTO pactora_messages (id, pa_i_d, sender_id, sender_call_sign, sender_type, content, "
    "type, "
    "timestamp, status, is_optimistic) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO "
    "UPDATE SET "
    "id = excluded.id, pa_i_d = excluded.pa_i_d, sender_id = excluded.sender_id, sender_call_sign "
    "= "
    "excluded.sender_call_sign, sender_type = excluded.sender_type, content = excluded.content, "
    "type = "
    "excluded.type, timestamp = excluded.timestamp, status = excluded.status, is_optimistic = "
    "excluded.is_optimistic";

// The store, the baseline and the connection-thread variant run this same text, so their times
// differ only by what surrounds the query. SELECT * ties bareNewestPage to the table's column
// order.
const char* const newestPage =
    "SELECT * FROM pactora_messages WHERE pa_i_d = ? ORDER BY timestamp DESC LIMIT 50";

// The inner query finds the matching ids in the full-text index; the outer one drops deleted
// messages and keeps the newest 50. Its SELECT * fixes the column numbers read in
// BM_SearchDirectMessages_Baseline.
const char* const searchStatement =
    "SELECT * FROM messages WHERE id IN (SELECT id FROM messages_fts WHERE messages_fts MATCH ? "
    "ORDER BY rank) "
    "AND is_deleted = 0 ORDER BY timestamp DESC LIMIT 50";

// A fixed moment instead of the current time, so each run stores rows with the same local times.
const QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(9, 0));

// Ids start with the deal's own id, as in "4242-0" and "4343-0", so batches of different deals
// never overwrite each other. The same deal gives the same ids on each call, which is why the
// caching benchmarks delete their rows between iterations.
std::vector<db::PactoraMessagesCompanion> dealBatch(const QString& paID) {
    std::vector<db::PactoraMessagesCompanion> batch;
    batch.reserve(dealMessageCount);
    for (int i = 0; i < dealMessageCount; ++i) {
        auto m = db::PactoraMessagesCompanion::insert(
            paID + u'-' + QString::number(i), paID, QStringLiteral("seller-77"),
            QStringLiteral("KITE"), QStringLiteral("seller"),
            QStringLiteral("Message %1 about the quadcopter frame and its props").arg(i));
        // These four are set after insert() has taken the other fields. plainDealBatch reads them
        // with value(), so a field dropped here has to go there too.
        m.type = QStringLiteral("text");
        m.timestamp = start.addSecs(i);
        m.status = QStringLiteral("sent");
        m.isOptimistic = false;
        batch.push_back(std::move(m));
    }
    return batch;
}

// Two files made alike by the store: one the store works on, one the bare
// connection works on.
struct Files {
    // Declared first and so destroyed last: the folder is removed only after the bare connection
    // and the store are gone.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> store;
    sqlite3* bare = nullptr;

    Files() {
        store = std::make_unique<AppDatabase>(
            AppDatabase::Location{dir.filePath(QStringLiteral("store.db")), dir.path()});
        wait(store->ensurePactoraTablesExist());
        {
            // The store's own code lays out the second file too, so both sides work on the same
            // tables. The block closes and destroys this store before the bare connection opens
            // the file, so that nothing else holds it during the measurements.
            AppDatabase shaper(
                AppDatabase::Location{dir.filePath(QStringLiteral("bare.db")), dir.path()});
            wait(shaper.ensurePactoraTablesExist());
            wait(shaper.close());
        }
        // Without the CREATE flag a missing file is an error and not a new, empty database.
        // NOMUTEX drops SQLite's own locking, so this connection must never be used by two threads
        // at once; the benchmarks use it from their calling thread only.
        check(sqlite3_open_v2(dir.filePath(QStringLiteral("bare.db")).toUtf8().constData(), &bare,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
              bare);
        // Waits for a locked file as long as the shared constant says.
        sqlite3_busy_timeout(bare, Database::busyTimeoutMs);
    }
    ~Files() { sqlite3_close_v2(bare); }

    void bareExec(const char* sql) {
        check(sqlite3_exec(bare, sql, nullptr, nullptr, nullptr), bare);
    }
};

// Built on the first call and shared from then on, so the setup falls before a benchmark's timed
// loop. Rows left by one benchmark stay for the next, which is why the benchmarks keep to deal ids
// of their own: 9001 for writing, 4242 and 4343 for reading.
Files& files() {
    static Files f;
    return f;
}

// One transaction spans the batch; without it each of the 10,000 inserts would commit by itself
// and the commits would outweigh the work compared. IMMEDIATE takes the write lock at the start
// instead of at the first insert.
void bareCacheDealMessages(sqlite3* db, const std::vector<PlainDealMessage>& rows) {
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* s = prepare(db, dealUpsert);
    for (const PlainDealMessage& r : rows) {
        bindText(s, 1, r.id);
        bindText(s, 2, r.paID);
        bindText(s, 3, r.senderId);
        bindText(s, 4, r.senderCallSign);
        bindText(s, 5, r.senderType);
        bindText(s, 6, r.content);
        bindText(s, 7, r.type);
        // Whole seconds, the form that dateTime reads back.
        sqlite3_bind_int64(s, 8, r.timestamp.toMSecsSinceEpoch() / 1000);
        bindText(s, 9, r.status);
        sqlite3_bind_int64(s, 10, r.isOptimistic ? 1 : 0);
        check(sqlite3_step(s), db);
        // A stepped statement refuses new values until it is reset, so the next row could not be
        // bound without this.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Converts the store's batch instead of building one of its own, so both sides write the same
// values. It runs before timing starts.
std::vector<PlainDealMessage> plainDealBatch(const QString& paID) {
    std::vector<PlainDealMessage> rows;
    for (const auto& m : dealBatch(paID)) {
        PlainDealMessage r;
        r.id = m.id.value();
        r.paID = m.paID.value();
        r.senderId = m.senderId.value();
        r.senderCallSign = m.senderCallSign.value();
        r.senderType = m.senderType.value();
        r.content = m.content.value();
        r.type = m.type.value();
        r.timestamp = m.timestamp.value();
        r.status = m.status.value();
        r.isOptimistic = m.isOptimistic.value();
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_CacheDealMessages_Store(benchmark::State& state) {
    Files& f = files();
    const auto batch = dealBatch(QStringLiteral("9001"));
    for (auto _ : state) {
        // Deleting the last iteration's rows makes each timed batch a run of fresh inserts;
        // otherwise from the second iteration on it would measure updates. The copy is also made
        // while the clock stands still, since the store is handed a batch to keep and the original
        // is needed again.
        state.PauseTiming();
        wait(f.store->connection().run([](Database& db) {
            db.execute(QStringLiteral("DELETE FROM pactora_messages WHERE pa_i_d = '9001'"));
        }));
        auto copy = batch;
        state.ResumeTiming();
        wait(f.store->cachePactoraMessages(std::move(copy)));
    }
}

void BM_CacheDealMessages_Baseline(benchmark::State& state) {
    Files& f = files();
    const auto rows = plainDealBatch(QStringLiteral("9001"));
    for (auto _ : state) {
        // The same untimed clearing as on the store's side. No copy is needed here, because the
        // rows are only read.
        state.PauseTiming();
        f.bareExec("DELETE FROM pactora_messages WHERE pa_i_d = '9001'");
        state.ResumeTiming();
        bareCacheDealMessages(f.bare, rows);
    }
}

// The reading benchmarks run in any order and repeat, so each calls this before its timed loop and
// only the first call does the work. Both files get the same rows in the same order.
void seedDeal(Files& f) {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    wait(f.store->cachePactoraMessages(dealBatch(dealId)));
    bareCacheDealMessages(f.bare, plainDealBatch(dealId));
    // A batch is cached within a second or two, so its rows share their
    // cached_at; this deal's rows each have their own, as if cached one by one.
    wait(f.store->cachePactoraMessages(dealBatch(spreadDealId)));
    bareCacheDealMessages(f.bare, plainDealBatch(spreadDealId));
    // Row 0, sent at 9:00:00, gets 9:01:00, row 1 gets 9:01:01, and so on. The literal '4343' must
    // stay equal to spreadDealId.
    const char* spread =
        "UPDATE pactora_messages SET cached_at = timestamp + 60 WHERE pa_i_d = '4343'";
    wait(f.store->connection().run([&](Database& db) { db.exec(QString::fromLatin1(spread)); }));
    f.bareExec(spread);
}

void newestFiftyStore(benchmark::State& state, const QString& deal) {
    Files& f = files();
    seedDeal(f);
    for (auto _ : state) {
        // The query and the reading of its rows both happen on the connection's thread. Capturing
        // deal by reference holds because wait does not return before the work is done.
        auto page = wait(f.store->connection().run([&deal](Database& db) {
            Statement s = db.query(QString::fromLatin1(newestPage), deal);
            return db::readAll<db::PactoraMessage>(s);
        }));
        // The deal has 10,000 messages, so any other size means that seeding or reading failed,
        // and the time would say nothing.
        if (page.size() != 50) state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
}

void BM_NewestFiftyOfADeal_Store(benchmark::State& state) {
    newestFiftyStore(state, dealId);
}

void BM_NewestFiftyEachCachedApart_Store(benchmark::State& state) {
    newestFiftyStore(state, spreadDealId);
}

// Takes a prepared statement and hands it back reset, so a caller can use it again for the next
// iteration. The numbers below follow the table's column order, so a column added in the middle
// shifts them.
std::vector<PlainDealMessage> bareNewestPage(sqlite3_stmt* s, const QString& deal = dealId) {
    bindText(s, 1, deal);
    std::vector<PlainDealMessage> page;
    while (sqlite3_step(s) == SQLITE_ROW) {
        PlainDealMessage r;
        r.id = text(s, 0);
        r.paID = text(s, 1);
        r.senderId = text(s, 2);
        r.senderCallSign = text(s, 3);
        r.senderType = text(s, 4);
        r.content = text(s, 5);
        r.type = text(s, 6);
        r.mediaUrlsJson = optionalText(s, 7);
        r.timestamp = dateTime(s, 8);
        r.syncedToWhatsApp = sqlite3_column_int64(s, 9) != 0;
        r.syncedFromWhatsApp = sqlite3_column_int64(s, 10) != 0;
        r.whatsappMessageId = optionalText(s, 11);
        // SQLite reads NULL as 0.0, so the test keeps a missing value from looking like a real
        // zero.
        if (sqlite3_column_type(s, 12) != SQLITE_NULL) r.confidence = sqlite3_column_double(s, 12);
        r.status = text(s, 13);
        r.isOptimistic = sqlite3_column_int64(s, 14) != 0;
        r.isEdited = sqlite3_column_int64(s, 15) != 0;
        r.isForwarded = sqlite3_column_int64(s, 16) != 0;
        r.isDeleted = sqlite3_column_int64(s, 17) != 0;
        r.replyToJson = optionalText(s, 18);
        r.reactionsJson = optionalText(s, 19);
        r.mentionsJson = optionalText(s, 20);
        r.cachedAt = dateTime(s, 21);
        page.push_back(std::move(r));
    }
    sqlite3_reset(s);
    return page;
}

void newestFiftyBaseline(benchmark::State& state, const QString& deal) {
    Files& f = files();
    seedDeal(f);
    // Prepared once outside the loop, so the timed part is binding, stepping and copying out the
    // rows.
    sqlite3_stmt* s = prepare(f.bare, newestPage);
    for (auto _ : state) {
        auto page = bareNewestPage(s, deal);
        if (page.size() != 50) state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
    sqlite3_finalize(s);
}

void BM_NewestFiftyOfADeal_Baseline(benchmark::State& state) {
    newestFiftyBaseline(state, dealId);
}

void BM_NewestFiftyEachCachedApart_Baseline(benchmark::State& state) {
    newestFiftyBaseline(state, spreadDealId);
}

// The same bare read handed to the store's connection thread and back: what
// running off the calling thread costs by itself.
void BM_NewestFiftyOfADeal_BaselineOnConnectionThread(benchmark::State& state) {
    Files& f = files();
    seedDeal(f);
    // This statement belongs to the store's connection, not to the bare one, so it is prepared,
    // stepped and finalized on that connection's thread. Only the pointer passes through the
    // calling thread.
    sqlite3_stmt* s = wait(
        f.store->connection().run([](Database& db) { return prepare(db.handle(), newestPage); }));
    for (auto _ : state) {
        auto page = wait(f.store->connection().run([s](Database&) { return bareNewestPage(s); }));
        if (page.size() != 50) state.SkipWithError("wrong page");
        benchmark::DoNotOptimize(page);
    }
    // Finalized before the benchmark returns, since the store's connection lives on in files() and
    // would keep the statement open.
    wait(f.store->connection().run([s](Database&) { sqlite3_finalize(s); }));
}

// 100,000 direct messages; one in 400 mentions "battery".
void seedDirectMessages(Files& f) {
    static bool seeded = false;
    if (seeded) return;
    seeded = true;
    const QStringList words = {QStringLiteral("gimbal"),  QStringLiteral("props"),
                               QStringLiteral("frame"),   QStringLiteral("motor"),
                               QStringLiteral("camera"),  QStringLiteral("antenna"),
                               QStringLiteral("goggles"), QStringLiteral("firmware")};
    // A fixed seed gives the same message texts in every run, so results can be compared between
    // runs.
    std::mt19937 random(7);
    const QString sql = QStringLiteral(
        "INSERT INTO messages (id, chat_id, sender_id, type, content, timestamp, status, "
        "server_timestamp) "
        "VALUES (?, ?, ?, 'text', ?, ?, 'sent', ?)");
    std::vector<std::tuple<QString, QString, QString, qint64>> rows;
    for (int i = 0; i < directMessageCount; ++i) {
        QString content;
        for (int w = 0; w < 8; ++w) content += words[int(random() % words.size())] + u' ';
        // The word list has no "battery", so only rows 0, 400, up to 99,600 match: 250 in all,
        // well over the page of 50. The space after each word keeps this one a separate word for
        // the full-text search.
        if (i % 400 == 0) content += QStringLiteral("battery");
        // 500 chats with 200 messages each. The time is kept in seconds; the inserts below
        // multiply it by 1000 for server_timestamp.
        rows.emplace_back(QStringLiteral("dm-%1").arg(i), QStringLiteral("chat-%1").arg(i % 500),
                          content, start.addSecs(i).toSecsSinceEpoch());
    }
    wait(f.store->connection().run([&](Database& db) {
        db.transaction([&] {
            for (const auto& [id, chat, content, at] : rows) {
                db.execute(sql, id, chat, QStringLiteral("u1"), content, at, at * 1000);
            }
        });
    }));
    // The same rows by the same SQL text as on the store's side, again in a single transaction.
    // Only the messages table is written; the search depends on the schema to bring the text into
    // messages_fts.
    check(sqlite3_exec(f.bare, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), f.bare);
    sqlite3_stmt* s = prepare(f.bare, sql.toUtf8().constData());
    for (const auto& [id, chat, content, at] : rows) {
        bindText(s, 1, id);
        bindText(s, 2, chat);
        bindText(s, 3, QStringLiteral("u1"));
        bindText(s, 4, content);
        sqlite3_bind_int64(s, 5, at);
        sqlite3_bind_int64(s, 6, at * 1000);
        check(sqlite3_step(s), f.bare);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(f.bare, "COMMIT", nullptr, nullptr, nullptr), f.bare);
}

void BM_SearchDirectMessages_Store(benchmark::State& state) {
    Files& f = files();
    seedDirectMessages(f);
    for (auto _ : state) {
        auto found = wait(f.store->searchMessages(QStringLiteral("battery")));
        // With 250 matches a full page is certain, so this also checks that the store's search
        // stops at 50 as the baseline's statement does.
        if (found.size() != 50) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(found);
    }
}

void BM_SearchDirectMessages_Baseline(benchmark::State& state) {
    Files& f = files();
    seedDirectMessages(f);
    sqlite3_stmt* s = prepare(f.bare, searchStatement);
    for (auto _ : state) {
        // Bound anew in each iteration, so the baseline pays for passing the search word just as a
        // call of the store's search does.
        bindText(s, 1, QStringLiteral("battery"));
        std::vector<PlainDirectMessage> found;
        while (sqlite3_step(s) == SQLITE_ROW) {
            PlainDirectMessage r;
            r.id = text(s, 0);
            r.chatId = text(s, 1);
            r.senderId = text(s, 2);
            r.replyToId = optionalText(s, 3);
            r.type = text(s, 4);
            r.content = optionalText(s, 5);
            r.metadata = optionalText(s, 6);
            r.timestamp = dateTime(s, 7);
            r.status = text(s, 8);
            if (sqlite3_column_type(s, 9) != SQLITE_NULL)
                r.serverTimestamp = sqlite3_column_int64(s, 9);
            r.isEdited = sqlite3_column_int64(s, 10) != 0;
            r.editedAt = optionalDateTime(s, 11);
            r.isDeleted = sqlite3_column_int64(s, 12) != 0;
            r.deletedAt = optionalDateTime(s, 13);
            r.localPath = optionalText(s, 14);
            found.push_back(std::move(r));
        }
        // Lets the next iteration bind and step the statement again.
        sqlite3_reset(s);
        if (found.size() != 50) state.SkipWithError("wrong result");
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(s);
}

// The store's work runs on its connection's thread: time is taken as the
// process's CPU time (the work done on all threads) and as real time.
void timed(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit) {
    // Ten repetitions give RatioReporter ten values per benchmark for its medians and best times.
    b->Unit(unit)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(10);
}
// Apply takes a function of the benchmark alone, so the unit is fixed in these two wrappers.
void inMilliseconds(benchmark::internal::Benchmark* b) {
    timed(b, benchmark::kMillisecond);
}
void inMicroseconds(benchmark::internal::Benchmark* b) {
    timed(b, benchmark::kMicrosecond);
}

// RatioReporter pairs benchmarks by name: whatever shares the part before "_Store" is compared
// with the store. Renaming one side alone drops its line from the ratios.
BENCHMARK(BM_CacheDealMessages_Store)->Apply(inMilliseconds);
BENCHMARK(BM_CacheDealMessages_Baseline)->Apply(inMilliseconds);
BENCHMARK(BM_NewestFiftyOfADeal_Store)->Apply(inMicroseconds);
BENCHMARK(BM_NewestFiftyOfADeal_Baseline)->Apply(inMicroseconds);
BENCHMARK(BM_NewestFiftyOfADeal_BaselineOnConnectionThread)->Apply(inMicroseconds);
BENCHMARK(BM_NewestFiftyEachCachedApart_Store)->Apply(inMicroseconds);
BENCHMARK(BM_NewestFiftyEachCachedApart_Baseline)->Apply(inMicroseconds);
BENCHMARK(BM_SearchDirectMessages_Store)->Apply(inMicroseconds);
BENCHMARK(BM_SearchDirectMessages_Baseline)->Apply(inMicroseconds);

// Keeps each benchmark's times per iteration over its repetitions to print
// the store-to-baseline ratios of the medians and of the best repetitions
// (the ones least disturbed by other work on the machine).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skips the mean, median and deviation rows that the library adds after the
            // repetitions, which would otherwise count as measurements. The second test guards the
            // divisions below.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            Times& times = _times[run.run_name.function_name];
            // Accumulated seconds over all iterations become seconds per iteration: 0.6 over 200
            // gives 0.003. The display unit plays no part, so the ratios need no conversion.
            times.cpu.push_back(run.cpu_accumulated_time / double(run.iterations));
            times.real.push_back(run.real_accumulated_time / double(run.iterations));
        }
    }

    // The store against each other variant of the same work.
    void printRatios() const {
        std::printf("\n%-46s %7s %7s %7s %7s\n", "store / ...", "cpu", "real", "cpu", "real");
        std::printf("%-46s %15s %15s\n", "", "(medians)", "(best)");
        for (const auto& [name, times] : _times) {
            const auto cut = name.rfind("_Store");
            if (cut == std::string::npos) continue;
            // For "BM_NewestFiftyOfADeal_Store" cut is 21 and the prefix is
            // "BM_NewestFiftyOfADeal_". Keeping the underscore stops a longer name that merely
            // begins alike from matching.
            const std::string prefix = name.substr(0, cut + 1);
            for (const auto& [other, base] : _times) {
                // rfind from position 0 tests whether the name starts with the prefix. The store
                // itself is left out, so the example yields two lines, one for Baseline and one
                // for BaselineOnConnectionThread.
                if (other == name || other.rfind(prefix, 0) != 0) continue;
                const std::string label =
                    name.substr(3, cut - 3) + " / " + other.substr(prefix.size());
                std::printf("%-46s %7.2f %7.2f %7.2f %7.2f\n", label.c_str(),
                            median(times.cpu) / median(base.cpu),
                            median(times.real) / median(base.real),
                            best(times.cpu) / best(base.cpu), best(times.real) / best(base.real));
            }
        }
    }

private:
    struct Times {
        std::vector<double> cpu;
        std::vector<double> real;
    };
    // Takes a copy, because sorting would reorder the kept times. With ten values it averages the
    // fifth and sixth. The list must not be empty, which holds because an entry in _times is made
    // only when a time is added.
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    static double best(const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
    }
    std::map<std::string, Times> _times;
};

// Shows the machine's load over the last 1, 5 and 15 minutes, so that a disturbed run can be told
// from a quiet one. Prints nothing if the system does not give all three.
void printLoad(const char* when) {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %s: %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Repetitions of the store and of its baseline alternate in random order,
    // so that drift in the machine's load falls on both alike. A flag given on
    // the command line comes later and wins.
    std::vector<char*> args(argv, argv + argc);
    // A writable array, since the library takes its arguments as char pointers. Placed right after
    // the program's name, it comes before the user's own flags.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    // Initialize removes the flags it knows and lowers count, so anything left beyond the
    // program's name is a mistyped flag; the run ends before any measuring.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    printLoad("before");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printLoad("after");
    // Has to follow the run, since the reporter collects its times while the benchmarks report.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
