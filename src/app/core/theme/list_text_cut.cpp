/*
 * Fits a text into a given height and remembers where "Read more" goes. The text is first bounded
 * in characters, then laid out in full, and laid out again with a line limit only when it is too
 * tall. Layouts come from one cache shared by all cuts, so painting reuses what measuring
 * prepared. Callers keep using indices of the original text; they are mapped to the bounded one
 * here.
 */
#include "core/theme/list_text_cut.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/theme/prepared_text_cache.h"
#include "core/theme/zuva_text_style.h"
#include "core/utils/bounded_text.h"

namespace vornex {

namespace {

PreparedTextCache& laidOut() {
    static PreparedTextCache cache(2048);
    return cache;
}

}  // namespace

const QString& ListTextCut::readMoreText() {
    static const QString text = QStringLiteral("Read more");
    return text;
}

ZuvaTextStyle ListTextCut::readMoreStyle(const ZuvaTextStyle& style) {
    ZuvaTextStyle more = style.withWeight(600);
    // Drops the text's own line height, which would otherwise stretch the "Read more" row.
    more.lineHeight.reset();
    return more;
}

ListTextCut::ListTextCut(PreparedText part, const ZuvaTextStyle& style)
    : _part(std::move(part)), _style(std::make_shared<const ZuvaTextStyle>(style)) {}

ListTextCut ListTextCut::of(const QString& text, const ZuvaTextStyle& style, qreal width,
                            qreal height, const TextRuns& runs) {
    PreparedTextCache& cache = laidOut();
    auto boundedText = std::make_shared<const BoundedText>(BoundedText::of(text));
    const BoundedText& bounded = *boundedText;
    const QString shown = bounded.text();
    TextRuns shownRuns;
    for (const TextRun& run : runs) {
        TextRun at = run;
        // Both ends are mapped and the length taken from them, so a run that crosses the cut gets
        // shorter. One whose ends map to the same index is dropped.
        at.start = bounded.shownIndex(run.start);
        at.length = bounded.shownIndex(run.start + run.length) - at.start;
        if (at.length > 0) shownRuns.push_back(at);
    }
    ListTextCut result(cache.get(shown, style, width, 0, shownRuns), style);
    result._bounded = std::move(boundedText);
    result._width = width;
    const QSizeF more = cache.get(readMoreText(), readMoreStyle(style), -1, 1).size();
    const qreal moreHeight = readMoreGap + more.height();
    // When characters were left out, "Read more" appears even if every line fits, so its height
    // counts from the start.
    const qreal whole = result._part.size().height() + (bounded.cut ? moreHeight : 0);
    if (height > 0 && whole > height) {
        // The lines that leave room for "Read more" under them.
        const qreal lineBox = std::max<qreal>(1, result._part.lineBox());
        // With a height of 100, "Read more" taking 20 and lines of 20, this gives 4. The small
        // addend keeps a quotient just under 4 from becoming 3, and the outer max keeps one line
        // when there is no room.
        const int lines = std::max(1, int(std::floor((height - moreHeight + 1e-6) / lineBox)));
        result._part = cache.get(shown, style, width, lines, shownRuns);
    }
    const bool linesCut = result._part.cut();
    result._cut = bounded.cut || linesCut;
    // The full length is that of the original text. When both limits cut, the smaller count
    // applies.
    if (!result._cut)
        result._shownLength = text.size();
    else
        result._shownLength = linesCut ? std::min(result._part.shownLength(), bounded.shown.size())
                                       : bounded.shown.size();
    if (result._cut)
        result._readMore = QRectF(QPointF(0, result._part.size().height() + readMoreGap),
                                  QSizeF(more.width() + 1, more.height()));
    return result;
}

std::vector<QRectF> ListTextCut::rectsOf(qsizetype from, qsizetype to) const {
    return _part.rectsOf(_bounded->shownIndex(from), _bounded->shownIndex(to));
}

qreal ListTextCut::height() const {
    // The bottom of the "Read more" box already includes the part and the gap: 80 + 4 + 16 gives
    // 100.
    return _cut ? _readMore.bottom() : _part.size().height();
}

void ListTextCut::draw(QPainter& painter, const QPointF& topLeft) const {
    // The rectangle is never narrower than the laid out part, even when the requested width is
    // smaller or negative.
    _part.draw(painter, QRectF(topLeft, QSizeF(std::max(_width, _part.size().width()),
                                               _part.size().height())));
}

void ListTextCut::drawReadMore(QPainter& painter, const QPointF& topLeft, Argb colour) const {
    if (!_cut) return;
    // The colour belongs to the style and so to the cache key: each colour gets an entry of its
    // own, reused on later paints.
    laidOut()
        .get(readMoreText(), readMoreStyle(*_style).withColor(colour), -1, 1)
        .draw(painter, _readMore.translated(topLeft), Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace vornex
