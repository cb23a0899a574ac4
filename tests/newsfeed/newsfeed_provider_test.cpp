/*
 * Drives the feed notifier against scripted replies and checks paging, failures, likes and comment
 * counts. Creating the feed sends the request for page 1; loadMore asks for the next page, refresh
 * for the first one again, and toggleLike changes the post before the backend has answered. The
 * replies scripted for a path are used in the order given, so a test that lists a 500 before a 200
 * describes a failure followed by a successful retry. Counting the recorded requests shows when a
 * call was rightly held back.
 */
#include <gtest/gtest.h>

#include "newsfeed/newsfeed_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// A body that does not parse becomes a null value, so looking up a key in it fails the comparison
// instead of throwing.
Json bodyOf(const RecordedRequest& request) {
    return parseJson(request.body).value_or(Json());
}

}  // namespace

TEST_F(NewsfeedTest, PagesAppendWithoutRepeatsAndTheFirstCopyKeepsItsPlace) {
    signIn();
    // The two pages also differ in shape: page 1 wraps its list in `res`, page 2 is the bare list,
    // and both must be read.
    answerPage(1, {FakeReply::json(200, {{"res", posts({"A", "B"})}})});
    answerPage(2, {FakeReply::json(200, posts({"B", "C", ""}))});
    openFeed();
    EXPECT_EQ(ids(), (QStringList{"A", "B"}));
    EXPECT_EQ(bodyOf(backend.requestsTo("PATCH", page(1)).first())["uid"], "m1");

    await(feed().loadMore());
    // Page 2 brought B, C and a post with an empty id. B is already listed and the empty id is
    // dropped, so only C is added.
    EXPECT_EQ(ids(), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(feedState().hasMore);
    EXPECT_FALSE(feedState().isLoadingMore);
}

TEST_F(NewsfeedTest, APageOfUnreadableItemsEndsTheFeedAndChangesNoPost) {
    signIn();
    answerPage(1, {FakeReply::json(200, posts({"A"}))});
    // The numeric author makes the model throw, so the page holds one item but yields no post.
    answerPage(2, {FakeReply::json(200, Json::array({{{"_id", "X"}, {"author", 5}}}))});
    openFeed();
    await(feed().loadMore());
    EXPECT_EQ(ids(), QStringList{"A"});
    EXPECT_FALSE(feedState().hasMore);
    EXPECT_TRUE(console.lines.join('\n').contains("[Newsfeed] skipped a post"));

    // Nothing more is asked for.
    await(feed().loadMore());
    EXPECT_EQ(requestsTo("PATCH", page(3)), 0);
}

TEST_F(NewsfeedTest, AFailedFurtherPageIsTheOneAskedForNext) {
    signIn();
    answerPage(1, {FakeReply::json(200, posts({"A"}))});
    answerPage(2, {FakeReply::json(500, Json::object()), FakeReply::json(200, posts({"B"}))});
    openFeed();
    await(feed().loadMore());
    EXPECT_EQ(ids(), QStringList{"A"});
    // The failure of a further page is not put into `error`; the posts already shown stay as they
    // are.
    EXPECT_EQ(feedState().error, std::nullopt);

    await(feed().loadMore());
    EXPECT_EQ(ids(), (QStringList{"A", "B"})) << "the failed page's posts are not lost";
    // The page number moves on only after a success, so page 2 is asked for twice and page 3 not
    // yet.
    EXPECT_EQ(requestsTo("PATCH", page(2)), 2);
    EXPECT_EQ(requestsTo("PATCH", page(3)), 0);
}

TEST_F(NewsfeedTest, AFailedFirstPageIsAnErrorAndAFailedRefreshKeepsThePosts) {
    signIn();
    // One reply for each load of page 1: the opening one fails, the first refresh succeeds, the
    // second refresh loses its connection.
    answerPage(1, {FakeReply::json(500, Json::object()), FakeReply::json(200, posts({"A"})),
                   FakeReply::drop()});
    openFeed();
    EXPECT_EQ(feedState().error, "Could not load the feed");
    EXPECT_TRUE(feedState().posts.isEmpty());

    await(feed().refresh());
    EXPECT_EQ(ids(), QStringList{"A"});
    EXPECT_EQ(feedState().error, std::nullopt);

    await(feed().refresh());
    EXPECT_EQ(ids(), QStringList{"A"});
    // The same kind of failure that is an error on an empty feed is kept out of the state once
    // there are posts to show.
    EXPECT_EQ(feedState().error, std::nullopt);
    EXPECT_FALSE(feedState().isLoading);
}

TEST_F(NewsfeedTest, LoadMoreWhileAPageIsOnItsWayAsksForNothing) {
    signIn();
    // The held reply keeps page 1 on its way until release(), so the calls in between meet a feed
    // that is still loading.
    answerPage(1, {FakeReply::json(200, posts({"A"})).held()});
    answerPage(2, {FakeReply::json(200, posts({"B"}))});
    (void)feedState();
    // Reading the state above creates the feed. openFeed cannot be used here, as it would wait for
    // the held page.
    ASSERT_TRUE(backend.waitForRequests(1));
    await(feed().loadMore());
    await(feed().refresh());
    // Both calls returned while page 1 was still held, and neither sent a request.
    EXPECT_EQ(backend.requests().size(), 1);

    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !feedState().isLoading; }));
    await(feed().loadMore());
    EXPECT_EQ(ids(), (QStringList{"A", "B"}));
    EXPECT_EQ(requestsTo("PATCH", page(2)), 1);
}

