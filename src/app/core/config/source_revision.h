#pragma once

#include <QString>

namespace vornex {

// The full commit of the checkout the build was made from (or the
// VORNEX_SOURCE_REVISION it was given); empty when it was not made from a git
// checkout. Generated at every build into one source file.
QString sourceRevision();

}  // namespace vornex
