#pragma once

#include <QString>
#include <QStringView>
#include <vector>

#include "core/utils/text_limits.h"

namespace vornex {

// The characters of a text as a reader counts them (what reads as one counts
// once), counting no further than `stopAfter`.
int characterCount(QStringView text, int stopAfter);

// A line end: '\n', '\r' ("\r\n" is one), VT, FF, NEL, U+2028 or U+2029.
bool isLineEnd(QChar c);
// Where the first line end at or after `from` stands in `text`, else its size.
qsizetype nextLineEnd(QStringView text, qsizetype from);

// The start of a text as the kit shapes it, found without looking further
// than it: at most `maxCharacters` code points that advance (a line end
// counts as one; marks, joiners and other format characters ride on the one
// before them), at most `maxLines` lines, and at most maxMarksPerCharacter
// marks on each character, looking at no more than `maxUnits` code units
// (by default what that many characters with all their marks take). A
// character under more than `maxMarksLookedAt` marks ends the part there
// (none of a paint's texts has such). In `text` "\r\n" is a lone '\n', so
// each line end is one code unit.
struct ShapedPart {
    // Where units of the source were left out, by index in `text`, in order.
    struct Drop {
        qsizetype at;
        qsizetype units;
    };

    QString text;
    std::vector<Drop> dropped;
    bool cut = false;           // the source goes on past `text`
    bool stackedMarks = false;  // a character carries marks enough to reach past its line

    // An index of `text` in the source, after any units left out there.
    qsizetype sourceIndex(qsizetype index) const;
    // An index of the source in `text` (a left-out unit gives where it stood).
    qsizetype shownIndex(qsizetype sourceIndex) const;

    static ShapedPart of(const QString& source, qsizetype maxCharacters, qsizetype maxLines,
                         qsizetype maxUnits = -1, qsizetype maxMarksLookedAt = 64);
};

// The start of a text that a list shows: at most `maxCharacters` characters
// and `maxLines` lines, cut between characters (never inside one), with the
// white space at the cut dropped. Every line end counts as a line (see
// ShapedPart), and each character keeps at most maxMarksPerCharacter marks.
// `cut` tells whether anything was left out at the end.
struct BoundedText {
    QString shown;
    bool cut = false;
    // Where units of the text were left out before the cut (as ShapedPart's).
    std::vector<ShapedPart::Drop> dropped;

    // What is shown, with "…" after a cut.
    QString text() const;
    // An index of `shown` in the text, and of the text in `shown` (a
    // left-out unit gives where it stood).
    qsizetype sourceIndex(qsizetype index) const;
    qsizetype shownIndex(qsizetype index) const;

    static BoundedText of(const QString& text, int maxCharacters = shownTextCharacters,
                          int maxLines = shownTextLines);
};

}  // namespace vornex
