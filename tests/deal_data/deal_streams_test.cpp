/*
 * Follows the repository's streams of deals: the live list that its listeners share, the paged
 * open and closed lists and a single deal, along with the one-time read of the cached list. Where
 * cached rows and live documents are both seeded, they differ in number or in seller, so an event
 * shows which source it came from. StreamLog collects the events; value(n) counts them from one,
 * while events is indexed from zero. Delayed cache writes follow the manual clock, but store reads
 * and stream events need the event loop to turn, so advancing the clock is followed by settle() or
 * a wait.
 */
#include <gtest/gtest.h>

#include "deal_data_fixture.h"

using namespace vornex;
using namespace vornex::test;
using firestore::List;
using firestore::Timestamp;
using Deals = std::vector<PactoraGroup>;
using Page = PactoraRepository::PactoraPage;

namespace {

// Keeps the list's order, so comparing ids checks the sorting as well as the selection.
QStringList idsOf(const Deals& deals) {
    QStringList ids;
    for (const PactoraGroup& deal : deals) ids << deal.id;
    return ids;
}

// Deal numbers from first down to last.
QStringList countingDown(int first, int last, int step = 1) {
    // Both ends are included: from 3104 down to 3000 in steps of 2 gives 53 numbers. The step has
    // to be positive, or the loop would not end.
    QStringList ids;
    for (int n = first; n >= last; n -= step) ids << QString::number(n);
    return ids;
}

class DealStreams : public DealDataTest {
protected:
    // Cached deals of one party, the later number the later update.
    void cacheDeals(int first, int count, const QString& party, bool closed = false) {
        std::vector<db::PactoraGroupsCompanion> rows;
        for (int n = first; n < first + count; ++n) {
            // The seller "m-someone" appears in cached rows only, which lets a test tell such a
            // row from a live document. The offset makes deal 1001 newer than deal 1000.
            auto row = deal(QString::number(n), party, "m-someone", at(n - 10'000));
            row.closed = closed;
            rows.push_back(std::move(row));
        }
        await(store->cachePactoraGroups(std::move(rows)));
    }

    // A deal document as the backend writes it; later numbers are newer.
    void liveDeal(int paID, List members, bool closed = false) {
        // Members holds Firebase uids, while the buyer and seller fields hold the backend's ids.
        // The live list of a party goes by members, so a user who is neither buyer nor seller here
        // can still be given the deal.
        serverSet("pactora_groups/" + QString::number(paID),
                  {{"paID", paID},
                   {"buyerMongoId", buyer},
                   {"sellerMongoId", seller},
                   {"members", std::move(members)},
                   {"date", Timestamp::fromDateTime(at(paID))},
                   {"lastActivityAt", at(paID).toMSecsSinceEpoch()},
                   {"closed", closed}});
    }

    // A cache write logs one such line with the number of deals in it, so this list shows both how
    // many writes there were and how large each was.
    std::vector<QString> cacheWrites() const {
        const QStringList writes = log.lines.filter("💾 Caching");
        return {writes.begin(), writes.end()};
    }
};

class DealStreamsOverStores : public DealStreams, public DealDataOverStores {
protected:
    // The base builds the api and the store first; overEmulator then replaces the repository with
    // one that uses them over the emulator.
    void SetUp() override {
        DealStreams::SetUp();
        if (GetParam()) overEmulator();
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, DealStreamsOverStores, ::testing::Values(false, true),
                         DealDataOverStores::storeName);

// The cached list comes first and is cut at 100: of 1000 to 1149 the buyer sees 1149 down to 1050.
// An empty cache gives no event at all. The administrator's seed holds only that user's own two
// rows, but the live list covers all deals and stops at the newest 100 of 105, which are 3104 down
// to 3005.
TEST_P(DealStreamsOverStores, TheLiveListShowsTheCachedDealsFirstThenFollowsTheQuery) {
    cacheDeals(1000, 150, buyer);
    cacheDeals(2000, 2, "m-staff");
    QStringList newestFirst;  // every live deal, by "date"
    for (int n = 3104; n >= 3000; --n) {
        const bool even = n % 2 == 0;
        liveDeal(n, even ? List{"uid-m-buyer", "uid-m-new"} : List{"uid-m-other"});
        newestFirst << QString::number(n);
    }
    const QStringList evenOnly = countingDown(3104, 3000, 2);

    const struct {
        const char* name;
        QString mongoUserId;
        bool admin;
        QStringList seed;  // empty: the live list comes first
        QStringList live;
    } cases[] = {
        {"party with 150 cached deals", buyer, false, countingDown(1149, 1050), evenOnly},
        {"party without cached deals", "m-new", false, {}, evenOnly},
        {"administrator", "m-staff", true, {"2001", "2000"}, newestFirst.mid(0, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signInAs(c.mongoUserId, "HAWK", c.admin);
        StreamLog<Deals> list(repository->watchUserPactorasRealtime());
        // The number of the event that should carry the live list: 2 after a seed, 1 without one.
        size_t n = 1;
        if (!c.seed.isEmpty()) {
            EXPECT_EQ(idsOf(list.value(n++)), c.seed);
        }
        EXPECT_EQ(idsOf(list.value(n)), c.live);
        settle();
        // After settling, the count must still match, so neither an extra list nor an empty seed
        // has slipped in.
        EXPECT_EQ(list.events.size(), n);
    }
}

// Each new list starts the half second again. The changes come at 0, 100 and 200 ms, so nothing is
// written at 699 ms although the first list is older than 500 ms by then. At 700 ms a single write
// stores all three deals.
TEST_F(DealStreams, TheLiveListWritesTheCacheOnceAQuietHalfSecondHasPassed) {
    signInAs(buyer);
    liveDeal(1, {"uid-m-buyer"});
    StreamLog<Deals> list(repository->watchUserPactorasRealtime());
    EXPECT_EQ(idsOf(list.value(1)), QStringList{"1"});
    for (int n = 2; n <= 3; ++n) {
        clock.advance(100ms);
        liveDeal(n, {"uid-m-buyer"});
        EXPECT_EQ(list.value(n).size(), size_t(n));
    }
    clock.advance(499ms);
    settle();
    EXPECT_TRUE(cacheWrites().empty());
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.lines.contains("✅ cachePactoraGroups-debounced completed"); }));
    EXPECT_EQ(cacheWrites(), std::vector<QString>{"💾 Caching 3 Pactora groups"});

    // What it gave last is there for a reader that joins late, while it runs.
    ASSERT_TRUE(repository->lastRealtimePactoras());
    EXPECT_EQ(idsOf(*repository->lastRealtimePactoras()), (QStringList{"3", "2", "1"}));

    // The last listener leaving ends the stream; the next one starts afresh
    // with the cache the live list wrote.
    const Stream<Deals> first = repository->watchUserPactorasRealtime();
    // Only a listener keeps the live list running. The handle held in first does not, so the last
    // value is dropped and the query closes here.
    list.cancel();
    EXPECT_FALSE(repository->lastRealtimePactoras());
    EXPECT_EQ(firestore.liveListeners(), 0);
    const Stream<Deals> second = repository->watchUserPactorasRealtime();
    EXPECT_FALSE(first == second);
    EXPECT_TRUE(repository->watchUserPactorasRealtime() == second) << "one stream for all";
    StreamLog<Deals> again(second);
    const QStringList all{"3", "2", "1"};
    // The first event is the cache and the second the live query. They hold the same ids because
    // the delayed write had already stored all three deals.
    EXPECT_EQ(idsOf(again.value(1)), all);
    EXPECT_EQ(idsOf(again.value(2)), all);
    EXPECT_EQ(firestore.liveListeners(), 1);

    // A failing live query shows the last list again, then its error.
    firestore.injectFailure({"pactora_groups", firestore::LocalFirestore::InjectedFailure::Listen,
                             "failed-precondition", "The query requires an index."});
    ASSERT_TRUE(again.waitFor(4));
    EXPECT_EQ(idsOf(again.value(3)), all);
    EXPECT_EQ(again.events[3].error, "failed-precondition");
}

TEST_F(DealStreams, ALiveListLeftOrRefusedDuringItsStartListensToNothing) {
    cacheDeals(1000, 3, buyer);
    liveDeal(1, {"uid-m-buyer"});
    const struct {
        const char* name;
        // How many turns of the event loop pass between listening and leaving. With none the start
        // has not run yet; with one it is waiting for the cache.
        int turnsBeforeCancel;
    } cancels[] = {{"before it starts", 0}, {"while the cache is read", 1}};
    for (const auto& c : cancels) {
        SCOPED_TRACE(c.name);
        // Both rounds wait for the same log line, so the first round's line must be gone before
        // the second begins.
        log.lines.clear();
        signInAs(buyer);
        const Stream<Deals> stream =
            repository->watchUserPactorasRealtime();  // kept, as a provider does
        auto list = std::make_unique<StreamLog<Deals>>(stream);
        for (int i = 0; i < c.turnsBeforeCancel; ++i) QCoreApplication::processEvents();
        list.reset();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return log.lines.contains("✅ watchUserPactorasRealtime completed"); }));
        settle();
        EXPECT_EQ(firestore.liveListeners(), 0);
    }

