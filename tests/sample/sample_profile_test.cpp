#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "core/services/vorn_api_market_types.h"
#include "features/profile/providers/pilot_profile_provider.h"
#include "sample/sample_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using sample::SamplePilot;

class SampleProfileTest : public SampleTest {
protected:
    void SetUp() override { signIn(QStringLiteral("buyer")); }

    PilotProfile profile(const QString& slug) {
        const ApiResponse reply = await(api.getUserFromSlug(slug));
        EXPECT_TRUE(reply.success) << slug.toStdString();
        const auto read = PilotProfile::fromReply(reply.data.value_or(Json::object()));
        EXPECT_TRUE(read) << slug.toStdString();
        return read.value_or(PilotProfile());
    }
    RawReply get(const QString& url) {
        return sendBytes("GET " + QUrl(url).path().toUtf8() + " HTTP/1.1\r\n" + hostHeader() +
                         "\r\n");
    }
    const SamplePilot& pilot(const QString& key) { return *service.world().pilotByKey(key); }
    QString failureOf(QCoro::Task<Json> task) {
        try {
            await(std::move(task));
        } catch (const ProfileUpdateException& e) {
            return e.toString();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    QTemporaryDir dir;
};

}  // namespace

TEST_F(SampleProfileTest, PublicProfilesComeWithNumbersAndTexts) {
    const PilotProfile seller = profile(QStringLiteral("rotorvik"));
    EXPECT_EQ(seller.name, "RotorVik");
    EXPECT_EQ(seller.location, "Pune, Maharashtra, India");
    EXPECT_EQ(pilot_profile_text::count(seller.listings), "7");
    EXPECT_EQ(pilot_profile_text::rating(seller.averageRating), "4.3");
    EXPECT_EQ(pilot_profile_text::sellerBadge(seller.sellerLevel), "Seller L3");
    EXPECT_EQ(seller.photo, pilot(QStringLiteral("seller")).photoUrl);

    const PilotProfile buyer = profile(QStringLiteral("SkyWren"));  // any case
    EXPECT_EQ(buyer.slug, "skywren");
    EXPECT_EQ(pilot_profile_text::count(buyer.points), "42");

    const PilotProfile kabir = profile(QStringLiteral("fpvkabir"));
    EXPECT_EQ(pilot_profile_text::count(kabir.points), "4");
    EXPECT_EQ(pilot_profile_text::sellerBadge(kabir.sellerLevel), "Seller L2");
    const RawReply photo = get(kabir.photo);
    EXPECT_EQ(photo.status, 404) << "the unreachable photo";

    const ApiResponse broken = await(api.getUserFromSlug(QStringLiteral("broken-profile")));
    ASSERT_TRUE(broken.success);
    EXPECT_FALSE(PilotProfile::fromReply(*broken.data));
    EXPECT_EQ(await(api.getUserFromSlug(QStringLiteral("nobody"))).error, "User not found");
}

TEST_F(SampleProfileTest, TheSignedInPilotUpdatesTheirProfileAndPhoto) {
    const QString id = pilot(QStringLiteral("buyer")).id;
    EXPECT_EQ(failureOf(api.updateUserProfile(id, {{"email", "VIKRAM@vornex.test"}})),
              "ProfileUpdateException(email): Email already exists");
    EXPECT_EQ(pilot(QStringLiteral("buyer")).email, "asha@vornex.test");

    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString file = dir.filePath(QStringLiteral("me.jpg"));
    ASSERT_TRUE(image.save(file));
    const QString url = await(api.uploadProfilePicture(file));
    EXPECT_TRUE(url.startsWith(service.baseUrl() + QStringLiteral("sample/pictures/")));
    EXPECT_EQ(get(url).status, 200);

    await(api.updateUserProfile(
        id, {{"displayName", "Asha M"}, {"phone", "+91 98450 12399"}, {"dpURL", toStd(url)}}));
    EXPECT_EQ(pilot(QStringLiteral("buyer")).displayName, "Asha M");
    EXPECT_EQ(pilot(QStringLiteral("buyer")).phone, "+91 98450 12399");
    EXPECT_EQ(profile(QStringLiteral("skywren")).photo, url);

    EXPECT_TRUE(failureOf(api.updateUserProfile(pilot(QStringLiteral("seller")).id,
                                                {{"displayName", "Not me"}}))
                    .startsWith("Update failed (403)"));
    EXPECT_TRUE(failureOf(api.updateUserProfile(id, {{"displayName", "  "}}))
                    .startsWith("Update failed (400)"));
}
