/*
 * Opens the INI settings store and flushes it on request, turning a failed write into an
 * exception.
 */
#include "core/utils/preferences.h"

#include <QCoreApplication>
#include <stdexcept>

namespace vornex {

std::unique_ptr<QSettings> openAppPreferences() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QCoreApplication::organizationName(),
                                       QCoreApplication::applicationName());
}

void savePreferences(QSettings& preferences) {
    // QSettings writes lazily and never throws, so status() tells of a failure only after this
    // sync.
    preferences.sync();
    if (preferences.status() != QSettings::NoError)
        throw std::runtime_error("The preferences could not be stored");
}

}  // namespace vornex
