#pragma once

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
inline constexpr qreal rowPadY = 12;
inline constexpr qreal lineGap = 4;
inline constexpr qreal avatarSide = 40;
inline constexpr int avatarCacheSide = 80;  // the deal picture's decode size in memory
inline constexpr qreal avatarGap = 12;
inline constexpr qreal avatarIconSize = 24;
inline constexpr qreal initialsSize = 15;
inline constexpr qreal shieldIconSize = 16;
inline constexpr qreal shieldDiscSide = 20;
inline constexpr qreal shieldOverhang = 4;  // past the avatar's lower right edge
inline constexpr qreal onlineDotSide = 12;
inline constexpr qreal onlineDotBorder = 2;
inline constexpr double avatarTintOpacity = 0.1;
inline constexpr double titleSize = 14;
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
inline constexpr int brightStepFrom = 10;  // voltage from this step on, voltageDeep before
inline constexpr double badgeSize = 11;
inline constexpr int badgeWeight = 600;
inline constexpr qreal badgeMinWidth = 20;
inline constexpr qreal badgeHeight = 20;
inline constexpr qreal badgePadX = 6;
inline constexpr qreal badgeRadius = 12;
inline constexpr qint64 badgeMaxCount = 99;  // more reads "99+"
inline constexpr quint32 badgeText = 0xFFFFFFFF;
inline constexpr double selectedOpacityDark = 0.22;
inline constexpr double selectedOpacityLight = 0.16;
inline constexpr qreal selectedBorder = 3;
inline constexpr double pinnedOpacity = 0.05;
// The faint mint wash of deal rows, top left to bottom right.
inline constexpr quint32 dealWashStart = 0x0A00E5A0;
inline constexpr quint32 dealWashEnd = 0x0500E5A0;
inline constexpr auto surfaceDuration = std::chrono::milliseconds(200);

}  // namespace vornex::chat_style
