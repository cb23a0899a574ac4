#pragma once

#include <QRectF>
#include <QString>
#include <optional>

#include "core/theme/zuva_text_layout.h"

class QPainter;
class QWidget;

namespace vornex {

struct ZuvaTextStyle;

// A post's or a comment's text as a list shows it: laid out once, cut to
// what fits in `maxHeight` when wrapped at `width` (and to a bounded number
// of characters before that), so that no row is taller than the list can
// show and painting costs the same however long the text. A height of 0 or
// less bounds the characters only.
struct NewsfeedShownText {
    std::optional<PreparedText> text;  // none for an empty text
    QSizeF size;                       // rounded up to whole pixels
    bool cut = false;                  // something was left out: "Read more" follows

    static NewsfeedShownText of(const QString& text, const ZuvaTextStyle& style, qreal width,
                                qreal maxHeight);
};

// "Read more" under a cut text, which opens the whole of it.
namespace NewsfeedReadMore {

// The room "Read more" takes under a text of `size` points, its gap above included.
qreal height(const QWidget* themeSource, double size);
// Its box at `topLeft`, under a text of `size` points.
QRectF box(const QPointF& topLeft, const QWidget* themeSource, double size);
void paint(QPainter& painter, const QRectF& box, double size, bool hovered,
           const QWidget* themeSource);
// The whole text, over the window of `context`, headed by its writer's call sign.
void open(QWidget* context, const QString& text, const QString& callSign);

}  // namespace NewsfeedReadMore

}  // namespace vornex
