/*
 * Checks the parts that API operations are made of, first alone and then in whole requests. The
 * plain tests apply success tests, refusal texts and the path and query encoders to values made up
 * on the spot. The RestTest cases send operations to the fake backend and check both the caller's
 * result and the recorded request. An operation that needs the session token ends without a
 * request until setAuthToken has run.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

api::Reply reply(int status, const QByteArray& body) {
    return api::Reply(status, body);
}

}  // namespace

TEST(SuccessTests, JudgeStatusAndReplyAsDocumented) {
    // Fail means that the test returned false, ShapeFailure that it threw ReplyError because the
    // body could not be read in the form it needs.
    enum Outcome { Pass, Fail, ShapeFailure };
    struct Case {
        const char* name;
        api::SuccessTest test;
        int status;
        QByteArray body;
        Outcome outcome;
    };
    // The status is judged before the body: S-ONE on a 500 with HTML is false and does not throw.
    // On a list the tests differ: SUCCESS-NOT-FALSE passes, its object-only form is false, and
    // NO-ERROR-KEYS throws. S-ONE compares numbers, so 1 and 1.0 pass but the text "1" does not.
    const Case cases[] = {
        {"OK-200 ignores a body that is not JSON", api::ok200, 200, "<html>", Pass},
        {"OK-200 on 201", api::ok200, 201, "{}", Fail},
        {"OK-200/201", api::ok200or201, 201, "", Pass},
        {"OK-2XX on 204", api::ok2xx, 204, "", Pass},
        {"OK-2XX on 302", api::ok2xx, 302, "", Fail},
        {"S-ONE number", api::sOne, 200, R"({"s":1})", Pass},
        {"S-ONE real one", api::sOne, 200, R"({"s":1.0})", Pass},
        {"S-ONE text", api::sOne, 200, R"({"s":"1"})", Fail},
        {"S-ONE list", api::sOne, 200, "[1]", Fail},
        {"S-ONE wrong status, body unread", api::sOne, 500, "<html>", Fail},
        {"S-ONE-OR-SUCCESS success", api::sOneOrSuccess, 200, R"({"s":0,"success":true})", Pass},
        {"SUCCESS-TRUE text", api::successTrue, 200, R"({"success":"true"})", Fail},
        {"SUCCESS-NOT-FALSE absent", api::successNotFalse, 200, R"({})", Pass},
        {"SUCCESS-NOT-FALSE false", api::successNotFalse, 200, R"({"success":false})", Fail},
        {"SUCCESS-NOT-FALSE list passes", api::successNotFalse, 200, "[]", Pass},
        {"SUCCESS-NOT-FALSE on object, list", api::successNotFalseOnObject, 200, "[]", Fail},
        {"OK-TRUE", api::okTrue, 200, R"({"ok":true})", Pass},
        {"S-D", api::sD, 200, R"({"s":"d"})", Pass},
        {"S-D other text", api::sD, 200, R"({"s":"x"})", Fail},
        {"NO-ERROR-KEYS null counts as absent", api::noErrorKeys({"e"}), 200, R"({"e":null})",
         Pass},
        {"NO-ERROR-KEYS present", api::noErrorKeys({"err", "error"}), 200, R"({"error":"x"})",
         Fail},
        {"NO-ERROR-KEYS on a list", api::noErrorKeys({"e"}), 200, "[]", ShapeFailure},
        {"HAS-KEY", api::hasKey("paID"), 200, R"({"paID":42})", Pass},
        {"HAS-KEY null", api::hasKey("paID"), 200, R"({"paID":null})", Fail},
        {"TOKEN-TEXT", api::tokenText, 200, R"({"token":"t"})", Pass},
        {"TOKEN-TEXT number", api::tokenText, 200, R"({"token":5})", Fail},
        {"body not JSON where read", api::successTrue, 200, "<html>", ShapeFailure},
    };
    for (const Case& c : cases) {
        const api::Reply r = reply(c.status, c.body);
        if (c.outcome == ShapeFailure) {
            EXPECT_THROW(c.test(r), api::ReplyError) << c.name;
        } else {
            EXPECT_EQ(c.test(r), c.outcome == Pass) << c.name;
        }
    }
}

TEST(RefusalTexts, PreferTheReplysErrorTextOnlyWhereAsked) {
    struct Case {
        const char* name;
        api::Refusal refusal;
        QByteArray body;
        std::optional<QString> text;
    };
    // The second text of errorOr is for a body that is not an object: "[]" gives "Failed", while
    // "{}" is an object without an error and gives "Fixed". An error that is not text, such as 5,
    // also falls back to the first text.
    const Case cases[] = {
        {"error text", api::errorOr("Fixed"), R"({"error":"Taken"})", "Taken"},
        {"error not text", api::errorOr("Fixed"), R"({"error":5})", "Fixed"},
        {"fixed ignores error", api::fixed("Fixed"), R"({"error":"Taken"})", "Fixed"},
        {"not an object", api::errorOr("Fixed", "Failed"), "[]", "Failed"},
        {"object without error", api::errorOr("Fixed", "Failed"), "{}", "Fixed"},
        {"no text", api::Refusal{}, R"({"error":"Taken"})", std::nullopt},
    };
    for (const Case& c : cases) {
        const api::Reply r = reply(400, c.body);
        r.json();
        EXPECT_EQ(c.refusal.textFor(r), c.text) << c.name;
    }
}

TEST(PathAndQuery, EncodeParametersAsOneSegmentAndAsQueryComponents) {
    // The slash, question mark and hash are encoded so that the value stays within one path
    // segment. A space becomes %20 here but + in a query, and é becomes the two bytes of its UTF-8
    // form.
    EXPECT_EQ(api::segment(QStringLiteral("a/b?c d#é")), QStringLiteral("a%2Fb%3Fc%20d%23%C3%A9"));
    EXPECT_EQ(api::segment(7), QStringLiteral("7"));
    // A parameter without a value is dropped together with its name. A literal plus becomes %2B,
    // because a bare + stands for a space. Names are encoded too, as the brackets show.
    EXPECT_EQ(api::query({{"q", QStringLiteral("fpv & more+")},
                          {"skipped", std::nullopt},
                          {"prefill[email]", QStringLiteral("a~b.c_d-e")}}),
              QStringLiteral("?q=fpv+%26+more%2B&prefill%5Bemail%5D=a~b.c_d-e"));
    // With every parameter absent the result is empty, without a lone question mark.
    EXPECT_EQ(api::query({{"none", std::nullopt}}), QString());
}

TEST_F(RestTest, BodiesKeepKeyOrderAndRealsWithEveryVerb) {
    await(api->setAuthToken(QStringLiteral("session")));
    // DELETE is in the list because it must carry a JSON body just as the other two do.
    for (const char* verb : {"POST", "PATCH", "DELETE"}) {
        backend.on(verb, "api/v7/x/1", {FakeReply::empty(200)});
        EXPECT_TRUE(
            await(api->flag({.verb = verb,
                             .path = QStringLiteral("api/v7/x/") + api::segment(1),
                             .body =
                                 [] {
                                     return Json{{"uid", "u"}, {"price", 1500.0}, {"paID", 12}};
                                 },
                             .test = api::ok200})))
            << verb;
    }
    ASSERT_EQ(backend.requests().size(), 3);
    for (const RecordedRequest& r : backend.requests()) {
        // The keys are not in alphabetical order, so a JSON type that sorts them would give paID
        // first. The price must stay 1500.0 and not shrink to 1500, which would read as an
        // integer.
        EXPECT_EQ(r.body, R"({"uid":"u","price":1500.0,"paID":12})") << r.method.constData();
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        EXPECT_EQ(r.header("Authorization"), "Bearer session");
    }
    EXPECT_EQ(backend.requests()[2].method, "DELETE");
}

TEST_F(RestTest, BearerFollowsTheTokenKind) {
    backend.on("GET", "api/v7/p", {FakeReply::json(200, Json::object())});
    // Sends the same GET each time, so the bearer and the token held at that moment are all that
    // differ.
    const auto sendWith = [&](api::Bearer bearer) {
        return await(api->flag({.verb = "GET",
                                .path = QStringLiteral("api/v7/p"),
                                .bearer = bearer,
                                .test = api::ok200}));
    };
    // This call fails before anything is sent, so it takes no place in the record and the next
    // call is at index 0.
    EXPECT_FALSE(sendWith(api::Bearer::session()));
    EXPECT_TRUE(backend.requests().isEmpty()) << "nothing is sent without a session token";
    EXPECT_TRUE(sendWith(api::Bearer::sessionWhenHeld()));
    EXPECT_TRUE(sendWith(api::Bearer::firebaseIdToken(QString())));
    // The calls above run without a session token and those below with one, so the order of these
    // lines is part of the test.
    await(api->setAuthToken(QStringLiteral("session")));
    EXPECT_TRUE(sendWith(api::Bearer::sessionWhenHeld()));
    EXPECT_TRUE(sendWith(api::Bearer::none()));

    const auto& r = backend.requests();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].header("Authorization"), std::nullopt);
    // An empty ID token still sends the header, with nothing after "Bearer ", while
    // sessionWhenHeld without a token leaves the header out.
    EXPECT_EQ(r[1].header("Authorization"), "Bearer ");
    EXPECT_EQ(r[2].header("Authorization"), "Bearer session");
    // No header is sent here although a session token is held by then.
    EXPECT_EQ(r[3].header("Authorization"), std::nullopt);
    EXPECT_EQ(r[0].header("Content-Type"), std::nullopt) << "a GET sends no Content-Type";
}

TEST_F(RestTest, ResultFamiliesWithoutASessionTokenSendNothing) {
    // The row names no bearer, and the default one needs a session token.
    const api::Operation row{
        .verb = "PATCH", .path = QStringLiteral("api/v7/p"), .test = api::ok200};
    EXPECT_FALSE(await(api->flag(row)));
    const ApiResponse response = await(api->apiResponse(row));
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.error, "Not authenticated");
    // The decoder would give 1, so -1 shows that the fallback was used instead.
    EXPECT_EQ(await(api->value<int>(
                  row, [](const api::Reply&) { return 1; }, -1)),
              -1);
    try {
        await(api->throwing<int>(row, [](const api::Reply&) { return 1; }));
        ADD_FAILURE() << "throwing family must throw";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.toString(), "Exception: Not authenticated");
    }
    // Checked after all four result families, so none of them may have sent a request.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(RestTest, RecordFamilyTellsSuccessRefusalAndTransportFailure) {
    await(api->setAuthToken(QStringLiteral("session")));
    struct Case {
        const char* name;
        FakeReply reply;
        api::Decode decode;
        ApiResponse expected;
    };
    const Json accepted{{"s", 1}, {"id", "x"}};
    // The decode order decides what an HTML 500 becomes: body first, parsing fails at character 1
    // and gives a network error; status first, the status refuses it and "Fixed" is used. A 404
    // with a JSON error parses either way, so its own text "Gone" wins over "Fixed". An empty 200
    // fails too when the body is decoded.
    const Case cases[] = {
        {"success carries the reply",
         FakeReply::json(200, accepted),
         api::Decode::bodyFirst,
         {true, std::nullopt, accepted}},
        {"4xx with error text is a refusal",
         FakeReply::json(404, {{"error", "Gone"}}),
         api::Decode::bodyFirst,
         {false, "Gone", std::nullopt}},
        {"body first: HTML 500 is a transport failure",
         FakeReply::text(500, "<html>"),
         api::Decode::bodyFirst,
         {false, "Network error: FormatException: Unexpected character (at character 1)",
          std::nullopt}},
        {"status first: HTML 500 is a refusal",
         FakeReply::text(500, "<html>"),
         api::Decode::statusFirst,
         {false, "Fixed", std::nullopt}},
        {"empty body decoded",
         FakeReply::empty(200),
         api::Decode::bodyFirst,
         {false, "Network error: FormatException: Unexpected end of input (at character 1)",
          std::nullopt}},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/r", {c.reply});
        const ApiResponse r = await(api->apiResponse({.verb = "POST",
                                                      .path = QStringLiteral("api/v7/r"),
                                                      .test = api::sOne,
                                                      .decode = c.decode,
                                                      .refusal = api::errorOr("Fixed")}));
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.error, c.expected.error) << c.name;
        // On success the whole reply is handed over, including keys such as id that the success
        // test does not read.
        EXPECT_EQ(r.data, c.expected.data) << c.name;
    }
}

TEST_F(RestTest, TransportFailuresBecomeNetworkErrors) {
    // The short limit ends the stalled replies quickly. It is set before makeApi() so that the new
    // api uses it.
    limits.request = 150ms;
    api = makeApi();
    await(api->setAuthToken(QStringLiteral("session")));
    struct Case {
        const char* name;
        FakeReply reply;
        QString errorStart;
    };
    // A stall inside the body must time out just like one before the head, so the limit covers the
    // complete reply. The dropped connection is held only to the common prefix, since the rest of
    // its text is not what this test is about.
    const Case cases[] = {
        {"stall before the head", FakeReply::stallBeforeHeaders(),
         "Network error: TimeoutException: no complete reply within 150ms"},
        {"stall in the body", FakeReply::stallMidBody(200, R"({"s":1,"padding":"xxxx"})"),
         "Network error: TimeoutException: no complete reply within 150ms"},
        {"dropped connection", FakeReply::drop(), "Network error: "},
    };
    for (const Case& c : cases) {
        backend.on("GET", "api/v7/t", {c.reply});
        const ApiResponse r = await(api->apiResponse(
            {.verb = "GET", .path = QStringLiteral("api/v7/t"), .test = api::ok200}));
        EXPECT_FALSE(r.success) << c.name;
        EXPECT_TRUE(r.error.value_or(QString()).startsWith(c.errorStart))
            << c.name << ": " << r.error->toStdString();
    }
}

TEST_F(RestTest, RedirectsAreNotFollowed) {
    backend.on("GET", "api/v7/old", {FakeReply::empty(302).header("Location", "/api/v7/new")});
    // The target would answer 200, so following the redirect would show in the status and as a
    // second request.
    backend.on("GET", "api/v7/new", {FakeReply::json(200, Json::object())});
    // With no success test given, the 302 reaches the decoder, which hands its status back.
    const int status = await(api->value<int>(
        {.verb = "GET", .path = QStringLiteral("api/v7/old"), .bearer = api::Bearer::none()},
        [](const api::Reply& r) { return r.status(); }));
    EXPECT_EQ(status, 302);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(RestTest, MultipartStreamsTheFileAsItsOnlyPart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Picture.JPG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each copy holds a line break followed by two dashes, the way a multipart delimiter begins,
    // so the content must not be taken for the end of the part. With 26 bytes repeated 1000 times
    // the file has 26,000.
    const QByteArray bytes =
        QByteArray("\xff\xd8\x00binary\r\n--not-a-boundary", 26).repeated(1000);
    file.write(bytes);
    // The upload reads the file by its path, so buffered bytes have to be on disk first.
    file.close();
    await(api->setAuthToken(QStringLiteral("session")));
    backend.on("POST", "api/v7/ip/dpupload",
               {FakeReply::json(200, {{"Location", "https://cdn/p.jpg"}})});

    // The name sent is photo.jpg although the file on disk is Picture.JPG, so the recorded name
    // must come from the operation and not from the path. Location is read as a key of the JSON
    // body, not as a reply header.
    const QString location = await(api->throwing<QString>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/ip/dpupload"),
         .test = api::ok200,
         .file = platform::MultipartFile{"file", QStringLiteral("photo.jpg"),
                                         "application/octet-stream", path}},
        [](const api::Reply& r) { return r.text("Location").value_or(QString()); }));

    EXPECT_EQ(location, "https://cdn/p.jpg");
    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest& r = backend.requests()[0];
    EXPECT_EQ(r.header("Authorization"), "Bearer session");
    // Only the start is compared, because the boundary parameter follows it.
    EXPECT_TRUE(r.header("Content-Type").value_or("").startsWith("multipart/form-data"));
    ASSERT_EQ(r.parts.size(), 1);
    EXPECT_EQ(r.parts[0].name, "file");
    EXPECT_EQ(r.parts[0].fileName, "photo.jpg");
    EXPECT_EQ(r.parts[0].contentType, "application/octet-stream");
    EXPECT_EQ(r.parts[0].body, bytes);
}
