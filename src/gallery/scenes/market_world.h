#pragma once

#include <QTemporaryDir>
#include <QTimeZone>

#include "platform/async/manual_clock.h"
#include "sample/sample_world.h"

// The market scenes' fixed time and the sample world loaded at it.
namespace vornex::gallery {

inline ManualClock& marketClock() {
    static ManualClock fixed(QDateTime(QDate(2025, 3, 14), QTime(12, 0), QTimeZone::utc()));
    return fixed;
}

inline const sample::SampleWorld& marketWorld() {
    static QTemporaryDir pictures;
    static const sample::SampleWorld loaded =
        sample::SampleWorld::load(marketClock().now(), pictures.path());
    return loaded;
}

}  // namespace vornex::gallery
