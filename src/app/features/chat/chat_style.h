/*
 * Holds compile-time constants only, grouped view by view from the chat-list row through the
 * composer, bubbles and chat pages to calls and their history. The type tells how to read a value:
 * quint32 colours are 0xAARRGGBB, opacities are fractions of 1, durations are chrono milliseconds,
 * and QMargins go left, top, right, bottom. The groups share one namespace, so a name can be
 * defined only once and its prefix has to tell the group. Many values fit together by plain
 * arithmetic that nothing here checks, so change related ones together.
 */
#pragma once

#include <QMargins>
#include <QtGlobal>
#include <chrono>

#include "core/widgets/zuva/zuva_icons.h"

// Measures, icons and fixed colours of the direct-chat views.
namespace vornex::chat_style {

// Icons of the bold line-icon font.
inline constexpr ZuvaIcon shieldIcon{0xE40A};       // shield: a deal's avatar badge
inline constexpr ZuvaIcon shoppingBagIcon{0xE416};  // shopping bag: a deal without a picture
inline constexpr ZuvaIcon personIcon{0xE4C2};       // user: a direct chat before its user
inline constexpr ZuvaIcon groupIcon{0xE4D6};        // users: a group without a picture
inline constexpr ZuvaIcon mutedIcon{0xE0D4};        // bell slash
inline constexpr ZuvaIcon pinIcon{0xE3E2};          // push pin

// Chat-list row.
inline constexpr qreal rowPadX = 16;
// With the avatar of 40 this makes a row at least 12 + 40 + 12 = 64 high.
inline constexpr qreal rowPadY = 12;
inline constexpr qreal lineGap = 4;
inline constexpr qreal avatarSide = 40;
// Twice avatarSide, which still gives one picture pixel per screen pixel at a display scale of 2.
// At four bytes a pixel, 80 by 80 takes 25,600 bytes.
inline constexpr int avatarCacheSide = 80;  // the deal picture's decode size in memory
// Text beside the avatar starts 16 + 40 + 12 = 68 from the row's edge.
inline constexpr qreal avatarGap = 12;
inline constexpr qreal avatarIconSize = 24;
inline constexpr qreal initialsSize = 15;
inline constexpr qreal shieldIconSize = 16;
// Leaves (20 - 16) / 2 = 2 around the shield icon, so a larger icon needs a larger disc.
inline constexpr qreal shieldDiscSide = 20;
// On the avatar of 40 the disc runs from 40 + 4 - 20 = 24 to 44 on both axes. Keep this below
// avatarGap, 12, or the disc reaches the text.
inline constexpr qreal shieldOverhang = 4;  // past the avatar's lower right edge
inline constexpr qreal onlineDotSide = 12;
inline constexpr qreal onlineDotBorder = 2;
inline constexpr double avatarTintOpacity = 0.1;
inline constexpr double titleSize = 14;
// Weights use the 1 to 1000 font scale, where 400 is normal and 700 bold. Unread text differs here
// in weight, not in size, so the line heights can stay the same: title 500 to 600, preview 400 to
// 600, time 400 to 500.
inline constexpr int titleWeightUnread = 600;
inline constexpr int titleWeight = 500;
inline constexpr double previewSize = 12;
inline constexpr int previewWeightUnread = 600;
inline constexpr int previewWeight = 400;
inline constexpr double timeSize = 11;
inline constexpr int timeWeightUnread = 500;
inline constexpr int timeWeight = 400;
inline constexpr qreal timeGap = 8;
inline constexpr qreal trailingGap = 6;
inline constexpr qreal markerGap = 8;  // between the preview and the trailing marker
inline constexpr qreal stateIconSize = 16;
inline constexpr double stepChipSize = 10;
inline constexpr int stepChipWeight = 600;
inline constexpr qreal stepChipPadX = 8;
inline constexpr qreal stepChipPadY = 3;
inline constexpr qreal stepChipRadius = 8;
inline constexpr double stepChipFillOpacity = 0.2;
inline constexpr int saleSteps = 11;       // "1/11" … "11/11"
// A value from 2 to saleSteps keeps both colours in use: as set, steps 1 to 9 are deep and steps
// 10 and 11 bright.
inline constexpr int brightStepFrom = 10;  // voltage from this step on, voltageDeep before
inline constexpr double badgeSize = 11;
inline constexpr int badgeWeight = 600;
// Equal to badgeHeight, so a one-digit badge is as wide as it is high; longer counts need their
// text width plus 6 on each side.
inline constexpr qreal badgeMinWidth = 20;
inline constexpr qreal badgeHeight = 20;
inline constexpr qreal badgePadX = 6;
// More than half the height of 20. QPainter limits an absolute corner radius to half the side, so
// there it acts as 10 and gives fully round ends.
inline constexpr qreal badgeRadius = 12;
// The largest count written out: 99 reads "99" and 100 already reads "99+".
inline constexpr qint64 badgeMaxCount = 99;  // more reads "99+"
inline constexpr quint32 badgeText = 0xFFFFFFFF;
// Both selected values stay well above pinnedOpacity, 0.05, so a selected row still stands out
// among pinned ones.
inline constexpr double selectedOpacityDark = 0.22;
inline constexpr double selectedOpacityLight = 0.16;
inline constexpr qreal selectedBorder = 3;
inline constexpr double pinnedOpacity = 0.05;
// The faint mint wash of deal rows, top left to bottom right.
inline constexpr quint32 dealWashStart = 0x0A00E5A0;
// Alpha falls from 0x0A to 0x05, 10 and 5 of 255, or about 4 % to 2 %, over the same green.
// QColor's constructor from a QRgb ignores alpha, so translucent values like these need
// QColor::fromRgba.
inline constexpr quint32 dealWashEnd = 0x0500E5A0;
// The unit is part of the type; a call that takes a plain int of milliseconds, such as
// QVariantAnimation::setDuration, needs count().
inline constexpr auto surfaceDuration = std::chrono::milliseconds(200);

// Message composer.
inline constexpr ZuvaIcon addIcon{0xE3D4};         // plus
inline constexpr ZuvaIcon sendIcon{0xE398};        // paper plane tilt
inline constexpr ZuvaIcon microphoneIcon{0xE326};  // microphone
inline constexpr ZuvaIcon cameraIcon{0xE10E};      // camera
inline constexpr ZuvaIcon galleryIcon{0xE836};     // images
inline constexpr ZuvaIcon videoIcon{0xE4DA};       // video camera
inline constexpr ZuvaIcon fileIcon{0xE230};        // file
inline constexpr ZuvaIcon locationIcon{0xE316};    // map pin
inline constexpr qreal composerPadX = 12;
inline constexpr qreal composerPadTop = 8;
// Around round buttons of 44 the paddings give a composer 8 + 44 + 12 = 64 high, as long as the
// field is no taller than the buttons.
inline constexpr qreal composerPadBottom = 12;
inline constexpr qreal composerGap = 8;
inline constexpr qreal attachSide = 42;
inline constexpr double attachFillOpacity = 0.1;
// Leaves (42 - 22) / 2 = 10 on each side of the icon; the round buttons below leave (44 - 20) / 2
// = 12.
inline constexpr qreal attachIconSize = 22;
inline constexpr qreal roundButtonSide = 44;
inline constexpr qreal roundIconSize = 20;
inline constexpr qreal fieldRadius = 24;
inline constexpr qreal fieldPadX = 16;
inline constexpr qreal fieldPadY = 10;
inline constexpr double fieldFillLight = 0.5;  // white over a light theme
inline constexpr double fieldFillDark = 0.2;   // black over a dark one
inline constexpr int fieldMaxLines = 4;
// A factor on the button's side: 44 becomes 37.4 while pressed.
inline constexpr double micPressedScale = 0.85;
inline constexpr auto micPressDuration = std::chrono::milliseconds(200);
inline constexpr quint32 onGradient = 0xFFFFFFFF;  // icons on the round buttons and tiles

// Attachment sheet.
inline constexpr qreal sheetRadius = 32;
inline constexpr qreal sheetPadX = 24;
inline constexpr qreal sheetPadTop = 12;
inline constexpr qreal sheetPadBottom = 32;
inline constexpr qreal handleWidth = 40;
inline constexpr qreal handleHeight = 4;
inline constexpr quint32 handleColour = 0xFF9E9E9E;  // grey
inline constexpr qreal handleGap = 24;
// Three tiles of 60 with two gaps of 24 take 228, or 276 with the sheet's side padding, which is
// the least width the sheet needs. The six tile colours below fill two rows.
inline constexpr int tileColumns = 3;
inline constexpr qreal tileGap = 24;
inline constexpr qreal tileSide = 60;
inline constexpr qreal tileRadius = 16;
inline constexpr qreal tileIconSize = 26;
inline constexpr double tileGradientEnd = 0.7;
inline constexpr qreal tileShadowBlur = 8;
inline constexpr qreal tileShadowOffset = 4;
// 0x33 is 51 of 255, so the shadow is black at 20 %.
inline constexpr quint32 tileShadow = 0x33000000;
inline constexpr qreal tileLabelGap = 8;
inline constexpr double tileLabelSize = 12;
inline constexpr int tileLabelWeight = 500;
inline constexpr qreal tileFocusRing = 2;
// The tile colours are opaque and carry the white onGradient icons, so a pale replacement would
// make its icon hard to see.
inline constexpr quint32 cameraTile = 0xFFE91E63;    // pink
inline constexpr quint32 galleryTile = 0xFF9C27B0;   // purple
inline constexpr quint32 videoTile = 0xFFF44336;     // red
inline constexpr quint32 documentTile = 0xFF2196F3;  // blue
inline constexpr quint32 locationTile = 0xFF4CAF50;  // green
inline constexpr quint32 contactTile = 0xFFFF9800;   // orange

// Message bubble.
inline constexpr ZuvaIcon playIcon{0xE3D0};         // play
// The call group repeats this glyph as phoneIcon, failedIcon as callErrorIcon and videoIcon as
// callVideoIcon. They are separate constants, so a new glyph has to be set in both places.
inline constexpr ZuvaIcon callIcon{0xE3B8};         // phone
inline constexpr ZuvaIcon sendingIcon{0xE19A};      // clock
inline constexpr ZuvaIcon sentIcon{0xE182};         // check
inline constexpr ZuvaIcon deliveredIcon{0xE53A};    // checks
inline constexpr ZuvaIcon failedIcon{0xE4E2};       // warning circle
inline constexpr ZuvaIcon brokenImageIcon{0xE7A8};  // image broken
inline constexpr ZuvaIcon copyIcon{0xE1CA};         // copy
inline constexpr ZuvaIcon replyIcon{0xE024};        // arrow bend up left
inline constexpr ZuvaIcon editIcon{0xE3B4};         // pencil simple
inline constexpr ZuvaIcon deleteIcon{0xE4A6};       // trash
inline constexpr ZuvaIcon readMoreIcon{0xE220};     // eye
// Together with bubbleNearSide this limits the bubble: in a view 360 wide, 360 - 64 - 12 = 284 is
// left, and an avatar beside it takes another 24 + 8.
inline constexpr qreal bubbleWideSide = 64;         // free beside a bubble, away from its sender
inline constexpr qreal bubbleNearSide = 12;
inline constexpr qreal bubbleGapY = 2;
inline constexpr qreal bubbleAvatarSide = 24;
inline constexpr qreal bubbleAvatarGap = 8;
inline constexpr qreal bubbleAvatarRing = 1;
inline constexpr double bubbleAvatarRingOpacity = 0.3;
inline constexpr qreal bubbleAvatarIconSize = 14;
inline constexpr qreal bubbleRadius = 14;
// Much smaller than bubbleRadius, so that the tail's corner looks nearly square next to the round
// ones.
inline constexpr qreal bubbleTailRadius = 3;
inline constexpr qreal bubblePadX = 12;
inline constexpr qreal bubblePadY = 8;
inline constexpr qreal highlightBorder = 2;
inline constexpr qreal ownBorder = 1;
inline constexpr auto bubbleChangeDuration = std::chrono::milliseconds(200);
inline constexpr double ownSecondaryOpacity = 0.78;
inline constexpr double bodySize = 16;  // the large body style
// A factor, not a length: at bodySize 16 a line is 22.4 high.
inline constexpr double bodyLineHeight = 1.4;
inline constexpr qreal footerGap = 6;
inline constexpr double bubbleTimeSize = 10;
inline constexpr int bubbleTimeWeight = 600;
inline constexpr double ownTimeOpacity = 0.75;
inline constexpr double incomingTimeOpacity = 0.7;
inline constexpr qreal statusGap = 4;
inline constexpr qreal statusSize = 13;
inline constexpr double statusOpacity = 0.7;
inline constexpr double ownQuoteTextOpacity = 0.8;
// Reply quote.
inline constexpr qreal quoteRadius = 12;
// Stripe and padding together put the quoted text 3 + 8 = 11 from the quote's edge.
inline constexpr qreal quoteStripe = 3;
inline constexpr qreal quotePad = 8;
inline constexpr qreal quoteLineGap = 2;
inline constexpr qreal quoteGapBelow = 8;
inline constexpr double quoteFillOpacity = 0.1;
inline constexpr double quoteLabelSize = 11;
inline constexpr int quoteLabelWeight = 800;
inline constexpr qreal quoteLabelSpacing = 0.5;
inline constexpr double quoteTextSize = 13;
// Pictures.
inline constexpr qreal pictureRadius = 16;
inline constexpr qreal pictureBoxHeight = 200;
inline constexpr qreal pictureGap = 4;
// Two pictures share the width left after one gap: 260 of content gives (260 - 4) / 2 = 128 each.
inline constexpr int pictureColumns = 2;
// At four bytes a pixel a full 800 by 600 picture takes 1,920,000 bytes, and doubling both sides
// would take four times as much.
inline constexpr int pictureDecodeWidth = 800;
inline constexpr int pictureDecodeHeight = 600;
inline constexpr auto pictureFadeIn = std::chrono::milliseconds(150);
inline constexpr double pictureBoxOpacity = 0.1;
inline constexpr qreal captionGap = 8;
inline constexpr qreal brokenIconSize = 32;
// Video, audio, file, contact, system, call.
inline constexpr qreal videoHeight = 180;
inline constexpr qreal videoRadius = 16;
// The value named Dark goes with white here, while fieldFillDark goes with black, so the suffix
// doesn't tell which colour to paint.
inline constexpr double videoFillDark = 0.1;    // white
inline constexpr double videoFillLight = 0.12;  // black
inline constexpr qreal videoIconSize = 40;
// Leaves (48 - 24) / 2 = 12 around the play icon.
inline constexpr qreal playMarkSide = 48;
inline constexpr quint32 playMark = 0x73000000;  // black at 45 %
inline constexpr qreal playIconSize = 24;
inline constexpr qreal audioIconSize = 36;
inline constexpr qreal audioBarHeight = 4;
inline constexpr double audioBarOpacity = 0.2;
inline constexpr qreal audioGap = 8;
// The icon and its gap use 36 + 8 = 44 of this, which leaves 176 for the bar.
inline constexpr qreal audioWidth = 220;
inline constexpr qreal fileBoxRadius = 12;
inline constexpr qreal fileBoxPad = 10;
inline constexpr double fileBoxOpacity = 0.1;
inline constexpr qreal fileIconSize = 28;
inline constexpr qreal fileIconGap = 10;
// With the box padding counted in, the name and size lines get 220 - 2 x 10 - 28 - 10 = 162, so
// long file names have to be shortened or wrapped.
inline constexpr qreal fileWidth = 220;
inline constexpr double fileNameSize = 14;
inline constexpr double fileSizeSize = 12;
inline constexpr qreal contactDiscSide = 36;
inline constexpr double contactDiscOpacity = 0.2;
inline constexpr qreal contactIconSize = 18;
inline constexpr qreal inlineGap = 10;
inline constexpr double labelSize = 14;
inline constexpr qreal systemPadX = 12;
inline constexpr qreal systemPadY = 6;
inline constexpr double systemFillOpacity = 0.1;
inline constexpr double systemSize = 12;
inline constexpr qreal callIconSize = 20;
// Options sheet and delete dialog.
inline constexpr qreal optionHeight = 52;
inline constexpr qreal optionPadX = 24;
inline constexpr qreal optionIconSize = 22;
inline constexpr qreal optionIconGap = 16;
inline constexpr double optionTitleSize = 15;
inline constexpr int optionTitleWeight = 600;
inline constexpr quint32 destructive = 0xFFF44336;  // red
// The time a press must last to count as held; a much shorter value would turn slow taps into long
// presses.
inline constexpr auto longPress = std::chrono::milliseconds(500);
inline constexpr double dialogTitleSize = 18;
inline constexpr double dialogTextSize = 14;
inline constexpr qreal dialogGap = 12;

// Chat header.
inline constexpr ZuvaIcon infoIcon{0xE2CE};     // info
inline constexpr ZuvaIcon gridIcon{0xE464};     // squares four
inline constexpr ZuvaIcon searchIcon{0xE30C};   // magnifying glass
inline constexpr ZuvaIcon paletteIcon{0xE6C8};  // palette
inline constexpr ZuvaIcon moreIcon{0xE208};     // dots three vertical
inline constexpr ZuvaIcon backIcon{0xE058};     // arrow left
// Box and layout sizes in this group are int because QWidget sizes and QMargins take whole
// numbers; icon sizes and radii are qreal.
inline constexpr int headerHeight = 70;
// The small left value allows for the free space inside a button: an icon of 22 in a box of 44 has
// 11 around it, so it appears 4 + 11 = 15 from the edge.
inline constexpr QMargins headerPadding{4, 0, 8, 0};
inline constexpr int headerButtonBox = 44;
inline constexpr qreal headerButtonIcon = 22;
// Centred in the header's 70, the avatar has 15 above and below.
inline constexpr int headerAvatarSide = 40;
inline constexpr qreal headerAvatarIcon = 22;
inline constexpr int headerLoaderSize = 16;
inline constexpr double headerInitialSize = 16;
inline constexpr int headerInitialWeight = 600;
inline constexpr int headerAvatarGap = 12;
inline constexpr double headerTitleSize = 17;
inline constexpr int headerTitleWeight = 700;
inline constexpr qreal headerTitleSpacing = -0.3;
inline constexpr double headerSubtitleSize = 12;
inline constexpr int headerSubtitleBoldWeight = 700;
inline constexpr int headerLineGap = 2;
inline constexpr qreal menuRadius = 20;

// Chat info page.
inline constexpr QMargins infoMargin{16, 16, 16, 16};
inline constexpr int infoSectionGap = 24;
inline constexpr int infoLoaderSize = 72;
inline constexpr int infoAvatarSide = 80;
inline constexpr qreal infoAvatarIcon = 40;
inline constexpr int infoHeaderGap = 12;
inline constexpr QMargins cardPadding{16, 16, 16, 16};
inline constexpr int cardRowGap = 12;
// A fixed label width lets the values of different rows start at the same place, so a longer label
// has to fit in 80.
inline constexpr int detailLabelWidth = 80;
inline constexpr QMargins actionRowPadding{0, 8, 0, 8};
inline constexpr qreal actionIconSize = 22;
inline constexpr int memberRowHeight = 56;
inline constexpr qreal memberShieldSize = 20;

// Chat search.
inline constexpr ZuvaIcon chevronIcon{0xE13A};  // caret right
inline constexpr int searchBarHeight = 56;
// The 8 above and below leave 56 - 16 = 40 of the bar's height for its content.
inline constexpr QMargins searchBarPadding{4, 8, 16, 8};
inline constexpr int searchScanHeight = 3;
inline constexpr int searchScanWidth = 160;
inline constexpr qreal resultPadX = 16;
inline constexpr qreal resultPadY = 12;
inline constexpr qreal resultLineGap = 6;
inline constexpr qreal resultChevronSize = 18;
// Chevron and gap take 18 + 12 = 30 from the width of a result's text.
inline constexpr qreal resultChevronGap = 12;
inline constexpr int resultPreviewLines = 2;
inline constexpr int emptyGap = 8;
inline constexpr QMargins emptyPadding{32, 0, 32, 0};

// Media gallery and preview.
inline constexpr ZuvaIcon photoLibraryIcon{0xE836};     // images
inline constexpr ZuvaIcon imageIcon{0xE2CA};            // image
inline constexpr ZuvaIcon videoCollectionIcon{0xE792};  // film strip
inline constexpr ZuvaIcon musicNoteIcon{0xE33C};        // music note
inline constexpr ZuvaIcon playCircleIcon{0xE3D2};       // play circle
inline constexpr ZuvaIcon closeIcon{0xE4F6};            // x
inline constexpr int galleryColumns = 3;
inline constexpr int galleryGap = 8;
// Sets the tile size together with columns and gap: a page 360 wide gives (360 - 2 x 16 - 2 x 8) /
// 3 = 104 per tile.
inline constexpr int galleryMargin = 16;
inline constexpr qreal galleryTileRadius = 8;
inline constexpr qreal galleryTileIcon = 32;
inline constexpr qreal galleryPlayIcon = 32;
inline constexpr qreal galleryLoaderSize = 56;
inline constexpr qreal galleryEmptyIcon = 64;
inline constexpr int galleryEmptyGap = 12;
// The preview prefix means the media viewer here, but a chat row's text in previewSize and a
// striped bar in previewStripe, so check the group before using one.
inline constexpr quint32 previewBackground = 0xFF000000;
inline constexpr quint32 previewInk = 0xFFFFFFFF;
inline constexpr double previewIconOpacity = 0.7;
inline constexpr double previewDimOpacity = 0.5;
inline constexpr qreal previewIconSize = 64;
inline constexpr int previewBarHeight = 56;
inline constexpr double previewTitleSize = 18;
inline constexpr int previewTitleWeight = 600;
inline constexpr double previewTextSize = 15;
inline constexpr double previewSmallSize = 12;
inline constexpr int previewGap = 12;
// Steps multiply: 1, 1.25, 1.5625 and so on. Nine steps from zoomMin reach about 7.45 and a tenth
// would give 9.31, so that one has to be cut to zoomMax.
inline constexpr double zoomStep = 1.25;
inline constexpr double zoomMin = 1;
inline constexpr double zoomMax = 8;

// Wallpaper choice.
inline constexpr QMargins wallpaperMargin{16, 16, 16, 16};
inline constexpr int wallpaperHeadingGap = 16;
inline constexpr int wallpaperColumns = 2;
inline constexpr int wallpaperGap = 12;
// Height is the width divided by this: a page 360 wide gives tiles (360 - 32 - 12) / 2 = 158 wide
// and about 105 high.
inline constexpr double wallpaperAspect = 1.5;  // width over height
inline constexpr qreal wallpaperRadius = 12;
inline constexpr double wallpaperBorderOpacity = 0.2;
inline constexpr double wallpaperNameSize = 14;
inline constexpr int wallpaperNameWeight = 600;
inline constexpr quint32 wallpaperNameInk = 0xDE000000;  // black at 87 %, on the light shades
inline constexpr quint32 wallpaperNameInkOnDark = 0xFFFFFFFF;
// In each of the seven shades every colour channel is 0xE0 or more, light enough for the dark
// wallpaperNameInk. A darker shade would need wallpaperNameInkOnDark.
inline constexpr quint32 wallpaperBlue = 0xFFE3F2FD;
inline constexpr quint32 wallpaperGreen = 0xFFE8F5E9;
inline constexpr quint32 wallpaperPurple = 0xFFF3E5F5;
inline constexpr quint32 wallpaperOrange = 0xFFFFF3E0;
inline constexpr quint32 wallpaperPink = 0xFFFCE4EC;
inline constexpr quint32 wallpaperTeal = 0xFFE0F2F1;
inline constexpr quint32 wallpaperIndigo = 0xFFE8EAF6;

// Chat screen.
inline constexpr ZuvaIcon sparkleIcon{0xE6A2};  // sparkle
// Leaves 100 - 70 = 30 clear below the header, so a larger headerHeight needs a larger value here
// too.
inline constexpr int screenListTop = 100;       // free above the list, behind the header
inline constexpr int screenListBottom = 20;
inline constexpr int screenLoaderSize = 72;
inline constexpr int loadMoreLoaderSize = 22;
// Starting before the end itself gives older messages time to arrive while there is still
// something to scroll.
inline constexpr int loadMoreThreshold = 200;  // px from the oldest end
inline constexpr qreal glowRadius = 260;
inline constexpr double glowOpacity = 0.08;
inline constexpr qreal emptyBadgeSide = 88;
inline constexpr qreal emptyBadgeIcon = 40;
inline constexpr double emptyBadgeOpacity = 0.12;
inline constexpr double emptyTitleSize = 20;
inline constexpr int emptyTitleWeight = 700;
inline constexpr double emptyTextSize = 14;
inline constexpr qreal separatorHeight = 36;
inline constexpr qreal separatorLineInset = 16;
inline constexpr qreal separatorChipPadX = 10;
// Centred in separatorHeight, the chip has (36 - 22) / 2 = 7 above and below.
inline constexpr qreal separatorChipHeight = 22;
inline constexpr double separatorSize = 11;
inline constexpr int separatorWeight = 700;
inline constexpr double separatorLineOpacity = 0.25;
inline constexpr double separatorChipOpacity = 0.8;
inline constexpr qreal previewStripe = 4;
inline constexpr QMargins previewPadding{12, 8, 4, 8};
inline constexpr double previewLabelSize = 12;
inline constexpr int previewLabelWeight = 700;
inline constexpr double previewContentSize = 13;
inline constexpr quint32 editColour = 0xFFFF9800;  // orange
inline constexpr auto toBottomDuration = std::chrono::milliseconds(300);
inline constexpr auto toMessageDuration = std::chrono::milliseconds(500);
// Longer than toMessageDuration: if both start together, the mark still shows for 2000 - 500 =
// 1500 ms after the scroll ends.
inline constexpr auto highlightFor = std::chrono::milliseconds(2000);
// A plain number of minutes, not a chrono value, so the compiler won't catch a comparison with
// seconds or milliseconds.
inline constexpr int avatarRunMinutes = 5;  // a longer gap starts a new run

// Calls: the call screens.
inline constexpr ZuvaIcon phoneIcon{0xE3B8};         // phone
inline constexpr ZuvaIcon endCallIcon{0xE3BC};       // phone disconnect
inline constexpr ZuvaIcon callReceivedIcon{0xE3BE};  // phone incoming
inline constexpr ZuvaIcon callMadeIcon{0xE3C0};      // phone outgoing
inline constexpr ZuvaIcon callErrorIcon{0xE4E2};     // warning circle
inline constexpr ZuvaIcon callVideoIcon{0xE4DA};     // video camera
inline constexpr ZuvaIcon refreshIcon{0xE094};       // arrows clockwise
// 0xDE is 222 of 255, so about 13 % of whatever lies behind the page shows through.
inline constexpr quint32 callPageFill = 0xDE000000;  // black at 87 %
inline constexpr quint32 callInk = 0xFFFFFFFF;
inline constexpr quint32 callInkSoft = 0xB3FFFFFF;       // white at 70 %
inline constexpr quint32 callInitialsFill = 0xFF424242;  // dark grey
// Some of these equal colours of other groups, as callRed does destructive and callOrange does
// editColour. Changing one leaves the other as it was.
inline constexpr quint32 callGreen = 0xFF4CAF50;
inline constexpr quint32 callBlue = 0xFF2196F3;
inline constexpr quint32 callOrange = 0xFFFF9800;
inline constexpr quint32 callYellow = 0xFFFFEB3B;
inline constexpr quint32 callRed = 0xFFF44336;
inline constexpr quint32 callGrey = 0xFF9E9E9E;
inline constexpr QMargins callPagePadding{24, 24, 24, 48};
inline constexpr qreal callChipPadX = 12;
inline constexpr qreal callChipHeight = 32;
inline constexpr qreal callChipIconSize = 16;
inline constexpr qreal callChipGap = 6;
inline constexpr double callChipFillOpacity = 0.2;
inline constexpr double callChipTextSize = 13;
inline constexpr int callChipTextWeight = 600;
inline constexpr double callCornerTextSize = 14;
inline constexpr qreal callAvatarSide = 150;
inline constexpr qreal callHaloWidth = 12;
inline constexpr double callHaloOpacity = 0.3;
// At the peak the avatar of 150 becomes 180; if the halo scales with it, (150 + 2 x 12) x 1.2 =
// 208.8 is needed.
inline constexpr double callPulseMax = 1.2;
// A full pulse, out and back, takes 4000 ms.
inline constexpr auto callPulseHalf = std::chrono::milliseconds(2000);  // each way
inline constexpr auto callSlideDuration = std::chrono::milliseconds(300);
inline constexpr auto callTick = std::chrono::milliseconds(1000);
inline constexpr double callInitialsSize = 48;
inline constexpr int callInitialsWeight = 700;
inline constexpr double callNameSize = 28;
inline constexpr int callNameWeight = 700;
inline constexpr double callStatusSize = 16;
inline constexpr int callStatusWeight = 500;
inline constexpr int callNameGap = 12;
inline constexpr int callAvatarGap = 32;
inline constexpr qreal callDotSide = 8;
inline constexpr qreal callDotGap = 6;
inline constexpr int callDotsGap = 12;
inline constexpr qreal declineSide = 60;
inline constexpr qreal acceptSide = 80;
inline constexpr qreal endCallSide = 70;
// Gives icons of 27 for the side of 60, 31.5 for 70 and 36 for 80, so a resized button needs no
// icon size of its own.
inline constexpr double callButtonIconShare = 0.45;  // the icon's size over the button's side
// Decline and accept side by side take 60 + 64 + 80 = 204.
inline constexpr int callButtonGap = 64;

// Calls: the history and its details sheet.
inline constexpr int historyLoaderSize = 72;
inline constexpr qreal historyEmptyIcon = 64;
inline constexpr int historyEmptyGap = 12;
inline constexpr qreal historyRowPadX = 16;
inline constexpr qreal historyRowPadY = 10;
// The paddings leave 72 - 2 x 10 = 52, in which the avatar of 44 has 4 to spare above and below.
inline constexpr qreal historyRowHeight = 72;
inline constexpr qreal historyAvatarSide = 44;
inline constexpr quint32 historyAvatarFill = 0xFFE0E0E0;  // light grey
inline constexpr quint32 historyAvatarInk = 0xFF424242;
inline constexpr double historyInitialsSize = 16;
inline constexpr int historyInitialsWeight = 600;
inline constexpr qreal historyBadgeSide = 18;
inline constexpr qreal historyBadgeIcon = 11;
inline constexpr qreal historyBadgeRing = 2;
inline constexpr qreal historyAvatarGap = 14;
inline constexpr double historyTitleSize = 15;
inline constexpr int historyTitleWeight = 600;
inline constexpr double historySubtitleSize = 12;
inline constexpr qreal historyLineGap = 3;
inline constexpr qreal historyStatusIcon = 20;
inline constexpr double historyDurationSize = 12;
// Reserving a fixed width lets the titles end at the same place whatever the duration: a row 360
// wide leaves them 360 - 2 x 16 - 44 - 14 - 64 = 206.
inline constexpr qreal historyTrailingWidth = 64;
inline constexpr double historyHoverOpacity = 0.06;
inline constexpr int detailsAvatarSide = 72;
inline constexpr qreal detailsAvatarIcon = 32;
inline constexpr int detailsGap = 12;
// Independent of detailLabelWidth, which is 80 on the info page.
inline constexpr int detailsLabelWidth = 96;
inline constexpr int detailsButtonGap = 12;
inline constexpr QMargins detailsPadding{16, 0, 16, 8};

}  // namespace vornex::chat_style
