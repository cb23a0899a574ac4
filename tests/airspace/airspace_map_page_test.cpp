#include <gtest/gtest.h>

#include <QRegularExpression>

#include "features/airspace/widgets/airspace_map_page.h"

using namespace vornex;

namespace {

namespace page = airspace_page;

const std::map<ZoneColor, QString> allZones{
    {ZoneColor::green, "https://cdn.example/green.geojson"},
    {ZoneColor::yellow, "https://cdn.example/yellow.geojson"},
    {ZoneColor::red, "https://cdn.example/red.geojson"},
    {ZoneColor::airport, "https://cdn.example/airport.geojson"}};

AirspaceMapLibrary offline() {
    return {};
}

AirspaceMapLibrary vendor() {
    return AppConfig::defaults().airspaceMap();
}

// The text of the <script> element that holds the configuration.
QString configScript(const QString& html) {
    const qsizetype start = html.indexOf(QStringLiteral("var CONFIG = "));
    const qsizetype end = html.indexOf(QStringLiteral("</script>"), start);
    return start < 0 || end < 0 ? QString() : html.mid(start, end - start);
}

}  // namespace

TEST(AirspaceMapPage, ConfigurationListsTheZonesWithAUrlInDrawingOrderWithTheirStyles) {
    const Json config = page::configuration("pk.map",
                                            {{ZoneColor::red, "https://cdn/r"},
                                             {ZoneColor::green, "https://cdn/g"},
                                             {ZoneColor::yellow, ""}},
                                            "https://api.example/");
    EXPECT_EQ(config, Json::parse(R"({
        "token": "pk.map", "center": [80.5, 22.0], "zoom": 4.3,
        "zones": [
          {"color": "green", "url": "https://cdn/g", "fill": "#10b981", "line": "#34d399",
           "fillOpacity": 0.05, "lineWidth": 1.25},
          {"color": "red", "url": "https://cdn/r", "fill": "#ef4444", "line": "#ff2d55",
           "fillOpacity": 0.22, "lineWidth": 2.25}],
        "checkUrl": "https://api.example/api/v7/airspace/check"})"));
    QStringList order;
    const Json all = page::configuration("t", allZones, "https://a/");
    for (const Json& zone : all["zones"]) order << toQString(zone["color"].get<std::string>());
    EXPECT_EQ(order, (QStringList{"green", "yellow", "airport", "red"}));
}

TEST(AirspaceMapPage, CheckUrlHasOneSlashBeforeThePath) {
    for (const char* base : {"http://127.0.0.1:5000", "http://127.0.0.1:5000/"}) {
        EXPECT_EQ(page::checkUrl(base), "http://127.0.0.1:5000/api/v7/airspace/check") << base;
        EXPECT_EQ(page::baseWithSlash(base), "http://127.0.0.1:5000/") << base;
    }
}

TEST(AirspaceMapPage, PageTextHoldsTheConfigurationOnceAndNoSessionToken) {
    for (const AirspaceMapLibrary& library : {offline(), vendor()}) {
        const Json config = page::configuration("pk.map", allZones, "https://api.example");
        const QString html = page::pageText(config, library);
        const QString json = page::scriptSafeJson(config);
        EXPECT_EQ(html.count(json), 1);
        EXPECT_TRUE(configScript(html).startsWith("var CONFIG = " + json + ';'));
        EXPECT_FALSE(html.contains("__CONFIG__"));
        EXPECT_FALSE(html.contains("authToken"));
        EXPECT_FALSE(html.contains(QRegularExpression("__[A-Z_]+__")));
    }
}

TEST(AirspaceMapPage, ValuesCannotEndTheScriptTheyAreWrittenIn) {
    const QString hostile = QStringLiteral("a</script><script>x()</script><!-- & \u2028\u2029");
    const Json config =
        page::configuration(hostile, {{ZoneColor::green, "https://cdn/g?a=</script>&b=__CONFIG__"}},
                            "https://api.example/");
    const QString json = page::scriptSafeJson(config);
    for (const char* forbidden : {"<", ">", "&"}) EXPECT_FALSE(json.contains(forbidden));
    EXPECT_FALSE(json.contains(QChar(0x2028)));
    EXPECT_FALSE(json.contains(QChar(0x2029)));
    // The escapes read back as the same values.
    EXPECT_EQ(Json::parse(json.toStdString()), config);

    const QString script = configScript(page::pageText(config, offline()));
    EXPECT_FALSE(script.contains("</script"));
    EXPECT_FALSE(script.contains("<!--"));
    EXPECT_TRUE(script.contains("__CONFIG__"));  // the URL's own text, left as it is
}

TEST(AirspaceMapPage, OfflinePageInlinesLeafletAndTheBaseMapAndStaysUnderTwoMegabytes) {
    const QString html =
        page::pageText(page::configuration("t", allZones, "https://a/"), offline());
    EXPECT_TRUE(html.contains("var OFFLINE_BASE_MAP = {\"type\":\"FeatureCollection\""));
    EXPECT_TRUE(html.contains("Natural Earth"));
    EXPECT_TRUE(html.contains(".leaflet-container"));
    EXPECT_TRUE(html.contains("window.mapboxgl"));
    EXPECT_FALSE(html.contains("<script src="));
    EXPECT_LT(html.toUtf8().size(), 2 * 1024 * 1024);
}

TEST(AirspaceMapPage, VendorPageLoadsTheLibraryByAddressWithItsIntegrity) {
    const AirspaceMapLibrary library = vendor();
    const QString html = page::pageText(page::configuration("t", allZones, "https://a/"), library);
    EXPECT_TRUE(html.contains(QStringLiteral("<script src=\"%1\" integrity=\"%2\"")
                                  .arg(library.scriptUrl, library.scriptIntegrity)));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\" integrity=\"%2\"")
                                  .arg(library.styleSheetUrl, library.styleSheetIntegrity)));
    EXPECT_TRUE(html.contains("var MAP_STYLE = \"mapbox://styles/mapbox/dark-v11\";"));
    EXPECT_FALSE(html.contains("OFFLINE_BASE_MAP"));
}
