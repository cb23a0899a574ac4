#include "core/theme/zuva_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLayout>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "core/theme/zuva_text_style.h"
#include "core/utils/bounded_text.h"

namespace vornex {

namespace {

// Qt lays the text out at the font's whole pixel size; `scale` brings that
// to the style's exact size. Line positions here are logical pixels.
struct Line {
    std::shared_ptr<QTextLayout> layout;  // shared by the lines of one paragraph
    int index;                            // the line within that layout
    qreal top;                            // of the line box
    int offset;                           // of the layout's first character in the text
    int elidedAt = -1;                    // an elided line: where its ellipsis stands in the layout
};

struct Block {
    std::vector<Line> lines;
    QSizeF size;
    qreal scale = 1;
    qreal baseline = 0;  // from a line box's top
    qreal lineBox = 0;   // height of each line box
    ShapedPart shaped;   // what of the text was laid out; line offsets index its text
};

std::atomic<quint64> layouts{0};

// The narrowest advance a character of the font can plausibly have: what a
// line of `width` can hold is no more than `width` over it.
qreal narrowestAdvance(const QFont& font, const QFontMetricsF& metrics) {
    static const QString narrow = QStringLiteral(" il.,'|!:;\u200A");
    qreal least = metrics.horizontalAdvance(narrow.at(0));
    for (QChar c : narrow) least = std::min(least, metrics.horizontalAdvance(c));
    // Not below a tenth of the size, whatever a face claims (a hair space).
    return std::max({least, font.pixelSize() / 10.0, 0.5});
}

// The kit's face for the letters of a script that the theme's Latin families
// cannot shape (the Indian scripts, Devanagari to Malayalam): the system's
// Noto family of that script; empty for every other script.
QString scriptFamily(QChar::Script script) {
    switch (script) {
        case QChar::Script_Devanagari:
            return QStringLiteral("Noto Sans Devanagari");
        case QChar::Script_Bengali:
            return QStringLiteral("Noto Sans Bengali");
        case QChar::Script_Gurmukhi:
            return QStringLiteral("Noto Sans Gurmukhi");
        case QChar::Script_Gujarati:
            return QStringLiteral("Noto Sans Gujarati");
        case QChar::Script_Oriya:
            return QStringLiteral("Noto Sans Oriya");
        case QChar::Script_Tamil:
            return QStringLiteral("Noto Sans Tamil");
        case QChar::Script_Telugu:
            return QStringLiteral("Noto Sans Telugu");
        case QChar::Script_Kannada:
            return QStringLiteral("Noto Sans Kannada");
        case QChar::Script_Malayalam:
            return QStringLiteral("Noto Sans Malayalam");
        default:
            return {};
    }
}

// Qt shapes a run of an Indian script with the first of the font's families
// that has tables for the script, and warns about each family before it that
// has none, as the theme's Latin families have not. So each such run gets the
// script's own face first, the style's families behind it. Runs are cut as
// Qt's shaper itemises: neutral characters and marks belong to the script
// before them, leading ones to the first script.
QList<QTextLayout::FormatRange> scriptRuns(const QString& text, const QFont& font) {
    QList<QTextLayout::FormatRange> runs;
    const bool anyIndic = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x0900 && c.unicode() < 0x0D80;
    });
    if (!anyIndic) return runs;
    qsizetype start = 0;
    QChar::Script script = QChar::Script_Common;
    const auto close = [&](qsizetype end) {
        const QString family = scriptFamily(script);
        if (family.isEmpty() || end <= start) return;
        QFont runFont = font;
        runFont.setFamilies(QStringList{family} + font.families());
        QTextCharFormat format;
        format.setFont(runFont, QTextCharFormat::FontPropertiesAll);
        runs.append({int(start), int(end - start), format});
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype at = i;
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const QChar::Script next = QChar::script(code);
        if (next == script || next <= QChar::Script_Common) continue;
        if (script <= QChar::Script_Common) {
            script = next;
            continue;
        }
        const QChar::Category category = QChar::category(code);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        close(at);
        start = at;
        script = next;
    }
    close(text.size());
    return runs;
}

