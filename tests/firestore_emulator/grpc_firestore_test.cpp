/*
 * Runs the gRPC Firestore client against a live emulator and checks values, writes, queries, error
 * codes and listeners. Listener tests mostly use one client to write and another to listen, so a
 * change reaches the listener only by way of the server. They read the logged stream events
 * together with the counters in listenStats, which show whether a right answer cost extra streams
 * or left targets behind. A relay between client and emulator can hold, cut and reopen connections
 * to provoke timeouts and reconnection. The fixture empties the database before each test, so a
 * test has to write the documents it relies on.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <limits>

#include "emulator_fixture.h"
#include "platform/firebase/local_firebase_auth.h"
#include "support/fake_firebase_auth.h"
#include "support/stream_log.h"

using namespace vornex;
using namespace vornex::test;
using namespace vornex::firestore;

namespace {

// Turns the outcome of a task into text, so success and failure fit into one kind of expectation.
// Only FirebaseException is translated; another exception escapes and fails the test. The task is
// taken by value and moved on, which lets callers hand over a temporary or a moved task.
QString codeOf(auto task) {
    try {
        await(std::move(task));
    } catch (const FirebaseException& e) {
        return e.code();
    }
    return QStringLiteral("ok");
}

// Keeps the snapshot's order, so comparing two of these lists checks the ordering as well as the
// membership.
QStringList idsOf(const QuerySnapshot& snapshot) {
    QStringList ids;
    for (const DocumentSnapshot& d : snapshot.docs) ids << d.id;
    return ids;
}

QStringList pathsOf(const QuerySnapshot& snapshot) {
    QStringList paths;
    for (const DocumentSnapshot& d : snapshot.docs) paths << d.path;
    return paths;
}

using GrpcFirestoreTest = EmulatorTest;

TEST_F(GrpcFirestoreTest, EveryValueKindComesBackAsWritten) {
    auto store = client();
    // Edge values that a careless encoding would change. The largest 64-bit integer has no exact
    // double. The bytes start with a zero, so their length of 7 must be given. Nanoseconds count
    // forward even before the epoch: -86400 with 999999000 is just under a second after that
    // midnight, not before it. Both timestamps are whole microseconds, the precision Firestore
    // stores. Keys with dots or backquotes are plain keys in a set, not field paths.
    const Map values{
        {"null", Value()},
        {"true", true},
        {"int-max", std::numeric_limits<qint64>::max()},
        {"int-min", std::numeric_limits<qint64>::min()},
        {"double", 0.1},
        {"double-huge", 1.7976931348623157e308},
        {"double-integral", 3.0},
        {"text", QStringLiteral("Drohne ✈ 無人機 🚁")},
        {"empty-text", ""},
        {"timestamp", Timestamp{1700000000, 123456000}},
        {"before-epoch", Timestamp{-86400, 999999000}},
        {"bytes", QByteArray("\0\x01\xff raw", 7)},
        {"reference", Reference{"pactora_groups/1042/messages/m1"}},
        {"geo", GeoPoint{12.9716, 77.5946}},
        {"array", List{1, "two", 3.5, Map{{"k", List{true}}}, Value()}},
        {"empty-array", List{}},
        {"map", Map{{"nested", Map{{"deep", 1}}}, {"a.b", "dotted key"}, {"`q`", 2}}},
        {"empty-map", Map{}},
    };
    await(store->collection("kinds").doc("all").set(values));

    const DocumentSnapshot read = await(store->getDocument("kinds/all"));
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.id, "all");
    EXPECT_EQ(read.path, "kinds/all");
    for (const auto& [key, value] : values) {
        const Value* back = read.field(key);
        // An assertion and not an expectation, because the next line dereferences the pointer.
        ASSERT_NE(back, nullptr) << key.toStdString();
        EXPECT_TRUE(*back == value) << key.toStdString();
    }
    // The loop shows that no field is missing or changed; equal sizes show that none was added.
    EXPECT_EQ(read.data.size(), values.size());

    // A missing document is an ordinary answer, not a failure: it still has its id, but no data.
    const DocumentSnapshot missing = await(store->getDocument("kinds/none"));
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.id, "none");
    EXPECT_TRUE(missing.data.empty());
}

TEST_F(GrpcFirestoreTest, WritesChangeTheDocumentAsTheInterfaceSays) {
    auto store = client();
    const DocumentReference doc = store->doc("deals/d1");
    const Map start{{"title", "Quad"},
                    {"count", 1},
                    {"ratio", 1.5},
                    {"tags", List{"a", "b"}},
                    {"nested", Map{{"x", 1}, {"y", 2}}},
                    {"uid-m-buyer", Map{{"read", false}}}};
    // A case is one write applied to start, and the whole document is compared afterwards, so a
    // field touched by mistake shows up too. For the increments, count goes from 1 by 2 to 3 and
    // ratio from 1.5 by 0.25 to 1.75, while the other four fields must stay as they were.
    const struct {
        const char* name;
        Write write;
        Map expected;  // the fields that differ from start; Value() for a removed field
        std::vector<QString> removed;
    } cases[] = {
        {"set replaces", {Write::Kind::Set, "deals/d1", {{"only", 1}}}, {}, {}},
        {"merge keeps other fields and merges maps",
         {Write::Kind::Merge, "deals/d1", {{"nested", Map{{"y", 3}, {"z", 4}}}, {"new", "n"}}},
         {{"nested", Map{{"x", 1}, {"y", 3}, {"z", 4}}}, {"new", "n"}},
         {}},
        {"update by field paths, quoted segments too",
         {Write::Kind::Update, "deals/d1", {{"nested.x", 9}, {"uid-m-buyer.read", true}}},
         {{"nested", Map{{"x", 9}, {"y", 2}}}, {"uid-m-buyer", Map{{"read", true}}}},
         {}},
        {"delete a field",
         {Write::Kind::Update, "deals/d1", {{"title", Value::deleteField()}}},
         {},
         {"title"}},
        {"increments keep integers integral",
         {Write::Kind::Update,
          "deals/d1",
          {{"count", Value::increment(2)}, {"ratio", Increment{0.25, false}}}},
         {{"count", 3}, {"ratio", 1.75}},
         {}},
        {"array union and remove",
         {Write::Kind::Merge, "deals/d1", {{"tags", Value::arrayUnion({"b", "c"})}}},
         {{"tags", List{"a", "b", "c"}}},
         {}},
        {"array remove",
         {Write::Kind::Update, "deals/d1", {{"tags", Value::arrayRemove({"a"})}}},
         {{"tags", List{"b"}}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain set replaces the document, which wipes out what the previous case left; the
        // cases do not depend on their order.
        await(doc.set(start));
        await(store->commit({c.write}));
        const DocumentSnapshot read = await(doc.get());
        // A Set leaves nothing but its own fields, so its data is the expected document. The other
        // kinds are laid over start.
        Map expected = c.write.kind == Write::Kind::Set ? c.write.data : start;
        // This replaces whole top-level fields, so a case that changes one key of a map has to
        // list the full map: nested {x:1, y:2} merged with {y:3, z:4} is expected as {x:1, y:3,
        // z:4}.
        for (const auto& [key, value] : c.expected) expected[key] = value;
        for (const QString& key : c.removed) expected.erase(key);
        EXPECT_TRUE(read.data == expected);
    }

    // Server timestamps are the server's time of the write.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    await(doc.set(
        {{"at", Value::serverTimestamp()}, {"nested", Map{{"at", Value::serverTimestamp()}}}}));
    const DocumentSnapshot stamped = await(doc.get());
    // Guards the dereferences below. It also shows that the placeholder was resolved to a real
    // timestamp on the way.
    ASSERT_TRUE(stamped.field("at") && stamped.field("at")->is<Timestamp>());
    // The clocks of the server and the test may differ and the call takes time, so a minute either
    // way is accepted.
    EXPECT_NEAR(double(stamped.field("at")->get<Timestamp>()->seconds), double(before), 60);
    // Both placeholders belong to one write and must get the same instant, also inside a map.
    EXPECT_TRUE(stamped.field("nested")->get<Map>()->at("at") == *stamped.field("at"));

    // A batch is applied whole or not at all.
    WriteBatch batch = store->batch();
    // This set would succeed alone. The update after it needs a document that does not exist, and
    // its failure must take the set down with it.
    batch.set(store->doc("deals/d2"), {{"title", "second"}});
    batch.update(store->doc("deals/missing"), {{"x", 1}});
    EXPECT_EQ(codeOf(batch.commit()), "not-found");
    EXPECT_FALSE(await(store->getDocument("deals/d2")).exists);

    await(doc.remove());
    EXPECT_FALSE(await(doc.get()).exists);
    EXPECT_EQ(codeOf(doc.remove()), "ok");  // a missing document deletes fine
}

TEST_F(GrpcFirestoreTest, QueriesAnswerWhatTheEmulatorsRestApiAnswers) {
    auto store = client();
    WriteBatch seed = store->batch();
    // Ids are padded to two digits so that g02 sorts before g10. As 7 and 12 share no factor, (i *
    // 7) % 12 gives twelve different times: no ties, and an order unlike that of the ids. Every
    // third group is closed, which leaves eight open ones for the limit of 5 to cut. Newest first,
    // the first case therefore yields g05, g10, g08, g01, g11, with offsets 11, 10, 8, 7 and 5.
    for (int i = 0; i < 12; ++i) {
        seed.set(store->doc(QStringLiteral("pactora_groups/g%1").arg(i, 2, 10, QLatin1Char('0'))),
                 {{"status", i % 3 == 0 ? "closed" : "open"},
                  {"members", List{QStringLiteral("u%1").arg(i % 4), "admin"}},
                  {"updatedAt", Timestamp{1700000000 + (i * 7) % 12, 0}},
                  {"paID", i}});
    }
    // Lies below g00 and is the one document the subcollection case can find; queries on
    // pactora_groups must not return it.
    seed.set(store->doc("pactora_groups/g00/messages/m1"), {{"status", "open"}});
    await(seed.commit());

    const auto field = [](const char* name) { return QJsonObject{{"fieldPath", name}}; };
    const auto fieldFilter = [&](const char* name, const char* op, QJsonObject value) {
        return QJsonObject{
            {"fieldFilter", QJsonObject{{"field", field(name)}, {"op", op}, {"value", value}}}};
    };
    const QJsonObject from{{"from", QJsonArray{QJsonObject{{"collectionId", "pactora_groups"}}}}};
    // Each case states the same query twice, through the client's builder and as a REST body, so
    // the expected order comes from the emulator and is not written down here. The two forms must
    // be changed together.
    const struct {
        const char* name;
        Query query;
        QJsonObject rest;
    } cases[] = {
        {"two filters, an ordering and a limit",
         store->collection("pactora_groups")
             .where("status", FilterOperator::EqualTo, "open")
             .where("members", FilterOperator::ArrayContains, "admin")
             .orderBy("updatedAt", true)
             .limit(5),
         QJsonObject{
             {"from", from["from"]},
             {"where",
              QJsonObject{
                  {"compositeFilter",
                   QJsonObject{{"op", "AND"},
                               {"filters", QJsonArray{fieldFilter("status", "EQUAL",
                                                                  {{"stringValue", "open"}}),
                                                      fieldFilter("members", "ARRAY_CONTAINS",
                                                                  {{"stringValue", "admin"}})}}}}}},
             {"orderBy",
              QJsonArray{QJsonObject{{"field", field("updatedAt")}, {"direction", "DESCENDING"}}}},
             {"limit", 5}}},
        {"membership, ascending",
         store->collection("pactora_groups")
             .where("paID", FilterOperator::In, List{1, 4, 7, 11})
             .orderBy("paID"),
         QJsonObject{
             {"from", from["from"]},
             {"where",
              fieldFilter("paID", "IN",
                          {{"arrayValue",
                            QJsonObject{
                                {"values", QJsonArray{QJsonObject{{"integerValue", "1"}},
                                                      QJsonObject{{"integerValue", "4"}},
                                                      QJsonObject{{"integerValue", "7"}},
                                                      QJsonObject{{"integerValue", "11"}}}}}}})},
             {"orderBy",
              QJsonArray{QJsonObject{{"field", field("paID")}, {"direction", "ASCENDING"}}}}}},
        {"a subcollection", store->collection("pactora_groups/g00/messages"),
         QJsonObject{{"from", QJsonArray{QJsonObject{{"collectionId", "messages"}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The REST body names only the collection id, so its parent is passed separately. Dropping
        // the last segment turns pactora_groups/g00/messages into pactora_groups/g00, and a
        // top-level collection into an empty parent.
        const QString parent =
            c.query.description().collectionPath.section(QLatin1Char('/'), 0, -2);
        const QStringList expected = emulator->restQuery(parent, c.rest);
        // Two empty lists would agree as well, so an empty REST answer counts as a failure.
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(pathsOf(await(c.query.get())), expected);
    }
}

TEST_F(GrpcFirestoreTest, FailuresReachTheCallerAsFirebaseCodes) {
    auto store = client();
    TcpRelay silent(emulator->port());
    // The relay takes the connection but passes no answer back, so a call through it runs into its
    // own limit of 300 ms.
    silent.hold();
    auto unanswered = client(silent.hostAndPort(), nullptr, std::chrono::milliseconds(300));
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server again leaves an address where
    // nobody listens, without a fixed port number that might be in use.
    closed.listen(QHostAddress::LocalHost, 0);
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    auto unreachable = client(nobody);

    EXPECT_EQ(codeOf(store->getDocument("secret/s1")), "permission-denied");
    EXPECT_EQ(codeOf(store->collection("secret").get()), "permission-denied");
    // An update needs an existing document, unlike a set, which would create it.
    EXPECT_EQ(codeOf(store->doc("deals/none").update({{"x", 1}})), "not-found");
    // This and the one-segment path below are malformed requests: Firestore allows no server
    // timestamp inside an array, and deals alone names a collection, not a document.
    EXPECT_EQ(codeOf(store->doc("deals/d").set({{"x", List{Value::serverTimestamp()}}})),
              "invalid-argument");
    EXPECT_EQ(codeOf(store->getDocument("deals")), "invalid-argument");
    EXPECT_EQ(codeOf(unreachable->getDocument("deals/d")), "unavailable");
    EXPECT_EQ(codeOf(unanswered->getDocument("deals/d")), "deadline-exceeded");
}

TEST_F(GrpcFirestoreTest, AnotherClientsWritesReachDocumentAndQueryListenersInOrder) {
    auto writer = client();
    auto reader = client();
    StreamLog<DocumentSnapshot> document(reader->watchDocument("pactora_groups/1042"));
    StreamLog<QuerySnapshot> messages(
        reader->collection("pactora_groups/1042/messages").orderBy("timestamp").snapshots());
    // Both first snapshots are taken before anything is written, so the listeners are known to be
    // live and later events can only stem from the writes below.
    EXPECT_FALSE(document.value(1).exists);
    EXPECT_TRUE(messages.value(1).empty());

    await(writer->doc("pactora_groups/1042").set({{"productTitle", "Quad"}}));
    EXPECT_TRUE(document.value(2).exists);
    EXPECT_TRUE(*document.value(2).field("productTitle") == Value("Quad"));

    for (int i = 1; i <= 3; ++i)
        await(writer->doc(QStringLiteral("pactora_groups/1042/messages/m%1").arg(i))
                  .set({{"content", QStringLiteral("words %1").arg(i)},
                        {"timestamp", Timestamp{1700000000 + i, 0}}}));
    // One snapshot may bundle several messages, so the wait is for the size of the newest snapshot
    // and not for a number of events.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !messages.events.empty() && messages.events.back().value &&
               messages.events.back().value->size() == 3;
    }));
    // Each snapshot holds the one before it and what came after, in order.
    QStringList seen;
    for (const auto& event : messages.events) {
        ASSERT_TRUE(event.value);
        const QStringList ids = idsOf(*event.value);
        // Takes a prefix as long as the previous snapshot: after m1, a snapshot of m1 and m2
        // passes, while m2 alone or m2 before m1 fails. The empty first snapshot passes trivially.
        EXPECT_EQ(ids.mid(0, seen.size()), seen);
        seen = ids;
    }
    EXPECT_EQ(seen, (QStringList{"m1", "m2", "m3"}));

    await(writer->doc("pactora_groups/1042/messages/m2").remove());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return messages.events.back().value && messages.events.back().value->size() == 2; }));
    EXPECT_EQ(idsOf(*messages.events.back().value), (QStringList{"m1", "m3"}));
    await(writer->doc("pactora_groups/1042").remove());
    // Deleting a watched document is one more snapshot, with exists false; it does not end the
    // stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !document.events.back().value->exists; }));
}

TEST_F(GrpcFirestoreTest, ACutStreamResumesWithEveryChangeOnceAndNoneTwice) {
    TcpRelay relay(emulator->port());
    auto writer = client();
    // Only the reader goes through the relay. The writer keeps its direct connection and can
    // change data while the reader is cut off.
    auto reader = client(relay.hostAndPort());
    StreamLog<QuerySnapshot> messages(
        reader->collection("chats/c1/messages").orderBy("n").snapshots());
    StreamLog<DocumentSnapshot> chat(reader->watchDocument("chats/c1"));
    EXPECT_TRUE(messages.value(1).empty());
    EXPECT_FALSE(chat.value(1).exists);
    await(writer->doc("chats/c1/messages/a").set({{"n", 1}}));
    // The empty snapshot and the one with a: the reader now holds a state that it has to resume
    // from, not just a fresh target.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.events.size() == 2; }));

    relay.cut();
    // A second stream shows that the reader has noticed the cut and is trying again, so the writes
    // below fall into the gap. They would otherwise race with the loss of the connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->listenStats().streamsOpened >= 2; }));
    // The character codes 98, 99 and 100 become n, which orders the three as b, c, d and leaves
    // the later 200 to sort last.
    for (const char* id : {"b", "c", "d"})
        await(writer->doc(QStringLiteral("chats/c1/messages/") + id).set({{"n", int(id[0])}}));
    await(writer->doc("chats/c1/messages/a").remove());
    await(writer->doc("chats/c1").set({{"title", "while cut"}}));
    relay.reopen();

    // Catching up must bring the removal of a as well as the additions; a reader that merely added
    // would end at a, b, c, d. Reconnection delays come on top of the answer, hence 10 seconds in
    // place of the usual 5 of qWaitFor.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return messages.events.back().value &&
                   idsOf(*messages.events.back().value) == QStringList{"b", "c", "d"} &&
                   chat.events.back().value && chat.events.back().value->exists;
        },
        10000));
    // Nothing arrives twice: no snapshot repeats the one before it.
    for (size_t i = 1; i < messages.events.size(); ++i)
        EXPECT_FALSE(sameSnapshot(*messages.events[i].value, *messages.events[i - 1].value)) << i;
    // One event for the missing chat and one for its title: resuming must not announce the
    // document again.
    EXPECT_EQ(chat.events.size(), 2u);
    // And nothing more comes: a later write shows up alone.
    await(writer->doc("chats/c1/messages/e").set({{"n", 200}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.events.back().value->size() == 4; }));
    EXPECT_EQ(idsOf(*messages.events.back().value), (QStringList{"b", "c", "d", "e"}));
    // The cut is the client's own business: no event in the log may be an error or an end.
    EXPECT_TRUE(std::all_of(messages.events.begin(), messages.events.end(),
                            [](const auto& e) { return e.value.has_value(); }));
}

TEST_F(GrpcFirestoreTest, AStreamSilentWithATargetUnansweredIsOpenedAgain) {
    TcpRelay relay(emulator->port());
    relay.hold();  // takes the connection and never answers
    auto endpoint = FirestoreEndpoint::forEmulator(
        relay.hostAndPort(), QString::fromLatin1(FirestoreEmulator::projectId));
    // The endpoint is built by hand because the fixture's client sets this limit to 10 seconds,
    // far too patient for a test that wants restarts after 100 ms of silence.
    endpoint.quietListenLimit = std::chrono::milliseconds(100);
    GrpcFirestore reader(endpoint, nullptr, Clock::system());
    auto writer = client();
    await(writer->doc("open/o1").set({{"x", 1}}));

    StreamLog<DocumentSnapshot> document(reader.watchDocument("open/o1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.listenStats().quietRestarts >= 2; }));
    // The first stream and one more for each of at least two restarts make 3.
    EXPECT_GE(reader.listenStats().streamsOpened, 3);
    // Restarts stay invisible to the listener: without an answer there is neither a snapshot nor
    // an error.
    EXPECT_TRUE(document.events.empty());

    // Drops the held connections before letting new ones through. The listener from before then
    // gets its first snapshot without having been registered again.
    relay.cut();
    relay.reopen();
    EXPECT_TRUE(document.value(1).exists);
}

TEST_F(GrpcFirestoreTest, ACancelledListenersTargetIsRemovedAndTheOthersGoOn) {
    auto writer = client();
    auto reader = client();
    // Held by pointer so that the log, and the subscription with it, can be destroyed in the
    // middle of the test.
    auto cancelled =
        std::make_unique<StreamLog<QuerySnapshot>>(reader->collection("typing").snapshots());
    StreamLog<DocumentSnapshot> staying(reader->watchDocument("presence/u1"));
    // Both targets must have been answered before they are counted and one of them is dropped.
    cancelled->value(1);
    staying.value(1);
    EXPECT_EQ(reader->listenStats().activeTargets, 2);

    cancelled.reset();
    // The count falls at once, while the server's confirmation comes later and is waited for on
    // the next line. Writing earlier could produce changes for a target that is still being
    // removed.
    EXPECT_EQ(reader->listenStats().activeTargets, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader->listenStats().removalsConfirmed == 1; }));
    await(writer->doc("typing/u2").set({{"typing", true}}));
    // The presence write follows the typing write, so its arrival gives an unwanted typing change
    // time to show up. Without that the zero checked below would prove little.
    await(writer->doc("presence/u1").set({{"online", true}}));
    ASSERT_TRUE(staying.value(2).exists);
    await(writer->doc("typing/u3").set({{"typing", true}}));
    await(writer->doc("presence/u1").set({{"online", false}}));
    staying.value(3);
    EXPECT_EQ(reader->listenStats().changesForRemovedTargets, 0);
    // Adding and removing targets must go over the one open stream; a reconnection here would mean
    // the other listener was disturbed.
    EXPECT_EQ(reader->listenStats().streamsOpened, 1);
}

// Readers that go while another client writes what they watch: the writes
// succeed and the readers that stay see every one of them.
TEST_F(GrpcFirestoreTest, ListenersThatGoLeaveOtherClientsWritesAndListenersWhole) {
    auto writer = client();
    auto staying = client();
    StreamLog<DocumentSnapshot> watched(staying->watchDocument("race/r"));
    watched.value(1);
    // The overlap of a write with departing readers depends on timing, so one round would prove
    // little; twelve rounds with six readers each repeat it.
    for (int round = 1; round <= 12; ++round) {
        std::vector<std::unique_ptr<GrpcFirestore>> readers;
        std::vector<std::unique_ptr<StreamLog<DocumentSnapshot>>> logs;
        for (int i = 0; i < 6; ++i) {
            readers.push_back(client());
            logs.push_back(std::make_unique<StreamLog<DocumentSnapshot>>(
                readers.back()->watchDocument("race/r")));
        }
        // All six targets are answered before the write starts, so the server has live listeners
        // to serve when they vanish.
        for (auto& log : logs) log->value(1);
        // The task is kept and awaited only after the readers are gone, so that their departure
        // can overlap the write.
        auto write = writer->doc("race/r").set({{"round", round}});
        // Logs go before the clients whose streams they hold.
        logs.clear();
        readers.clear();
        ASSERT_EQ(codeOf(std::move(write)).toStdString(), "ok") << "round " << round;
        // The staying reader must see each round's value before the next one starts, so a lost
        // change cannot be covered up by a later write.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto& last = watched.events.back();
            return last.value && last.value->field("round") &&
                   *last.value->field("round") == Value(round);
        })) << "round "
            << round;
    }
}

TEST_F(GrpcFirestoreTest, ARefusedTargetEndsItsOwnListenerOnly) {
    auto writer = client();
    auto reader = client();
    StreamLog<QuerySnapshot> refused(reader->collection("secret").snapshots());
    StreamLog<DocumentSnapshot> open(reader->watchDocument("presence/u1"));
    // A refusal takes two events: the error, then the end of the stream.
    ASSERT_TRUE(refused.waitFor(2));
    EXPECT_EQ(refused.events[0].error, "permission-denied");
    EXPECT_TRUE(refused.events[1].done);
    // The other target shares the reader's stream and must still be answered and receive later
    // writes. The count of 1 at the end shows that the refused target was given up.
    EXPECT_FALSE(open.value(1).exists);
    await(writer->doc("presence/u1").set({{"online", true}}));
    EXPECT_TRUE(open.value(2).exists);
    EXPECT_EQ(reader->listenStats().activeTargets, 1);
}

TEST_F(GrpcFirestoreTest, AStreamTheServerRefusesEndsEveryListenerWithItsError) {
    FakeFirebaseAuth auth;
    auth.signIn("u1");  // its token is no JSON Web Token
    auto store = client({}, &auth);
    // A single call with this token is refused with the same code that the listeners get below.
    EXPECT_EQ(codeOf(store->getDocument("open/o1")), "invalid-argument");
    StreamLog<DocumentSnapshot> document(store->watchDocument("open/o1"));
    StreamLog<QuerySnapshot> query(store->collection("open").snapshots());
    // Here the server refuses the stream itself and not one target, so both listeners must each
    // log an error and an end, though neither asked for anything forbidden.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return document.events.size() == 2 && query.events.size() == 2; }));
    EXPECT_EQ(document.events[0].error, "invalid-argument");
    EXPECT_TRUE(document.events[1].done);
    EXPECT_EQ(query.events[0].error, "invalid-argument");
    // Ended listeners must leave no targets behind that a new stream would ask for again.
    EXPECT_EQ(store->listenStats().activeTargets, 0);
}

TEST_F(GrpcFirestoreTest, CallsAndTheStreamCarryTheSignedInUsersToken) {
    firebase::LocalFirebaseAuth auth([]() -> platform::SecureStorage* { return nullptr; });
    auto writer = client();
    auto store = client({}, &auth);
    await(writer->doc("open/o1").set({{"x", 1}}));

    // Nobody is signed in yet. The call and the listener are both refused, which makes their
    // success after the sign-in the work of the token.
    EXPECT_EQ(codeOf(store->getDocument("private/p1")), "permission-denied");
    StreamLog<DocumentSnapshot> refused(store->watchDocument("private/p1"));
    ASSERT_TRUE(refused.waitFor(1));
    EXPECT_EQ(refused.events[0].error, "permission-denied");

    // Opened before the sign-in on purpose: it has to live through both changes of user.
    StreamLog<DocumentSnapshot> open(store->watchDocument("open/o1"));
    EXPECT_TRUE(open.value(1).exists);
    await(auth.signInWithCustomToken(
        firebase::LocalFirebaseAuth::createCustomToken("u1", {{"role", "pilot"}})));
    EXPECT_EQ(codeOf(store->doc("private/p1").set({{"mine", true}})), "ok");
    StreamLog<DocumentSnapshot> mine(store->watchDocument("private/p1"));
    EXPECT_TRUE(mine.value(1).exists);
    // The new user re-opened the stream; the listener from before goes on.
    EXPECT_GE(store->listenStats().streamsOpened, 2);
    await(writer->doc("open/o1").set({{"x", 2}}));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& last = open.events.back();
        return last.value && *last.value->field("x") == Value(2);
    }));
    // One event for x = 1 and one for x = 2: opening the stream again for the new user must not
    // repeat the unchanged document.
    EXPECT_EQ(open.events.size(), 2u);

    // Signed out, calls and the stream go without a token: the private
    // document is refused to both.
    await(auth.signOut());
    EXPECT_EQ(codeOf(store->getDocument("private/p1")), "permission-denied");
    ASSERT_TRUE(QTest::qWaitFor([&] { return mine.events.back().done; }));
    // The end is the last event and the error the one before it: with a value, an error and an end
    // the size is 3 and the index 1.
    EXPECT_EQ(mine.events[mine.events.size() - 2].error, "permission-denied");
    // The open document can be read without a token, so its listener must not end along with the
    // private one.
    EXPECT_TRUE(open.events.back().value);
}

}  // namespace
