/*
 * Pins down how loosely typed JSON becomes a NewsfeedPost, and how a user becomes the feed's
 * acting id or a sender. Most field rules sit in one table, where an entry pairs a JSON object
 * with a check on the post read from it. The remaining tests cover input that must throw, copying
 * a post, matching a liker, and users with and without a backend id. Reading goes through one
 * fixed clock, so a date that falls back to the current time can be compared exactly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/models/user_model.h"
#include "features/newsfeed/models/newsfeed_post.h"
#include "features/newsfeed/models/newsfeed_sender.h"
#include "features/newsfeed/providers/newsfeed_provider.h"
#include "platform/async/manual_clock.h"

using namespace vornex;

namespace {

const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);

// The clock is static, so it is shared by the calls and stays at `now`. QDateTime compares
// instants, so a fallback date equals `now` whichever time zone the model keeps it in.
NewsfeedPost read(const Json& json) {
    static ManualClock clock(now);
    return NewsfeedPost::fromJson(json, clock);
}

}  // namespace

TEST(NewsfeedPostTest, ReadsEachFieldByItsRule) {
    struct Case {
        const char* name;
        Json json;
        std::function<void(const NewsfeedPost&)> check;
    };
    const Json threeComments = Json::array({Json::object(), Json::object(), Json::object()});
    // Several entries hold two candidate fields to show which one wins: `_id` 42 beats `id`
    // "other", and a usable `images` list beats `imageURL`. For counts, 3.9 gives 3, while 1e300
    // does not fit 64 bits and so gives the number of likers, 1. For dates, the integer
    // 1700000000000 is read as milliseconds but the real 1.7e12 is not. The 9e18 entry still fits
    // a signed 64-bit integer (up to about 9.22e18) and yet must end at the clock's time.
    const Case cases[] = {
        {"a number id becomes its digits",
         {{"_id", 42}, {"id", "other"}},
         [](const auto& p) { EXPECT_EQ(p.id, "42"); }},
        {"\"id\" when there is no \"_id\"",
         {{"id", "p9"}},
         [](const auto& p) { EXPECT_EQ(p.id, "p9"); }},
        {"no id at all", Json::object(), [](const auto& p) { EXPECT_EQ(p.id, ""); }},
        {"a blank call sign",
         {{"callSign", "   "}},
         [](const auto& p) { EXPECT_EQ(p.callSign, "Pilot"); }},
        {"a call sign keeps its blanks",
         {{"callSign", " Ace "}},
         [](const auto& p) { EXPECT_EQ(p.callSign, " Ace "); }},
        {"likes counted from the text likers",
         {{"likers", Json::array({"a", 3, "b"})}},
         [](const auto& p) {
             EXPECT_EQ(p.likers, (QStringList{"a", "b"}));
             // The 3 among the likers is no text, so it is dropped from the list and from the
             // count derived from it: 2, not 3.
             EXPECT_EQ(p.likeCount, 2);
         }},
        {"a count in text", {{"likeCount", "7"}}, [](const auto& p) { EXPECT_EQ(p.likeCount, 7); }},
        {"a real count is truncated",
         {{"likeCount", 3.9}},
         [](const auto& p) { EXPECT_EQ(p.likeCount, 3); }},
        {"a real past 64 bits counts the likers",
         {{"likeCount", 1e300}, {"likers", {"a"}}},
         [](const auto& p) { EXPECT_EQ(p.likeCount, 1); }},
        {"a negative count stays",
         {{"likeCount", -4}},
         [](const auto& p) { EXPECT_EQ(p.likeCount, -4); }},
        {"comments counted from the list",
         {{"comments", threeComments}},
         [](const auto& p) { EXPECT_EQ(p.commentCount, 3); }},
        {"a comment count that is no number",
         {{"commentCount", "many"}, {"comments", "x"}},
         [](const auto& p) { EXPECT_EQ(p.commentCount, 0); }},
        {"pictures from objects and texts, in order",
         {{"images",
           Json::array(
               {{{"picture", {{"uri", "https://img/1"}}}}, {{"uri", "https://img/2"}}, "", 5})},
          {"imageURL", "https://img/ignored"}},
         [](const auto& p) {
             // The first address is nested under `picture`, the second lies directly in `uri`. The
             // empty text and the number 5 leave no gap in the list.
             EXPECT_EQ(p.images, (QStringList{"https://img/1", "https://img/2"}));
         }},
        {"no picture in the list falls back to imageURL",
         {{"images", Json::array()}, {"imageURL", "https://img/only"}},
         [](const auto& p) { EXPECT_EQ(p.images, QStringList{"https://img/only"}); }},
        {"youtubeLink when there is no ytlink",
         {{"youtubeLink", "https://yt/1"}},
         [](const auto& p) { EXPECT_EQ(p.ytlink, "https://yt/1"); }},
        {"flags only for true itself",
         {{"type", true}, {"question", "true"}, {"isPoll", 1}},
         [](const auto& p) {
             EXPECT_TRUE(p.typeFlag);
             // Neither the text "true" nor the number 1 is converted; only a JSON boolean sets a
             // flag.
             EXPECT_FALSE(p.question);
             EXPECT_FALSE(p.isPoll);
         }},
        {"a date in text",
         {{"date", "2024-03-05T14:07:09.123Z"}},
         [](const auto& p) {
             EXPECT_EQ(p.date.toMSecsSinceEpoch(), 1709647629123);
             // The text ends in Z, so it names a UTC instant. Conversion to local time keeps that
             // instant, which is why the milliseconds above hold on a machine in any zone.
             EXPECT_EQ(p.date.timeSpec(), Qt::LocalTime);
         }},
        {"a date in milliseconds",
         {{"date", 1700000000000}},
         [](const auto& p) { EXPECT_EQ(p.date.toMSecsSinceEpoch(), 1700000000000); }},
        {"a date that does not parse",
         {{"date", "yesterday"}},
         [](const auto& p) { EXPECT_EQ(p.date, now); }},
        {"a date past what can be held",
         {{"date", 9'000'000'000'000'000'000}},
         [](const auto& p) { EXPECT_EQ(p.date, now); }},
        {"a date of another kind",
         {{"date", 1.7e12}},
         [](const auto& p) { EXPECT_EQ(p.date, now); }},
    };
    for (const Case& c : cases) {
        // Names the entry in a failure message, since the entries share the same loop.
        SCOPED_TRACE(c.name);
        c.check(read(c.json));
    }
}

TEST(NewsfeedPostTest, TextFieldsOfAnotherKindFailTheWholePost) {
    // A number in a text field is an error for the whole post, unlike the count and date fields,
    // where a bad value falls back. The feed relies on this throw to skip an unreadable item and
    // go on.
    for (const char* key :
         {"author", "callSign", "dpURL", "slug", "content", "ytlink", "youtubeLink"})
        EXPECT_THROW(read({{"_id", "p1"}, {key, 5}}), ModelReadError) << key;
    EXPECT_THROW(read(Json::array()), ModelReadError);
    // Null counts as an absent field, not as a field of the wrong kind.
    EXPECT_NO_THROW(read({{"author", nullptr}}));
}

TEST(NewsfeedPostTest, CopyAndLikes) {
    const NewsfeedPost post = read({{"_id", "p1"}, {"likers", {"u1"}}, {"commentCount", 4}});
    EXPECT_TRUE(post.likedBy(QStringLiteral("u1")));
    // Ids are compared with regard to case, so "U1" is not "u1".
    EXPECT_FALSE(post.likedBy(QStringLiteral("U1")));
    EXPECT_FALSE(post.likedBy(std::nullopt));
    // Only the named field is replaced; the likers stay as they were even though the new count of
    // 9 no longer matches the single liker.
    const NewsfeedPost liked = post.copyWith({.likeCount = 9});
    EXPECT_EQ(liked.likeCount, 9);
    EXPECT_EQ(liked.commentCount, 4);
    EXPECT_EQ(liked.likers, post.likers);
}

// The feed acts as the backend id only; a sender falls back to the Firebase uid.
TEST(NewsfeedPostTest, TheFeedsUserAndTheSenderDifferWithoutABackendId) {
    UserModel user;
    user.id = QStringLiteral("uid-1");
    user.displayName = QStringLiteral("Asha Menon");
    user.photoUrl = QStringLiteral("https://img.example/asha.png");
    user.slug = QStringLiteral("asha");

    EXPECT_EQ(NewsfeedNotifier::feedUserId(user), "");
    std::optional<NewsfeedSender> sender = NewsfeedSender::of(user);
    // The checks below dereference the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->id, "uid-1");
    EXPECT_EQ(sender->callSign, "Asha Menon") << "no call sign: the display name";
    EXPECT_EQ(sender->photo, "https://img.example/asha.png");
    EXPECT_EQ(sender->slug, "asha");

    // With both fields set, the backend id replaces the uid and the call sign replaces the display
    // name.
    user.mongoUserId = QStringLiteral("m1");
    user.callSign = QStringLiteral("SkyWren");
    EXPECT_EQ(NewsfeedNotifier::feedUserId(user), "m1");
    EXPECT_EQ(NewsfeedSender::of(user)->id, "m1");
    EXPECT_EQ(NewsfeedSender::of(user)->callSign, "SkyWren");

    EXPECT_EQ(NewsfeedNotifier::feedUserId(std::nullopt), "");
    EXPECT_FALSE(NewsfeedSender::of(std::nullopt));
}
