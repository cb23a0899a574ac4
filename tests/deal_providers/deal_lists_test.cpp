/*
 * Drives the deal lists, unread count, search and totals over a local document store, a cache, a
 * scripted backend and a clock moved by hand. A typical test fills the cache, signs in, writes
 * live documents or injects a failure, and then attaches a Subscription that records the published
 * states. Documents and replies arrive while qWaitFor runs the event loop, whereas the search
 * delay passes only through clock.advance. Checks look at the last state, or walk the recorded
 * ones where a short-lived wrong state would matter.
 */
#include <gtest/gtest.h>

#include "core/providers/user_scoped_providers.h"
#include "deal_providers_fixture.h"

using namespace vornex;
using namespace vornex::test;
using firestore::Map;

namespace {

QStringList idsOf(const std::vector<ChatModel>& items) {
    QStringList ids;
    // An entry without a paID gives an empty string instead of being left out, so positions in the
    // result still match the list.
    for (const ChatModel& item : items) ids << item.paID.value_or(QString());
    return ids;
}

QStringList idsOf(const std::vector<PactoraGroup>& deals) {
    QStringList ids;
    for (const PactoraGroup& deal : deals) ids << deal.id;
    return ids;
}

// Counts from the same base moment as liveDeal, so second(5) equals the default date of deal 5.
firestore::Timestamp second(qint64 n) {
    return firestore::Timestamp::fromDateTime(QDateTime::fromSecsSinceEpoch(1'700'000'000 + n));
}

class DealLists : public DealProvidersTest {
protected:
    // Open deals of m1 in the cache, the later number the later update.
    void cacheDeals(int first, int count) {
        std::vector<db::PactoraGroupsCompanion> rows;
        for (int n = first; n < first + count; ++n) {
            // The time rises with the number: of deals 1000 to 1019, 1019 is the newest and leads
            // a list sorted by update.
            rows.push_back(deal(QString::number(n), "m1", "m-seller", at(n - 10'000)));
        }
        // Waits for the write to finish, so the rows are in the cache before the test signs in and
        // the providers read it.
        await(store->cachePactoraGroups(std::move(rows)));
    }
    // Fails listening to the collection while the cache stays readable. Call it before the first
    // Subscription, so that the provider's listen meets the failure.
    void failLiveDeals() {
        firestore.injectFailure({"pactora_groups",
                                 firestore::LocalFirestore::InjectedFailure::Listen,
                                 "permission-denied", "Missing or insufficient permissions."});
    }
    PactorasState deals() { return container->read(pactorasProvider); }

    // Signs in with the given number of cached deals and lets the live stream fail. The cached
    // deals must still be listed, and the error text appears only as errorShown says.
    void liveListFails(int cached, bool errorShown) {
        cacheDeals(1000, cached);
        signInAndSettle();
        failLiveDeals();
        const Subscription watching = keep(pactorasUnreadCountProvider);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return container->read(userPactorasStreamProvider).hasError(); }));
        EXPECT_EQ(deals().pactoras.size(), size_t(cached));
        // Must stop the helper on a mismatch, because the next check dereferences the optional.
        ASSERT_EQ(deals().error.has_value(), errorShown);
        if (errorShown) {
            EXPECT_TRUE(deals().error->contains("permission"));
        }
    }

    // The same situation for the paged list, which must also end its loading flags; otherwise a
    // loader would keep turning after the failure.
    void pagedListFails(int cached, bool errorShown) {
        cacheDeals(1000, cached);
        signInAndSettle();
        failLiveDeals();
        std::vector<PaListState> states;
        const Subscription watching = record(activePaListProvider, states);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));
        // A reference into the recorded vector. It holds only as long as no further state is
        // recorded, so nothing below may run the event loop.
        const PaListState& last = states.back();
        EXPECT_FALSE(last.isLoading);
        EXPECT_FALSE(last.isLoadingMore);
        EXPECT_EQ(last.items.size(), size_t(cached));
        ASSERT_EQ(last.error.has_value(), errorShown);
        if (errorShown) {
            EXPECT_TRUE(last.error->contains("permission"));
        }
        EXPECT_TRUE(printedStartingWith("PaListNotifier stream error: "));
    }
};

TEST_F(DealLists, SignedOutThereIsNothingUnreadAndNoTotals) {
    // Declared before the Subscription, which writes into it by reference: locals are destroyed in
    // reverse order, so the listener goes first. The current state is recorded at once, which
    // makes back() valid from the start.
    std::vector<AsyncValue<std::optional<PaTotalsResponse>>> totals;
    const Subscription watching = record(paTotalsProvider, totals);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !totals.back().isLoading(); }));
    // Signed out is a settled empty value, not an error, and it is reached without asking the
    // backend.
    EXPECT_EQ(totals.back().value(), std::nullopt);
    EXPECT_EQ(container->read(pactorasUnreadCountProvider), 0);
    EXPECT_TRUE(backend.requestsTo("POST", "api/v7/pactora/allwithtotals/1").isEmpty());
}

