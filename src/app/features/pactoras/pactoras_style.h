#pragma once

#include <QMargins>
#include <QSize>
#include <chrono>

#include "core/theme/argb.h"

// Metrics of the deal room: its header, its states, the deal chat's frame and
// its message bubbles.
namespace vornex::pactoras_style {

// Header.
inline constexpr int embeddedThumbSize = 32;
inline constexpr int standaloneThumbSize = 36;
inline constexpr int thumbRadius = 6;
inline constexpr int thumbBorder = 1;
inline constexpr int thumbGap = 8;  // between the standalone thumb and the actions
inline constexpr int muteBox = 36;
inline constexpr double muteIconSize = 22;

// States.
inline constexpr double notFoundIconSize = 64;
inline constexpr double notFoundOpacity = 0.6;
inline constexpr int notFoundGap = 12;
inline constexpr QMargins statePadding{24, 24, 24, 24};
inline constexpr double notFoundTitleSize = 18;
inline constexpr double notFoundBodySize = 14;

// Chat frame.
inline constexpr int chatColumnMaxWidth = 900;
inline constexpr int jumpButtonDiameter = 40;
inline constexpr int jumpButtonGap = 16;  // from the message area's right and bottom
inline constexpr double jumpButtonIconSize = 22;
inline constexpr double jumpButtonThreshold = 200;  // offset from the newest message
// The button's count of new messages: a pill centred this far inside the
// disc's right edge and rising above its top, with room for "99+" beside it.
inline constexpr double jumpCountInset = 4;
inline constexpr int jumpCountRise = 6;
inline constexpr int jumpCountRoom = 10;
inline constexpr std::chrono::milliseconds scrollToBottomDuration{200};

// Timers.
inline constexpr std::chrono::milliseconds markReadDelay{500};
inline constexpr std::chrono::milliseconds typingDebounce{300};
inline constexpr std::chrono::milliseconds readMarkDebounce{300};

// Message bubble: widths, frame and item.
inline constexpr double bubbleMinWidth = 180;
inline constexpr double textBubbleFraction = 0.75;
inline constexpr double aiBubbleFraction = 0.85;
inline constexpr double bubbleRadius = 14;
inline constexpr double bubbleTailRadius = 3;  // the lower corner on the bubble's own side
inline constexpr double bubbleBorder = 1;
inline constexpr QMarginsF bubblePadding{12, 8, 12, 6};
inline constexpr double itemMargin = 2;  // above and below every item
inline constexpr double ownGlowBlur = 4;
// Emoji in the chat's texts come in colour, not from a monochrome symbol font.
inline constexpr char emojiFamily[] = "Noto Color Emoji";

// Message bubble: its lines.
inline constexpr double contentSize = 13;
inline constexpr double aiContentSize = 13.5;
inline constexpr double contentLineHeight = 1.4;
inline constexpr double markerSize = 11;  // "Forwarded"
inline constexpr double markerIconSize = 12;
inline constexpr double markerIconGap = 4;
inline constexpr double nameSize = 12;
inline constexpr double lineGap = 2;  // between the marker, the name and the content
inline constexpr double metaGap = 4;  // above the meta row
inline constexpr double metaSpacing = 4;
inline constexpr double metaTextSize = 10;
inline constexpr double statusIconSize = 14;
inline constexpr double statusFaintOpacity = 0.6;
inline constexpr double badgeIconSize = 11;
inline constexpr double badgeIconGap = 3;
inline constexpr double badgeMarkOpacity = 0.8;
inline constexpr double badgeChatOpacity = 0.85;
inline constexpr Argb otherSenderName = 0xFF757575;
inline constexpr Argb whatsAppGreen = 0xFF25D366;
inline constexpr Argb readTicks = 0xFF2196F3;
inline constexpr Argb failedRed = 0xFFF44336;
inline constexpr Argb confidenceAmber = 0xFFF59E0B;
// The step handlers' successes: the agreed total and "Confirm Payment".
inline constexpr Argb successGreen = 0xFF4CAF50;
inline constexpr double unknownBorderOpacity = 0.15;
inline constexpr double otherBorderOpacity = 0.2;
inline constexpr double incomingFillOpacity = 0.85;
inline constexpr double incomingBorderOpacity = 0.08;

// Message bubble: documents and missing media.
inline constexpr QMarginsF fileBubblePadding{12, 10, 14, 10};
inline constexpr double fileIconSize = 32;
inline constexpr double fileIconGap = 10;
inline constexpr double fileNameSize = 13;
inline constexpr double fileSizeTextSize = 11;
inline constexpr QMarginsF mediaBubblePadding{4, 4, 4, 4};
inline constexpr double mediaRadius = 8;
inline constexpr QSizeF unavailableSize{240, 150};
inline constexpr double unavailableIconSize = 40;
inline constexpr double unavailableTextSize = 13;
inline constexpr double unavailableGap = 6;
inline constexpr double unavailableGlowBlur = 14;
inline constexpr double mediaWidth = 320;
inline constexpr double singlePictureHeight = 240;  // until the picture's shape is known
inline constexpr double singlePictureMaxHeight = 400;
inline constexpr QSize singlePictureTarget{640, 800};
inline constexpr int cellTargetWidth = 600;
inline constexpr double twoCellHeight = 180;
inline constexpr double gridHeight = 200;
inline constexpr double gridGap = 4;
inline constexpr double videoTileHeight = 200;
inline constexpr double uploadLoaderSize = 28;
inline constexpr double tileLoaderSize = 24;
inline constexpr double playCircle = 60;
inline constexpr double mediaFadeMs = 80;

// Message bubble: quote header, reactions, seen-by line, check box.
inline constexpr QMarginsF quotePadding{11, 6, 10, 6};  // the left side holds the bar
inline constexpr double quoteBar = 3;
inline constexpr double quoteTopRadius = 10;
inline constexpr double quoteBottomRadius = 4;
inline constexpr double quoteGap = 2;  // above the bubble
inline constexpr double quoteTextSize = 12;
inline constexpr double reactionsSpace = 14;  // below the column, under the chips
inline constexpr double reactionsInset = 8;   // from the outer side
inline constexpr double chipSpacing = 4;      // between chips and between lines
inline constexpr QMarginsF chipPadding{7, 2, 7, 2};
inline constexpr double chipEmojiSize = 11;
inline constexpr double chipCountSize = 10;
inline constexpr double chipCountGap = 3;
inline constexpr double seenBySize = 10;
inline constexpr double seenByGap = 2;
inline constexpr double seenByOpacity = 0.5;
inline constexpr double checkBoxSize = 18;
inline constexpr double checkBoxGap = 8;
inline constexpr double checkBoxRadius = 4;
inline constexpr double checkBoxBorder = 1.5;
inline constexpr double checkIconSize = 13;

// Message bubble: the AI lawyer's answer.
inline constexpr double aiRadius = 12;
inline constexpr QMarginsF aiHeaderPadding{12, 8, 12, 4};
inline constexpr QMarginsF aiContentPadding{12, 4, 12, 10};
inline constexpr double aiIconSize = 14;
inline constexpr double aiIconGap = 6;
inline constexpr double aiTitleSize = 12;
inline constexpr double aiPillGap = 8;
inline constexpr double aiTimeGap = 12;
inline constexpr QMarginsF pillPadding{6, 1, 6, 1};
inline constexpr double pillTextSize = 10;
inline constexpr double pillFillOpacity = 0.18;
inline constexpr double aiShadowBlur = 8;
inline constexpr double aiShadowOffset = 2;

// Message bubble: the deleted and join notices.
inline constexpr double noticeRadius = 12;
inline constexpr QMarginsF deletedPadding{12, 8, 12, 8};
inline constexpr double deletedIconSize = 14;
inline constexpr double deletedTextSize = 13;
inline constexpr double noticeIconGap = 6;
inline constexpr QMarginsF joinPadding{12, 4, 12, 4};
inline constexpr double joinIconSize = 13;
inline constexpr double joinTextSize = 11;

// Message bubble: gestures.
inline constexpr double swipeMax = 80;
inline constexpr double swipeReply = 56;  // the offset that replies, and the haptic pulse
inline constexpr std::chrono::milliseconds swipeReturn{180};
inline constexpr double replyIconLeft = 14;
inline constexpr double replyIconDiameter = 32;
inline constexpr double replyGlyphSize = 16;
inline constexpr double replyIconMinScale = 0.6;

// Timeline.
inline constexpr double timelinePadding = 12;  // left and right of the column
inline constexpr double avatarGap = 6;
inline constexpr int timelineTopPadding = 8;
inline constexpr int timelinePage = 120;  // runs loaded at a time, newest first
// A line: the scroll step, and how near the bottom the list still follows the
// newest message.
inline constexpr int timelineLine = 24;
inline constexpr std::chrono::milliseconds highlightFade{1000};
inline constexpr std::chrono::milliseconds scrollHintDuration{2000};

// Pinned bar.
inline constexpr QMarginsF pinnedBarPadding{14, 8, 12, 8};
inline constexpr double pinnedBarEdge = 3;
inline constexpr double pinnedIconSize = 16;
inline constexpr double pinnedIconGap = 10;
inline constexpr double pinnedTitleSize = 12;
inline constexpr double pinnedPreviewSize = 13;
inline constexpr double pinnedLineGap = 2;

// Empty state.
inline constexpr int emptyBadge = 88;
inline constexpr double emptyBadgeIcon = 48;
inline constexpr int emptyGap = 12;
inline constexpr double emptyTitleSize = 18;
inline constexpr double emptyTitleOpacity = 0.7;
inline constexpr double emptyBodySize = 14;
inline constexpr double emptyBodyOpacity = 0.5;
inline constexpr int openerGap = 8;
inline constexpr int inviteGap = 14;

// Composer.
inline constexpr QMargins composerPadding{12, 8, 12, 8};
inline constexpr QMargins composerBoxPadding{4, 4, 4, 4};
inline constexpr double composerBoxRadius = 22;
inline constexpr int composerGap = 4;
inline constexpr int composerMaxLines = 5;
inline constexpr int sendButtonSize = 32;
inline constexpr double sendIconSize = 16;
inline constexpr std::chrono::milliseconds sendButtonFade{120};
inline constexpr int replyPreviewLength = 120;  // UTF-16 code units

// Editing and replying indicators, the mention bar.
inline constexpr QMargins indicatorPadding{16, 8, 8, 8};
inline constexpr double indicatorIconSize = 18;
inline constexpr int indicatorGap = 10;
inline constexpr double indicatorTitleSize = 12;
inline constexpr double indicatorBodySize = 13;
inline constexpr int indicatorCloseBox = 32;
inline constexpr QMargins mentionBarPadding{16, 6, 16, 6};
inline constexpr double mentionIconSize = 16;
inline constexpr int mentionChipGap = 6;
inline constexpr QMarginsF mentionChipPadding{10, 4, 10, 4};
inline constexpr double mentionChipTextSize = 12;
inline constexpr double mentionChipRadius = 12;

// Quick replies.
inline constexpr int quickRepliesHeight = 52;
inline constexpr int quickRepliesSidePadding = 16;
inline constexpr int quickRepliesGap = 8;
inline constexpr QMarginsF quickReplyChipPadding{14, 7, 14, 7};
inline constexpr double quickReplyRadius = 20;
inline constexpr double quickReplyTextSize = 13;
inline constexpr double quickReplyFill = 0.08;
inline constexpr double quickReplyBorder = 0.2;
inline constexpr std::chrono::milliseconds quickRepliesSlide{300};
inline constexpr double quickRepliesRise = 20;
inline constexpr double quickRepliesShownFrom = 0.1;  // fade value
inline constexpr double quickRepliesTapsFrom = 0.5;

// Typing indicator.
inline constexpr QMargins typingPadding{16, 4, 16, 4};
inline constexpr double typingDot = 8;
inline constexpr double typingDotGap = 4;
inline constexpr double typingDotLift = 4;
inline constexpr QMarginsF typingPillPadding{8, 6, 8, 6};
inline constexpr double typingPillFill = 0.1;
inline constexpr int typingTextGap = 8;
inline constexpr double typingTextSize = 12;
inline constexpr std::chrono::milliseconds typingDotCycle{600};
inline constexpr std::chrono::milliseconds typingDotStagger{200};

// Message actions sheet.
inline constexpr double actionReactionSize = 24;
inline constexpr int actionReactionBox = 44;
inline constexpr QMargins actionReactionsPadding{12, 4, 12, 8};
inline constexpr QMargins actionRowPadding{20, 12, 20, 12};
inline constexpr double actionIconSize = 20;
inline constexpr int actionIconGap = 16;
inline constexpr double actionTitleSize = 15;
inline constexpr double actionSubtitleSize = 12;
inline constexpr Argb infoTicks = 0xFF2196F3;
inline constexpr std::chrono::milliseconds copiedDuration{1000};

// Selection bar, its dialogs and the forward picker.
inline constexpr QMargins selectionBarPadding{8, 8, 12, 8};
inline constexpr double selectionCountSize = 14;
inline constexpr int actionButtonHeight = 36;
inline constexpr int actionButtonPadding = 14;
inline constexpr double actionButtonRadius = 18;
inline constexpr double actionButtonIconSize = 16;
inline constexpr int actionButtonIconGap = 6;
inline constexpr double actionButtonTextSize = 14;
inline constexpr double dialogTitleSize = 18;
inline constexpr double dialogTextSize = 14;
inline constexpr int dialogGap = 12;
inline constexpr int dialogButtonGap = 8;
inline constexpr std::chrono::milliseconds selectionSnackDuration{2000};
inline constexpr std::chrono::milliseconds reactionFailureDuration{4000};
inline constexpr int maxPins = 5;
inline constexpr QMargins pickerHeadingPadding{16, 0, 16, 8};
inline constexpr double pickerTitleSize = 18;
inline constexpr int pickerTitleGap = 12;
inline constexpr QMargins pickerRowPadding{16, 8, 12, 8};
inline constexpr int pickerThumbSize = 44;
inline constexpr int pickerThumbRadius = 8;
inline constexpr int pickerThumbGap = 12;
inline constexpr double pickerTitleTextSize = 15;
inline constexpr double pickerPartiesSize = 13;
inline constexpr double pickerChevronSize = 18;
inline constexpr int pickerEmptyPadding = 32;

// The image viewer's and the video player's texts.
inline constexpr int viewerProgressTextSize = 14;
inline constexpr int viewerFailureTextSize = 15;
inline constexpr int viewerTitleTextSize = 16;
inline constexpr int viewerSmallTextSize = 13;
inline constexpr int playerErrorTextSize = 16;

}  // namespace vornex::pactoras_style
