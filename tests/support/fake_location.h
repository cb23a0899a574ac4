#pragma once

#include "platform/location/location.h"

namespace vornex::test {

// A location service answering at once: the permission `granted`, the
// position `position`, or LocationError `failure` from both calls when set.
class FakeLocation : public platform::Location {
public:
    bool granted = true;
    platform::GeoPosition position;
    std::optional<QString> failure;
    int positionReads = 0;

    QCoro::Task<bool> requestPermission() override {
        if (failure) throw platform::LocationError(failure->toStdString());
        co_return granted;
    }
    QCoro::Task<platform::GeoPosition> currentPosition() override {
        ++positionReads;
        if (failure) throw platform::LocationError(failure->toStdString());
        co_return position;
    }
};

}  // namespace vornex::test