TEST_F(DealLists, TheUnreadCountSumsTheUsersEntriesOverDealsStillOpen) {
    signInAndSettle();
    // The sum is 2 from deal 1 and 3 from deal 4, which has no status and counts as open. The
    // seller's 9 belongs to another user, and the 5 and 7 sit on completed and cancelled deals, so
    // the answer is 5 and not 17.
    liveDeal(1, {{"status", "active"},
                 {"unreadCounts", Map{{"uid-1", qint64{2}}, {"uid-seller", qint64{9}}}}});
    liveDeal(2, {{"status", "completed"}, {"unreadCounts", Map{{"uid-1", qint64{5}}}}});
    liveDeal(3, {{"status", "cancelled"}, {"unreadCounts", Map{{"uid-1", qint64{7}}}}});
    liveDeal(4, {{"unreadCounts", Map{{"uid-1", qint64{3}}}}});
    std::vector<qint64> counts;
    const Subscription watching = record(pactorasUnreadCountProvider, counts);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counts.back() == 5; })) << counts.back();
}

TEST_F(DealLists, AFullLiveListMayHaveMore) {
    signInAndSettle();
    // One below the limit: 99 deals mean that everything is shown. With the 100th the list is
    // full, and hasMore turns true although no further deal exists, since a full list cannot tell.
    for (int n = 1; n <= 99; ++n) liveDeal(n);
    const Subscription watching = keep(pactorasUnreadCountProvider);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deals().pactoras.size() == 99; }));
    EXPECT_FALSE(deals().hasMore);
    liveDeal(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deals().pactoras.size() == 100; }));
    EXPECT_TRUE(deals().hasMore);
}

TEST_F(DealLists, ALiveErrorKeepsTheShownDealsWithoutErrorText) {
    liveListFails(2, false);
}

TEST_F(DealLists, ALiveErrorWithNoDealShownShowsItsText) {
    liveListFails(0, true);
}

TEST_F(DealLists, PicturesAreWarmedOnlyWhileTheHomeScreensWidgetExists) {
    signInAndSettle();
    auto home = std::make_unique<QWidget>();
    container->notifier(pactorasProvider).registerPreloadContext(home.get());
    const Subscription watching = keep(pactorasUnreadCountProvider);
    liveDeal(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preloads.empty() && preloads.back().deals == 1; }));
    EXPECT_EQ(preloads.back().context, home.get());
    // Destroys the widget that was registered as the context. From here on the notifier must not
    // hand out its pointer.
    home.reset();
    const size_t warmed = preloads.size();
    liveDeal(2);
    // Waiting for the second deal proves that the update was handled, so an unchanged count means
    // that warming was skipped and not merely late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return deals().pactoras.size() == 2; }));
    EXPECT_EQ(preloads.size(), warmed);
}

