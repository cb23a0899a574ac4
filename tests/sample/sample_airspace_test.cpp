#include <gtest/gtest.h>

#include <QUrl>

#include "data/models/airspace_models.h"
#include "sample/sample_fixture.h"

using namespace vornex;
using namespace vornex::test;

TEST_F(SampleTest, ServesTheZoneFilesWithTheSessionAndTheirPublicCopiesWithout) {
    EXPECT_EQ(await(api.getAirspaceConfig()).mapboxToken, "sample-offline-map")
        << "the map configuration needs no session";
    for (const char* path : {"api/v7/airspace/zones", "api/v7/airspace/zones-file/red"})
        EXPECT_EQ(send("GET", path, Json::object()).status, 401) << path;

    signIn(QStringLiteral("buyer"));
    const ZonesManifest manifest = await(api.getAirspaceZones());
    EXPECT_EQ(manifest.version, 1);
    EXPECT_TRUE(manifest.capturedAt.has_value());
    ASSERT_EQ(manifest.cdnUrls.size(), 4u);
    for (ZoneColor zone : allZoneColors) {
        const QString name = zoneName(zone);
        SCOPED_TRACE(name.toStdString());
        const Json file = Json::parse(await(api.getAirspaceZoneGeoJson(name)).toStdString());
        EXPECT_EQ(file["type"], "FeatureCollection");
        EXPECT_TRUE(
            QString::fromStdString(file["note"].get<std::string>()).contains("NOT real airspace"));
        ASSERT_FALSE(file["features"].empty());
        EXPECT_EQ(manifest.featureCounts.at(zone), qint64(file["features"].size()));
        for (const Json& feature : file["features"]) {
            EXPECT_TRUE(feature["properties"]["name"].is_string());
            EXPECT_TRUE(feature["properties"]["altitudeLimitMetres"].is_number());
        }

        // The public copy, at the service's own origin, without authorisation.
        const QUrl url(manifest.cdnUrls.at(zone));
        EXPECT_TRUE(url.toString().startsWith(service.baseUrl()));
        const RawReply copy = send("GET", url.path().mid(1).toUtf8(), Json::object());
        EXPECT_EQ(copy.status, 200);
        EXPECT_EQ(copy.body, file);
    }
    EXPECT_EQ(send("GET", "sample/airspace/blue.geojson", Json::object()).status, 404);
    EXPECT_EQ(send("GET", "api/v7/airspace/zones-file/blue", Json::object(), api.token()).status,
              404);
}

TEST_F(SampleTest, AnswersTheAirspaceCheckFromTheSampleZones) {
    const auto check = [&](const char* query, std::optional<QString> token) {
        return send("GET", QByteArray("api/v7/airspace/check?") + query, Json::object(),
                    std::move(token));
    };
    const RawReply refused = check("lat=28.6&lng=77.2", std::nullopt);
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.body["error"].is_string());

    signIn(QStringLiteral("buyer"));
    struct Case {
        const char* query;
        const char* verdict;
        const char* zone;  // none outside every zone
        int limit;
    };
    const Case cases[] = {
        {"lat=28.6&lng=77.2", "RESTRICTED", "Sample restricted zone, New Delhi centre", 0},
        {"lat=28.53&lng=77.08", "RESTRICTED", "Sample airport zone, Delhi IGI", 30},
        {"lat=18.52&lng=73.86", "CONDITIONAL", "Sample conditional zone, Pune", 60},
        {"lat=21.0&lng=79.2", "ALLOWED", "Sample open field, Nagpur plains", 120},
        {"lat=22.0&lng=80.5", "UNKNOWN", nullptr, 0},
    };
    for (const Case& c : cases) {
        const RawReply reply = check(c.query, api.token());
        SCOPED_TRACE(c.query);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body["verdict"], c.verdict);
        EXPECT_EQ(reply.body["advice"], "Sample data — not for flight planning.");
        if (c.zone) {
            EXPECT_EQ(reply.body["zone"]["name"], c.zone);
            EXPECT_EQ(reply.body["zone"]["altitudeLimitMetres"], c.limit);
        } else {
            EXPECT_FALSE(reply.body.contains("zone"));
        }
    }
    for (const char* bad : {"lat=north&lng=77", "lng=77", "lat=91&lng=77"})
        EXPECT_EQ(check(bad, api.token()).status, 400) << bad;
}
