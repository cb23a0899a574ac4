#include "core/theme/app_theme_catalog.h"
#include "gallery.h"
#include "platform/fonts/font_service.h"

namespace vornex::gallery {
namespace {

// The gallery renders at once: the option's families are registered before
// its first frame rather than on a later turn.
AppTheme catalogueTheme(const QString& id) {
    const AppThemeOption& option = *AppThemeCatalog::byId(id);
    for (const QString& family : {option.sansFamily, option.monoFamily})
        if (!family.isEmpty()) platform::FontService::instance().loadNow(family);
    return option.themeData();
}

const ThemeRegistration auroraDark{"aurora-dark", [] { return catalogueTheme("aurora-dark"); }};
const ThemeRegistration coralLight{"coral-light", [] { return catalogueTheme("coral-light"); }};

}  // namespace
}  // namespace vornex::gallery
