#include "features/airspace/widgets/airspace_map_page.h"

#include <QFile>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "features/airspace/airspace_style.h"
#include "features/airspace/models/zone_style.h"

namespace vornex::airspace_page {
namespace {

constexpr auto checkPath = "api/v7/airspace/check";

// The page draws them in this order.
constexpr std::array<ZoneColor, 4> pageZoneOrder{ZoneColor::green, ZoneColor::yellow,
                                                 ZoneColor::airport, ZoneColor::red};

QString resource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("The map page's file " + path.toStdString() + " is missing");
    return QString::fromUtf8(file.readAll());
}

QString asset(const char* name) {
    return resource(QStringLiteral(":/airspace/") + QLatin1String(name));
}

// Replaces the first occurrence of each placeholder, in one pass over the
// template: no value is searched again, so text inside a value (a URL of the
// manifest, a library file) can never stand in for a placeholder.
QString fill(const QString& text, const std::vector<std::pair<QString, QString>>& values) {
    std::vector<bool> used(values.size(), false);
    QString out;
    qsizetype from = 0;
    for (;;) {
        qsizetype best = -1;
        std::size_t which = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (used[i]) continue;
            const qsizetype at = text.indexOf(values[i].first, from);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                which = i;
            }
        }
        if (best < 0) break;
        out += QStringView(text).mid(from, best - from);
        out += values[which].second;
        used[which] = true;
        from = best + values[which].first.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString styleElement(const QString& css) {
    return QStringLiteral("<style>\n") + css + QStringLiteral("\n</style>");
}

QString scriptElement(const QString& script) {
    return QStringLiteral("<script>\n") + script + QStringLiteral("\n</script>");
}

// The map library's part of the page head, and the style the map is made with.
QString libraryHead(const AirspaceMapLibrary& library) {
    if (library.kind == AirspaceMapLibrary::Kind::offline)
        return styleElement(asset("leaflet/leaflet.css") + asset("offline_map.css")) +
               scriptElement(asset("leaflet/leaflet.min.js")) +
               scriptElement(QStringLiteral("var OFFLINE_BASE_MAP = ") +
                             asset("map/south-asia.geojson").trimmed() + ';') +
               scriptElement(asset("offline_map.js")) +
               scriptElement(QStringLiteral("var MAP_STYLE = \"offline\";"));
    const auto attribute = [](const QString& value) { return value.toHtmlEscaped(); };
    return QStringLiteral(
               "<link rel=\"stylesheet\" href=\"%1\" integrity=\"%2\" "
               "crossorigin=\"anonymous\">\n"
               "<script src=\"%3\" integrity=\"%4\" crossorigin=\"anonymous\"></script>\n")
               .arg(attribute(library.styleSheetUrl), attribute(library.styleSheetIntegrity),
                    attribute(library.scriptUrl), attribute(library.scriptIntegrity)) +
           scriptElement(QStringLiteral("var MAP_STYLE = ") +
                         scriptSafeJson(Json(toStd(library.styleId))) + ';');
}

}  // namespace

QString baseWithSlash(const QString& baseUrl) {
    return baseUrl.endsWith('/') ? baseUrl : baseUrl + '/';
}

QString checkUrl(const QString& baseUrl) {
    return baseWithSlash(baseUrl) + QLatin1String(checkPath);
}

Json configuration(const QString& mapToken, const std::map<ZoneColor, QString>& zoneUrls,
                   const QString& baseUrl) {
    Json zones = Json::array();
    for (ZoneColor zone : pageZoneOrder) {
        const auto url = zoneUrls.find(zone);
        if (url == zoneUrls.end() || url->second.isEmpty()) continue;
        const ZoneStyle& style = ZoneStyle::of(zone);
        zones.push_back(Json{{"color", toStd(zoneName(zone))},
                             {"url", toStd(url->second)},
                             {"fill", toStd(style.fillText())},
                             {"line", toStd(style.lineText())},
                             {"fillOpacity", style.fillOpacity},
                             {"lineWidth", style.lineWidth}});
    }
    return Json{{"token", toStd(mapToken)},
                {"center", {airspace_style::centerLongitude, airspace_style::centerLatitude}},
                {"zoom", airspace_style::startZoom},
                {"zones", std::move(zones)},
                {"checkUrl", toStd(checkUrl(baseUrl))}};
}

QString scriptSafeJson(const Json& value) {
    const std::string text = value.dump();
    std::string safe;
    safe.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            safe += "\\u003c";
        else if (c == '>')
            safe += "\\u003e";
        else if (c == '&')
            safe += "\\u0026";
        // U+2028 and U+2029 (E2 80 A8, E2 80 A9) end a line in older script engines.
        else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                 (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            safe += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else
            safe += c;
    }
    return QString::fromStdString(safe);
}

QString pageText(const Json& configuration, const AirspaceMapLibrary& library) {
    return fill(asset("airspace_map.html"),
                {{QStringLiteral("__MAP_LIBRARY__"), libraryHead(library)},
                 {QStringLiteral("__PAGE_STYLE__"), styleElement(asset("airspace_map.css"))},
                 {QStringLiteral("__CONFIG__"), scriptSafeJson(configuration)},
                 {QStringLiteral("__PAGE_SCRIPT__"), scriptElement(asset("airspace_map.js"))}});
}

}  // namespace vornex::airspace_page
