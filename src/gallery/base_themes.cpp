/*
 * Adds the app's base themes to the gallery's list during static initialisation, before main runs.
 */
#include "core/theme/app_theme.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

const ThemeRegistration light{"light", &AppTheme::lightTheme};
const ThemeRegistration dark{"dark", &AppTheme::darkTheme};
const ThemeRegistration oled{"oled", &AppTheme::oledTheme};

}  // namespace
}  // namespace vornex::gallery
