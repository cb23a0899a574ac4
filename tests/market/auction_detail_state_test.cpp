#include "market/auction_detail_fixture.h"

namespace vornex::test {
namespace {

using AuctionDetailStateTest = AuctionDetailTest;

TEST_F(AuctionDetailStateTest, ALoadReadsTheListingThenTheBidsAndFollowsTheLiveDocument) {
    answer(
        listing({{"bids", "ignored"}}),
        {{"bids", Json::array({bid("b2", 1200, false, true), Json("not a bid"),
                               Json{{"_id", "b0"}, {"amount", "a lot"}}, bid("b1", 1100, true)})}});
    hold();
    await(notifier().loadAuction(QStringLiteral("u1")));
    const auto& requests = backend.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, listingPath.toByteArray());
    EXPECT_EQ(requests[0].query, "uid=u1");
    EXPECT_EQ(requests[1].path, bidsPath.toByteArray());
    EXPECT_EQ(requests[1].query, "uid=u1");
    const AuctionDetailState s = detail();
    ASSERT_TRUE(s.auction);
    EXPECT_EQ(s.auction->name, "Nazgul F5");
    EXPECT_FALSE(s.isLoading);
    ASSERT_EQ(s.bids.size(), 2) << "the unreadable bids are left out";
    EXPECT_EQ(s.bids[1].id, "b1");
    EXPECT_EQ(log.lines.filter(QStringLiteral("[AuctionDetail] Unreadable bid")).size(), 2);
    EXPECT_EQ(notifier().lastBidCount(), 2);
    EXPECT_EQ(notifier().lastUserId(), "u1");
    EXPECT_EQ(firestore.documentListenerCount(), 1);

    // A later load that fails keeps the record shown.
    backend.on("GET", listingPath.toByteArray(),
               {FakeReply::json(200, {{"listing", {{"name", 5}}}})});
    await(notifier().loadAuction(QStringLiteral("u1")));
    EXPECT_EQ(detail().error, "Failed to load auction");
    EXPECT_EQ(detail().auction->name, "Nazgul F5");
    EXPECT_FALSE(detail().isLoading);
}

TEST_F(AuctionDetailStateTest, AFailedFirstLoadLeavesNoAuctionAndSaysWhy) {
    struct Case {
        const char* name;
        std::optional<FakeReply> reply;  // none: no backend token
        const char* error;
    };
    const std::vector<Case> cases{
        {"refused", FakeReply::json(500, {{"error", "boom"}}), "Failed to load auction details"},
        {"unreadable", FakeReply::json(200, {{"listing", {{"startingPrice", "cheap"}}}}),
         "Failed to load auction"},
        {"signed out", std::nullopt, "Not authenticated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            backend.on("GET", listingPath.toByteArray(), {*c.reply});
        } else {
            await(api->setAuthToken(std::nullopt));
        }
        const qsizetype before = backend.requests().size();
        hold();
        await(notifier().loadAuction(QStringLiteral("u1")));
        EXPECT_FALSE(detail().auction);
        EXPECT_EQ(detail().error, c.error);
        EXPECT_FALSE(detail().isLoading);
        EXPECT_EQ(backend.requests().size(), before + (c.reply ? 1 : 0));
        EXPECT_EQ(firestore.documentListenerCount(), 0);
        watching = {};
    }
}

TEST_F(AuctionDetailStateTest, LiveSnapshotsMergeIntoTheRecordAndReloadBidsOnlyForMore) {
    answer(listing({{"isCurrentLeadingBidder", true}, {"extended", true}}));
    hold();
    await(notifier().loadAuction(QStringLiteral("u1")));
    const AuctionPublicView loaded = *detail().auction;
    const auto bidLoads = [&] { return sent("GET", bidsPath).size(); };
    ASSERT_EQ(bidLoads(), 1);

    live({{"bidCount", 2}});
    EXPECT_EQ(bidLoads(), 1) << "the count seen at load";
    live({{"bidCount", 3}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bidLoads() == 2; }));
    EXPECT_EQ(detail().auction->bidCount, 3);
    live({{"bidCount", 1}});
    EXPECT_EQ(notifier().lastBidCount(), 1);
    live({{"bidCount", 2}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bidLoads() == 3; }))
        << "the smaller count became the reference";

    live({{"currentBid", 1500.0}});
    AuctionPublicView now = *detail().auction;
    EXPECT_EQ(now.currentBid, 1500);
    EXPECT_EQ(now.status, loaded.status);
    EXPECT_EQ(now.endDate, loaded.endDate);
    EXPECT_TRUE(now.extended);
    EXPECT_TRUE(now.isCurrentLeadingBidder) << "kept when the document has no flag";
    EXPECT_EQ(now.bidCount, 2);

    live({{"endDate", 5}, {"currentBid", 9999}});
    EXPECT_EQ(detail().auction->currentBid, 1500) << "a snapshot with a wrong kind is dropped";
    EXPECT_FALSE(log.lines.filter(QStringLiteral("\"endDate\" has the wrong kind")).isEmpty());
    live({{"endDate", "not a date"},
          {"currentBid", 1600},
          {"status", "ended"},
          {"isCurrentLeadingBidder", false},
          {"buyNowPending", nullptr}});
    now = *detail().auction;
    EXPECT_EQ(now.currentBid, 1600);
    EXPECT_EQ(now.endDate, loaded.endDate) << "an end that does not parse is kept";
    EXPECT_EQ(now.status, AuctionStatus::ended);
    EXPECT_FALSE(now.isCurrentLeadingBidder);

    firestore.serverDelete(document);
    flush();
    EXPECT_EQ(*detail().auction, now) << "a missing document changes nothing";

    firestore.injectFailure({.path = document, .code = QStringLiteral("permission-denied")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail().error.has_value(); }));
    EXPECT_EQ(detail().error, "Live auction updates unavailable");
    EXPECT_EQ(*detail().auction, now);
    EXPECT_EQ(firestore.documentListenerCount(), 0) << "not restarted";
}

