#pragma once

#include <QRectF>
#include <QString>
#include <memory>

#include "core/theme/argb.h"
#include "core/theme/zuva_text_layout.h"

class QPainter;

namespace vornex {

struct BoundedText;
struct ZuvaTextStyle;

// A long text as an item of a list shows it, so that no item is taller than
// the list: whole when it fits in `height` (what the list's viewport leaves
// beside everything else the item holds) at `width`, else cut to the lines
// that leave room for "Read more" under them (one line at least), the last
// ending in "…". A list shows a screenful of characters at most, so a text
// costs the same however long it is. A height of 0 or less bounds nothing but
// those characters. Each text is laid out once per style, width and lines, so
// asking again (on every paint) lays nothing out. `runs` (indexing `text`)
// are laid out in their own look with the rest, so a text with coloured runs
// is laid out once too.
class ListTextCut {
public:
    static ListTextCut of(const QString& text, const ZuvaTextStyle& style, qreal width,
                          qreal height, const TextRuns& runs = {});

    // The shown part, ready to draw in a rectangle `width` wide.
    const PreparedText& part() const { return _part; }
    // Where [from, to) of the text stands in the part (see PreparedText::rectsOf).
    std::vector<QRectF> rectsOf(qsizetype from, qsizetype to) const;
    QSizeF partSize() const { return _part.size(); }
    // What it was cut for.
    const ZuvaTextStyle& style() const { return *_style; }
    qreal width() const { return _width; }
    // Whether something is left out: "Read more" follows.
    bool cut() const { return _cut; }
    // How many code units of the text the part shows (the whole size when not cut).
    qsizetype shownLength() const { return _shownLength; }
    int lineCount() const { return _part.lineCount(); }
    // Where "Read more" stands, relative to the part's top left; empty when not cut.
    const QRectF& readMore() const { return _readMore; }
    // The part and, when cut, "Read more" under it.
    qreal height() const;

    void draw(QPainter& painter, const QPointF& topLeft) const;
    // "Read more" in `colour` at its box moved by `topLeft`.
    void drawReadMore(QPainter& painter, const QPointF& topLeft, Argb colour) const;

    static const QString& readMoreText();
    // "Read more" in the text's style: semi-bold, on one line of its own height.
    static ZuvaTextStyle readMoreStyle(const ZuvaTextStyle& style);
    static constexpr qreal readMoreGap = 4;

private:
    ListTextCut(PreparedText part, const ZuvaTextStyle& style);

    PreparedText _part;
    std::shared_ptr<const ZuvaTextStyle> _style;
    std::shared_ptr<const BoundedText> _bounded;  // maps the text's indices to the part's
    qreal _width = 0;
    bool _cut = false;
    qsizetype _shownLength = 0;
    QRectF _readMore;
};

}  // namespace vornex
