#pragma once

#include "core/theme/zuva_tokens.h"

namespace vornex {

// The palettes of the catalogue's sixteen themes. Each builder takes the base
// set of its brightness and replaces a fixed list of tunable tokens with fixed
// colours (tables in the .cpp, one row per token, one column per builder); a
// new set on every call.
struct ZuvaThemeVariants {
    static ZuvaTokens aubergineLight();
    static ZuvaTokens aubergineDark();
    static ZuvaTokens blushLight();
    static ZuvaTokens blushDark();
    static ZuvaTokens coralLight();
    static ZuvaTokens coralDark();
    static ZuvaTokens periLight();
    static ZuvaTokens periDark();
    static ZuvaTokens redLight();
    static ZuvaTokens redDark();
    static ZuvaTokens auroraLight();
    static ZuvaTokens auroraDark();
    static ZuvaTokens codeLight();
    static ZuvaTokens codeDark();
    static ZuvaTokens ostrelLight();
    static ZuvaTokens ostrelDark();
};

}  // namespace vornex