TEST_F(AuctionDetailStateTest, PlacingABidReloadsTheBidsOrKeepsTheRefusalUntilTheNextChange) {
    answer(listing());
    hold();
    await(notifier().loadAuction(QStringLiteral("u1")));
    backend.on("POST", placePath.toByteArray(),
               {FakeReply::json(200, {{"success", true}}),
                FakeReply::json(400, {{"error", "Bid too low"}})});
    EXPECT_TRUE(await(notifier().placeBid(QStringLiteral("u1"), 1300)));
    const auto placed = sent("POST", placePath);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(parseJson(placed[0].body),
              (Json{{"auctionID", "a1"}, {"amount", 1300.0}, {"bidderID", "u1"}}));
    EXPECT_TRUE(placed[0].body.contains("1300.0"));
    EXPECT_EQ(sent("GET", bidsPath).size(), 2);
    EXPECT_EQ(detail().auction->currentBid, 1200) << "only the live document moves the price";

    EXPECT_FALSE(await(notifier().placeBid(QStringLiteral("u1"), 1250)));
    EXPECT_EQ(detail().bidError, "Bid too low");
    EXPECT_FALSE(detail().isPlacingBid);
    EXPECT_EQ(sent("GET", bidsPath).size(), 2);
    live({{"currentBid", 1300}});
    EXPECT_FALSE(detail().bidError);
}

