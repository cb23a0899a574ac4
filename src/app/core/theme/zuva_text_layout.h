#pragma once

#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "core/theme/argb.h"

class QPainter;
class QPointF;
class QRectF;
class QSizeF;
class QTextBlockFormat;

namespace vornex {

struct ZuvaTextStyle;

// Text laid out in a style: its font at the exact size, its colour and line
// height (each line box size × line height tall, the extra shared above and below
// as ascent to descent). Lines break at each line end (isLineEnd) and, given
// a width, wrap in it (below zero: no wrapping); with maxLines > 0 at most that
// many, the last elided in a width when more follows. No more is shaped than a
// paint shows (ShapedPart, bounded by the width and the lines); see the .cpp.
QSizeF measureText(const QString& text, const ZuvaTextStyle& style, qreal width = -1,
                   int maxLines = 0);
// A run of the text painted as selected: [start, end) as indices into the
// text, on `fill`, in `ink`.
struct TextHighlight {
    int start = 0;
    int end = 0;
    Argb fill;
    Argb ink;
};

void drawText(QPainter& painter, const QRectF& rect, const QString& text,
              const ZuvaTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
              int maxLines = 0, const TextHighlight* highlight = nullptr);

// The index in `text` of the character boundary nearest to `point`, for text
// drawn by drawText with the same arguments. A point above the text gives the
// start of its first line, below it the end of its last; on an elided line,
// a point on the ellipsis gives the end of the text.
int textIndexAt(const QRectF& rect, const QString& text, const ZuvaTextStyle& style,
                Qt::Alignment alignment, int maxLines, const QPointF& point);

// The lines drawText shows, as text: the last one elided where it is cut.
QStringList shownLines(const QString& text, const ZuvaTextStyle& style, qreal width,
                       int maxLines = 0);

// A run of a text drawn otherwise than its style: in a colour, a weight or
// underlined (a chat's links and mentions). [start, start + length) indexes
// the text it is laid out with.
struct TextRun {
    qsizetype start = 0;
    qsizetype length = 0;
    Argb color = 0;
    int weight = 0;  // 0: the style's
    bool underline = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};
using TextRuns = std::vector<TextRun>;

// Text laid out once, as drawText lays it out, and drawn many times without
// laying it out again (the rows of long lists); `runs` in their own look.
class PreparedText {
public:
    PreparedText(const QString& text, const ZuvaTextStyle& style, qreal width = -1,
                 int maxLines = 0, const TextRuns& runs = {});
    ~PreparedText();
    PreparedText(const PreparedText&);
    PreparedText& operator=(const PreparedText&);

    // What measureText gives for the same arguments.
    QSizeF size() const;
    // The height of each line box, and how many lines are shown.
    qreal lineBox() const;
    int lineCount() const;
    // Whether some of the text is left out (its last line ends in "…"), and
    // how many of its code units are shown before that.
    bool cut() const;
    qsizetype shownLength() const;
    // Where [from, to) of the text stands as drawn at the left: a line box's
    // part for each line it is shown on, relative to the text's top left.
    std::vector<QRectF> rectsOf(qsizetype from, qsizetype to) const;
    // What drawText draws in `rect` (as wide as the width laid out at).
    void draw(QPainter& painter, const QRectF& rect,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) const;

private:
    struct Laid;
    std::shared_ptr<const Laid> _laid;
};

// How many texts measureText, drawText, shownLines, textIndexAt and
// PreparedText have laid out so far (tests count them).
quint64 textLayoutCount();

// Editors: gives a block format the style's line height.
void applyLineHeight(QTextBlockFormat& format, const ZuvaTextStyle& style);

}  // namespace vornex
