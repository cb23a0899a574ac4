/*
 * Checks the local document store through its queries, writes, batches, listeners and injected
 * failures. Client calls go through references and are awaited, while the serverSet and
 * serverDelete calls change the same data directly, as the backend would. Recorder collects what a
 * snapshot stream delivers, and its at(n) counts from one, so at(1) is the state on listening and
 * each later number stands for one more delivery. Many checks therefore depend on the exact order
 * of the writes before them: an added write that a listener can see shifts the numbers that
 * follow.
 */
#include <gtest/gtest.h>
#include <QTest>

#include <functional>

#include "platform/firebase/local_firestore.h"
#include "recorder.h"

using namespace vornex;
using namespace vornex::firestore;
using test::await;
using test::failureCode;
using test::Recorder;

namespace {

// Keeps the snapshot's order, so comparing the result checks the sorting as well as which
// documents matched.
QStringList ids(const QuerySnapshot& snapshot) {
    QStringList out;
    for (const auto& doc : snapshot.docs) out << doc.id;
    return out;
}

class LocalFirestoreTest : public ::testing::Test {
protected:
    // Must stay declared before store: members are initialised in declaration order, and store is
    // constructed from clock. The time stands still, so server timestamps can be compared exactly.
    ManualClock clock{QDateTime::fromSecsSinceEpoch(1'700'000'000)};
    LocalFirestore store{clock};
};

}  // namespace

TEST_F(LocalFirestoreTest, LiveMembersQueryFollowsEveryChangeInOrder) {
    store.serverSet("pactora_groups/1", {{"members", List{"u1", "u2"}}, {"date", 10}});
    store.serverSet("pactora_groups/2", {{"members", List{"u1"}}, {"date", 30}});
    store.serverSet("pactora_groups/3", {{"members", List{"u9"}}, {"date", 20}});
    // The true passed to orderBy means descending. Of the three documents, 1 (date 10) and 2 (date
    // 30) contain u1, so the first result is 2, 1.
    const Query query = store.collection("pactora_groups")
                            .where("members", FilterOperator::ArrayContains, "u1")
                            .orderBy("date", true)
                            .limit(100);
    Recorder<QuerySnapshot> live(query.snapshots());
    EXPECT_EQ(ids(live.at(1)), (QStringList{"2", "1"}));
    EXPECT_EQ(ids(await(query.get())), (QStringList{"2", "1"}));

    const CollectionReference deals = store.collection("pactora_groups");
    await(deals.doc("4").set({{"members", List{"u1"}}, {"date", 20}}));
    EXPECT_EQ(ids(live.at(2)), (QStringList{"2", "4", "1"}));
    // Changing the sort field moves a document that already matches: with date 40, document 1 goes
    // from last place to first, ahead of 30 and 20.
    await(deals.doc("1").update({{"date", 40}}));
    EXPECT_EQ(ids(live.at(3)), (QStringList{"1", "2", "4"}));
    EXPECT_EQ(*live.at(3).docs[0].field("date"), Value(40));
    await(deals.doc("2").update({{"members", List{"u9"}}}));  // stops matching
    EXPECT_EQ(ids(live.at(4)), (QStringList{"1", "4"}));

    // A write that the query does not see tells nobody; the next snapshot is the delete's.
    await(deals.doc("5").set({{"members", List{"u9"}}, {"date", 99}}));
    store.serverDelete("pactora_groups/4");
    EXPECT_EQ(ids(live.at(5)), (QStringList{"1"}));
    // Gives a late extra snapshot the chance to arrive before the count. Five are expected: the
    // initial one, three client writes that changed the result, and the delete.
    test::flush();
    EXPECT_EQ(live.values.size(), 5u);
}

// Runs each query once through get and once as a listener, so the two paths must agree on content
// and order. Where a case sets no order, the results are expected by document id.
TEST_F(LocalFirestoreTest, QueriesFilterOrderAndLimit) {
    const QString path = "user_auction_status/u1/auctions";
    store.serverSet(path + "/a", {{"role", "winner"},
                                  {"status", "ended"},
                                  {"updatedAt", 3},
                                  {"tags", List{"x"}},
                                  {"n", 57},
                                  {"wallet", Map{{"upi", "a@b"}}}});
    store.serverSet(path + "/b", {{"role", "lister"},
                                  {"status", "ended"},
                                  {"updatedAt", 5},
                                  {"tags", List{"x", "y"}},
                                  {"n", 57.0}});
    store.serverSet(
        path + "/c",
        {{"role", "bidder"}, {"status", "ended"}, {"updatedAt", 4}, {"tags", List{"x"}}});
    // Has neither updatedAt nor n: it must be missing from the ordered results, yet still appear
    // in the plain role query.
    store.serverSet(path + "/d", {{"role", "winner"}, {"status", "active"}, {"tags", List{"y"}}});
    const CollectionReference auctions = store.collection(path);

    // In the combined case a, b and c all match, with updatedAt 3, 5 and 4. Descending order gives
    // b, c, a, and the limit then keeps b, c; limiting before sorting could give a different pair.
    const struct {
        const char* name;
        Query query;
        QStringList expected;
    } cases[] = {
        {"in",
         auctions.where("role", FilterOperator::In, List{"winner", "lister"}),
         {"a", "b", "d"}},
        {"equality, array-contains, order and limit",
         auctions.where("status", FilterOperator::EqualTo, "ended")
             .where("tags", FilterOperator::ArrayContains, "x")
             .orderBy("updatedAt", true)
             .limit(2),
         {"b", "c"}},
        {"ordering leaves out documents without the field",
         auctions.orderBy("updatedAt"),
         {"a", "c", "b"}},
        {"integers and reals compare by value",
         auctions.where("n", FilterOperator::EqualTo, 57),
         {"a", "b"}},
        {"nested field path", auctions.where("wallet.upi", FilterOperator::EqualTo, "a@b"), {"a"}},
        {"no match", auctions.where("role", FilterOperator::EqualTo, "nobody"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(await(c.query.get())), c.expected);
        Recorder<QuerySnapshot> live(c.query.snapshots());
        EXPECT_EQ(ids(live.at(1)), c.expected);
    }
}

TEST_F(LocalFirestoreTest, QueryFailuresReachTheCallerAndTheListener) {
    List tooMany;
    // The <= makes the list one longer than maxInValues, the smallest size that must be refused.
    for (int i = 0; i <= maxInValues; ++i) tooMany.push_back(i);
    // Building the invalid query does not fail by itself. The error comes from get, or through the
    // stream once somebody listens.
    const Query oversized = store.collection("auctions").where("n", FilterOperator::In, tooMany);
    EXPECT_EQ(failureCode(oversized.get()), "invalid-argument");
    Recorder<QuerySnapshot> refused(oversized.snapshots());
    ASSERT_TRUE(refused.waitForError());
    EXPECT_EQ(test::codeOf(refused.errors[0]), "invalid-argument");

    // A listener that is already following learns of the error after its good snapshot.
    store.serverSet("pactora_groups/1", {{"members", List{"u1"}}, {"date", 1}});
    const Query deals = store.collection("pactora_groups").orderBy("date", true);
    Recorder<QuerySnapshot> following(deals.snapshots());
    EXPECT_EQ(ids(following.at(1)), QStringList{"1"});
    // Injected while following is active, so the open stream must receive the error and then end.
    // The failure also stays in force for the listener opened below, which gets no snapshot at
    // all.
    store.injectFailure({"pactora_groups", LocalFirestore::InjectedFailure::Listen,
                         "failed-precondition", "The query requires an index."});
    ASSERT_TRUE(following.waitForError());
    EXPECT_EQ(test::codeOf(following.errors[0]), "failed-precondition");
    EXPECT_TRUE(QTest::qWaitFor([&] { return following.done; }));

    Recorder<QuerySnapshot> later(deals.snapshots());
    ASSERT_TRUE(later.waitForError());
    EXPECT_TRUE(later.values.empty());
    EXPECT_EQ(failureCode(deals.get()), "(none)");  // only listening was made to fail

    // All covers reads and writes, but only for this path: users/u3 can still be read.
    store.injectFailure({"users/u2", LocalFirestore::InjectedFailure::All, "permission-denied",
                         "Missing or insufficient permissions."});
    EXPECT_EQ(failureCode(store.doc("users/u2").get()), "permission-denied");
    EXPECT_EQ(failureCode(store.doc("users/u2").set({{"a", 1}})), "permission-denied");
    EXPECT_EQ(failureCode(store.doc("users/u3").get()), "(none)");
}

TEST_F(LocalFirestoreTest, WritesMergeUpdateAndFailAsTheStoreDoes) {
    const DocumentReference user = store.doc("users/u1");
    await(user.set(
        {{"displayName", "Ann"}, {"walletDetails", Map{{"upi", "ann@x"}, {"name", "A"}}}}));
    // Merge goes into nested maps: walletDetails.upi is replaced while walletDetails.name stays,
    // and displayName is untouched because it is not mentioned.
    await(
        user.set({{"isOnline", true}, {"walletDetails", Map{{"upi", "new@x"}}}}, {.merge = true}));
    const DocumentSnapshot merged = await(user.get());
    EXPECT_EQ(*merged.field("displayName"), Value("Ann"));
    EXPECT_EQ(*merged.field("isOnline"), Value(true));
    EXPECT_EQ(*merged.field("walletDetails"), Value(Map{{"upi", "new@x"}, {"name", "A"}}));

    // A dotted key changes one entry inside the map and keeps its neighbours, so upi survives. A
    // plain walletDetails key would name the whole map. deleteField removes the field, after which
    // field() returns a null pointer.
    await(user.update({{"walletDetails.name", "B"}, {"displayName", Value::deleteField()}}));
    const DocumentSnapshot updated = await(user.get());
    EXPECT_EQ(updated.field("displayName"), nullptr);
    EXPECT_EQ(*updated.field("walletDetails"), Value(Map{{"upi", "new@x"}, {"name", "B"}}));

    // Unlike set, update needs an existing document, and the failed call must not leave one
    // behind.
    EXPECT_EQ(failureCode(store.doc("users/missing").update({{"a", 1}})), "not-found");
    EXPECT_FALSE(await(store.doc("users/missing").get()).exists);
    // A single segment names a collection, not a document. The bad path is reported by get and not
    // when the reference is made.
    EXPECT_EQ(failureCode(store.doc("users").get()), "invalid-argument");

    await(user.set({{"only", 1}}));  // a set without merge replaces the whole document
    EXPECT_EQ(await(user.get()).data, (Map{{"only", 1}}));
    await(user.remove());
    EXPECT_FALSE(await(user.get()).exists);
}

TEST_F(LocalFirestoreTest, MergeFieldsReplaceTheNamedFieldsWholeAndCreateAMissingDocument) {
    const DocumentReference user = store.doc("users/u1");
    await(user.set({{"displayName", "Ann"},
                    {"walletDetails", Map{{"upi", "ann@x"}, {"city", "Old"}}},
                    {"gone", 1}}));
    // Only listed names take effect. walletDetails is replaced whole, so upi and city disappear,
    // unlike with merge; ignored has a value but is not listed, so it is never written.
    await(user.set({{"walletDetails", Map{{"name", "A"}}}, {"ignored", true}},
                   {.mergeFields = {"walletDetails", "gone"}}));
    EXPECT_EQ(await(user.get()).data,
              (Map{{"displayName", "Ann"}, {"walletDetails", Map{{"name", "A"}}}}))
        << "the named map replaced, a named field without a value removed, others kept";

    const DocumentReference fresh = store.doc("users/u2");
    await(fresh.set({{"walletDetails", Map{{"name", "B"}}}}, {.mergeFields = {"walletDetails"}}));
    EXPECT_EQ(await(fresh.get()).data, (Map{{"walletDetails", Map{{"name", "B"}}}}));
}

TEST_F(LocalFirestoreTest, BatchIsOneChangeAndAllOrNothing) {
    const CollectionReference members = store.collection("chats/c1/members");
    Recorder<QuerySnapshot> live(members.snapshots());
    EXPECT_TRUE(live.at(1).empty());

    // Nothing is applied until commit, so three sets produce a single snapshot holding all three
    // members.
    WriteBatch batch = store.batch();
    batch.set(members.doc("u1"), {{"hasLeft", false}})
        .set(members.doc("u2"), {{"hasLeft", false}})
        .set(members.doc("u3"), {{"hasLeft", false}});
    await(batch.commit());
    EXPECT_EQ(ids(live.at(2)), (QStringList{"u1", "u2", "u3"}));

    WriteBatch failing = store.batch();
    // The valid remove comes first, so a commit that applied its steps one by one would already
    // have lost u1 when the update failed.
    failing.remove(members.doc("u1")).update(members.doc("nobody"), {{"hasLeft", true}});
    EXPECT_EQ(failureCode(failing.commit()), "not-found");
    EXPECT_TRUE(await(members.doc("u1").get()).exists);
    test::flush();
    EXPECT_EQ(live.values.size(), 2u);
}

TEST_F(LocalFirestoreTest, ServerTimestampReadsAsNullUntilConfirmed) {
    const DocumentReference typing = store.doc("pactora_groups/7/typing/u1");
    Recorder<DocumentSnapshot> live(typing.snapshots());
    EXPECT_FALSE(live.at(1).exists);

    // One set gives two deliveries: a local one with the write pending and the timestamp null,
    // then a confirmed one with the clock's time.
    await(typing.set({{"callSign", "Ace"}, {"timestamp", Value::serverTimestamp()}}));
    const DocumentSnapshot& local = live.at(2);
    EXPECT_TRUE(local.exists);
    EXPECT_TRUE(local.hasPendingWrites);
    // The field has to be present and hold a null value, which differs from an absent field, where
    // field() returns nullptr.
    ASSERT_NE(local.field("timestamp"), nullptr);
    EXPECT_TRUE(local.field("timestamp")->isNull());

    const DocumentSnapshot& confirmed = live.at(3);
    EXPECT_FALSE(confirmed.hasPendingWrites);
    EXPECT_EQ(*confirmed.field("timestamp"), Value(Timestamp::fromDateTime(clock.now())));
    EXPECT_EQ(*confirmed.field("callSign"), Value("Ace"));

    // The backend's own writes carry the resolved time at once.
    store.serverSet("users/u1", {{"updatedAt", Value::serverTimestamp()}});
    EXPECT_EQ(*await(store.doc("users/u1").get()).field("updatedAt"),
              Value(Timestamp::fromDateTime(clock.now())));
}

TEST_F(LocalFirestoreTest, IntegersStayIntegers) {
    const DocumentReference deal = store.doc("pactora_groups/57");
    // The types are checked separately because a query treats 57 and 57.0 as equal. The increment
    // must also keep an integer: 1 + 2 gives the integer 3.
    await(deal.set({{"paID", 57}, {"price", 57.0}, {"count", 1}}));
    await(deal.update({{"count", Value::increment(2)}}));
    const DocumentSnapshot read = await(deal.get());
    EXPECT_EQ(*read.field("paID"), Value(qint64(57)));
    EXPECT_TRUE(read.field("paID")->is<qint64>());
    EXPECT_TRUE(read.field("price")->is<double>());
    EXPECT_EQ(*read.field("count"), Value(qint64(3)));
}

TEST_F(LocalFirestoreTest, AutoIdWritesNothing) {
    const CollectionReference deals = store.collection("pactora_groups");
    // The id is made when the reference is created, so it can be used before any write; the
    // collection stays empty.
    const DocumentReference first = deals.doc();
    EXPECT_EQ(first.id().size(), 20);
    EXPECT_NE(first.id(), deals.doc().id());
    EXPECT_EQ(first.path(), "pactora_groups/" + first.id());
    EXPECT_TRUE(await(deals.get()).empty());
}

TEST_F(LocalFirestoreTest, ListenersCountFromTheirListenUntilTheyCancelOrFail) {
    const Query deals = store.collection("pactora_groups");
    // Held by pointer so that reset can destroy the recorder, and with it the subscription, in the
    // middle of the test.
    auto documentListener =
        std::make_unique<Recorder<DocumentSnapshot>>(store.doc("pactora_groups/1").snapshots());
    auto queryListener = std::make_unique<Recorder<QuerySnapshot>>(deals.snapshots());
    Recorder<QuerySnapshot> failing(deals.snapshots());
    EXPECT_EQ(store.documentListenerCount(), 1);
    EXPECT_EQ(store.queryListenerCount(), 2);

    documentListener.reset();
    queryListener.reset();
    EXPECT_EQ(store.documentListenerCount(), 0);
    EXPECT_EQ(store.queryListenerCount(), 1);
    // The count must drop as soon as the failure is injected, although the failing recorder itself
    // is still alive.
    store.injectFailure({"pactora_groups", LocalFirestore::InjectedFailure::Listen,
                         "permission-denied", "Missing or insufficient permissions."});
    EXPECT_EQ(store.queryListenerCount(), 0);
}
