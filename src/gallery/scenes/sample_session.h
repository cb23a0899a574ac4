#pragma once

#include <QMainWindow>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/async/subscription.h"
#include "sample/program/sample_program.h"

namespace vornex {
class Clock;
class ProviderContainer;
}  // namespace vornex

namespace vornex::gallery {

// The sample program's composition in the gallery's process, started as its
// window starts it (without the root view: the scenes build their screens
// themselves), with the sample buyer signed in and the deals tab's lists and
// totals settled. One for the process, made at first use and gone with the
// application object.
class SampleSession {
public:
    static SampleSession& shared();

    // Throws when the sample cannot start, the buyer cannot sign in or the
    // lists do not settle within a few seconds.
    SampleSession();
    ~SampleSession();

    ProviderContainer& container();
    Clock& clock();
    // The world the sample service answers from (its records' ids).
    sample::SampleWorld& world();

private:
    sample::SampleApp _app;
    QMainWindow _window;              // start-up's window; nothing is shown in it
    std::vector<Subscription> _kept;  // the buyer's lists, alive between scenes
};

// Runs the event loop until `done` holds; throws naming `what` when it does
// not within `patience` (a few seconds unless given).
void waitUntil(const std::function<bool()>& done, const char* what,
               std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace vornex::gallery
