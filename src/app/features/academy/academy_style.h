#pragma once

#include <QMargins>
#include <QSize>
#include <QtGlobal>

// Metrics of the lesson player, the quiz and the lesson content view.
namespace vornex::academy_style {

inline constexpr int loaderSize = 72;
inline constexpr int progressBarHeight = 3;
inline constexpr QMargins statePadding{24, 24, 24, 24};
inline constexpr double stateTextSize = 14;

// Lesson unit view.
inline constexpr QMargins unitPadding{20, 20, 20, 28};
inline constexpr double unitLabelSize = 10.5;
inline constexpr int unitLabelWeight = 700;
inline constexpr double unitLabelSpacing = 1.4;
inline constexpr int unitLabelGap = 8;
inline constexpr double unitTitleSize = 19;
inline constexpr int unitTitleWeight = 700;
inline constexpr int unitTitleGap = 16;
inline constexpr double unitTextSize = 14;
inline constexpr double unitTextLineHeight = 1.6;

// The bar under the lesson and the quiz.
inline constexpr QMargins bottomBarPadding{16, 12, 16, 12};
inline constexpr int bottomBarLine = 1;

// Quiz.
inline constexpr QMargins quizPadding{20, 20, 20, 28};
inline constexpr double questionSize = 17;
inline constexpr int questionWeight = 700;
inline constexpr int questionGap = 18;
inline constexpr int optionGap = 10;
inline constexpr double optionTextSize = 14;
inline constexpr int optionTextWeight = 500;
inline constexpr QMargins optionPadding{16, 14, 16, 14};
inline constexpr qreal optionRadius = 12;
inline constexpr qreal optionEdge = 1.5;
inline constexpr qreal optionMarkSize = 18;
inline constexpr int optionMarkGap = 12;
inline constexpr int explanationGap = 16;
inline constexpr QMargins explanationPadding{14, 12, 14, 12};
inline constexpr qreal explanationRadius = 10;
inline constexpr qreal explanationEdge = 1;
inline constexpr double explanationSize = 13;
inline constexpr double explanationLineHeight = 1.5;

// Dialogs.
inline constexpr int dialogGap = 12;
inline constexpr double dialogTitleSize = 17;
inline constexpr int dialogTitleWeight = 700;
inline constexpr double dialogTextSize = 14;
inline constexpr double dialogTextLineHeight = 1.45;

// The lesson content's style sheet, in logical pixels. Qt's rich text takes
// whole pixel sizes; the mono size is rounded.
namespace html {
inline constexpr int bodySize = 14;
inline constexpr int bodyLineHeightPercent = 160;
inline constexpr int paragraphBelow = 12;
inline constexpr int h1Size = 24;
inline constexpr double h1Spacing = -0.6;
inline constexpr int h1Above = 8;
inline constexpr int h1Below = 12;
inline constexpr int h2Size = 18;
inline constexpr double h2Spacing = -0.36;
inline constexpr int h2Above = 16;
inline constexpr int h2Below = 10;
inline constexpr int h3Size = 15;
inline constexpr int h3Above = 14;
inline constexpr int h3Below = 8;
inline constexpr int headingWeight = 700;
inline constexpr int listBelow = 12;
inline constexpr int bulletIndent = 18;  // ul and .vorn-bullet-list
inline constexpr int numberIndent = 22;  // ol
inline constexpr int listDepths = 4;     // nested lists indented as such
inline constexpr int listItemSize = 14;
inline constexpr int listItemLineHeightPercent = 150;
inline constexpr int listItemBelow = 6;
inline constexpr int monoSize = 13;      // 12.5
inline constexpr int blockPadding = 12;  // pre and blockquote
inline constexpr int preAbove = 8;
inline constexpr int preBelow = 12;
inline constexpr int containerPadding = 14;
inline constexpr int containerMargin = 12;
inline constexpr double containerFill = 0.08;
inline constexpr double containerEdge = 0.35;
inline constexpr int quoteMargin = 10;
inline constexpr int quoteBar = 3;
inline constexpr int cellPadding = 8;
inline constexpr int hrMargin = 14;
inline constexpr int border = 1;
// Lesson pictures are decoded to cover this box at most.
inline constexpr QSize pictureDecode{1400, 1400};
}  // namespace html

}  // namespace vornex::academy_style