    // Claims that cannot be read fail the stream before any live query.
    auth.idTokenFailure = firebase::FirebaseException("network-request-failed", "Offline");
    StreamLog<Deals> refused(repository->watchUserPactorasRealtime());
    ASSERT_TRUE(refused.waitFor(1));
    // The error is the very first event, so the three cached deals are not shown either when the
    // claims cannot be read.
    EXPECT_EQ(refused.events[0].error, "network-request-failed");
    settle();
    EXPECT_EQ(firestore.liveListeners(), 0);

    auth.user.reset();
    refused.cancel();
    StreamLog<Deals> signedOut(repository->watchUserPactorasRealtime());
    // Without a user the stream gives an empty list and not an error, even though reading the
    // token is still set to fail.
    EXPECT_TRUE(signedOut.value(1).empty());
    settle();
    EXPECT_EQ(firestore.liveListeners(), 0);
}

// The list is limited to 50, and the unreadable row 1059 counts differently for the two users. The
// buyer's newest 50 rows are 1059 to 1010, and dropping 1059 leaves 49. The administrator still
// gets 50: 2002 to 2000 and the 47 from 1058 to 1012.
TEST_F(DealStreams, TheCachedListIsTheUsersOrEveryonesForAnAdministrator) {
    cacheDeals(1000, 60, buyer);
    cacheDeals(2000, 3, "m-staff");
    sql("UPDATE pactora_groups SET pa_i_d = 'x' WHERE id = '1059'");  // cannot be read
    const struct {
        const char* name;
        std::optional<QString> mongoUserId;
        bool admin;
        QStringList expected;
    } cases[] = {
        {"party", buyer, false, countingDown(1058, 1010)},
        {"administrator", "m-staff", true, countingDown(2002, 2000) + countingDown(1058, 1012)},
        {"no backend user", "", false, {}},
        {"signed out", std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mongoUserId)
            signInAs(*c.mongoUserId, "HAWK", c.admin);
        else
            auth.user.reset();
        EXPECT_EQ(idsOf(await(repository->getCachedPactoras())), c.expected);
    }
    EXPECT_TRUE(log.lines.filter("Skipped a cached Pactora").size() > 0);
}

