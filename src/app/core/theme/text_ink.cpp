/*
 * Chooses the ground a text is judged against, a single one or the harder of several, and leaves
 * the moving of the ink to inkOn.
 */
#include "core/theme/text_ink.h"

#include "core/theme/app_theme.h"
#include "core/theme/zuva_tokens.h"

namespace vornex::zuva_contrast {

Argb textInk(Argb design, Argb ground) {
    // Flattened first, because inkOn hands back an ink that already reads with its alpha still on.
    return inkOn(over(design, ground), ground);
}

Argb hardestGround(const ZuvaTokens& t) {
    return leastRoom(leastRoom(t.paper, over(t.paper2, t.paper)), over(t.panel, t.paper));
}

Argb cardGround(const ZuvaTokens& t) {
    return over(t.panel, t.paper);
}

Argb cardInk(const ZuvaTokens& t, Argb design) {
    return textInk(design, cardGround(t));
}

Argb pageGround(const AppTheme& theme) {
    return leastRoom(theme.tokens.paper, theme.paneGround());
}

Argb roleInk(const ZuvaTokens& t, Argb ZuvaTokens::*role) {
    // Compares which token is named, not its colour.
    if (role == &ZuvaTokens::voltage || role == &ZuvaTokens::voltageDeep)
        return textInk(t.*role, hardestGround(t));
    return t.*role;
}

}  // namespace vornex::zuva_contrast
