/*
 * Holds the three base palettes as constants and the two operations that derive a new set from an
 * existing one. copyWith() lays a patch of optional tokens over a set, and lerp() blends two sets
 * by walking the member pointers in colourFields(). Both work on a copy and return it, so the
 * shared base sets stay as they are. A new colour token has to be added to the three sets and the
 * field table, and, if it is tunable, to the patch and copyWith() as well.
 */
#include "core/theme/zuva_tokens.h"

#include <cmath>

namespace vornex {

// constinit makes the compiler reject an initialiser that needs run-time work, so other files can
// read the set during their own static initialisation. The initialisers must follow the order of
// the fields in the struct. The glows repeat their colours as literals: a new voltage or
// voltageGlow also has to be written into glowActive, and a new magma into glowDanger.
constinit const ZuvaTokens ZuvaTokens::dark{
    .voltage = 0xFF00FFB2,
    .voltageDeep = 0xFF00CC8F,
    .voltageText = 0xFF26D9A0,
    .voltageDim = 0x1F00FFB2,
    .voltageGlow = 0x8C00FFB2,
    .voltageInk = 0xFF00130C,
    .magma = 0xFFFF4B2B,
    .magmaBright = 0xFFFF6B4A,
    .magmaDim = 0x1FFF4B2B,
    .magmaInk = 0xFFFFFFFF,
    .mint = 0xFF7FE3C8,
    .mintDeep = 0xFF7FE3C8,
    .mintEdge = 0xFF34D399,
    .mintDim = 0x147FE3C8,
    .honor = 0xFFFFCD3C,
    .honorDeep = 0xFFF59E0B,
    .honorBright = 0xFFFFD66B,
    .honorEdge = 0xFFB27812,
    .honorInk = 0xFF5C2E00,
    .honorGlow = 0x8CFFD66B,
    .grey = 0xFF9CA3AF,
    .teal = 0xFF2DD4BF,
    .pink = 0xFFF472B6,
    .violet = 0xFFA78BFA,
    .rose = 0xFFE11D48,
    .red = 0xFFEF4444,
    .paper = 0xFF06080C,
    .paper2 = 0xFF0A0D14,
    .panel = 0xFF11151D,
    .panel2 = 0xFF161B25,
    .line = 0x14FFFFFF,
    .lineStrong = 0x29FFFFFF,
    .ink = 0xFFE8ECF2,
    .inkMute = 0xFF8A92A0,
    .inkSoft = 0xFF5C6470,
    .numeric = 0xFFB8C0CC,
    .bubbleOutBg = 0x0F00FFB2,
    .bubbleOutBorder = 0xFF00FFB2,
    .bubbleOutFg = 0xFFC8FFE6,
    .bubbleInBg = 0xFF161B25,
    .bubbleInFg = 0xFFE8ECF2,
    .gridStroke = 0x09FFFFFF,
    .glowActive = glowOf(0xFF00FFB2, 0x8C00FFB2, 28, -4),
    .glowDanger = glowOf(0xFFFF4B2B, 0x73FF4B2B, 16, -4),
};

// Equals dark except for ten colours and the ring of glowDanger. Both papers are pure black, and
// the panels move one step down: panel takes dark's paper2, 0xFF0A0D14, and panel2 takes dark's
// panel, 0xFF11151D. magma is raised to the value of magmaBright, and the danger ring follows it
// while its halo keeps dark's colour. The sets are written out separately, so a change to dark
// does not reach this one.
constinit const ZuvaTokens ZuvaTokens::oled{
    .voltage = 0xFF00FFB2,
    .voltageDeep = 0xFF00CC8F,
    .voltageText = 0xFF26D9A0,
    .voltageDim = 0x1F00FFB2,
    .voltageGlow = 0x8C00FFB2,
    .voltageInk = 0xFF00130C,
    .magma = 0xFFFF6B4A,
    .magmaBright = 0xFFFF6B4A,
    .magmaDim = 0x29FF4B2B,
    .magmaInk = 0xFFFFFFFF,
    .mint = 0xFF7FE3C8,
    .mintDeep = 0xFF7FE3C8,
    .mintEdge = 0xFF34D399,
    .mintDim = 0x147FE3C8,
    .honor = 0xFFFFCD3C,
    .honorDeep = 0xFFF59E0B,
    .honorBright = 0xFFFFD66B,
    .honorEdge = 0xFFB27812,
    .honorInk = 0xFF5C2E00,
    .honorGlow = 0x8CFFD66B,
    .grey = 0xFF9CA3AF,
    .teal = 0xFF2DD4BF,
    .pink = 0xFFF472B6,
    .violet = 0xFFA78BFA,
    .rose = 0xFFF43F5E,
    .red = 0xFFEF4444,
    .paper = 0xFF000000,
    .paper2 = 0xFF000000,
    .panel = 0xFF0A0D14,
    .panel2 = 0xFF11151D,
    .line = 0x0FFFFFFF,
    .lineStrong = 0x29FFFFFF,
    .ink = 0xFFE8ECF2,
    .inkMute = 0xFF8A92A0,
    .inkSoft = 0xFF5C6470,
    .numeric = 0xFFB8C0CC,
    .bubbleOutBg = 0x0F00FFB2,
    .bubbleOutBorder = 0xFF00FFB2,
    .bubbleOutFg = 0xFFC8FFE6,
    .bubbleInBg = 0xFF11151D,
    .bubbleInFg = 0xFFE8ECF2,
    .gridStroke = 0x07FFFFFF,
    .glowActive = glowOf(0xFF00FFB2, 0x8C00FFB2, 28, -4),
    .glowDanger = glowOf(0xFFFF6B4A, 0x73FF4B2B, 16, -4),
};

// line, lineStrong and gridStroke are the ink colour at low alpha, where the dark sets use white.
// inkMute and inkSoft are dark's two values swapped, so the softer one is again nearer to the
// background. The honor colours are the same in the three sets. bubbleOutBorder follows
// voltageDeep here, not voltage as in dark.
constinit const ZuvaTokens ZuvaTokens::light{
    .voltage = 0xFF00E5A0,
    .voltageDeep = 0xFF00B380,
    .voltageText = 0xFF006B4D,
    .voltageDim = 0x1F00E5A0,
    .voltageGlow = 0x5900E5A0,
    .voltageInk = 0xFF003D2A,
    .magma = 0xFFFF4B2B,
    .magmaBright = 0xFFFF6B4A,
    .magmaDim = 0x1FFF4B2B,
    .magmaInk = 0xFFFFFFFF,
    .mint = 0xFF7FE3C8,
    .mintDeep = 0xFF1F6F5C,
    .mintEdge = 0xFF16A34A,
    .mintDim = 0x247FE3C8,
    .honor = 0xFFFFCD3C,
    .honorDeep = 0xFFF59E0B,
    .honorBright = 0xFFFFD66B,
    .honorEdge = 0xFFB27812,
    .honorInk = 0xFF5C2E00,
    .honorGlow = 0x8CFFD66B,
    .grey = 0xFF6B7280,
    .teal = 0xFF0D9488,
    .pink = 0xFFDB2777,
    .violet = 0xFF7C3AED,
    .rose = 0xFFE11D48,
    .red = 0xFFEF4444,
    .paper = 0xFFF4F5F7,
    .paper2 = 0xFFECEEF1,
    .panel = 0xFFFFFFFF,
    .panel2 = 0xFFF8F9FB,
    .line = 0x1A0B0E14,
    .lineStrong = 0x2E0B0E14,
    .ink = 0xFF0B0E14,
    .inkMute = 0xFF5C6470,
    .inkSoft = 0xFF8A92A0,
    .numeric = 0xFF2A3340,
    .bubbleOutBg = 0x1400E5A0,
    .bubbleOutBorder = 0xFF00B380,
    .bubbleOutFg = 0xFF003D2A,
    .bubbleInBg = 0xFFECEEF1,
    .bubbleInFg = 0xFF0B0E14,
    .gridStroke = 0x0A0B0E14,
    .glowActive = glowOf(0xFF00E5A0, 0x5900E5A0, 24, -6),
    .glowDanger = glowOf(0xFFFF4B2B, 0x73FF4B2B, 16, -4),
};

// Each patch field needs its own line below; one without a line would be ignored with no error. An
// empty patch gives an equal copy.
ZuvaTokens ZuvaTokens::copyWith(const ZuvaTokenPatch& p) const {
    // Starting from the whole set carries over what a patch cannot name: thirteen colours and
    // glowDanger.
    ZuvaTokens copy = *this;
    // The bare name on the right is this set's own value. What counts is whether the optional is
    // filled, so a patch can also set a fully transparent colour.
    copy.voltage = p.voltage.value_or(voltage);
    copy.voltageDeep = p.voltageDeep.value_or(voltageDeep);
    copy.voltageDim = p.voltageDim.value_or(voltageDim);
    copy.voltageGlow = p.voltageGlow.value_or(voltageGlow);
    copy.voltageInk = p.voltageInk.value_or(voltageInk);
    copy.magma = p.magma.value_or(magma);
    copy.magmaBright = p.magmaBright.value_or(magmaBright);
    copy.magmaDim = p.magmaDim.value_or(magmaDim);
    copy.magmaInk = p.magmaInk.value_or(magmaInk);
    copy.mint = p.mint.value_or(mint);
    copy.mintDeep = p.mintDeep.value_or(mintDeep);
    copy.mintDim = p.mintDim.value_or(mintDim);
    copy.mintEdge = p.mintEdge.value_or(mintEdge);
    copy.paper = p.paper.value_or(paper);
    copy.paper2 = p.paper2.value_or(paper2);
    copy.panel = p.panel.value_or(panel);
    copy.panel2 = p.panel2.value_or(panel2);
    copy.line = p.line.value_or(line);
    copy.lineStrong = p.lineStrong.value_or(lineStrong);
    copy.ink = p.ink.value_or(ink);
    copy.inkMute = p.inkMute.value_or(inkMute);
    copy.inkSoft = p.inkSoft.value_or(inkSoft);
    copy.numeric = p.numeric.value_or(numeric);
    copy.bubbleOutBg = p.bubbleOutBg.value_or(bubbleOutBg);
    copy.bubbleOutBorder = p.bubbleOutBorder.value_or(bubbleOutBorder);
    copy.bubbleOutFg = p.bubbleOutFg.value_or(bubbleOutFg);
    copy.bubbleInBg = p.bubbleInBg.value_or(bubbleInBg);
    copy.bubbleInFg = p.bubbleInFg.value_or(bubbleInFg);
    copy.gridStroke = p.gridStroke.value_or(gridStroke);
    // The glow is not recomputed from the patched colours: a patch with only a new voltage keeps
    // the old ring. A caller that wants them to match passes a glowActive made with glowOf(), as
    // the theme variants do.
    copy.glowActive = p.glowActive.value_or(glowActive);
    return copy;
}

// Reads both sets and changes neither, so either may be one of the shared constants.
ZuvaTokens ZuvaTokens::lerp(const ZuvaTokens* other, double t) const {
    if (!other) return *this;
    // Eight-bit channels cannot hold a blend by a t that is not a number.
    if (std::isnan(t)) return *other;
    // This choice decides only the glows, since the loop overwrites each colour. At t = 0.4 the
    // ring of glowActive is still this set's while voltage has already moved; at exactly 0.5 the
    // glows are those of `other`.
    ZuvaTokens blend = t < 0.5 ? *this : *other;
    // t goes on unclamped, so values outside 0 to 1 are left to Argb::lerp.
    for (const ColourField& field : colourFields())
        blend.*field.member = Argb::lerp(this->*field.member, other->*field.member, t);
    return blend;
}

// The two glows are missing because they are not of type Argb, which is why lerp() treats them
// apart. The tunable flag is true for 29 colours, the ones with a field in ZuvaTokenPatch.
// copyWith() does not read it, so flag, patch field and copy line have to be kept in step by hand.
const std::array<ZuvaTokens::ColourField, 42>& ZuvaTokens::colourFields() {
    // With fewer than 42 entries this would still compile and end in null member pointers, which
    // lerp() would dereference.
    static constexpr std::array<ColourField, 42> fields{{
        {"voltage", &ZuvaTokens::voltage, true},
        {"voltageDeep", &ZuvaTokens::voltageDeep, true},
        {"voltageText", &ZuvaTokens::voltageText, false},
        {"voltageDim", &ZuvaTokens::voltageDim, true},
        {"voltageGlow", &ZuvaTokens::voltageGlow, true},
        {"voltageInk", &ZuvaTokens::voltageInk, true},
        {"magma", &ZuvaTokens::magma, true},
        {"magmaBright", &ZuvaTokens::magmaBright, true},
        {"magmaDim", &ZuvaTokens::magmaDim, true},
        {"magmaInk", &ZuvaTokens::magmaInk, true},
        {"mint", &ZuvaTokens::mint, true},
        {"mintDeep", &ZuvaTokens::mintDeep, true},
        {"mintEdge", &ZuvaTokens::mintEdge, true},
        {"mintDim", &ZuvaTokens::mintDim, true},
        {"honor", &ZuvaTokens::honor, false},
        {"honorDeep", &ZuvaTokens::honorDeep, false},
        {"honorBright", &ZuvaTokens::honorBright, false},
        {"honorEdge", &ZuvaTokens::honorEdge, false},
        {"honorInk", &ZuvaTokens::honorInk, false},
        {"honorGlow", &ZuvaTokens::honorGlow, false},
        {"grey", &ZuvaTokens::grey, false},
        {"teal", &ZuvaTokens::teal, false},
        {"pink", &ZuvaTokens::pink, false},
        {"violet", &ZuvaTokens::violet, false},
        {"rose", &ZuvaTokens::rose, false},
        {"red", &ZuvaTokens::red, false},
        {"paper", &ZuvaTokens::paper, true},
        {"paper2", &ZuvaTokens::paper2, true},
        {"panel", &ZuvaTokens::panel, true},
        {"panel2", &ZuvaTokens::panel2, true},
        {"line", &ZuvaTokens::line, true},
        {"lineStrong", &ZuvaTokens::lineStrong, true},
        {"ink", &ZuvaTokens::ink, true},
        {"inkMute", &ZuvaTokens::inkMute, true},
        {"inkSoft", &ZuvaTokens::inkSoft, true},
        {"numeric", &ZuvaTokens::numeric, true},
        {"bubbleOutBg", &ZuvaTokens::bubbleOutBg, true},
        {"bubbleOutBorder", &ZuvaTokens::bubbleOutBorder, true},
        {"bubbleOutFg", &ZuvaTokens::bubbleOutFg, true},
        {"bubbleInBg", &ZuvaTokens::bubbleInBg, true},
        {"bubbleInFg", &ZuvaTokens::bubbleInFg, true},
        {"gridStroke", &ZuvaTokens::gridStroke, true},
    }};
    // The table is a compile-time constant with static lifetime, so callers may keep the
    // reference.
    return fields;
}

}  // namespace vornex
