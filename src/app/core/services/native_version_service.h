#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

namespace vornex {

namespace platform {
class PluginRegistry;
}

// The application's version and build number, asked of the host over the
// app's version channel. The host answers nothing there, so the defaults
// "1.0.0" and "1" are what the app normally shows.
class NativeVersionService {
public:
    static QCoro::Task<QString> getVersion();
    static QCoro::Task<QString> getBuildNumber();

    // The plug-ins asked; start-up installs the host's. Without any, every
    // question ends in its default.
    static void setPluginRegistry(const platform::PluginRegistry* registry);
};

}  // namespace vornex
