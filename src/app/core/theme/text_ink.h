#pragma once

#include "core/theme/argb.h"
#include "core/theme/zuva_contrast.h"

namespace vornex {

struct AppTheme;
struct ZuvaTokens;

// Texts drawn in a colour of the design's (the accent, the primary, at any
// opacity) on a ground it does not read on: one rule for all of them.
namespace zuva_contrast {

// `design` as painted on the opaque `ground`, where it reaches inkOn's line
// there; else of the same hue with its lightness moved until it does (inkOn).
// Opaque, so it looks the same on the easier of two grounds it is made for:
// where a text stands on more than one, pass the harder (leastRoom).
Argb textInk(Argb design, Argb ground);

// Of the grounds a screen's texts stand on (the paper, the lower paper and a
// panel, each as it shows over the paper), the one that leaves an ink the
// least room: for a text whose ground may be any of them.
Argb hardestGround(const ZuvaTokens& tokens);

// A card's ground (a dialog's, a sheet's): the panel as it shows over the
// paper. The texts of every dialog and sheet card stand on it.
Argb cardGround(const ZuvaTokens& tokens);

// `design` as a text on a card: one ink for the same role in every dialog.
Argb cardInk(const ZuvaTokens& tokens, Argb design);

// Of the paper and the detail pane's ground, the harder: a screen shown both
// whole and as the pane beside a list (a deal) stands on either.
Argb pageGround(const AppTheme& theme);

// A text's colour given by its role, as painted: the accent's roles made to
// read on the hardest ground (textInk), as such a text may stand on any of
// them; every other role as the design gives it.
Argb roleInk(const ZuvaTokens& tokens, Argb ZuvaTokens::*role);

}  // namespace zuva_contrast
}  // namespace vornex
