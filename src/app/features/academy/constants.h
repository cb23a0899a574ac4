#pragma once

#include <QString>

#include "core/theme/argb.h"
#include "core/widgets/zuva/zuva_icons.h"

namespace vornex {

struct ZuvaTokens;

// The icon and accent of each lesson category, by its id (exact and
// case-sensitive); any other id gets the graduation cap in inkMute.
struct AcademyConstants {
    static ZuvaIcon iconForCategory(const QString& categoryId);
    // Read from the current tokens at paint time.
    static Argb accentForCategory(const ZuvaTokens& tokens, const QString& categoryId);
};

}  // namespace vornex
