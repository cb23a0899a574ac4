#pragma once

#include <QSettings>
#include <functional>
#include <memory>

namespace vornex {

// Opens the preferences store. The app's own is the INI file of the
// application; tests hand in one on a temporary file.
using PreferencesFactory = std::function<std::unique_ptr<QSettings>()>;
std::unique_ptr<QSettings> openAppPreferences();

// Writes what was set so far; throws when the store cannot be written.
void savePreferences(QSettings& preferences);

}  // namespace vornex
