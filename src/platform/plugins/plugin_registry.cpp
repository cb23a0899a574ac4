/*
 * Keeps plug-ins in a vector ordered by registration and passes method calls to the one whose
 * channel name matches. Lookup is a linear search that asks each plug-in for its name.
 */
#include "platform/plugins/plugin_registry.h"

#include <algorithm>

namespace vornex::platform {

MethodResult Plugin::invoke(const QString&, const QVariant&) {
    return MethodResult::notImplemented();
}

PluginRegistry::PluginRegistry() = default;

// Later plug-ins may depend on earlier ones; tear down in reverse order.
PluginRegistry::~PluginRegistry() {
    while (!_plugins.empty()) _plugins.pop_back();
}

// A replacement takes the slot of the plug-in it replaces: registering a new B over A, B, C keeps
// B second, and so its place in the teardown order. The old plug-in is destroyed here, so pointers
// obtained from find for it end with it.
void PluginRegistry::registerPlugin(std::unique_ptr<Plugin> plugin) {
    if (!plugin) return;
    const QString name = plugin->channel();
    auto it = std::find_if(_plugins.begin(), _plugins.end(),
                           [&](const auto& p) { return p->channel() == name; });
    if (it != _plugins.end())
        *it = std::move(plugin);
    else
        _plugins.push_back(std::move(plugin));
}

Plugin* PluginRegistry::find(const QString& channel) const {
    for (const auto& p : _plugins)
        if (p->channel() == channel) return p.get();
    return nullptr;
}

MethodResult PluginRegistry::invoke(const QString& channel, const QString& method,
                                    const QVariant& arguments) const {
    Plugin* plugin = find(channel);
    // An unknown channel answers just as an unknown method does.
    return plugin ? plugin->invoke(method, arguments) : MethodResult::notImplemented();
}

QStringList PluginRegistry::channels() const {
    QStringList names;
    for (const auto& p : _plugins) names << p->channel();
    return names;
}

}  // namespace vornex::platform
