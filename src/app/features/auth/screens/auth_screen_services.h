#pragma once

#include "platform/async/clock.h"
#include "platform/state/provider_container.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

// What the sign-in and sign-up screens work with.
struct AuthScreenServices {
    ProviderContainer& container;
    platform::UrlLauncher& launcher = platform::UrlLauncher::system();
    Clock& clock = Clock::system();
};

}  // namespace vornex