TEST_F(DealLists, TheOpenListStartsAtOnceAndTheClosedListWhenFirstShown) {
    signInAndSettle();
    // The state of a list that has started but has nothing to show yet. The open list has it on
    // its first read.
    const PaListState starting{.isLoading = true, .isSyncing = true, .started = true};
    EXPECT_EQ(container->read(activePaListProvider), starting);
    EXPECT_EQ(container->read(completedPaListProvider), PaListState{});
    // Before ensureStarted both calls must leave the closed list in its default state, so a
    // refresh from elsewhere cannot start a list nobody has opened.
    container->notifier(completedPaListProvider).refresh();
    container->notifier(completedPaListProvider).loadMore();
    EXPECT_EQ(container->read(completedPaListProvider), PaListState{});
    container->notifier(completedPaListProvider).ensureStarted();
    EXPECT_EQ(container->read(completedPaListProvider), starting);
}

TEST_F(DealLists, APagedListSyncsFromTheCacheAndGrowsByPages) {
    // Cached and live numbers do not overlap (1000 to 1019 against 1 to 25), so the first id tells
    // which source a state came from.
    cacheDeals(1000, 20);
    signInAndSettle();
    for (int n = 1; n <= 25; ++n) liveDeal(n);
    std::vector<PaListState> states;
    const Subscription watching = record(activePaListProvider, states);
    auto& list = container->notifier(activePaListProvider);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));

    // Looks for the state in between, which the last state no longer shows: a full page from the
    // cache with 1019 on top. The iterator is used up before loadMore records more states, which
    // could move the vector's storage.
    const auto cachedSeed = std::find_if(states.begin(), states.end(), [](const PaListState& s) {
        return s.items.size() == 20 && idsOf(s.items).front() == "1019";
    });
    ASSERT_NE(cachedSeed, states.end());
    EXPECT_TRUE(cachedSeed->isSyncing);
    // Twenty cached items fill a page, yet hasMore waits for the live answer.
    EXPECT_FALSE(cachedSeed->hasMore);
    EXPECT_FALSE(cachedSeed->isLoading);
    EXPECT_EQ(states.back().items.size(), 20u);
    EXPECT_EQ(idsOf(states.back().items).front(), "25");
    EXPECT_TRUE(states.back().hasMore);

    // Two calls in a row raise the limit once, from 20 to 40 and not to 60.
    list.loadMore();
    list.loadMore();  // a page is on its way already
    EXPECT_EQ(list.limit(), 40);
    EXPECT_TRUE(states.back().isLoadingMore);
    EXPECT_TRUE(states.back().isSyncing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isLoadingMore; }));
    // Just the 25 live deals. Had the cached ones stayed in the list, they would have filled it up
    // to 40. As 25 is below the limit, hasMore turns false.
    EXPECT_EQ(states.back().items.size(), 25u);
    EXPECT_FALSE(states.back().hasMore);
    list.loadMore();  // nothing more to ask for
    EXPECT_EQ(list.limit(), 40);
    EXPECT_FALSE(states.back().isLoadingMore);

    // Goes back to the first page. With 25 live deals the 20 shown fill it, so hasMore is true
    // again afterwards.
    list.refresh();
    EXPECT_EQ(list.limit(), 20);
    EXPECT_TRUE(states.back().isSyncing);
    EXPECT_FALSE(states.back().isLoading);  // the items stay shown meanwhile
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));
    EXPECT_EQ(states.back().items.size(), 20u);
    EXPECT_TRUE(states.back().hasMore);
}

