#pragma once

#include <QtGlobal>

// Metrics and fixed colours of the airspace map screen and its page.
namespace vornex::airspace_style {

// The error view.
inline constexpr qreal errorIconSize = 48;
inline constexpr int errorSide = 32;
inline constexpr int errorIconGap = 16;
inline constexpr int errorTitleGap = 8;
inline constexpr int errorButtonGap = 20;
inline constexpr int errorMaxWidth = 360;

// The loader while the map's data is made ready.
inline constexpr int loaderSize = 72;

// The page's configuration: the map's start, longitude then latitude.
inline constexpr double centerLongitude = 80.5;
inline constexpr double centerLatitude = 22.0;
inline constexpr double startZoom = 4.3;

}  // namespace vornex::airspace_style
