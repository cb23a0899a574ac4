#include <gtest/gtest.h>

#include <QTimeZone>
#include <chrono>
#include <cmath>
#include <limits>

#include "features/market/cards/market_cards.h"
#include "platform/async/manual_clock.h"

using namespace vornex;
using namespace std::chrono_literals;

// What the market's cards show of their records, before any painting.

namespace {

const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), QTimeZone::utc());

MarketListingItem listing() {
    MarketListingItem l;
    l.id = QStringLiteral("L1");
    l.author = QStringLiteral("seller-1");
    l.callSign = QStringLiteral("SKYHAWK");
    l.slug = QStringLiteral("skyhawk");
    l.name = QStringLiteral("DJI Avata 2");
    l.price = QStringLiteral("72000");
    l.category = QStringLiteral("Drone & Kits");
    l.condition = QStringLiteral("Used");
    l.createdAt = now.addSecs(-300);
    return l;
}

AuctionPublicView auction() {
    AuctionPublicView a;
    a.id = QStringLiteral("A1");
    a.listerID = QStringLiteral("seller-1");
    a.listerCallSign = QStringLiteral("SKYHAWK");
    a.listerSlug = QStringLiteral("skyhawk");
    a.name = QStringLiteral("TBS Tango 2");
    a.startingPrice = 8000;
    a.category = QStringLiteral("Other");
    a.endDate = now.addSecs(3 * 3600);
    return a;
}

QStringList labels(const QList<MarketCardBadge>& badges) {
    QStringList out;
    for (const MarketCardBadge& badge : badges) out << badge.label;
    return out;
}

}  // namespace

TEST(MarketCardTexts, FormatPrice) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "—"},
        {"1,500.4", "₹1500"},
        {"₹ 2500", "₹2500"},
        {"2,499.6", "₹2500"},
        {"Negotiable", "Negotiable"},
        {"Free", "Free"},
        {"+12", "₹12"},
        {"12abc", "12abc"},
        {"0", "₹0"},
        {"1,000,000,000", "₹1000000000"},
        // Numbers that are no amount: never a wrapped or endless figure.
        {"-1", "Invalid amount"},
        {"1000000001", "Invalid amount"},
        {"1e19", "Invalid amount"},
        {"1e300", "Invalid amount"},
        {"NaN", "Invalid amount"},
        {"Infinity", "Invalid amount"},
        {"-Infinity", "Invalid amount"},
    };
    for (const auto& [price, shown] : cases)
        EXPECT_EQ(ZuvaMarketCard::_formatPrice(QString::fromUtf8(price)).toStdString(), shown)
            << price;
}

