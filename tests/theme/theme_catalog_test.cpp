/*
 * Checks the catalogue of named themes: its order, the lookups by id and by family and brightness,
 * and the tokens, fonts and widget accessors its entries lead to. Colours come in two layers, a
 * builder that makes a palette and a catalogue entry that may replace some of its colours, and the
 * tests look at both. The builders are held to relations among their own colours, the entries to
 * literal values, to their builders and to the base themes. Positions in the list matter, because
 * the lookup tests name the expected entry by index.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "core/theme/app_theme_catalog.h"
#include "core/theme/chat_colors.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_theme_variants.h"
#include "own_font_service.h"

using namespace vornex;

namespace {

// Throws on an unknown id, which ends the test with that id as the message. byId() reports a miss
// as null, which each caller here would otherwise have to check before using the entry.
const AppThemeOption& option(const char* id) {
    const AppThemeOption* found = AppThemeCatalog::byId(QString::fromLatin1(id));
    if (!found) throw std::logic_error(id);
    return *found;
}

// Drops the alpha so that a tint can be compared with its solid colour: 0x26B98AD9 and 0xFFB98AD9
// both give 0xB98AD9.
quint32 rgb(Argb colour) {
    return colour.value() & 0x00FFFFFF;
}

using Catalogue = test::WithOwnFontService;

}  // namespace

TEST(AppThemeCatalog, SixteenOptionsInTheStudiosOrder) {
    // The first five families list light before dark, the last three dark before light, so an
    // index cannot be worked out from the brightness alone.
    const char* ids[] = {"aubergine-light", "aubergine-dark", "blush-light", "blush-dark",
                         "coral-light",     "coral-dark",     "peri-light",  "peri-dark",
                         "red-light",       "red-dark",       "aurora-dark", "aurora-light",
                         "code-dark",       "code-light",     "ostrel-dark", "ostrel-light"};
    const auto& options = AppThemeCatalog::options();
    // Must stop the test on a mismatch: the loop runs over the options and would read past the end
    // of ids if there were more of them.
    ASSERT_EQ(options.size(), std::size(ids));
    for (std::size_t i = 0; i < options.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        const AppThemeOption& o = options[i];
        EXPECT_EQ(o.id, ids[i]);
        // The id's suffix is the reference for brightness and label, so the three cannot drift
        // apart.
        const bool dark = o.id.endsWith("-dark");
        EXPECT_EQ(o.brightness, dark ? Brightness::dark : Brightness::light);
        EXPECT_EQ(o.modeLabel, dark ? "Dark" : "Light");
        // The ink has to be fully opaque, also where an entry replaces the builder's.
        EXPECT_EQ(o.tokens().voltageInk.alpha(), 0xFF);
    }
    EXPECT_EQ(option("red-light").family, "Apple Red");
    EXPECT_EQ(option("peri-light").sansFamily, "Mulish");
    EXPECT_EQ(option("peri-light").monoFamily, "IBM Plex Mono");
}

TEST(AppThemeCatalog, LookUpById) {
    // The match is on the whole id and minds case, so "peri" and "Peri-dark" find nothing. "zuva"
    // and "custom" can be selected as themes but are not catalogue entries, so they miss as well.
    const struct {
        QString id;
        int index;  // -1: none
    } cases[] = {
        {"peri-dark", 7}, {"aubergine-light", 0}, {"ostrel-light", 15},
        {"zuva", -1},     {"custom", -1},         {"", -1},
        {QString(), -1},  {"Peri-dark", -1},      {"peri", -1},
    };
    for (const auto& c : cases) {
        const AppThemeOption* found = AppThemeCatalog::byId(c.id);
        if (c.index < 0) {
            EXPECT_EQ(found, nullptr) << c.id.toStdString();
            continue;
        }
        // Compares addresses: the lookup must return the entry in the catalogue's own list, not a
        // copy of it.
        EXPECT_EQ(found, &AppThemeCatalog::options()[c.index]) << c.id.toStdString();
    }
    // The family name is not the id's stem, here "peri", so code must not build one from the
    // other.
    EXPECT_EQ(option("peri-dark").family, "Periwinkle");
    EXPECT_EQ(option("peri-dark").brightness, Brightness::dark);
}

TEST(AppThemeCatalog, VariantOfAFamily) {
    // The id only names the family, and its own brightness does not matter: "red-dark" gives 8
    // when light is wanted and itself, 9, when dark is wanted. An id without a family gives null
    // for either brightness.
    const struct {
        const char* id;
        Brightness brightness;
        int index;  // -1: none
    } cases[] = {
        {"red-dark", Brightness::light, 8},   {"red-dark", Brightness::dark, 9},
        {"red-light", Brightness::dark, 9},   {"aurora-light", Brightness::dark, 10},
        {"code-dark", Brightness::light, 13}, {"zuva", Brightness::light, -1},
        {"zuva", Brightness::dark, -1},       {"custom", Brightness::dark, -1},
        {"no-such-id", Brightness::dark, -1},
    };
    for (const auto& c : cases) {
        const AppThemeOption* found = AppThemeCatalog::variantOf(c.id, c.brightness);
        const AppThemeOption* expected =
            c.index < 0 ? nullptr : &AppThemeCatalog::options()[c.index];
        EXPECT_EQ(found, expected) << c.id;
    }
}

TEST(AppThemeCatalog, EntryReplacementsOverTheirBuilders) {
    // The entry turns the ink white while the builder keeps its brown. Code that calls the builder
    // directly therefore gets other colours than the theme the user picks.
    EXPECT_EQ(option("coral-light").tokens().voltageInk, Argb(0xFFFFFFFF));
    EXPECT_EQ(ZuvaThemeVariants::coralLight().voltageInk, Argb(0xFF4A1A0E));
    EXPECT_EQ(option("coral-dark").tokens().voltageInk, Argb(0xFFFFFFFF));
    EXPECT_EQ(option("blush-light").tokens().paper, Argb(0xFFF6EFEA));
    EXPECT_EQ(ZuvaThemeVariants::blushLight().paper, Argb(0xFFF6EEE7));

    const ZuvaTokens aubergine = option("aubergine-dark").tokens();
    // Replacing the accent means replacing what is derived from it: the dim and glow tints keep
    // the new RGB B98AD9 under alphas 0x26 and 0x66.
    EXPECT_EQ(aubergine.voltage, Argb(0xFFB98AD9));
    EXPECT_EQ(aubergine.voltageDeep, Argb(0xFFA878CC));
    EXPECT_EQ(aubergine.voltageDim, Argb(0x26B98AD9));
    EXPECT_EQ(aubergine.voltageGlow, Argb(0x66B98AD9));
    EXPECT_EQ(aubergine.bubbleOutBorder, Argb(0xFFB58FD0));  // the builder's
    // The glow holds colours of its own, so it too has to be made from the new accent and not left
    // as the builder made it.
    EXPECT_EQ(aubergine.glowActive, ZuvaTokens::glowOf(0xFFB98AD9, 0x66B98AD9, 26, -5));

    // The red entries set alert colours of their own on top of their builders; redDark() by itself
    // still has the base theme's magma, as the end of EachPaletteHoldsTogether shows.
    const ZuvaTokens redLight = option("red-light").tokens();
    EXPECT_EQ(redLight.magma, Argb(0xFFD9480F));
    EXPECT_EQ(redLight.magmaBright, Argb(0xFFF76707));
    EXPECT_EQ(redLight.magmaDim, Argb(0x1FD9480F));
    EXPECT_EQ(redLight.magmaInk, Argb(0xFFFFFFFF));
    const ZuvaTokens redDark = option("red-dark").tokens();
    EXPECT_EQ(redDark.magma, Argb(0xFFFF922B));
    EXPECT_EQ(redDark.magmaInk, Argb(0xFF2A1503));

    // Entries without replacements return the builder's tokens unchanged, so the whole sets can be
    // compared.
    EXPECT_EQ(option("ostrel-dark").tokens(), ZuvaThemeVariants::ostrelDark());
    EXPECT_EQ(option("peri-light").tokens(), ZuvaThemeVariants::periLight());
}

TEST(AppThemeCatalog, FixedSlotsAndAlertColoursOfTheBases) {
    for (const AppThemeOption& o : AppThemeCatalog::options()) {
        SCOPED_TRACE(o.id.toStdString());
        const bool dark = o.brightness == Brightness::dark;
        const ZuvaTokens& base = dark ? ZuvaTokens::dark : ZuvaTokens::light;
        const ZuvaTokens tokens = o.tokens();
        // The field table says which colours a theme may tune. The others have to equal the base
        // theme of the same brightness, and a palette that touches one fails with the field's
        // name.
        for (const auto& field : ZuvaTokens::colourFields()) {
            if (field.tunable) continue;
            EXPECT_EQ(tokens.*field.member, base.*field.member) << field.name;
        }
        EXPECT_EQ(tokens.glowDanger, base.glowDanger);
        EXPECT_EQ(tokens.grey, Argb(dark ? 0xFF9CA3AF : 0xFF6B7280));
        if (dark) {
            EXPECT_EQ(tokens.mintDeep, Argb(0xFF7FE3C8));
        }
        // These four families leave the alert colours alone. Red is absent because its entries
        // replace them, and Aurora, Code and Ostrel because their builders set them.
        if (QStringList{"Aubergine", "Blush", "Coral", "Periwinkle"}.contains(o.family)) {
            EXPECT_EQ(tokens.magma, Argb(0xFFFF4B2B));
            EXPECT_EQ(tokens.magmaInk, base.magmaInk);
        }
    }
}

// The palettes are tables of 480 colours; colours that belong together must
// agree, which catches a mistyped digit.
TEST(AppThemeCatalog, EachPaletteHoldsTogether) {
    using Builder = ZuvaTokens (*)();
    // The brightness is written out because a builder returns bare tokens, which do not say
    // whether they are light or dark.
    const struct {
        const char* name;
        Builder build;
        bool dark;
    } builders[] = {
        {"aubergineLight", &ZuvaThemeVariants::aubergineLight, false},
        {"blushLight", &ZuvaThemeVariants::blushLight, false},
        {"coralLight", &ZuvaThemeVariants::coralLight, false},
        {"periLight", &ZuvaThemeVariants::periLight, false},
        {"redLight", &ZuvaThemeVariants::redLight, false},
        {"auroraLight", &ZuvaThemeVariants::auroraLight, false},
        {"codeLight", &ZuvaThemeVariants::codeLight, false},
        {"ostrelLight", &ZuvaThemeVariants::ostrelLight, false},
        {"aubergineDark", &ZuvaThemeVariants::aubergineDark, true},
        {"blushDark", &ZuvaThemeVariants::blushDark, true},
        {"coralDark", &ZuvaThemeVariants::coralDark, true},
        {"periDark", &ZuvaThemeVariants::periDark, true},
        {"redDark", &ZuvaThemeVariants::redDark, true},
        {"auroraDark", &ZuvaThemeVariants::auroraDark, true},
        {"codeDark", &ZuvaThemeVariants::codeDark, true},
        {"ostrelDark", &ZuvaThemeVariants::ostrelDark, true},
    };
    for (const auto& b : builders) {
        SCOPED_TRACE(b.name);
        const ZuvaTokens t = b.build();
        // The tints may differ from the accent in alpha alone, so one wrong digit in either shows
        // up.
        for (Argb tinted : {t.voltageDim, t.voltageGlow, t.bubbleOutBg})
            EXPECT_EQ(rgb(tinted), rgb(t.voltage));
        EXPECT_EQ(rgb(t.lineStrong), rgb(t.line));
        EXPECT_EQ(rgb(t.mintDim), rgb(t.mint));
        EXPECT_EQ(t.bubbleInFg, t.ink);
        // The first shadow is an outline in the plain accent, the second the glow in the
        // translucent one; both must follow the palette's accent.
        EXPECT_EQ(t.glowActive[0], (BoxShadow{t.voltage, {}, 0, 1}));
        EXPECT_EQ(t.glowActive[1].color, t.voltageGlow);
        // The light palettes share more relations than the dark ones, which vary in blur and in
        // the border of outgoing bubbles. Those dark values are checked one by one after the loop.
        if (!b.dark) {
            EXPECT_EQ(t.bubbleInBg, t.paper2);
            EXPECT_EQ(t.bubbleOutBorder, t.voltageDeep);
            EXPECT_EQ(rgb(t.gridStroke), rgb(t.line));
            EXPECT_EQ(t.glowActive[1].blurRadius, 22);
            EXPECT_EQ(t.glowActive[1].spreadRadius, -8);
        } else {
            EXPECT_EQ(t.mintDeep, ZuvaTokens::dark.mintDeep);
            EXPECT_EQ(t.glowActive[1].spreadRadius, -5);
        }
    }
    // Where the tables differ from those patterns, on purpose.
    EXPECT_EQ(ZuvaThemeVariants::aubergineDark().bubbleOutBorder, Argb(0xFFB58FD0));
    EXPECT_EQ(ZuvaThemeVariants::ostrelDark().bubbleInBg, Argb(0xFF131315));
    EXPECT_EQ(ZuvaThemeVariants::auroraDark().glowActive[1].blurRadius, 28);
    EXPECT_EQ(ZuvaThemeVariants::ostrelDark().glowActive[1].blurRadius, 28);
    EXPECT_EQ(ZuvaThemeVariants::codeDark().glowActive[1].blurRadius, 26);
    // The alert colours: only Aurora, Code and Ostrel set them.
    EXPECT_EQ(ZuvaThemeVariants::auroraLight().magma, Argb(0xFFE5544A));
    EXPECT_EQ(ZuvaThemeVariants::codeDark().magmaInk, Argb(0xFFFFFFFF));
    EXPECT_EQ(ZuvaThemeVariants::ostrelDark().magmaInk, Argb(0xFF2A0E06));
    // The builder keeps the base's magma; the catalogue's "red-dark" entry is what changes it to
    // 0xFFFF922B.
    EXPECT_EQ(ZuvaThemeVariants::redDark().magma, ZuvaTokens::dark.magma);
}

TEST_F(Catalogue, FontFamiliesOfTheThemes) {
    const AppThemeOption& aurora = option("aurora-light");
    // An empty family name stands for the kit's own font: the loop below finds Geist and GeistMono
    // in the styles that the display family does not reach.
    EXPECT_TRUE(aurora.sansFamily.isEmpty());
    EXPECT_TRUE(aurora.monoFamily.isEmpty());
    EXPECT_EQ(aurora.displayFamily, "InstrumentSerif");
    const ZuvaTextStyles text = aurora.themeData().text;
    for (const auto& field : ZuvaTextStyles::styleFields()) {
        const QString family = (text.*field.member).family;
        const QString name = QString::fromLatin1(field.name);
        // Only the three headings may take the display family.
        if (QStringList{"display", "headline", "title"}.contains(name))
            EXPECT_EQ(family, "InstrumentSerif") << field.name;
        else if (QStringList{"eyebrow", "numLg", "numMd", "numSm"}.contains(name))
            EXPECT_EQ(family, "GeistMono") << field.name;
        else
            EXPECT_EQ(family, "Geist") << field.name;
    }

    // A theme with its own text and number families: the headings share the body's family here,
    // unlike Aurora's.
    const ZuvaTextStyles coral = option("coral-light").themeData().text;
    EXPECT_EQ(coral.display.family, "Onest");
    EXPECT_EQ(coral.body.family, "Onest");
    EXPECT_EQ(coral.numLg.family, "DM Mono");
}

TEST_F(Catalogue, EveryThemeAnswersTheAccessors) {
    for (const AppThemeOption& o : AppThemeCatalog::options()) {
        SCOPED_TRACE(o.id.toStdString());
        const AppTheme theme = o.themeData();
        EXPECT_EQ(theme.brightness, o.brightness);
        // themeData() and tokens() are called separately and must agree, replacements included.
        EXPECT_EQ(theme.tokens, o.tokens());
        ThemeScope scope(theme);
        // Declared after the scope so that it is destroyed first and leaves its parent. In the
        // other order the parent would try to delete an object on the stack.
        QWidget child(&scope);
        // The child has no theme of its own, so the answers have to come from the scope above it.
        EXPECT_EQ(zuva(&child), theme.tokens);
        EXPECT_EQ(zuvaText(&child), theme.text);
        EXPECT_EQ(chatColors(&child), theme.chat);
        EXPECT_EQ(theme.text.body.color, theme.tokens.ink);
    }
}
