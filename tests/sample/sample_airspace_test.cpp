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
