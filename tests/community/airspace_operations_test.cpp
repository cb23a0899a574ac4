/*
 * Covers the airspace calls and the models they fill: the map configuration, the zones manifest
 * and the zone files. Failures are thrown here, and outcomeOf and failureOf turn a finished call
 * into text, so one table column can hold a success or an error. The configuration is fetched
 * without a session header, whereas the zone reads fail at once when there is no token. Tests that
 * change a limit build the service again and sign in only after that, because the token and the
 * auth gate belong to the service.
 */
#include <gtest/gtest.h>

#include <functional>

#include "community/throwing_outcome.h"
#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class AirspaceTest : public RestTest {
protected:
    // Setting the token is not enough: a new service starts with its auth gate raised, and
    // lowering it keeps later calls from waiting.
    void signIn() {
        await(api->setAuthToken(QStringLiteral("session")));
        api->setAuthLoading(false);
    }
};

}  // namespace

// Missing fields keep their defaults, so an empty object equals a default manifest.
TEST(AirspaceModels, ManifestReadsVersionAndTextAddressesOnly) {
    const ZonesManifest empty = ZonesManifest::fromJson(Json::object());
    EXPECT_EQ(empty, ZonesManifest{});

    const ZonesManifest m = ZonesManifest::fromJson(Json::parse(R"({
        "version": 12.9, "capturedAt": "2024-05-01",
        "cdnUrls": {"green": "https://cdn/g", "red": 5, "airport": "https://cdn/a", "blue": "x"},
        "featureCounts": {"green": 3.7, "red": "many", "airport": 2}})"));
    // Fractions are cut off and not rounded: 12.9 gives 12, and below 3.7 gives 3.
    EXPECT_EQ(m.version, 12);
    EXPECT_EQ(m.capturedAt, "2024-05-01");
    const std::map<ZoneColor, QString> urls{{ZoneColor::green, "https://cdn/g"},
                                            {ZoneColor::airport, "https://cdn/a"}};
    // Single entries that do not fit are dropped without an error: red has a number for its
    // address, and blue is left out although its value is text. The counts drop red in the same
    // way, because "many" is no number.
    EXPECT_EQ(m.cdnUrls, urls);
    const std::map<ZoneColor, qint64> counts{{ZoneColor::green, 3}, {ZoneColor::airport, 2}};
    EXPECT_EQ(m.featureCounts, counts);

    // A whole field of the wrong kind throws, unlike a bad entry inside a map. The text "12" is
    // not converted to a number.
    for (const char* wrong : {R"({"version": "12"})", R"({"cdnUrls": ["x"]})",
                              R"({"featureCounts": 4})", R"({"capturedAt": 5})"})
        EXPECT_THROW(ZonesManifest::fromJson(Json::parse(wrong)), ModelReadError) << wrong;
}

// A missing token reads as empty text, while a token of another kind is an error.
TEST(AirspaceModels, MapConfigTokenMustBeText) {
    EXPECT_EQ(MapboxConfig::fromJson(Json::parse(R"({"mapboxToken":"pk.1"})")).mapboxToken, "pk.1");
    EXPECT_EQ(MapboxConfig::fromJson(Json::object()).mapboxToken, "");
    EXPECT_THROW(MapboxConfig::fromJson(Json::parse(R"({"mapboxToken":1})")), ModelReadError);
}

TEST_F(AirspaceTest, ConfigIsReadWithoutHeadersAndThrowsEveryFailure) {
    // Signing in first gives the header check at the end its meaning: the token exists, and the
    // call still leaves it out.
    signIn();
    struct Case {
        const char* name;
        FakeReply reply;
        QString outcome;  // the token, or the failure
    };
    const Json config{{"mapboxToken", "pk.1"}};
    // Success must be the boolean true; the text "true" is refused. An error value in a refusal is
    // shown as text, so 7 gives "7", while null counts as absent and gives the general message.
    // The 502 with HTML ends in a format error, so the body is parsed before the status is judged.
    const Case cases[] = {
        {"success", FakeReply::json(200, {{"success", true}, {"data", config}}), "token pk.1"},
        {"data not an object",
         FakeReply::json(200, {{"success", true}, {"data", Json::array({config})}}),
         "Invalid map config response"},
        {"success as text", FakeReply::json(200, {{"success", "true"}, {"data", config}}),
         "Map config unavailable"},
        {"refusal with error", FakeReply::json(503, {{"error", "Maintenance"}}), "Maintenance"},
        {"refusal with a numeric error", FakeReply::json(500, {{"error", 7}}), "7"},
        {"refusal with null error", FakeReply::json(500, {{"error", nullptr}}),
         "Map config unavailable"},
        {"token of the wrong kind",
         FakeReply::json(200, {{"success", true}, {"data", {{"mapboxToken", 1}}}}),
         "other: \"mapboxToken\" is not text"},
        {"not JSON", FakeReply::text(502, "<html>"),
         "other: FormatException: Unexpected character (at character 1)"},
    };
    for (const Case& c : cases) {
        backend.on("GET", "api/v7/airspace/config", {c.reply});
        EXPECT_EQ(outcomeOf<MapboxConfig>(
                      api->getAirspaceConfig(),
                      [](const MapboxConfig& config) { return "token " + config.mapboxToken; }),
                  c.outcome)
            << c.name;
    }
    for (const RecordedRequest& r : backend.requests()) {
        EXPECT_EQ(r.header("Authorization"), std::nullopt);
        EXPECT_EQ(r.header("Content-Type"), std::nullopt);
    }
}

