/*
 * Answers each position request with one update from Qt's default positioning source, and exports
 * the function that creates this service for a loader. Every request makes its own source and
 * turns whichever signal arrives, position or error, into the result of the awaited future.
 */
#include <QGeoPositionInfoSource>
#include <memory>

#include "platform/async/completer.h"
#include "platform/location/location.h"

namespace vornex::platform {
namespace {

// One position update of the platform's default source.
constexpr int updateTimeoutMs = 15000;

class PositioningLocation final : public Location {
public:
    QCoro::Task<bool> requestPermission() override {
        if (QGeoPositionInfoSource::availableSources().isEmpty())
            throw LocationError("This platform has no positioning source");
        co_return true;
    }

    QCoro::Task<GeoPosition> currentPosition() override {
        // Held by the coroutine, so the source outlives the wait; destroying it also drops both
        // connections below.
        std::unique_ptr<QGeoPositionInfoSource> source(
            QGeoPositionInfoSource::createDefaultSource(nullptr));
        if (!source) throw LocationError("This platform has no positioning source");

        Completer<GeoPosition> answer;
        QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                         [answer](const QGeoPositionInfo& info) mutable {
                             const QGeoCoordinate c = info.coordinate();
                             answer.complete(GeoPosition{c.latitude(), c.longitude()});
                         });
        // Running out of time is reported through this signal too, so the wait ends with a
        // LocationError after 15000 ms without a fix.
        QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                         [answer](QGeoPositionInfoSource::Error error) mutable {
                             answer.completeError(std::make_exception_ptr(LocationError(
                                 "Position update failed (error " + std::to_string(error) + ")")));
                         });
        // Requested only after both handlers are connected, so that an early signal is not missed.
        source->requestUpdate(updateTimeoutMs);
        co_return co_await answer.future();
    }
};

}  // namespace
}  // namespace vornex::platform

// C linkage keeps the name unmangled, as it is looked up by the text "vornexLocation". The caller
// owns the returned object.
extern "C" Q_DECL_EXPORT vornex::platform::Location* vornexLocation() {
    return new vornex::platform::PositioningLocation();
}
