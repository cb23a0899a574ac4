#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;
class QSizeF;
class QString;
class QTextBlockFormat;

namespace vornex {

struct ZuvaTextStyle;

// Text laid out in a style: its font at the exact (also fractional) size, its
// colour and its line height (each line box is size × line height tall, the
// extra space shared above and below in proportion to the font's ascent and
// descent). Lines break at '\n' and, given a width, wrap within it; a width
// below zero means no wrapping. With maxLines > 0 at most that many lines are
// laid out, and in a width the last is elided when more text follows.
QSizeF measureText(const QString& text, const ZuvaTextStyle& style, qreal width = -1,
                   int maxLines = 0);
void drawText(QPainter& painter, const QRectF& rect, const QString& text,
              const ZuvaTextStyle& style, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop,
              int maxLines = 0);

// Editors: gives a block format the style's line height.
void applyLineHeight(QTextBlockFormat& format, const ZuvaTextStyle& style);

}  // namespace vornex