TEST_F(AuctionDetailStateTest, WithdrawingLoadsTheWholeAuctionAgainWithOneLiveListener) {
    answer(listing());
    hold();
    await(notifier().loadAuction(QStringLiteral("u1")));
    backend.on(
        "POST", withdrawPath.toByteArray(),
        {FakeReply::json(200, {{"success", true}}), FakeReply::json(200, {{"success", false}})});
    EXPECT_TRUE(await(notifier().withdrawBid(QStringLiteral("u1"), QStringLiteral("b1"))));
    const auto asked = sent("POST", withdrawPath);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(parseJson(asked[0].body),
              (Json{{"auctionID", "a1"}, {"auctionBidID", "b1"}, {"userID", "u1"}}));
    EXPECT_EQ(sent("GET", listingPath).size(), 2);
    EXPECT_EQ(sent("GET", bidsPath).size(), 2);
    EXPECT_EQ(firestore.documentListenerCount(), 1);

    EXPECT_FALSE(await(notifier().withdrawBid(QStringLiteral("u1"), QStringLiteral("b1"))));
    EXPECT_FALSE(detail().bidError);
    EXPECT_FALSE(detail().isWithdrawingBid);
}

TEST_F(AuctionDetailStateTest, TheWithdrawableBidIsTheLargestOwnActiveBidNotLeading) {
    struct Case {
        const char* name;
        Json auction;
        Json bids;
        std::optional<QString> expected;
    };
    const Json mixed =
        Json::array({bid("w", 1500, true, false, "withdrawn"), bid("h", 1400, true, true),
                     bid("x", 1300, false), bid("b900", 900, true), bid("b1100", 1100, true),
                     bid("b1100-later", 1100, true)});
    const std::vector<Case> cases{
        {"own active bids", listing(), mixed, QStringLiteral("b1100")},
        {"the leading bidder", listing({{"isCurrentLeadingBidder", true}}), mixed, std::nullopt},
        {"the end has passed", listing({{"endDate", iso(-5).toStdString()}}), mixed, std::nullopt},
        {"only withdrawn and highest", listing(),
         Json::array({bid("w", 1500, true, false, "withdrawn"), bid("h", 1400, true, true)}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.auction, {{"bids", c.bids}});
        hold();
        await(notifier().loadAuction(QStringLiteral("u1")));
        const std::optional<AuctionBid> found = notifier().withdrawableBid();
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected);
        watching = {};
    }
}

TEST_F(AuctionDetailStateTest, RetryingTheBidsBeforeAnyLoadSendsNothing) {
    hold();
    await(notifier().retryBidHistory());
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_FALSE(notifier().withdrawableBid());
}

TEST_F(AuctionDetailStateTest, OfTwoOverlappingBidLoadsTheNewerWins) {
    answer(listing());
    hold();
    await(notifier().loadAuction(QStringLiteral("u1")));
    backend.on("GET", bidsPath.toByteArray(),
               {FakeReply::json(200, {{"bids", Json::array({bid("old", 1200, false)})}}).held(),
                FakeReply::json(200, {{"bids", Json::array({bid("new", 1300, false)})}})});
    auto first = notifier().loadBidHistory(QStringLiteral("u1"));
    ASSERT_TRUE(backend.waitForRequests(3));
    await(notifier().loadBidHistory(QStringLiteral("u1")));
    EXPECT_EQ(detail().bids.first().id, "new");
    backend.release();
    await(std::move(first));
    EXPECT_EQ(detail().bids.first().id, "new") << "the older reply came last and is dropped";
}

TEST_F(AuctionDetailStateTest, ALateReplyForAClosedPageChangesNothing) {
    answer(listing());
    hold();
    await(notifier().loadAuction(QStringLiteral("u1")));
    ASSERT_EQ(firestore.documentListenerCount(), 1);
    backend.on("GET", bidsPath.toByteArray(), {FakeReply::json(200, bids()).held()});
    auto pending = notifier().retryBidHistory();
    ASSERT_TRUE(backend.waitForRequests(3));
    watching = {};
    flush();
    EXPECT_EQ(firestore.documentListenerCount(), 0);
    backend.release();
    await(std::move(pending));
    flush();
    EXPECT_FALSE(detail().auction) << "a fresh member starts empty";
}

}  // namespace
}  // namespace vornex::test
