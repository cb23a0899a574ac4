#include "features/academy/constants.h"

#include <array>

#include "core/theme/zuva_tokens.h"

namespace vornex {

namespace {

struct CategoryLook {
    const char* id;
    ZuvaIcon icon;
    Argb ZuvaTokens::*accent;
};

// Building's gold and advanced's violet are the token set's fixed accents
// (the violet differs between the dark-based and the light-based sets).
constexpr std::array<CategoryLook, 6> looks{{
    {"basics", ZuvaIcon{0xE6A2}, &ZuvaTokens::voltage},
    {"racing", ZuvaIcon{0xE242}, &ZuvaTokens::magma},
    {"building", ZuvaIcon{0xE390}, &ZuvaTokens::honor},
    {"maintenance", ZuvaIcon{0xEC54}, &ZuvaTokens::mint},
    {"regulations", ZuvaIcon{0xE750}, &ZuvaTokens::inkMute},
    {"advanced", ZuvaIcon{0xE62C}, &ZuvaTokens::violet},
}};

constexpr CategoryLook otherLook{"", ZuvaIcon{0xE62C}, &ZuvaTokens::inkMute};

const CategoryLook& lookOf(const QString& categoryId) {
    for (const CategoryLook& look : looks)
        if (categoryId == QLatin1String(look.id)) return look;
    return otherLook;
}

}  // namespace

ZuvaIcon AcademyConstants::iconForCategory(const QString& categoryId) {
    return lookOf(categoryId).icon;
}

Argb AcademyConstants::accentForCategory(const ZuvaTokens& tokens, const QString& categoryId) {
    return tokens.*lookOf(categoryId).accent;
}

}  // namespace vornex