// The first page comes from the cache and the second from the live query, and both are filtered by
// the closed flag and cut to the limit. With a limit of 2 the cached page is still full, 1002 and
// 1000, so the unreadable 1001 takes up no place in it.
TEST_F(DealStreams, APagedListShowsTheCacheThenTheLiveQuery) {
    cacheDeals(1000, 3, buyer);        // open
    cacheDeals(1100, 2, buyer, true);  // closed
    cacheDeals(1200, 2, "m-other");
    sql("UPDATE pactora_groups SET pa_i_d = 'x' WHERE id = '1001'");  // cannot be read
    for (int n : {3001, 3002, 3003}) liveDeal(n, {"uid-m-buyer"});
    liveDeal(3004, {"uid-m-other"});
    liveDeal(3005, {"uid-m-buyer"}, true);

    using Pages = std::vector<std::pair<QStringList, bool>>;  // ids, live
    const struct {
        const char* name;
        std::optional<QString> mongoUserId;
        bool closed;
        int limit;
        // An empty cache gives no page, while an empty live result does give one. A signed-out
        // user gets a single empty page marked as live, and then the stream ends.
        Pages expected;
        bool ends;
    } cases[] = {
        {"open", buyer, false, 20, {{{"1002", "1000"}, false}, {{"3003", "3002", "3001"}, true}}},
        {"open, first page of two",
         buyer,
         false,
         2,
         {{{"1002", "1000"}, false}, {{"3003", "3002"}, true}}},
        {"closed", buyer, true, 20, {{{"1101", "1100"}, false}, {{"3005"}, true}}},
        {"closed, none anywhere", "m-new", true, 20, {{{}, true}}},
        {"signed out", std::nullopt, false, 20, {{{}, true}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mongoUserId)
            signInAs(*c.mongoUserId);
        else
            auth.user.reset();
        StreamLog<Page> list(c.closed ? repository->watchCompletedPactoras(c.limit)
                                      : repository->watchActivePactoras(c.limit));
        const Pages& expected = c.expected;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Page& page = list.value(i + 1);
            EXPECT_EQ(idsOf(page.deals), expected[i].first) << "page " << i;
            EXPECT_EQ(page.live, expected[i].second) << "page " << i;
        }
        settle();
        // The end of a stream is logged as an event of its own, hence one more for the signed-out
        // case.
        ASSERT_EQ(list.events.size(), expected.size() + (c.ends ? 1 : 0));
        EXPECT_EQ(list.events.back().done, c.ends);
    }
}

