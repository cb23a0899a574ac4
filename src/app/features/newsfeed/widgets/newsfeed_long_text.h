#pragma once

#include <QString>

class QPainter;
class QPointF;
class QWidget;

namespace vornex {

class ListTextCut;

// "Read more" under a cut text (ListTextCut), which opens the whole of it.
namespace NewsfeedReadMore {

// The cut's "Read more" with the text's top left at `textTopLeft`.
void paint(QPainter& painter, const ListTextCut& text, const QPointF& textTopLeft, bool hovered,
           const QWidget* themeSource);
// The whole text, over the window of `context`, headed by its writer's call sign.
void open(QWidget* context, const QString& text, const QString& callSign);

}  // namespace NewsfeedReadMore

}  // namespace vornex