TEST_F(DealLists, AnExchangeStaysAnExchangeWhenTheCacheIsReadAgain) {
    cacheDeals(1215, 1);  // the cache keeps no exchange flag
    signInAndSettle();
    // Uses the number of the cached row, so the live document and the row without a flag describe
    // the same deal.
    liveDeal(1215, {{"isExchange", true}, {"step", 9}});
    std::vector<PaListState> states;
    const Subscription watching = record(activePaListProvider, states);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));
    ASSERT_EQ(idsOf(states.back().items), QStringList{"1215"});
    EXPECT_TRUE(states.back().items[0].paIsExchange) << "from the deal's document";

    // Marks where the refresh begins. States before it may still come from the cache alone, when
    // the exchange was not yet known.
    const size_t before = states.size();
    container->notifier(activePaListProvider).refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));
    // Makes sure that the loop below has states to look at.
    ASSERT_GT(states.size(), before);
    for (size_t i = before; i < states.size(); ++i)
        for (const ChatModel& item : states[i].items)
            EXPECT_TRUE(item.paIsExchange) << "state " << i << ": counted as a sale meanwhile";
}

TEST_F(DealLists, EntriesSortByTheirLastMessageOnlyWhenItIsNewerThanTheUpdate) {
    signInAndSettle();
    // Deal 1 sorts by its message at 500, later than its update at 100. Deal 2 keeps its update at
    // 300, as its message at 50 is older, and deal 3 has just 200. That gives 1, 2, 3, while the
    // update times alone would give 2, 3, 1.
    liveDeal(1, {{"createdAt", second(0)}, {"date", second(100)}, {"lastMessageAt", second(500)}});
    liveDeal(2, {{"createdAt", second(0)}, {"date", second(300)}, {"lastMessageAt", second(50)}});
    liveDeal(3, {{"createdAt", second(200)}, {"date", second(200)}});
    std::vector<PaListState> states;
    const Subscription watching = record(activePaListProvider, states);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));
    EXPECT_EQ(idsOf(states.back().items), (QStringList{"1", "2", "3"}));
}

TEST_F(DealLists, EntriesCarryTheirDealsNewestMessage) {
    signInAndSettle();
    liveDeal(1,
             {{"lastMessageContent", "Packed and shipped"}, {"lastMessageSenderType", "seller"}});
    liveDeal(2, {});
    std::vector<PaListState> states;
    const Subscription watching = record(activePaListProvider, states);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSyncing; }));
    ASSERT_EQ(states.back().items.size(), 2u);
    for (const ChatModel& item : states.back().items) {
        // Picks the entry by id, because the order of the two is not the point here.
        if (item.paID == QStringLiteral("1")) {
            EXPECT_EQ(item.lastMessageContent, QStringLiteral("Packed and shipped"));
            EXPECT_EQ(item.lastMessageSenderType, QStringLiteral("seller"));
        } else {
            EXPECT_FALSE(item.lastMessageContent.has_value());
        }
    }
}

TEST_F(DealLists, APagedListsLiveErrorStopsTheLoaderAndKeepsTheItems) {
    pagedListFails(3, false);
}

TEST_F(DealLists, APagedListsLiveErrorWithNoItemsShowsItsText) {
    pagedListFails(0, true);
}

