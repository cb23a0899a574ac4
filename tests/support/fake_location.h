#pragma once

#include "platform/async/completer.h"
#include "platform/location/location.h"

namespace vornex::test {

// A location service answering at once: the permission `granted`, the
// position `position`, or LocationError `failure` from both calls when set.
// With `pending` set, the position is what the test completes it with.
class FakeLocation : public platform::Location {
public:
    bool granted = true;
    platform::GeoPosition position;
    std::optional<QString> failure;
    int positionReads = 0;
    std::optional<Completer<platform::GeoPosition>> pending;

    QCoro::Task<bool> requestPermission() override {
        if (failure) throw platform::LocationError(failure->toStdString());
        co_return granted;
    }
    QCoro::Task<platform::GeoPosition> currentPosition() override {
        ++positionReads;
        if (failure) throw platform::LocationError(failure->toStdString());
        if (pending) co_return co_await pending->future();
        co_return position;
    }
};

}  // namespace vornex::test
