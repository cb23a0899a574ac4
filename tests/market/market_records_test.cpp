#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "market/market_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using ResponseCall = std::function<QCoro::Task<ApiResponse>()>;

void expectResponse(const ApiResponse& actual, const ApiResponse& expected, const char* name) {
    EXPECT_EQ(actual.success, expected.success) << name;
    EXPECT_EQ(actual.error, expected.error) << name;
    EXPECT_EQ(actual.data, expected.data) << name;
}

// Writes a file under dir (sub-folders created) and gives its path.
QString writeFile(const QTemporaryDir& dir, const QString& relativePath, const QByteArray& bytes) {
    const QString path = dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write test file");
    file.write(bytes);
    return path;
}

}  // namespace

TEST_F(MarketTest, RecordOperationsSendTheirRowAndJudgeTheReply) {
    WalletDetails wallet;
    wallet.firstName = QStringLiteral("Asha");
    wallet.upiId = QStringLiteral("asha@upi");
    const Json walletJson = wallet.toJson();
    const Json errorReply{{"error", "Bad price"}};
    const Json refusedReply{{"success", false}, {"error", "Locked"}};

    struct Case {
        const char* name;
        ResponseCall call;
        QByteArray method;
        QByteArray path;
        QByteArray body;  // empty: none sent
        FakeReply reply;
        ApiResponse expected;
    };
    const Case cases[] = {
        {"create answered 201",
         [&] {
             return api->createListing({{"name", "ESC"}, {"price", 1500.0}});
         },
         "POST",
         "api/v7/market/listings",
         R"({"name":"ESC","price":1500.0})",
         FakeReply::json(201, {{"id", "L9"}}),
         {true, std::nullopt, Json{{"id", "L9"}}}},
        {"create refused keeps the reply as data",
         [&] {
             return api->createListing({{"name", "ESC"}});
         },
         "POST",
         "api/v7/market/listings",
         R"({"name":"ESC"})",
         FakeReply::json(400, errorReply),
         {false, "Bad price", errorReply}},
        {"edit answered 201",
         [&] {
             return api->editListing(QStringLiteral("L/1"), {{"qty", 2}});
         },
         "PATCH",
         "api/v7/market/listings/L%2F1",
         R"({"qty":2})",
         FakeReply::json(201, Json::object()),
         {false, "Failed to edit listing", Json::object()}},
        {"edit told success false",
         [&] {
             return api->editListing(QStringLiteral("L1"), {{"qty", 2}});
         },
         "PATCH",
         "api/v7/market/listings/L1",
         R"({"qty":2})",
         FakeReply::json(200, refusedReply),
         {false, "Locked", refusedReply}},
        {"edit answered a list",
         [&] {
             return api->editListing(QStringLiteral("L1"), {{"qty", 2}});
         },
         "PATCH",
         "api/v7/market/listings/L1",
         R"({"qty":2})",
         FakeReply::json(200, Json::array()),
         {true, std::nullopt, std::nullopt}},
        {"mark sold",
         [&] { return api->markListingSold(QStringLiteral("L1"), true, QStringLiteral("u1")); },
         "PATCH",
         "api/v7/market/listings/L1",
         R"({"uid":"u1","sold":true})",
         FakeReply::json(200, {{"sold", true}}),
         {true, std::nullopt, Json{{"sold", true}}}},
        {"mark sold told success false",
         [&] { return api->markListingSold(QStringLiteral("L1"), true, QStringLiteral("u1")); },
         "PATCH",
         "api/v7/market/listings/L1",
         R"({"uid":"u1","sold":true})",
         FakeReply::json(200, {{"success", false}}),
         {false, "Failed to edit listing", Json{{"success", false}}}},
        {"repost never reads the body",
         [&] { return api->repostListing(QStringLiteral("L1")); },
         "PATCH",
         "api/v7/market/listings/repost/L1",
         "",
         FakeReply::text(200, "<html>"),
         {true, std::nullopt, std::nullopt}},
        {"delete refused without text",
         [&] { return api->deleteListing(QStringLiteral("L1")); },
         "DELETE",
         "api/v7/market/listings/L1",
         "",
         FakeReply::json(500, errorReply),
         {false, std::nullopt, std::nullopt}},
        {"reviews",
         [&] { return api->getReviews(0, QStringLiteral("42")); },
         "PATCH",
         "api/v7/market/reviews/page/0",
         R"({"ratedID":"42"})",
         FakeReply::json(200, {{"reviews", Json::array()}}),
         {true, std::nullopt, Json{{"reviews", Json::array()}}}},
        {"reviews answered a list",
         [&] { return api->getReviews(1, QStringLiteral("42")); },
         "PATCH",
         "api/v7/market/reviews/page/1",
         R"({"ratedID":"42"})",
         FakeReply::json(200, Json::array()),
         {false, "Failed to load reviews", std::nullopt}},
        {"user lookup",
         [&] { return api->getUserFromSlug(QStringLiteral("ace pilot")); },
         "GET",
         "api/v7/users/slug/ace%20pilot",
         "",
         FakeReply::json(404, errorReply),
         {false, "User not found", std::nullopt}},
        {"review refused without text",
         [&] {
             return api->createReview({{"rating", 5}});
         },
         "POST",
         "api/v7/market/review",
         R"({"rating":5})",
         FakeReply::json(400, errorReply),
         {false, std::nullopt, errorReply}},
        {"wallet",
         [&] { return api->getWalletDetails(QStringLiteral("u1")); },
         "GET",
         "api/v7/wallet/u1",
         "",
         FakeReply::json(200, walletJson),
         {true, std::nullopt, walletJson}},
        {"wallet refused",
         [&] { return api->getWalletDetails(QStringLiteral("u1")); },
         "GET",
         "api/v7/wallet/u1",
         "",
         FakeReply::json(500, errorReply),
         {false, "Failed to load wallet details", std::nullopt}},
        {"wallet update",
         [&] { return api->updateWalletDetails(wallet, QStringLiteral("u1")); },
         "PATCH",
         "api/v7/wallet/u1",
         dumpJson(walletJson),
         FakeReply::json(200, Json::object()),
         {true, std::nullopt, Json::object()}},
        {"wallet update told success false",
         [&] { return api->updateWalletDetails(wallet, QStringLiteral("u1")); },
         "PATCH",
         "api/v7/wallet/u1",
         dumpJson(walletJson),
         FakeReply::json(200, refusedReply),
         {false, std::nullopt, refusedReply}},
        {"order answered a list",
         [&] { return api->getOrder(QStringLiteral("order_1")); },
         "GET",
         "api/v7/orders/order_id/order_1",
         "",
         FakeReply::json(200, Json::array()),
         {false, "Failed to load order", std::nullopt}},
        {"order answered HTML",
         [&] { return api->getOrder(QStringLiteral("order_1")); },
         "GET",
         "api/v7/orders/order_id/order_1",
         "",
         FakeReply::text(200, "<html>"),
         {false, "Network error: FormatException: Unexpected character (at character 1)",
          std::nullopt}},
    };
    for (const Case& c : cases) {
        backend.on(c.method, c.path, {c.reply});
        const qsizetype before = backend.requests().size();
        expectResponse(await(c.call()), c.expected, c.name);
        if (const RecordedRequest* r = sentSince(before)) {
            EXPECT_EQ(r->method, c.method) << c.name;
            EXPECT_EQ(r->body, c.body) << c.name;
            EXPECT_EQ(r->header("Authorization"), "Bearer session") << c.name;
            EXPECT_EQ(r->header("Content-Type").has_value(), !c.body.isEmpty()) << c.name;
        }
    }
}

