#pragma once

namespace vornex {
namespace platform {
class PluginRegistry;
}

// Creates the stand-in plug-ins and registers each under its channel, in the
// fixed order of kinds. A kind without an implementation registers nothing.
void registerPlugins(platform::PluginRegistry& registry);

}  // namespace vornex
