#pragma once

class QMainWindow;

namespace vornex {
namespace platform {
class PluginRegistry;
}

// The app library's entry point: the host hands over its window and the
// registered plug-ins, both owned by the host for the life of the process.
void runApp(QMainWindow& window, platform::PluginRegistry& registry);

}  // namespace vornex
