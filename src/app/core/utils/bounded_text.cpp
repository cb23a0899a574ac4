#include "core/utils/bounded_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace vornex {

namespace {

// A character of a text is at most this many code units (a base and its marks).
constexpr qsizetype maxUnitsPerCharacter = 32;
// What reads as one character is at most this many code points that advance
// (a flag is two, a family of emoji up to seven).
constexpr qsizetype codePointsPerCharacter = 8;
// More marks than this on one character reach past the line box.
constexpr int stackingMarks = 3;

// Drawn on the character before it rather than beside it.
bool rides(char32_t code) {
    if (code < 0xAD) return false;  // Latin-1 before the soft hyphen: quick
    switch (QChar::category(code)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return true;
        default:
            return code >= 0x1F3FB && code <= 0x1F3FF;  // skin tones
    }
}

}  // namespace

bool isLineEnd(QChar c) {
    switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case 0x0B:
        case 0x0C:
        case 0x85:
        case 0x2028:
        case 0x2029:
            return true;
        default:
            return false;
    }
}

qsizetype nextLineEnd(QStringView text, qsizetype from) {
    const QChar* const data = text.data();
    qsizetype at = from;
    // Printable ASCII, most of any text, is no line end.
    while (at < text.size() &&
           ((data[at].unicode() >= 0x20 && data[at].unicode() < 0x7F) || !isLineEnd(data[at])))
        ++at;
    return at;
}

ShapedPart ShapedPart::of(const QString& source, qsizetype maxCharacters, qsizetype maxLines,
                          qsizetype maxUnits, qsizetype maxMarksLookedAt) {
    ShapedPart part;
    // However the text is made, no more than this is looked at.
    if (maxUnits < 0) maxUnits = maxCharacters * maxUnitsPerCharacter;
    const qsizetype scanned = std::min(source.size(), maxUnits);
    qsizetype shownSoFar = 0;  // units kept before `i`
    qsizetype characters = 0;
    qsizetype lines = 1;
    qsizetype marks = 0;
    qsizetype end = 0;
    const auto drop = [&](qsizetype units) {
        if (!part.dropped.empty() && part.dropped.back().at == shownSoFar)
            part.dropped.back().units += units;
        else
            part.dropped.push_back({shownSoFar, units});
    };
    const QChar* const data = source.constData();
    qsizetype i = 0;
    while (i < scanned) {
        const QChar c = data[i];
        // Printable ASCII, most of any text: one unit, no mark, no line end.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            marks = 0;
            if (characters + 1 > maxCharacters) break;
            ++characters;
            ++shownSoFar;
            end = ++i;
            continue;
        }
        qsizetype units = 1;
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < source.size() && data[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, data[i + 1]);
            units = 2;
        }
        if (rides(code)) {
            if (++marks > maxMarksLookedAt) break;
            if (marks > maxMarksPerCharacter) {
                drop(units);
            } else {
                shownSoFar += units;
                if (marks > stackingMarks) part.stackedMarks = true;
            }
            i += units;
            end = i;
            continue;
        }
        marks = 0;
        if (characters + 1 > maxCharacters) break;
        if (isLineEnd(c)) {
            if (lines + 1 > maxLines) break;
            ++lines;
            if (c == u'\r' && i + 1 < source.size() && data[i + 1] == u'\n') {
                // One line end of one unit: the '\n' stays.
                drop(1);
                ++i;
            }
        }
        ++characters;
        shownSoFar += units;
        i += units;
        end = i;
    }
    part.cut = end < source.size();
    if (part.dropped.empty()) {
        part.text = end == source.size() ? source : source.left(end);
        return part;
    }
    part.text.reserve(shownSoFar);
    qsizetype from = 0;
    qsizetype skipped = 0;
    for (const Drop& d : part.dropped) {
        const qsizetype sourceAt = d.at + skipped;
        part.text += QStringView(source).sliced(from, sourceAt - from);
        from = sourceAt + d.units;
        skipped += d.units;
    }
    part.text += QStringView(source).sliced(from, end - from);
    return part;
}

namespace {

qsizetype sourceIndexOf(const std::vector<ShapedPart::Drop>& dropped, qsizetype index) {
    qsizetype source = index;
    for (const ShapedPart::Drop& d : dropped) {
        if (d.at > index) break;
        source += d.units;
    }
    return source;
}

qsizetype shownIndexOf(const std::vector<ShapedPart::Drop>& dropped, qsizetype sourceIndex,
                       qsizetype shownSize) {
    qsizetype skipped = 0;
    for (const ShapedPart::Drop& d : dropped) {
        const qsizetype sourceAt = d.at + skipped;
        if (sourceIndex < sourceAt) break;
        if (sourceIndex < sourceAt + d.units) return d.at;
        skipped += d.units;
    }
    return std::min(sourceIndex - skipped, shownSize);
}

}  // namespace

qsizetype ShapedPart::sourceIndex(qsizetype index) const {
    return sourceIndexOf(dropped, index);
}

qsizetype ShapedPart::shownIndex(qsizetype sourceIndex) const {
    return shownIndexOf(dropped, sourceIndex, text.size());
}

BoundedText BoundedText::of(const QString& text, int maxCharacters, int maxLines) {
    // The line count and the marks first: a few characters can make many
    // lines, or stand many marks high.
    const ShapedPart part =
        ShapedPart::of(text, qsizetype(maxCharacters) * codePointsPerCharacter, maxLines,
                       qsizetype(maxCharacters) * maxUnitsPerCharacter);
    const QString& shaped = part.text;
    qsizetype end = shaped.size();
    if (end > maxCharacters) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shaped.constData(),
                                   int(shaped.size()));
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
    if (end >= shaped.size() && !part.cut) return {shaped, false, part.dropped};
    qsizetype kept = end;
    while (kept > 0 && shaped.at(kept - 1).isSpace()) --kept;
    std::vector<ShapedPart::Drop> dropped = part.dropped;
    std::erase_if(dropped, [kept](const ShapedPart::Drop& d) { return d.at > kept; });
    return {shaped.left(kept), true, std::move(dropped)};
}

qsizetype BoundedText::sourceIndex(qsizetype index) const {
    return sourceIndexOf(dropped, index);
}

qsizetype BoundedText::shownIndex(qsizetype index) const {
    return shownIndexOf(dropped, index, shown.size());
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
