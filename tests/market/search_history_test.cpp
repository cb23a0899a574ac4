#include <gtest/gtest.h>

#include "market/search_fixture.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

using Scope = SearchHistoryScope;

class SearchHistory : public SearchTest {};

}  // namespace

TEST_F(SearchHistory, AQueryOfTheSameScopeMovesToTheTopOtherScopesKeepTheirOwn) {
    await(history().addSearch(QStringLiteral("esc"), Scope::market));
    clock.advance(1s);
    await(history().addSearch(QStringLiteral(" ESC "), Scope::market));
    EXPECT_EQ(entryTexts(), QStringList{"ESC/market"});
    clock.advance(1s);
    await(history().addSearch(QStringLiteral("esc"), Scope::auction));
    await(history().addSearch(QStringLiteral(" e "), Scope::auction));  // too short
    EXPECT_EQ(entryTexts(), (QStringList{"esc/auction", "ESC/market"}));
    EXPECT_EQ(entries().first().id, QString::number(clock.now().toMSecsSinceEpoch()));
}

TEST_F(SearchHistory, TheTwentyFirstSearchDropsTheOldestOfAnyScopeAndIdsStayApart) {
    const Scope scopes[] = {Scope::unified, Scope::market, Scope::auction, Scope::vezazazev};
    // All in one millisecond: the ids must still tell them apart.
    for (int i = 0; i < 21; ++i)
        await(history().addSearch(QStringLiteral("term%1").arg(i), scopes[i % 4]));
    const QList<SearchHistoryEntry> all = entries();
    ASSERT_EQ(all.size(), 20);
    EXPECT_EQ(all.first().query, "term20");
    EXPECT_EQ(all.last().query, "term1");
    QSet<QString> ids;
    for (const SearchHistoryEntry& e : all) ids.insert(e.id);
    EXPECT_EQ(ids.size(), 20);

    await(history().removeSearch(all[3].id));
    EXPECT_EQ(entries().size(), 19);
    EXPECT_FALSE(entryTexts().contains("term17/unified"));
}

TEST_F(SearchHistory, RecentOfAScopeAndClearScope) {
    for (int i = 0; i < 6; ++i) {
        await(history().addSearch(QStringLiteral("auction%1").arg(i), Scope::auction));
        await(history().addSearch(QStringLiteral("market%1").arg(i), Scope::market));
    }
    QStringList recent;
    for (const auto& e : SearchHistoryNotifier::recentOf(entries(), Scope::auction))
        recent << e.query;
    EXPECT_EQ(recent, (QStringList{"auction5", "auction4", "auction3", "auction2"}));

    await(history().clearScope(Scope::auction));
    EXPECT_EQ(entries().size(), 6);
    EXPECT_TRUE(SearchHistoryNotifier::recentOf(entries(), Scope::auction).isEmpty());
    EXPECT_EQ(stored().size(), 6);
}

TEST_F(SearchHistory, TheStoredListReadsBackUnreadableTextsAreSkippedAndGoAtTheNextWrite) {
    const SearchHistoryEntry kept{QStringLiteral("1700000000000"), QStringLiteral("goggles"),
                                  QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20)),
                                  Scope::vezazazev};
    store({QStringLiteral("not json"), QString::fromUtf8(dumpJson(kept.toJson())),
           QStringLiteral("[1, 2]")});
    // A change made first still finds the stored entries.
    await(history().addSearch(QStringLiteral("frame"), Scope::market));
    EXPECT_EQ(entryTexts(), (QStringList{"frame/market", "goggles/vezazazev"}));
    EXPECT_EQ(entries().last(), kept);
    ASSERT_EQ(stored().size(), 2);
    for (const QString& text : stored())
        EXPECT_TRUE(parseJson(text.toUtf8())) << text.toStdString();

    // After a restart (or a sign-out's reset) the list reads back as it was.
    const QList<SearchHistoryEntry> before = entries();
    container->invalidate(searchHistoryProvider);
    EXPECT_EQ(entries(), before);
}

TEST_F(SearchHistory, EntriesReadLeniently) {
    const struct {
        const char* json;
        const char* id;
        const char* query;
        Scope scope;
        bool now;  // searchedAt falls back to the clock
    } cases[] = {
        {R"({"id": 17, "query": "esc", "searchedAt": "2024-02-01T10:00:00.000", "scope": "auction"})",
         "17", "esc", Scope::auction, false},
        {R"({"query": true, "scope": "nonsense"})", "", "true", Scope::unified, true},
        {R"({"id": "9", "query": "fpv", "searchedAt": "yesterday", "scope": 3})", "9", "fpv",
         Scope::unified, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const SearchHistoryEntry e = SearchHistoryEntry::fromJson(json(c.json), clock);
        EXPECT_EQ(e.id, c.id);
        EXPECT_EQ(e.query, c.query);
        EXPECT_EQ(e.scope, c.scope);
        EXPECT_EQ(e.searchedAt == clock.now(), c.now);
    }
    const SearchHistoryEntry read =
        SearchHistoryEntry::fromJson(json(R"({"searchedAt": "2024-02-01T10:00:00.000"})"), clock);
    EXPECT_EQ(SearchHistoryEntry::fromJson(read.toJson(), clock), read);
}

TEST_F(SearchHistory, ScopesByNameAndByHubTab) {
    EXPECT_EQ(searchHistoryScopeFromString("vezazazev"), Scope::vezazazev);
    EXPECT_EQ(searchHistoryScopeFromString("Market"), Scope::unified);
    EXPECT_EQ(searchHistoryScopeName(Scope::auction), "auction");
    EXPECT_EQ(searchHistoryScopeOf(MarketTab::all), Scope::unified);
    EXPECT_EQ(searchHistoryScopeOf(MarketTab::listings), Scope::market);
    EXPECT_EQ(searchHistoryScopeOf(MarketTab::auctions), Scope::auction);
    EXPECT_EQ(searchHistoryScopeOf(MarketTab::vezazazev), Scope::vezazazev);
}