TEST_F(DealLists, SearchWaitsForTheLastKeystrokeAndDropsStaleAnswers) {
    signInAndSettle();
    const QByteArray path = "api/v7/pactora/search";
    // The service sends paID as a number; the results are expected to carry it as the text "1042".
    const Json found{{"data", Json::array({Json{{"paID", 1042}}})}};
    backend.on("POST", path, {FakeReply::json(200, found)});
    std::vector<PaSearchState> states;
    const Subscription watching = record(paSearchProvider, states);
    auto& search = container->notifier(paSearchProvider);

    search.setQuery("ab");
    clock.advance(200ms);
    // Restarts the delay, which is 350 ms from the last change. At 200 + 349 ms nothing has been
    // asked, although 549 ms have passed since "ab"; one more millisecond sends the request.
    search.setQuery(" abc ");
    // The query is trimmed and the search shown as running at once, before any request goes out.
    EXPECT_EQ(states.back(), (PaSearchState{.query = "abc", .isSearching = true}));
    clock.advance(349ms);
    EXPECT_TRUE(backend.requestsTo("POST", path).isEmpty());
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSearching; }));
    // One request in all: "ab" was replaced before its delay ended.
    ASSERT_EQ(backend.requestsTo("POST", path).size(), 1);
    EXPECT_EQ(parseJson(backend.requestsTo("POST", path)[0].body)->value("q", ""), "abc");
    EXPECT_EQ(states.back().query, "abc");
    EXPECT_EQ(idsOf(states.back().results), QStringList{"1042"});

    // Cleared while a search runs: its answer is dropped.
    backend.on("POST", path, {FakeReply::json(200, found).held()});
    search.setQuery("abcd");
    clock.advance(350ms);
    // The request must be under way before the clear. Otherwise the clear would only stop the
    // delay, and no late answer could arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 1; }));
    search.clear();
    EXPECT_EQ(states.back(), PaSearchState{});
    // States from this index on must not mention "abcd". The held answer is released after the
    // clear, and waiting for "zz" gives it time to arrive.
    const size_t cleared = states.size();
    backend.release();
    backend.on("POST", path, {FakeReply::json(200, Json{{"data", Json::array()}})});
    search.setQuery("zz");
    clock.advance(350ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.back().isSearching; }));
    for (size_t i = cleared; i < states.size(); ++i) EXPECT_NE(states[i].query, "abcd");

    // Blanks reset the search and ask for nothing.
    const qsizetype asked = backend.requestsTo("POST", path).size();
    search.setQuery("ab");
    search.setQuery("   ");
    EXPECT_EQ(states.back(), PaSearchState{});
    // Longer than the 350 ms delay, so a search left over from "ab" would have been sent by now.
    clock.advance(400ms);
    EXPECT_EQ(backend.requestsTo("POST", path).size(), asked);
}

