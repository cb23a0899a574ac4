#pragma once

#include <QString>

class QFont;

namespace vornex {

// The text with each line end ('\n', '\r', VT, FF, NEL, U+2029) a U+2028,
// the one QTextLayout breaks a line at; "\r\n" breaks once. Every index
// stays where it was.
QString withLineSeparators(const QString& text);

// How much of a text its first `maxLines` lines hold when it wraps in
// `width` of `font` (between words, else anywhere; '\n' and the other line
// separators end a line): a count of its code units, the whole text's size
// when every line fits. Lists use it to cut a text to the height they have.
qsizetype fittedLength(const QString& text, const QFont& font, qreal width, int maxLines);

// The start of a text that `fittedLength` keeps, the white space at the cut
// dropped and "…" put after it; the text itself when nothing is cut.
struct FittedText {
    QString shown;
    bool cut = false;
};
FittedText fitText(const QString& text, const QFont& font, qreal width, int maxLines);

}  // namespace vornex
