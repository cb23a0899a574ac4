#pragma once

#include <QString>
#include <QStringView>

#include "core/config/text_limits.h"

namespace vornex {

// The start of a text that a list shows: at most `maxCharacters` characters
// and `maxLines` lines, cut between characters (never inside one), with the
// white space at the cut dropped. `cut` tells whether anything was left out.
struct BoundedText {
    QString shown;
    bool cut = false;

    // What is shown, with "…" after a cut.
    QString text() const;

    static BoundedText of(const QString& text, int maxCharacters = shownTextCharacters,
                          int maxLines = shownTextLines);
};

// The characters of a text as a reader counts them (what reads as one counts
// once), counting no further than `stopAfter`.
int characterCount(QStringView text, int stopAfter);

}  // namespace vornex