TEST_F(NewsfeedTest, WithoutAUserPagesGoWithAnEmptyIdAndLikesSendNothing) {
    answerPage(1, {FakeReply::json(200, posts({"A"}))});
    openFeed();
    EXPECT_EQ(bodyOf(backend.requests().first())["uid"], "");

    await(feed().toggleLike(feedState().posts.first()));
    signIn(std::nullopt);  // a user without a backend id is no liker either
    await(feed().toggleLike(feedState().posts.first()));
    // The one request is the page load; neither attempt to like reached the backend.
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(feedState().posts.first().likeCount, 0);
}

TEST_F(NewsfeedTest, LikesApplyAtOnceAndARefusalPutsThemBack) {
    signIn();
    // A is an ordinary post. Z has m1 among its likers but a count of 0, and T is already at the
    // upper limit, so unliking Z and liking T would each step out of range.
    const Json page1 = Json::array({post("A", {{"likers", {"x"}}, {"likeCount", 1}}),
                                    post("Z", {{"likeCount", 0}, {"likers", {"m1"}}}),
                                    post("T", {{"likeCount", 1 << 30}})});
    answerPage(1, {FakeReply::json(200, page1)});
    backend.on("PATCH", "api/v7/newsfeed/posts/like/A",
               {FakeReply::json(200, {{"ok", true}}), FakeReply::json(500, Json::object())});
    backend.on("PATCH", "api/v7/newsfeed/posts/like/Z", {FakeReply::json(200, {{"ok", true}})});
    backend.on("PATCH", "api/v7/newsfeed/posts/like/T", {FakeReply::json(200, {{"ok", true}})});
    openFeed();
    const auto postAt = [&](int i) { return feedState().posts[i]; };

    await(feed().toggleLike(postAt(0)));
    EXPECT_EQ(postAt(0).likers, (QStringList{"x", "m1"}));
    EXPECT_EQ(postAt(0).likeCount, 2);
    // `like` is 1 for a like and 0 for an unlike; the notifier picks it by whether the user is
    // already among the likers.
    EXPECT_EQ(bodyOf(backend.requestsTo("PATCH", "api/v7/newsfeed/posts/like/A").last()),
              (Json{{"uid", "m1"}, {"like", 1}}));

    // Unliking is refused: the like comes back.
    await(feed().toggleLike(postAt(0)));
    EXPECT_EQ(bodyOf(backend.requestsTo("PATCH", "api/v7/newsfeed/posts/like/A").last())["like"],
              0);
    // The refused unlike restores the list in its old order as well as the count.
    EXPECT_EQ(postAt(0).likers, (QStringList{"x", "m1"}));
    EXPECT_EQ(postAt(0).likeCount, 2);

    // Counts stay within 0..2^30.
    await(feed().toggleLike(postAt(1)));
    // 0 - 1 is held at 0, while m1 still leaves the likers.
    EXPECT_EQ(postAt(1).likeCount, 0);
    EXPECT_TRUE(postAt(1).likers.isEmpty());
    await(feed().toggleLike(postAt(2)));
    EXPECT_EQ(postAt(2).likeCount, 1 << 30);
    EXPECT_EQ(postAt(2).likers, QStringList{"m1"});
}

TEST_F(NewsfeedTest, ACommentCountsOnEveryCopyOfThePost) {
    answerPage(1, {FakeReply::json(200, Json::array({post("A", {{"commentCount", 2}}),
                                                     post("B", {{"commentCount", 1 << 30}})}))});
    openFeed();
    feed().incrementCommentCount(QStringLiteral("A"));
    feed().incrementCommentCount(QStringLiteral("B"));
    // An id that is not in the feed is passed over without touching the other posts.
    feed().incrementCommentCount(QStringLiteral("nope"));
    EXPECT_EQ(feedState().posts[0].commentCount, 3);
    EXPECT_EQ(feedState().posts[1].commentCount, 1 << 30);
}
