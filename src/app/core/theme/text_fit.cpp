/*
 * Replaces line ends character for character, so positions taken in the source text hold in the
 * result too.
 */
#include "core/theme/text_fit.h"

#include "core/utils/bounded_text.h"

namespace vornex {

QString withLineSeparators(const QString& text) {
    QString laid = text;
    for (qsizetype i = 0; i < laid.size(); ++i) {
        if (!isLineEnd(laid.at(i))) continue;
        // "\r\n" breaks once, at its '\n'.
        const bool pair = laid.at(i) == u'\r' && i + 1 < laid.size() && laid.at(i + 1) == u'\n';
        // Writes only at i, so a '\r' still sees its '\n' unchanged.
        laid[i] = pair ? QChar(QChar::Space) : QChar(QChar::LineSeparator);
    }
    return laid;
}

}  // namespace vornex