// `formats` kept within a text of `size` code units.
QList<QTextLayout::FormatRange> within(QList<QTextLayout::FormatRange> formats, qsizetype size) {
    QList<QTextLayout::FormatRange> kept;
    for (QTextLayout::FormatRange& range : formats) {
        range.length = int(std::min<qsizetype>(range.start + range.length, size)) - range.start;
        if (range.length > 0) kept << std::move(range);
    }
    return kept;
}

// The text cut to `width` with an ellipsis, as QFontMetricsF::elidedText cuts
// it, but shaped with the script faces and the runs' `formats`.
QString elided(const QString& text, const QFont& font, const QFontMetricsF& metrics, qreal width,
               const QList<QTextLayout::FormatRange>& formats) {
    if (formats.isEmpty() && scriptRuns(text, font).isEmpty())
        return metrics.elidedText(text, Qt::ElideRight, width);
    const auto lineOf = [&font, &formats](const QString& shown, QTextLayout& layout) {
        layout.setText(shown);
        layout.setFont(font);
        layout.setFormats(scriptRuns(shown, font) + within(formats, shown.size()));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return line;
    };
    QTextLayout whole;
    const QTextLine line = lineOf(text, whole);
    if (line.naturalTextWidth() <= width) return text;
    const QString ellipsis(QChar(0x2026));
    const qreal room = width - metrics.horizontalAdvance(ellipsis);
    int cut = line.xToCursor(std::max<qreal>(0, room), QTextLine::CursorBetweenCharacters);
    // The ellipsis takes the face of the run it ends, which may be wider.
    for (QTextLayout shown; cut > 0; cut = whole.previousCursorPosition(cut))
        if (lineOf(text.left(cut) + ellipsis, shown).naturalTextWidth() <= width) break;
    return text.left(cut) + ellipsis;
}

// The runs as formats of the shaped text's part [from, to), indexed from `from`.
QList<QTextLayout::FormatRange> runFormats(const TextRuns& runs, const ShapedPart& shaped,
                                           qsizetype from, qsizetype to) {
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun& run : runs) {
        const qsizetype start = std::max(shaped.shownIndex(run.start), from);
        const qsizetype end = std::min(shaped.shownIndex(run.start + run.length), to);
        if (start >= end) continue;
        QTextLayout::FormatRange range;
        range.start = int(start - from);
        range.length = int(end - start);
        range.format.setForeground(run.color.color());
        if (run.weight > 0) range.format.setFontWeight(run.weight);
        if (run.underline) {
            range.format.setFontUnderline(true);
            range.format.setUnderlineColor(run.color.color());
        }
        formats << range;
    }
    return formats;
}

