#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace vornex {
namespace platform {
class Plugin;
class PluginRegistry;
}  // namespace platform

// Makes one plug-in; it may look others up through the registry once they are
// all registered.
using PluginFactory = std::function<std::unique_ptr<platform::Plugin>(platform::PluginRegistry&)>;

// Creates the stand-in plug-ins and registers each under its channel, in the
// fixed order of kinds. A kind without an implementation registers nothing.
// A factory in `replacements` takes the place of the stand-in of its channel
// (another host's own store, for instance).
void registerPlugins(platform::PluginRegistry& registry,
                     const std::map<QString, PluginFactory>& replacements = {});

}  // namespace vornex