TEST_F(DealLists, TotalsAnswerFromTheCacheAndRefreshItInTheBackground) {
    const QByteArray path = "api/v7/pactora/allwithtotals/1";
    const PaTotalsResponse t0{1.0, 0.5, 0.1, 1, std::nullopt};
    const PaTotalsResponse t1{2500.5, 1200.0, 75.25, 3, 4};
    const Json t1Reply{{"dealTotal", 2500.5},
                       {"dealPaidTotal", 1200.0},
                       {"profitTotal", 75.25},
                       {"activeCount", 3},
                       {"closedCount", 4}};
    // The stored text is compared character by character, so key order, "1.0" for whole amounts
    // and null for a missing count all matter.
    const QString t0Text =
        R"({"dealTotal":1.0,"dealPaidTotal":0.5,"profitTotal":0.1,"activeCount":1,"closedCount":null})";
    const QString t1Text =
        R"({"dealTotal":2500.5,"dealPaidTotal":1200.0,"profitTotal":75.25,"activeCount":3,"closedCount":4})";
    using Totals = std::optional<PaTotalsResponse>;
    // Each case starts from a given cache text and scripted replies, and states what is published,
    // stored and asked. In the lenient case a null or missing amount reads as 0 and a missing
    // count stays empty, and the failed call leaves the stored text as it was.
    const struct {
        const char* name;
        std::optional<QString> cache;
        QList<FakeReply> replies;
        qsizetype requests;
        std::vector<Totals> given;  // the values published, in order
        std::optional<QString> stored;
        // Without a cache there are 2 opens, one read and one write; after a failed call just the
        // read. The changed answer takes 4, along with 2 requests: a second round runs after the
        // new totals are stored, and it publishes nothing beyond t1.
        int opens;
        bool atOnce = false;  // given from the cache without waiting
    } cases[] = {
        {"no cache", std::nullopt, {FakeReply::json(200, t1Reply)}, 1, {t1}, t1Text, 2},
        {"unreadable cache", "{oops", {FakeReply::json(200, t1Reply)}, 1, {t1}, t1Text, 2},
        {"equal fresh answer", t1Text, {FakeReply::json(200, t1Reply)}, 1, {t1}, t1Text, 2, true},
        {"changed fresh answer",
         t0Text,
         {FakeReply::json(200, t1Reply), FakeReply::json(200, t1Reply)},
         2,
         {t0, t1},
         t1Text,
         4,
         true},
        {"lenient cache",
         R"({"dealTotal":null,"profitTotal":2})",
         {FakeReply::empty(500)},
         1,
         {PaTotalsResponse{0, 0, 2, std::nullopt, std::nullopt}},
         R"({"dealTotal":null,"profitTotal":2})",
         1,
         true},
        {"failed call, no cache",
         std::nullopt,
         {FakeReply::empty(500)},
         1,
         {std::nullopt},
         std::nullopt,
         1},
    };
    signInAndSettle();
    const QString key = "pa_totals_m1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The block destroys this QSettings, which writes its changes out, before the provider
            // opens its own. Calling preferences() directly leaves preferenceOpens untouched; only
            // the providers' factory counts.
            auto store = preferences();
            store->clear();
            if (c.cache) store->setValue(key, *c.cache);
        }
        backend.on("POST", path, c.replies);
        // Requests and opens add up over the cases, so each case measures the difference from its
        // own start.
        const qsizetype before = backend.requestsTo("POST", path).size();
        const int opened = preferenceOpens;
        std::vector<AsyncValue<Totals>> states;
        Subscription watching = record(paTotalsProvider, states);
        // Keeps settled values only. States that are still loading are left out, even if they
        // already carry a value.
        const auto given = [&] {
            std::vector<Totals> values;
            for (const auto& s : states) {
                if (s.hasValue() && !s.isLoading()) values.push_back(s.value());
            }
            return values;
        };
        if (c.atOnce) {
            // Checked before the event loop runs, so a value here can only have come during the
            // call to record.
            EXPECT_TRUE(states.front().hasValue()) << "the cache is given at once";
        }
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return backend.requestsTo("POST", path).size() - before == c.requests &&
                   backend.inFlight() == 0 && given().size() == c.given.size();
        }));
        // Each read and write of the cache opens the store once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return preferenceOpens - opened == c.opens; }));
        EXPECT_EQ(preferences()->value(key).toString(), c.stored.value_or(QString()));
        EXPECT_EQ(given(), c.given);
        EXPECT_EQ(backend.requestsTo("POST", path).size() - before, c.requests);
        watching.cancel();
    }
}

TEST_F(DealLists, TotalsAreAskedAgainWhenADealClosesComesOrGoes) {
    const QByteArray path = "api/v7/pactora/allwithtotals/1";
    // The service counts the deals as they are when it is asked.
    qint64 open = 2;
    qint64 closed = 0;
    // The handler reads the two counters by reference when a request arrives. Set them before the
    // change that triggers the request, or the reply carries the old counts.
    backend.on("POST", path, [&](const RecordedRequest&) {
        return FakeReply::json(200, {{"dealTotal", 0.0},
                                     {"dealPaidTotal", 0.0},
                                     {"profitTotal", 0.0},
                                     {"activeCount", open},
                                     {"closedCount", closed}});
    });
    signInAndSettle();
    liveDeal(1);
    liveDeal(2);
    std::vector<AsyncValue<std::optional<PaTotalsResponse>>> states;
    const Subscription watching = record(paTotalsProvider, states);
    const auto asked = [&] { return backend.requestsTo("POST", path).size(); };
    const auto counts = [&](qint64 active, qint64 done) {
        return QTest::qWaitFor([&] {
            // Two layers to pass: the pointer is null while there is no value, and the value
            // itself may be an empty optional.
            const auto* totals = states.back().valueOrNull();
            return backend.inFlight() == 0 && totals && *totals &&
                   (*totals)->activeCount == active && (*totals)->closedCount == done;
        });
    };
    const auto heard = [&](const std::function<bool(const std::vector<PactoraGroup>&)>& test) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto deals = container->read(userPactorasStreamProvider);
            return deals.hasValue() && test(deals.value());
        }));
    };
    heard([](const auto& deals) { return deals.size() == 2; });
    ASSERT_TRUE(counts(2, 0));

    // A new message counts nothing new.
    const qsizetype before = asked();
    liveDeal(1, {{"lastMessageContent", "Packed"}});
    // Waits until the new message has reached the deal stream; comparing the request count earlier
    // would prove nothing.
    heard([](const auto& deals) {
        return std::any_of(deals.begin(), deals.end(),
                           [](const PactoraGroup& d) { return d.lastMessageContent.has_value(); });
    });
    // Lets a request that the update may have queued go out before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(), before);

    open = 1;
    closed = 1;
    // Deal 1 stays open and deal 2 is closed: 1 and 1. Deal 3 then makes it 2 and 1, and deleting
    // deal 1 brings it back to 1 and 1.
    liveDeal(2, {{"closed", true}, {"status", "completed"}});
    EXPECT_TRUE(counts(1, 1)) << "a deal completed";
    open = 2;
    liveDeal(3);
    EXPECT_TRUE(counts(2, 1)) << "a deal came";
    open = 1;
    firestore.serverDelete(QStringLiteral("pactora_groups/1"));
    EXPECT_TRUE(counts(1, 1)) << "a deal went";
}