TEST_F(MarketTest, SellerReviewsLookUpTheUserThenReadPageZero) {
    backend.on("PATCH", "api/v7/market/reviews/page/0",
               {FakeReply::json(200, {{"avgRating", 4.5}})});
    struct Case {
        const char* name;
        FakeReply user;
        ApiResponse expected;
    };
    const Case cases[] = {
        {"numeric id",
         FakeReply::json(200, {{"ratedID", 42}}),
         {true, std::nullopt, Json{{"avgRating", 4.5}}}},
        {"no id", FakeReply::json(200, {{"_id", "u1"}}), {false, "User not found", std::nullopt}},
        {"empty id",
         FakeReply::json(200, {{"ratedID", ""}}),
         {false, "User not found", std::nullopt}},
        {"lookup refused",
         FakeReply::json(404, {{"error", "No such user"}}),
         {false, "User not found", std::nullopt}},
    };
    for (const Case& c : cases) {
        backend.on("GET", "api/v7/users/slug/ace", {c.user});
        expectResponse(await(api->getSellerReviews(QStringLiteral("ace"))), c.expected, c.name);
    }
    const auto reviewReads = backend.requestsTo("PATCH", "api/v7/market/reviews/page/0");
    ASSERT_EQ(reviewReads.size(), 1) << "only a user with an id has reviews read";
    EXPECT_EQ(reviewReads[0].body, R"({"ratedID":"42"})");
}