Block layOut(const QString& source, const ZuvaTextStyle& style, qreal width, int maxLines,
             const TextRuns& runs = {}) {
    layouts.fetch_add(1, std::memory_order_relaxed);
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    Block block;
    block.scale = style.fontScale();
    const qreal natural = (metrics.ascent() + metrics.descent()) * block.scale;
    const qreal boxHeight = style.lineHeight ? style.size * *style.lineHeight : natural;
    block.lineBox = boxHeight;
    // Extra height is shared above and below in proportion to ascent and descent.
    block.baseline = natural > 0 ? metrics.ascent() * block.scale * boxHeight / natural : 0;
    const bool wraps = width >= 0;
    const qreal lineWidth = wraps ? width / block.scale : 1e6;

    // Only what a paint can show is shaped: a screenful at most, and in a
    // width no more than its lines can hold at the narrowest advance (twice
    // that, for the joins of scripts that draw two letters as one).
    const qsizetype lines = maxLines > 0 ? std::min(maxLines, shapedTextLines) : shapedTextLines;
    const qsizetype perLine = wraps ? qsizetype(lineWidth / narrowestAdvance(font, metrics)) * 2 + 8
                                    : qsizetype(shapedTextCharacters);
    block.shaped =
        ShapedPart::of(source, std::min(qsizetype(shapedTextCharacters), perLine * lines + lines),
                       shapedTextLines);
    const QString& text = block.shaped.text;
    // Past the shaped part the text goes on: the last line shown says so.
    if (block.shaped.cut && maxLines <= 0) maxLines = shapedTextLines;

    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    qreal top = 0;
    qreal widest = 0;
    QStringList paragraphs;
    for (qsizetype from = 0; from <= text.size();) {
        const qsizetype at = nextLineEnd(text, from);
        paragraphs << text.mid(from, at - from);
        from = at + 1;
    }
    int offset = 0;
    for (int p = 0; p < paragraphs.size(); offset += paragraphs[p].size() + 1, ++p) {
        if (maxLines > 0 && int(block.lines.size()) >= maxLines) break;
        auto layout = std::make_shared<QTextLayout>(paragraphs[p], font);
        layout->setTextOption(option);
        layout->setFormats(scriptRuns(paragraphs[p], font) +
                           runFormats(runs, block.shaped, offset, offset + paragraphs[p].size()));
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            const bool lastShown = maxLines > 0 && int(block.lines.size()) + 1 == maxLines;
            const bool moreFollows = line.textStart() + line.textLength() < paragraphs[p].size() ||
                                     p + 1 < paragraphs.size() || block.shaped.cut;
            if (wraps && lastShown && moreFollows) {
                // The rest of the text on one elided line of its own.
                QString rest = paragraphs[p].mid(line.textStart());
                for (int q = p + 1; q < paragraphs.size(); ++q)
                    rest += QLatin1Char(' ') + paragraphs[q];
                // An empty line there (a blank line between paragraphs) would
                // show the line ends after it as spaces before the next word:
                // the line starts after them.
                const int start = offset + int(line.textStart());
                int lead = 0;
                while (lead < rest.size() && isLineEnd(text.at(start + lead))) ++lead;
                rest.remove(0, lead);
                layout->endLayout();
                // The rest keeps its length ('\n' became ' '), so the shown
                // characters stand where they stand in the text.
                const QList<QTextLayout::FormatRange> restFormats =
                    runFormats(runs, block.shaped, start + lead, start + lead + rest.size());
                QString shown = elided(rest, font, metrics, lineWidth, restFormats);
                // Cut short, the shaped part ends with an ellipsis even where it fits.
                if (block.shaped.cut && shown == rest) shown += QChar(0x2026);
                const int ellipsis = shown == rest ? -1 : int(shown.size()) - 1;
                auto tail = std::make_shared<QTextLayout>(shown, font);
                tail->setFormats(scriptRuns(shown, font) +
                                 within(restFormats, ellipsis >= 0 ? ellipsis : shown.size()));
                tail->beginLayout();
                QTextLine only = tail->createLine();
                only.setLineWidth(1e6);
                tail->endLayout();
                block.lines.push_back({tail, 0, top, start + lead, ellipsis});
                widest = qMax(widest, only.naturalTextWidth());
                block.size = {widest * block.scale, top + boxHeight};
                return block;
            }
            block.lines.push_back({layout, line.lineNumber(), top, offset});
            widest = qMax(widest, line.naturalTextWidth());
            top += boxHeight;
        }
        layout->endLayout();
    }
    block.size = {widest * block.scale, top};
    return block;
}

// Where the block's lines stand in `rect`.
qreal blockTop(const Block& block, const QRectF& rect, Qt::Alignment alignment) {
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - block.size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - block.size.height();
    return y;
}

qreal lineLeft(const Block& block, const QTextLine& line, const QRectF& rect,
               Qt::Alignment alignment) {
    const qreal spare = rect.width() - line.naturalTextWidth() * block.scale;
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x += spare / 2;
    else if (alignment & Qt::AlignRight)
        x += spare;
    return x;
}

// A text index as a cursor position within the line's layout, kept inside
// the line; on an elided line the end of the text stands after the ellipsis.
int layoutIndex(const Line& line, const QTextLine& textLine, int textIndex, int textSize) {
    int index = textIndex - line.offset;
    if (line.elidedAt >= 0)
        index = textIndex >= textSize ? line.elidedAt + 1 : std::min(index, line.elidedAt);
    return std::clamp(index, textLine.textStart(), textLine.textStart() + textLine.textLength());
}

