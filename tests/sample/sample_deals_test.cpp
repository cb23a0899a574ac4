/*
 * Exercises the deals of the sample world through the REST client: messages, steps, returns,
 * deletion, muting, totals, search and the administrator's actions. The calls run under the
 * account signed in, so a test signs in as a role first and switches accounts to show who may do
 * what. Results are checked in the replies and in the stored documents, which are read afresh for
 * the purpose. Time comes from the fixture's clock, and advancing it brings on delayed work such
 * as a deletion's end or the other party's answer. Deals are addressed by their seeded numbers;
 * the buyer and the seller share 1201 and 1203, while 1204 belongs to others.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "core/services/retry_queue_service.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "data/repositories/pactora_repository.h"
#include "features/pactoras/utils/quick_replies.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// These strings serve twice: as names for signing in and looking up accounts, and as the sender
// types that messages are compared with.
const QString buyerRole = QStringLiteral("buyer");
const QString sellerRole = QStringLiteral("seller");
const QString adminRole = QStringLiteral("admin");

}  // namespace

class SampleDealsTest : public SampleTest {
protected:
    // Decodes the document anew on each call, so a result is a copy of that moment. Take one
    // before an action and another after it to compare them. For a deal that may be gone, the
    // tests ask document() whether it exists instead.
    PactoraGroup deal(qint64 paID) {
        return PactoraGroup::fromFirestore(document(QStringLiteral("pactora_groups/%1").arg(paID)),
                                           clock);
    }
    QString idOf(const QString& role) { return service.account(role).userId; }
};

TEST_F(SampleDealsTest, AMessageTheAppSendsComesBackThroughTheDealsLiveMessages) {
    ASSERT_TRUE(signIn(buyerRole).success);
    // Declared before the subscription, whose callback writes into it by reference. Locals are
    // destroyed in reverse order, so the vector outlives the listener.
    std::vector<firestore::QuerySnapshot> snapshots;
    const Subscription listening =
        store.collection(QStringLiteral("pactora_groups/1201/messages"))
            .orderBy(QStringLiteral("timestamp"), true)
            .limit(50)
            .snapshots()
            .listen([&](const firestore::QuerySnapshot& s) { snapshots.push_back(s); });
    // Runs the event loop until the first snapshot has come. Without it, back() further down could
    // be called on an empty vector.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snapshots.empty(); }));
    // The seeded count is read and not assumed; the checks below look for a rise of one from it.
    const qint64 sellerUnread = deal(1201).getUnreadCountFor(idOf(sellerRole));

    clock.advance(1min);
    // Makes a fresh id on the client without writing a document. The message is then stored under
    // that id, which lets the test recognise it in the snapshot and send it again.
    const QString id = store.collection(QStringLiteral("pactora_groups")).doc().id();
    const QString text = QStringLiteral("Deal at ₹86,000 + ₹600 then.");
    const auto send = [&] {
        return await(api.syncChatMessage(idToken(), text, std::nullopt, id, 1201,
                                         QStringLiteral("text"), QStringLiteral("sample-1201-m5"),
                                         QStringList{idOf(sellerRole)}));
    };
    ASSERT_TRUE(send());
    // The query sorts by time with the newest first, so the message sent a minute after the start
    // has to turn up at the front.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snapshots.back().docs.front().id == id; }));

    const PactoraMessage m = PactoraMessage::fromFirestore(snapshots.back().docs.front(), clock);
    // The call passes a token but no sender details. The sender's id, type and call sign are
    // therefore filled in on the receiving side, from the account and its part in the deal.
    EXPECT_EQ(m.senderId, idOf(buyerRole));
    EXPECT_EQ(m.senderType, QStringLiteral("buyer"));
    EXPECT_EQ(m.senderCallSign, service.account(buyerRole).callSign);
    EXPECT_EQ(m.content, text);
    EXPECT_EQ(m.status, QStringLiteral("sent"));
    EXPECT_EQ(m.timestamp, clock.now());
    EXPECT_EQ(m.mentions, QStringList{idOf(sellerRole)});
    // Only the id of the quoted message was sent. Its sender type and the preview of its text are
    // looked up from that message when the reply is stored.
    ASSERT_TRUE(m.replyTo);
    EXPECT_EQ(m.replyTo->messageId, QStringLiteral("sample-1201-m5"));
    EXPECT_EQ(m.replyTo->senderType, QStringLiteral("seller"));
    EXPECT_TRUE(m.replyTo->contentPreview.startsWith(QStringLiteral("I can do ₹86,000")));

    PactoraGroup after = deal(1201);
    EXPECT_EQ(after.lastMessageContent, text);
    EXPECT_EQ(after.lastMessageSenderType, QStringLiteral("buyer"));
    EXPECT_EQ(after.updatedAt, clock.now());
    EXPECT_EQ(after.getUnreadCountFor(idOf(sellerRole)), sellerUnread + 1);

    // A send repeated under its id replaces the message and counts once.
    ASSERT_TRUE(send());
    EXPECT_EQ(deal(1201).getUnreadCountFor(idOf(sellerRole)), sellerUnread + 1);
    // Six are the five seeded messages and the one sent twice under a single id.
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1201/messages")).size(), 6u);

    // The text is empty, yet the message is accepted because it carries media. The deal's last
    // line then shows a label in place of the missing text.
    ASSERT_TRUE(await(api.syncChatMessage(
        idToken(), QString(), QStringList{QStringLiteral("file:///tmp/box.jpg")},
        QStringLiteral("photo-1"), 1201, QStringLiteral("image"))));
    EXPECT_EQ(deal(1201).lastMessageContent, QStringLiteral("📷 Photo"));
}

TEST_F(SampleDealsTest, RefusesMessagesItCannotStoreAsTheyCame) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString token = idToken();
    // Builds a body that would be accepted and lays one change over it. An empty pair of braces
    // arrives as a null Json, which update() does not take, so the check lets it stand for no
    // change.
    const auto message = [](const Json& change) {
        Json body{{"paID", 1201},       {"messageId", "m-new"}, {"content", "hi"},
                  {"type", "text"},     {"mediaUrls", nullptr}, {"replyTo", nullptr},
                  {"mentions", nullptr}};
        if (change.is_object()) body.update(change);
        return body;
    };
    // A row spoils one thing, so its status can be put down to that. The reply row quotes a
    // message of deal 1204, since quotes are looked up within the deal itself. The 409 row uses
    // the id of the seller's message: a repeated send replaces what is stored under its id, so
    // another's id has to be refused.
    const struct {
        const char* name;
        Json body;
        std::optional<QString> bearer;
        int status;
    } cases[] = {
        {"no ID token", message({}), std::nullopt, 401},
        {"unknown deal", message({{"paID", 9999}}), token, 404},
        {"deal of other pilots", message({{"paID", 1204}}), token, 404},
        {"nothing to say", message({{"content", "  "}}), token, 400},
        {"media not a list", message({{"mediaUrls", "file:///a.jpg"}}), token, 400},
        {"id with a slash", message({{"messageId", "a/b"}}), token, 400},
        {"a million characters", message({{"content", std::string(1'000'000, 'a')}}), token, 400},
        {"reply to nothing", message({{"replyTo", "sample-1204-m2"}}), token, 400},
        {"another pilot's message id", message({{"messageId", "sample-1201-m5"}}), token, 409},
        {"a good one", message({}), token, 200},
    };
    // The accepted row comes last. Run earlier, it would have stored m-new, and the refused rows
    // that share this id would no longer be tried as new messages.
    for (const auto& c : cases)
        EXPECT_EQ(send("POST", "api/v7/vornex/sync/message", c.body, c.bearer).status, c.status)
            << c.name;
    // Five seeded messages and the accepted one make six, so none of the nine refused bodies left
    // a document.
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1201/messages")).size(), 6u);
}

// Nobody learns which deal numbers are in use from the answers: a deal of
// others reads as one that does not exist, and nothing of it changes.
TEST_F(SampleDealsTest, ADealOfOthersAnswersAsOneThatDoesNotExist) {
    ASSERT_TRUE(signIn(buyerRole).success);
    // Two credentials are needed: the message route takes the ID token, the other routes take the
    // client's session token. A wrong one could be refused for itself before the deal is looked
    // at.
    const QString session = *api.token();
    const QString token = idToken();
    const std::string buyer = toStd(idOf(buyerRole));
    const qint64 others = 1204;  // between two other pilots
    // The bodies leave out the deal number, because the loop sends each of them twice, once for
    // 1204 and once for a number not in use.
    const struct {
        const char* method;
        const char* path;
        Json body;
        QString bearer;
    } routes[] = {
        {"POST",
         "api/v7/vornex/sync/message",
         {{"messageId", "m-probe"}, {"content", "hi"}, {"type", "text"}},
         token},
        {"PATCH", "api/v7/pactora/read", {{"uid", buyer}}, session},
        {"PATCH", "api/v7/pactora/delete", {{"uid", buyer}}, session},
        {"PATCH", "api/v7/pactora/resume", {{"uid", buyer}}, session},
        {"PATCH", "api/v7/pactora/step", {{"uid", buyer}, {"step", 8}}, session},
        {"POST", "api/v7/pactora/return", {{"uid", buyer}, {"reason", "Broken"}}, session},
        {"PATCH", "api/v7/pactora/return", {{"uid", buyer}, {"returnStep", 1}}, session},
    };
    // The whole field map is kept, so a change to any field of the deal shows in the comparison at
    // the end.
    const firestore::Map before = document(QStringLiteral("pactora_groups/1204")).data;
    for (const auto& route : routes) {
        SCOPED_TRACE(route.path);
        Json body = route.body;
        body["paID"] = others;
        const RawReply ofOthers = send(route.method, route.path, body, route.bearer);
        body["paID"] = 9999;
        const RawReply unknown = send(route.method, route.path, body, route.bearer);
        EXPECT_EQ(ofOthers.status, 404);
        EXPECT_EQ(ofOthers.status, unknown.status);
        // The bodies are compared as well as the statuses: a different wording would tell the two
        // cases apart just as surely as a different code.
        EXPECT_EQ(ofOthers.body, unknown.body);
    }
    EXPECT_EQ(document(QStringLiteral("pactora_groups/1204")).data, before);
    // The probe message must not have been stored either; the sample world's own list gives the
    // expected count.
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1204/messages")).size(),
              service.world().deal(others)->messages.size());
}

TEST_F(SampleDealsTest, TotalsFollowFromTheSampleDeals) {
    const struct {
        QString role;
        // Filled by position, so the numbers in the rows follow the order in which the struct
        // declares its fields. Adding or moving a field there shifts them.
        PaTotalsResponse totals;
    } cases[] = {
        {buyerRole, {0.0, 123344.0, 2394.0, 13, 2}},
        {sellerRole, {170750.0, 0.0, 3388.0, 11, 2}},
        {adminRole, {199950.0, 203914.0, 3964.0, 15, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        ASSERT_TRUE(signIn(c.role).success);
        const auto totals = await(api.getPaTotals(idOf(c.role)));
        ASSERT_TRUE(totals);
        // Exact comparison works here because the amounts are whole numbers, which a double holds
        // without rounding.
        EXPECT_EQ(totals->dealTotal, c.totals.dealTotal);
        EXPECT_EQ(totals->dealPaidTotal, c.totals.dealPaidTotal);
        EXPECT_EQ(totals->profitTotal, c.totals.profitTotal);
        EXPECT_EQ(totals->activeCount, c.totals.activeCount);
        EXPECT_EQ(totals->closedCount, c.totals.closedCount);
    }
    ASSERT_TRUE(signIn(buyerRole).success);
    // The user id in the request has to belong to the account signed in; the buyer asking for the
    // seller's totals gets no value.
    EXPECT_FALSE(await(api.getPaTotals(idOf(sellerRole))));
}

TEST_F(SampleDealsTest, ADeletionWaitsItsGraceAndEitherPartyMayResumeIt) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString buyer = idOf(buyerRole);
    EXPECT_TRUE(await(api.deletePactora(1201, buyer)));
    EXPECT_EQ(deal(1201).deletionBy, QStringList{buyer});
    EXPECT_EQ(deal(1201).deletionAt, clock.now());
    // Three refusals: the buyer's request on 1201 is already pending, 1204 is not the buyer's
    // deal, and the seller's id does not go with the buyer's session.
    EXPECT_FALSE(await(api.deletePactora(1201, buyer)));
    EXPECT_FALSE(await(api.deletePactora(1204, buyer)));
    EXPECT_FALSE(await(api.deletePactora(1201, idOf(sellerRole))));
    // A pending deletion does not lock the deal: it can still be marked as read.
    EXPECT_TRUE(await(api.markPactoraRead(QStringLiteral("1201"), buyer)));
    EXPECT_EQ(deal(1201).getUnreadCountFor(buyer), 0);

    EXPECT_TRUE(await(api.deletePactora(1203, buyer)));
    ASSERT_TRUE(signIn(sellerRole).success);
    EXPECT_TRUE(await(api.resumePactora(1203, idOf(sellerRole))));
    // The buyer asked and the seller resumed, which clears both the name and the time of the
    // request. With nothing pending any more, a second resume is refused.
    EXPECT_TRUE(deal(1203).deletionBy.isEmpty());
    EXPECT_FALSE(deal(1203).deletionAt);
    EXPECT_FALSE(await(api.resumePactora(1203, idOf(sellerRole))));

    // The seeded request on 1213 is an hour old; the one on 1201 is new.
    clock.advance(5h);
    // The grace is six hours. On 1213 one hour had passed at the start, and five more reach the
    // limit, so the deal goes together with its messages. The request on 1201 is five hours old at
    // this point and needs the further hour below.
    EXPECT_FALSE(document(QStringLiteral("pactora_groups/1213")).exists);
    EXPECT_TRUE(collection(QStringLiteral("pactora_groups/1213/messages")).empty());
    EXPECT_TRUE(document(QStringLiteral("pactora_groups/1201")).exists);
    clock.advance(1h);
    EXPECT_FALSE(document(QStringLiteral("pactora_groups/1201")).exists);
    // The resumed deal outlives the time at which its withdrawn request would have taken effect.
    EXPECT_TRUE(document(QStringLiteral("pactora_groups/1203")).exists);
    ASSERT_TRUE(signIn(sellerRole).success);
    // Once the grace has run out there is no deal left to resume, even for one of its parties.
    EXPECT_FALSE(await(api.resumePactora(1201, idOf(sellerRole))));
}

TEST_F(SampleDealsTest, MutingTogglesOnlyTheCallersOwnEntry) {
    ASSERT_TRUE(signIn(sellerRole).success);
    const QString seller = idOf(sellerRole);
    ASSERT_EQ(deal(1212).mutedBy, QStringList{seller});  // seeded
    // The call names no user, so the entry it removes or adds is that of the account signed in.
    EXPECT_TRUE(await(api.mutePactora(false, QStringLiteral("1212"))));
    EXPECT_TRUE(deal(1212).mutedBy.isEmpty());
    // Muting twice keeps one entry; the buyer's own switch is apart from it.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(await(api.mutePactora(true, QStringLiteral("1203"))));
    EXPECT_EQ(deal(1203).mutedBy, QStringList{seller});
    ASSERT_TRUE(signIn(buyerRole).success);
    EXPECT_TRUE(await(api.mutePactora(true, QStringLiteral("1203"))));
    // The list keeps the order of muting, and the comparison depends on it: the seller first, then
    // the buyer.
    EXPECT_EQ(deal(1203).mutedBy, (QStringList{seller, idOf(buyerRole)}));
    EXPECT_TRUE(await(api.mutePactora(false, QStringLiteral("1203"))));
    EXPECT_EQ(deal(1203).mutedBy, QStringList{seller});
    // Not the buyer's deal, and no deal at all.
    EXPECT_FALSE(await(api.mutePactora(true, QStringLiteral("1212"))));
    EXPECT_FALSE(await(api.mutePactora(true, QStringLiteral("9999"))));
    EXPECT_TRUE(deal(1212).mutedBy.isEmpty());
}

TEST_F(SampleDealsTest, TheFirstJoinOfAUserLeavesAJoinNotice) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString messages = QStringLiteral("pactora_groups/1201/messages");
    const std::size_t before = collection(messages).size();
    const PactoraGroup dealBefore = deal(1201);
    // A premise for the checks below: with an empty last line, finding it unchanged would prove
    // little.
    ASSERT_FALSE(dealBefore.lastMessageContent.value_or(QString()).isEmpty());
    clock.advance(1min);
    // Joining twice succeeds both times, but the count after the loop is one higher, not two.
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(await(api.recordPactoraJoin(idToken(), 1201)));
    const auto after = collection(messages);
    ASSERT_EQ(after.size(), before + 1);
    // The call does not hand back the id of the notice, so the test finds it by its message type.
    const auto notice = std::find_if(after.begin(), after.end(), [](const auto& d) {
        return d.data.at(QStringLiteral("type")) == firestore::Value("join");
    });
    ASSERT_NE(notice, after.end());
    const PactoraMessage m = PactoraMessage::fromFirestore(*notice, clock);
    EXPECT_EQ(m.senderId, idOf(buyerRole));
    EXPECT_EQ(m.senderCallSign, service.account(buyerRole).callSign);
    EXPECT_EQ(m.senderType, QStringLiteral("buyer"));
    // A look at the chat is no activity of the deal.
    EXPECT_EQ(deal(1201).lastMessageContent, dealBefore.lastMessageContent);
    EXPECT_EQ(deal(1201).getUnreadCountFor(idOf(sellerRole)),
              dealBefore.getUnreadCountFor(idOf(sellerRole)));
    // Nor is the notice the deal's last message when the deal is written
    // again: its row keeps the last line and its place.
    EXPECT_TRUE(await(api.markPactoraRead(QStringLiteral("1201"), idOf(buyerRole))));
    const PactoraGroup dealRead = deal(1201);
    EXPECT_EQ(dealRead.lastMessageContent, dealBefore.lastMessageContent);
    EXPECT_EQ(dealRead.lastMessageSenderType, dealBefore.lastMessageSenderType);
    // The list of deals is ordered by activity, so a time changed here would move the deal's row
    // as well as alter what it shows.
    EXPECT_EQ(dealRead.lastMessageAt, dealBefore.lastMessageAt);
    EXPECT_EQ(dealRead.updatedAt, dealBefore.updatedAt);

    // The seller's first join is a notice of its own; a stranger's is refused.
    ASSERT_TRUE(signIn(sellerRole).success);
    EXPECT_TRUE(await(api.recordPactoraJoin(idToken(), 1201)));
    EXPECT_EQ(collection(messages).size(), before + 2);
    EXPECT_FALSE(await(api.recordPactoraJoin(idToken(), 1202)));
    EXPECT_FALSE(await(api.recordPactoraJoin(QStringLiteral("not-a-token"), 1201)));
}

TEST_F(SampleDealsTest, AReturnMovesOnlyByTheRightPartyOneStepAtATime) {
    const qint64 paID = 1205;  // seeded with a return waiting for approval
    // The rows tell one story and must run in this order, since a row starts from the state the
    // one before left behind. Status and step are what the deal holds afterwards, so a refused row
    // repeats the values above it. For example, packing leads to step 1, shipping without a
    // tracking number leaves it at 1, and shipping with AWB1 leads to 2.
    const struct {
        const char* name;
        QString role;
        // Held as a function and not as a finished call, because the request may go out only after
        // the row's role has signed in.
        std::function<QCoro::Task<ReturnActionResponse>(VornApiService&, const QString&)> action;
        bool success;
        const char* status;
        qint64 step;
    } cases[] = {
        {"the seller cannot approve", sellerRole,
         [&](auto& api, auto& uid) { return api.approveReturn(paID, uid); }, false,
         "pending_approval", 0},
        {"an administrator rejects", adminRole,
         [&](auto& api, auto& uid) {
             return api.rejectReturn(paID, QStringLiteral("No damage shown"), uid);
         },
         true, "rejected", 0},
        {"the buyer asks again", buyerRole,
         [&](auto& api, auto& uid) {
             // A rejected return may be asked for again, which puts it back to waiting. The next
             // row repeats the request while it waits and is refused.
             return api.initiateReturn(paID, QStringLiteral("See the video"), uid);
         },
         true, "pending_approval", 0},
        {"and again while it waits", buyerRole,
         [&](auto& api, auto& uid) {
             return api.initiateReturn(paID, QStringLiteral("Please"), uid);
         },
         false, "pending_approval", 0},
        {"an administrator approves", adminRole,
         [&](auto& api, auto& uid) { return api.approveReturn(paID, uid); }, true, "initiated", 0},
        {"the seller cannot pack", sellerRole,
         [&](auto& api, auto& uid) { return api.advanceReturnStep(paID, 1, std::nullopt, uid); },
         false, "initiated", 0},
        {"the buyer cannot skip a step", buyerRole,
         [&](auto& api, auto& uid) {
             // The tracking number is given, so the refusal can only come from passing over step
             // 1. The same call succeeds further down, once the deal has been packed.
             return api.advanceReturnStep(paID, 2, QStringLiteral("AWB1"), uid);
         },
         false, "initiated", 0},
        {"the buyer packs", buyerRole,
         [&](auto& api, auto& uid) { return api.advanceReturnStep(paID, 1, std::nullopt, uid); },
         true, "in_progress", 1},
        {"shipping needs tracking", buyerRole,
         [&](auto& api, auto& uid) { return api.advanceReturnStep(paID, 2, std::nullopt, uid); },
         false, "in_progress", 1},
        {"the buyer ships", buyerRole,
         [&](auto& api, auto& uid) {
             return api.advanceReturnStep(paID, 2, QStringLiteral("AWB1"), uid);
         },
         true, "in_progress", 2},
        {"the seller receives", sellerRole,
         [&](auto& api, auto& uid) { return api.advanceReturnStep(paID, 3, std::nullopt, uid); },
         true, "in_progress", 3},
        {"only an administrator refunds", sellerRole,
         [&](auto& api, auto& uid) { return api.advanceReturnStep(paID, 4, std::nullopt, uid); },
         false, "in_progress", 3},
        {"an administrator refunds", adminRole,
         [&](auto& api, auto& uid) { return api.advanceReturnStep(paID, 4, std::nullopt, uid); },
         true, "in_progress", 4},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(signIn(c.role).success) << c.name;
        // The id is a temporary passed by reference. It lives to the end of this statement, so the
        // await has to stay within it.
        const ReturnActionResponse response = await(c.action(api, idOf(c.role)));
        EXPECT_EQ(response.success, c.success) << c.name;
        // An error text is expected exactly when the action fails.
        EXPECT_EQ(response.error.has_value(), !c.success) << c.name;
        const PactoraGroup now = deal(paID);
        EXPECT_EQ(now.returnStatus, QString::fromLatin1(c.status)) << c.name;
        // A return on which no step has been taken may have no step stored; it counts as 0 here.
        EXPECT_EQ(now.returnStep.value_or(0), c.step) << c.name;
    }
    EXPECT_EQ(deal(paID).returnTracking, QStringLiteral("AWB1"));

    ASSERT_TRUE(signIn(buyerRole).success);
    const ReturnActionResponse early =
        await(api.initiateReturn(1203, QStringLiteral("Changed my mind"), idOf(buyerRole)));
    EXPECT_FALSE(early.success);
    // A refused first request leaves no trace of a return on the deal.
    EXPECT_FALSE(deal(1203).hasAnyReturn());
}

TEST_F(SampleDealsTest, SearchFindsTheCallersDealsInTheFormTheAppReads) {
    // Signs in as the role before searching, so consecutive searches run under different accounts.
    // The last one used stays signed in after the call.
    const auto search = [&](const QString& role, const QString& query) {
        EXPECT_TRUE(signIn(role).success);
        QStringList ids;
        for (const PactoraGroup& deal : await(api.searchPactoras(idToken(), query, idOf(role))))
            ids << deal.id;
        return ids;
    };
    EXPECT_EQ(search(buyerRole, QStringLiteral("nazgul")), QStringList{QStringLiteral("1203")});
    EXPECT_EQ(search(buyerRole, QStringLiteral("pa 120")).size(), 8);
    EXPECT_EQ(search(buyerRole, QStringLiteral("fpvkabir")).size(), 4);
    // The same word finds 1202 for the administrator and nothing for the seller: a party's search
    // is limited to its own deals, an administrator's is not.
    EXPECT_TRUE(search(sellerRole, QStringLiteral("Caddx")).isEmpty());
    EXPECT_EQ(search(adminRole, QStringLiteral("Caddx")), QStringList{QStringLiteral("1202")});

    ASSERT_TRUE(signIn(buyerRole).success);
    const QList<PactoraGroup> found =
        await(api.searchPactoras(idToken(), QStringLiteral("nazgul"), idOf(buyerRole)));
    // Stops before the index below could reach into an empty list. The fields of the search result
    // are then held against the stored deal, so both sources have to decode to the same values.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].productTitle, deal(1203).productTitle);
    EXPECT_EQ(found[0].agreedPrice, 32000.0);
    EXPECT_EQ(found[0].sellerCallSign, service.account(sellerRole).callSign);
    EXPECT_EQ(found[0].members, deal(1203).members);
}

// The road of a deal chat message: the repository shows it, the sample
// backend stores it under the repository's id, and the row ends "sent".
TEST_F(SampleDealsTest, AMessageTheRepositorySendsIsStoredAndEndsSent) {
    // Declared first so that it is destroyed last: the directory is removed with this object, and
    // the database file inside it must be closed by then.
    const QTemporaryDir folder;
    AppDatabase database(
        AppDatabase::Location{folder.filePath(QStringLiteral("vornex.db")), folder.path()}, clock);
    // Prepares the database before the repository works with it. The service is a temporary that
    // lives to the end of this statement, which is why the await belongs inside it.
    await(DatabaseService([&]() -> AppDatabase& { return database; }, clock).initialize());
    RetryQueueService retryQueue(clock);
    // Comes after the objects it is given, so it is destroyed before them.
    PactoraRepository repository({store, auth, database, api, retryQueue, clock});
    ASSERT_TRUE(signIn(buyerRole).success);

    await(repository.sendMessage(QStringLiteral("Shipping to Pune, please."),
                                 QStringLiteral("1201")));
    const auto rows = await(database.getCachedPactoraMessages(QStringLiteral("1201")));
    // One row, not two: the row shown at once and the confirmed message are the same entry, which
    // changes its status.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, QStringLiteral("sent"));
    EXPECT_FALSE(rows[0].isOptimistic);

    // Looks the document up by the id of the local row, which holds only if the backend kept the
    // id the repository chose.
    const auto stored = document(sample::SampleWorld::messagePath(1201, rows[0].id));
    ASSERT_TRUE(stored.exists);
    const PactoraMessage m = PactoraMessage::fromFirestore(stored, clock);
    EXPECT_EQ(m.content, QStringLiteral("Shipping to Pune, please."));
    // The repository fills in the sender for its row, and the backend works it out by itself. If
    // the two disagreed, the message would look different once the stored copy arrived.
    EXPECT_EQ(m.senderId, rows[0].senderId);
    EXPECT_EQ(m.senderType, rows[0].senderType);
    EXPECT_EQ(m.senderCallSign, rows[0].senderCallSign);
}

TEST_F(SampleDealsTest, OnlyTheSenderEditsAMessageWhichKeepsItsPlace) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString path = sample::SampleWorld::messagePath(1201, QStringLiteral("e1"));
    ASSERT_TRUE(await(api.syncChatMessage(idToken(), QStringLiteral("Shiping today"), std::nullopt,
                                          QStringLiteral("e1"), 1201, QStringLiteral("text"))));
    // The time is taken before the clock moves on, so an edit that wrote a new time would show as
    // a difference of one minute.
    const QDateTime sentAt = PactoraMessage::fromFirestore(document(path), clock).timestamp;
    clock.advance(1min);

    const struct {
        const char* name;
        QString content;
        QString messageId;
        bool accepted;
    } cases[] = {
        {"blank", QStringLiteral("  "), QStringLiteral("e1"), false},
        {"no such message", QStringLiteral("Shipping today"), QStringLiteral("e9"), false},
        {"another's message", QStringLiteral("Mine now"), QStringLiteral("sample-1201-m5"), false},
        {"the sender's own", QStringLiteral("Shipping today"), QStringLiteral("e1"), true},
    };
    // The three refused edits run before the accepted one. The last of them aims at the seller's
    // message, in a deal to which the buyer does belong.
    for (const auto& c : cases)
        EXPECT_EQ(await(api.editPactoraMessage(idToken(), c.content, c.messageId, 1201)),
                  c.accepted)
            << c.name;
    const PactoraMessage edited = PactoraMessage::fromFirestore(document(path), clock);
    EXPECT_EQ(edited.content, QStringLiteral("Shipping today"));
    EXPECT_TRUE(edited.isEdited);
    EXPECT_EQ(edited.timestamp, sentAt);

    ASSERT_TRUE(signIn(sellerRole).success);
    // Being a party to the deal is not enough: the seller cannot change the buyer's message.
    EXPECT_FALSE(await(api.editPactoraMessage(idToken(), QStringLiteral("x"), "e1", 1201)));
}

TEST_F(SampleDealsTest, TheOtherPartyTypesReadsAndAnswersWithItsFirstQuickReply) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString seller = idOf(sellerRole);
    // Typing marks and read receipts are documents of their own below the deal, stored under the
    // id of the user they speak of.
    const QString typing = QStringLiteral("pactora_groups/1201/typing/") + seller;
    const QString receipt = QStringLiteral("pactora_groups/1201/readReceipts/") + seller;
    const std::size_t before = collection(QStringLiteral("pactora_groups/1201/messages")).size();
    const auto sendAs = [&](const QString& id) {
        return await(api.syncChatMessage(idToken(), QStringLiteral("Any news?"), std::nullopt, id,
                                         1201, QStringLiteral("text")));
    };

    ASSERT_TRUE(sendAs(QStringLiteral("q1")));
    // The mark is there as soon as the message has been sent, before the clock has moved.
    ASSERT_TRUE(document(typing).exists);
    EXPECT_EQ(document(typing).data.at(QStringLiteral("callSign")),
              firestore::Value(service.account(sellerRole).callSign));
    clock.advance(1500ms);
    ASSERT_TRUE(sendAs(QStringLiteral("q2")));  // read and answered instead, once
    clock.advance(1999ms);
    // The wait is two seconds and starts again with q2. That was sent at 1500 ms, so at 3499 ms
    // the seller is still typing, although two seconds have long passed since q1. The answer falls
    // due at 3500 ms.
    EXPECT_TRUE(document(typing).exists);
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1201/messages")).size(), before + 2);

    clock.advance(1ms);
    EXPECT_FALSE(document(typing).exists);
    // At the same moment the typing mark goes, the receipt names the latest message, and the
    // answer is stored.
    EXPECT_EQ(document(receipt).data.at(QStringLiteral("lastReadMessageId")),
              firestore::Value("q2"));
    const auto messages = collection(QStringLiteral("pactora_groups/1201/messages"));
    ASSERT_EQ(messages.size(), before + 3);
    // The seller has seeded messages in this chat too, so the sender alone does not single out the
    // answer; its time, which equals the clock's present one, does.
    const auto answer = std::find_if(messages.begin(), messages.end(), [&](const auto& d) {
        return d.data.at(QStringLiteral("senderId")) == firestore::Value(seller) &&
               d.data.at(QStringLiteral("timestamp")) ==
                   firestore::Value(firestore::Timestamp::fromDateTime(clock.now()));
    });
    ASSERT_NE(answer, messages.end());
    const PactoraMessage m = PactoraMessage::fromFirestore(*answer, clock);
    // The expected text is taken from the app's own suggestions for the deal's step and not
    // written out, so the test still holds if their wording changes.
    EXPECT_EQ(m.content, quickReplySuggestions(sellerRole, deal(1201).step).first());
    EXPECT_EQ(m.senderType, sellerRole);
    EXPECT_EQ(deal(1201).lastMessageContent, m.content);
    clock.advance(10s);
    // Ten more seconds bring nothing further: two messages sent close together get a single
    // answer.
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1201/messages")).size(), before + 3);
}

// After the packing video the deal waits for the tracking number: the buyer
// answers as one who has none yet, and thanks for it once it came.
TEST_F(SampleDealsTest, TheOtherPartyAnswersWhatTheDealHoldsNotTheStepsFirstReply) {
    ASSERT_TRUE(signIn(sellerRole).success);
    const QString seller = idOf(sellerRole);
    const QString messages = QStringLiteral("pactora_groups/1203/messages");
    // Sends as the seller, moves the clock well past the two seconds an answer takes, and returns
    // the buyer's newest message. The documents are searched for the latest time, so the result
    // does not depend on the order in which they are listed.
    const auto answerTo = [&](const QString& id, const QString& type) {
        EXPECT_TRUE(await(api.syncChatMessage(idToken(), QStringLiteral("Packed and sealed"),
                                              std::nullopt, id, 1203, type)));
        clock.advance(10s);
        QString last;
        QDateTime newest;
        for (const auto& d : collection(messages)) {
            const PactoraMessage m = PactoraMessage::fromFirestore(d, clock);
            if (m.senderId == idOf(buyerRole) && m.timestamp >= newest) {
                newest = m.timestamp;
                last = m.content;
            }
        }
        return last;
    };
    ASSERT_TRUE(await(api.setPactoraStep("1203", 6, seller)));
    const QString beforeTracking = answerTo(QStringLiteral("v1"), QStringLiteral("video"));
    EXPECT_NE(beforeTracking, QStringLiteral("Got the tracking!"));
    // Leaves off the first letter so that the word is caught with a capital or a small one.
    EXPECT_FALSE(beforeTracking.contains(QLatin1String("racking"))) << beforeTracking.toStdString();
    // The two checks above would also pass on an empty text, so this one requires a reply that
    // belongs to step 6.
    EXPECT_TRUE(quickReplySuggestions(buyerRole, 6).contains(beforeTracking));

    PactoraStepOptions tracking;
    tracking.trackingNumber = QStringLiteral("AWB901");
    // The deal is already at step 6. Setting the same step again is how the tracking number is
    // added without moving the deal.
    ASSERT_TRUE(await(api.setPactoraStep("1203", 6, seller, tracking)));
    EXPECT_EQ(answerTo(QStringLiteral("t1"), QStringLiteral("text")),
              QStringLiteral("Got the tracking!"));
}

TEST_F(SampleDealsTest, TheStepMovesForThePartiesAndAnAdministratorsOverride) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString buyer = idOf(buyerRole);
    // Exchange 1209 stands at step 2: the buyer records the terms there, then moves it on.
    PactoraStepOptions terms;
    terms.agreedPrice = 1500;
    terms.agreedShipping = 80;
    EXPECT_TRUE(await(api.setPactoraStep("1209", 2, buyer, terms)));
    PactoraStepOptions tracking;
    tracking.trackingNumber = QStringLiteral("AWB123");
    EXPECT_TRUE(await(api.setPactoraStep("1209", 3, buyer, tracking)));
    // Read as raw fields too, because the decoded deal would not show under which name, or as what
    // kind of value, something was stored.
    const firestore::Map stored = document(QStringLiteral("pactora_groups/1209")).data;
    EXPECT_EQ(deal(1209).step, 3);
    EXPECT_EQ(deal(1209).agreedPrice, 1500.0);
    EXPECT_EQ(deal(1209).agreedShipping, 80.0);
    EXPECT_EQ(stored.at("agreedPrice"), firestore::Value(1500.0));
    EXPECT_EQ(stored.at("trackingNumber"), firestore::Value(QStringLiteral("AWB123")));
    // Back, several ahead, or as an override: not for a party.
    EXPECT_FALSE(await(api.setPactoraStep("1209", 2, buyer)));
    EXPECT_FALSE(await(api.setPactoraStep("1209", 6, buyer)));
    EXPECT_FALSE(await(api.setPactoraStep("1209", 4, buyer, {.isAdminOverride = true})));
    EXPECT_EQ(deal(1209).step, 3);

    ASSERT_TRUE(signIn(adminRole).success);
    // The administrator leaps from 3 to 9 with the override, and then goes back from 9 to 5
    // without it.
    EXPECT_TRUE(await(api.setPactoraStep("1209", 9, idOf(adminRole), {.isAdminOverride = true})));
    EXPECT_EQ(deal(1209).step, 9);
    EXPECT_TRUE(await(api.setPactoraStep("1209", 5, idOf(adminRole))));
    EXPECT_EQ(deal(1209).step, 5);
    // An exchange ends with step 15, and 16 is accepted from there alone; this deal stands at 5.
    EXPECT_FALSE(await(api.setPactoraStep("1209", 16, idOf(adminRole))))
        << "past the exchange list, not from its last step";

    // A stranger's request changes nothing (the deal answers as unknown).
    ASSERT_TRUE(signIn(buyerRole).success);
    // The deal stands at 7, so 8 would be the next step for one of its parties. The refusal is
    // therefore about who asks.
    EXPECT_FALSE(await(api.setPactoraStep("1204", 8, buyer)));
    EXPECT_EQ(deal(1204).step, 7);
}

// The step past a deal's last one completes it, as an administrator's close
// marks it: the deal leaves the open list for the Complete tab's.
TEST_F(SampleDealsTest, TheStepPastTheLastCompletesTheDealAndNoneFurtherIsTaken) {
    // Reads the ids of the open or the closed deals with a query on the documents themselves, the
    // latest activity first. This shows that the completed deal carries the fields such a list
    // filters and sorts by.
    const auto listed = [&](bool closed) {
        QStringList ids;
        const auto page =
            await(store.collection(QStringLiteral("pactora_groups"))
                      .where(QStringLiteral("closed"), firestore::FilterOperator::EqualTo, closed)
                      .orderBy(QStringLiteral("lastActivityAt"), true)
                      .limit(50)
                      .get());
        for (const firestore::DocumentSnapshot& d : page.docs) ids << d.id;
        return ids;
    };
    const struct {
        const char* name;
        qint64 paID;
        qint64 last;  // the list's last step
        QString role;
    } cases[] = {
        {"a sale, its seller sharing the review", 1203, 10, sellerRole},
        {"an exchange, its buyer sharing the review", 1209, 15, buyerRole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(signIn(adminRole).success);
        // The administrator puts the deal on its last step directly, which spares the test the
        // steps in between. The party then signs in to take the final one.
        ASSERT_TRUE(await(api.setPactoraStep(QString::number(c.paID), c.last, idOf(adminRole))));
        const QString id = QString::number(c.paID);
        ASSERT_TRUE(signIn(c.role).success);
        const qint64 closedBefore = await(api.getPaTotals(idOf(c.role)))->closedCount.value();
        // With a sale, whose last step is 10, a request for 12 is refused and leaves the deal
        // open, while 11 completes it.
        EXPECT_FALSE(await(api.setPactoraStep(id, c.last + 2, idOf(c.role))));
        EXPECT_FALSE(deal(c.paID).closed) << "two past the list";

        EXPECT_TRUE(await(api.setPactoraStep(id, c.last + 1, idOf(c.role))));
        const PactoraGroup done = deal(c.paID);
        // Completing stores the step past the list and also sets the status and both flags; the
        // list queries and the totals below follow from the closed flag.
        EXPECT_EQ(done.step, c.last + 1);
        EXPECT_EQ(done.status, QStringLiteral("completed"));
        EXPECT_TRUE(done.complete);
        EXPECT_TRUE(done.closed);
        EXPECT_TRUE(listed(true).contains(id));
        EXPECT_FALSE(listed(false).contains(id));
        EXPECT_EQ(await(api.getPaTotals(idOf(c.role)))->closedCount, closedBefore + 1);

        // Done, it moves no further, nor again, for anyone.
        EXPECT_FALSE(await(api.setPactoraStep(id, c.last + 1, idOf(c.role))));
        EXPECT_FALSE(await(api.setPactoraStep(id, c.last + 2, idOf(c.role))));
        ASSERT_TRUE(signIn(adminRole).success);
        EXPECT_FALSE(await(api.setPactoraStep(id, c.last + 1, idOf(adminRole))));
        EXPECT_EQ(deal(c.paID).step, c.last + 1);
    }
    // Past the list from an earlier step is no step at all, an administrator's included.
    EXPECT_FALSE(await(api.setPactoraStep("1218", 11, idOf(adminRole))));
    EXPECT_FALSE(deal(1218).closed);
}

// The deal room shows no tracking number of its own: the bot passes it on in
// the deal's chat, whoever added it.
TEST_F(SampleDealsTest, ATrackingNumberReachesTheBuyerInTheDealsChat) {
    // Two rounds on one deal, with the administrator adding a number at step 6 and the seller
    // another at step 7. The second round builds on the step the first one left, so their order
    // has to stay.
    const QString buyer = idOf(buyerRole);
    const QString messages = QStringLiteral("pactora_groups/1203/messages");
    for (const auto& [role, number, step] :
         {std::tuple{adminRole, "AWB777", 6}, {sellerRole, "AWB778", 7}}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(signIn(role).success);
        const std::size_t before = collection(messages).size();
        const qint64 unread = deal(1203).getUnreadCountFor(buyer);
        // Moves time on so that the notice alone bears the present time, by which it is found
        // below.
        clock.advance(1min);
        PactoraStepOptions tracking;
        // Sent with a blank on either side; the check on the chat message asks for the bare number
        // within its text.
        tracking.trackingNumber = QStringLiteral(" %1 ").arg(QLatin1String(number));
        ASSERT_TRUE(await(api.setPactoraStep("1203", step, idOf(role), tracking)));

        const auto after = collection(messages);
        ASSERT_EQ(after.size(), before + 1);
        const auto notice = std::find_if(after.begin(), after.end(), [&](const auto& d) {
            return PactoraMessage::fromFirestore(d, clock).timestamp == clock.now();
        });
        ASSERT_NE(notice, after.end());
        const PactoraMessage m = PactoraMessage::fromFirestore(*notice, clock);
        EXPECT_TRUE(m.content.contains(QLatin1String(number))) << m.content.toStdString();
        // The notice carries the administrator's sender type in both rounds, also when it was the
        // seller who added the number.
        EXPECT_EQ(m.senderType, adminRole);
        EXPECT_EQ(deal(1203).lastMessageContent, m.content);
        // The notice counts as a message to the buyer: it becomes the deal's last line and raises
        // the unread count by one.
        EXPECT_EQ(deal(1203).getUnreadCountFor(buyer), unread + 1);
    }
    // A step that carries no tracking says nothing in the chat.
    const std::size_t before = collection(messages).size();
    ASSERT_TRUE(await(api.setPactoraStep("1203", 8, idOf(sellerRole))));
    EXPECT_EQ(collection(messages).size(), before);
}

TEST_F(SampleDealsTest, TheChatsDeleteForwardPinAndReactActOnTheDocuments) {
    ASSERT_TRUE(signIn(buyerRole).success);
    const QString buyer = idOf(buyerRole);
    const auto message = [&](qint64 paID, const QString& id) {
        return PactoraMessage::fromFirestore(
            document(QStringLiteral("pactora_groups/%1/messages/%2").arg(paID).arg(id)), clock);
    };

    // Delete: the buyer's own message goes; the seller's and an unknown id do not.
    const auto deletion = await(api.deletePactoraMessagesBatch(
        idToken(), {"sample-1201-m2", "sample-1201-m3", "nothing-here"}, 1201));
    // The batch does not fail for ids it cannot delete. The reply sorts them into deleted and
    // skipped, each in the order asked for.
    ASSERT_TRUE(deletion);
    EXPECT_EQ(deletion->deleted, QStringList{"sample-1201-m2"});
    EXPECT_EQ(deletion->skipped, (QStringList{"sample-1201-m3", "nothing-here"}));
    const PactoraMessage gone = message(1201, "sample-1201-m2");
    // The document stays in place with its text emptied and a mark set, so its id can still be
    // read.
    EXPECT_TRUE(gone.isDeleted);
    EXPECT_TRUE(gone.content.isEmpty());
    EXPECT_FALSE(message(1201, "sample-1201-m3").isDeleted);

    // Forward: copies under new ids, in the order given, sent by the buyer.
    const size_t before = collection("pactora_groups/1202/messages").size();
    clock.advance(1min);
    EXPECT_TRUE(await(
        api.forwardPactoraMessages(idToken(), {"sample-1201-m3", "sample-1201-m4"}, 1201, 1202)));
    EXPECT_FALSE(await(api.forwardPactoraMessages(idToken(), {"sample-1201-m3"}, 1201, 1204)))
        << "a deal of others";
    std::vector<PactoraMessage> copies;
    for (const firestore::DocumentSnapshot& doc : collection("pactora_groups/1202/messages")) {
        const PactoraMessage m = PactoraMessage::fromFirestore(doc, clock);
        // The copies have new ids that the test does not know, so they are picked out by their
        // forwarded mark.
        if (m.isForwarded) copies.push_back(m);
    }
    ASSERT_EQ(collection("pactora_groups/1202/messages").size(), before + 2);
    ASSERT_EQ(copies.size(), 2u);
    // Sorting by time shows the order in which the copies were made. It relies on the two having
    // different times, since std::sort does not keep equal elements in order.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });
    EXPECT_EQ(copies[0].content, message(1201, "sample-1201-m3").content);
    EXPECT_EQ(copies[1].content, message(1201, "sample-1201-m4").content);
    for (const PactoraMessage& copy : copies) {
        EXPECT_FALSE(copy.id.startsWith("sample-1201"));
        // The first message copied was the seller's, so this shows that a copy belongs to the one
        // who forwards it and not to the original sender.
        EXPECT_EQ(copy.senderId, buyer);
        EXPECT_EQ(copy.senderType, "buyer");
    }

    // Pin: at most five, the oldest dropped; unpinning takes one out.
    QStringList pins;
    // An answer holds the whole list after its pin, so the one kept from the last round is
    // compared. The pins stand in the order they were made, with m7 before m6.
    for (const char* key : {"m1", "m2", "m3", "m7", "m6"}) {
        const auto answer = await(
            api.pinPactoraMessage(idToken(), QStringLiteral("sample-1203-") + key, true, 1203));
        ASSERT_TRUE(answer);
        pins = *answer;
    }
    EXPECT_EQ(pins, (QStringList{"sample-1203-m1", "sample-1203-m2", "sample-1203-m3",
                                 "sample-1203-m7", "sample-1203-m6"}));
    EXPECT_EQ(deal(1203).pinnedMessageIds, pins);
    EXPECT_EQ(
        await(api.pinPactoraMessage(idToken(), "sample-1203-m2", false, 1203)),
        (QStringList{"sample-1203-m1", "sample-1203-m3", "sample-1203-m7", "sample-1203-m6"}));
    // An unknown message gives no list at all, which a caller can tell from an unchanged one.
    EXPECT_EQ(await(api.pinPactoraMessage(idToken(), "nothing-here", true, 1203)), std::nullopt);

    // React: one reaction per user, the same one again takes it back.
    const struct {
        const char* emoji;
        PactoraMessage::Reactions after;
    } reactions[] = {
        {"👍", {{"👍", {buyer}}}},
        {"❤️", {{"❤️", {buyer}}}},
        {"❤️", {}},
    };
    for (const auto& r : reactions) {
        SCOPED_TRACE(r.emoji);
        const auto answer = await(api.togglePactoraReaction(idToken(), QString::fromUtf8(r.emoji),
                                                            "sample-1201-m3", 1201));
        ASSERT_TRUE(answer);
        // The answer is copied into the model's own type, so that it and the stored message can
        // both be compared with the same expected value.
        PactoraMessage::Reactions answered;
        for (const auto& [emoji, users] : *answer) answered[emoji] = users;
        EXPECT_EQ(answered, r.after);
        EXPECT_EQ(message(1201, "sample-1201-m3").reactions, r.after);
    }
}

TEST_F(SampleDealsTest, OnlyAnAdministratorClosesOrDeletesADealAtOnce) {
    ASSERT_TRUE(signIn(buyerRole).success);
    EXPECT_FALSE(await(api.closePactora(true, 1201)));
    EXPECT_FALSE(await(api.adminDeletePactora(1201)));
    // The refused calls must have left the deal as it was, both open and in place.
    EXPECT_FALSE(deal(1201).closed);
    EXPECT_TRUE(document(QStringLiteral("pactora_groups/1201")).exists);

    ASSERT_TRUE(signIn(adminRole).success);
    EXPECT_TRUE(await(api.closePactora(true, 1203)));
    EXPECT_TRUE(deal(1203).closed);
    EXPECT_TRUE(deal(1203).complete);
    EXPECT_EQ(deal(1203).status, QStringLiteral("completed"));
    // The flag says whether the deal ends as completed or as cancelled. Once closed, the outcome
    // is fixed: asking for the other one is refused.
    EXPECT_FALSE(await(api.closePactora(false, 1203))) << "closed already";
    // A close ends a pending deletion: the deal stays.
    EXPECT_TRUE(await(api.closePactora(false, 1213)));
    EXPECT_EQ(deal(1213).status, QStringLiteral("cancelled"));
    EXPECT_FALSE(deal(1213).complete);
    EXPECT_TRUE(deal(1213).deletionBy.isEmpty());
    // Goes past the six hours of grace. The seeded request was an hour old and would have removed
    // this deal after five, had the close not ended it.
    clock.advance(7h);
    EXPECT_TRUE(document(QStringLiteral("pactora_groups/1213")).exists);

    ASSERT_TRUE(signIn(adminRole).success);
    EXPECT_TRUE(await(api.adminDeletePactora(1202)));
    // No clock is moved in between: the administrator's deletion has no grace and takes the
    // messages along. Repeating it fails, as there is no deal left.
    EXPECT_FALSE(document(QStringLiteral("pactora_groups/1202")).exists);
    EXPECT_TRUE(collection(QStringLiteral("pactora_groups/1202/messages")).empty());
    EXPECT_FALSE(await(api.adminDeletePactora(1202)));
}
