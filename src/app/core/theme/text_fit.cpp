#include "core/theme/text_fit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>

#include "core/utils/bounded_text.h"

namespace vornex {

QString withLineSeparators(const QString& text) {
    QString laid = text;
    for (qsizetype i = 0; i < laid.size(); ++i) {
        if (!isLineEnd(laid.at(i))) continue;
        // "\r\n" breaks once, at its '\n'.
        const bool pair = laid.at(i) == u'\r' && i + 1 < laid.size() && laid.at(i + 1) == u'\n';
        laid[i] = pair ? QChar(QChar::Space) : QChar(QChar::LineSeparator);
    }
    return laid;
}

namespace {

const QChar ellipsis(0x2026);

// Where the first `maxLines` lines end, the last of them `lastWidth` wide.
qsizetype endOfLines(const QString& text, const QFont& font, qreal width, qreal lastWidth,
                     int maxLines) {
    QTextLayout layout(withLineSeparators(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype end = text.size();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const bool last = ++lines == maxLines;
        line.setLineWidth(std::max<qreal>(last ? lastWidth : width, 1));
        if (last) {
            end = line.textStart() + line.textLength();
            break;
        }
    }
    layout.endLayout();
    return end;
}

}  // namespace

qsizetype fittedLength(const QString& text, const QFont& font, qreal width, int maxLines) {
    if (maxLines <= 0 || text.isEmpty()) return text.size();
    return endOfLines(text, font, width, width, maxLines);
}

FittedText fitText(const QString& text, const QFont& font, qreal width, int maxLines) {
    if (fittedLength(text, font, width, maxLines) >= text.size()) return {text, false};
    // Cut again with room for the ellipsis on the last line.
    const qreal room = width - QFontMetricsF(font).horizontalAdvance(ellipsis);
    qsizetype end = endOfLines(text, font, width, room, maxLines);
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return {text.left(end) + ellipsis, true};
}

}  // namespace vornex
