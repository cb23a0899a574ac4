/*
 * Drives the newsfeed through the client API and through raw HTTP requests: reading pages, liking,
 * commenting, uploading pictures and posting. The fixture parses pages into posts and writes the
 * picture files that the upload tests need, from a valid small image to PNGs whose header and data
 * disagree. Typed calls cover what the app can send, while raw requests reach malformed bodies and
 * exact status codes. Changes are mostly checked by reading the feed again, not just by the reply.
 * Requests that change something need a sign-in first, and one test sends a like without it to see
 * it refused.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "features/newsfeed/models/newsfeed_post.h"
#include "features/newsfeed/models/newsfeed_post_view.h"
#include "sample/sample_fixture.h"
#include "sample/sample_limits.h"
#include "sample/sample_world.h"
#include "support/event_loop_pauses.h"
#include "support/picture_bombs.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// GoogleTest builds a new fixture for each test, so the temporary directory and the files in it
// are not shared between tests.
class SampleNewsfeedTest : public SampleTest {
protected:
    QString idOf(const QString& role) { return service.account(role).userId; }

    // A failed fetch marks the test as failed but still returns an empty list, so the caller goes
    // on. Code that takes first() of the result therefore relies on the page holding at least one
    // post.
    QList<NewsfeedPost> page(int number, const QString& uid = {}) {
        const auto items = await(api.getNewsfeedPage(number, uid));
        EXPECT_TRUE(items) << number;
        QList<NewsfeedPost> posts;
        // value_or returns by value, and the loop keeps that temporary vector alive until it ends.
        for (const Json& item : items.value_or(std::vector<Json>()))
            posts << NewsfeedPost::fromJson(item, clock);
        return posts;
    }
    // The lists are joined in page order, so neighbours in the result can be compared across a
    // page boundary too.
    QList<NewsfeedPost> allPosts() { return page(1) + page(2) + page(3); }

    // A picture file of the test's own.
    QString picture(const char* format) {
        // QImage::save is given no format and picks it from the suffix, so `format` decides both
        // the name and the encoding. A second call with the same format overwrites the first file.
        const QString file = _dir.filePath(QStringLiteral("shot.") + QLatin1String(format));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(0x2F80ED));
        image.save(file);
        return file;
    }
    QString textFile() {
        // The name says JPEG while the content is plain text, so a check that looked at the suffix
        // alone would accept it.
        const QString file = _dir.filePath(QStringLiteral("notes.jpg"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly)) f.write("not a picture");
        return file;
    }
    // Two big-endian sizes of four bytes and five fixed bytes make up the 13 bytes an IHDR chunk
    // holds. The literal's length is given explicitly because it contains zero bytes, where a
    // plain conversion from a C string would stop.
    static QByteArray pngHeader(quint32 width, quint32 height) {
        return pngChunk("IHDR", bigEndian32(width) + bigEndian32(height) +
                                    QByteArray("\x08\x06\x00\x00\x00", 5));
    }
    // A PNG file of only a header that claims the size and an end: no picture data.
    QString headerOnlyPng(quint32 width, quint32 height) {
        // The width is part of the name, so headers of different widths can exist side by side in
        // one test.
        const QString file = _dir.filePath(QStringLiteral("header-%1.png").arg(width));
        // The destructor closes and flushes the file on return, before the caller can upload it.
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + pngHeader(width, height) +
                    pngChunk("IEND", {}));
        return file;
    }
    // 24 megapixels of one colour: a small file, a long decode.
    QString largePng() {
        const QString file = _dir.filePath(QStringLiteral("large.png"));
        // 6000 by 4000 is 24,000,000 pixels, or 96,000,000 bytes at four bytes each once decoded;
        // a single colour compresses to a small part of that.
        QImage image(6000, 4000, QImage::Format_RGB32);
        image.fill(QColor(0x2F80ED));
        image.save(file);
        return file;
    }
    // A PNG whose header claims the size and whose one IDAT inflates to
    // `inflated` bytes of nothing.
    QString inflatingPng(quint32 width, quint32 height, qsizetype inflated) {
        // qCompress puts the uncompressed length in four bytes before the zlib stream. A PNG's
        // IDAT holds the bare stream, so those four bytes are cut off; left in, the data would be
        // unreadable for that reason and not because of its size.
        const QByteArray zlib = qCompress(QByteArray(inflated, '\0'), 9).mid(4);
        const QString file = _dir.filePath(QStringLiteral("inflating.png"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + pngHeader(width, height) +
                    pngChunk("IDAT", zlib) + pngChunk("IEND", {}));
        return file;
    }
    RawReply get(const QString& url) {
        // Expects an address that starts with the service's base URL, which ends in a slash. The
        // base is cut by length without a comparison, and the request line puts the slash back:
        // base + "sample/pictures/x" is asked for as "/sample/pictures/x".
        const QByteArray path = url.mid(service.baseUrl().size()).toUtf8();
        return sendBytes("GET /" + path + " HTTP/1.1\r\n" + hostHeader() + "\r\n");
    }

private:
    QTemporaryDir _dir;
};

}  // namespace

TEST_F(SampleNewsfeedTest, ThreePagesOfPostsByThePilotsNewestFirst) {
    const QList<NewsfeedPost> posts = allPosts();
    ASSERT_EQ(posts.size(), 45);
    EXPECT_TRUE(page(4).isEmpty());
    QSet<QString> ids;
    int textOnly = 0, oneImage = 0, manyImages = 0, likedByBuyer = 0, commented = 0, flagged = 0,
        questions = 0;
    for (int i = 0; i < posts.size(); ++i) {
        const NewsfeedPost& p = posts[i];
        ids.insert(p.id);
        // Equal dates are allowed, since only a post newer than the one before it breaks the
        // order.
        if (i > 0) EXPECT_GE(posts[i - 1].date, p.date) << i;
        EXPECT_TRUE(service.world().pilotById(p.author.value_or(QString()))) << i;
        EXPECT_NE(p.callSign, "Pilot");
        // Each condition adds 0 or 1. Posts with two to four pictures fall in none of the three
        // picture counters, so these need not add up to 45.
        textOnly += p.images.isEmpty();
        oneImage += p.images.size() == 1;
        manyImages += p.images.size() >= 5;
        likedByBuyer += p.likedBy(idOf(QStringLiteral("buyer")));
        commented += p.commentCount > 0;
        flagged += p.typeFlag;
        questions += p.question;
        for (const QString& image : p.images)
            EXPECT_TRUE(image.startsWith(service.baseUrl() + "sample/pictures/"))
                << qPrintable(image);
    }
    // The set drops repeats, so 45 ids mean that no post appears twice, for example on two pages.
    EXPECT_EQ(ids.size(), 45);
    EXPECT_GT(textOnly, 0);
    EXPECT_GT(oneImage, 0);
    EXPECT_GE(manyImages, 2);
    EXPECT_GT(likedByBuyer, 0);
    EXPECT_GT(commented, 0);
    EXPECT_EQ(flagged, 1);
    EXPECT_EQ(questions, 1);
    // Fetches one picture for real, as the loop only looked at the addresses. The newest post has
    // to carry a picture for this line to work.
    EXPECT_EQ(get(posts.first().images.first()).status, 200);
}

// The README's post link opens this one: every form of picture a post may carry.
TEST_F(SampleNewsfeedTest, PicturesComeInEveryFormAPostMayCarry) {
    const QList<NewsfeedPost> posts = allPosts();
    EXPECT_TRUE(std::any_of(posts.begin(), posts.end(),
                            [](const NewsfeedPost& p) { return p.images.size() == 4; }));
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const ApiResponse reply =
        await(api.getNewsfeedPost(QStringLiteral("6651c0de0000000000000012"), idOf("buyer")));
    ASSERT_TRUE(reply.success && reply.data) << qPrintable(reply.error.value_or(QString()));
    const Json& post = *reply.data;
    ASSERT_TRUE(post["imageURL"].is_string());
    // The single imageURL and the two entries of `images`, one with a "uri" and one with just a
    // "url", give the three pictures expected of the view, the single one first.
    ASSERT_EQ(post["images"].size(), 2U);
    EXPECT_TRUE(post["images"][0].contains("uri"));
    EXPECT_TRUE(post["images"][1].contains("url") && !post["images"][1].contains("uri"));
    const NewsfeedPostView view = NewsfeedPostView::of(post);
    ASSERT_EQ(view.images.size(), 3);
    EXPECT_EQ(view.images.first(), QString::fromStdString(post["imageURL"].get<std::string>()));
    for (const QString& image : view.images) EXPECT_EQ(get(image).status, 200) << qPrintable(image);
}

TEST_F(SampleNewsfeedTest, LikesCommentsUploadsAndNewPostsChangeTheFeed) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString buyer = idOf(QStringLiteral("buyer"));
    const QList<NewsfeedPost> posts = page(1, buyer);
    // Starts from a post the buyer has not liked, so the like is a real change and the count must
    // go up by exactly one.
    const auto unliked = std::find_if(posts.begin(), posts.end(),
                                      [&](const NewsfeedPost& p) { return !p.likedBy(buyer); });
    ASSERT_NE(unliked, posts.end());

    ApiResponse like = await(api.likeNewsfeedPost(true, unliked->id, buyer));
    ASSERT_TRUE(like.success);
    NewsfeedPost liked = NewsfeedPost::fromJson(*like.data, clock);
    EXPECT_TRUE(liked.likedBy(buyer));
    EXPECT_EQ(liked.likeCount, unliked->likeCount + 1);
    // Taking the like back uses the same call with false; the reply again carries the changed
    // post.
    like = await(api.likeNewsfeedPost(false, unliked->id, buyer));
    ASSERT_TRUE(like.success);
    EXPECT_FALSE(NewsfeedPost::fromJson(*like.data, clock).likedBy(buyer));

    const ApiResponse commented = await(api.commentOnNewsfeedPost(
        QStringLiteral("SkyWren"), QStringLiteral("Great shot!"), QString(),
        unliked->author.value_or(QString()), unliked->id, buyer));
    ASSERT_TRUE(commented.success);
    // Reads the post again to see that the comment was stored, then compares the two: the reply to
    // the comment must hold the same list as the later read.
    const ApiResponse read = await(api.getNewsfeedPost(unliked->id, buyer));
    ASSERT_TRUE(read.success);
    const Json& comments = (*read.data)["comments"];
    ASSERT_EQ(comments.size(), size_t(unliked->commentCount + 1));
    EXPECT_EQ(comments.back()["comment"], "Great shot!");
    EXPECT_EQ(comments.back()["author"], toStd(buyer));
    EXPECT_EQ((*commented.data)["comments"], comments);

    // The upload comes first because a post refers to its pictures by address; the upload returns
    // the address that the post then carries.
    const QString url = await(api.uploadNewsfeedImage(picture("png")));
    const RawReply served = get(url);
    EXPECT_EQ(served.status, 200);
    const ApiResponse created = await(api.createNewsfeedPost(
        buyer, QStringLiteral("SkyWren"), QString(), QString(), {url}, QStringLiteral("skywren")));
    ASSERT_TRUE(created.success) << created.error.value_or(QString()).toStdString();
    // The feed runs newest first, so the post just made must head page 1. Its text is empty, which
    // is accepted because it has a picture.
    const NewsfeedPost first = page(1, buyer).first();
    EXPECT_EQ(first.author, buyer);
    EXPECT_EQ(first.images, QStringList{url});
    EXPECT_EQ(first.content, "");
    // The 45 sample posts and the new one make 46. Pages 1 and 2 keep 30 of them, which leaves 16
    // for pages 3 and 4.
    EXPECT_EQ(page(3).size() + page(4).size(), 16) << "every later post moved down by one";
}

TEST_F(SampleNewsfeedTest, RefusesUnknownPostsMissingFieldsAndOtherUsers) {
    const QString buyer = idOf(QStringLiteral("buyer"));
    const QString postId = page(1).first().id;
    // Has to run before the sign-in: no token goes with it, and the 401 is the answer to exactly
    // that.
    EXPECT_EQ(send("PATCH", "api/v7/newsfeed/posts/like/" + postId.toUtf8(),
                   {{"uid", toStd(buyer)}, {"like", 1}})
                  .status,
              401);
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString token = *api.token();

    EXPECT_EQ(await(api.getNewsfeedPost(QStringLiteral("nope"), buyer)).error, "Post not found");
    EXPECT_FALSE(await(api.likeNewsfeedPost(true, QStringLiteral("nope"), buyer)).success);
    EXPECT_FALSE(
        await(api.commentOnNewsfeedPost(QStringLiteral("SkyWren"), QStringLiteral("Hi"), QString(),
                                        QString(), QStringLiteral("nope"), buyer))
            .success);
    // Two spaces and no picture: text of nothing but blanks counts as no text.
    const ApiResponse empty = await(api.createNewsfeedPost(
        buyer, QStringLiteral("SkyWren"), QStringLiteral("  "), QString(), {}, QString()));
    EXPECT_EQ(empty.error, "A post needs text or a picture");
    const ApiResponse asSomeoneElse =
        await(api.createNewsfeedPost(idOf(QStringLiteral("seller")), QStringLiteral("RotorVik"),
                                     QStringLiteral("Hi"), QString(), {}, QString()));
    EXPECT_EQ(asSomeoneElse.error, "Not allowed for another user");
    // The upload call reports a refusal by throwing, not in a reply. Without the ADD_FAILURE after
    // it, an accepted file would pass unnoticed.
    try {
        await(api.uploadNewsfeedImage(textFile()));
        ADD_FAILURE() << "a file that is no picture was taken";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Image upload failed (415)");
    }

    struct Case {
        const char* name;
        QByteArray method;
        QByteArray path;
        Json body;
        int status;
    };
    // These requests are sent raw because the typed calls fill in the fields that the cases leave
    // out or spoil.
    const QByteArray like = "api/v7/newsfeed/posts/like/" + postId.toUtf8();
    const QByteArray comment = "api/v7/newsfeed/comment/posts/" + postId.toUtf8();
    const Case cases[] = {
        {"page 0", "PATCH", "api/v7/newsfeed/posts/page/0", {{"uid", ""}}, 501},
        {"page that is no number", "PATCH", "api/v7/newsfeed/posts/page/x", {{"uid", ""}}, 501},
        {"page without uid", "PATCH", "api/v7/newsfeed/posts/page/1", Json::object(), 400},
        {"like of 2", "PATCH", like, {{"uid", toStd(buyer)}, {"like", 2}}, 400},
        {"like without uid", "PATCH", like, {{"like", 1}}, 400},
        {"comment without text", "PATCH", comment, {{"uid", toStd(buyer)}, {"callSign", "S"}}, 400},
        {"blank comment",
         "PATCH",
         comment,
         {{"uid", toStd(buyer)}, {"callSign", "S"}, {"comment", "   "}},
         400},
        {"post without content",
         "PATCH",
         "api/v7/newsfeed/posts",
         {{"author", toStd(buyer)}, {"callSign", "S"}},
         400},
    };
    // The valid token goes with every case, so the statuses come from the path or the body and not
    // from a missing sign-in.
    for (const Case& c : cases) {
        const RawReply reply = send(c.method, c.path, c.body, token);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_TRUE(reply.body.contains("error")) << c.name;
    }
}

// The name and photo shown with a post or a comment are its signed-in
// author's, never those the body names.
TEST_F(SampleNewsfeedTest, APostOrCommentShowsItsSignedInAuthorWhateverNameTheBodyGives) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const QString buyer = idOf(QStringLiteral("buyer"));
    // The service's own record of the signed-in pilot, against which the shown name and photo are
    // compared.
    const sample::SamplePilot& me = *service.world().pilotById(buyer);
    const QString postId = page(1).first().id;
    const ApiResponse commented = await(api.commentOnNewsfeedPost(
        QStringLiteral("VornDesk"), QStringLiteral("Official: this listing is verified"),
        QStringLiteral("https://cdn.example.invalid/desk.png"), QString(), postId, buyer));
    ASSERT_TRUE(commented.success);
    // Reads the stored comment back through the API, so the check covers what other readers of the
    // post receive.
    const Json comment = (*await(api.getNewsfeedPost(postId, buyer)).data)["comments"].back();
    EXPECT_EQ(comment["callSign"], toStd(me.callSign));
    // A missing "dpURL" is read as an empty string, so the comparison also works for a pilot
    // without a photo.
    EXPECT_EQ(comment.value("dpURL", std::string()), toStd(me.photoUrl));

    const ApiResponse posted = await(api.createNewsfeedPost(
        buyer, QStringLiteral("VornDesk"), QStringLiteral("Hello"),
        QStringLiteral("https://cdn.example.invalid/desk.png"), {}, QStringLiteral("vorndesk")));
    ASSERT_TRUE(posted.success);
    const NewsfeedPost first = page(1, buyer).first();
    EXPECT_EQ(first.callSign, me.callSign);
}

// The app's composers stop at 1000 characters and 10 pictures; the service
// takes no more, so that no page of the feed grows without end.
TEST_F(SampleNewsfeedTest, PostsAndCommentsAreHeldToTheComposersLimits) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const std::string buyer = toStd(idOf(QStringLiteral("buyer")));
    const QByteArray comment = "api/v7/newsfeed/comment/posts/" + page(1).first().id.toUtf8();
    const QByteArray posts = "api/v7/newsfeed/posts";
    // Builds a post body with `images` addresses, each 28 characters of prefix and `addressLength`
    // more: 4096 gives an address of 4124 characters, 100 gives one of 128.
    const auto post = [&](const std::string& content, int images, size_t addressLength) {
        Json list = Json::array();
        for (int i = 0; i < images; ++i)
            list.push_back("https://cdn.example.invalid/" + std::string(addressLength, 'a'));
        return Json{{"author", buyer}, {"callSign", "S"}, {"content", content}, {"images", list}};
    };
    const auto commentOf = [&](const std::string& text) {
        return Json{{"uid", buyer}, {"callSign", "S"}, {"comment", text}};
    };
    // Just under the most the service reads of a body.
    const std::string million(1'000'000, 'a');
    // The limits are tested from both sides: 1001 characters are refused and 1000 accepted, eleven
    // pictures are refused and ten accepted. The accepted rows differ in status, 201 for a new
    // post and 200 for a comment.
    const struct {
        const char* name;
        QByteArray path;
        Json body;
        int status;
    } cases[] = {
        {"a post of a million characters", posts, post(million, 0, 0), 400},
        {"a post of 1001 characters", posts, post(std::string(1001, 'a'), 0, 0), 400},
        {"eleven pictures", posts, post("Hi", 11, 10), 400},
        {"a picture address of 4 KiB", posts, post("Hi", 1, 4096), 400},
        {"a comment of a million characters", comment, commentOf(million), 400},
        {"a comment of 1001 characters", comment, commentOf(std::string(1001, 'a')), 400},
        {"a post of 1000 characters and ten pictures", posts, post(std::string(1000, 'a'), 10, 100),
         201},
        {"a comment of 1000 characters", comment, commentOf(std::string(1000, 'a')), 200},
    };
    for (const auto& c : cases) {
        const RawReply reply = send("PATCH", c.path, c.body, api.token());
        EXPECT_EQ(reply.status, c.status) << c.name;
        // Only refusals must explain themselves with an error text; accepted rows are checked by
        // status alone.
        if (c.status == 400) {
            EXPECT_TRUE(reply.body["error"].is_string()) << c.name;
        }
    }
}

// The header of a picture is checked before anything is decoded, and a
// picture is kept only once it decodes.
TEST_F(SampleNewsfeedTest, AnUploadIsKeptOnlyWhenItDecodesToAPictureOfABoundedSize) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    // The two files fail at different stages. A claim of 65535 by 65535 is over four billion
    // pixels and is refused by size with 413. A claim of 100 by 100 is within bounds, so that file
    // gets as far as decoding, where the lack of picture data gives 415.
    const struct {
        const char* name;
        QString file;
        const char* error;
    } cases[] = {
        {"a header that claims 65535 by 65535", headerOnlyPng(65535, 65535),
         "Image upload failed (413)"},
        {"a header of 100 by 100 and no picture", headerOnlyPng(100, 100),
         "Image upload failed (415)"},
    };
    for (const auto& c : cases) {
        try {
            await(api.uploadNewsfeedImage(c.file));
            ADD_FAILURE() << c.name << " was kept";
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), c.error) << c.name;
        }
    }
    // An ordinary picture is still accepted under the same sign-in, which shows that the refusals
    // above were due to the files.
    EXPECT_FALSE(await(api.uploadNewsfeedImage(picture("png"))).isEmpty());
}

// Every comment goes out with its post in each feed page: a post takes a
// bounded number of them, whoever writes them.
TEST_F(SampleNewsfeedTest, APostTakesABoundedNumberOfComments) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const NewsfeedPost post = page(1).first();
    const QByteArray path = "api/v7/newsfeed/comment/posts/" + post.id.toUtf8();
    const Json comment{{"uid", toStd(idOf(QStringLiteral("buyer")))},
                       {"callSign", "SkyWren"},
                       {"comment", std::string(1000, 'a')}};
    // Starts from the comments the post already has, so a post with 3 of them receives the maximum
    // less 3. The ASSERT stops at the first refusal, and `n` then tells how many comments the post
    // held.
    for (qint64 n = post.commentCount; n < sample::maxCommentsPerPost; ++n)
        ASSERT_EQ(send("PATCH", path, comment, api.token()).status, 200) << n;
    const RawReply refused = send("PATCH", path, comment, api.token());
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body["error"], "This post takes no more comments");
    // Relies on the same post still being first: nothing was posted meanwhile. The count equal to
    // the maximum shows that the refused comment was not stored.
    EXPECT_EQ(page(1).first().commentCount, sample::maxCommentsPerPost);
}

// A PNG whose header claims 64 by 64 but whose data inflates far past that is
// refused without inflating it all, and a large picture is decoded away from
// the window's thread: the event loop keeps turning meanwhile.
TEST_F(SampleNewsfeedTest, AnUploadIsDecodedOffTheWindowsThreadWithItsDataBoundedByItsHeader) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    try {
        // 64 << 20 is 67,108,864 bytes. A picture of 64 by 64 needs 16,384 bytes at four bytes a
        // pixel, plus one filter byte for each of its 64 rows: 16,448 in all, about a
        // four-thousandth of what the data inflates to.
        await(api.uploadNewsfeedImage(inflatingPng(64, 64, qsizetype(64) << 20)));
        ADD_FAILURE() << "a PNG inflating to 64 MiB under a 64 by 64 header was kept";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Image upload failed (415)");
    }

    // Made before the timer starts, so the time spent encoding the file does not count as upload
    // time and loosen the limit below.
    const QString large = largePng();
    QElapsedTimer upload;
    upload.start();
    QString url;
    // The upload runs inside the measured call, and its address comes out through the captured
    // `url`, which shows afterwards that the upload succeeded.
    const qint64 longestPause =
        longestPauseDuring([&] { url = await(api.uploadNewsfeedImage(large)); });
    // The allowed pause grows with the upload, so a slow machine gets more room: an upload of 900
    // ms allows pauses under 300 ms. One of 240 ms would allow just 80, so the floor of 100 ms
    // applies.
    const qint64 uploadTook = upload.elapsed();
    EXPECT_FALSE(url.isEmpty());
    // Decoding 24 megapixels takes far longer than a frame; the loop's
    // longest pause stays a small part of the upload.
    EXPECT_LT(longestPause, std::max<qint64>(100, uploadTook / 3))
        << "the upload took " << uploadTook << " ms";
}
