/*
 * Checks the sample service's market search, combined search, trending terms and bookmarks through
 * the app's own client. The fixture signs in the sample buyer before a test body runs and keeps
 * that account's user id, which the search and bookmark requests then carry. Expected names,
 * counts and orders come from the sample data, so a change to that data can break these tests
 * without a change in the service. One request goes out raw, because the client turns its 404 into
 * a success and would hide the status.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "data/models/combined_feed_item.h"
#include "sample/sample_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// gtest builds a new fixture for each test, so the sign-in in the constructor runs again every
// time and no test relies on another's session.
class SampleSearchTest : public SampleTest {
protected:
    SampleSearchTest() {
        signIn(QStringLiteral("buyer"));
        buyer = service.account(QStringLiteral("buyer")).userId;
    }

    // A reply that carries no list gives no names, so a check for a name then fails as an ordinary
    // expectation instead of reading an empty optional.
    QStringList namesOf(const MarketListingsResponse& reply) {
        QStringList names;
        for (const MarketListing& l : reply.listings.value_or(QList<MarketListing>()))
            names << l.name;
        return names;
    }

    QString buyer;
};

}  // namespace

// The market search matches name, description and category, ignoring case.
TEST_F(SampleSearchTest, TheMarketSearchMatchesNameDescriptionAndCategory) {
    // The term is in capitals while the sample category is written "Tools", so a hit also proves
    // that case is ignored.
    const MarketListingsResponse tools = await(api.getMarketListings(1, "TOOLS", false, buyer));
    ASSERT_TRUE(tools.success);
    EXPECT_TRUE(namesOf(tools).contains("Soldering station TS101"));  // by its category
    EXPECT_TRUE(namesOf(tools).contains("Hakko FX-888D soldering station"));

    const MarketListingsResponse none = await(api.getMarketListings(1, "zeppelin", false, buyer));
    ASSERT_TRUE(none.success);
    // A market search without a match still succeeds and carries an empty list, unlike the
    // combined search, whose raw answer is a 404.
    EXPECT_TRUE(none.listings->isEmpty());
}

// The combined search holds listings and auctions, never seller groups, and
// answers 404 when nothing matches (an empty success for the client).
TEST_F(SampleSearchTest, TheCombinedSearchFindsListingsAndAuctionsOr404) {
    const ApiResponse found = await(api.getCombinedFeed(false, 1, QStringLiteral("dji"), buyer));
    ASSERT_TRUE(found.success);
    // The kinds are gathered over the whole page, because the order of listings and auctions is
    // not part of the check.
    QSet<QString> kinds;
    for (const Json& json : *jsonMember(*found.data, "items")) {
        // Each item must pass the app's own reader; its kind is then taken from the raw JSON,
        // where an item without the field adds an empty text.
        const auto item = CombinedFeedItem::tryFromJson(json, clock);
        ASSERT_TRUE(item);
        kinds.insert(jsonText(json, "itemType").value_or(QString()));
    }
    EXPECT_TRUE(kinds.contains("listing"));
    EXPECT_TRUE(kinds.contains("auction"));
    EXPECT_FALSE(kinds.contains("seller_group"));

    // Sent past the client to see the status itself; the same search through the client follows
    // and must come back as a success with an empty "items" array.
    const RawReply nothing =
        send("PATCH", "api/v9/market/combined/search/page/1",
             {{"uid", buyer.toStdString()}, {"q", "zeppelin"}, {"isAdmin", false}}, api.token());
    EXPECT_EQ(nothing.status, 404);
    const ApiResponse empty =
        await(api.getCombinedFeed(false, 1, QStringLiteral("zeppelin"), buyer));
    ASSERT_TRUE(empty.success);
    EXPECT_TRUE(jsonMember(*empty.data, "items")->empty());
}

TEST_F(SampleSearchTest, TrendingTermsPerScope) {
    // Only the two leading terms are compared, in order, so terms further down the list may change
    // freely.
    EXPECT_EQ(await(api.getTrendingSearches("market")).mid(0, 2), (QStringList{"goggles", "elrs"}));
    EXPECT_EQ(await(api.getTrendingSearches("auction")).first(), "avata");
}

// The buyer's dozen bookmarks page by ten, the latest first; a toggle moves
// a listing in or out.
TEST_F(SampleSearchTest, BookmarkPagesAndTheToggle) {
    const MarketListingsResponse first = await(api.getBookmarkedListings(1, buyer));
    const MarketListingsResponse second = await(api.getBookmarkedListings(2, buyer));
    ASSERT_TRUE(first.success && second.success);
    EXPECT_EQ(first.listings->size(), 10);
    EXPECT_TRUE(first.hasMore);
    EXPECT_EQ(second.listings->size(), 2);
    EXPECT_FALSE(second.hasMore);
    for (const MarketListing& l : *first.listings)
        EXPECT_EQ(l.bookmarked, true) << l.name.toStdString();
    // The newest bookmark is the one to toggle; the last one of page two stays bookmarked and
    // serves as a listing that surely exists for the refusal at the end.
    const QString top = first.listings->first().id;
    const QString other = second.listings->last().id;

    EXPECT_TRUE(await(api.toggleBookmark(false, top, buyer)).success);
    EXPECT_NE(await(api.getBookmarkedListings(1, buyer)).listings->first().id, top);
    // Twelve less one leaves eleven: page one fills up to ten again from page two, which keeps a
    // single entry.
    EXPECT_EQ(await(api.getBookmarkedListings(2, buyer)).listings->size(), 1);
    EXPECT_TRUE(await(api.toggleBookmark(true, top, buyer)).success);
    EXPECT_EQ(await(api.getBookmarkedListings(1, buyer)).listings->first().id, top);

    const BookmarkToggleResponse unknown =
        await(api.toggleBookmark(true, QStringLiteral("nope"), buyer));
    EXPECT_FALSE(unknown.success);
    EXPECT_EQ(unknown.error, "No such listing");
    // The session is still the buyer's, so a request naming the seller's id must be refused, for
    // changing bookmarks as well as for reading them.
    const QString seller = service.account(QStringLiteral("seller")).userId;
    EXPECT_FALSE(await(api.toggleBookmark(true, other, seller)).success);
    EXPECT_FALSE(await(api.getBookmarkedListings(1, seller)).success);
}