TEST_F(AirspaceTest, ZoneReadsWithoutATokenFailAtOnce) {
    // With an hour to wait at the gate, a call that waited could not be ready right after it
    // returns. The new service also starts without a token, so the token check has to come before
    // the gate.
    limits.authReady = 1h;
    api = makeApi();
    auto zones = api->getAirspaceZones();
    EXPECT_TRUE(zones.isReady()) << "the auth gate, still raised, is not waited for";
    // The task is moved into the helper, so it must not be used after this; that is why isReady()
    // is checked first.
    EXPECT_EQ(failureOf(std::move(zones)), "Not authenticated");
    auto file = api->getAirspaceZoneGeoJson("red");
    EXPECT_TRUE(file.isReady());
    EXPECT_EQ(failureOf(std::move(file)), "Not authenticated");
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AirspaceTest, ManifestIsReadThroughTheAuthorisedRead) {
    signIn();
    struct Case {
        const char* name;
        FakeReply reply;
        QString outcome;  // the manifest's version, or the failure
    };
    const Json data{{"version", 12}, {"cdnUrls", {{"red", "https://cdn/r"}}}};
    // Each stage has its own message: success false gives "Failed to load zones" even when data is
    // there, and success without data gives "Invalid zones response". A manifest that cannot be
    // read passes on the model's error.
    const Case cases[] = {
        {"success", FakeReply::json(200, {{"success", true}, {"data", data}}), "version 12"},
        {"data missing", FakeReply::json(200, {{"success", true}}), "Invalid zones response"},
        {"success false", FakeReply::json(200, {{"success", false}, {"data", data}}),
         "Failed to load zones"},
        {"refusal with error", FakeReply::json(403, {{"error", "Forbidden"}}), "Forbidden"},
        {"manifest of the wrong kind",
         FakeReply::json(200, {{"success", true}, {"data", {{"version", "12"}}}}),
         "other: \"version\" is not a number"},
    };
    for (const Case& c : cases) {
        backend.on("GET", "api/v7/airspace/zones", {c.reply});
        EXPECT_EQ(
            outcomeOf<ZonesManifest>(api->getAirspaceZones(),
                                     [](const ZonesManifest& manifest) {
                                         return QStringLiteral("version %1").arg(manifest.version);
                                     }),
            c.outcome)
            << c.name;
    }
    EXPECT_EQ(backend.requests().first().header("Authorization"), "Bearer session");
}

TEST_F(AirspaceTest, ZoneFileComesBackAsSentWithinItsOwnLimit) {
    // The reply below takes 250 ms, which lies between the two limits, so the call can succeed
    // only if zone files use their own.
    limits.request = 100ms;
    limits.zoneFile = 400ms;
    api = makeApi();
    signIn();

    // The two spaces before "features" would be lost if the text were parsed and written again, so
    // they show that it comes back untouched.
    const QByteArray geoJson = R"({"type":"FeatureCollection",  "features":[]})";
    backend.on("GET", "api/v7/airspace/zones-file/green",
               {FakeReply::text(200, geoJson, "application/geo+json").delay(250ms)});
    EXPECT_EQ(await(api->getAirspaceZoneGeoJson("green")), QString::fromUtf8(geoJson))
        << "slower than the request limit, within the zone file's";

    backend.on("GET", "api/v7/airspace/zones-file/red", {FakeReply::json(404, {{"error", "x"}})});
    // The message is made from the colour and the status; the error text in the body is not used.
    EXPECT_EQ(failureOf(api->getAirspaceZoneGeoJson("red")), "Failed to load red zones (404)");

    // The backend never sends headers, so only the 400 ms limit can end this call.
    backend.on("GET", "api/v7/airspace/zones-file/yellow", {FakeReply::stallBeforeHeaders()});
    EXPECT_EQ(failureOf(api->getAirspaceZoneGeoJson("yellow")),
              "other: TimeoutException: no complete reply within 400ms");

    // No reply is set for this name, so the backend answers 404. The message keeps the name as
    // given, while the path carries its slash as %2F, so it stays one segment.
    EXPECT_EQ(failureOf(api->getAirspaceZoneGeoJson("a/b")), "Failed to load a/b zones (404)");
    EXPECT_EQ(backend.requests().last().path, "api/v7/airspace/zones-file/a%2Fb");
}
