#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <array>
#include <functional>

#include "data/models/airspace_models.h"

namespace vornex {

class VornApiService;

// The airspace reads over the REST client, and the zone files kept on disk per
// manifest version: <cache root>/airspace/v<version>/<zone>.geojson, each the
// text exactly as the server sent it. Every file operation runs on a worker
// thread; the results come back on the event loop.
class AirspaceRepository {
public:
    // The order in which the zone files are made ready.
    static constexpr std::array<ZoneColor, 4> prefetchOrder{ZoneColor::green, ZoneColor::yellow,
                                                            ZoneColor::airport, ZoneColor::red};

    // The cache root is the application cache folder unless given.
    explicit AirspaceRepository(VornApiService& api, QString cacheRoot = defaultCacheRoot());

    static QString defaultCacheRoot();

    VornApiService& api() const { return _api; }
    // "<cache root>/airspace"
    QString cacheFolder() const;
    QString zoneFilePath(ZoneColor zone, qint64 version) const;

    // Throw what the REST client throws.
    QCoro::Task<MapboxConfig> getConfig();
    QCoro::Task<ZonesManifest> getManifest();

    // The zone file's text: the cached copy for the manifest's version, or
    // downloaded and then stored. The file is written whole under a temporary
    // name and renamed into place, so a failed download or write leaves none;
    // a failed write throws an ApiException.
    QCoro::Task<QString> loadZoneGeoJson(ZoneColor zone, ZonesManifest manifest);

    // Makes the four zone files ready one after the other in prefetchOrder,
    // reporting (done, 4) after each; the first failure ends it and is thrown.
    // When keepGoing is given and answers false after a file, it stops there.
    QCoro::Task<> prefetchAllZones(ZonesManifest manifest,
                                   std::function<void(int done, int total)> onProgress,
                                   std::function<bool()> keepGoing = {});

    // Deletes the folders of the other versions ("v" + a decimal number);
    // anything else stays. Never throws: a failure is only printed.
    QCoro::Task<> clearStaleCaches(qint64 version);

private:
    // keepGoing, when given, is asked before a download.
    QCoro::Task<QString> _loadZone(ZoneColor zone, ZonesManifest manifest,
                                   std::function<bool()> keepGoing);

    VornApiService& _api;
    QString _cacheRoot;
};

}  // namespace vornex
