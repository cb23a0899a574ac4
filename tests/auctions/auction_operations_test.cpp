/*
 * Checks the auction calls of VornApiService from both ends: the request that goes out and the
 * result made from the reply. One table of request cases serves two tests, once with a session
 * token, comparing verb, path, query, body and headers, and once without a token, where nothing
 * may be sent. Further tables pair a scripted reply with the expected result, because operations
 * differ in how they judge a reply. The token is set by the AuctionTest constructor, so tests
 * built on RestTest directly run without one. Housekeeping has its own test, as it sends two
 * requests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Ids that need encoding wherever they travel in a path or a query.
const QString auction = QStringLiteral("a/1 é");
// In a path the slash becomes %2F, so the id stays one segment, the space becomes %20, and é
// becomes its two UTF-8 bytes, C3 and A9.
const QByteArray auctionSegment = "a%2F1%20%C3%A9";
const QString user = QStringLiteral("u 1&x");
// In a query the space is written as a plus sign, unlike in the path, and the ampersand as %26 so
// that it does not begin a new parameter.
const QByteArray userQuery = "u+1%26x";

// items(3) gives [{"id":0},{"id":1},{"id":2}], so both the number and the order of entries can be
// compared.
Json items(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back({{"id", i}});
    return list;
}

// Runs the call to its end and keeps just the error, which lets calls with different response
// types share one table. An empty result means that no error was reported.
template <typename R>
std::optional<QString> errorOf(QCoro::Task<R> task) {
    return await(std::move(task)).error;
}

struct RequestCase {
    const char* name;
    // The service is passed in and not captured, so the same case can run on a service with a
    // token and on one without.
    std::function<std::optional<QString>(VornApiService&)> call;
    QByteArray method;
    QByteArray path;
    QByteArray query;
    QByteArray body;  // empty: none sent
    // Without a value, the header must be missing from the request, not merely empty.
    std::optional<QByteArray> contentType;
};

std::vector<RequestCase> requestCases() {
    const QByteArray listing = "api/v7/auctions/listings/" + auctionSegment;
    const QByteArray json = "application/json";
    // Queries and bodies are compared as exact bytes, so the order of members counts too. An empty
    // category or status adds no parameter, and a sell flag without a value leaves out type, while
    // false gives buy and true gives sell. The bid amount 1500 must travel as 1500.0. Argument
    // order differs between calls: resetting the end date takes the lister before the auction, and
    // the forced end takes the admin before the auction.
    return {
        {"feed, no type, empty category",
         [](VornApiService& api) { return errorOf(api.getAuctions({}, 2, std::nullopt, user)); },
         "GET",
         "api/v7/auctions/listings/page/2",
         "uid=" + userQuery + "&isDev=false",
         {},
         {}},
        {"feed, buy side",
         [](VornApiService& api) { return errorOf(api.getAuctions({}, 1, false, user)); },
         "GET",
         "api/v7/auctions/listings/page/1",
         "uid=" + userQuery + "&isDev=false&type=buy",
         {},
         {}},
        {"feed, sell side and a category last",
         [](VornApiService& api) { return errorOf(api.getAuctions("FPV & parts", 1, true, user)); },
         "GET",
         "api/v7/auctions/listings/page/1",
         "uid=" + userQuery + "&isDev=false&type=sell&category=FPV+%26+parts",
         {},
         {}},
        {"ending soon",
         [](VornApiService& api) { return errorOf(api.getEndingSoonAuctions(user)); },
         "GET",
         "api/v7/auctions/ending-soon",
         "uid=" + userQuery + "&limit=10&hoursRemaining=24",
         {},
         {}},
        {"my auctions, no status",
         [](VornApiService& api) { return errorOf(api.getMyAuctions(3, {}, user)); },
         "GET",
         "api/v7/auctions/my-auctions",
         "uid=" + userQuery + "&page=3",
         {},
         {}},
        {"my auctions, status",
         [](VornApiService& api) { return errorOf(api.getMyAuctions(1, "scheduled", user)); },
         "GET",
         "api/v7/auctions/my-auctions",
         "uid=" + userQuery + "&page=1&status=scheduled",
         {},
         {}},
        {"details",
         [](VornApiService& api) { return errorOf(api.getAuctionDetails(auction, user)); },
         "GET",
         listing,
         "uid=" + userQuery,
         {},
         {}},
        {"bid history",
         [](VornApiService& api) { return errorOf(api.getBidHistory(auction, user)); },
         "GET",
         listing + "/bids",
         "uid=" + userQuery,
         {},
         {}},
        {"winner",
         [](VornApiService& api) { return errorOf(api.getAuctionWinnerInfo(auction, user)); },
         "GET",
         "api/v7/auctions/winner/" + auctionSegment,
         "uid=" + userQuery,
         {},
         {}},
        {"place bid, amount as a real",
         [](VornApiService& api) { return errorOf(api.placeBid("a1", "b1", 1500)); },
         "POST",
         "api/v7/auctions/place",
         {},
         R"({"auctionID":"a1","amount":1500.0,"bidderID":"b1"})",
         json},
        {"withdraw bid",
         [](VornApiService& api) { return errorOf(api.withdrawBid("bid1", "a1", "u1")); },
         "POST",
         "api/v7/auctions/withdraw",
         {},
         R"({"auctionID":"a1","auctionBidID":"bid1","userID":"u1"})",
         json},
        {"mark direct deal",
         [](VornApiService& api) { return errorOf(api.markDirectDeal("a1", "w1")); },
         "POST",
         "api/v7/auctions/mark-direct",
         {},
         R"({"auctionID":"a1","winnerID":"w1"})",
         json},
        {"buy-now order",
         [](VornApiService& api) { return errorOf(api.createBuyNowOrder("a1", "b1")); },
         "POST",
         "api/v7/auctions/buy-now/order",
         {},
         R"({"auctionID":"a1","buyerID":"b1","adminTestMode":false,"paymentMethod":"card"})",
         json},
        {"buy-now payment",
         [](VornApiService& api) { return errorOf(api.submitBuyNowPayment("a1", "b1")); },
         "POST",
         "api/v7/auctions/buy-now/pay",
         {},
         R"({"auctionID":"a1","buyerID":"b1"})",
         json},
        {"create, the caller's object unchanged",
         [](VornApiService& api) {
             // The amount is written as 900.0 in the body, so a real number stays recognisable as
             // one.
             return errorOf(api.createAuction({{"listerID", "l1"}, {"startingPrice", 900.0}}));
         },
         "POST",
         "api/v7/auctions/listings",
         {},
         R"({"listerID":"l1","startingPrice":900.0})",
         json},
        {"update",
         [](VornApiService& api) {
             // The id goes into the path alone; the body carries just the changed member.
             return errorOf(api.updateAuction(auction, {{"name", "Hawk"}}));
         },
         "PATCH",
         listing,
         {},
         R"({"name":"Hawk"})",
         json},
        {"cancel, no body",
         [](VornApiService& api) { return errorOf(api.cancelAuction(auction, user)); },
         "DELETE",
         listing,
         "listerID=" + userQuery,
         {},
         {}},
        {"reset end date",
         [](VornApiService& api) { return errorOf(api.resetAuctionEndDate("l1", auction)); },
         "PATCH",
         listing,
         {},
         R"({"listerID":"l1","resetEndDate":true})",
         json},
        {"end in one minute",
         [](VornApiService& api) { return errorOf(api.setAuctionTo1Min("l1", auction)); },
         "PATCH",
         listing,
         {},
         R"({"listerID":"l1","setEndTo1Min":true})",
         json},
        {"forced end",
         [](VornApiService& api) { return errorOf(api.endAuctionAdmin("ad1", "a1")); },
         "POST",
         "api/admin/auctions/end",
         {},
         R"({"auctionID":"a1","adminID":"ad1","reason":"Admin force-ended"})",
         json},
    };
}

// The token is set here and not in RestTest, which is how the test for a missing session can use
// the plain base class.
class AuctionTest : public RestTest {
protected:
    AuctionTest() { await(api->setAuthToken(QStringLiteral("session"))); }

    // Needs at least one recorded request, since last() on an empty list is not allowed.
    const RecordedRequest& lastRequest() const { return backend.requests().last(); }
};

}  // namespace

TEST_F(AuctionTest, RequestsCarryTheirVerbPathQueryAndBody) {
    for (const RequestCase& c : requestCases()) {
        // An empty object is reply enough, because the result of the call is ignored and only the
        // request matters here.
        backend.on(c.method, c.path, {FakeReply::json(200, Json::object())});
        const qsizetype before = backend.requests().size();
        c.call(*api);
        // Stops the test when nothing was sent. Otherwise the checks below would read the previous
        // case's request.
        ASSERT_EQ(backend.requests().size(), before + 1) << c.name;
        const RecordedRequest& r = lastRequest();
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
        EXPECT_EQ(r.query, c.query) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        // Compares optionals, so a case without a body also proves that no content type was sent.
        EXPECT_EQ(r.header("Content-Type"), c.contentType) << c.name;
        EXPECT_EQ(r.header("Authorization"), "Bearer session") << c.name;
    }
}

// Runs on RestTest, where no token has been set. No replies are scripted either, since a call has
// to give up before it reaches the network.
TEST_F(RestTest, AuctionOperationsWithoutASessionTokenSendNothing) {
    for (const RequestCase& c : requestCases())
        EXPECT_EQ(c.call(*api), "Not authenticated") << c.name;
    // Not part of the table, because its two requests would break the rule of one request per
    // case.
    EXPECT_EQ(errorOf(api->triggerAuctionHousekeeping()), "Not authenticated");
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AuctionTest, PagesTakeTheirAuctionsAndHasMoreByTheirOwnRule) {
    // Chooses which of the three list calls a case runs.
    enum Feed { Auctions, EndingSoon, Mine };
    struct Case {
        const char* name;
        Feed feed;
        FakeReply reply;
        std::optional<Json> auctions;  // none: a failure
        bool hasMore;
        std::optional<QString> error;
    };
    // The feed takes an object with listings, and an empty pagination object means no more pages;
    // without pagination, 12 entries mean there are more. Ending soon takes a bare array or an
    // object with auctions, and reports no further page even for 50 entries. My auctions takes a
    // bare array or listings and falls back to the count when pagination does not decide: 10
    // entries mean more, 9 do not. A hasMore that is not a bool fails the whole feed call instead
    // of being read as true.
    const Case cases[] = {
        {"feed: 12 without pagination",
         Auctions,
         FakeReply::json(200, {{"listings", items(12)}}),
         items(12),
         true,
         {}},
        {"feed: empty pagination",
         Auctions,
         FakeReply::json(200, {{"listings", items(12)}, {"pagination", Json::object()}}),
         items(12),
         false,
         {}},
        {"feed: pagination says more",
         Auctions,
         FakeReply::json(200, {{"listings", items(2)}, {"pagination", {{"hasMore", true}}}}),
         items(2),
         true,
         {}},
        {"feed: bare array",
         Auctions,
         FakeReply::json(200, items(3)),
         {},
         false,
         "Failed to load auctions"},
        {"feed: refused status",
         Auctions,
         FakeReply::json(500, {{"listings", items(1)}}),
         {},
         false,
         "Failed to load auctions"},
        {"feed: hasMore of another kind",
         Auctions,
         FakeReply::json(200, {{"listings", items(1)}, {"pagination", {{"hasMore", "yes"}}}}),
         {},
         false,
         R"(Network error: TypeError: "hasMore" is not a bool)"},
        {"ending soon: bare array",
         EndingSoon,
         FakeReply::json(200, items(3)),
         items(3),
         false,
         {}},
        {"ending soon: 50 under auctions",
         EndingSoon,
         FakeReply::json(200, {{"auctions", items(50)}}),
         items(50),
         false,
         {}},
        {"ending soon: object without auctions",
         EndingSoon,
         FakeReply::json(200, {{"listings", items(1)}}),
         {},
         false,
         "Failed to load ending soon"},
        {"ending soon: not JSON",
         EndingSoon,
         FakeReply::text(200, "<html>"),
         {},
         false,
         "Network error: FormatException: Unexpected character (at character 1)"},
        {"mine: empty pagination falls back to the count",
         Mine,
         FakeReply::json(200, {{"listings", items(12)}, {"pagination", Json::object()}}),
         items(12),
         true,
         {}},
        {"mine: pagination says no more",
         Mine,
         FakeReply::json(200, {{"listings", items(12)}, {"pagination", {{"hasMore", false}}}}),
         items(12),
         false,
         {}},
        {"mine: bare array of 10", Mine, FakeReply::json(200, items(10)), items(10), true, {}},
        {"mine: bare array of 9", Mine, FakeReply::json(200, items(9)), items(9), false, {}},
        {"mine: object without listings",
         Mine,
         FakeReply::json(200, Json::object()),
         {},
         false,
         "Failed to load my auctions"},
    };
    for (const Case& c : cases) {
        // The reply is set on all three paths, and the case's feed decides which one is requested.
        backend.on("GET", "api/v7/auctions/listings/page/1", {c.reply});
        backend.on("GET", "api/v7/auctions/ending-soon", {c.reply});
        backend.on("GET", "api/v7/auctions/my-auctions", {c.reply});
        const AuctionListingsResponse r =
            c.feed == Auctions     ? await(api->getAuctions({}, 1, std::nullopt, user))
            : c.feed == EndingSoon ? await(api->getEndingSoonAuctions(user))
                                   : await(api->getMyAuctions(1, {}, user));
        // A case without expected auctions stands for a failure, so success follows from that
        // field.
        EXPECT_EQ(r.success, c.auctions.has_value()) << c.name;
        if (c.auctions) {
            // Must stop here when the list is missing, because the next line dereferences it.
            ASSERT_TRUE(r.auctions) << c.name;
            EXPECT_EQ(Json(*r.auctions), *c.auctions) << c.name;
        } else {
            EXPECT_FALSE(r.auctions) << c.name;
        }
        EXPECT_EQ(r.hasMore, c.hasMore) << c.name;
        // Also checks successful cases, where no error may be set.
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

TEST_F(AuctionTest, RepliesAreJudgedByEachOperationsRule) {
    using Call = std::function<QCoro::Task<ApiResponse>(VornApiService&)>;
    // Several operations share a verb and path, so the call itself has to be part of the entry to
    // tell them apart.
    struct Op {
        QByteArray method;
        QByteArray path;
        Call call;
    };
    // A 200 whose success member is false still counts as a refusal. The text is the reply's
    // error, or "Failed to place bid" when there is none, and an object reply is kept as data.
    const Op bid{"POST", "api/v7/auctions/place",
                 [](VornApiService& a) { return a.placeBid("a1", "b1", 10); }};
    // Status 201 is a success here. A refusal takes its text from the reply and keeps the reply as
    // data.
    const Op create{"POST", "api/v7/auctions/listings",
                    [](VornApiService& a) { return a.createAuction(Json::object()); }};
    // Two kinds of refusal differ: by status there is no text, even though the reply has one,
    // while a 200 that says false passes its error on. The reply is kept in both.
    const Op update{"PATCH", "api/v7/auctions/listings/a1",
                    [](VornApiService& a) { return a.updateAuction("a1", Json::object()); }};
    // Uses the same verb and path as the update, but a refusal by status does get a text: "Failed"
    // when the body is a list.
    const Op reset{"PATCH", "api/v7/auctions/listings/a1",
                   [](VornApiService& a) { return a.resetAuctionEndDate("l1", "a1"); }};
    // Also shares the update's path. A 200 that says false without an error gets the fallback
    // "Failed to update auction".
    const Op oneMinute{"PATCH", "api/v7/auctions/listings/a1",
                       [](VornApiService& a) { return a.setAuctionTo1Min("l1", "a1"); }};
    // Refused with an empty object, it reports its fallback text and still keeps that empty object
    // as data.
    const Op forceEnd{"POST", "api/admin/auctions/end",
                      [](VornApiService& a) { return a.endAuctionAdmin("ad1", "a1"); }};
    // The most lenient of the group with a list: on a 200 it passes and merely leaves the data
    // empty. A 200 that says false fails without a text.
    const Op withdraw{"POST", "api/v7/auctions/withdraw",
                      [](VornApiService& a) { return a.withdrawBid("bid1", "a1", "u1"); }};
    // When the refusal has no error member the fallback text is used, and the reply is kept.
    const Op direct{"POST", "api/v7/auctions/mark-direct",
                    [](VornApiService& a) { return a.markDirectDeal("a1", "w1"); }};
    // Keeps the reply when a 200 says false, but not when the status refuses. A list on a 200 is a
    // failure here, unlike for the withdrawal.
    const Op winner{"GET", "api/v7/auctions/winner/a1",
                    [](VornApiService& a) { return a.getAuctionWinnerInfo("a1", "u1"); }};
    // A refused order carries no data, whether or not the reply had an error; the reply is handed
    // on when the order is accepted.
    const Op order{"POST", "api/v7/auctions/buy-now/order",
                   [](VornApiService& a) { return a.createBuyNowOrder("a1", "b1"); }};
    // Like the order, a refused payment reports a text and drops the reply.
    const Op pay{"POST", "api/v7/auctions/buy-now/pay",
                 [](VornApiService& a) { return a.submitBuyNowPayment("a1", "b1"); }};
    // Returns what is inside the listing member when there is one, otherwise the whole reply. The
    // failure text is fixed, so the server's "gone" does not appear.
    const Op details{"GET", "api/v7/auctions/listings/a1",
                     [](VornApiService& a) { return a.getAuctionDetails("a1", "u1"); }};
    // A bare list is wrapped, so callers find it under bids: two entries become {"bids":[...]}.
    const Op bids{"GET", "api/v7/auctions/listings/a1/bids",
                  [](VornApiService& a) { return a.getBidHistory("a1", "u1"); }};
    // Success depends on the status and not on the body: "<html>" with a 200 passes because the
    // body is not parsed, while a 204 counts as a failure without a text.
    const Op cancel{"DELETE", "api/v7/auctions/listings/a1",
                    [](VornApiService& a) { return a.cancelAuction("a1", "l1"); }};

    const Json refusedBid{{"success", false}, {"error", "Bid too low"}};
    const Json saysFailed{{"success", false}};
    const Json accepted{{"success", true}, {"id", "x"}};
    const Json listing{{"id", "a1"}};
    // No data at all, which differs from an empty JSON object; some refusals above return the one
    // and some the other.
    const std::optional<Json> none;
    struct Case {
        const char* name;
        // Refers to one of the operations declared above, which live until the end of the test and
        // so outlast the table.
        const Op& op;
        FakeReply reply;
        // Listed as success, error text and data, in that order.
        ApiResponse expected;
    };
    const Case cases[] = {
        {"bid refused in a 200",
         bid,
         FakeReply::json(200, refusedBid),
         {false, "Bid too low", refusedBid}},
        {"bid refused in a 200 without error",
         bid,
         FakeReply::json(200, saysFailed),
         {false, "Failed to place bid", saysFailed}},
        {"bid accepted", bid, FakeReply::json(200, accepted), {true, {}, accepted}},
        {"bid refused by status, list body",
         bid,
         FakeReply::json(500, Json::array()),
         {false, "Failed to place bid", none}},
        {"bid reply not JSON",
         bid,
         FakeReply::text(200, "<html>"),
         {false, "Network error: FormatException: Unexpected character (at character 1)", none}},
        {"create accepts 201", create, FakeReply::json(201, listing), {true, {}, listing}},
        {"create refused keeps the reply",
         create,
         FakeReply::json(400, {{"error", "No images"}}),
         {false, "No images", Json{{"error", "No images"}}}},
        {"update refused by status has no text",
         update,
         FakeReply::json(400, {{"error", "x"}}),
         {false, {}, Json{{"error", "x"}}}},
        {"update refused in a 200",
         update,
         FakeReply::json(200, refusedBid),
         {false, "Bid too low", refusedBid}},
        {"reset refused, list body",
         reset,
         FakeReply::json(500, Json::array()),
         {false, "Failed", none}},
        {"one minute refused in a 200",
         oneMinute,
         FakeReply::json(200, saysFailed),
         {false, "Failed to update auction", saysFailed}},
        {"forced end refused",
         forceEnd,
         FakeReply::json(403, Json::object()),
         {false, "Failed to end auction", Json::object()}},
        {"withdraw says false in a 200",
         withdraw,
         FakeReply::json(200, saysFailed),
         {false, {}, saysFailed}},
        {"withdraw, list body on 200 passes",
         withdraw,
         FakeReply::json(200, Json::array()),
         {true, {}, none}},
        {"withdraw refused with text",
         withdraw,
         FakeReply::json(400, {{"error", "Too late"}}),
         {false, "Too late", Json{{"error", "Too late"}}}},
        {"withdraw, list body on 500",
         withdraw,
         FakeReply::json(500, Json::array()),
         {false, "Failed", none}},
        {"direct deal refused",
         direct,
         FakeReply::json(404, Json::object()),
         {false, "Failed to mark direct deal", Json::object()}},
        {"winner says false", winner, FakeReply::json(200, saysFailed), {false, {}, saysFailed}},
        {"winner refused",
         winner,
         FakeReply::json(404, {{"error", "Not ended"}}),
         {false, "Not ended", none}},
        {"winner, list body", winner, FakeReply::json(200, Json::array()), {false, "Failed", none}},
        {"order refused in a 200",
         order,
         FakeReply::json(200, {{"success", false}, {"error", "Sold"}}),
         {false, "Sold", none}},
        {"order refused without error",
         order,
         FakeReply::json(200, saysFailed),
         {false, "Failed to create order", none}},
        {"order, list body", order, FakeReply::json(200, Json::array()), {false, "Failed", none}},
        {"order accepted", order, FakeReply::json(200, accepted), {true, {}, accepted}},
        {"payment refused",
         pay,
         FakeReply::json(402, Json::object()),
         {false, "Failed to submit payment", none}},
        {"details inside listing",
         details,
         FakeReply::json(200, {{"listing", listing}}),
         {true, {}, listing}},
        {"details, whole reply", details, FakeReply::json(200, listing), {true, {}, listing}},
        {"details, list body",
         details,
         FakeReply::json(200, Json::array()),
         {false, "Failed to load auction details", none}},
        {"details refused, fixed text",
         details,
         FakeReply::json(404, {{"error", "gone"}}),
         {false, "Failed to load auction details", none}},
        {"bids as a list",
         bids,
         FakeReply::json(200, items(2)),
         {true, {}, Json{{"bids", items(2)}}}},
        {"bids refused",
         bids,
         FakeReply::json(500, {{"error", "x"}}),
         {false, "Failed to load bid history", none}},
        {"cancel answered 204", cancel, FakeReply::empty(204), {false, {}, none}},
        {"cancel body unread", cancel, FakeReply::text(200, "<html>"), {true, {}, none}},
    };
    for (const Case& c : cases) {
        // Setting the reply again for each case matters because cases share paths; the newest
        // reply is the one that answers.
        backend.on(c.op.method, c.op.path, {c.reply});
        const ApiResponse r = await(c.op.call(*api));
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.error, c.expected.error) << c.name;
        // Optionals are compared, so data that should have been dropped fails just as missing data
        // does.
        EXPECT_EQ(r.data, c.expected.data) << c.name;
    }
}

// The ending of auctions has to come before the relisting. The results of both are merged into one
// object, with processed taken from the first reply and relisted from the second.
TEST_F(AuctionTest, HousekeepingSendsItsTwoRequestsInTurn) {
    const QByteArray end = "api/v7/housekeeping/endAuctions";
    const QByteArray relist = "api/v7/housekeeping/autoRelistAuctions";
    struct Case {
        const char* name;
        FakeReply first;
        FakeReply second;
        // Tells whether the second request is expected at all, which decides how the recorded
        // paths are checked below.
        bool relistSent;
        ApiResponse expected;
    };
    // A refusal by status does not hold back the second request: 500 followed by 200 still yields
    // both numbers, but the result is a failure. An unreadable first body does not hold it back
    // either, though no data is returned then. A lost connection does. If the second reply is not
    // an object, relisted is null and the result still counts as a success.
    const Case cases[] = {
        {"first refused, second accepted",
         FakeReply::json(500, {{"processed", 3}}),
         FakeReply::json(200, {{"relisted", 2}}),
         true,
         {false, "Housekeeping request failed", Json{{"processed", 3}, {"relisted", 2}}}},
        {"both accepted, second not an object",
         FakeReply::json(200, {{"processed", 1}}),
         FakeReply::json(200, Json::array()),
         true,
         {true, {}, Json{{"processed", 1}, {"relisted", nullptr}}}},
        {"first body not JSON",
         FakeReply::text(200, "<html>"),
         FakeReply::json(200, {}),
         true,
         {false, "Network error: FormatException: Unexpected character (at character 1)", {}}},
        {"first dropped", FakeReply::drop(), FakeReply::json(200, {}), false, {false, {}, {}}},
    };
    for (const Case& c : cases) {
        backend.on("POST", end, {c.first});
        backend.on("POST", relist, {c.second});
        const qsizetype before = backend.requests().size();
        const ApiResponse r = await(api->triggerAuctionHousekeeping());
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.data, c.expected.data) << c.name;
        // An exact text is compared where the case gives one. For a failure without one, just the
        // prefix is checked, because the rest is worded by the transport.
        if (c.expected.error) {
            EXPECT_EQ(r.error, c.expected.error) << c.name;
        } else if (!c.expected.success) {
            EXPECT_TRUE(r.error.value_or("").startsWith("Network error: ")) << c.name;
        }
        // The transport may send a dropped request again; the relist must
        // still come only after it, or not at all.
        const QList<RecordedRequest> sent = backend.requests().mid(before);
        // Without this the loop below would have nothing to check and would pass when no request
        // was made.
        ASSERT_FALSE(sent.isEmpty()) << c.name;
        for (qsizetype i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].method, "POST") << c.name;
            // With the relist expected, the last request must be the relist and those before it
            // the ending: for two requests, index 0 is the ending and index 1 the relist. Without
            // it, whatever was sent, repeats included, must be the ending.
            EXPECT_EQ(sent[i].path, c.relistSent && i == sent.size() - 1 ? relist : end) << c.name;
            EXPECT_TRUE(sent[i].body.isEmpty()) << c.name;
            // The content type is sent although the body is empty.
            EXPECT_EQ(sent[i].header("Content-Type"), "application/json") << c.name;
            EXPECT_EQ(sent[i].header("Authorization"), "Bearer session") << c.name;
        }
    }
}
