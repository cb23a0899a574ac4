#include <gtest/gtest.h>

#include <algorithm>

#include "sample/sample_fixture.h"
#include "sample/sample_limits.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The costliest text a field takes at its bound, in the bytes of a reply: each
// character a letter under 31 marks of three bytes (94 bytes in UTF-8), each
// address a control character per code unit, which JSON writes in six bytes.
QString heaviest(const char* key, std::string_view route = {}) {
    const sample::FieldBound& bound = sample::fieldBound(key, route);
    const QString text =
        bound.address ? QString(bound.maxLength, QChar(0x01))
                      : (QChar(u'a') + QString(sample::maxUnitsPerCharacter - 1, QChar(0x20D0)))
                            .repeated(bound.maxLength);
    EXPECT_TRUE(sample::fitsBound(text, bound)) << key;
    return text;
}

QStringList heaviestList(const char* key) {
    QStringList texts;
    for (int i = 0; i < sample::fieldBound(key).maxItems; ++i) texts << heaviest(key);
    return texts;
}

class SampleFirstPagesTest : public SampleTest {
protected:
    SampleFirstPagesTest() {
        signIn(QStringLiteral("buyer"));
        buyer = toStd(service.account(QStringLiteral("buyer")).userId);
    }

    // Every pilot, post, comment, listing and auction with each field at its bound.
    void fillEveryField() {
        sample::SampleWorld& world = service.world();
        const QString photo = heaviest("dpURL");
        for (sample::SamplePilot& pilot : world.pilots()) pilot.photoUrl = photo;
        const QString content = heaviest("content", "api/v7/newsfeed/posts");
        const QString comment = heaviest("comment");
        for (sample::SamplePost& post : world.newsfeed().posts()) {
            post.content = content;
            post.images = heaviestList("images");
            post.imageObjects.clear();
            post.comments.assign(size_t(sample::maxCommentsPerPost),
                                 {world.pilots().front().id, comment, clock.now()});
        }
        QStringList pictures{heaviest("imgURL")};
        for (int i = 0; i < sample::maxPostImages; ++i) pictures << heaviest("uri");
        const QString name = heaviest("name"), desc = heaviest("desc"),
                      category = heaviest("category"), condition = heaviest("condition"),
                      location = heaviest("location"), shipping = heaviest("shipping"),
                      wa = heaviest("wa");
        const auto fill = [&](auto& item) {
            item.name = name;
            item.desc = desc;
            item.category = category;
            item.condition = condition;
            item.location = location;
            item.shipping = shipping;
            item.wa = wa;
            item.pictures = pictures;
        };
        std::for_each(world.listings().begin(), world.listings().end(), fill);
        std::for_each(world.auctions().begin(), world.auctions().end(), fill);
    }

    std::string buyer;
};

}  // namespace

// Fifteen posts at their bounds: a post's text is 94,000 bytes, its ten
// pictures and its author's photo 135,000, each comment with its author's
// photo 106,500, so that with three comments a post is at most 550,000 bytes
// and the page 8.3 MB (all fifty made it 83 MB). Ten listings or auctions of
// the market: an item's texts are 509,000 bytes (470,000 of them its
// description, which the listing's page shows as it came with the card), its
// eleven pictures and its seller's photo 148,000, so 6.6 MB a page.
TEST_F(SampleFirstPagesTest, EveryFirstPageStaysWithinItsBoundWithEveryFieldAtItsBound) {
    fillEveryField();
    const Json forBuyer{{"uid", buyer}};
    const struct {
        const char* name;
        QByteArray method;
        QByteArray path;
        qsizetype bound;
    } pages[] = {
        {"the news feed", "PATCH", "api/v7/newsfeed/posts/page/1", 8'600'000},
        {"the combined market", "PATCH", "api/v9/market/combined/page/1", 7'000'000},
        {"the market's listings", "PATCH", "api/v7/market/listings/page/1", 7'000'000},
        {"the auctions", "GET", "api/v7/auctions/listings/page/1?uid=" + QByteArray(buyer.c_str()),
         7'000'000},
    };
    for (const auto& p : pages) {
        const RawReply reply = send(p.method, p.path, forBuyer, api.token());
        ASSERT_EQ(reply.status, 200) << p.name;
        EXPECT_LE(reply.text.size(), p.bound) << p.name;
        EXPECT_GT(reply.text.size(), p.bound / 2) << p.name << ": some field was not at its bound";
    }
}

// A post on a page carries its newest comments and the count of all of them;
// the post's own route, which the comments sheet reads, carries them all.
TEST_F(SampleFirstPagesTest, AFeedPageCarriesAPostsNewestCommentsAndTheirCount) {
    sample::SamplePost& post = service.world().newsfeed().posts().front();
    post.comments.clear();
    for (int i = 0; i < sample::maxCommentsPerPost; ++i)
        post.comments.push_back({service.world().pilots().front().id,
                                 QStringLiteral("comment %1").arg(i),
                                 clock.now().addSecs(i - sample::maxCommentsPerPost)});
    const RawReply page = send("PATCH", "api/v7/newsfeed/posts/page/1", Json{{"uid", buyer}});
    ASSERT_EQ(page.status, 200);
    const Json& first = page.body["res"][0];
    EXPECT_EQ(first["commentCount"], sample::maxCommentsPerPost);
    ASSERT_EQ(first["comments"].size(), sample::commentsOnFeedPage);
    EXPECT_EQ(first["comments"].back()["comment"], "comment 49");
    EXPECT_EQ(first["comments"].front()["comment"], "comment 47");

    const ApiResponse whole = await(api.getNewsfeedPost(post.id, QString::fromStdString(buyer)));
    ASSERT_TRUE(whole.success);
    EXPECT_EQ((*whole.data)["comments"].size(), size_t(sample::maxCommentsPerPost));
}
