#pragma once

#include "platform/files/document_picker.h"
#include "platform/location/location.h"
#include "platform/package_info/package_info.h"
#include "platform/state/provider.h"

namespace vornex {

// The registered document picker, or null when the host has none. composeApp
// puts the plug-in behind it; tests put a fake.
inline const Provider<platform::DocumentPicker*> documentPickerProvider([](Ref&) {
    return static_cast<platform::DocumentPicker*>(nullptr);
});

// The registered location service, or null when the host has none.
inline const Provider<platform::Location*> locationProvider([](Ref&) {
    return static_cast<platform::Location*>(nullptr);
});

// The registered application-version information, or null when the host has none.
inline const Provider<platform::PackageInfo*> packageInfoProvider([](Ref&) {
    return static_cast<platform::PackageInfo*>(nullptr);
});

}  // namespace vornex
