#pragma once

#include <QMargins>
#include <QMarginsF>
#include <QSize>
#include <QtGlobal>
#include <chrono>

#include "core/theme/argb.h"

// Metrics and fixed colours of the academy's screens.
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

// The hub.
inline constexpr int hubBottomGap = 32;
inline constexpr QMargins hubErrorPadding{20, 60, 20, 60};
inline constexpr QMargins hubEmptyPadding{24, 60, 24, 60};
inline constexpr double emptyIconSize = 56;
inline constexpr int emptyIconGap = 14;
inline constexpr double emptyTitleSize = 16;
inline constexpr int emptyTitleWeight = 700;
inline constexpr int emptyTextGap = 6;
inline constexpr double emptyTextSize = 13;

// The counters strip over the path.
inline constexpr QMargins statsPadding{16, 12, 16, 12};
inline constexpr int statsLine = 1;
inline constexpr int statsGap = 8;
inline constexpr int statTileMinWidth = 60;
inline constexpr QMargins statTilePadding{6, 8, 6, 8};
inline constexpr qreal statTileRadius = 10;
inline constexpr double statIconSize = 12;
inline constexpr int statIconGap = 4;
inline constexpr double statValueSize = 13;
inline constexpr int statValueWeight = 700;
inline constexpr int statLabelGap = 3;
inline constexpr double statLabelSize = 8.5;
inline constexpr int statLabelWeight = 600;
inline constexpr double statLabelSpacing = 0.85;
// The fixed amber of the hours tile, the rank column and the boss tag.
inline constexpr Argb amber = 0xFFF59E0B;
inline constexpr Argb white = 0xFFFFFFFF;

// The learning path: a section header per category, then its nodes and the
// connectors between them.
inline constexpr QMargins pathPadding{16, 20, 16, 0};
inline constexpr double pathStepFactor = 0.08;
inline constexpr double pathStepMin = 20;
inline constexpr double pathStepMax = 40;
inline constexpr int sectionGap = 28;  // above every header but the first
inline constexpr qreal headerCircle = 36;
inline constexpr double headerIconSize = 18;
inline constexpr double headerFill = 0.18;
inline constexpr qreal headerEdge = 1.5;
inline constexpr int headerGap = 12;
inline constexpr double headerTitleSize = 12;
inline constexpr int headerTitleWeight = 800;
inline constexpr double headerTitleSpacing = 1.6;
inline constexpr int headerDescriptionGap = 2;
inline constexpr double headerDescriptionSize = 12;
inline constexpr double headerCountSize = 11;
inline constexpr int headerCountWeight = 700;
inline constexpr int headerBarGap = 10;
inline constexpr int headerBarHeight = 3;
inline constexpr int headerBelow = 22;

inline constexpr qreal nodeMaxWidth = 280;
inline constexpr qreal lessonDiameter = 72;
inline constexpr qreal checkpointDiameter = 84;
inline constexpr qreal bossDiameter = 96;
inline constexpr qreal ringBold = 3;  // completed and current
inline constexpr qreal ringThin = 2;
inline constexpr double glowOpacity = 0.25;
inline constexpr double glowBlur = 16;
inline constexpr double glowSpread = 2;
inline constexpr double lockedThumbOpacity = 0.55;
inline constexpr double thumbFill = 0.18;
inline constexpr double thumbIconFraction = 0.42;
inline constexpr double playDiscFraction = 0.48;
inline constexpr double playDiscOpacity = 0.4;
inline constexpr double playIconFraction = 0.30;
inline constexpr double bossTagSize = 9;
inline constexpr int bossTagWeight = 800;
inline constexpr QMarginsF bossTagPadding{6, 2, 6, 2};
inline constexpr qreal bossTagRadius = 6;
inline constexpr qreal bossTagOverhang = 6;  // past the circle's right edge
inline constexpr qreal badgeSize = 26;
inline constexpr double badgeIconSize = 14;
inline constexpr qreal badgeEdge = 2;
inline constexpr int startPillGap = 10;
inline constexpr double startPillSize = 10;
inline constexpr int startPillWeight = 800;
inline constexpr double startPillSpacing = 1;
inline constexpr QMarginsF startPillPadding{14, 4, 14, 4};
inline constexpr int nodeTitleGap = 12;
inline constexpr double nodeTitleSize = 15;
inline constexpr int nodeTitleWeight = 800;
inline constexpr int nodeDescriptionGap = 4;
inline constexpr double nodeDescriptionSize = 12;
inline constexpr int nodeDescriptionLines = 2;
inline constexpr double lockedTitleOpacity = 0.55;
inline constexpr double lockedDescriptionOpacity = 0.5;
inline constexpr double descriptionOpacity = 0.85;
inline constexpr int chipsGap = 8;
inline constexpr double chipIconSize = 12;
inline constexpr int chipIconGap = 4;
inline constexpr double chipTextSize = 11;
inline constexpr int chipTextWeight = 600;
inline constexpr int chipSpacing = 12;
inline constexpr int chipRowGap = 4;
inline constexpr qreal focusRingGap = 4;
inline constexpr qreal focusRingWidth = 2;
inline constexpr double hoverOverlay = 0.10;

