#pragma once

#include <QString>
#include <array>
#include <map>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/json/json.h"

// The airspace feature's records live here, below the REST client that reads
// them from its replies.
namespace vornex {

// The zone classes, in their declaration order.
enum class ZoneColor { green, yellow, red, airport };

inline constexpr std::array<ZoneColor, 4> allZoneColors{ZoneColor::green, ZoneColor::yellow,
                                                        ZoneColor::red, ZoneColor::airport};

// "green", "yellow", "red", "airport": the zone's key in the manifest and the
// name of its zone file.
QString zoneName(ZoneColor zone);

// "ZoneColor." followed by the zone's name, as the diagnostic lines write it.
QString zoneColorText(ZoneColor zone);

// The map configuration from the server.
struct MapboxConfig {
    QString mapboxToken;

    // "mapboxToken" must be text or absent (ModelReadError otherwise).
    static MapboxConfig fromJson(const Json& map);

    bool operator==(const MapboxConfig&) const = default;
};

// The current zone files.
struct ZonesManifest {
    qint64 version = 0;
    std::map<ZoneColor, QString> cdnUrls;
    std::optional<QString> capturedAt;
    std::map<ZoneColor, qint64> featureCounts;

    // Layers whose entry is of another kind are skipped; a top-level value of
    // the wrong kind throws ModelReadError.
    static ZonesManifest fromJson(const Json& map);

    bool operator==(const ZonesManifest&) const = default;
};

}  // namespace vornex