// Three events are expected: the cached page, the error and the end. Unlike the shared live list,
// a paged list does not show its last deals again before the error.
TEST_F(DealStreams, APagedListsLiveErrorReachesItsListener) {
    cacheDeals(1000, 2, buyer);
    signInAs(buyer);
    firestore.injectFailure({"pactora_groups", firestore::LocalFirestore::InjectedFailure::Listen,
                             "permission-denied", "Missing or insufficient permissions."});
    StreamLog<Page> list(repository->watchActivePactoras(20));
    ASSERT_TRUE(list.waitFor(3));
    EXPECT_EQ(idsOf(list.value(1).deals), (QStringList{"1001", "1000"}));
    EXPECT_EQ(list.events[1].error, "permission-denied");
    EXPECT_TRUE(list.events[2].done);
    EXPECT_TRUE(
        log.lines.contains("watchByClosed(closed:false) error: permission-denied: Missing "
                           "or insufficient permissions."));
}

TEST_P(DealStreamsOverStores, OneDealShowsItsCachedRowThenEachVersionOfItsDocument) {
    cacheDeals(1042, 1, buyer);
    dealDocument("1042");
    signInAs(buyer);
    StreamLog<std::optional<PactoraGroup>> deal(repository->watchPactoraGroup("1042"));
    EXPECT_EQ(deal.value(1)->sellerMongoId, "m-someone");  // the cached row
    EXPECT_EQ(deal.value(2)->sellerMongoId, seller);
    // The clock is not moved here: a single deal is written to the cache without the half second
    // that the list waits.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.lines.contains("✅ cachePactoraGroup-stream completed"); }));
    EXPECT_EQ(await(store->getCachedPactoraGroup("1042"))->sellerMongoId, seller);

    serverDelete("pactora_groups/1042");
    // A deleted document is an event without a deal, not an error, and the stream goes on.
    EXPECT_EQ(deal.value(3), std::nullopt);
    serverSet("pactora_groups/1042", {{"paID", 1042}, {"returnStep", "two"}});
    // A returnStep given as text cannot be read, so the fourth event carries an error and no
    // value. The stream survives it, and the next readable version arrives as the fifth event.
    ASSERT_TRUE(deal.waitFor(4));
    EXPECT_FALSE(deal.events[3].value);
    EXPECT_FALSE(deal.events[3].error.isEmpty());
    serverSet("pactora_groups/1042", {{"paID", 1042}, {"productTitle", "Drone"}});
    EXPECT_EQ(deal.value(5)->productTitle, "Drone");

    deal.cancel();
    EXPECT_EQ(liveListeners(), 0);
}

}  // namespace
