/*
 * Holds the sizes, gaps, text weights and durations that the profile views are laid out with,
 * grouped by view. They are compile-time constants, and inline lets many source files include them
 * while sharing one definition of each. QMargins values read left, top, right, bottom. Gaps named
 * "Above" stand apart from the paddings, so that a view can leave out an optional section together
 * with its gap. The groups are not strictly separate: the pilot page also takes loaderSize and
 * missingPadding for its loading and error pages.
 */
#pragma once

#include <QMargins>
#include <QtGlobal>
#include <chrono>

// Metrics of the profile screen, its language picker and quick-launch tile,
// the profile editor and the public pilot profile.
namespace vornex::profile_style {

inline constexpr int loaderSize = 72;

// Profile editor page.
inline constexpr QMargins pagePadding{20, 24, 20, 32};
inline constexpr int avatarSize = 120;
inline constexpr int avatarBelow = 28;
inline constexpr int uploadLoaderSize = 28;
inline constexpr double uploadCoverOpacity = 0.55;
inline constexpr int cameraBadgeSize = 36;
inline constexpr int cameraIconSize = 18;
inline constexpr int cameraBadgeBorder = 3;
inline constexpr int fieldGap = 18;
inline constexpr int labelGap = 8;
inline constexpr int errorGap = 6;
inline constexpr double labelSize = 12;
inline constexpr int labelWeight = 600;
inline constexpr double labelSpacing = 0.4;
inline constexpr double errorSize = 12;
inline constexpr int fieldIconSize = 18;
inline constexpr int dividerAbove = 24;
inline constexpr int dividerBelow = 8;
// The sides are 0 because pagePadding already insets the editor's content by 20; a side padding
// here would push these tiles out of line with the fields.
inline constexpr QMargins infoTilePadding{0, 14, 0, 14};
inline constexpr double infoLabelSize = 14;
inline constexpr double infoValueSize = 14;
inline constexpr int infoValueWeight = 600;
inline constexpr int statusDotSize = 8;
inline constexpr int statusDotGap = 8;
inline constexpr int logoutAbove = 24;

// App-bar text actions.
inline constexpr QMargins actionPadding{12, 8, 12, 8};
inline constexpr double actionSize = 15;
inline constexpr int actionWeight = 600;
inline constexpr qreal actionRadius = 8;
inline constexpr int actionLoaderSize = 16;

// "Profile" page without a user.
inline constexpr QMargins missingPadding{24, 24, 24, 24};
inline constexpr int missingIconSize = 48;
inline constexpr int missingGap = 16;
inline constexpr double missingTextSize = 15;

// Photo sheet.
inline constexpr QMargins sheetPadding{8, 4, 8, 16};
inline constexpr QMargins sheetTilePadding{16, 14, 16, 14};
inline constexpr qreal sheetTileRadius = 10;
inline constexpr int sheetIconSize = 22;
// Within a tile the text starts 54 from the left edge: 16 of sheetTilePadding, 22 of icon and this
// 16.
inline constexpr int sheetIconGap = 16;
inline constexpr double sheetTileSize = 15;
inline constexpr int sheetTileWeight = 500;
inline constexpr QMargins sheetNotePadding{16, 10, 16, 0};
// The note's side padding of 16 equals the tiles' own, so its text begins on the same line as
// their icons.
inline constexpr double sheetNoteSize = 12;

// Logout dialog.
inline constexpr int dialogMinWidth = 280;
inline constexpr int dialogGap = 12;
inline constexpr double dialogTitleSize = 18;
inline constexpr int dialogTitleWeight = 700;
inline constexpr double dialogTextSize = 14;
inline constexpr int dialogButtonGap = 8;

// Pilot profile.
inline constexpr int brandMarkSize = 20;
// Inserted between the brand mark and the title in the pilot page's app bar.
inline constexpr int titleGap = 8;
inline constexpr QMargins pilotPadding{20, 28, 20, 32};
inline constexpr int pilotAvatarSize = 96;
inline constexpr qreal pilotAvatarBorder = 2;
// About 0.4 of pilotAvatarSize (38 of 96); scale the two together or the letter will look lost or
// crowded in its circle.
inline constexpr double pilotInitialSize = 38;
inline constexpr int pilotInitialWeight = 700;
inline constexpr int nameAbove = 16;
inline constexpr double nameSize = 22;
inline constexpr int nameWeight = 700;
inline constexpr int handleAbove = 4;
inline constexpr double handleSize = 14;
inline constexpr int badgeAbove = 12;
inline constexpr QMargins badgePadding{10, 5, 12, 5};
inline constexpr int badgeIconSize = 14;
inline constexpr int badgeIconGap = 6;
inline constexpr double badgeTextSize = 12;
inline constexpr int badgeTextWeight = 700;
inline constexpr qreal badgeBorder = 1;
inline constexpr int aboutAbove = 16;
inline constexpr double aboutSize = 14;
inline constexpr double aboutLineHeight = 1.5;
inline constexpr int statsAbove = 24;
// Two of these stand between the three stat boxes. On a page 360 wide, pilotPadding leaves 320 and
// the gaps take 20, so each box gets 100.
inline constexpr int statGap = 10;
inline constexpr QMargins statPadding{8, 14, 8, 14};
inline constexpr qreal statRadius = 12;
inline constexpr qreal statBorder = 1;
inline constexpr double statValueSize = 20;
inline constexpr int statValueWeight = 700;
inline constexpr int statLabelGap = 4;
inline constexpr double statLabelSize = 10.5;
inline constexpr double statLabelSpacing = 1.2;
inline constexpr int locationAbove = 20;
inline constexpr int pinSize = 16;
inline constexpr int pinGap = 6;
inline constexpr double locationSize = 14;
inline constexpr int socialAbove = 20;
inline constexpr int socialGap = 10;

// Profile screen.
inline constexpr int appBarHeight = 48;
inline constexpr int profileBottom = 0;
inline constexpr QMargins headerPadding{16, 16, 16, 20};
inline constexpr int headerAvatarSize = 48;
inline constexpr int headerGap = 14;
inline constexpr double headerNameSize = 18;
inline constexpr int headerNameWeight = 600;
inline constexpr int headerHandleGap = 2;
inline constexpr double headerHandleSize = 12.5;
inline constexpr QMargins sectionPadding{16, 8, 16, 8};
inline constexpr double sectionSize = 11;
inline constexpr int sectionWeight = 600;
inline constexpr double sectionSpacing = 1.2;
inline constexpr QMargins rowPadding{16, 13, 16, 13};
// The rows' left padding of 16 is also that of headerPadding and sectionPadding, which puts the
// avatar, the section headings and these icons on one left edge.
inline constexpr int rowIconSize = 20;
inline constexpr int rowGap = 14;
inline constexpr double rowTitleSize = 15;
inline constexpr int rowTitleWeight = 500;
inline constexpr int rowSubtitleGap = 2;
inline constexpr double rowSubtitleSize = 12.5;
inline constexpr double rowValueSize = 12;
inline constexpr int rowValueWeight = 500;
inline constexpr int rowValueGap = 8;
inline constexpr int chevronSize = 16;
// The sum of rowPadding's left 16, rowIconSize 20 and rowGap 14. It is written out as a number, so
// a change to any of the three must be repeated here.
inline constexpr int dividerInset = 50;  // under the texts, past the icon
inline constexpr int themeSegmentedWidth = 240;
inline constexpr int blockGap = 24;
inline constexpr double footerSize = 11.5;
inline constexpr QMargins footerPadding{16, 0, 16, 0};
inline constexpr int revisionLength = 7;
// The type carries the unit, so it converts to 2000 milliseconds without a factor at the place of
// use.
inline constexpr auto snackDuration = std::chrono::seconds(2);

// Quick-launch tile.
inline constexpr QMargins tilePadding{16, 13, 16, 13};
// The tile's padding repeats rowPadding, 16 at the sides and 13 above and below, so the tile lines
// up with the rows; change the two together.
inline constexpr int chipsAbove = 12;
inline constexpr int chipGap = 8;
inline constexpr int chipHeight = 32;
inline constexpr qreal chipRadius = 8;
inline constexpr qreal chipBorder = 1;
inline constexpr double chipTextSize = 11;
inline constexpr int chipTextWeight = 600;
inline constexpr double chipTextSpacing = 0.8;
inline constexpr double chipFillOpacity = 0.14;

// Language picker.
inline constexpr double pickerInitial = 0.7;
inline constexpr double pickerMin = 0.4;
// The picker's three shares must keep the order min, initial, max: 0.4 ≤ 0.7 ≤ 0.95. Check the
// other two when changing one.
inline constexpr double pickerMax = 0.95;
inline constexpr QMargins pickerHeadingPadding{16, 4, 16, 12};
inline constexpr double pickerTitleSize = 17;
inline constexpr int pickerTitleWeight = 600;
inline constexpr int pickerTitleBelow = 12;
inline constexpr QMargins languageRowPadding{20, 12, 20, 12};
inline constexpr double languageNativeSize = 15;
inline constexpr int languageNativeWeight = 500;
// Heavier than languageNativeWeight, so the current language differs by its weight as well as by
// its check mark.
inline constexpr int languageCurrentWeight = 700;
inline constexpr double languageEnglishSize = 12;
inline constexpr int languageLineGap = 2;
inline constexpr int languageCheckSize = 18;
inline constexpr int languageCheckGap = 12;

}  // namespace vornex::profile_style
