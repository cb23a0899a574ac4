#include <gtest/gtest.h>

#include "core/utils/vorn_jwt.h"
#include "rest/rest_fixture.h"
#include "support/nested_json.h"

using namespace vornex;
using namespace vornex::test;

namespace {

QString withMiddle(const QString& middle) {
    return QStringLiteral("h.") + middle + QStringLiteral(".s");
}

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

TEST(DecodeVornJwt, AcceptsOnlyThreePartsWhoseMiddleIsAJsonObject) {
    struct Case {
        const char* name;
        QString token;
        bool decodes;
    };
    const Case cases[] = {
        {"object payload", jwt({{"sub", "u1"}}), true},
        {"signature not checked", withMiddle(base64Url(R"({"a":1})")) + "tampered", true},
        // 4n+2 and 4n+3 characters are padded; 4n+1 cannot be base64.
        {"length 4n+2", withMiddle(base64Url("{  }")), true},
        {"length 4n+3", withMiddle(base64Url("{   }")), true},
        {"length 4n+1", withMiddle(QStringLiteral("e30xx")), false},
        {"url alphabet", withMiddle(base64Url(R"({"k":"??>>"})")), true},
        {"two parts", QStringLiteral("a.") + base64Url("{}"), false},
        {"four parts", jwt({{"a", 1}}) + QStringLiteral(".x"), false},
        {"list payload", withMiddle(base64Url("[1,2]")), false},
        {"not base64", withMiddle(QStringLiteral("e30*")), false},
        {"not UTF-8", withMiddle(base64Url("{\"a\":\"\xff\"}")), false},
        {"not JSON", withMiddle(base64Url("{a:1}")), false},
        {"empty", QString(), false},
        {"nested as deep as allowed", withMiddle(base64Url(nestedJson(maxJsonDepth - 1))), true},
        {"nested one level deeper", withMiddle(base64Url(nestedJson(maxJsonDepth))), false},
        {"nested 60000 levels deep", withMiddle(base64Url(hostileNestedJson())), false},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeVornJwt(c.token).has_value(), c.decodes) << c.name;
}

TEST(DecodeVornJwt, ReadsEmailCallSignAndTypeAsTheirTextForms) {
    struct Case {
        const char* name;
        Json claims;
        VornJwtPayload expected;
    };
    const Case cases[] = {
        {"all three",
         {{"email", "a@x.in"}, {"callSign", "HAWK"}, {"type", 3}},
         {"a@x.in", "HAWK", 3}},
        {"type as text", {{"type", "2"}}, {{}, {}, 2}},
        {"type as number", {{"type", 2}}, {{}, {}, 2}},
        {"type zero", {{"type", 0}}, {}},
        {"type zero as text", {{"type", "0"}}, {}},
        {"type empty", {{"type", ""}}, {}},
        {"type not a number", {{"type", "abc"}}, {}},
        {"type a real", {{"type", 2.5}}, {}},
        {"type null", {{"type", nullptr}}, {}},
        {"email a number", {{"email", 42}}, {"42", {}, {}}},
        {"nothing claimed", {{"sub", "u1"}}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeVornJwt(jwt(c.claims)), c.expected) << c.name;
}

TEST_F(RestTest, TokenIsExpiringSoonWithinFiveMinutesOfItsExp) {
    const qint64 now = clock.current.toSecsSinceEpoch();
    struct Case {
        const char* name;
        QString token;
        bool expiring;
    };
    const Case cases[] = {
        {"299 s left", jwt({{"exp", now + 299}}), true},
        {"301 s left", jwt({{"exp", now + 301}}), false},
        {"expired", jwt({{"exp", now - 10}}), true},
        {"exp as digits", jwt({{"exp", std::to_string(now + 301)}}), false},
        {"exp as padded digits", jwt({{"exp", " " + std::to_string(now + 301) + " "}}), false},
        {"exp as other text", jwt({{"exp", "abc"}}), true},
        {"exp as real", jwt({{"exp", double(now + 3600)}}), true},
        {"no exp", jwt({{"sub", "u1"}}), false},
        {"null exp", jwt({{"exp", nullptr}}), false},
        {"token that does not decode", QStringLiteral("not-a-token"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(api->_isTokenExpiringSoon(c.token), c.expiring) << c.name;
}
