/*
 * Checks how the repository works out a user's role in a deal and which source it reads a deal
 * from. Tests put the same deal in a fake Firestore, in the local cache or in both, then await the
 * repository's coroutines. The role depends on who is signed in, on the deal's parties and on the
 * administrator flag given to signInAs. The fake's documentReads counter shows whether a lookup
 * got past the cache.
 */
#include <gtest/gtest.h>

#include "deal_data_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using Identity = DealDataTest;

TEST_F(Identity, TheRoleComesFromTheDealAndTheAdministratorClaim) {
    dealDocument();
    // The seller row carries the claim too, which shows that being a party outranks it: the claim
    // gives "admin" only to someone who is neither buyer nor seller, and only when the deal
    // exists.
    const struct {
        const char* name;
        QString mongoUserId;
        bool admin;
        QString paID;
        std::optional<QString> role;
    } cases[] = {
        {"buyer", buyer, false, "1042", "buyer"},
        {"seller", seller, true, "1042", "seller"},
        {"administrator", "m-staff", true, "1042", "admin"},
        {"non-party", "m-other", false, "1042", std::nullopt},
        {"deal found nowhere", "m-staff", true, "77", std::nullopt},
        {"no backend user", "", true, "1042", std::nullopt},
    };
    for (const auto& c : cases) {
        signInAs(c.mongoUserId, "HAWK", c.admin);
        EXPECT_EQ(await(repository->getUserRole(c.paID)), c.role) << c.name;
    }
    auth.user.reset();
    EXPECT_EQ(await(repository->getUserRole("1042")), std::nullopt) << "signed out";
}

// getUserRole gives no role for this user, but a message row still needs a sender type, and
// sendMessage falls back to buyer.
TEST_F(Identity, ANonPartyWithoutTheClaimSendsAsBuyer) {
    dealDocument();
    signInAs("m-other");
    backend.on("POST", "api/v7/vornex/sync/message", {FakeReply::json(200, {})});
    await(repository->sendMessage("Hi", "1042"));
    EXPECT_EQ(rows().at(0).senderType, "buyer");
}

TEST_F(Identity, ADealIsReadFromTheCacheFirstElseFromItsDocumentOnce) {
    PactoraGroup cached = PactoraGroup{.id = "1042", .paID = 1042, .productTitle = "Cached quad"};
    cached.createdAt = cached.updatedAt = clock.now();
    await(store->cachePactoraGroup(PactoraGroupMapper::toCompanion(cached)));
    // Deal 1042 now has both a cached row and a document, so the title "Cached quad" shows which
    // one was used.
    dealDocument("1042");
    dealDocument("2001");

    EXPECT_EQ(await(repository->getPactoraGroup("1042"))->productTitle, "Cached quad");
    EXPECT_EQ(firestore.documentReads, 0);

    const std::optional<PactoraGroup> read = await(repository->getPactoraGroup("2001"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->buyerMongoId, buyer);
    EXPECT_EQ(firestore.documentReads, 1);
    // The cache write can finish after the read has returned. Without this wait the document could
    // be deleted before the deal is cached, and the second read would find neither.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return log.lines.contains("✅ cachePactoraGroup completed"); }));
    firestore.serverDelete("pactora_groups/2001");
    std::optional<PactoraGroup> again = await(repository->getPactoraGroup("2001"));
    ASSERT_TRUE(again);
    // fromCache is the one field that differs between the two reads, so it is cleared before
    // comparing the rest.
    EXPECT_TRUE(again->fromCache && !read->fromCache);
    again->fromCache = false;
    EXPECT_EQ(again, read) << "from the cache now";
    EXPECT_EQ(firestore.documentReads, 1);
}

TEST_F(Identity, ADealThatCannotBeReadIsNone) {
    // Deal 2 exists nowhere, 3 has a number where its member list belongs, 4 is refused by
    // Firestore, and 5 is a cached row whose number cannot be parsed.
    firestore.serverSet("pactora_groups/3", {{"members", 7}});
    firestore.injectFailure({.path = "pactora_groups/4", .code = "permission-denied"});
    sql("INSERT INTO pactora_groups (id, pa_i_d, buyer_mongo_id, seller_mongo_id, buyer_call_sign,"
        " seller_call_sign, product_mongo_id, product_title, product_price, step, status,"
        " created_at, updated_at, members_json, unread_counts_json) VALUES ('5', 'PA-5', 'b', 's',"
        " 'B', 'S', 'p', 'Quad', 1, 0, 'active', 0, 0, '[]', '{}')");
    for (const QString paID : {"2", "3", "4", "5"})
        EXPECT_EQ(await(repository->getPactoraGroup(paID)), std::nullopt) << paID.toStdString();
    EXPECT_TRUE(
        log.lines.contains("Cache lookup failed for Pactora 5: Cached Pactora 5 has a deal "
                           "number that is not a number: PA-5"));
}

// A room closed at sign-out or quit may take the repository with it while it
// reads the deal from the cache; the lookups end without touching it.
TEST_F(Identity, ARepositoryGoneDuringTheCacheReadEndsItsLookupsEmpty) {
    dealDocument("2001");
    signInAs(buyer);
    QCoro::Task<std::optional<PactoraGroup>> deal = repository->getPactoraGroup("2001");
    QCoro::Task<std::optional<QString>> role = repository->getUserRole("2001");
    // Both tasks were started while the repository existed, and they are awaited only after it is
    // destroyed.
    repository.reset();
    EXPECT_EQ(await(std::move(deal)), std::nullopt);
    EXPECT_EQ(await(std::move(role)), std::nullopt);
    settle();
    EXPECT_EQ(firestore.documentReads, 0);
}

}  // namespace
