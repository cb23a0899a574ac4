/*
 * Calls the market API methods against a scripted backend and checks both directions: the path,
 * body and headers that go out, and how the reply is turned into a response. A test is usually a
 * table of cases run in one loop. The loop scripts the reply for the path, notes how many requests
 * exist, awaits the call and then looks at the request sent since. Scripting comes first because
 * the call sends as it is awaited. The last test reads the fixed search terms directly and needs
 * no backend.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/constants/trending_searches.h"
#include "market/market_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using ListingsCall = std::function<QCoro::Task<MarketListingsResponse>()>;

const QByteArray trendingPath = "api/v7/market/search/trending";

}  // namespace

TEST_F(MarketTest, ListingPagesSendTheirRowAndAcceptOnlyAnArray) {
    struct Case {
        // Stored as a function because the loop runs it twice, once against a good reply and once
        // against a refused one.
        ListingsCall call;
        QByteArray path;
        QByteArray body;
        QString refusal;
    };
    // Missing values are not all sent alike: an absent type or category goes out as null, an
    // absent search as empty text. The store calls take no page number and ask for page 1. The
    // seller's slug contains a slash, but it travels in the body while the path keeps the literal
    // word "slug", so it needs no escaping.
    const Case cases[] = {
        {[&] { return api->getMarketListings(2, std::nullopt, true, QStringLiteral("u1")); },
         "api/v7/market/listings/all/page/2",
         R"({"uid":"u1","type":null,"search":"","category":null,"vezazAzev":true,"appv":"34.0.0","isDev":false,"isAdmin":false})",
         "Failed to load listings"},
        {[&] { return api->getBookmarkedListings(3, QStringLiteral("u1")); },
         "api/v7/bookmark/market/page/3", R"({"uid":"u1"})", "Failed to load bookmarks"},
        {[&] { return api->getMyStoreActive(QStringLiteral("u1")); },
         "api/v7/market/store/active/page/1", R"({"uid":"u1","appv":"34.0.0"})",
         "Failed to load active listings"},
        {[&] { return api->getMyStoreInactive(QStringLiteral("u1")); },
         "api/v7/market/store/inactive/page/1", R"({"uid":"u1","appv":"34.0.0"})",
         "Failed to load inactive listings"},
        {[&] {
             return api->getSellerStoreListings(2, QStringLiteral("ace/pilot"),
                                                QStringLiteral("u1"));
         },
         "api/v7/market/store/listings/slug/page/2",
         R"({"uid":"u1","slug":"ace/pilot","appv":"34.0.0"})", "Failed to load seller listings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Ten rows, L0 to L9, are the smallest page that reports more to come.
        backend.on("PATCH", c.path, {FakeReply::json(200, listingArray(10))});
        const qsizetype before = backend.requests().size();
        const MarketListingsResponse page = await(c.call());
        EXPECT_TRUE(page.success);
        ASSERT_TRUE(page.listings);
        EXPECT_EQ(page.listings->size(), 10);
        EXPECT_EQ(page.listings->last().id, "L9");
        EXPECT_TRUE(page.hasMore);
        // The count taken before the call limits the lookup to this call's own request. The
        // pointer is tested because the checks below read through it.
        if (const RecordedRequest* r = sentSince(before)) {
            EXPECT_EQ(r->method, "PATCH");
            // Compared as raw bytes, so the order of the keys and the compact spacing count too,
            // not just the values.
            EXPECT_EQ(r->body, c.body);
            EXPECT_EQ(r->header("Authorization"), "Bearer session");
            EXPECT_EQ(r->header("Content-Type"), "application/json");
        }

        // The same ten rows with status 200, but wrapped in an object. These calls accept a bare
        // array, so the page is refused with the call's own text and carries no list.
        backend.on("PATCH", c.path, {FakeReply::json(200, {{"listings", listingArray(10)}})});
        const MarketListingsResponse refused = await(c.call());
        EXPECT_FALSE(refused.success || refused.hasMore || refused.listings);
        EXPECT_EQ(refused.error, c.refusal);
    }
}

TEST_F(MarketTest, ListingPageHasMoreFromTenItemsAndFailsWithoutIt) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool success;
        int count;
        bool hasMore;
        // Just the beginning is compared, because the "Network error: " cases go on with details
        // of the failure.
        QString errorStart;
    };
    // Nine and ten mark the two sides of the hasMore limit. A 403 gives the fixed text and not the
    // server's "Banned". One element that is not an object, here the 7, fails the whole page
    // instead of being skipped.
    const Case cases[] = {
        {"empty page", FakeReply::json(200, Json::array()), true, 0, false, {}},
        {"nine", FakeReply::json(200, listingArray(9)), true, 9, false, {}},
        {"ten", FakeReply::json(200, listingArray(10)), true, 10, true, {}},
        {"error text of a refusal is not read", FakeReply::json(403, {{"error", "Banned"}}), false,
         0, false, "Failed to load bookmarks"},
        {"an element that is not an object", FakeReply::json(200, json(R"([{"_id":"a"},7])")),
         false, 0, false, "Network error: "},
        {"a body that is not JSON", FakeReply::text(200, "<html>"), false, 0, false,
         "Network error: FormatException"},
    };
    for (const Case& c : cases) {
        backend.on("PATCH", "api/v7/bookmark/market/page/1", {c.reply});
        const MarketListingsResponse page =
            await(api->getBookmarkedListings(1, QStringLiteral("u1")));
        EXPECT_EQ(page.success, c.success) << c.name;
        EXPECT_EQ(page.listings ? page.listings->size() : 0, c.count) << c.name;
        // The list is present exactly when the call succeeds. An empty page therefore has a list
        // of size 0, while a failure has none; the size check above cannot tell the two apart.
        EXPECT_EQ(page.listings.has_value(), c.success) << c.name;
        EXPECT_EQ(page.hasMore, c.hasMore) << c.name;
        EXPECT_TRUE(page.error.value_or(QString()).startsWith(c.errorStart)) << c.name;
        EXPECT_EQ(page.error.has_value(), !c.success) << c.name;
    }

    // Without a token the call ends before anything is sent, which the unchanged request count
    // confirms.
    await(api->clearToken());
    const qsizetype before = backend.requests().size();
    const MarketListingsResponse page = await(api->getMyStoreActive(QStringLiteral("u1")));
    EXPECT_EQ(page.error, "Not authenticated");
    EXPECT_FALSE(page.hasMore);
    EXPECT_EQ(backend.requests().size(), before);
}

TEST_F(MarketTest, MarketListingsChoosesItsPathFromSearchCategoryAndType) {
    struct Case {
        std::optional<QString> search;
        std::optional<QString> category;
        std::optional<bool> type;
        QByteArray path;
        Json sentType, sentSearch, sentCategory;
    };
    // Search text or a category leads to the filter path, and the search is not trimmed: two
    // spaces are enough. Empty strings do not count for the choice, so with type false the third
    // case takes the typed path. With no type either, the fourth takes the "all" path. An empty
    // category is still sent as empty text, an absent one as null.
    const Case cases[] = {
        {QStringLiteral("  "), std::nullopt, true, "api/v7/market/search/filter/1", true, "  ",
         nullptr},
        {std::nullopt, QStringLiteral("Motors"), std::nullopt, "api/v7/market/search/filter/1",
         nullptr, "", "Motors"},
        {QString(), QString(), false, "api/v7/market/listings/page/1", false, "", ""},
        {std::nullopt, std::nullopt, std::nullopt, "api/v7/market/listings/all/page/1", nullptr, "",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        backend.on("PATCH", c.path, {FakeReply::json(200, Json::array())});
        const qsizetype before = backend.requests().size();
        EXPECT_TRUE(await(api->getMarketListings(1, c.search, false, QStringLiteral("u1"), c.type,
                                                 c.category))
                        .success);
        if (const RecordedRequest* r = sentSince(before)) {
            // The whole object is compared, so a missing or an extra key fails the case as well as
            // a wrong value.
            const Json expected{{"uid", "u1"},
                                {"type", c.sentType},
                                {"search", c.sentSearch},
                                {"category", c.sentCategory},
                                {"vezazAzev", false},
                                {"appv", "34.0.0"},
                                {"isDev", false},
                                {"isAdmin", false}};
            EXPECT_EQ(r->json(), expected);
        }
    }
}

TEST_F(MarketTest, CombinedFeedSearchesOnlyWhatIsLeftAfterTrimming) {
    struct Case {
        std::optional<QString> search;
        std::optional<QString> category;
        QByteArray path;
        Json body;
    };
    // The trimmed text decides the path. " fpv " alone goes to the search path as q "fpv"; with
    // the category "Props" it goes to the filter path and is sent with its spaces. Three spaces
    // trim to nothing and take the plain page path, yet the body still carries them. A category of
    // one space does not select the filter path either, but is sent unchanged.
    const Case cases[] = {
        {QStringLiteral(" fpv "), std::nullopt, "api/v9/market/combined/search/page/2",
         json(
             R"({"uid":"u1","q":"fpv","type":null,"category":null,"appv":"34.0.0","isDev":false,"isAdmin":true})")},
        {QStringLiteral("   "), std::nullopt, "api/v9/market/combined/page/2",
         json(
             R"({"uid":"u1","type":null,"category":null,"search":"   ","appv":"34.0.0","isDev":false,"isAdmin":true})")},
        {QStringLiteral(" fpv "), QStringLiteral("Props"), "api/v9/market/combined/search/filter/2",
         json(
             R"({"uid":"u1","type":null,"category":"Props","search":" fpv ","appv":"34.0.0","isDev":false,"isAdmin":true})")},
        {std::nullopt, QStringLiteral(" "), "api/v9/market/combined/page/2",
         json(
             R"({"uid":"u1","type":null,"category":" ","search":"","appv":"34.0.0","isDev":false,"isAdmin":true})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        backend.on("PATCH", c.path, {FakeReply::json(200, Json::array())});
        const qsizetype before = backend.requests().size();
        EXPECT_TRUE(await(api->getCombinedFeed(true, 2, c.search, QStringLiteral("u1"),
                                               std::nullopt, c.category))
                        .success);
        if (const RecordedRequest* r = sentSince(before)) {
            EXPECT_EQ(r->json(), c.body);
        }
    }
}

TEST_F(MarketTest, CombinedFeedReadsItemsAndHasMoreFromEveryReplyShape) {
    // Three items are fewer than the ten that would mean more pages, so a true hasMore beside them
    // can come only from the pagination object. The differing kinds must come through unchanged.
    const Json three = json(R"([{"kind":"auction"},{"kind":"listing"},{"kind":"group"}])");
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<Json> data;  // none: the call fails
    };
    // Every accepted shape is brought to one form, items plus hasMore. A 404 counts as success
    // with an empty last page. Where a pagination object exists it decides alone: 12 items with an
    // empty pagination give false, whereas the same 12 under "listings" without one give true. A
    // 500 fails even though its body is an array.
    const Case cases[] = {
        {"404 is an empty last page", FakeReply::json(404, {{"error", "none"}}),
         Json{{"items", Json::array()}, {"hasMore", false}}},
        {"array of ten", FakeReply::json(200, listingArray(10)),
         Json{{"items", listingArray(10)}, {"hasMore", true}}},
        {"pagination wins over a short page",
         FakeReply::json(200, {{"items", three}, {"pagination", {{"hasMore", true}}}}),
         Json{{"items", three}, {"hasMore", true}}},
        {"pagination wins over a full page",
         FakeReply::json(200, {{"items", listingArray(12)}, {"pagination", Json::object()}}),
         Json{{"items", listingArray(12)}, {"hasMore", false}}},
        {"listings stand in for items", FakeReply::json(200, {{"listings", listingArray(12)}}),
         Json{{"items", listingArray(12)}, {"hasMore", true}}},
        {"neither", FakeReply::json(200, Json::object()),
         Json{{"items", Json::array()}, {"hasMore", false}}},
        {"other status", FakeReply::json(500, Json::array()), std::nullopt},
        {"neither list nor object", FakeReply::json(200, "busy"), std::nullopt},
    };
    for (const Case& c : cases) {
        backend.on("PATCH", "api/v9/market/combined/page/1", {c.reply});
        const ApiResponse r =
            await(api->getCombinedFeed(false, 1, std::nullopt, QStringLiteral("u1")));
        EXPECT_EQ(r.success, c.data.has_value()) << c.name;
        EXPECT_EQ(r.data, c.data) << c.name;
        // The two failing replies, a 500 and a JSON string, end in the same fixed text.
        EXPECT_EQ(r.error, c.data ? std::nullopt
                                  : std::optional(QStringLiteral("Failed to load combined feed")))
            << c.name;
    }
}

TEST_F(MarketTest, OneListingTravelsAsOneSegmentAndRefusesOnItsErrorKey) {
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<QString> id;  // the listing read on success
        std::optional<QString> error;
    };
    // The refusal is read from the key "e" even at status 200. Null there means no refusal, text
    // is passed on as the error, and any other value such as 5 gives the default text. The 404
    // carries its text under "error", which is not read here.
    const Case cases[] = {
        {"null error key", FakeReply::json(200, {{"_id", "L1"}, {"e", nullptr}}), "L1", {}},
        {"error text", FakeReply::json(200, {{"e", "Listing removed"}}), {}, "Listing removed"},
        {"error key not text", FakeReply::json(200, {{"e", 5}}), {}, "Listing not found"},
        {"other status", FakeReply::json(404, {{"error", "gone"}}), {}, "Listing not found"},
    };
    for (const Case& c : cases) {
        // The id "a/b?c" has to be escaped: a bare slash would split it into two path segments and
        // a bare question mark would start the query.
        backend.on("PATCH", "api/v7/market/listings/a%2Fb%3Fc", {c.reply});
        const qsizetype before = backend.requests().size();
        const MarketListingResponse r =
            await(api->getMarketListing(QStringLiteral("a/b?c"), QStringLiteral("u1")));
        EXPECT_EQ(r.success, c.id.has_value()) << c.name;
        EXPECT_EQ(r.listing ? std::optional(r.listing->id) : std::nullopt, c.id) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        if (const RecordedRequest* req = sentSince(before)) {
            EXPECT_EQ(req->body, R"({"uid":"u1"})");
        }
    }
}

TEST_F(MarketTest, BookmarkSucceedsOnlyOnTheDoneMarker) {
    struct Case {
        FakeReply reply;
        std::optional<QString> error;
    };
    // Success needs both status 200 and "s" equal to "d"; the marker inside a 500 is not enough.
    // When the marker is wrong, the server's "error" text is used if there is one, otherwise the
    // default.
    const Case cases[] = {
        {FakeReply::json(200, {{"s", "d"}}), std::nullopt},
        {FakeReply::json(200, {{"s", "x"}}), "Failed to update bookmark"},
        {FakeReply::json(200, {{"s", "x"}, {"error", "Limit reached"}}), "Limit reached"},
        {FakeReply::json(500, {{"s", "d"}}), "Failed to update bookmark"},
    };
    for (const Case& c : cases) {
        // The user id forms the last path segment, so the space in "u 1" arrives as %20. The
        // listing id goes in the body.
        backend.on("PATCH", "api/v7/bookmark/market/u%201", {c.reply});
        const qsizetype before = backend.requests().size();
        const BookmarkToggleResponse r =
            await(api->toggleBookmark(false, QStringLiteral("L1"), QStringLiteral("u 1")));
        EXPECT_EQ(r.success, !c.error);
        EXPECT_EQ(r.error, c.error);
        if (const RecordedRequest* req = sentSince(before)) {
            EXPECT_EQ(req->body, R"({"bookmark":false,"postID":"L1"})");
        }
    }
}

TEST_F(MarketTest, TrendingFallsBackToTheScopesFixedTerms) {
    // Builds the full envelope around the queries, so a case can vary that one value while the
    // rest of the reply stays valid.
    const auto reply = [](const char* queries) {
        return FakeReply::json(200, {{"success", true}, {"data", {{"queries", json(queries)}}}});
    };
    struct Case {
        const char* name;
        FakeReply reply;
        QStringList terms;  // empty: the fixed terms
    };
    // Numbers are turned into text, so 2.5 becomes "2.5". Twelve terms are cut to the first ten
    // although the request already asks for ten. Every kind of failure, a dropped connection
    // included, ends in the fixed terms, so the caller gets a list and not an error.
    const Case cases[] = {
        {"texts of any kind", reply(R"([1, "fpv", 2.5])"), {"1", "fpv", "2.5"}},
        {"first ten",
         reply(R"(["a","b","c","d","e","f","g","h","i","j","k","l"])"),
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
        {"no queries", reply("[]"), {}},
        {"queries not a list", reply(R"({"a":1})"), {}},
        {"success false",
         FakeReply::json(200, {{"success", false}, {"data", {{"queries", {"x"}}}}}),
         {}},
        {"status 500", FakeReply::json(500, {{"success", true}}), {}},
        {"not JSON", FakeReply::text(200, "<html>"), {}},
        {"no reply", FakeReply::drop(), {}},
    };
    for (const Case& c : cases) {
        backend.on("GET", trendingPath, {c.reply});
        const QStringList terms = await(api->getTrendingSearches(QStringLiteral("auction")));
        EXPECT_EQ(terms, c.terms.isEmpty() ? TrendingSearches::forScope(QStringLiteral("auction"))
                                           : c.terms)
            << c.name;
        // Qt sends a GET again once when the connection drops, so only the last is looked at.
        const RecordedRequest& r = backend.requests().last();
        EXPECT_EQ(r.query, "scope=auction&limit=10") << c.name;
        EXPECT_EQ(r.header("Authorization"), std::nullopt) << "sent without the held token";
    }
}

TEST(TrendingSearches, UnifiedMixesMarketAndAuctionTermsAndUnknownScopesGetTheMarketList) {
    const QStringList market = TrendingSearches::forScope(QStringLiteral("market"));
    const QStringList auction = TrendingSearches::forScope(QStringLiteral("auction"));
    EXPECT_EQ(market.mid(0, 3), QStringList({"esc", "fpv", "battery"}));
    EXPECT_EQ(auction.first(), "drone");
    EXPECT_EQ(TrendingSearches::forScope(QStringLiteral("vezazazev")).last(), "charger");
    // The first five market terms come before the first five auction terms. As the result must
    // also hold ten different terms, these two halves may not share one; keep that in mind when
    // editing either list.
    EXPECT_EQ(TrendingSearches::forScope(QStringLiteral("unified")),
              market.mid(0, 5) + auction.mid(0, 5));
    // Scope names are matched with their case, so "Auction" is as unknown as "listings" and gets
    // the market list.
    for (const char* other : {"", "Auction", "listings"})
        EXPECT_EQ(TrendingSearches::forScope(QString::fromLatin1(other)), market) << other;
    for (const char* scope : {"market", "auction", "vezazazev", "unified"}) {
        QStringList terms = TrendingSearches::forScope(QString::fromLatin1(scope));
        EXPECT_EQ(terms.size(), 10) << scope;
        // removeDuplicates() returns how many entries it removed, so 0 means that all ten differ.
        // It changes the list in place, which is why terms is a copy that is not const.
        EXPECT_EQ(terms.removeDuplicates(), 0) << scope;
    }
}
