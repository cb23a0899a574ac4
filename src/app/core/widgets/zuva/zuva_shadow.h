#pragma once

#include <QMarginsF>
#include <span>

#include "core/theme/zuva_tokens.h"

class QPainter;
class QRectF;

namespace vornex {

// The Gaussian sigma of a shadow's blur radius: b × 0.57735 + 0.5, none for 0.
double zuvaBlurSigma(double blurRadius);

// Paints a box shadow of the rounded rectangle `box` (corner `radius`; a
// circle when the radius is half the side): the shape moved by the offset,
// grown by the spread (shrunk when negative, corners with it), blurred with
// the blur radius' Gaussian and filled with the colour. Blur 0 is the sharp
// shape. A blurred shadow is rendered no longer on a side than its corners
// and its blur need (twice the corner and the blur's reach, plus 2 px): on a
// longer side the middle pixel line of that rendering is stretched over the
// rest, which the shadow's even middle makes exact, so a large box costs what
// a small one does. The renderings are kept per rendered size, radius, blur,
// colour and device pixel ratio and reused from a cache after that.
// A shadow painted once (a frame of an animation) is not kept.
enum class ShadowCaching { keep, paintOnly };
void paintZuvaShadow(QPainter& painter, const QRectF& box, qreal radius, const BoxShadow& shadow,
                     ShadowCaching caching = ShadowCaching::keep);
void paintZuvaShadows(QPainter& painter, const QRectF& box, qreal radius,
                      std::span<const BoxShadow> shadows,
                      ShadowCaching caching = ShadowCaching::keep);
// The shadows kept, for tests and benches.
int zuvaShadowCacheCount();

// How far the shadows reach past the box on each side (at least 0).
QMarginsF zuvaShadowExtent(std::span<const BoxShadow> shadows);

}  // namespace vornex
