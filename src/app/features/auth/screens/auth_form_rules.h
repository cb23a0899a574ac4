#pragma once

#include <QString>

namespace vornex::auth {

// Whether the whole text is an address of the form the service accepts:
// ASCII letters, digits, "_", "-" and "." before the "@", dot-terminated
// labels after it and a last label of 2 to 4 such characters.
bool isValidEmail(const QString& text);

// Characters as the user sees them (code points), not UTF-16 units.
int characterCount(const QString& text);

}  // namespace vornex::auth
