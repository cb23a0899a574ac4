#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "data/models/airspace_models.h"

class QStackedLayout;

namespace vornex {

class AirspaceWebMap;
class ProviderContainer;
class ZuvaDroneLoaderCentered;
struct AirspaceBootstrapState;

// The home screen's airspace tab: makes the airspace data ready, then shows
// the map page. It keeps nothing of its own beyond the bootstrap state, which
// outlives it: coming back after a success shows the map at once.
class AirspaceMapScreen : public QWidget {
public:
    static constexpr auto unavailableTitle = "Airspace map unavailable";
    static constexpr auto retryLabel = "Retry";
    static constexpr auto noMapView = "Map view not available";

    explicit AirspaceMapScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The map view shown now; none while the error view or the loader shows.
    AirspaceWebMap* mapView() const;
    QWidget* errorView() const { return _error; }
    ZuvaDroneLoaderCentered* loaderView() const { return _loader; }
    QWidget* currentView() const;

private:
    void _afterFirstFrame();
    void _refresh();
    void _showError(const QString& message);
    void _showMap(const AirspaceBootstrapState& state);
    void _dropMap();
    void _retry();

    ProviderContainer& _container;
    QStackedLayout* _stack;
    QWidget* _error;
    ZuvaDroneLoaderCentered* _loader;
    QWidget* _mapHost;
    QPointer<AirspaceWebMap> _map;
    // What the current map was made from: a new bootstrap result makes a new one.
    std::optional<QString> _mapToken;
    std::optional<ZonesManifest> _mapManifest;
    // The map view could not be made: the error view says so until Retry.
    bool _mapUnavailable = false;
};

}  // namespace vornex
