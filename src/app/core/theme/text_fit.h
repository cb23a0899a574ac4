#pragma once

#include <QString>

namespace vornex {

// The text with each line end ('\n', '\r', VT, FF, NEL, U+2029) a U+2028,
// the one QTextLayout breaks a line at; "\r\n" breaks once. Every index
// stays where it was.
QString withLineSeparators(const QString& text);

}  // namespace vornex
