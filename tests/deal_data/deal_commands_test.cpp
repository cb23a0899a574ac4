/*
 * Runs the repository's commands on a deal against a fake backend, a local document store and a
 * cache of its own, and checks the requests sent, the refusals and what is left in the document
 * and the cache. A test seeds a cached row, a document or both, signs a user in, registers the
 * backend's replies and then awaits the command. Those replies have to be in place before the
 * command that needs them runs. The cases of a table share one repository and one backend, so
 * requests pile up from case to case and a case can start from what the one before it left behind.
 */
#include <gtest/gtest.h>

#include <functional>

#include "deal_data_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

constexpr auto stepPath = "api/v7/pactora/step";
constexpr auto returnPath = "api/v7/pactora/return";

class DealCommands : public DealDataTest {
protected:
    // The base has to run first, because it builds the api that takes the token here.
    void SetUp() override {
        DealDataTest::SetUp();
        await(api->setAuthToken(QStringLiteral("session")));
    }

    // The default row has no unread counts and belongs to buyer and seller, so either of them
    // passes as a party to the deal. Calling it again for the same number overwrites the row,
    // which lets a table of cases start each round from known values.
    void cacheDeal(const QString& paID = "1042", const QString& unreadCounts = "{}") {
        auto row = deal(paID, buyer, seller, at(-60));
        row.unreadCountsJson = unreadCounts;
        await(store->cachePactoraGroup(row));
    }
    // Message ids are the deal number and a counter, and each message is older than the one
    // before: a count of 3 for 1042 gives 1042-0, 1042-1 and 1042-2, newest first.
    void cacheMessages(const QString& paID, int count) {
        std::vector<db::PactoraMessagesCompanion> messages;
        for (int i = 0; i < count; ++i)
            messages.push_back(dealMessage(paID + "-" + QString::number(i), paID, "hi", at(-i)));
        await(store->cachePactoraMessages(std::move(messages)));
    }
    // This read goes through the same counting store as the repository's own, so it adds one to
    // documentReads and must not fall between taking that count and comparing it.
    firestore::Map document(const QString& paID = "1042") {
        return await(firestore.getDocument("pactora_groups/" + paID)).data;
    }
    std::optional<db::PactoraGroup> cachedDeal(const QString& paID = "1042") {
        return await(store->getCachedPactoraGroup(paID));
    }
    // Returns the bodies as raw text, not parsed JSON, so that a comparison also sees the order of
    // the keys and the form of the numbers, such as 1500.0 against 1500.
    QStringList bodiesTo(const QByteArray& method, const QByteArray& path) const {
        QStringList bodies;
        for (const RecordedRequest& r : backend.requestsTo(method, path))
            bodies << QString::fromUtf8(r.body);
        return bodies;
    }
};

// The local count goes to zero even when the service answers 500. Counts of other users are kept,
// a missing entry for the user is added, and counts that are not a JSON object, such as [1], are
// replaced by an object holding the user's zero alone.
TEST_F(DealCommands, ReadingSetsTheUsersUnreadCountToZeroWhateverTheServiceSays) {
    const struct {
        const char* name;
        int status;
        QString counts;
        QString expected;
    } cases[] = {
        {"counted", 200, R"({"uid-m-buyer":3,"uid-x":2})", R"({"uid-m-buyer":0,"uid-x":2})"},
        {"absent, and refused", 500, R"({"uid-x":2})", R"({"uid-m-buyer":0,"uid-x":2})"},
        {"unreadable", 200, "[1]", R"({"uid-m-buyer":0})"},
    };
    signInAs(buyer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cacheDeal("1042", c.counts);
        backend.on("PATCH", "api/v7/pactora/read", {FakeReply::json(c.status, {})});
        await(repository->markAsRead("1042"));
        EXPECT_EQ(cachedDeal()->unreadCountsJson, c.expected);
    }
    // The deal number travels as a JSON number, and the user is named by the Firebase uid,
    // "uid-m-buyer". The step and search requests send the backend's id, "m-buyer", instead, so
    // the two must not be swapped.
    EXPECT_EQ(backend.requests().at(0).json(), (Json{{"paID", 1042}, {"uid", "uid-m-buyer"}}));

    await(repository->markAsRead("2001"));
    EXPECT_FALSE(cachedDeal("2001")) << "an uncached deal gets no row";
    // Counted only now, so that whatever the call for the uncached deal sent is not taken for a
    // request made while signed out.
    const qsizetype sent = backend.requests().size();
    auth.user.reset();
    await(repository->markAsRead("1042"));
    EXPECT_EQ(backend.requests().size(), sent) << "signed out";
}

