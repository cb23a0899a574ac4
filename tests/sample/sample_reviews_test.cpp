#include <gtest/gtest.h>

#include <algorithm>

#include "sample/sample_fixture.h"
#include "sample/sample_limits.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SampleReviewsTest : public SampleTest {
protected:
    SampleReviewsTest() {
        signIn(QStringLiteral("buyer"));
        buyer = service.account(QStringLiteral("buyer")).userId;
    }

    Json reviewsPage(int page, const QString& ratedID) {
        const ApiResponse reply = await(api.getReviews(page, ratedID));
        EXPECT_TRUE(reply.success) << reply.error.value_or(QString()).toStdString();
        return reply.data.value_or(Json::object());
    }

    Json reviewBy(const QString& rater, const QString& ratedID, int rating = 4) {
        return {{"rater", toStd(rater)},
                {"ratedID", toStd(ratedID)},
                {"rating", rating},
                {"courierName", "BlueDart"},
                {"trackingNum", "BD123"}};
    }

    QString buyer;
};

}  // namespace

// The lookup gives the seller's rated id when they have one, only "_id"
// otherwise, and "User not found" for a slug nobody has.
TEST_F(SampleReviewsTest, TheUserLookupBySlugGivesTheRatedIdOrOnlyTheId) {
    const ApiResponse seller = await(api.getUserFromSlug(QStringLiteral("RotorVik")));
    ASSERT_TRUE(seller.success);
    EXPECT_EQ(jsonText(*seller.data, "ratedID"), "rv-6650a1f2c902");
    EXPECT_EQ(jsonText(*seller.data, "callSign"), "RotorVik");

    const ApiResponse onlyId = await(api.getUserFromSlug(QStringLiteral("aeronisha")));
    ASSERT_TRUE(onlyId.success);
    EXPECT_FALSE(jsonMember(*onlyId.data, "ratedID"));
    EXPECT_EQ(jsonText(*onlyId.data, "_id"), "6650a1f2c3d4e5f6a7b8c905");

    const ApiResponse nobody = await(api.getUserFromSlug(QStringLiteral("no-such-pilot")));
    EXPECT_FALSE(nobody.success);
    EXPECT_EQ(nobody.error, "User not found");
}

// Pages of ten from page 0, newest first, each with the seller's statistics;
// a seller without reviews has empty statistics.
TEST_F(SampleReviewsTest, ReviewPagesCountFromZeroWithTheStatistics) {
    const QString seller = QStringLiteral("rv-6650a1f2c902");
    std::vector<std::string> ids;
    std::vector<std::string> dates;
    for (const auto& [page, count] : {std::pair{0, 10}, {1, 10}, {2, 5}, {3, 0}}) {
        const Json reply = reviewsPage(page, seller);
        ASSERT_EQ(reply["docs"].size(), size_t(count)) << "page " << page;
        EXPECT_EQ(reply["totalRatings"], 25);
        for (const Json& doc : reply["docs"]) {
            ids.push_back(doc["_id"]);
            dates.push_back(doc["createdAt"]);
        }
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 25u);
    EXPECT_TRUE(std::is_sorted(dates.rbegin(), dates.rend())) << "newest first";

    const Json first = reviewsPage(0, seller);
    qint64 counted = 0;
    for (const auto& [star, count] : first["ratingBreakdown"].items())
        counted += count.get<qint64>();
    EXPECT_EQ(counted, 25);
    EXPECT_GT(first["avgRating"].get<double>(), 4.0);
    const Json doc = first["docs"][0];
    EXPECT_TRUE(doc["reviewer"].contains("callSign"));
    EXPECT_TRUE(doc.contains("courierName"));

    const Json none = reviewsPage(0, QStringLiteral("rv-6650a1f2c906"));
    EXPECT_TRUE(none["docs"].empty());
    EXPECT_EQ(none["totalRatings"], 0);
    // The seller known only by "_id" has reviews under it.
    EXPECT_FALSE(reviewsPage(0, QStringLiteral("6650a1f2c3d4e5f6a7b8c905"))["docs"].empty());

    EXPECT_EQ(
        send("PATCH", "api/v7/market/reviews/page/-1", {{"ratedID", toStd(seller)}}, api.token())
            .status,
        400);
}

