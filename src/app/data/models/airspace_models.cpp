/*
 * Reads the airspace records from parsed JSON and gives zones their text names.
 * ZonesManifest::fromJson uses zoneName as the lookup key within "cdnUrls" and "featureCounts", so
 * changing a name there also changes which manifest entries are found. A container of the wrong
 * kind throws, while a bad entry inside one is passed over.
 */
#include "data/models/airspace_models.h"

#include "data/models/model_reading.h"

namespace vornex {

using namespace modelread;

namespace {

// Tries the integer form first, since a double cannot hold every integer above 2^53. Callers check
// beforehand that the value is a number.
qint64 wholeNumber(const Json& number) {
    return integerOf(number).value_or(truncateToInteger(number.get<double>()));
}

// The object under key, or nothing when absent; ModelReadError when of another kind.
const Json* optionalObject(const Json& map, std::string_view key) {
    const Json* value = present(map, key);
    if (value && !value->is_object())
        throw ModelReadError(
            QStringLiteral("\"%1\" is not an object").arg(QLatin1String(key.data(), key.size())));
    return value;
}

}  // namespace

QString zoneName(ZoneColor zone) {
    // Names pair with enumerators by position, so both must keep the same order.
    static const char* const names[] = {"green", "yellow", "red", "airport"};
    return enumToString(zone, names);
}

QString zoneColorText(ZoneColor zone) {
    return QStringLiteral("ZoneColor.") + zoneName(zone);
}

MapboxConfig MapboxConfig::fromJson(const Json& map) {
    return {optionalText(map, "mapboxToken").value_or(QString())};
}

ZonesManifest ZonesManifest::fromJson(const Json& map) {
    ZonesManifest manifest;
    // optionalNumber serves only as the kind check here; the value is read again through
    // wholeNumber to keep integers exact.
    if (optionalNumber(map, "version")) manifest.version = wholeNumber(*present(map, "version"));
    manifest.capturedAt = optionalText(map, "capturedAt");
    if (const Json* urls = optionalObject(map, "cdnUrls")) {
        // Walks the known zones, not the object's keys, so other names are ignored: {"green": "a",
        // "red": 5, "blue": "b"} stores green alone.
        for (ZoneColor zone : allZoneColors)
            if (const Json* url = jsonMember(*urls, toStd(zoneName(zone))); url && url->is_string())
                manifest.cdnUrls[zone] = toQString(url->get_ref<const std::string&>());
    }
    if (const Json* counts = optionalObject(map, "featureCounts")) {
        for (ZoneColor zone : allZoneColors)
            if (const Json* count = jsonMember(*counts, toStd(zoneName(zone)));
                count && count->is_number())
                manifest.featureCounts[zone] = wholeNumber(*count);
    }
    return manifest;
}

}  // namespace vornex
