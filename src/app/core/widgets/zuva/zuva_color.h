#pragma once

#include "core/theme/zuva_tokens.h"

namespace vornex {

// A colour named by its token (&ZuvaTokens::inkMute): components take these
// and read the value from the current theme when painting.
using ZuvaColor = Argb ZuvaTokens::*;

}  // namespace vornex
