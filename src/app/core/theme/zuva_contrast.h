#pragma once

#include "core/theme/argb.h"

namespace vornex {

struct ZuvaTokens;

// How well text reads on its background, after WCAG 2: relative luminance
// and the contrast ratio (1 to 21) of two colours.
namespace zuva_contrast {

// Body text; text of 18 px and up, and marks that are not text (focus rings).
inline constexpr double textRatio = 4.5;
inline constexpr double largeTextRatio = 3.0;

// `top` painted over `bottom`; an opaque bottom gives an opaque colour.
Argb over(Argb top, Argb bottom);
// Of an opaque colour (its alpha is not looked at).
double luminance(Argb colour);
// `foreground` painted over the opaque `background`, against it.
double ratio(Argb foreground, Argb background);

// `colour` when it reaches `minimum` over the opaque `background`; else the
// colour of the same hue and saturation whose lightness is nearest to its
// own and reaches it (black or white, whichever reads better, when none does).
// Alpha is kept out: the result is opaque.
Argb readable(Argb colour, Argb background, double minimum = textRatio);

// Of two opaque grounds one ink may stand on, the one that leaves it the least
// room: the nearer to mid-grey, where neither black nor white reads as well.
Argb leastRoom(Argb a, Argb b);

// What an ink on a coloured ground is made to reach: a bubble's texts, its
// time, ticks and marks, and a filled button's label. 4.5:1 with room for the
// antialiasing of thin 10-px glyphs, whose cores fall a few per cent short of
// their colour, and for a page a little tinted under a translucent ground, so
// that the painted glyphs still reach 4.5:1.
inline constexpr double inkRatio = 5.0;

// `ink` as it is where it reaches inkRatio on the opaque `ground`; else its
// hue at the nearest lightness that does (readable). The one rule for inks on
// coloured grounds; a fill under a label the design fixes (white on a green
// button) is moved the same way, as `inkOn(fill, label)`.
Argb inkOn(Argb ink, Argb ground);

// The accent as a text colour over `background`: `voltageDeep` where it
// reads; else the set's text-safe accent `voltageText` where that is of the
// accent's hue (a catalogue theme keeps the base set's green there, which is
// not its accent); else `voltageDeep` made readable.
Argb accentText(const ZuvaTokens& tokens, Argb background, double minimum = textRatio);

// The focus colour of the kit's controls over `background`: the accent as
// a mark that is not text, at 3:1 or better, with a little room for painting
// (a ring found just past 3:1 read 2.99:1 as painted).
inline Argb focusOn(const ZuvaTokens& tokens, Argb background) {
    return accentText(tokens, background, largeTextRatio + 0.1);
}

}  // namespace zuva_contrast
}  // namespace vornex