// The repository is destroyed while its request is still open. The task must then finish without
// using the repository's members, and the cached count must stay at 3, not drop to zero.
TEST_F(DealCommands, AReadMarkAnsweredAfterTheRepositoryWentTouchesNothing) {
    signInAs(buyer);
    cacheDeal("1042", R"({"uid-m-buyer":3})");
    // A held reply is kept back until release(), which leaves the command suspended in its request
    // for as long as the test needs.
    backend.on("PATCH", "api/v7/pactora/read", {FakeReply::json(200, {}).held()});
    auto marking = repository->markAsRead("1042");
    // Without this wait the repository could be destroyed before the request was sent, and the
    // test would miss the moment it is about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 1; }));
    repository.reset();
    backend.release();
    // The task is awaited after its repository has gone. The store belongs to the fixture and
    // lives on, so the row can still be read afterwards.
    await(std::move(marking));
    EXPECT_EQ(cachedDeal()->unreadCountsJson, R"({"uid-m-buyer":3})");
}

// No document is seeded here, so the step 2 in the expected bodies can only come from the cached
// row. Agreeing on a price sends that step back unchanged and adds the amounts under "agreed".
TEST_F(DealCommands, AnAgreedPriceKeepsTheStepAndIsToldInTheChat) {
    signInAs(buyer);
    cacheDeal();  // at step 2
    answerSync({FakeReply::json(200, {})});
    const struct {
        double price;
        double shipping;
        // Whole amounts keep their decimal place, both in the body and in the chat message: 1500
        // is written as 1500.0 and 0 as 0.0.
        QString body;
        QString message;
    } cases[] = {
        {1500, 0,
         R"({"paID":1042,"uid":"m-buyer","step":2,"appv":"34.0.0","agreed":{"price":1500.0,"shipping":0.0}})",
         "Price agreed: 1500.0 + 0.0"},
        {1499.5, 120,
         R"({"paID":1042,"uid":"m-buyer","step":2,"appv":"34.0.0","agreed":{"price":1499.5,"shipping":120.0}})",
         "Price agreed: 1499.5 + 120.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        backend.on("PATCH", stepPath, {FakeReply::json(200, {})});
        await(repository->updateAgreedPrice("1042", c.price, c.shipping));
        EXPECT_EQ(bodiesTo("PATCH", stepPath).last(), c.body);
        EXPECT_EQ(syncRequests().last().json()["content"], toStd(c.message));
        // The message has to be the last request: the chat is told of a price only after the
        // service has accepted it.
        EXPECT_EQ(backend.requests().last().path, "api/v7/vornex/sync/message")
            << "the message follows the agreement";
    }
}

// The first three failures are found before the step request, so the backend sees nothing. The
// fourth comes from the service itself and must not leave a message in the chat.
TEST_F(DealCommands, APriceIsNotAgreedForAnUnknownDealOrWithoutABackendUser) {
    cacheDeal();
    const struct {
        const char* name;
        QString mongoUserId;
        QString paID;
        QString failure;
    } cases[] = {
        {"no backend user", "", "1042", "User not authenticated"},
        {"no deal number", buyer, "PA 1042", "Invalid deal number: PA 1042"},
        {"found nowhere", buyer, "77", "Pactora not found"},
    };
    for (const auto& c : cases) {
        // An empty id still signs in a Firebase user, but without the mongoUserId claim, and the
        // repository treats that user as not authenticated.
        signInAs(c.mongoUserId);
        EXPECT_EQ(failureOf(repository->updateAgreedPrice(c.paID, 1500, 0)), c.failure) << c.name;
    }
    EXPECT_TRUE(backend.requests().isEmpty());

    // The last case of the table left the buyer signed in and deal 1042 is cached, so this call
    // gets past the local checks and fails on the service's 400.
    backend.on("PATCH", stepPath, {FakeReply::json(400, {})});
    EXPECT_EQ(failureOf(repository->updateAgreedPrice("1042", 1500, 0)),
              "Failed to update agreed terms");
    EXPECT_TRUE(syncRequests().isEmpty());
}

// The command takes the step that was completed and sends the one after it: completing 6 sends 7.
// The extra data goes along in the request and, once that is accepted, into the document.
TEST_F(DealCommands, ACompletedStepIsSentAndMirroredWithItsData) {
    signInAs(seller);
    backend.on("PATCH", stepPath, {FakeReply::json(200, {})});
    const struct {
        const char* name;
        qint64 step;
        std::optional<firestore::Map> data;
        QString body;
        // The request and the document can differ. In the second case the two amounts are grouped
        // under "agreed" as decimals for the service but stay flat whole numbers in the document.
        // The data's own step 9 is left out of the request, which carries 2, yet it replaces that
        // 2 in the document.
        firestore::Map mirrored;
    } cases[] = {
        {"tracking",
         6,
         firestore::Map{{"trackingNumber", "TRK1"}},
         R"({"paID":1042,"uid":"m-seller","step":7,"appv":"34.0.0","trackingNumber":"TRK1"})",
         {{"step", 7}, {"trackingNumber", "TRK1"}}},
        {"amounts as whole numbers, and a step of the data's own",
         1,
         firestore::Map{
             {"agreedPrice", 1500}, {"agreedShipping", 40}, {"ccPaid", true}, {"step", 9}},
         R"({"paID":1042,"uid":"m-seller","step":2,"appv":"34.0.0","ccPaid":true,)"
         R"("agreed":{"price":1500.0,"shipping":40.0}})",
         {{"step", 9}, {"agreedPrice", 1500}, {"agreedShipping", 40}, {"ccPaid", true}}},
        {"no data",
         3,
         std::nullopt,
         R"({"paID":1042,"uid":"m-seller","step":4,"appv":"34.0.0"})",
         {{"step", 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dealDocument();
        EXPECT_TRUE(await(repository->completeStep("1042", c.step, c.data)));
        EXPECT_EQ(bodiesTo("PATCH", stepPath).last(), c.body);
        const firestore::Map written = document();
        for (const auto& [field, value] : c.mirrored)
            EXPECT_EQ(written.at(field), value) << field.toStdString();
        // The product title is in the seeded document but not in the step's data, so it survives
        // only if the mirror changes single fields.
        EXPECT_EQ(written.at("productTitle"), firestore::Value("Quad")) << "an update, not a set";
    }

    // The service decides; the document only follows.
    EXPECT_TRUE(await(repository->completeStep("2001", 6)));
    // Deal 2001 has no document to update. The command still returns true, and the skipped mirror
    // shows only in the log.
    EXPECT_FALSE(
        log.lines
            .filter(
                "completeStep: Firestore mirror skipped (backend is source of truth) for PA 2001")
            .isEmpty());
}

// Step data is checked before the request is made, so a flag or an amount of the wrong type costs
// no request, while a refusal by the service costs one. In both cases the command fails and the
// document keeps its state.
TEST_F(DealCommands, AStepThatIsRefusedOrMalformedMovesNothing) {
    signInAs(seller);
    dealDocument();
    backend.on("PATCH", stepPath, {FakeReply::json(409, {})});
    const struct {
        const char* name;
        std::optional<firestore::Map> data;
        QString failure;
        int requests;
    } cases[] = {
        {"refused", firestore::Map{{"trackingNumber", "TRK1"}}, "Backend API failed to update step",
         1},
        {"a flag of another kind", firestore::Map{{"ccPaid", "yes"}}, "Invalid step data: ccPaid",
         0},
        {"an amount of another kind", firestore::Map{{"agreedPrice", "1500"}},
         "Invalid step data: agreedPrice", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests pile up over the cases, so each case compares the growth since this point with
        // its own expected number.
        const qsizetype before = backend.requests().size();
        EXPECT_EQ(failureOf(repository->completeStep("1042", 6, c.data)), c.failure);
        EXPECT_EQ(backend.requests().size() - before, c.requests);
        // The seeded document has no "step" field, so finding one here would mean the mirror ran
        // in spite of the failure.
        EXPECT_FALSE(document().contains("step"));
    }
    signInAs("");
    EXPECT_EQ(failureOf(repository->completeStep("1042", 6)), "User not authenticated");
}

// The role and the deal number are both checked locally, so neither refusal reaches the backend.
// After that the service's answer decides whether the document and the cached row change.
TEST_F(DealCommands, OnlyAnAdministratorClosesADealAndTheDocumentAndCacheFollow) {
    dealDocument();
    signInAs(buyer);
    EXPECT_EQ(failureOf(repository->closePactora("1042", true)), "Only admins can close a Pactora");
    signInAs("m-staff", "HAWK", true);
    EXPECT_EQ(failureOf(repository->closePactora("5x", true)), "Invalid paID: 5x");
    EXPECT_TRUE(backend.requests().isEmpty());

    // A reply with status 200 can still be a refusal: with "s" at 0 the command returns false,
    // throws nothing and leaves the document unmarked.
    backend.on("PATCH", "api/v7/pactora/openclose", {FakeReply::json(200, {{"s", 0}})});
    EXPECT_FALSE(await(repository->closePactora("1042", true)));
    EXPECT_FALSE(document().contains("closed"));

    backend.on("PATCH", "api/v7/pactora/openclose", {FakeReply::json(200, {{"s", 1}})});
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        const QString status = complete ? "completed" : "cancelled";
        // Writes the row afresh, so that the second round cannot pass on the closed flag left by
        // the first.
        cacheDeal();
        EXPECT_TRUE(await(repository->closePactora("1042", complete)));
        EXPECT_EQ(backend.requests().last().json(),
                  (Json{{"paID", 1042}, {"closed", true}, {"complete", complete}}));
        const firestore::Map written = document();
        EXPECT_EQ(written.at("closed"), firestore::Value(true));
        EXPECT_EQ(written.at("complete"), firestore::Value(complete));
        EXPECT_EQ(written.at("status"), firestore::Value(status));
        const auto row = cachedDeal();
        EXPECT_TRUE(row->closed);
        EXPECT_EQ(row->complete, complete);
        EXPECT_EQ(row->status, status);
        // Closing changes the row's state and must keep its other columns, such as the title.
        EXPECT_EQ(row->productTitle, "Quad");
    }
}

// The role chooses the request. An administrator sends DELETE with the deal number alone, while a
// buyer or seller sends PATCH to the delete path together with the backend's user id. A user who
// is neither is refused before any request.
TEST_F(DealCommands, TheBuyerTheSellerOrAnAdministratorDeletesADeal) {
    const struct {
        const char* name;
        QString mongoUserId;
        bool admin;
        bool cached;
        QString failure;
        QByteArray method;
        QByteArray path;
        Json body;
        // How often the document is read to learn who the parties are. A cached row answers that
        // without a read, an uncached deal costs one, and an administrator needs none.
        int documentReads;
    } cases[] = {
        {"the seller of an uncached deal", seller, false, false, "", "PATCH",
         "api/v7/pactora/delete", Json{{"paID", 1042}, {"uid", "m-seller"}}, 1},
        {"the buyer of a cached deal", buyer, false, true, "", "PATCH", "api/v7/pactora/delete",
         Json{{"paID", 1042}, {"uid", "m-buyer"}}, 0},
        {"an administrator", "m-staff", true, true, "", "DELETE", "api/v7/pactora",
         Json{{"paID", 1042}}, 0},
        {"a third user", "m-other", false, false,
         "Only admins or the buyer/seller can delete a Pactora", "", "", Json(), 1},
    };
    dealDocument();
    backend.on("PATCH", "api/v7/pactora/delete", {FakeReply::json(200, {{"s", 1}})});
    backend.on("DELETE", "api/v7/pactora", {FakeReply::json(200, {{"s", 1}})});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An uncached case relies on the row being absent. The last case gets that from the
        // administrator's deletion just before it, so the order of the table matters.
        if (c.cached) cacheDeal();
        cacheMessages("1042", 3);
        signInAs(c.mongoUserId, "HAWK", c.admin);
        const qsizetype before = backend.requests().size();
        const int reads = firestore.documentReads;

        // failureOf drops the command's own result, so the request and the emptied cache below are
        // what show that a deletion took place.
        EXPECT_EQ(failureOf(repository->deletePactora("1042")), c.failure);
        EXPECT_EQ(firestore.documentReads - reads, c.documentReads);
        if (c.failure.isEmpty()) {
            // Stops the test when nothing was sent, since the lines below read the newest request
            // and would otherwise look at one from an earlier case.
            ASSERT_EQ(backend.requests().size(), before + 1);
            const RecordedRequest& request = backend.requests().last();
            EXPECT_EQ(request.method, c.method);
            EXPECT_EQ(request.path, c.path);
            EXPECT_EQ(request.json(), c.body);
            EXPECT_FALSE(cachedDeal());
            // The cached messages go together with the deal; a refused deletion leaves all three
            // of them.
            EXPECT_TRUE(rows().empty());
        } else {
            EXPECT_EQ(backend.requests().size(), before);
            EXPECT_EQ(rows().size(), 3u);
        }
    }
}

// Three ways a deletion can come to nothing: the service says no, the number is malformed, or
// nobody is signed in. The first returns false and the other two throw, and in each the deal and
// its messages stay cached.
TEST_F(DealCommands, ADealIsKeptWhenItsDeletionIsRefusedOrCannotBeAsked) {
    dealDocument();
    cacheDeal();
    cacheMessages("1042", 2);
    backend.on("PATCH", "api/v7/pactora/delete", {FakeReply::json(200, {{"s", 0}})});
    signInAs(seller);
    EXPECT_FALSE(await(repository->deletePactora("1042")));
    EXPECT_EQ(failureOf(repository->deletePactora("5x")), "Invalid paID: 5x");
    auth.user.reset();
    EXPECT_EQ(failureOf(repository->deletePactora("1042")), "User not authenticated");
    EXPECT_TRUE(cachedDeal());
    EXPECT_EQ(rows().size(), 2u);
    // Only the deletion that the service turned down was ever sent.
    EXPECT_EQ(backend.requests().size(), 1);
}

// The return commands do not throw for these refusals. They answer with success set to false and
// the reason in error, so the answer itself is checked here and failureOf is not used.
TEST_F(DealCommands, ReturnsAnswerTheirOwnRefusalsWithoutARequest) {
    using Run = std::function<QCoro::Task<ReturnActionResponse>(PactoraRepository&, QString)>;
    const struct {
        const char* name;
        Run run;
        QByteArray method;
        Json body;  // with "uid" "uid-m-staff"
    } commands[] = {
        {"request", [](auto& r, QString paID) { return r.requestReturn(paID, "broken"); }, "POST",
         Json{{"paID", 1042}, {"uid", "uid-m-staff"}, {"reason", "broken"}}},
        {"advance", [](auto& r, QString paID) { return r.advanceReturnStep(paID, 2, "TRK1"); },
         "PATCH",
         Json{{"paID", 1042}, {"uid", "uid-m-staff"}, {"returnStep", 2}, {"tracking", "TRK1"}}},
        {"reject", [](auto& r, QString paID) { return r.rejectReturn(paID, "late"); }, "PATCH",
         Json{{"paID", 1042},
              {"uid", "uid-m-staff"},
              {"action", "reject"},
              {"rejectReason", "late"}}},
        {"approve", [](auto& r, QString paID) { return r.approveReturn(paID); }, "PATCH",
         Json{{"paID", 1042}, {"uid", "uid-m-staff"}, {"action", "approve"}}},
    };
    const struct {
        const char* name;
        std::function<void()> signIn;
        QString paID;
        // An empty text means that this condition does not stop the command locally. Requesting
        // and advancing a return are open to a user who is not an administrator; rejecting and
        // approving are not.
        QString refusal[4];  // per command, in order
    } conditions[] = {
        {"signed out",
         [&] { auth.user.reset(); },
         "1042",
         {"Not authenticated", "Not authenticated", "Admin only", "Admin only"}},
        {"not an administrator",
         [&] { signInAs(buyer); },
         "1042",
         {"", "", "Admin only", "Admin only"}},
        {"no deal number",
         [&] { signInAs("m-staff", "HAWK", true); },
         "x",
         {"Invalid paID", "Invalid paID", "Invalid paID", "Invalid paID"}},
    };
    for (const auto& condition : conditions) {
        condition.signIn();
        for (size_t i = 0; i < std::size(commands); ++i) {
            // A command that is not refused would send a request and break the check after the
            // loops that nothing was sent.
            if (condition.refusal[i].isEmpty()) continue;
            SCOPED_TRACE(std::string(condition.name) + ", " + commands[i].name);
            const ReturnActionResponse answer = await(commands[i].run(*repository, condition.paID));
            EXPECT_FALSE(answer.success);
            EXPECT_EQ(answer.error, condition.refusal[i]);
        }
    }
    EXPECT_TRUE(backend.requests().isEmpty());

    signInAs("m-staff", "HAWK", true);
    // The one POST command is accepted and the three PATCH commands are turned down, so one table
    // covers both outcomes. The service's own error text has to arrive unchanged in the answer.
    backend.on("POST", returnPath, {FakeReply::json(200, {{"success", true}})});
    backend.on("PATCH", returnPath,
               {FakeReply::json(200, {{"success", false}, {"error", "Too late"}})});
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const ReturnActionResponse answer = await(command.run(*repository, "1042"));
        const bool accepted = command.method == "POST";
        EXPECT_EQ(answer.success, accepted);
        EXPECT_EQ(answer.error, accepted ? std::nullopt : std::optional<QString>("Too late"));
        const RecordedRequest& request = backend.requests().last();
        EXPECT_EQ(request.method, command.method);
        EXPECT_EQ(request.json(), command.body);
    }
}

// A blank query, a user without a backend id and a missing user each give an empty result without
// a request. Otherwise the query is trimmed, so "  quad " is sent as "quad".
TEST_F(DealCommands, SearchSendsTheTrimmedQueryOfTheBackendUser) {
    backend.on("POST", "api/v7/pactora/search",
               {FakeReply::json(200, {{"data", {{{"paID", 1042}, {"listingName", "Quad"}}}}})});
    signInAs(buyer);
    EXPECT_TRUE(await(repository->searchPactoras("   ")).empty());
    signInAs("");
    EXPECT_TRUE(await(repository->searchPactoras("quad")).empty()) << "no backend user";
    auth.user.reset();
    EXPECT_TRUE(await(repository->searchPactoras("quad")).empty()) << "signed out";
    EXPECT_TRUE(backend.requests().isEmpty());

    signInAs(buyer);
    const std::vector<PactoraGroup> found = await(repository->searchPactoras("  quad "));
    ASSERT_EQ(found.size(), 1u);
    // The service's fields are mapped on the way in: the numeric paID becomes the text id "1042",
    // and listingName becomes the product title.
    EXPECT_EQ(found[0].id, "1042");
    EXPECT_EQ(found[0].productTitle, "Quad");
    const RecordedRequest& request = backend.requests().at(0);
    EXPECT_EQ(request.json(), (Json{{"uid", "m-buyer"}, {"q", "quad"}}));
    // The search carries the Firebase ID token, not the "session" token stored in SetUp.
    EXPECT_EQ(request.header("Authorization"), "Bearer firebase-id-token");
}

// The teardown must close each listener of the user who leaves, end the shared list for those
// still following it, and forget its last value. The next user then gets a new stream, which the
// old one's late end must not disturb.
TEST_F(DealCommands, SignOutEndsTheLiveMessageListenersAndTheSharedList) {
    signInAs(buyer);
    StreamLog<std::vector<PactoraGroup>> deals(repository->watchUserPactorasRealtime());
    const Stream<std::vector<PactoraGroup>> shared = repository->watchUserPactorasRealtime();
    StreamLog<std::vector<PactoraMessage>> first(repository->watchMessages("1042"));
    StreamLog<std::vector<PactoraMessage>> second(repository->watchMessages("2001"));
    // Three listeners and not four: both calls for the live list share one stream, and each of the
    // two message streams has its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firestore.queryListenerCount() == 3; }));
    PactoraRepositoryTestAccess::overrideReactions(*repository, "m1", {{"👍", {"uid-m-buyer"}}},
                                                   at(4));

    repository->teardownForSignOut();
    EXPECT_EQ(firestore.queryListenerCount(), 0) << "no listener of the old user stays open";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deals.events.empty() && deals.events.back().done; }))
        << "the shared list ends for those still listening";
    // Overrides of reactions are not part of the teardown; the one set above is still there.
    EXPECT_TRUE(PactoraRepositoryTestAccess::hasReactionOverride(*repository, "m1"));
    EXPECT_FALSE(repository->lastRealtimePactoras()) << "the old user's deals seed nobody";
    const Stream<std::vector<PactoraGroup>> next = repository->watchUserPactorasRealtime();
    EXPECT_FALSE(next == shared);

    // The old listener leaves only after the new stream exists. Its clean-up must not clear the
    // repository's current stream, or the next call would open a second one.
    deals.cancel();
    EXPECT_TRUE(repository->watchUserPactorasRealtime() == next)
        << "the old list's end leaves the next user's alone";

    // A list that ends before its query starts never starts it.
    StreamLog<std::vector<PactoraGroup>> early(next);
    // The event loop has not turned since early began to listen, so its query has not started yet.
    // settle() then gives it the chance to open a listener, which it must not take.
    repository->teardownForSignOut();
    settle();
    EXPECT_EQ(firestore.queryListenerCount(), 0);
}

}  // namespace
