/*
 * Pins down the built-in dark, OLED and light token sets, and the ways new sets are made from
 * them: copying with replacements and blending between two. Most checks walk the colour table that
 * ZuvaTokens provides, so a field added there is covered without a new assertion, while the glows
 * are compared separately. The last test covers the colour arithmetic beneath the blending.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QSet>
#include <cmath>

#include "core/theme/zuva_tokens.h"

using namespace vornex;

namespace {

// Reads each colour through the pointer to member held in the table. `a.*field.member` means
// a.*(field.member), since the dot binds tighter. Only fields in the table are compared, so a
// difference in the glows goes unreported here.
QSet<QString> differingFields(const ZuvaTokens& a, const ZuvaTokens& b) {
    QSet<QString> names;
    for (const auto& field : ZuvaTokens::colourFields())
        if (!(a.*field.member == b.*field.member)) names << QString::fromLatin1(field.name);
    return names;
}

}  // namespace

TEST(ZuvaTokens, BaseSets) {
    EXPECT_EQ(ZuvaTokens::oled.paper, Argb(0xFF000000));
    EXPECT_EQ(ZuvaTokens::oled.paper2, Argb(0xFF000000));

    const struct {
        const char* name;
        const ZuvaTokens& tokens;
        Argb inkMute;
        Argb inkSoft;
    } sets[] = {
        {"dark", ZuvaTokens::dark, 0xFF8A92A0, 0xFF5C6470},
        {"oled", ZuvaTokens::oled, 0xFF8A92A0, 0xFF5C6470},
        {"light", ZuvaTokens::light, 0xFF5C6470, 0xFF8A92A0},
    };
    for (const auto& set : sets) {
        SCOPED_TRACE(set.name);
        EXPECT_EQ(set.tokens.inkMute, set.inkMute);
        EXPECT_EQ(set.tokens.inkSoft, set.inkSoft);
        // The active glow is built from the set's own colours, so changing a voltage token without
        // its glow fails here.
        EXPECT_EQ(set.tokens.glowActive[1].color, set.tokens.voltageGlow);
        EXPECT_EQ(set.tokens.glowActive[0].color, set.tokens.voltage);
    }
    EXPECT_EQ(ZuvaTokens::dark.mintDeep, Argb(0xFF7FE3C8));
    EXPECT_EQ(ZuvaTokens::oled.mintDeep, ZuvaTokens::oled.mint);
    EXPECT_EQ(ZuvaTokens::dark.mintDeep, ZuvaTokens::dark.mint);
}

TEST(ZuvaTokens, OledDiffersFromDarkOnlyWhereItShould) {
    // Compared as a whole set: both an unexpected difference and an expected one that vanished
    // make the test fail.
    const QSet<QString> expected{"magma", "magmaDim", "rose",       "paper", "paper2",
                                 "panel", "panel2",   "bubbleInBg", "line",  "gridStroke"};
    EXPECT_EQ(differingFields(ZuvaTokens::dark, ZuvaTokens::oled), expected);
    EXPECT_EQ(ZuvaTokens::oled.glowActive, ZuvaTokens::dark.glowActive);
    EXPECT_EQ(ZuvaTokens::oled.glowDanger[0].color, Argb(0xFFFF6B4A));
    EXPECT_EQ(ZuvaTokens::oled.glowDanger[1], ZuvaTokens::dark.glowDanger[1]);
}

TEST(ZuvaTokens, CopyWithoutArgumentsEqualsItsSource) {
    for (const ZuvaTokens* set : {&ZuvaTokens::dark, &ZuvaTokens::oled, &ZuvaTokens::light}) {
        EXPECT_EQ(set->copyWith(), *set);
        EXPECT_TRUE(differingFields(set->copyWith(), *set).isEmpty());
    }
}

TEST(ZuvaTokens, CopyReplacesTunableTokensOnly) {
    const Argb x = 0x12345678;
    const Glow glow = ZuvaTokens::glowOf(x, x, 3, -2);
    // Designated initialisers must follow the declaration order of the fields, so a new tunable
    // token has to be inserted at its matching place.
    const ZuvaTokens copy = ZuvaTokens::light.copyWith({
        .voltage = x,
        .voltageDeep = x,
        .voltageDim = x,
        .voltageGlow = x,
        .voltageInk = x,
        .magma = x,
        .magmaBright = x,
        .magmaDim = x,
        .magmaInk = x,
        .mint = x,
        .mintDeep = x,
        .mintDim = x,
        .mintEdge = x,
        .paper = x,
        .paper2 = x,
        .panel = x,
        .panel2 = x,
        .line = x,
        .lineStrong = x,
        .ink = x,
        .inkMute = x,
        .inkSoft = x,
        .numeric = x,
        .bubbleOutBg = x,
        .bubbleOutBorder = x,
        .bubbleOutFg = x,
        .bubbleInBg = x,
        .bubbleInFg = x,
        .gridStroke = x,
        .glowActive = glow,
    });
    for (const auto& field : ZuvaTokens::colourFields()) {
        SCOPED_TRACE(field.name);
        // The table's `tunable` flag decides the expectation: replaced fields hold x, the rest
        // keep the light set's value.
        EXPECT_EQ(copy.*field.member, field.tunable ? x : ZuvaTokens::light.*field.member);
    }
    EXPECT_EQ(copy.glowActive, glow);
    EXPECT_EQ(copy.glowDanger, ZuvaTokens::light.glowDanger);
    EXPECT_EQ(copy.grey, Argb(0xFF6B7280));
    EXPECT_EQ(copy.teal, Argb(0xFF0D9488));
    EXPECT_EQ(copy.violet, Argb(0xFF7C3AED));
    EXPECT_EQ(copy.voltageText, Argb(0xFF006B4D));
    EXPECT_EQ(ZuvaTokens::light.paper, Argb(0xFFF4F5F7));  // the source is untouched
}

TEST(ZuvaTokens, Lerp) {
    const ZuvaTokens& dark = ZuvaTokens::dark;
    const ZuvaTokens& light = ZuvaTokens::light;

    const ZuvaTokens half = dark.lerp(&light, 0.5);
    EXPECT_EQ(half.voltage, Argb(0xFF00F2A9));
    // Glows are not blended but switch over: still dark's at 0.25, already light's at 0.5.
    EXPECT_EQ(half.glowActive, light.glowActive);
    EXPECT_EQ(half.glowActive[1].color, Argb(0x5900E5A0));
    EXPECT_EQ(half.glowActive[1].blurRadius, 24);
    EXPECT_EQ(half.glowActive[1].spreadRadius, -6);
    EXPECT_EQ(half.glowDanger, light.glowDanger);

    EXPECT_EQ(dark.lerp(&light, 0.25).glowActive, dark.glowActive);
    EXPECT_EQ(dark.lerp(&light, 0), dark);
    EXPECT_EQ(dark.lerp(&light, 1), light);
    // Without a target the source comes back unchanged, while a NaN position gives the target.
    EXPECT_EQ(dark.lerp(nullptr, 0.5), dark);
    EXPECT_EQ(dark.lerp(&light, std::nan("")), light);
    // Beyond the ends (an overshooting curve) channels are clamped.
    EXPECT_EQ(dark.lerp(&light, 4).paper, Argb(0xFFFFFFFF));
    EXPECT_EQ(dark.lerp(&light, -4).ink, Argb(0xFFFFFFFF));
}

TEST(Argb, BlendAndOpacity) {
    // Alpha is blended like the other channels, without premultiplying: 0 to 255 at half is 127.5,
    // rounded up to 0x80, and 0x20 becomes 0x10.
    EXPECT_EQ(Argb::lerp(0x00000000, 0xFF204080, 0.5), Argb(0x80102040));
    // Equal ends must skip the arithmetic, as infinity times a zero difference is NaN.
    EXPECT_EQ(Argb::lerp(0xFF102030, 0xFF102030, INFINITY), Argb(0xFF102030));
    // 0.78 × 255 = 198.9, rounded to 199, which is 0xC7; it replaces the old alpha.
    EXPECT_EQ(Argb(0xFFC8FFE6).withOpacity(0.78), Argb(0xC7C8FFE6));
    EXPECT_EQ(Argb(0x1F00FFB2).hex(), QStringLiteral("1F00FFB2"));
    EXPECT_EQ(QColor(Argb(0x8000FFB2)), QColor::fromRgba(0x8000FFB2));
}
