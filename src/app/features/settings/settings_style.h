/*
 * Gives the settings screens their sizes, colours and timings as compile-time constants, so that
 * rows, dialogs and previews agree without passing values around. Colours are 0xAARRGGBB, and
 * those here are fully opaque. Being inline constexpr, a constant has one definition however many
 * sources include it. One constant can serve several widgets, and previewGlowReach is the
 * written-out sum of two others, so look for such ties before changing a number.
 */
#pragma once

#include <QMargins>
#include <QtGlobal>
#include <array>

#include "core/theme/argb.h"

// Metrics and fixed colours of the theme studio and the custom theme editor.
namespace vornex::settings_style {

// The built-in theme's own green, shown whatever theme is current.
inline constexpr quint32 zuvaBrand = 0xFF00E5A0;
// The "Create your own" disc, clockwise from the right.
inline constexpr std::array<quint32, 6> createDiscColours{0xFFFF5C8A, 0xFFFFB454, 0xFF35E0B5,
                                                          0xFF7FF1FF, 0xFFA98BFF, 0xFFFF5C8A};
inline constexpr quint32 white = 0xFFFFFFFF;

// Studio page.
inline constexpr int pageSide = 16;
inline constexpr int pageTop = 12;
inline constexpr int pageBottom = 32;
inline constexpr int sectionGap = 24;
inline constexpr int labelGap = 10;
inline constexpr int noteGap = 4;
// Counts against the width when columns are chosen: with cells of at least 170, three columns need
// 3 * 170 + 2 * 12 = 534 and four need 716. Below 2 * 170 + 12 = 352 there are still two columns,
// so the cells get narrower than minCellWidth.
inline constexpr int gridGap = 12;
// A cell's height is its width divided by this, so a cell 188 wide is about 229 high. A larger
// value makes the cards flatter and leaves less height for their text.
inline constexpr double cellAspect = 0.82;  // width / height
// The catalogue takes as many columns as the width holds cells at least this
// wide (two at least), and the studio's content stops growing at this width:
// four columns of the size the cards have on a phone.
inline constexpr int minCellWidth = 170;
// Less three gaps of 12 this leaves 752, which is four cells of 188. A fifth column would need 5 *
// 170 + 4 * 12 = 898, so the catalogue stops at four unless this, gridGap or minCellWidth changes.
inline constexpr int studioMaxWidth = 788;
inline constexpr int contentStretch = 1000;
inline constexpr double sectionLabelSize = 11;
inline constexpr double sectionLabelSpacing = 1.2;
inline constexpr double noteSize = 12;
inline constexpr double noteLineHeight = 1.4;

// Zuva card.
inline constexpr int zuvaPadding = 14;
inline constexpr qreal zuvaRadius = 14;
inline constexpr int zuvaDot = 28;
inline constexpr int zuvaDotGap = 10;
inline constexpr double zuvaTitleSize = 15;
inline constexpr double zuvaSubtitleSize = 11;
inline constexpr int zuvaCheck = 20;
inline constexpr int chipsTop = 12;
inline constexpr int chipGap = 8;

// Mode chip.
inline constexpr int chipPadX = 12;
inline constexpr int chipPadY = 7;
inline constexpr int chipCheck = 13;
// The check and this gap together take 13 + 4 = 17 beside the label.
inline constexpr int chipCheckGap = 4;
inline constexpr double chipLabelSize = 12;

// Preview card.
inline constexpr int cardPadding = 12;
inline constexpr qreal cardRadius = 16;
inline constexpr double cardGlowBlur = 18;
// Negative spread pulls the glow in before it is blurred: 18 - 6 = 12, no more than gridGap, so
// the glow of one card ends where its neighbour begins.
inline constexpr double cardGlowSpread = -6;
inline constexpr int miniPadding = 10;
inline constexpr qreal miniRadius = 10;
inline constexpr int miniDot = 22;
inline constexpr int miniGap = 8;
inline constexpr int barHigh = 6;
inline constexpr int barLow = 5;
inline constexpr int barGap = 5;
// Half of barHigh, which gives the 6 high bar fully round ends; for the 5 high bar it is already
// more than half the height.
inline constexpr qreal barRadius = 3;
inline constexpr double barHighOpacity = 0.85;
inline constexpr double barLowOpacity = 0.55;
inline constexpr double barLowShare = 0.6;
inline constexpr int miniRowGap = 10;
inline constexpr qreal chipAaRadius = 8;
inline constexpr int chipAaPadX = 8;
inline constexpr int chipAaPadY = 4;
inline constexpr double cardSmallText = 11;
inline constexpr int nameGap = 10;
inline constexpr double nameDisplaySize = 17;
inline constexpr double namePlainSize = 14;
inline constexpr int nameCheck = 18;
inline constexpr double modeLineSize = 10;

// "Create your own" card.
inline constexpr int createPadding = 16;
inline constexpr qreal createRadius = 16;
inline constexpr int createDisc = 44;
// Half of createDisc, so a centred icon has 11 of disc on each side.
inline constexpr int createIcon = 22;
inline constexpr int createGap = 14;
inline constexpr int createSubtitleGap = 2;
inline constexpr double createTitleSize = 15;
inline constexpr double createSubtitleSize = 12;
inline constexpr int createTrailing = 20;

// Custom theme editor.
inline constexpr std::array<quint32, 10> accentSwatches{
    0xFF35E0B5, 0xFF00E5A0, 0xFF7FF1FF, 0xFF6C8CFF, 0xFFB98AD9,
    0xFFE2734C, 0xFFFF5C8A, 0xFFFFB454, 0xFFA98BFF, 0xFFFF6B5E};
// The hue circle in steps of 60 degrees, from red at 0 through green at 120 and blue at 240. Red
// stands at both ends because 0 and hueMax are the same hue; without the second red the last
// sixth, from magenta back to red, would be lost.
inline constexpr std::array<quint32, 7> hueStops{0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                                 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
inline constexpr quint32 black = 0xFF000000;
inline constexpr int editorSide = 20;
inline constexpr int editorMaxWidth = 600;
inline constexpr int editorTop = 12;
inline constexpr int editorBottom = 120;
inline constexpr int modeTop = 24;
inline constexpr int modeLabelGap = 8;
inline constexpr int accentTop = 22;
// Ten swatches of 40 with nine of these gaps need 490 in one row.
inline constexpr int swatchGap = 10;
inline constexpr int slidersTop = 18;
inline constexpr int serifTop = 14;
inline constexpr int applyBottom = 16;
inline constexpr int applyHeight = 52;
inline constexpr double editorLabelSize = 11;
inline constexpr double editorLabelSpacing = 1.4;
inline constexpr int togglePadding = 4;
inline constexpr qreal toggleRadius = 12;
inline constexpr int segmentPadY = 11;
inline constexpr qreal segmentRadius = 9;
inline constexpr int segmentIcon = 16;
inline constexpr int segmentGap = 6;
inline constexpr double segmentLabelSize = 13;
inline constexpr int swatchSize = 40;
inline constexpr double swatchShadowOpacity = 0.4;
inline constexpr double swatchShadowBlur = 10;
// Blur plus spread is 10 - 3 = 7, which stays inside the swatchGap of 10.
inline constexpr double swatchShadowSpread = -3;
inline constexpr double swatchSelectedBorder = 2.5;
inline constexpr int swatchCheck = 18;
inline constexpr double sliderNameSize = 12;
inline constexpr int sliderNameGap = 2;
inline constexpr int sliderBar = 8;
// Half of sliderBar, for fully round ends; change the two together.
inline constexpr qreal sliderBarRadius = 4;
inline constexpr int sliderInset = 8;
// A radius, so the thumb is 22 across and stands 7 above and below a bar of 8 that it is centred
// on.
inline constexpr int thumbRadius = 11;
inline constexpr double pressOverlayOpacity = 0.15;
inline constexpr int pressOverlayRadius = 20;
inline constexpr int sliderOuter = 4;
inline constexpr double hueMax = 360;
inline constexpr double serifSubtitleSize = 12;
inline constexpr int previewPadding = 18;
inline constexpr qreal previewRadius = 20;
inline constexpr double previewGlowBlur = 24;
inline constexpr double previewGlowSpread = -8;
// 24 + (-8) = 16. It is a literal of its own, so it does not follow when previewGlowBlur or
// previewGlowSpread changes.
inline constexpr int previewGlowReach = 16;  // blur + spread
inline constexpr double previewSerifSize = 30;
inline constexpr double previewSansSize = 24;
inline constexpr double previewSubSize = 13;
inline constexpr int previewGap = 14;
inline constexpr int previewPanelPadding = 12;
inline constexpr qreal previewPanelRadius = 14;
inline constexpr qreal bubbleRadius = 12;
inline constexpr int bubblePadX = 12;
inline constexpr int bubblePadY = 8;
inline constexpr double bubbleTextSize = 13;
inline constexpr int previewRowGap = 10;
inline constexpr int previewDot = 38;
inline constexpr int previewBolt = 20;
inline constexpr int previewItemGap = 12;
// Also rounds the press ink of the dialog buttons, so a change here shows in every dialog.
inline constexpr qreal continueRadius = 10;

// Settings page.
inline constexpr QMargins headerPadding{16, 16, 16, 8};
inline constexpr double headerSize = 14;
// Left, top, right, bottom. Dialog buttons take half of the left and right values by integer
// division, 16 / 2 = 8, so an odd value would be rounded down there.
inline constexpr QMargins rowPadding{16, 10, 16, 10};
// Together with the left padding this sets where a row's text starts: 16 + 22 + 16 = 54 after a
// rowIcon, 16 + 40 + 16 = 72 after a rowAvatar.
inline constexpr int rowGap = 16;
inline constexpr int rowIcon = 22;
inline constexpr int rowAvatar = 40;
inline constexpr double rowTitleSize = 15;
inline constexpr double rowSubtitleSize = 13;
inline constexpr int rowSubtitleGap = 2;
inline constexpr int chevronSize = 18;
inline constexpr int copyButtonSize = 20;
inline constexpr double commitSize = 12;
inline constexpr int sectionBottom = 8;
// Applied as the minimum width of a dialog's content, so wider content can still stretch the
// dialog.
inline constexpr int dialogWidth = 360;
inline constexpr int dialogGap = 12;
// Added to dialogGap, so the buttons stand 12 + 8 = 20 below the body.
inline constexpr int dialogButtonsTop = 8;
// Used twice: as the space between two buttons and as the padding above and below the label within
// each one.
inline constexpr int dialogButtonGap = 8;
inline constexpr double dialogTitleSize = 18;
inline constexpr double dialogTextSize = 14;
inline constexpr double faintOpacity = 0.6;

// Blocked users and privacy policy.
inline constexpr int blockedIcon = 64;
inline constexpr int blockedGap = 16;
inline constexpr double blockedHeadingSize = 18;
inline constexpr int policyPadding = 16;
inline constexpr double policyTitleSize = 24;
inline constexpr double policyUpdatedSize = 12;
inline constexpr int policyUpdatedGap = 8;
inline constexpr int policyHeadingGap = 8;
inline constexpr double policyHeadingSize = 16;
inline constexpr double policyBodySize = 14;
inline constexpr double policyLineHeight = 1.5;
inline constexpr int policySectionGap = 24;

// Swatches do not follow this value; their selected border is swatchSelectedBorder.
inline constexpr int selectedBorder = 2;
inline constexpr int plainBorder = 1;
inline constexpr int frameAnimationMs = 150;

}  // namespace vornex::settings_style
