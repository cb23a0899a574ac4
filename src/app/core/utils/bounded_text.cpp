#include "core/utils/bounded_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace vornex {

namespace {

// A character of a text is at most this many code units (a base and its marks).
constexpr qsizetype maxUnitsPerCharacter = 32;

}  // namespace

BoundedText BoundedText::of(const QString& text, int maxCharacters, int maxLines) {
    // Nothing past what the characters can reach is looked at.
    qsizetype end = std::min(text.size(), qsizetype(maxCharacters) * maxUnitsPerCharacter);
    // The line count first: a few characters can make many lines.
    int lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
        if (text.at(i) != QLatin1Char('\n')) continue;
        if (++lines > maxLines) {
            end = i;
            break;
        }
    }
    if (end > maxCharacters) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), int(end));
        int count = 0;
        qsizetype at = 0;
        while (count < maxCharacters) {
            const qsizetype next = finder.toNextBoundary();
            if (next < 0) break;
            at = next;
            ++count;
        }
        end = std::min(end, at);
    }
    if (end >= text.size()) return {text, false};
    qsizetype kept = end;
    while (kept > 0 && text.at(kept - 1).isSpace()) --kept;
    return {text.left(kept), true};
}

QString BoundedText::text() const {
    return cut ? shown + QStringLiteral("…") : shown;
}

int characterCount(QStringView text, int stopAfter) {
    if (text.size() <= stopAfter) {
        // Fewer units than the bound: count them exactly.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
        int count = 0;
        while (finder.toNextBoundary() > 0) ++count;
        return count;
    }
    if (text.size() > qsizetype(stopAfter) * maxUnitsPerCharacter) return stopAfter + 1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() > 0)
        if (++count > stopAfter) break;
    return count;
}

}  // namespace vornex