TEST(MarketCardTexts, TimeAgo) {
    ManualClock clock(now);
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {
        {59, "just now"},        {60, "1m ago"},          {5 * 60, "5m ago"},
        {3 * 3600, "3h ago"},    {6 * 86400, "6d ago"},   {7 * 86400, "1w ago"},
        {29 * 86400, "4w ago"},  {30 * 86400, "1mo ago"}, {364 * 86400, "12mo ago"},
        {365 * 86400, "1y ago"}, {-3600, "just now"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZuvaMarketCard::_timeAgo(now.addSecs(-c.secondsAgo), clock).toStdString(), c.text)
            << c.secondsAgo;
}

TEST(MarketCardTexts, ListingBadgesInOrder) {
    ManualClock clock(now);
    MarketListingItem buy = listing();
    buy.type = false;
    buy.sold = true;
    buy.condition = QStringLiteral("NA");
    buy.category = QStringLiteral("Other");
    EXPECT_EQ(labels(ZuvaMarketCard::viewOf(buy, true, clock).badges),
              QStringList({"BUY", "SOLD"}));

    for (const char* hidden : {"NA", "None", "Select condition", " none ", ""}) {
        MarketListingItem l = listing();
        l.condition = QString::fromLatin1(hidden);
        EXPECT_FALSE(ZuvaMarketCard::_showCondition(l.condition)) << hidden;
    }
    MarketListingItem full = listing();
    full.condition = QStringLiteral("Like new");
    full.isExchange = true;
    full.vezazAzev = true;
    EXPECT_EQ(labels(ZuvaMarketCard::viewOf(full, true, clock).badges),
              QStringList({"VEZAZAZEV", "SELL", "LIKE NEW", "EXCHANGE", "DRONE & KITS"}));
    // Not allowed, a VezazAzev listing shows no such badge.
    EXPECT_FALSE(labels(ZuvaMarketCard::viewOf(full, false, clock).badges).contains("VEZAZAZEV"));
    for (const char* hidden : {"Other", "", "select category"})
        EXPECT_FALSE(ZuvaMarketCard::_showCategory(QString::fromLatin1(hidden))) << hidden;

    const std::pair<std::optional<qint64>, const char*> quantities[] = {
        {std::nullopt, ""}, {1, ""}, {2, "× 2"}};
    for (const auto& [qty, shown] : quantities) {
        MarketListingItem l = listing();
        l.qty = qty;
        EXPECT_EQ(ZuvaMarketCard::viewOf(l, true, clock).quantity, QString::fromUtf8(shown));
    }
}

TEST(MarketCardTexts, TheCombinedFeedAllowsVezazAzevByKindAndFlag) {
    const auto item = [](CombinedFeedItemType type, bool flag) {
        MarketListingItem l = listing();
        l.vezazAzev = flag;
        MarketFeedItem feed{{type, QStringLiteral("L1"), now, Json::object()}, l};
        return feed;
    };
    MarketFeedItem group{{CombinedFeedItemType::sellerGroup, QStringLiteral("G1"), now, {}},
                         SellerGroupData{}};
    const QList<MarketCardRow> rows = buildCombinedFeedRows(
        {item(CombinedFeedItemType::listing, false), item(CombinedFeedItemType::listing, true),
         item(CombinedFeedItemType::vezazazev, false), group});
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].key, QStringLiteral("listing_L1"));
    EXPECT_EQ(rows[2].key, QStringLiteral("vezazazev_L1"));
    EXPECT_EQ(rows[3].key, QStringLiteral("sellerGroup_G1"));
    EXPECT_FALSE(rows[0].allowVezazAzev);
    EXPECT_TRUE(rows[1].allowVezazAzev);
    EXPECT_TRUE(rows[2].allowVezazAzev);

    // A VezazAzev item whose data lacks the flag shows no badge, though allowed.
    ManualClock clock(now);
    const MarketCardView view = marketCardViewOf(rows[2], {std::nullopt, false, &clock});
    const auto* shown = std::get_if<ZuvaMarketCard::View>(&view);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(labels(shown->badges).contains("VEZAZAZEV"));
}

TEST(MarketCardTexts, ListingActionsCarryWhatTheCardShows) {
    ManualClock clock(now);
    MarketListingItem l = listing();
    l.price = QStringLiteral("1,499.6");
    l.type = false;
    l.sold = true;
    const MarketCardActions actions = ZuvaMarketCard::viewOf(l, true, clock).actions;
    EXPECT_EQ(actions, (MarketCardActions{"L1", "DJI Avata 2", "SKYHAWK", "₹1500", "seller-1",
                                          MarketCardKind::listing, false, false, true}));
}

TEST(MarketCardTexts, AuctionCard) {
    ManualClock clock(now);
    const MarketCardContext stranger{QStringLiteral("someone"), false, &clock};

    const std::pair<qint64, std::pair<const char*, MarketCardTone>> bids[] = {
        {0, {"0 BIDS", MarketCardTone::muted}},
        {1, {"1 BID", MarketCardTone::voltage}},
        {4, {"4 BIDS", MarketCardTone::voltage}},
    };
    for (const auto& [count, badge] : bids) {
        AuctionPublicView a = auction();
        a.bidCount = count;
        const ZuvaAuctionCard::View v = ZuvaAuctionCard::viewOf(a, stranger);
        ASSERT_FALSE(v.badges.isEmpty());
        EXPECT_EQ(v.badges[0].label, QString::fromLatin1(badge.first));
        EXPECT_EQ(v.badges[0].tone, badge.second);
        EXPECT_EQ(v.actions.hasBids, count > 0);
    }

    AuctionPublicView a = auction();
    ZuvaAuctionCard::View v = ZuvaAuctionCard::viewOf(a, stranger);
    EXPECT_EQ(v.priceLabel, QStringLiteral("Starting"));
    EXPECT_EQ(v.amount, QStringLiteral("₹8000"));
    a.currentBid = 9100.5;
    a.buyNowPrice = 1499.6;
    a.extended = true;
    a.location = QStringLiteral("Pune");
    a.vezazAzev = true;
    v = ZuvaAuctionCard::viewOf(a, stranger);
    EXPECT_EQ(v.priceLabel, QStringLiteral("Current bid"));
    EXPECT_EQ(v.amount, QStringLiteral("₹9101"));
    EXPECT_EQ(labels(v.badges),
              QStringList({"VEZAZAZEV", "0 BIDS", "BUY NOW ₹1500", "EXTENDED", "PUNE"}));
    EXPECT_EQ(v.actions.priceLabel, QStringLiteral("Current bid ₹9101"));
    EXPECT_EQ(v.actions.kind, MarketCardKind::auction);
    EXPECT_FALSE(v.actions.sold);

    // Figures from outside data that are no amount: never a wrapped, negative
    // or endless figure.
    const double inf = std::numeric_limits<double>::infinity();
    for (const double figure : {-1.0, 1e19, 1e300, std::nan(""), inf}) {
        a.currentBid = figure;
        a.buyNowPrice = figure;
        v = ZuvaAuctionCard::viewOf(a, stranger);
        EXPECT_EQ(v.amount, QStringLiteral("Invalid amount")) << figure;
        EXPECT_EQ(v.badges[2].label, QStringLiteral("BUY NOW Invalid amount")) << figure;
        EXPECT_EQ(v.actions.priceLabel, QStringLiteral("Current bid Invalid amount")) << figure;
    }
    a.currentBid = std::nullopt;
    a.startingPrice = -1;
    EXPECT_EQ(ZuvaAuctionCard::viewOf(a, stranger).amount, QStringLiteral("Invalid amount"));
}

