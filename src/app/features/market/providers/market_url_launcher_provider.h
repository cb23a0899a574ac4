#pragma once

#include "platform/state/provider.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

// Where the auction pages open outside addresses (a chat link); tests put a
// recording launcher behind it.
inline const Provider<platform::UrlLauncher*> marketUrlLauncherProvider([](Ref&) {
    return &platform::UrlLauncher::system();
});

}  // namespace vornex
