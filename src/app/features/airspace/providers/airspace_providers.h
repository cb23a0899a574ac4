#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "core/config/app_config.h"
#include "data/models/airspace_models.h"
#include "features/airspace/repositories/airspace_repository.h"
#include "platform/state/notifier.h"

namespace vornex {

namespace platform {
class WebPageFactory;
}

// One repository over the app's REST client for the life of the container.
extern const Provider<std::shared_ptr<AirspaceRepository>> airspaceRepositoryProvider;

// Where a non-empty map token is handed for a map SDK's global setting. The
// desktop map page sets its token itself, so the app's sink does nothing;
// tests put a recorder behind it.
using MapAccessTokenSink = std::function<void(const QString& token)>;
extern const Provider<MapAccessTokenSink> mapAccessTokenSinkProvider;

// The embedded web view's page factory: the host's plug-in, none when the
// host registered none (the map screen then says so).
extern const Provider<platform::WebPageFactory*> webPageFactoryProvider;

// Which map library the airspace page runs on: composeApp gives the
// environment's; the offline one otherwise.
extern const Provider<AirspaceMapLibrary> airspaceMapLibraryProvider;

struct AirspaceBootstrapState;

// The fields of AirspaceBootstrapState::copyWith; a field left out keeps its value.
struct AirspaceBootstrapChanges {
    std::optional<QString> mapboxToken;
    std::optional<ZonesManifest> manifest;
    std::optional<bool> isLoading;
    std::optional<int> layersLoaded;
    std::optional<int> totalLayers;
    std::optional<QString> error;  // replaces the error only when given
    bool clearError = false;
};

// How far the map is made ready.
struct AirspaceBootstrapState {
    std::optional<QString> mapboxToken;
    std::optional<ZonesManifest> manifest;
    bool isLoading = false;
    int layersLoaded = 0;  // zone files made ready so far
    int totalLayers = 4;
    std::optional<QString> error;

    AirspaceBootstrapState copyWith(const AirspaceBootstrapChanges& changes) const;

    bool operator==(const AirspaceBootstrapState&) const = default;
};

// Gets the map token and the zone manifest, then cleans and fills the zone
// cache. One run at a time; reset() (and a sign-out, which makes a new
// notifier) ends the current run's say over the state: an older run may finish
// its download but writes no further state.
class AirspaceBootstrapNotifier : public Notifier<AirspaceBootstrapState> {
public:
    static constexpr auto notAuthenticated = "Not authenticated — cannot bootstrap airspace";

    // Does nothing while a run is under way, or once a token and a manifest are
    // held unless forced. Never throws: a failure lands in `error`.
    QCoro::Task<> ensureReady(bool force = false);
    // The initial state, and no run in progress.
    void reset();

protected:
    AirspaceBootstrapState build() override { return {}; }

private:
    QCoro::Task<> run(quint64 generation);
    // The run of this generation may still write the state.
    bool current(quint64 generation) const { return generation == _generation; }

    quint64 _generation = 0;
    bool _running = false;
};

extern const NotifierProvider<AirspaceBootstrapNotifier> airspaceBootstrapProvider;

// Which zone classes the map shows; all at the start.
struct ZoneVisibilityState {
    std::map<ZoneColor, bool> shown{{ZoneColor::green, true},
                                    {ZoneColor::yellow, true},
                                    {ZoneColor::red, true},
                                    {ZoneColor::airport, true}};

    bool operator==(const ZoneVisibilityState&) const = default;
};

class ZoneVisibilityNotifier : public Notifier<ZoneVisibilityState> {
protected:
    ZoneVisibilityState build() override { return {}; }
};

extern const NotifierProvider<ZoneVisibilityNotifier> zoneVisibilityProvider;

// The user's own position on the map, as a device's location service would
// report it: each value unset until a fix arrives. Nothing sets or reads it
// yet; sign-out resets it with the bootstrap.
struct AirspaceLocationState {
    std::optional<double> latitude;        // degrees, north positive
    std::optional<double> longitude;       // degrees, east positive
    std::optional<double> accuracyMetres;  // radius of the fix
    std::optional<double> altitudeMetres;  // above sea level
    std::optional<double> headingDegrees;  // clockwise from north
    std::optional<double> speedMetresPerSecond;
    bool isTracking = false;        // the location is being followed
    bool permissionDenied = false;  // the user refused the location

    bool operator==(const AirspaceLocationState&) const = default;
};

class AirspaceLocationNotifier : public Notifier<AirspaceLocationState> {
protected:
    AirspaceLocationState build() override { return {}; }
};

extern const NotifierProvider<AirspaceLocationNotifier> airspaceLocationProvider;

}  // namespace vornex