// Where [start, end) of the shaped text stands on a line: its part of the
// line box, from the line's left and the box's top (no width when not on it).
QRectF spanOnLine(const Block& block, const Line& line, const QTextLine& textLine, int start,
                  int end) {
    const int shownSize = int(block.shaped.text.size());
    const int from = layoutIndex(line, textLine, start, shownSize);
    const int to = layoutIndex(line, textLine, end, shownSize);
    const qreal left = (textLine.cursorToX(from) - textLine.x()) * block.scale;
    const qreal right = (textLine.cursorToX(to) - textLine.x()) * block.scale;
    return QRectF(std::min(left, right), 0, std::abs(right - left), block.lineBox);
}

// Marks stacked high on a character stay near its lines, off the neighbours'.
void clipMarks(QPainter& painter, const Block& block, qreal top) {
    if (!block.shaped.stackedMarks) return;
    const qreal reach = block.lineBox / 2;
    painter.setClipRect(QRectF(-1e6, top - reach, 2e6, block.size.height() + 2 * reach),
                        Qt::IntersectClip);
}

void drawLine(QPainter& painter, const Block& block, const Line& line, const QPointF& at) {
    const QTextLine textLine = line.layout->lineAt(line.index);
    if (block.scale == 1) {
        // Most styles are a whole pixel size: no transform to put on and take off.
        textLine.draw(&painter,
                      at + QPointF(0, block.baseline - textLine.ascent()) - textLine.position());
        return;
    }
    painter.save();
    painter.translate(at.x(), at.y() + block.baseline);
    painter.scale(block.scale, block.scale);
    textLine.draw(&painter, QPointF(0, -textLine.ascent()) - textLine.position());
    painter.restore();
}

}  // namespace

QSizeF measureText(const QString& text, const ZuvaTextStyle& style, qreal width, int maxLines) {
    const QSizeF size = layOut(text, style, width, maxLines).size;
    return {std::ceil(size.width() - 1e-6), std::ceil(size.height() - 1e-6)};
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text,
              const ZuvaTextStyle& style, Qt::Alignment alignment, int maxLines,
              const TextHighlight* highlight) {
    const Block block = layOut(text, style, rect.width(), maxLines);
    const qreal y = blockTop(block, rect, alignment);
    painter.save();
    clipMarks(painter, block, y);
    painter.setPen(style.color.color());
    for (const Line& line : block.lines) {
        const QTextLine textLine = line.layout->lineAt(line.index);
        const QPointF at(lineLeft(block, textLine, rect, alignment), y + line.top);
        if (!highlight || highlight->start >= highlight->end) {
            drawLine(painter, block, line, at);
            continue;
        }
        const QRectF selected =
            spanOnLine(block, line, textLine, int(block.shaped.shownIndex(highlight->start)),
                       int(block.shaped.shownIndex(highlight->end)))
                .translated(at);
        drawLine(painter, block, line, at);
        if (selected.width() <= 0) continue;
        // The selected run again over its fill, in the selection's ink.
        painter.save();
        painter.fillRect(selected, highlight->fill.color());
        painter.setClipRect(selected, Qt::IntersectClip);
        painter.setPen(highlight->ink.color());
        drawLine(painter, block, line, at);
        painter.restore();
    }
    painter.restore();
}

int textIndexAt(const QRectF& rect, const QString& text, const ZuvaTextStyle& style,
                Qt::Alignment alignment, int maxLines, const QPointF& point) {
    const Block block = layOut(text, style, rect.width(), maxLines);
    if (block.lines.empty()) return 0;
    const qreal y = point.y() - blockTop(block, rect, alignment);
    const auto inText = [&](int shown) {
        return int(std::min(block.shaped.sourceIndex(shown), text.size()));
    };
    if (y < 0) return inText(block.lines.front().offset);
    // The last line whose box starts above the point.
    auto line = block.lines.begin();
    while (std::next(line) != block.lines.end() && std::next(line)->top <= y) ++line;
    const QTextLine textLine = line->layout->lineAt(line->index);
    const bool below = y >= block.size.height();
    if (below && std::next(line) == block.lines.end() && line->elidedAt >= 0)
        return int(text.size());
    const qreal x = below ? 1e9
                          : (point.x() - lineLeft(block, textLine, rect, alignment)) / block.scale +
                                textLine.x();
    const int index = textLine.xToCursor(x, QTextLine::CursorBetweenCharacters);
    if (line->elidedAt >= 0 && index > line->elidedAt) return int(text.size());
    return inText(line->offset + index);
}

