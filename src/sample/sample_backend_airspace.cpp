// The airspace map's data. The zone files are made-up sample shapes around
// Indian cities, marked as such in their "note"; they are not real airspace.

#include <QFile>
#include <algorithm>
#include <array>

#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"

namespace vornex::sample {

namespace {

// These names are the whole set of zone files: isZone accepts no others and airspaceZones lists
// each of them. A name added here also needs an entry in checkOrder, or airspaceCheck will not
// look at its shapes.
constexpr std::array zoneNames{"green", "yellow", "red", "airport"};
constexpr auto manifestVersion = 1;
constexpr auto capturedAt = "2024-06-01T00:00:00Z";
// The offline map of the sample program draws without the vendor's service.
constexpr auto placeholderMapToken = "sample-offline-map";

bool isZone(const QByteArray& name) {
    return std::any_of(zoneNames.begin(), zoneNames.end(),
                       [&](const char* zone) { return name == zone; });
}

// The zone file's bytes as stored; empty for a name that is not a zone.
QByteArray zoneFile(const QByteArray& name) {
    // The name can come from a request's path, so it has to match the fixed list before it becomes
    // part of a resource path.
    if (!isZone(name)) return {};
    QFile file(QStringLiteral(":/sample/airspace/%1.geojson").arg(QString::fromLatin1(name)));
    // A file that cannot be opened gives the same empty bytes as an unknown name, and geoJson
    // turns both into a 404.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Most restrictive first: a spot in two zones takes the stricter answer.
constexpr std::array<std::pair<const char*, const char*>, 4> checkOrder{{{"red", "RESTRICTED"},
                                                                         {"airport", "RESTRICTED"},
                                                                         {"yellow", "CONDITIONAL"},
                                                                         {"green", "ALLOWED"}}};
constexpr auto sampleAdvice = "Sample data — not for flight planning.";

// Whether the point lies inside the ring (even-odd rule over its edges).
bool inRing(const Json& ring, double lng, double lat) {
    if (!ring.is_array()) return false;
    bool inside = false;
    // j trails i by one and starts at the last point, so the first edge closes the ring. For an
    // empty ring the subtraction wraps, but the loop then ends before j is used.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Json& a = ring[i];
        const Json& b = ring[j];
        // One malformed point makes the whole ring contain nothing. For an outer ring that rules
        // the polygon out; for a hole it means the hole excludes no point.
        if (!a.is_array() || !b.is_array() || a.size() < 2 || b.size() < 2 || !a[0].is_number() ||
            !a[1].is_number() || !b[0].is_number() || !b[1].is_number())
            return false;
        const double ax = a[0].get<double>(), ay = a[1].get<double>();
        const double bx = b[0].get<double>(), by = b[1].get<double>();
        // Counts the edges crossed to the east of the point. Points hold the longitude first. An
        // edge counts only when its ends lie on different sides of the latitude, so a level edge
        // never reaches the division by zero. In the square (0,0), (2,0), (2,2), (0,2), the point
        // (1,1) crosses only the edge at longitude 2, since 1 < 2 but not 1 < 0; one flip means
        // inside.
        if ((ay > lat) != (by > lat) && lng < (bx - ax) * (lat - ay) / (by - ay) + ax)
            inside = !inside;
    }
    return inside;
}

// Inside the outer ring and in none of the holes.
bool inPolygon(const Json& rings, double lng, double lat) {
    if (!rings.is_array() || rings.empty() || !inRing(rings[0], lng, lat)) return false;
    for (std::size_t i = 1; i < rings.size(); ++i)
        if (inRing(rings[i], lng, lat)) return false;
    return true;
}

// A MultiPolygon is a list of polygons and matches when one of them does. Other geometry types,
// such as a point or a line, contain nothing.
bool inGeometry(const Json& geometry, double lng, double lat) {
    const auto type = jsonText(geometry, "type");
    const Json* coordinates = jsonMember(geometry, "coordinates");
    if (!type || !coordinates || !coordinates->is_array()) return false;
    if (*type == QLatin1String("Polygon")) return inPolygon(*coordinates, lng, lat);
    if (*type == QLatin1String("MultiPolygon"))
        return std::any_of(coordinates->begin(), coordinates->end(),
                           [&](const Json& polygon) { return inPolygon(polygon, lng, lat); });
    return false;
}

HttpResponse geoJson(const QByteArray& bytes) {
    if (bytes.isEmpty()) return HttpResponse::json(404, Json{{"error", "No such zone file"}});
    return HttpResponse::text(200, bytes, "application/geo+json");
}

}  // namespace

// Takes the name with its suffix: "red.geojson" is looked up as "red". Without the suffix the
// empty bytes lead straight to the 404.
HttpResponse SampleBackend::publicZoneFile(const QByteArray& file) const {
    if (!file.endsWith(".geojson")) return geoJson({});
    return geoJson(zoneFile(file.chopped(qstrlen(".geojson"))));
}

HttpResponse SampleBackend::airspaceConfig(Call&) {
    return HttpResponse::json(
        200, Json{{"success", true}, {"data", {{"mapboxToken", placeholderMapToken}}}});
}

HttpResponse SampleBackend::airspaceZones(Call&) {
    Json urls = Json::object();
    Json counts = Json::object();
    for (const char* zone : zoneNames) {
        urls[zone] = toStd(baseUrl() + QLatin1String(airspacePath) + QLatin1String(zone) +
                           QLatin1String(".geojson"));
        // With exceptions turned off, text that does not parse gives a discarded value instead of
        // throwing, so one bad file does not fail the whole manifest.
        const Json collection = Json::parse(zoneFile(zone).toStdString(), nullptr, false);
        const Json* features = jsonMember(collection, "features");
        counts[zone] = features && features->is_array() ? features->size() : 0;
    }
    return HttpResponse::json(200, Json{{"success", true},
                                        {"data",
                                         {{"version", manifestVersion},
                                          {"capturedAt", capturedAt},
                                          {"featureCounts", counts},
                                          {"cdnUrls", urls}}}});
}

HttpResponse SampleBackend::airspaceCheck(Call& call) {
    bool latitudeOk = false, longitudeOk = false;
    // A missing parameter becomes an empty text, which fails to convert and is refused below along
    // with text that is no number.
    const double lat = call.queryValue("lat").value_or(QString()).toDouble(&latitudeOk);
    const double lng = call.queryValue("lng").value_or(QString()).toDouble(&longitudeOk);
    // Asks for the range, so that not-a-number, which no comparison holds for, fails.
    const bool inRange = lat >= -90 && lat <= 90 && lng >= -180 && lng <= 180;
    if (!latitudeOk || !longitudeOk || !inRange)
        refuse(400, QStringLiteral("\"lat\" and \"lng\" must be a latitude and a longitude"));
    // The first feature that contains the point ends the search, so the order of checkOrder
    // decides between overlapping zones: a point in both "green" and "red" is answered RESTRICTED.
    for (const auto& [zone, verdict] : checkOrder) {
        const Json collection = Json::parse(zoneFile(zone).toStdString(), nullptr, false);
        const Json* features = jsonMember(collection, "features");
        if (!features || !features->is_array()) continue;
        for (const Json& feature : *features) {
            const Json* geometry = jsonMember(feature, "geometry");
            if (!geometry || !inGeometry(*geometry, lng, lat)) continue;
            const Json* properties = jsonMember(feature, "properties");
            const Json* name = properties ? jsonMember(*properties, "name") : nullptr;
            const Json* limit =
                properties ? jsonMember(*properties, "altitudeLimitMetres") : nullptr;
            // The reply has both fields in any case: a name that is not text becomes empty, and a
            // limit that is not a number becomes 0.
            const Json found{
                {"name", name && name->is_string() ? *name : Json("")},
                {"altitudeLimitMetres", limit && limit->is_number() ? *limit : Json(0)}};
            return HttpResponse::json(
                200, Json{{"verdict", verdict}, {"zone", found}, {"advice", sampleAdvice}});
        }
    }
    // A point outside all the shapes is UNKNOWN, not ALLOWED, and the reply has no "zone" member.
    return HttpResponse::json(200, Json{{"verdict", "UNKNOWN"}, {"advice", sampleAdvice}});
}

// Here the path ends in the bare zone name; unlike in publicZoneFile, a name with the suffix gets
// the 404.
HttpResponse SampleBackend::airspaceZoneFile(Call& call) {
    return geoJson(zoneFile(call.pathTail));
}

}  // namespace vornex::sample
