#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <memory>
#include <stdexcept>

#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
};

// The position could not be read (no positioning source, no fix in time).
class LocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's location service.
class Location {
public:
    virtual ~Location() = default;

    // Whether the app may read the position; asks the user where the platform does.
    virtual QCoro::Task<bool> requestPermission() = 0;
    // Throws LocationError when the position cannot be read.
    virtual QCoro::Task<GeoPosition> currentPosition() = 0;
};

// The desktop's location plug-in: Qt Positioning, from the module "location"
// on first use. Qt 6.4 has no permission API, so a platform with a positioning
// source counts as granted; with none at all both calls fail.
class ModuleLocation : public Plugin, public Location {
public:
    explicit ModuleLocation(QObject* parent = nullptr);
    ~ModuleLocation() override;

    QString channel() const override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<GeoPosition> currentPosition() override;

private:
    Location& _loaded();
    std::unique_ptr<Location> _location;
};

}  // namespace vornex::platform