inline constexpr int connectorDots = 4;
inline constexpr int connectorGap = 2;
inline constexpr int connectorPadding = 10;  // above and below the dots
inline constexpr qreal connectorDoneDot = 8;
inline constexpr qreal connectorDot = 6;
inline constexpr Argb connectorDone = 0xFF22C55E;
inline constexpr double connectorLockedOpacity = 0.5;
inline constexpr double connectorOpacity = 0.65;
inline constexpr double connectorFade = 0.12;  // less opacity per dot

// The preview sheet of a node.
inline constexpr QMargins sheetPadding{20, 4, 20, 20};
inline constexpr int sheetCircle = 48;
inline constexpr double sheetIconSize = 22;
inline constexpr qreal sheetEdge = 2;
inline constexpr int sheetHeadGap = 14;
inline constexpr double sheetTitleSize = 16;
inline constexpr int sheetTitleWeight = 700;
inline constexpr int sheetTextGap = 12;
inline constexpr double sheetDescriptionSize = 13;
inline constexpr double sheetChipIconSize = 13;
inline constexpr int sheetChipIconGap = 5;
inline constexpr double sheetChipTextSize = 12;
inline constexpr int sheetChipTextWeight = 600;
inline constexpr int sheetChipSpacing = 14;
inline constexpr int sheetButtonGap = 20;

// The leaderboard and the admin list.
inline constexpr QMargins tabsPadding{16, 12, 16, 4};
inline constexpr QMargins listPadding{16, 12, 16, 16};
inline constexpr int rowGap = 8;
inline constexpr QMargins rowPadding{14, 12, 14, 12};
inline constexpr qreal rowRadius = 12;
inline constexpr qreal rowEdge = 1;
inline constexpr int rankColumn = 32;
inline constexpr double rankSize = 13;
inline constexpr int rankWeight = 700;
inline constexpr int leagueAvatar = 32;
inline constexpr int avatarGap = 12;
inline constexpr double callSignSize = 14;
inline constexpr int callSignWeight = 600;
inline constexpr int pointsGap = 12;
inline constexpr double pointsSize = 13;
inline constexpr int pointsWeight = 700;
inline constexpr int xpGap = 4;
inline constexpr double xpSize = 9.5;
inline constexpr int xpWeight = 600;
inline constexpr double xpSpacing = 1;
inline constexpr double trophySize = 64;
inline constexpr int trophyGap = 12;
inline constexpr double lessonTitleSize = 14;
inline constexpr int lessonTitleWeight = 600;
inline constexpr int lessonMetaGap = 3;
inline constexpr double lessonMetaSize = 11.5;
inline constexpr double pencilSize = 16;
inline constexpr int pencilGap = 12;
inline constexpr int newLessonButton = 40;
inline constexpr double newLessonIcon = 22;
inline constexpr std::chrono::milliseconds noticeDuration{2000};

// The tutor chat.
inline constexpr QMargins chatPadding{12, 12, 12, 12};
inline constexpr double bubbleMaxFraction = 0.8;  // of the window's width
inline constexpr QMarginsF bubblePadding{12, 9, 12, 9};
inline constexpr qreal bubbleRadius = 14;
inline constexpr qreal bubbleEdge = 1;
inline constexpr double bubbleTextSize = 13.5;
inline constexpr double bubbleLineHeight = 1.4;
inline constexpr int bubbleGap = 8;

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
