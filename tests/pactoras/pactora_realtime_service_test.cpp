/*
 * Exercises typing notices and read receipts for deals against a local document store, with time
 * moved by hand. Keystrokes go through the service, which writes a typing document and starts a
 * timer to delete it, and a log in the store shows each write in order. Other members' documents
 * are placed straight into the store and come back through the watched streams. The last test runs
 * the same data through the providers. The store, the service and the container share one clock,
 * so the ages of documents and the timers agree.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "features/pactoras/providers/realtime_providers.h"
#include "firebase/recorder.h"
#include "platform/async/manual_clock.h"
#include "platform/firebase/local_firestore.h"
#include "printing.h"

using namespace vornex;
using namespace std::chrono_literals;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;
using test::flush;
using test::Recorder;

namespace vornex {
// GoogleTest finds this overload through the namespace of its argument, so it must stand in the
// same namespace as TypingUser.
inline void PrintTo(const TypingUser& user, std::ostream* os) {
    *os << user.callSign.toStdString() << " at "
        << user.timestamp.toString(Qt::ISODateWithMs).toStdString();
}
}  // namespace vornex

namespace {

constexpr auto me = "uid-me";

// The local store, keeping a line per document the app writes or deletes.
class WriteLog : public firestore::LocalFirestore {
public:
    using LocalFirestore::LocalFirestore;
    QStringList writes;

    QCoro::Task<> commit(std::vector<firestore::Write> batch) override {
        // Logging happens before the store decides, so a write that is then refused shows up as an
        // attempt too.
        for (const firestore::Write& w : batch)
            writes << (w.kind == firestore::Write::Kind::Delete ? "delete " : "set ") + w.path;
        return LocalFirestore::commit(std::move(batch));
    }
};

class RealtimeTest : public ::testing::Test {
protected:
    void SetUp() override { firestore::FirebaseFirestore::setInstance(&store); }
    void TearDown() override {
        // The providers go while the store is still the global instance, and the instance is
        // cleared before the store itself is destroyed.
        container.reset();
        firestore::FirebaseFirestore::setInstance(nullptr);
    }

    std::optional<Map> document(const QString& path) {
        const auto snapshot = test::await(store.LocalFirestore::getDocument(path));
        return snapshot.exists ? std::optional(snapshot.data) : std::nullopt;
    }
    // A member's typing document as the backend stores it, written `age` ago.
    void typing(const QString& uid, Map data, std::chrono::milliseconds age = 0ms) {
        // A timestamp passed in by the test is kept, even a null one; age matters only when there
        // is none.
        if (!data.contains("timestamp"))
            data["timestamp"] = Timestamp::fromDateTime(clock.now().addMSecs(-age.count()));
        store.serverSet("pactora_groups/1042/typing/" + uid, std::move(data));
    }

    // Order matters here: the store, the service and the container are built on the clock, so it
    // is declared first and destroyed last.
    ManualClock clock{QDateTime(QDate(2025, 6, 1), QTime(12, 0, 0))};
    WriteLog store{clock};
    PactoraRealtimeService service{store, clock};
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>(clock);
};

TEST_F(RealtimeTest, ABurstOfKeystrokesWritesOnceAndDeletesThreeSecondsAfterTheLast) {
    // The keystrokes fall at 0, 100, up to 900 ms, and the clock stands at 1000 ms after the loop.
    // Each one pushes the deletion back, so it is due at 3900 ms.
    for (int i = 0; i < 10; ++i) {
        service.onTypingStarted("Asha", "1042", me);
        clock.advance(100ms);
    }
    flush();
    EXPECT_EQ(store.writes, QStringList{"set pactora_groups/1042/typing/uid-me"});
    const auto written = document("pactora_groups/1042/typing/uid-me");
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), 2u);
    EXPECT_EQ(written->at("callSign"), Value("Asha"));
    EXPECT_TRUE(written->at("timestamp").is<Timestamp>());

    clock.advance(2899ms);  // 2999 ms after the last keystroke
    EXPECT_TRUE(document("pactora_groups/1042/typing/uid-me"));
    clock.advance(1ms);
    EXPECT_FALSE(document("pactora_groups/1042/typing/uid-me"));
    // One set and one delete for ten keystrokes.
    EXPECT_EQ(store.writes.size(), 2);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(RealtimeTest, AnnouncesOnlyWithAUserIdAndACallSign) {
    struct Case {
        std::optional<QString> callSign;
        std::optional<QString> userId;
        QStringList writes;
    };
    // A missing call sign or user id keeps the service silent, but an empty call sign is still
    // announced. That case comes last because the check after the loop reads its document.
    const std::vector<Case> cases{
        {"Asha", std::nullopt, {}},
        {std::nullopt, me, {}},
        {"", me, {"set pactora_groups/1042/typing/uid-me"}},
    };
    for (const Case& c : cases) {
        store.writes.clear();
        service.onTypingStarted(c.callSign, "1042", c.userId);
        EXPECT_EQ(store.writes, c.writes) << c.callSign.value_or("(none)").toStdString();
    }
    EXPECT_EQ(document("pactora_groups/1042/typing/uid-me")->at("callSign"), Value(""));
}

TEST_F(RealtimeTest, EachDealHasItsOwnBurst) {
    service.onTypingStarted("Asha", "1042", me);
    clock.advance(1s);
    service.onTypingStarted("Asha", "1043", me);
    EXPECT_TRUE(document("pactora_groups/1042/typing/uid-me"));
    EXPECT_TRUE(document("pactora_groups/1043/typing/uid-me"));

    // The clock reaches 4 s, exactly when the second deal's deletion is due; the first was due at
    // 3 s. Both run in this one step, in order of their due times.
    clock.advance(3s);
    EXPECT_FALSE(document("pactora_groups/1042/typing/uid-me"));
    EXPECT_FALSE(document("pactora_groups/1043/typing/uid-me"));
    EXPECT_EQ(store.writes, (QStringList{"set pactora_groups/1042/typing/uid-me",
                                         "set pactora_groups/1043/typing/uid-me",
                                         "delete pactora_groups/1042/typing/uid-me",
                                         "delete pactora_groups/1043/typing/uid-me"}));
}

TEST_F(RealtimeTest, AStopEndsTheBurstAtOnceAndAFailedWriteIsNotRepeated) {
    service.onTypingStarted("Asha", "1042", me);
    service.onTypingStopped("1042", me);
    EXPECT_FALSE(document("pactora_groups/1042/typing/uid-me"));
    // The stop deletes the document and cancels the timer as well, so no second delete can follow
    // later.
    EXPECT_EQ(clock.pendingTimers(), 0);

    store.injectFailure({"pactora_groups/1042/typing/uid-me",
                         firestore::LocalFirestore::InjectedFailure::Write, "unavailable",
                         "offline"});
    store.writes.clear();
    service.onTypingStarted("Asha", "1042", me);
    // The burst has already begun with the first keystroke, so this one only extends it, although
    // the write failed. Hence a single line in the log.
    service.onTypingStarted("Asha", "1042", me);
    flush();
    EXPECT_EQ(store.writes, QStringList{"set pactora_groups/1042/typing/uid-me"});
}

// Disposal cancels the pending deletion without carrying it out, so the document outlives the
// service. Viewers leave it out once it is too old.
TEST_F(RealtimeTest, DisposingStopsTheTimersAndLeavesTheDocument) {
    container->read(pactoraRealtimeServiceProvider)->onTypingStarted("Asha", "1042", me);
    container.reset();
    EXPECT_EQ(clock.pendingTimers(), 0);
    clock.advance(5s);
    EXPECT_TRUE(document("pactora_groups/1042/typing/uid-me"));
}

TEST_F(RealtimeTest, TheTypingListLeavesOutTheOwnDocumentAndStaleOnes) {
    Recorder<std::vector<TypingUser>> seen(service.watchTypingUsers("1042", QString(me)));
    EXPECT_TRUE(seen.at(1).empty());

    // Pending: the own document's timestamp is still unknown here.
    service.onTypingStarted("Asha", "1042", me);
    typing("uid-ravi", {{"callSign", "Ravi"}});
    // The age limit is ten seconds, exclusive: 9999 ms is still listed and exactly 10 s is not.
    typing("uid-old", {{"callSign", "Old"}}, 9999ms);
    typing("uid-gone", {{"callSign", "Gone"}}, 10s);
    // A null or missing call sign is shown as "User", and a null timestamp counts as now.
    typing("uid-anon", {{"callSign", nullptr}, {"timestamp", nullptr}});
    typing("uid-quiet", {});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !seen.values.empty() && seen.values.back().size() == 4; }));
    const QDateTime now = clock.now();
    // The list follows the document ids: uid-anon, uid-old, uid-quiet, uid-ravi.
    EXPECT_EQ(seen.values.back(),
              (std::vector<TypingUser>{
                  {"User", now}, {"Old", now.addMSecs(-9999)}, {"User", now}, {"Ravi", now}}));

    // The cutoff moves only with a snapshot.
    clock.advance(1ms);
    // One millisecond later the old entry is exactly 10 s old, and this write brings the snapshot
    // that drops it.
    typing("uid-new", {{"callSign", "New"}});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::any_of(seen.values.back().begin(), seen.values.back().end(),
                           [](const TypingUser& u) { return u.callSign == "New"; });
    }));
    for (const TypingUser& user : seen.values.back()) EXPECT_NE(user.callSign, "Old");
    // Looks through every list received, since the own name must not appear even for a moment
    // while its write is pending.
    for (const auto& list : seen.values)
        for (const TypingUser& user : list) EXPECT_NE(user.callSign, "Asha");
}

TEST_F(RealtimeTest, ATypingDocumentOfTheWrongShapeFailsItsSnapshotOnly) {
    Recorder<std::vector<TypingUser>> seen(service.watchTypingUsers("1042", std::nullopt));
    // Waits for the first, empty list so that the next value can be counted as the second.
    seen.at(1);
    typing("uid-ravi", {{"callSign", 7}});
    ASSERT_TRUE(seen.waitForError());
    typing("uid-ravi", {{"callSign", "Ravi"}});
    // A list arrives after the error, so a bad document costs its own snapshot but does not end
    // the stream.
    EXPECT_EQ(seen.at(2).size(), 1u);
    typing("uid-ravi", {{"callSign", "Ravi"}, {"timestamp", "yesterday"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.errors.size() == 2; }));
}

TEST_F(RealtimeTest, MarkingReadReplacesTheReceipt) {
    test::await(service.markMessageAsRead("m5", "1042", QString(me)));
    const auto receipt = document("pactora_groups/1042/readReceipts/uid-me");
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->size(), 2u);
    EXPECT_EQ(receipt->at("lastReadMessageId"), Value("m5"));
    EXPECT_TRUE(receipt->at("timestamp").is<Timestamp>());

    store.writes.clear();
    // Without a user there is no document to write to, so the call does nothing.
    test::await(service.markMessageAsRead("m6", "1042", std::nullopt));
    EXPECT_TRUE(store.writes.isEmpty());

    store.injectFailure({"pactora_groups/1042/readReceipts/uid-me",
                         firestore::LocalFirestore::InjectedFailure::Write, "permission-denied",
                         "refused"});
    // A refused write is swallowed by the service, and the earlier receipt stays in place.
    EXPECT_NO_THROW(test::await(service.markMessageAsRead("m7", "1042", QString(me))));
    EXPECT_EQ(document("pactora_groups/1042/readReceipts/uid-me")->at("lastReadMessageId"),
              Value("m5"));
}

TEST_F(RealtimeTest, ReceiptsArriveByUserInDocumentOrder) {
    Recorder<ReadReceipts> seen(service.watchReadReceipts("1042"));
    store.serverSet("pactora_groups/1042/readReceipts/uid-b", {{"lastReadMessageId", "m5"}});
    store.serverSet("pactora_groups/1042/readReceipts/uid-a", {{"timestamp", nullptr}});
    // Three values: the empty start and one for each of the two writes. A receipt without a
    // message id arrives with an empty one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.values.size() == 3; }));
    EXPECT_EQ(seen.values.back(),
              (ReadReceipts{{"uid-a", {"uid-a", ""}}, {"uid-b", {"uid-b", "m5"}}}));
}

TEST_F(RealtimeTest, ReadersAndTheDeliveryMark) {
    QStringList ids;
    for (int i = 1; i <= 10; ++i) ids << QStringLiteral("m%1").arg(i);
    // Of these, only uid-a and uid-b can count as readers. The viewer's own receipt and the one
    // without a user id are left out, though both point to the last message, and m77 is not in the
    // list of ids.
    const ReadReceipts receipts{
        {"uid-a", {"uid-a", "m5"}},  {"uid-me", {"uid-me", "m10"}}, {"uid-b", {"uid-b", "m5"}},
        {"", {std::nullopt, "m10"}}, {"uid-c", {"uid-c", "m77"}},
    };
    const auto readers = [&](const QString& id) {
        QStringList users;
        for (const ReadReceipt& r : service.readersOf(id, ids, receipts, QString(me)))
            users << r.userId.value_or("(none)");
        return users;
    };
    // A receipt covers its own message and those before it: m5 counts for m3 and m5 but not for
    // m6. An id outside the list has no readers.
    EXPECT_EQ(readers("m3"), (QStringList{"uid-a", "uid-b"}));
    EXPECT_EQ(readers("m5"), (QStringList{"uid-a", "uid-b"}));
    EXPECT_EQ(readers("m6"), QStringList());
    EXPECT_EQ(readers("m99"), QStringList());

    struct Case {
        QString id;
        bool synced;
        deal_chat::MessageStatus status;
    };
    // A reader decides first, so m3 is read although it is not synced. Without readers the synced
    // flag chooses between delivered and sent, also for an id that is not in the list.
    for (const Case& c : std::vector<Case>{{"m3", false, deal_chat::MessageStatus::read},
                                           {"m6", false, deal_chat::MessageStatus::sent},
                                           {"m6", true, deal_chat::MessageStatus::delivered},
                                           {"m99", false, deal_chat::MessageStatus::sent},
                                           {"m99", true, deal_chat::MessageStatus::delivered}})
        EXPECT_EQ(service.getMessageStatus(c.id, ids, receipts, QString(me), c.synced), c.status)
            << c.id.toStdString() << " synced " << c.synced;
}

TEST_F(RealtimeTest, TheStreamProvidersFollowTheDealAndGoWhenUnwatched) {
    // The override gives the providers the viewer's id, which is what keeps Asha out of the typing
    // list below.
    container->overrideWith(currentUserIdProvider, [](Ref&) { return std::optional<QString>(me); });
    service.onTypingStarted("Asha", "1042", me);
    typing("uid-ravi", {{"callSign", "Ravi"}});
    store.injectFailure({"pactora_groups/1042/readReceipts",
                         firestore::LocalFirestore::InjectedFailure::Listen, "permission-denied",
                         "refused"});

    std::vector<TypingUser> typers;
    QString receiptsError;
    {
        Subscription typingWatch = container->watch(
            typingUsersProvider("1042"), [&](const AsyncValue<std::vector<TypingUser>>& v) {
                // Loading and error states carry no list and are skipped.
                if (v.hasValue()) typers = v.value();
            });
        Subscription receiptsWatch = container->watch(
            readReceiptsProvider("1042"),
            [&](const AsyncValue<ReadReceipts>& v) { receiptsError = v.errorText(); });
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return typers.size() == 1 && !receiptsError.isEmpty(); }));
        EXPECT_EQ(typers.front().callSign, "Ravi");
        EXPECT_EQ(receiptsError, "refused");
        EXPECT_EQ(store.queryListenerCount(), 1);  // the refused listener has ended
    }
    // The subscriptions ended with the block above. The providers and their listener are gone once
    // the queued work has run.
    flush();
    EXPECT_FALSE(container->exists(typingUsersProvider("1042")));
    EXPECT_FALSE(container->exists(readReceiptsProvider("1042")));
    EXPECT_EQ(store.queryListenerCount(), 0);
}

}  // namespace
