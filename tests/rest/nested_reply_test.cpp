/*
 * Gives operations with different result types a body that nests too deep and then one at the
 * limit, and checks what each reports. Every row turns its result into a text, so one loop can
 * compare a record, a feed response and a throwing call alike. The session token set at the start
 * must survive the failed sign-ins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "community/throwing_outcome.h"
#include "rest/rest_fixture.h"
#include "support/nested_json.h"

using namespace vornex;
using namespace vornex::test;

// The operation's own refusal or value when the body nests exactly as deep as
// allowed; the malformed-body outcome when it nests deeper.

TEST_F(RestTest, DeeplyNestedRepliesAreMalformedBodies) {
    await(api->setAuthToken(QStringLiteral("session")));
    api->setAuthLoading(false);
    struct Case {
        const char* name;
        QByteArray method;
        QByteArray path;
        // Runs the operation afresh on each call, so one function serves both replies.
        std::function<QString()> outcome;
        QString tooDeep;     // for the hostile body
        QString atTheLimit;  // for a body nested exactly as deep as allowed
    };
    // At the limit the body parses and each operation judges it by its own rules: sign-in and
    // zones refuse it, while the feed accepts it.
    const Case cases[] = {
        {"sign-in", "POST", "api/v7/vornex/auth",
         [&] {
             const VornAuthResponse r = await(api->authenticateForChat("a@b.in", "pw"));
             return r.success ? QStringLiteral("signed in") : r.error.value_or("no error");
         },
         "Network error: FormatException: Nested more than 256 levels deep (at character 261)",
         "Authentication failed"},
        {"combined feed", "PATCH", "api/v9/market/combined/page/1",
         [&] {
             const ApiResponse r = await(api->getCombinedFeed(false, 1, std::nullopt, "u1"));
             return r.success ? QStringLiteral("read") : r.error.value_or("no error");
         },
         "Network error: FormatException: Nested more than 256 levels deep (at character 261)",
         "read"},
        {"zones", "GET", "api/v7/airspace/zones",
         [&] {
             return outcomeOf<ZonesManifest>(api->getAirspaceZones(),
                                             [](const ZonesManifest&) { return "read"; });
         },
         "other: FormatException: Nested more than 256 levels deep (at character 261)",
         "Failed to load zones"},
    };
    for (const Case& c : cases) {
        backend.on(c.method, c.path,
                   {FakeReply::text(200, hostileNestedJson(), "application/json")});
        EXPECT_EQ(c.outcome(), c.tooDeep) << c.name;
        // Registering the same method and path again replaces the earlier reply, so the second
        // call gets the body at the limit.
        backend.on(c.method, c.path,
                   {FakeReply::text(200, nestedJson(maxJsonDepth - 1), "application/json")});
        EXPECT_EQ(c.outcome(), c.atTheLimit) << c.name;
    }
    EXPECT_EQ(api->token(), "session") << "a refused sign-in keeps the pair";
}