// A review the service takes comes first on the seller's page 0 and moves the
// statistics; one for another user, of oneself or with a rating out of range
// is refused.
TEST_F(SampleReviewsTest, ACreatedReviewChangesTheListAndTheStatistics) {
    const QString kabir = QStringLiteral("rv-6650a1f2c904");
    const qint64 before = reviewsPage(0, kabir)["totalRatings"];
    Json body = reviewBy(buyer, kabir, 2);
    body["comment"] = "Stiff switch";
    const ApiResponse created = await(api.createReview(body));
    ASSERT_TRUE(created.success) << created.error.value_or(QString()).toStdString();

    const Json after = reviewsPage(0, kabir);
    EXPECT_EQ(after["totalRatings"], before + 1);
    EXPECT_EQ(after["docs"][0]["comment"], "Stiff switch");
    EXPECT_EQ(after["docs"][0]["reviewer"]["callSign"], "SkyWren");
    EXPECT_EQ(after["ratingBreakdown"]["2"], 1);

    const QString self = QStringLiteral("rv-6650a1f2c901");
    const QString other = service.account(QStringLiteral("seller")).userId;
    for (const Json& refused : {reviewBy(other, kabir), reviewBy(buyer, self),
                                reviewBy(buyer, kabir, 6), reviewBy(buyer, "nobody")})
        EXPECT_FALSE(await(api.createReview(refused)).success) << refused.dump();
    EXPECT_EQ(reviewsPage(0, kabir)["totalRatings"], before + 1);
}

// A deal number is confirmed only for a deal of the user's own.
TEST_F(SampleReviewsTest, TheDealNumberCheckConfirmsOnlyTheUsersDeals) {
    EXPECT_TRUE(await(api.checkPactoraId(1201, buyer)));
    EXPECT_FALSE(await(api.checkPactoraId(1211, buyer))) << "nisha and the seller's deal";
    EXPECT_FALSE(await(api.checkPactoraId(99999, buyer)));
    const QString other = service.account(QStringLiteral("seller")).userId;
    EXPECT_FALSE(await(api.checkPactoraId(1201, other))) << "another user's id is refused";
}

// Through the escrow courier a review needs the deal it names: one in which
// the rater bought from the seller and that reached its review, once. Through
// another courier a buyer reviews a seller a few times in all, each shipment
// once: thirty one-star reviews with no deal are not thirty.
TEST_F(SampleReviewsTest, AReviewNeedsItsDealAndOneBuyersReviewsOfASellerAreBounded) {
    const QString rotorVik = QStringLiteral("rv-6650a1f2c902");
    const auto review = [&](const QString& ratedID, const char* courier,
                            const std::string& number) {
        Json body = reviewBy(buyer, ratedID, 1);
        body["courierName"] = courier;
        body["trackingNum"] = number;
        return send("POST", "api/v7/market/review", body, api.token());
    };
    const struct {
        const char* name;
        const char* paID;
        int status;
    } deals[] = {
        {"a deal still at its completion", "1205", 400},
        {"another buyer's deal with the seller", "1211", 400},
        {"the buyer's deal with another seller", "1202", 400},
        {"a cancelled deal with another seller", "1208", 400},
        {"no deal number", "PA1207", 400},
        {"a completed deal of theirs", "1207", 201},
        {"the same deal again", "1207", 400},
        {"the same deal with a leading zero", "01207", 400},
        {"the same deal with a plus sign", "+1207", 400},
        {"the same deal with three zeros", "0001207", 400},
    };
    for (const auto& c : deals) {
        const RawReply reply = review(rotorVik, "Pactora", c.paID);
        EXPECT_EQ(reply.status, c.status) << c.name;
        if (c.status == 400) {
            EXPECT_TRUE(reply.body["error"].is_string()) << c.name;
        }
    }

    const QString kabir = QStringLiteral("rv-6650a1f2c904");
    const qint64 before = reviewsPage(0, kabir)["totalRatings"];
    int taken = 0;
    for (int i = 0; i < 30; ++i)
        taken += review(kabir, "BlueDart", "BD" + std::to_string(i)).status == 201;
    const qint64 earlier = std::count_if(
        service.world().reviews().begin(), service.world().reviews().end(),
        [&](const sample::SampleReview& r) { return r.ratedID == kabir && r.raterId == buyer; });
    EXPECT_EQ(earlier, sample::maxReviewsPerSeller);
    EXPECT_EQ(reviewsPage(0, kabir)["totalRatings"], before + taken);
    EXPECT_LT(taken, sample::maxReviewsPerSeller);
    const RawReply over = review(kabir, "DTDC", "D1");
    EXPECT_EQ(over.status, 400);
    EXPECT_EQ(over.body["error"], "You have already reviewed this seller 5 times");
}

// A deal's number is kept as the number, so a later review under its plain
// spelling meets the first one.
TEST_F(SampleReviewsTest, ADealReviewKeepsTheDealsNumberHoweverItWasWritten) {
    const QString rotorVik = QStringLiteral("rv-6650a1f2c902");
    Json body = reviewBy(buyer, rotorVik, 5);
    body["courierName"] = "Pactora";
    body["trackingNum"] = "+001207";
    ASSERT_EQ(send("POST", "api/v7/market/review", body, api.token()).status, 201);
    EXPECT_EQ(service.world().reviews().back().trackingNum, QStringLiteral("1207"));
    body["trackingNum"] = "1207";
    EXPECT_EQ(send("POST", "api/v7/market/review", body, api.token()).status, 400);
}
