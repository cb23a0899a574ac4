#include "plugins.h"

#include <functional>
#include <memory>

#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex {

using platform::Plugin;
using PluginFactory = std::function<std::unique_ptr<Plugin>()>;

namespace {

// Factories by channel; kinds absent here have no implementation yet.
PluginFactory factoryFor(const QString&) { return {}; }

}  // namespace

void registerPlugins(platform::PluginRegistry& registry) {
    for (const char* channel : platform::channels::registrationOrder) {
        if (auto factory = factoryFor(QString::fromLatin1(channel))) registry.registerPlugin(factory());
    }
}

}  // namespace vornex