TEST(DealSelection, TheNextSelectionTakesTheRemovedDealsPlace) {
    const auto deals = [](QStringList ids) {
        std::vector<PactoraGroup> list;
        for (const QString& id : ids) list.push_back(PactoraGroup{.id = id});
        return list;
    };
    // The deal after the removed one moves up, so removing B selects C. Removing the last one, C,
    // falls back to B. Nothing is selected when the list had no other deal, was empty or did not
    // hold the removed id.
    const struct {
        QStringList ids;
        QString removed;
        std::optional<QString> next;
    } cases[] = {
        {{"A", "B", "C"}, "C", "B"}, {{"A", "B", "C"}, "A", "B"},     {{"A", "B", "C"}, "B", "C"},
        {{"A"}, "A", std::nullopt},  {{"A", "B"}, "X", std::nullopt}, {{}, "A", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.ids.join(",") + " - " + c.removed).toStdString());
        EXPECT_EQ(pickNextSelectedPaID(deals(c.ids), c.removed), c.next);
    }
}

}  // namespace

namespace {

TEST_F(DealLists, SignOutResetsTheListsToTheirStart) {
    // invalidateAll can reset only what has been registered, so each slot is checked before the
    // reset is tried.
    for (const UserScopedSlot slot :
         {UserScopedSlot::pactorasProvider, UserScopedSlot::selectedPactoraIdProvider,
          UserScopedSlot::activePaListProvider, UserScopedSlot::completedPaListProvider,
          UserScopedSlot::paSearchProvider}) {
        EXPECT_TRUE(UserScopedProviders::instance().isFilled(slot)) << int(slot);
    }
    signInAndSettle();
    liveDeal(1);
    std::vector<PaListState> states;
    const Subscription watching = record(activePaListProvider, states);
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.back().items.size() == 1; }));
    // Gives the selection and the search something to lose; without it the checks on them would
    // pass with no reset at all.
    container->notifier(selectedPactoraIdProvider).setState("1");
    container->notifier(paSearchProvider).setQuery("quad");

    UserScopedProviders::instance().invalidateAll(*container);
    // No wait in between: the watched list must publish its starting state, without the old user's
    // items, during the call itself.
    EXPECT_EQ(states.back(), (PaListState{.isLoading = true, .isSyncing = true, .started = true}));
    EXPECT_EQ(container->read(selectedPactoraIdProvider), std::nullopt);
    EXPECT_EQ(container->read(paSearchProvider), PaSearchState{});
}

}  // namespace
