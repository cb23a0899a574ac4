// The airspace map's data. The zone files are made-up sample shapes around
// Indian cities, marked as such in their "note"; they are not real airspace.

#include <QFile>
#include <algorithm>
#include <array>

#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"

namespace vornex::sample {

namespace {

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
    if (!isZone(name)) return {};
    QFile file(QStringLiteral(":/sample/airspace/%1.geojson").arg(QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

HttpResponse geoJson(const QByteArray& bytes) {
    if (bytes.isEmpty()) return HttpResponse::json(404, Json{{"error", "No such zone file"}});
    return HttpResponse::text(200, bytes, "application/geo+json");
}

}  // namespace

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

HttpResponse SampleBackend::airspaceZoneFile(Call& call) {
    return geoJson(zoneFile(call.pathTail));
}

}  // namespace vornex::sample
