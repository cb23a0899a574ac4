/*
 * Measures the contrast of two colours and moves a colour's lightness until it reads. Translucent
 * colours are first flattened onto their ground by over, then compared by luminance in ratio.
 * readable does the search, and inkOn and accentText turn to it only when the colours they were
 * given fall short.
 */
#include "core/theme/zuva_contrast.h"

#include <QColor>
#include <algorithm>
#include <cmath>

#include "core/theme/zuva_tokens.h"

namespace vornex::zuva_contrast {

namespace {

constexpr Argb black = 0xFF000000;
constexpr Argb white = 0xFFFFFFFF;
// Lightness moves in steps this small, so the colour found is barely past the line.
constexpr double lightnessStep = 0.005;
// Hues closer than this count as one accent.
constexpr double sameHue = 20;

double linear(int channel) {
    const double c = channel / 255.0;
    // Undoes the sRGB curve, since luminance is a weighted sum of linear light.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Argb opaque(const QColor& colour) {
    return Argb(colour.rgba() | 0xFF000000);
}

double hueDistance(Argb a, Argb b) {
    const double ha = QColor(a).hslHueF() * 360, hb = QColor(b).hslHueF() * 360;
    // An achromatic colour has no hue to match.
    if (ha < 0 || hb < 0) return 360;
    const double d = std::fabs(ha - hb);
    // Takes the shorter way round the circle: hues 350 and 10 differ by 340 one way and 20 the
    // other, so they still count as one accent.
    return std::min(d, 360 - d);
}

}  // namespace

Argb over(Argb top, Argb bottom) {
    const double a = top.alpha() / 255.0;
    // The bottom shows through what the top leaves. Black at alpha 128 over opaque white weighs
    // white by 127/255, which gives channels of 127.
    const double b = bottom.alpha() / 255.0 * (1 - a);
    const double alpha = a + b;
    // Both colours are fully transparent, and the division below would be by zero.
    if (alpha <= 0) return Argb(0);
    const auto channel = [&](int t, int u) {
        return quint32(std::lround((t * a + u * b) / alpha));
    };
    return Argb(quint32(std::lround(alpha * 255)) << 24 | channel(top.red(), bottom.red()) << 16 |
                channel(top.green(), bottom.green()) << 8 | channel(top.blue(), bottom.blue()));
}

double luminance(Argb colour) {
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

double ratio(Argb foreground, Argb background) {
    const double a = luminance(over(foreground, background));
    const double b = luminance(background);
    // Symmetric in the two luminances; black on white gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Argb readable(Argb colour, Argb background, double minimum) {
    const Argb shown = over(colour, background);
    if (ratio(shown, background) >= minimum) return shown;
    const QColor base(shown);
    const double hue = base.hslHueF(), saturation = base.hslSaturationF(),
                 lightness = base.lightnessF();
    // Searches outwards both ways, darker first: from 0.4 it tries 0.395, 0.405, 0.39, 0.41. The
    // bound lets it reach either end from any start.
    for (double d = lightnessStep; d <= 1 + lightnessStep; d += lightnessStep) {
        for (const double l : {lightness - d, lightness + d}) {
            if (l < 0 || l > 1) continue;
            const Argb candidate = opaque(QColor::fromHslF(hue, saturation, l));
            if (ratio(candidate, background) >= minimum) return candidate;
        }
    }
    return ratio(black, background) >= ratio(white, background) ? black : white;
}

Argb leastRoom(Argb a, Argb b) {
    const auto room = [](Argb ground) {
        // The best ratio any ink could have on this ground, as either black or white is always the
        // extreme.
        return std::max(ratio(Argb(0xFFFFFFFF), ground), ratio(Argb(0xFF000000), ground));
    };
    return room(b) < room(a) ? b : a;
}

Argb inkOn(Argb ink, Argb ground) {
    if (ratio(ink, ground) >= inkRatio) return ink;
    return readable(ink, ground, inkRatio);
}

Argb accentText(const ZuvaTokens& t, Argb background, double minimum) {
    if (ratio(t.voltageDeep, background) >= minimum) return over(t.voltageDeep, background);
    if (hueDistance(t.voltageText, t.voltage) <= sameHue &&
        ratio(t.voltageText, background) >= minimum)
        return over(t.voltageText, background);
    return readable(t.voltageDeep, background, minimum);
}

}  // namespace vornex::zuva_contrast
