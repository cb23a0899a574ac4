/*
 * Shows a round user picture, or initials on a gradient disc, with an optional glowing dot at the
 * lower right. Painting also drives loading: paintEvent() works out the request for the current
 * size and pixel ratio, asks the memory cache when the key is new, and draws what it has. A
 * picture that arrives later starts the fade and a repaint. The static paint() holds the drawing
 * of disc and photo without any widget state, so it can serve other painters too.
 */
#include "core/widgets/zuva/zuva_avatar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

namespace {

constexpr Argb discTop = 0xFF1A2230;
constexpr Argb discBottom = 0xFF11151D;
constexpr double initialsShare = 0.32;
constexpr double dotShare = 0.25;
constexpr qreal dotOverhang = 1;
constexpr qreal dotBorder = 2;
constexpr double glowBlur = 6;
constexpr std::chrono::milliseconds fadeDuration(80);

BoxShadow dotGlow(const ZuvaTokens& tokens) {
    return {tokens.voltageGlow, {}, glowBlur, 0};
}

ZuvaTextStyle initialsStyleOf(qreal diameter, const ZuvaTokens& tokens) {
    ZuvaTextStyle style;
    style.family = QStringLiteral("GeistMono");
    // The letters scale with the disc: a diameter of 40 gives 12.8.
    style.size = initialsShare * diameter;
    style.weight = 600;
    style.lineHeight = 1.0;
    style.color = tokens.voltage;
    return style;
}

}  // namespace

ZuvaAvatar::ZuvaAvatar(const QString& initials, const QString& photoUrl, qreal diameter,
                       bool online, QWidget* parent)
    : QFrame(parent),
      _initials(initials),
      _photoUrl(photoUrl),
      _diameter(diameter),
      _online(online),
      _fade(new ZuvaTween(this, fadeDuration, 1)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (online) {
        // The dot and its glow reach past the right and bottom edges.
        const BoxShadow glow{0xFF000000, {}, glowBlur, 0};
        const QMarginsF extent = zuvaShadowExtent({&glow, 1});
        // Left and top stay 0, so only the right and bottom sides grow.
        setLayoutOverflow(this, QMargins(0, 0, int(std::ceil(dotOverhang + extent.right())),
                                         int(std::ceil(dotOverhang + extent.bottom()))));
    }
}

QSize ZuvaAvatar::sizeHint() const {
    const int side = int(std::ceil(_diameter));
    return QSize(side, side).grownBy(layoutOverflow(this));
}

QRectF ZuvaAvatar::box() const {
    const QMargins overflow = layoutOverflow(this);
    return QRectF(overflow.left(), overflow.top(), _diameter, _diameter);
}

std::optional<QRectF> ZuvaAvatar::dotRect() const {
    if (!_online) return std::nullopt;
    const QRectF b = box();
    const qreal side = dotShare * _diameter;
    // With a diameter of 40 the dot is 10 wide and spans 31 to 41 on both axes, 1 px past the box
    // at the right and bottom.
    return QRectF(b.right() + dotOverhang - side, b.bottom() + dotOverhang - side, side, side);
}

ZuvaTextStyle ZuvaAvatar::initialsStyle() const {
    return initialsStyleOf(_diameter, zuva(this));
}

void ZuvaAvatar::paint(QPainter& p, const QRectF& b, const QString& initials, const QImage& photo,
                       qreal photoOpacity, const QWidget* themeSource) {
    const ZuvaTokens& tokens = zuva(themeSource);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The disc lies under the photo until the photo is fully opaque, so a fade goes from initials
    // to picture and not from an empty circle.
    if (photo.isNull() || photoOpacity < 1) {
        QLinearGradient fill(b.topLeft(), b.bottomRight());
        fill.setColorAt(0, discTop.color());
        fill.setColorAt(1, discBottom.color());
        p.setPen(QPen(tokens.line.color(), 1));
        p.setBrush(fill);
        p.drawEllipse(b.adjusted(0.5, 0.5, -0.5, -0.5));
        drawText(p, b, initials.toUpper(), initialsStyleOf(b.width(), tokens), Qt::AlignCenter, 1);
    }
    if (!photo.isNull()) {
        // The photo is cut to the circle here; the clip ends with the restore below.
        QPainterPath oval;
        oval.addEllipse(b);
        p.setClipPath(oval);
        AppImagePainting::paintImage(p, b, photo, photoOpacity);
    }
    p.restore();
}

void ZuvaAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF b = box();

    const int side = int(std::lround(_diameter));
    const auto request =
        AppImageRequest::of(_photoUrl, {side, side}, AppImagePainting::pixelRatio(p));
    // Paint events come often, so the key is remembered and each picture is asked for once. Moving
    // to a screen with another pixel ratio can give a new key and so a new request.
    if (request && request->key != _requestedKey) {
        _requestedKey = request->key;
        // The old picture goes at once, and the initials show until the new one is there.
        _photo = {};
        AppImageMemoryCache& cache = _cache ? *_cache : AppImageMemoryCache::shared();
        if (std::optional<QImage> hit = cache.find(request->key)) {
            _photo = *hit;
            // A picture already in memory is shown without a fade.
            _fade->jumpTo(1);
        } else {
            cache.request(*request, this, [this](const QString& key, const QImage& image) {
                // An answer for an earlier key is dropped, or it would replace the picture asked
                // for since. A null image leaves the initials in place.
                if (key != _requestedKey || image.isNull()) return;
                _photo = image;
                // The fade rests at 1 from the start or from the last picture, so it has to go
                // back to 0 first.
                _fade->jumpTo(0);
                _fade->animateTo(1);
                update();
            });
        }
    }

    paint(p, b, _initials, _photo, _fade->value(), this);

    if (const auto dot = dotRect()) {
        const ZuvaTokens& tokens = zuva(this);
        paintZuvaShadow(p, *dot, dot->width() / 2, dotGlow(tokens));
        p.setPen(QPen(tokens.panel.color(), dotBorder));
        p.setBrush(tokens.voltage.color());
        // Half the pen's width, so the 2 px border stays inside the dot's rectangle instead of
        // widening it.
        const qreal inset = dotBorder / 2;
        p.drawEllipse(dot->adjusted(inset, inset, -inset, -inset));
    }
}

}  // namespace vornex
