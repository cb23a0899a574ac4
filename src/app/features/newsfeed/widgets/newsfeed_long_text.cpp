/*
 * Draws the "Read more" of a cut text, in the theme's ink when hovered and its voltage text colour
 * otherwise, and passes the whole text to the full-text sheet.
 */
#include "features/newsfeed/widgets/newsfeed_long_text.h"

#include "core/theme/list_text_cut.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/full_text_sheet.h"

namespace vornex {

void NewsfeedReadMore::paint(QPainter& p, const ListTextCut& text, const QPointF& textTopLeft,
                             bool hovered, const QWidget* w) {
    text.drawReadMore(p, textTopLeft, hovered ? zuva(w).ink : zuva(w).voltageText);
}

void NewsfeedReadMore::open(QWidget* context, const QString& text, const QString& callSign) {
    showFullText(context, text, callSign);
}

}  // namespace vornex
