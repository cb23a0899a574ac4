/*
 * Checks that the sample service holds text fields to the lengths in its bound table. The fixture
 * collects tokens and ids for the accounts, and its list of cases pairs each field with a request
 * that is valid up to that field. The main test overwrites the field with values past, far past
 * and at its bound, compares the replies with the text expected from the table, and finally checks
 * that the table has no row without a case. A second test confirms that a refused tracking number
 * changes neither the deal nor its chat.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sample/sample_fixture.h"
#include "sample/sample_limits.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Selects whose token a request carries. The buyer has two kinds, because some routes are called
// here with the ID token and others with the API's own token.
enum class As { Buyer, Admin, BuyerIdToken, Nobody };

// A request that reads the field, with everything it reads before the field
// valid, so that the field's own bound is what refuses it.
struct FieldCase {
    const char* key;
    // Empty in all cases but the one for the content of a newsfeed post, since the key "content"
    // is also used by the message route and has to be told apart.
    const char* route;  // as the bound table names it
    QByteArray method;
    QByteArray path;
    Json body;
    std::string at;  // where the field sits in the body; "/<key>" when empty
    As as = As::Buyer;
    int status = 400;  // the sign-up names its fields with 422
};

class SampleFieldBoundsTest : public SampleTest {
protected:
    // The order matters: the admin's token is copied out before the buyer signs in on the same
    // client and replaces it, and the buyer's ID token is taken while the buyer is the one signed
    // in. The client is left signed in as the buyer. For the seller only the id is needed, as no
    // request is sent in that name.
    SampleFieldBoundsTest() {
        signIn(QStringLiteral("admin"));
        adminToken = *api.token();
        admin = toStd(service.account(QStringLiteral("admin")).userId);
        signIn(QStringLiteral("buyer"));
        buyerToken = *api.token();
        buyerIdToken = idToken();
        buyer = toStd(service.account(QStringLiteral("buyer")).userId);
        seller = toStd(service.account(QStringLiteral("seller")).userId);
    }

    std::optional<QString> bearer(As as) const {
        switch (as) {
            case As::Buyer:
                return buyerToken;
            case As::Admin:
                return adminToken;
            case As::BuyerIdToken:
                return buyerIdToken;
            case As::Nobody:
                // Falls through to the empty optional, so the request is sent without a token, as
                // sign-up and sign-in requests are.
                break;
        }
        return std::nullopt;
    }

    // Builds the requests from a few shared bodies, each copied into its case, so overwriting a
    // field in one case leaves the others as they were. The cases run in this order against one
    // service, and a request accepted at the bound may change what later ones find.
    std::vector<FieldCase> cases() {
        // Wraps a choice the way the sign-up form sends it: "Male" becomes a list holding one
        // object whose "value" is "Male". The text to lengthen therefore sits at
        // "/gender/0/value".
        const auto one = [](const char* value) { return Json::array({{{"value", value}}}); };
        const Json signUp{{"fName", "Ravi"},
                          {"lName", "Kumar"},
                          {"callSign", "Hoverling"},
                          {"email", "ravi@vornex.test"},
                          {"password", "hover-4-ever"},
                          {"passwordConfirmation", "hover-4-ever"},
                          {"dob", "1994-05-17"},
                          {"gender", one("Male")},
                          {"phone", "+919800000001"},
                          {"address", "12 MG Road"},
                          {"city", "Bengaluru"},
                          {"region", one("Karnataka")},
                          {"country", one("India")},
                          {"zip", "560001"},
                          {"level", "Beginner"}};
        const Json listing{
            {"uid", buyer},
            {"type", true},
            {"name", "Zorblax VTX"},
            {"desc", "Boxed"},
            {"price", 2500},
            {"category", "Frame"},
            {"condition", "Used"},
            {"location", "Pune"},
            {"shipping", "Pickup only"},
            {"images", Json::array({{{"picture", {{"uri", "https://x.invalid/a"}}}}})}};
        const Json auction{{"listerID", buyer},
                           {"name", "Beta95X"},
                           {"desc", "Mint frame"},
                           {"type", true},
                           {"startingPrice", 1000.0},
                           {"minIncrement", 50.0},
                           {"duration", 168},
                           {"category", "Frames"},
                           {"condition", "Used"},
                           {"location", ""},
                           {"shipping", "Buyer Pays"},
                           {"images", Json::array({{{"uri", "https://x.invalid/a.jpg"}}})},
                           {"autoRelist", false}};
        const Json message{
            {"paID", 1201}, {"messageId", "fb1"}, {"content", "Hi"}, {"type", "text"}};
        const Json step{{"paID", 1209}, {"uid", buyer}, {"step", 2}};
        const Json review{{"rater", buyer},
                          {"ratedID", "rv-6650a1f2c904"},
                          {"rating", 4},
                          {"courierName", "BlueDart"},
                          {"trackingNum", "BD1"}};
        const Json comment{{"uid", buyer}, {"callSign", "SkyWren"}, {"comment", "Hi"}};
        const Json post{{"author", buyer}, {"callSign", "SkyWren"}, {"content", "Hi"}};
        // The path needs a post that exists, so its id is taken from the seeded feed and not
        // written out.
        const QByteArray commentPath =
            "api/v7/newsfeed/comment/posts/" + QByteArray::fromStdString(firstPostId());
        const QByteArray userPath = "api/v7/users/" + QByteArray::fromStdString(buyer);
        const Json combined{{"uid", buyer}};
        const std::string auctionId = toStd(service.world().auctions().front().id);
        // Only the auctionID case sends this body, and it overwrites the "a". The bidderID case
        // further down uses the id of a seeded auction instead, so that the request gets as far as
        // the bidder.
        const Json bid{{"auctionID", "a"}, {"bidderID", buyer}, {"amount", 10}};
        const Json deal{
            {"initiatorID", buyer}, {"buyerID", buyer}, {"sellerID", seller}, {"productID", "p"}};
        const Json moveReturn{{"paID", 1205}, {"uid", buyer}, {"action", "reject"}};
        const Json endAuction{{"adminID", admin}, {"reason", "Spam"}, {"auctionID", "a"}};

        // Takes the sender before the pointer, the reverse of the struct's order, so that a case
        // can name its sender and leave the pointer and status at their defaults.
        const auto c = [](const char* key, const char* route, QByteArray method, QByteArray path,
                          Json body, As as = As::Buyer, std::string at = {}, int status = 400) {
            return FieldCase{
                key, route, std::move(method), std::move(path), std::move(body), std::move(at),
                as,  status};
        };
        const QByteArray signUpPath = "api/v7/auth/signupapp";
        // A new row in the bound table needs a case here, or the closing loop of the main test
        // fails. One case per row is enough: "phone" appears for both the profile and the wallet,
        // yet a shared row would be recorded once.
        std::vector<FieldCase> all{
            c("email", "", "POST", "api/v7/vornex/auth", {{"email", "a@b.c"}, {"password", "p"}},
              As::Nobody),
            c("password", "", "POST", "api/v7/vornex/auth", {{"email", "a@b.c"}, {"password", "p"}},
              As::Nobody),
            c("refreshToken", "", "POST", "api/v7/auth/refresh-mobile", {{"refreshToken", "r"}},
              As::Nobody),
            c("id", "", "POST", "api/v7/getToken", {{"id", buyer}}),
            c("token", "", "POST", "api/v7/vornex/notify/register-token", {{"token", "t"}},
              As::BuyerIdToken),
            c("uid", "", "PATCH", "api/v9/market/combined/page/1", combined),
            c("q", "", "PATCH", "api/v9/market/combined/page/1", combined),
            c("search", "", "PATCH", "api/v9/market/combined/page/1", combined),
            c("category", "", "PATCH", "api/v9/market/combined/page/1", combined),
            c("messageId", "", "POST", "api/v7/vornex/sync/message", message, As::BuyerIdToken),
            c("content", "", "POST", "api/v7/vornex/sync/message", message, As::BuyerIdToken),
            c("type", "", "POST", "api/v7/vornex/sync/message", message, As::BuyerIdToken),
            c("mediaUrls", "", "POST", "api/v7/vornex/sync/message", message, As::BuyerIdToken),
            c("replyTo", "", "POST", "api/v7/vornex/sync/message", message, As::BuyerIdToken),
            c("mentions", "", "POST", "api/v7/vornex/sync/message", message, As::BuyerIdToken),
            c("messageIds", "", "POST", "api/v7/pactora/chat/delete-batch",
              {{"paID", 1201}, {"messageIds", Json::array()}}, As::BuyerIdToken),
            c("emoji", "", "POST", "api/v7/pactora/chat/react",
              {{"paID", 1201}, {"messageId", "sample-1201-m5"}, {"emoji", "+"}}, As::BuyerIdToken),
            c("trackingNumber", "", "PATCH", "api/v7/pactora/step", step),
            c("carrier", "", "PATCH", "api/v7/pactora/step", step),
            c("trackingUrl", "", "PATCH", "api/v7/pactora/step", step),
            c("reason", "", "POST", "api/v7/pactora/return",
              {{"paID", 1205}, {"uid", buyer}, {"reason", "Broken"}}),
            c("action", "", "PATCH", "api/v7/pactora/return", moveReturn, As::Admin),
            c("rejectReason", "", "PATCH", "api/v7/pactora/return", moveReturn, As::Admin),
            c("tracking", "", "PATCH", "api/v7/pactora/return",
              {{"paID", 1205}, {"uid", buyer}, {"returnStep", 1}, {"tracking", "AWB"}}),
            c("userType", "", "POST", "api/v7/pactora/settle", {{"paID", 1207}, {"userType", "x"}},
              As::Admin),
            c("initiatorID", "", "POST", "api/v7/pactora/new", deal),
            c("buyerID", "", "POST", "api/v7/pactora/new", deal),
            c("sellerID", "", "POST", "api/v7/pactora/new", deal),
            c("productID", "", "POST", "api/v7/pactora/new", deal),
            c("name", "", "POST", "api/v7/market/listings", listing),
            c("desc", "", "POST", "api/v7/market/listings", listing),
            c("condition", "", "POST", "api/v7/market/listings", listing),
            c("location", "", "POST", "api/v7/market/listings", listing),
            c("shipping", "", "POST", "api/v7/market/listings", listing),
            c("wa", "", "POST", "api/v7/market/listings", listing),
            c("imgURL", "", "POST", "api/v7/market/listings", listing),
            c("uri", "", "POST", "api/v7/market/listings", listing, As::Buyer,
              "/images/0/picture/uri"),
            c("listerID", "", "POST", "api/v7/auctions/listings", auction),
            c("startDate", "", "POST", "api/v7/auctions/listings", auction),
            c("auctionID", "", "POST", "api/v7/auctions/place", bid),
            c("bidderID", "", "POST", "api/v7/auctions/place",
              {{"auctionID", auctionId}, {"bidderID", buyer}, {"amount", 10}}),
            c("userID", "", "POST", "api/v7/auctions/withdraw",
              {{"auctionID", auctionId}, {"userID", buyer}}),
            c("auctionBidID", "", "POST", "api/v7/auctions/withdraw",
              {{"auctionID", auctionId}, {"userID", buyer}, {"auctionBidID", "b"}}),
            c("winnerID", "", "POST", "api/v7/auctions/mark-direct",
              {{"auctionID", auctionId}, {"winnerID", buyer}}),
            c("adminID", "", "POST", "api/admin/auctions/end", endAuction, As::Admin),
            c("rater", "", "POST", "api/v7/market/review", review),
            c("ratedID", "", "POST", "api/v7/market/review", review),
            c("courierName", "", "POST", "api/v7/market/review", review),
            c("trackingNum", "", "POST", "api/v7/market/review", review),
            c("comment", "", "POST", "api/v7/market/review", review),
            c("postID", "", "PATCH", "api/v7/bookmark/market/" + QByteArray::fromStdString(buyer),
              {{"bookmark", true}, {"postID", "p"}}),
            c("slug", "", "PATCH", "api/v7/market/store/listings/slug/page/1",
              {{"uid", buyer}, {"slug", "RotorVik"}}),
            c("owner", "", "PATCH", commentPath, comment),
            c("callSign", "", "PATCH", commentPath, comment),
            c("content", "api/v7/newsfeed/posts", "PATCH", "api/v7/newsfeed/posts", post),
            c("author", "", "PATCH", "api/v7/newsfeed/posts", post),
            c("images", "", "PATCH", "api/v7/newsfeed/posts", post),
            c("dpURL", "", "PATCH", "api/v7/newsfeed/posts", post),
            c("displayName", "", "PATCH", userPath, Json::object()),
            c("phone", "", "PATCH", userPath, Json::object()),
            c("userId", "", "POST", "api/v7/learn/complete-lesson",
              {{"userId", buyer}, {"lessonId", "l"}}),
            c("lessonId", "", "POST", "api/v7/learn/complete-lesson",
              {{"userId", buyer}, {"lessonId", "l"}}),
        };
        // Status 422 does more than set the expected code: it also tells the test to look for the
        // refusal under the field's own name, to expect the shorter wording and to move the clock
        // on.
        for (const char* key : {"fName", "lName", "dob", "address", "city", "zip", "level"})
            all.push_back(c(key, "", "POST", signUpPath, signUp, As::Nobody, {}, 422));
        const QByteArray walletPath = "api/v7/wallet/" + QByteArray::fromStdString(buyer);
        // The body starts empty, so the field under test is the only thing each wallet request
        // carries.
        for (const char* key : {"firstName", "lastName", "phone", "address", "city", "pinCode",
                                "upiId", "acctName", "acctNum", "ifsc"})
            all.push_back(c(key, "", "PATCH", walletPath, Json::object()));
        // The pointer leads to the nested text, while the key stays the outer name, because the
        // refusal is filed under "gender" and not under "value".
        for (const char* key : {"gender", "region", "country"})
            all.push_back(c(key, "", "POST", signUpPath, signUp, As::Nobody,
                            std::string("/") + key + "/0/value", 422));
        return all;
    }

    // Relies on the seeded feed holding at least one post, as front() needs an element.
    std::string firstPostId() { return toStd(service.world().newsfeed().posts().front().id); }

    // Ids are kept as std::string because they go into JSON bodies and paths, and tokens as
    // QString because that is what the sender takes.
    std::string buyer;
    std::string seller;
    std::string admin;
    QString buyerToken;
    QString buyerIdToken;
    QString adminToken;
};

// What the refusal names: the field and its bound.
std::string boundText(const FieldCase& c, const sample::FieldBound& bound) {
    // The sign-up reply is keyed by field, so its text leaves the name out. With a bound of 100,
    // "city" gives "At most 100 characters" there and "city" in quotes followed by "must be at
    // most 100 characters" elsewhere.
    if (c.status == 422) return "At most " + std::to_string(bound.maxLength) + " characters";
    return "\"" + std::string(c.key) + "\" must be at most " + std::to_string(bound.maxLength) +
           " characters";
}

}  // namespace

TEST_F(SampleFieldBoundsTest, EveryTextFieldIsRefusedPastItsBoundNamingItAndTakenAtIt) {
    std::set<std::string> covered;
    for (const FieldCase& c : cases()) {
        const sample::FieldBound& bound = sample::fieldBound(c.key, c.route);
        // The "*" row is what the lookup yields for a key without a row of its own. Stopping here
        // keeps a misspelt key from being tested against that general bound.
        ASSERT_NE(bound.key, "*") << c.key << " has no row";
        // A field at the top level needs no pointer of its own: "wa" becomes "/wa".
        const std::string at = c.at.empty() ? "/" + std::string(c.key) : c.at;
        const std::string name = std::string(c.key) + " " + c.path.toStdString();
        // Recorded under the row's route and not the case's, because the closing loop builds its
        // keys from the rows.
        covered.insert(std::string(c.key) + "@" + std::string(bound.route));
        const auto reply = [&](const Json& value) {
            Json body = c.body;
            // Works on a copy of the body. The pointer replaces a value that is there and creates
            // one that is not, so "/wa" is added to the listing while "/images/0/picture/uri" is
            // swapped in place.
            body[Json::json_pointer(at)] = value;
            return send(c.method, c.path, body, bearer(c.as));
        };
        // Gives an empty string when the reply holds no such entry. The check at the bound depends
        // on this: an accepted request then differs from the refusal text and passes.
        const auto refusal = [&](const RawReply& r) {
            if (c.status == 422) return r.body.value(c.key, std::string());
            return r.body.value("error", std::string());
        };
        const auto text = [](int characters) { return std::string(size_t(characters), 'a'); };
        // Makes a JSON list of equal texts: 2 items of 3 characters give ["aaa", "aaa"].
        const auto list = [&](int items, int characters) {
            Json texts = Json::array();
            for (int i = 0; i < items; ++i) texts.push_back(text(characters));
            return texts;
        };
        // An item limit above zero marks a field that takes a list, whose length bound then
        // applies to each item.
        const bool isList = bound.maxItems > 0;
        // A list gets a single item, so that only its length can be the cause of the refusal. With
        // a bound of 10, this sends 11 characters and the value below sends 10.
        const Json past = isList ? list(1, bound.maxLength + 1) : Json(text(bound.maxLength + 1));
        const Json atBound = isList ? list(1, bound.maxLength) : Json(text(bound.maxLength));

        // Sign-ups count against the client's limit: the clock leaves its window.
        if (c.status == 422) clock.advance(std::chrono::seconds(61));
        const RawReply refused = reply(past);
        EXPECT_EQ(refused.status, c.status) << name;
        // The text is compared as well as the status, since a 400 could also come from another
        // field of the body.
        EXPECT_EQ(refusal(refused), boundText(c, bound)) << name;
        // A megabyte, as was once taken for a tracking number.
        const RawReply huge = reply(isList ? list(1, 1'000'000) : Json(text(1'000'000)));
        EXPECT_EQ(huge.status, c.status) << name << " of a megabyte";
        EXPECT_EQ(refusal(huge), boundText(c, bound)) << name << " of a megabyte";
        if (isList) {
            // One item too many, each a single character, so the lengths are fine and only the
            // count can be refused: a limit of 4 sends 5.
            const RawReply many = reply(list(bound.maxItems + 1, 1));
            EXPECT_EQ(many.status, 400) << name << " of too many items";
            EXPECT_EQ(many.body.value("error", std::string()),
                      "\"" + std::string(c.key) + "\" must hold at most " +
                          std::to_string(bound.maxItems) + " items")
                << name;
        }
        // Last: a request taken at the bound may change what later ones meet.
        EXPECT_NE(refusal(reply(atBound)), boundText(c, bound)) << name << " at its bound";
    }
    // Looks from the other side, from the table to the cases. The general row is skipped because
    // it belongs to no single field, and EXPECT lets one run name all rows that lack a case.
    for (const sample::FieldBound& bound : sample::fieldBounds()) {
        if (bound.key == "*") continue;
        EXPECT_TRUE(covered.count(std::string(bound.key) + "@" + std::string(bound.route)))
            << "no request here carries " << bound.key;
    }
}

// The deal chat's tracking notice repeats what the step carried: a bounded
// number, never a megabyte in the other member's chat.
TEST_F(SampleFieldBoundsTest, ATrackingNumberPastItsBoundLeavesTheDealAndItsChatAlone) {
    // Counted first, as the chat may already hold messages; only the difference matters.
    const std::size_t before = collection(QStringLiteral("pactora_groups/1209/messages")).size();
    // Apart from the number, the body matches the one used for the step cases above, so the length
    // of 524288 characters is what the service has to object to.
    const RawReply reply = send("PATCH", "api/v7/pactora/step",
                                {{"paID", 1209},
                                 {"uid", buyer},
                                 {"step", 2},
                                 // Within what one request may carry.
                                 {"trackingNumber", std::string(512 * 1024, '7')}},
                                buyerToken);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(collection(QStringLiteral("pactora_groups/1209/messages")).size(), before);
    // Holds only while the seeded deal starts without a tracking number, so an empty value here
    // shows that the refused one was not stored.
    EXPECT_FALSE(service.world().deal(1209)->trackingNumber);
}
