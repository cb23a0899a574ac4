#pragma once

#include "core/services/vorn_api_service.h"
#include "core/utils/preferences.h"
#include "platform/state/provider.h"

namespace vornex {

// The app's REST client; tests put one of their own behind it.
inline const Provider<VornApiService*> vornApiServiceProvider([](Ref&) {
    return &VornApiService::instance();
});

// Opens the app's preferences store; tests hand in one on a temporary file.
inline const Provider<PreferencesFactory> appPreferencesProvider([](Ref&) {
    return PreferencesFactory(openAppPreferences);
});

}  // namespace vornex
