/*
 * Forwards both location calls to an object that a separately loaded module creates on the first
 * call and that later calls reuse.
 */
#include "platform/location/location.h"
#include "platform/modules/platform_module.h"
#include "platform/plugins/channels.h"

namespace vornex::platform {

ModuleLocation::ModuleLocation(QObject* parent) : Plugin(parent) {}

ModuleLocation::~ModuleLocation() = default;

QString ModuleLocation::channel() const {
    return QString::fromLatin1(channels::location);
}

Location& ModuleLocation::_loaded() {
    if (!_location) {
        try {
            using Create = Location* (*)();
            const auto create =
                reinterpret_cast<Create>(moduleFunction("location", "vornexLocation"));
            // The module's function hands over a new object, which this plug-in then owns.
            _location.reset(create());
        } catch (const std::exception& e) {
            // Callers need to catch only LocationError. _location stays empty after a failed load,
            // so the next call tries again.
            throw LocationError(std::string("No positioning: ") + e.what());
        }
    }
    return *_location;
}

QCoro::Task<bool> ModuleLocation::requestPermission() {
    co_return co_await _loaded().requestPermission();
}

QCoro::Task<GeoPosition> ModuleLocation::currentPosition() {
    co_return co_await _loaded().currentPosition();
}

}  // namespace vornex::platform
