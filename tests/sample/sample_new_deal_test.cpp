/*
 * Opens deals from marketplace listings through the client API and checks the outcome both in the
 * stored documents and in the service's own world. The fixture turns roles into user ids, keys
 * into listings and a user id into the deals that hold it. One test follows two accepted requests
 * and the numbers they receive; the other sends refused requests and checks that no deal is added.
 * Both sign in as the buyer first, because the service compares the initiator with the signed-in
 * user.
 */
#include <gtest/gtest.h>

#include "data/models/pactora_group.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SampleNewDealTest : public SampleTest {
protected:
    QString idOf(const QString& role) { return service.account(role).userId; }
    const sample::SampleListing& listing(const char* key) {
        for (const sample::SampleListing& l : service.world().listings())
            if (l.key == QLatin1String(key)) return l;
        // The function returns a reference, so it has no empty value for a key that is not found;
        // throwing ends the test there.
        throw std::logic_error(std::string("no sample listing ") + key);
    }
    // The deals whose members hold `userId`, as the deals tab's live query asks.
    QStringList dealsOf(const QString& userId) {
        const auto query =
            store.collection(QStringLiteral("pactora_groups"))
                .where(QStringLiteral("members"), firestore::FilterOperator::ArrayContains, userId);
        QStringList ids;
        for (const auto& d : await(query.get()).docs) ids << d.id;
        return ids;
    }
};

}  // namespace

TEST_F(SampleNewDealTest, AListingFetchedByItsLinkBecomesADealBothPartiesSee) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString buyer = idOf(QStringLiteral("buyer"));
    const QString seller = idOf(QStringLiteral("seller"));
    const sample::SampleListing& avata = listing("l01");
    const MarketListingResponse fetched = await(api.getMarketListing(avata.id, buyer));
    ASSERT_TRUE(fetched.success && fetched.listing);
    EXPECT_EQ(fetched.listing->author, seller);
    EXPECT_EQ(fetched.listing->allImageUrls().size(), 3);

    // The highest number in use before the test creates anything. The new deals are expected at
    // last + 1 and last + 2, so the checks hold whatever numbers the sample data uses.
    qint64 last = 0;
    for (const sample::SampleDeal& d : service.world().deals()) last = std::max(last, d.paID);
    // The arguments run buyer, initiator, price, listing, seller.
    const NewPactoraResponse created =
        await(api.createPactora(buyer, buyer, 71500.0, avata.id, seller, {}));
    ASSERT_TRUE(created.success) << created.error.value_or(QString()).toStdString();
    EXPECT_EQ(created.paID, QString::number(last + 1));

    const PactoraGroup deal = PactoraGroup::fromFirestore(
        document(QStringLiteral("pactora_groups/") + *created.paID), clock);
    EXPECT_EQ(deal.buyerMongoId, buyer);
    EXPECT_EQ(deal.sellerCallSign, service.world().pilotById(seller)->callSign);
    EXPECT_EQ(deal.productTitle, avata.name);
    EXPECT_EQ(deal.step, 0);
    EXPECT_FALSE(deal.isExchange);
    EXPECT_TRUE(dealsOf(buyer).contains(*created.paID));
    EXPECT_TRUE(dealsOf(seller).contains(*created.paID));

    // A buy request is sold to its author; an exchange stays one.
    const sample::SampleListing& wanted = listing("l19");
    // The roles turn round here: the listing's author is passed as buyer, and the signed-in user
    // as both initiator and seller. No price is sent, so the 15000 checked below has to come from
    // the listing.
    const NewPactoraResponse sale = await(api.createPactora(
        wanted.sellerId, buyer, std::nullopt, wanted.id, buyer, {.isExchange = true}));
    ASSERT_TRUE(sale.success);
    EXPECT_EQ(sale.paID, QString::number(last + 2));
    const sample::SampleDeal* stored = service.world().deal(last + 2);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isExchange);
    EXPECT_EQ(stored->sellerId, buyer);
    EXPECT_EQ(stored->productPrice, 15000) << "the listing's own price without one sent";
}

TEST_F(SampleNewDealTest, RefusesDealsTheListingOrTheCallerDoNotAllow) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString buyer = idOf(QStringLiteral("buyer"));
    const QString seller = idOf(QStringLiteral("seller"));
    const QString other = idOf(QStringLiteral("admin"));
    // The exact message is compared, so a row that is refused for a reason other than its own
    // still fails.
    const struct {
        const char* name;
        QString buyerID, initiatorID, productID, sellerID;
        const char* error;
    } cases[] = {
        {"a sold listing", buyer, buyer, listing("l21").id, seller, "Listing closed"},
        {"with oneself", buyer, buyer, listing("l34").id, buyer,
         "You cannot create a Pactora with yourself"},
        {"for another initiator", buyer, seller, listing("l01").id, seller,
         "Not allowed for another user"},
        {"without the listing's author", buyer, buyer, listing("l01").id, other,
         "The listing's author must take part"},
        {"an unknown listing", buyer, buyer, QStringLiteral("nope"), seller, "Listing not found"},
    };
    // Compared once after the loop: a refusal that stored a deal all the same would raise the
    // count.
    const auto before = service.world().deals().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NewPactoraResponse reply =
            await(api.createPactora(c.buyerID, c.initiatorID, 100.0, c.productID, c.sellerID, {}));
        EXPECT_FALSE(reply.success);
        EXPECT_EQ(reply.error, c.error);
    }
    EXPECT_EQ(service.world().deals().size(), before);
}
