/*
 * Calls the newsfeed methods of an API service against a recording fake backend and checks both
 * ends: the request that went out and the value that came back. A test sets the fake's reply for a
 * method and path, awaits the call, then reads the recorded request or compares the result. The
 * session token is shared state of the fixture's service, so whether sign-in has run decides which
 * calls may reach the backend. Reading a page reports failure as nullopt, the single-post calls as
 * an ApiResponse, and the upload by throwing, which failureOf turns into text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "community/throwing_outcome.h"
#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// GoogleTest builds a new fixture object for each test, so the temporary folder is not shared
// between tests. Signing in is left to the test body because some tests check what happens before
// it.
class NewsfeedTest : public RestTest {
protected:
    // Waits until the token is stored, so the next call already sends "Bearer session".
    void signIn() { await(api->setAuthToken(QStringLiteral("session"))); }

    // A file under a folder whose name has a dot, so that the extension can
    // only come from the file's own name.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        // QFile does not create missing folders, so the folder has to exist before the file is
        // opened. A repeated mkpath on an existing folder still succeeds, which lets one test
        // write several files.
        QDir(dir.path()).mkpath(QStringLiteral("shots.2024"));
        const QString path = dir.filePath(QStringLiteral("shots.2024/") + name);
        // The QFile is closed when the function returns, so the bytes are on disk before a caller
        // passes the path to an upload.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
        return path;
    }

    // Removes its folder when the fixture is destroyed, so a path from writeFile must not be used
    // after the test.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(NewsfeedTest, RequestsCarryTheirPathAndBodyInKeyOrder) {
    signIn();
    struct Case {
        const char* name;
        // Returns void: the results are dropped here, since no reply is prepared and the request
        // alone is under test.
        std::function<void(VornApiService&)> call;
        QByteArray method;
        QByteArray path;
        QByteArray body;
    };
    // Bodies are compared byte for byte, so key order counts. Optional values differ in how they
    // disappear: a missing uid gives "{}", and an empty picture, image list or slug loses its key,
    // but an empty owner is still sent as "". The slash in the id "p/1" becomes %2F, which keeps
    // the id within one path segment.
    const Case cases[] = {
        {"page", [](auto& a) { await(a.getNewsfeedPage(2, "u1")); }, "PATCH",
         "api/v7/newsfeed/posts/page/2", R"({"uid":"u1","web":false,"appv":"34.0.0"})"},
        {"post without uid", [](auto& a) { await(a.getNewsfeedPost("p/1", std::nullopt)); }, "POST",
         "api/v7/newsfeed/posts/p%2F1", "{}"},
        {"post with uid", [](auto& a) { await(a.getNewsfeedPost("p1", "u1")); }, "POST",
         "api/v7/newsfeed/posts/p1", R"({"uid":"u1"})"},
        {"new post, everything given",
         [](auto& a) {
             // The argument order is not the key order: the slug is the last argument, yet it
             // stands before dpURL and images in the body.
             await(a.createNewsfeedPost("u1", "Hawk", "Hi", "https://dp", {"i1", "i2"}, "hi"));
         },
         "PATCH", "api/v7/newsfeed/posts",
         R"({"author":"u1","callSign":"Hawk","content":"Hi","slug":"hi","dpURL":"https://dp",)"
         R"("images":["i1","i2"]})"},
        {"new post, empty extras left out",
         [](auto& a) { await(a.createNewsfeedPost("u1", "Hawk", "Hi", "", {}, "")); }, "PATCH",
         "api/v7/newsfeed/posts", R"({"author":"u1","callSign":"Hawk","content":"Hi"})"},
        {"like", [](auto& a) { await(a.likeNewsfeedPost(true, "p1", "u1")); }, "PATCH",
         "api/v7/newsfeed/posts/like/p1", R"({"uid":"u1","like":1})"},
        {"unlike", [](auto& a) { await(a.likeNewsfeedPost(false, "p1", "u1")); }, "PATCH",
         "api/v7/newsfeed/posts/like/p1", R"({"uid":"u1","like":0})"},
        {"comment with picture",
         [](auto& a) {
             // The arguments run callSign, comment, picture, owner, post id, uid. The post id ends
             // up in the path and the others in the body.
             await(a.commentOnNewsfeedPost("Hawk", "Nice", "https://dp", "o1", "p1", "u1"));
         },
         "PATCH", "api/v7/newsfeed/comment/posts/p1",
         R"({"uid":"u1","owner":"o1","callSign":"Hawk","dpURL":"https://dp","comment":"Nice"})"},
        {"comment without picture",
         [](auto& a) { await(a.commentOnNewsfeedPost("Hawk", "Nice", "", "", "p1", "u1")); },
         "PATCH", "api/v7/newsfeed/comment/posts/p1",
         R"({"uid":"u1","owner":"","callSign":"Hawk","comment":"Nice"})"},
    };
    for (const Case& c : cases) {
        // The backend keeps the requests of earlier cases, so the count is taken per case. A
        // growth of exactly one shows that the call sent a single request and that last() belongs
        // to it.
        const auto before = backend.requests().size();
        c.call(*api);
        // Stops the test when nothing was sent, because last() would then be an older case's
        // request or would read an empty list.
        ASSERT_EQ(backend.requests().size(), before + 1) << c.name;
        const RecordedRequest& r = backend.requests().last();
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.path, c.path) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.header("Authorization"), "Bearer session") << c.name;
        EXPECT_EQ(r.header("Content-Type"), "application/json") << c.name;
    }
}

// An empty page and a failed one have to stay distinguishable: a bare [] gives an empty vector, a
// failure gives nullopt. From a res of [post1, 3, "x", post2] the number and the string are
// dropped and the two objects keep their order, so a stray entry does not cost the whole page.
TEST_F(NewsfeedTest, PageKeepsOnlyPostObjectsAndGivesNothingOnAnyFailure) {
    using Posts = std::optional<std::vector<Json>>;
    const Json post1{{"_id", "a"}};
    const Json post2{{"_id", "b"}};
    struct Case {
        const char* name;
        FakeReply reply;
        Posts expected;
    };
    // The 401 reply carries a well-formed res list, so only its status can be the reason for
    // getting nothing. A 200 is not enough either: without a list to read, the page counts as
    // failed.
    const Case cases[] = {
        {"objects of res, others dropped",
         FakeReply::json(200, {{"res", Json::array({post1, 3, "x", post2})}}),
         std::vector<Json>{post1, post2}},
        {"bare empty array", FakeReply::json(200, Json::array()), std::vector<Json>{}},
        {"res not a list", FakeReply::json(200, {{"res", "none"}}), std::nullopt},
        {"no res", FakeReply::json(200, Json::object()), std::nullopt},
        {"401", FakeReply::json(401, {{"res", Json::array({post1})}}), std::nullopt},
        {"not JSON", FakeReply::text(200, "<html>"), std::nullopt},
        {"dropped connection", FakeReply::drop(), std::nullopt},
    };
    for (const Case& c : cases) {
        // Set right before the call because the cases share one method and path, each with its own
        // reply.
        backend.on("PATCH", "api/v7/newsfeed/posts/page/1", {c.reply});
        EXPECT_EQ(await(api->getNewsfeedPage(1, "u1")), c.expected) << c.name;
    }
    // Indexing element 0 below needs at least one recorded request.
    ASSERT_FALSE(backend.requests().isEmpty());
    EXPECT_EQ(backend.requests()[0].header("Authorization"), std::nullopt)
        << "the page is read without a session too";
    EXPECT_EQ(backend.requests()[0].header("Content-Type"), "application/json");
}

// Each call has its own way of judging a reply, so the cases pair a call with a reply and the
// exact record expected. The error texts are compared literally, so rewording one in the service
// breaks its case here.
TEST_F(NewsfeedTest, RecordsTellSuccessRefusalAndFailure) {
    signIn();
    using Call = std::function<ApiResponse(VornApiService&)>;
    const Call post = [](auto& a) { return await(a.getNewsfeedPost("p1", std::nullopt)); };
    // Passes only the three leading arguments and so relies on the defaults for picture, images
    // and slug.
    const Call create = [](auto& a) { return await(a.createNewsfeedPost("u1", "Hawk", "Hi")); };
    const Call like = [](auto& a) { return await(a.likeNewsfeedPost(true, "p1", "u1")); };
    const Call comment = [](auto& a) {
        return await(a.commentOnNewsfeedPost("Hawk", "Nice", "", "o1", "p1", "u1"));
    };
    struct Case {
        const char* name;
        QByteArray method;
        QByteArray path;
        Call call;
        FakeReply reply;
        ApiResponse expected;
    };
    // The null e is deliberate: a post that has the key with a null value is still found, while
    // {"e":"missing"} under the same status 200 becomes "Post not found".
    const Json thePost{{"_id", "p1"}, {"e", nullptr}};
    const Json liked{{"likes", 3}};
    // Creating a post goes by status first: a 201 with an unreadable body succeeds without data,
    // and a refusal uses the reply's error only if that is text, else "Could not post (400)" with
    // the status. Commenting reads the body first, so a 500 with "<html>" reports the parse
    // failure and not the status. A like answered with a list fails despite its 200.
    const Case cases[] = {
        {"post found",
         "POST",
         "api/v7/newsfeed/posts/p1",
         post,
         FakeReply::json(200, thePost),
         {true, std::nullopt, thePost}},
        {"post answered with e",
         "POST",
         "api/v7/newsfeed/posts/p1",
         post,
         FakeReply::json(200, {{"e", "missing"}}),
         {false, "Post not found", std::nullopt}},
        {"post refusal text is fixed",
         "POST",
         "api/v7/newsfeed/posts/p1",
         post,
         FakeReply::json(404, {{"error", "Gone"}}),
         {false, "Post not found", std::nullopt}},
        {"new post 201",
         "PATCH",
         "api/v7/newsfeed/posts",
         create,
         FakeReply::text(201, "<ok>"),
         {true, std::nullopt, std::nullopt}},
        {"new post refused with error",
         "PATCH",
         "api/v7/newsfeed/posts",
         create,
         FakeReply::json(400, {{"error", "Too long"}}),
         {false, "Too long", std::nullopt}},
        {"new post refusal not JSON",
         "PATCH",
         "api/v7/newsfeed/posts",
         create,
         FakeReply::text(500, "<html>"),
         {false, "Could not post (500)", std::nullopt}},
        {"new post error not text",
         "PATCH",
         "api/v7/newsfeed/posts",
         create,
         FakeReply::json(400, {{"error", 5}}),
         {false, "Could not post (400)", std::nullopt}},
        {"new post dropped connection",
         "PATCH",
         "api/v7/newsfeed/posts",
         create,
         FakeReply::drop(),
         {false, "Network error", std::nullopt}},
        {"like",
         "PATCH",
         "api/v7/newsfeed/posts/like/p1",
         like,
         FakeReply::json(200, liked),
         {true, std::nullopt, liked}},
        {"like answered with a list",
         "PATCH",
         "api/v7/newsfeed/posts/like/p1",
         like,
         FakeReply::json(200, Json::array()),
         {false, "Failed to update like", std::nullopt}},
        {"comment answered with err",
         "PATCH",
         "api/v7/newsfeed/comment/posts/p1",
         comment,
         FakeReply::json(200, {{"err", "x"}}),
         {false, "Failed to post comment", std::nullopt}},
        {"comment, body first",
         "PATCH",
         "api/v7/newsfeed/comment/posts/p1",
         comment,
         FakeReply::text(500, "<html>"),
         {false, "Network error: FormatException: Unexpected character (at character 1)",
          std::nullopt}},
    };
    for (const Case& c : cases) {
        backend.on(c.method, c.path, {c.reply});
        // The fields are compared one by one so that a failure shows which part of the record is
        // off.
        const ApiResponse r = c.call(*api);
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.error, c.expected.error) << c.name;
        EXPECT_EQ(r.data, c.expected.data) << c.name;
    }

    // From here on the service has no session, so this has to come after the cases above, which
    // need one.
    await(api->clearAllTokens());
    // Counted after the tokens are cleared, so a request made by the clearing itself would not be
    // mistaken for one of the calls below.
    const auto sent = backend.requests().size();
    for (const Call& call : {post, create, like, comment})
        EXPECT_EQ(call(*api).error, "Not authenticated");
    // An unchanged count shows that the refusal happens before anything is sent.
    EXPECT_EQ(backend.requests().size(), sent);
}

TEST_F(NewsfeedTest, UploadSendsThePictureAsPostWithItsOwnExtension) {
    signIn();
    // The length is passed explicitly: two raw bytes, a space and seven letters make 10. The first
    // two bytes are not valid UTF-8, so any detour through text would change the body.
    const QByteArray bytes("\xff\xd8 picture", 10);
    struct Case {
        QString name;
        QByteArray sentAs;
    };
    // The part after the last dot is lowercased and put behind "post.". A name without a dot is
    // used whole, so "Shot" becomes "post.shot", and quotes are written as %22 because the file
    // name is itself quoted in the part's header.
    const Case cases[] = {
        {"Shot.JPEG", "post.jpeg"},
        {"Shot", "post.shot"},
        {R"(a."b")", "post.%22b%22"},
    };
    // Set once, and expected to answer every upload in the loop.
    backend.on("POST", "api/v7/ip/pupload", {FakeReply::json(200, {{"url", "https://cdn/p.jpg"}})});
    for (const Case& c : cases) {
        EXPECT_EQ(await(api->uploadNewsfeedImage(writeFile(c.name, bytes))), "https://cdn/p.jpg");
        const RecordedRequest& r = backend.requests().last();
        EXPECT_EQ(r.header("Authorization"), "Bearer session");
        ASSERT_EQ(r.parts.size(), 1) << c.name.toStdString();
        EXPECT_EQ(r.parts[0].name, "file");
        EXPECT_EQ(r.parts[0].fileName, c.sentAs) << c.name.toStdString();
        EXPECT_EQ(r.parts[0].contentType, "application/octet-stream");
        EXPECT_EQ(r.parts[0].body, bytes);
    }
}

TEST_F(NewsfeedTest, UploadThrowsItsRefusals) {
    const QString path = writeFile(QStringLiteral("p.jpg"), "jpeg");
    // Starts a new upload on each use, so the same expression can be checked before sign-in and
    // after each changed reply. If nothing is thrown it yields "no failure", which matches none of
    // the expected texts.
    const auto failure = [&] { return failureOf(api->uploadNewsfeedImage(path)); };
    // Has to run before signIn; afterwards this refusal could not be reached.
    EXPECT_EQ(failure(), "Not authenticated");
    EXPECT_TRUE(backend.requests().isEmpty());
    signIn();
    struct Case {
        FakeReply reply;
        QString failure;
    };
    // An absent, empty or non-text url counts as missing. The 413 reply does carry a usable url,
    // which shows that the status is judged too. The unreadable body surfaces as something other
    // than an ApiException, hence the "other: " prefix.
    const Case cases[] = {
        {FakeReply::json(200, Json::object()), "Upload response missing url"},
        {FakeReply::json(200, {{"url", ""}}), "Upload response missing url"},
        {FakeReply::json(200, {{"url", 5}}), "Upload response missing url"},
        {FakeReply::json(413, {{"url", "https://cdn/p.jpg"}}), "Image upload failed (413)"},
        {FakeReply::text(200, "<html>"),
         "other: FormatException: Unexpected character (at character 1)"},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/ip/pupload", {c.reply});
        EXPECT_EQ(failure(), c.failure);
    }
}

TEST_F(NewsfeedTest, MultipartFieldNameIsQuotedAndEscaped) {
    signIn();
    backend.on("POST", "api/v7/up", {FakeReply::empty(200)});
    // Goes straight through throwing because the field name has to be chosen here. The callback's
    // return value, the status, becomes the value of the awaited task.
    const int status = await(api->throwing<int>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/up"),
         .file = platform::MultipartFile{"f\"x\r\nX-Evil: 1", QStringLiteral("a.jpg"),
                                         "application/octet-stream",
                                         writeFile(QStringLiteral("a.jpg"), "x")}},
        [](const api::Reply& r) { return r.status(); }));
    EXPECT_EQ(status, 200);
    ASSERT_EQ(backend.requests().size(), 1);
    ASSERT_EQ(backend.requests()[0].parts.size(), 1);
    // The quote, CR and LF arrive as %22, %0D and %0A, while colon and space stay as they are.
    // Unescaped, the quote would end the name early and the CR LF would start a new header line in
    // the part.
    EXPECT_EQ(backend.requests()[0].parts[0].name, "f%22x%0D%0AX-Evil: 1");
    EXPECT_EQ(backend.requests()[0].parts[0].fileName, "a.jpg");
}