TEST_F(MarketTest, ProfileUpdateTellsARefusedFieldFromOtherFailures) {
    const QByteArray path = "api/v7/users/u1";
    const auto update = [&] {
        return await(api->updateUserProfile(QStringLiteral("u1"), {{"email", "a@b.in"}}));
    };

    backend.on("PATCH", path, {FakeReply::json(200, {{"email", "a@b.in"}, {"dpURL", nullptr}})});
    EXPECT_EQ(update(), json(R"({"email":"a@b.in","dpURL":null})"));
    const RecordedRequest& sent = backend.requests().last();
    EXPECT_EQ(sent.body, R"({"email":"a@b.in"})");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Authorization"), "Bearer session");

    backend.on("PATCH", path, {FakeReply::json(200, {{"email", "Email already exists"}})});
    try {
        update();
        ADD_FAILURE() << "a refused e-mail throws";
    } catch (const ProfileUpdateException& e) {
        EXPECT_EQ(e.field(), "email");
        EXPECT_EQ(e.message(), "Email already exists");
        EXPECT_EQ(e.toString(), "ProfileUpdateException(email): Email already exists");
    }

    struct Case {
        FakeReply reply;
        QString message;
    };
    const Case failures[] = {
        {FakeReply::text(409, R"({"error":"taken"})", "application/json"),
         R"(Update failed (409): {"error":"taken"})"},
        {FakeReply::json(200, Json::array()), "Update failed (200): []"},
    };
    for (const Case& c : failures) {
        backend.on("PATCH", path, {c.reply});
        try {
            update();
            ADD_FAILURE() << c.message.toStdString();
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }

    backend.on("PATCH", path, {FakeReply::text(200, "<html>")});
    EXPECT_THROW(update(), api::ReplyError) << "the decoding error reaches the caller";

    await(api->clearToken());
    const qsizetype before = backend.requests().size();
    EXPECT_THROW(update(), ApiException);
    EXPECT_EQ(backend.requests().size(), before);
}

TEST_F(MarketTest, ProfilePictureNameComesFromTheFilesOwnExtensionOnly) {
    QTemporaryDir dir;
    const QByteArray bytes("\xff\xd8\xff\xe0jpeg bytes", 14);
    backend.on("POST", "api/v7/ip/dpupload",
               {FakeReply::json(200, {{"Location", "https://cdn.vornex.in/dp/1.jpg"}})});
    struct Case {
        QString file;
        QByteArray sentName;
    };
    const Case cases[] = {
        {QStringLiteral("x.JPG"), "photo.jpg"},
        {QStringLiteral("my.photos/shot.final.PNG"), "photo.png"},
        {QStringLiteral("shots.v2/picture"), "photo.picture"},
        {QStringLiteral("odd.j\"p\r\ng"), "photo.j%22p%0D%0Ag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString path = writeFile(dir, c.file, bytes);
        const qsizetype before = backend.requests().size();
        EXPECT_EQ(await(api->uploadProfilePicture(path)), "https://cdn.vornex.in/dp/1.jpg");
        if (const RecordedRequest* r = sentSince(before)) {
            EXPECT_EQ(r->header("Authorization"), "Bearer session");
            ASSERT_EQ(r->parts.size(), 1);
            EXPECT_EQ(r->parts[0].name, "file");
            EXPECT_EQ(r->parts[0].fileName, c.sentName);
            EXPECT_EQ(r->parts[0].contentType, "application/octet-stream");
            EXPECT_EQ(r->parts[0].body, bytes);
        }
    }
}

TEST_F(MarketTest, ProfilePictureThrowsWithoutAStoredAddress) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("me.jpg"), "jpeg");
    struct Case {
        FakeReply reply;
        QString message;
    };
    const Case cases[] = {
        {FakeReply::json(200, {{"url", "https://cdn/x.jpg"}}),
         R"(Upload response missing Location: {"url":"https://cdn/x.jpg"})"},
        {FakeReply::json(200, {{"Location", ""}}),
         R"(Upload response missing Location: {"Location":""})"},
        {FakeReply::json(200, {{"Location", 7}}),
         R"(Upload response missing Location: {"Location":7})"},
        {FakeReply::text(500, "disk full"), "Upload failed (500): disk full"},
    };
    for (const Case& c : cases) {
        backend.on("POST", "api/v7/ip/dpupload", {c.reply});
        try {
            await(api->uploadProfilePicture(path));
            ADD_FAILURE() << c.message.toStdString();
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST_F(MarketTest, MultipartHeaderQuotesTheFieldNameToo) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("f.bin"), "x");
    backend.on("POST", "api/v7/upload", {FakeReply::empty(200)});
    EXPECT_TRUE(
        await(api->flag({.verb = "POST",
                         .path = QStringLiteral("api/v7/upload"),
                         .test = api::ok200,
                         .file = platform::MultipartFile{"a\"b\r\nX-Evil: 1", "f.bin",
                                                         "application/octet-stream", path}})));
    const RecordedRequest& r = backend.requests().last();
    ASSERT_EQ(r.parts.size(), 1);
    EXPECT_EQ(r.parts[0].name, "a%22b%0D%0AX-Evil: 1");
}