struct PreparedText::Laid {
    Block block;
    Argb color;
    qsizetype sourceSize;
};

PreparedText::PreparedText(const QString& text, const ZuvaTextStyle& style, qreal width,
                           int maxLines, const TextRuns& runs)
    : _laid(std::make_shared<const Laid>(
          Laid{layOut(text, style, width, maxLines, runs), style.color, text.size()})) {}

PreparedText::~PreparedText() = default;
PreparedText::PreparedText(const PreparedText&) = default;
PreparedText& PreparedText::operator=(const PreparedText&) = default;

QSizeF PreparedText::size() const {
    const QSizeF size = _laid->block.size;
    return {std::ceil(size.width() - 1e-6), std::ceil(size.height() - 1e-6)};
}

qreal PreparedText::lineBox() const {
    return _laid->block.lineBox;
}

int PreparedText::lineCount() const {
    return int(_laid->block.lines.size());
}

bool PreparedText::cut() const {
    const Block& block = _laid->block;
    return block.shaped.cut || (!block.lines.empty() && block.lines.back().elidedAt >= 0);
}

qsizetype PreparedText::shownLength() const {
    const Block& block = _laid->block;
    if (!cut()) return _laid->sourceSize;
    if (block.lines.empty()) return 0;
    const Line& last = block.lines.back();
    const QTextLine line = last.layout->lineAt(last.index);
    // An elided line shows its characters up to the ellipsis.
    const qsizetype end = last.elidedAt >= 0 ? last.offset + last.elidedAt
                                             : last.offset + line.textStart() + line.textLength();
    return std::min(block.shaped.sourceIndex(end), _laid->sourceSize);
}

std::vector<QRectF> PreparedText::rectsOf(qsizetype from, qsizetype to) const {
    const Block& block = _laid->block;
    const int start = int(block.shaped.shownIndex(from));
    const int end = int(block.shaped.shownIndex(to));
    std::vector<QRectF> rects;
    for (const Line& line : block.lines) {
        const QRectF span = spanOnLine(block, line, line.layout->lineAt(line.index), start, end);
        if (span.width() > 0) rects.push_back(span.translated(0, line.top));
    }
    return rects;
}

void PreparedText::draw(QPainter& painter, const QRectF& rect, Qt::Alignment alignment) const {
    const Block& block = _laid->block;
    const qreal y = blockTop(block, rect, alignment);
    // Lists draw many texts a paint: the painter's whole state is kept only
    // where marks need a clip, else just its pen.
    const bool clips = block.shaped.stackedMarks;
    const QPen pen = painter.pen();
    if (clips) {
        painter.save();
        clipMarks(painter, block, y);
    }
    painter.setPen(_laid->color.color());
    for (const Line& line : block.lines) {
        const QTextLine textLine = line.layout->lineAt(line.index);
        drawLine(painter, block, line,
                 QPointF(lineLeft(block, textLine, rect, alignment), y + line.top));
    }
    if (clips)
        painter.restore();
    else
        painter.setPen(pen);
}

QStringList shownLines(const QString& text, const ZuvaTextStyle& style, qreal width, int maxLines) {
    QStringList lines;
    for (const Line& line : layOut(text, style, width, maxLines).lines) {
        const QTextLine textLine = line.layout->lineAt(line.index);
        lines << line.layout->text().mid(textLine.textStart(), textLine.textLength());
    }
    return lines;
}

quint64 textLayoutCount() {
    return layouts.load(std::memory_order_relaxed);
}

void applyLineHeight(QTextBlockFormat& format, const ZuvaTextStyle& style) {
    if (style.lineHeight)
        format.setLineHeight(style.size * *style.lineHeight, QTextBlockFormat::FixedHeight);
}

}  // namespace vornex
