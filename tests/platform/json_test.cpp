/*
 * Checks that JSON nested past 256 levels is refused before it is used. The scan that finds the
 * offending bracket is tested on its own and against parseJson, then the same refusal is expected
 * of the readers built for tokens and message metadata.
 */
#include <gtest/gtest.h>

#include "data/models/message_model.h"
#include "platform/json/json.h"
#include "platform/json/jwt.h"
#include "support/nested_json.h"

using namespace vornex;
using test::nestedJson;

namespace {

QByteArray repeated(const char* piece, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

TEST(JsonReading, RefusesNestingPastTheLimitAsMalformed) {
    struct Case {
        const char* name;
        QByteArray text;
        std::optional<qsizetype> tooDeepAt;
    };
    // The offset counts the bytes up to and including the bracket that goes too deep. Each `{"k":`
    // is 5 bytes, so the 257th brace follows 1280 bytes and is reported at 1281. In the escaped
    // backslash case 6 bytes holding one open array come first, and the 256th bracket after them
    // gives 262.
    const Case cases[] = {
        {"arrays at the limit", repeated("[", 256) + repeated("]", 256), std::nullopt},
        {"arrays past the limit", repeated("[", 257) + repeated("]", 257), 257},
        {"objects at the limit", repeated("{\"k\":", 256) + "0" + repeated("}", 256), std::nullopt},
        {"objects past the limit", repeated("{\"k\":", 257) + "0" + repeated("}", 257), 1281},
        {"siblings do not add up", "[" + repeated("[[]],", 300) + "[]]", std::nullopt},
        {"brackets inside a text", "[\"" + repeated("[{", 300) + "\"]", std::nullopt},
        {"an escaped quote keeps the text open", "[\"\\\"" + repeated("[", 300) + "\"]",
         std::nullopt},
        {"an escaped backslash ends before the quote", "[\"\\\\\"," + repeated("[", 300), 262},
        {"the hostile body", test::hostileNestedJson(), 261},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonTooDeepAt(c.text), c.tooDeepAt) << c.name;
        if (c.tooDeepAt) {
            EXPECT_EQ(parseJson(c.text), std::nullopt) << c.name;
        }
    }
    EXPECT_TRUE(parseJson(nestedJson(maxJsonDepth - 1)));
    EXPECT_TRUE(parseJson(repeated("[", 256) + repeated("]", 256)));
}

// Every reader of outside JSON text goes through the same refusal.
TEST(JsonReading, ReadersOfOutsideTextRefuseDeepNesting) {
    // Only the middle part varies: base64url without padding, as a JWT carries its payload.
    const auto token = [](const QByteArray& payload) {
        return "e30." +
               QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding |
                                                    QByteArray::OmitTrailingEquals)) +
               ".sig";
    };
    EXPECT_TRUE(jwtPayload(token(nestedJson(maxJsonDepth - 1))));
    EXPECT_EQ(jwtPayload(token(test::hostileNestedJson())), std::nullopt);
    // Together with the first check this stands on both sides of the limit, one level apart.
    EXPECT_EQ(jwtPayload(token(nestedJson(maxJsonDepth))), std::nullopt);

    EXPECT_TRUE(MessageMetadata::fromJsonString(QString::fromLatin1(nestedJson(255))));
    EXPECT_EQ(MessageMetadata::fromJsonString(QString::fromLatin1(test::hostileNestedJson())),
              std::nullopt);
}
