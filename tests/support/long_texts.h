#pragma once

#include <QString>
#include <vector>

namespace vornex::test {

// A text too long for a list to show whole, by its shape.
struct LongText {
    const char* name;
    QString text;
};

// Words of about 1,900 characters, 1 MiB without a space, and 100,000 lines
// of U+2028.
inline std::vector<LongText> longTexts() {
    QString paragraph;
    while (paragraph.size() < 1900) paragraph += QStringLiteral("rotor blade pitch ");
    return {{"paragraph", paragraph},
            {"1 MiB without a space", QString(1 << 20, QLatin1Char('x'))},
            {"separated lines", QStringLiteral("x\u2028").repeated(100'000)}};
}

}  // namespace vornex::test
