#pragma once

#include <QPointF>
#include <array>
#include <optional>

#include "core/theme/argb.h"

class QWidget;

namespace vornex {

// One shadow of a glow; the kit paints it.
struct BoxShadow {
    Argb color;
    QPointF offset;
    double blurRadius;
    double spreadRadius;

    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

using Glow = std::array<BoxShadow, 2>;

// The tunable tokens a copy may replace, each optional: the fixed slots have
// no field here, so a copy cannot replace them.
struct ZuvaTokenPatch {
    std::optional<Argb> voltage, voltageDeep, voltageDim, voltageGlow, voltageInk;
    std::optional<Argb> magma, magmaBright, magmaDim, magmaInk;
    std::optional<Argb> mint, mintDeep, mintDim, mintEdge;
    std::optional<Argb> paper, paper2, panel, panel2, line, lineStrong;
    std::optional<Argb> ink, inkMute, inkSoft, numeric;
    std::optional<Argb> bubbleOutBg, bubbleOutBorder, bubbleOutFg, bubbleInBg, bubbleInFg;
    std::optional<Argb> gridStroke;
    std::optional<Glow> glowActive;
};

// The palette every component and screen paints from. A set is made with all
// 44 fields (Argb has no default, so a forgotten field does not compile) and
// never changed; themes hold one of the three base sets or a copy of one.
struct ZuvaTokens {
    Argb voltage;
    Argb voltageDeep;
    Argb voltageText;
    Argb voltageDim;
    Argb voltageGlow;
    Argb voltageInk;
    Argb magma;
    Argb magmaBright;
    Argb magmaDim;
    Argb magmaInk;
    Argb mint;
    Argb mintDeep;
    Argb mintEdge;
    Argb mintDim;
    Argb honor;
    Argb honorDeep;
    Argb honorBright;
    Argb honorEdge;
    Argb honorInk;
    Argb honorGlow;
    Argb grey;
    Argb teal;
    Argb pink;
    Argb violet;
    Argb rose;
    Argb red;
    Argb paper;
    Argb paper2;
    Argb panel;
    Argb panel2;
    Argb line;
    Argb lineStrong;
    Argb ink;
    Argb inkMute;
    Argb inkSoft;
    Argb numeric;
    Argb bubbleOutBg;
    Argb bubbleOutBorder;
    Argb bubbleOutFg;
    Argb bubbleInBg;
    Argb bubbleInFg;
    Argb gridStroke;
    Glow glowActive;
    Glow glowDanger;

    static const ZuvaTokens dark;
    static const ZuvaTokens oled;
    static const ZuvaTokens light;

    // A ring in `ring` (blur 0, spread 1) and a halo in `halo`.
    static constexpr Glow glowOf(Argb ring, Argb halo, double haloBlur, double haloSpread) {
        return {{{ring, {}, 0, 1}, {halo, {}, haloBlur, haloSpread}}};
    }

    // This set with the given tunable tokens replaced.
    ZuvaTokens copyWith(const ZuvaTokenPatch& patch = {}) const;

    // Colours move towards `other` by t; both glows come from this set while
    // t < 0.5 and from `other` otherwise. Without another set, this set; with
    // a t that is not a number, the other set whole.
    ZuvaTokens lerp(const ZuvaTokens* other, double t) const;

    // The 42 colour fields in order, by name (gallery, blending, tests).
    struct ColourField {
        const char* name;
        Argb ZuvaTokens::*member;
        bool tunable;
    };
    static const std::array<ColourField, 42>& colourFields();

    friend bool operator==(const ZuvaTokens&, const ZuvaTokens&) = default;
};

// The tokens of the nearest ThemeScope above `widget`, else of the app's
// theme. Read at paint time; never keep the set.
const ZuvaTokens& zuva(const QWidget* widget);

}  // namespace vornex
