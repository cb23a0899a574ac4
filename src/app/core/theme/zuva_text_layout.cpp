#include "core/theme/zuva_text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <vector>

#include "core/theme/zuva_text_style.h"

namespace vornex {

namespace {

// Qt lays the text out at the font's whole pixel size; `scale` brings that
// to the style's exact size. Line positions here are logical pixels.
struct Line {
    std::shared_ptr<QTextLayout> layout;  // shared by the lines of one paragraph
    int index;                            // the line within that layout
    qreal top;                            // of the line box
};

struct Block {
    std::vector<Line> lines;
    QSizeF size;
    qreal scale = 1;
    qreal baseline = 0;  // from a line box's top
};

Block layOut(const QString& text, const ZuvaTextStyle& style, qreal width, int maxLines) {
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    Block block;
    block.scale = style.fontScale();
    const qreal natural = (metrics.ascent() + metrics.descent()) * block.scale;
    const qreal boxHeight = style.lineHeight ? style.size * *style.lineHeight : natural;
    // Extra height is shared above and below in proportion to ascent and descent.
    block.baseline = natural > 0 ? metrics.ascent() * block.scale * boxHeight / natural : 0;
    const bool wraps = width >= 0;
    const qreal lineWidth = wraps ? width / block.scale : 1e6;

    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    qreal top = 0;
    qreal widest = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (int p = 0; p < paragraphs.size(); ++p) {
        if (maxLines > 0 && int(block.lines.size()) >= maxLines) break;
        auto layout = std::make_shared<QTextLayout>(paragraphs[p], font);
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(lineWidth);
            const bool lastShown = maxLines > 0 && int(block.lines.size()) + 1 == maxLines;
            const bool moreFollows = line.textStart() + line.textLength() < paragraphs[p].size() ||
                                     p + 1 < paragraphs.size();
            if (wraps && lastShown && moreFollows) {
                // The rest of the text on one elided line of its own.
                QString rest = paragraphs[p].mid(line.textStart());
                for (int q = p + 1; q < paragraphs.size(); ++q)
                    rest += QLatin1Char(' ') + paragraphs[q];
                layout->endLayout();
                auto tail = std::make_shared<QTextLayout>(
                    metrics.elidedText(rest, Qt::ElideRight, lineWidth), font);
                tail->beginLayout();
                QTextLine only = tail->createLine();
                only.setLineWidth(1e6);
                tail->endLayout();
                block.lines.push_back({tail, 0, top});
                widest = qMax(widest, only.naturalTextWidth());
                block.size = {widest * block.scale, top + boxHeight};
                return block;
            }
            block.lines.push_back({layout, line.lineNumber(), top});
            widest = qMax(widest, line.naturalTextWidth());
            top += boxHeight;
        }
        layout->endLayout();
    }
    block.size = {widest * block.scale, top};
    return block;
}

}  // namespace

QSizeF measureText(const QString& text, const ZuvaTextStyle& style, qreal width, int maxLines) {
    const QSizeF size = layOut(text, style, width, maxLines).size;
    return {std::ceil(size.width() - 1e-6), std::ceil(size.height() - 1e-6)};
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text,
              const ZuvaTextStyle& style, Qt::Alignment alignment, int maxLines) {
    const Block block = layOut(text, style, rect.width(), maxLines);
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - block.size.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - block.size.height();

    painter.save();
    painter.setPen(style.color.color());
    for (const Line& line : block.lines) {
        const QTextLine textLine = line.layout->lineAt(line.index);
        const qreal spare = rect.width() - textLine.naturalTextWidth() * block.scale;
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x += spare / 2;
        else if (alignment & Qt::AlignRight)
            x += spare;
        painter.save();
        painter.translate(x, y + line.top + block.baseline);
        painter.scale(block.scale, block.scale);
        textLine.draw(&painter, QPointF(0, -textLine.ascent()) - textLine.position());
        painter.restore();
    }
    painter.restore();
}

void applyLineHeight(QTextBlockFormat& format, const ZuvaTextStyle& style) {
    if (style.lineHeight)
        format.setLineHeight(style.size * *style.lineHeight, QTextBlockFormat::FixedHeight);
}

}  // namespace vornex