TEST(MarketCardTexts, AnAuctionClosingWithinTheHourIsHighlighted) {
    ManualClock clock(now);
    const struct {
        qint64 secondsLeft;
        bool highlighted;
    } cases[] = {{59 * 60, true}, {61 * 60, false}, {-1, false}, {0, false}};
    for (const auto& c : cases) {
        AuctionPublicView a = auction();
        a.endDate = now.addSecs(c.secondsLeft);
        EXPECT_EQ(ZuvaAuctionCard::viewOf(a, {std::nullopt, false, &clock}).closingSoon,
                  c.highlighted)
            << c.secondsLeft;
    }
}

TEST(MarketCardTexts, OnlyTheSellerAndAdministratorsSeeTheSeller) {
    ManualClock clock(now);
    const struct {
        std::optional<QString> viewer;
        bool admin;
        bool revealed;
    } cases[] = {
        {QStringLiteral("someone"), false, false},
        {std::nullopt, false, false},
        {QStringLiteral("seller-1"), false, true},
        {QStringLiteral("someone"), true, true},
        {std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        const ZuvaAuctionCard::View v =
            ZuvaAuctionCard::viewOf(auction(), {c.viewer, c.admin, &clock});
        EXPECT_EQ(v.revealSeller, c.revealed) << c.viewer.value_or("none").toStdString() << c.admin;
        EXPECT_EQ(v.callSign, c.revealed ? QStringLiteral("SKYHAWK") : QString());
        EXPECT_EQ(v.actions.callSign, v.callSign);
    }
    // Nothing to reveal without a call sign.
    AuctionPublicView anonymous = auction();
    anonymous.listerCallSign.clear();
    EXPECT_FALSE(ZuvaAuctionCard::viewOf(anonymous, {std::nullopt, true, &clock}).revealSeller);
}

TEST(MarketCardTexts, SellerGroups) {
    SellerGroupData g;
    g.slug = QStringLiteral("skyhawk");
    g.stype = 1;
    EXPECT_FALSE(SellerGroupCard::viewOf(g).carousel) << "a carousel needs items";
    for (const auto& [count, line] :
         {std::pair{1, "1 more listing →"}, {3, "3 more listings →"}, {0, "0 more listings →"}}) {
        g.overflowCount = count;
        EXPECT_EQ(SellerGroupCard::viewOf(g).countLine.toStdString(), line);
    }
    for (int i = 0; i < 5; ++i)
        g.overflowItems.push_back({QString::number(i), {}, {}, QStringLiteral("u%1").arg(i)});
    g.stype = 0;
    EXPECT_EQ(SellerGroupCard::viewOf(g).thumbnails, QStringList({"u0", "u1", "u2"}));
    g.stype = 1;
    EXPECT_TRUE(SellerGroupCard::viewOf(g).carousel);
    EXPECT_EQ(SellerGroupCard::viewOf(g).tiles.size(), 5);

    const std::pair<std::optional<Json>, const char*> prices[] = {
        {Json(1499.6), "₹1500"},
        {Json("Ask"), "Ask"},
        {std::nullopt, ""},
        {Json(), ""},
        {Json(1e300), "Invalid amount"},
        {Json(-1), "Invalid amount"},
        {Json(1e19), "Invalid amount"},
    };
    for (const auto& [price, shown] : prices)
        EXPECT_EQ(SellerGroupCard::tilePrice(price).toStdString(), shown);
}

TEST(MarketCardTexts, ACarouselItemOpensItsAuctionOrAPartialListing) {
    ManualClock clock(now);
    SellerGroupData g;
    g.sellerID = QStringLiteral("seller-1");
    g.callSign = QStringLiteral("SKYHAWK");
    g.slug = QStringLiteral("skyhawk");
    SellerGroupOverflowItem item{QStringLiteral("X1"), QStringLiteral("Goggles"), std::nullopt,
                                 QStringLiteral("u"), QStringLiteral("auction")};
    EXPECT_EQ(std::get<QString>(SellerGroupCard::_openItem(item, g, clock)), QStringLiteral("X1"));

    for (const auto& [type, price, text] :
         {std::tuple{"listing", std::optional<Json>(), "0"},
          std::tuple{"", std::optional<Json>(Json(1500.0)), "1500.0"},
          std::tuple{"news", std::optional<Json>(Json(1500)), "1500"},
          std::tuple{"listing", std::optional<Json>(Json("Ask")), "Ask"}}) {
        item.itemType = QString::fromLatin1(type);
        item.price = price;
        const auto opened = SellerGroupCard::_openItem(item, g, clock);
        ASSERT_TRUE(std::holds_alternative<MarketListingItem>(opened)) << type;
        const MarketListingItem& l = std::get<MarketListingItem>(opened);
        EXPECT_EQ(l.id, QStringLiteral("X1"));
        EXPECT_EQ(l.author, QStringLiteral("seller-1"));
        EXPECT_EQ(l.callSign, QStringLiteral("SKYHAWK"));
        EXPECT_EQ(l.slug, QStringLiteral("skyhawk"));
        EXPECT_TRUE(l.type);
        EXPECT_EQ(l.name, QStringLiteral("Goggles"));
        EXPECT_EQ(l.price.toStdString(), text);
        EXPECT_EQ(l.category, QStringLiteral("Other"));
        EXPECT_EQ(l.condition, QStringLiteral("Used"));
        EXPECT_TRUE(l.location.isEmpty());
        EXPECT_FALSE(l.sold);
        EXPECT_FALSE(l.bookmarked);
        EXPECT_EQ(l.createdAt, now);
        EXPECT_FALSE(l.imgURL.has_value());
    }
}

TEST(MarketCardTexts, MoreFromSellerChip) {
    const struct {
        qint64 count;
        const char* slug;
        bool shows;
    } cases[] = {
        {0, "skyhawk", false}, {-1, "skyhawk", false}, {4, "", false}, {4, "skyhawk", true}};
    for (const auto& c : cases)
        EXPECT_EQ(MoreFromSellerChip::shows({c.count, {}, {}, QString::fromLatin1(c.slug)}),
                  c.shows);
    EXPECT_EQ(
        MoreFromSellerChip::text({4, {}, QStringLiteral("skyhawk"), QStringLiteral("skyhawk")}),
        QStringLiteral("4 more from @skyhawk"));

    ManualClock clock(now);
    MarketListingItem l = listing();
    l.moreFromSeller = MoreFromSellerMarker{0, {}, {}, QStringLiteral("skyhawk")};
    EXPECT_FALSE(ZuvaMarketCard::viewOf(l, true, clock).moreFromSeller);
}

TEST(MarketCardTexts, ThePictureIsTheMainOneElseTheFirstImage) {
    MarketListingItem l = listing();
    EXPECT_FALSE(ZuvaMarketCard::_imageUrl(l));
    l.images = QList<ListingImage>{{{QStringLiteral("https://x.test/1.jpg")}, {}, {}},
                                   {{QStringLiteral("https://x.test/2.jpg")}, {}, {}}};
    l.imgURL = QString();
    EXPECT_EQ(ZuvaMarketCard::_imageUrl(l), QStringLiteral("https://x.test/1.jpg"));
    l.imgURL = QStringLiteral("https://x.test/main.jpg");
    EXPECT_EQ(ZuvaMarketCard::_imageUrl(l), QStringLiteral("https://x.test/main.jpg"));

    AuctionPublicView a = auction();
    EXPECT_FALSE(ZuvaAuctionCard::_imageUrl(a));
    a.images = QList<AuctionImage>{{QStringLiteral("https://x.test/a.jpg")}};
    EXPECT_EQ(ZuvaAuctionCard::_imageUrl(a), QStringLiteral("https://x.test/a.jpg"));
}
