/*
 * Paints the pieces of a public profile: a round avatar, a boxed number and a level pill. The
 * avatar asks for its photo from inside its own paint, where the pixel ratio is known, shows the
 * initial until the image arrives, then repaints and signals. The number box leaves its texts to
 * two child widgets and paints just the frame behind them, while the pill measures and paints its
 * text with one shared style. The painting code reads its colours from the theme at each paint.
 */
#include "features/profile/widgets/pilot_profile_parts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/profile_style.h"

namespace vornex {

namespace pilot_profile {

namespace st = profile_style;

// Avatar.

PilotAvatar::PilotAvatar(const QString& name, const QString& photoUrl, QWidget* parent)
    : QWidget(parent),
      _initial(name.isEmpty() ? QStringLiteral("?")
                              : name.left(name.front().isHighSurrogate() ? 2 : 1).toUpper()),
      _photoUrl(photoUrl) {
    // The initial set above is cut by character, not by code unit: a name that starts with a
    // surrogate pair keeps both halves, and an empty name gives "?".
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PilotAvatar::sizeHint() const {
    return {st::pilotAvatarSize, st::pilotAvatarSize};
}

void PilotAvatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const QRectF box(0, 0, st::pilotAvatarSize, st::pilotAvatarSize);

    const auto request =
        AppImageRequest::of(_photoUrl, box.size().toSize(), AppImagePainting::pixelRatio(p));
    // Repaints with the same key don't ask again, so a photo that failed isn't requested anew by
    // each paint. A cached image is used in this very paint and emits no photoSettled.
    if (request && request->key != _requestedKey) {
        _requestedKey = request->key;
        AppImageMemoryCache& cache = _cache ? *_cache : AppImageMemoryCache::shared();
        if (std::optional<QImage> hit = cache.find(request->key)) {
            _photo = *hit;
        } else {
            cache.request(*request, this, [this](const QString& key, const QImage& image) {
                // An answer for an earlier key is dropped, so a late image can't replace the one
                // asked for last. A null image leaves the initial showing.
                if (key != _requestedKey) return;
                _photo = image;
                update();
                emit photoSettled();
            });
        }
    }

    QPainterPath disc;
    disc.addEllipse(box);
    p.save();
    p.setClipPath(disc);
    if (_photo.isNull()) {
        p.fillRect(box, t.paper2.color());
        drawText(p, box, _initial,
                 zuvaSansText(zuvaText(this), st::pilotInitialSize, st::pilotInitialWeight, t.ink),
                 Qt::AlignCenter, 1);
    } else {
        AppImagePainting::paintImage(p, box, _photo);
    }
    p.restore();
    // The pen straddles its outline, so half its width is taken off each side: a border of 2 is
    // inset by 1 and stays within the box. restore() has lifted the clip by now, so it doesn't cut
    // the ring.
    const qreal half = st::pilotAvatarBorder / 2;
    p.setPen(QPen(t.voltageDeep.color(), st::pilotAvatarBorder));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(box.adjusted(half, half, -half, -half));
}

// Stat box.

StatBox::StatBox(const QString& value, const QString& label, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::statPadding);
    column->setSpacing(st::statLabelGap);
    _value = new ZuvaText(value, [](const QWidget* w) {
        return zuvaMonoText(zuvaText(w), st::statValueSize, st::statValueWeight, zuva(w).ink);
    });
    _value->setObjectName(QStringLiteral("statValue"));
    _value->setAlignment(Qt::AlignHCenter);
    // Upper-cased once here, so the widget behind label() holds the converted text.
    _label = new ZuvaText(label.toUpper(), [](const QWidget* w) {
        return zuvaMonoText(zuvaText(w), st::statLabelSize, 500, zuva(w).inkMute,
                            st::statLabelSpacing);
    });
    _label->setObjectName(QStringLiteral("statLabel"));
    _label->setAlignment(Qt::AlignHCenter);
    column->addWidget(_value);
    column->addWidget(_label);
}

void StatBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const qreal half = st::statBorder / 2;
    p.setPen(QPen(t.line.color(), st::statBorder));
    p.setBrush(t.panel.color());
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), st::statRadius,
                      st::statRadius);
}

// Seller badge.

namespace {

// Measuring and painting both take the style from here, so the reserved width fits the drawn text.
ZuvaTextStyle badgeStyle(const QWidget* w) {
    const ZuvaTokens& t = zuva(w);
    return zuvaSansText(zuvaText(w), st::badgeTextSize, st::badgeTextWeight,
                        zuva_contrast::textInk(t.voltageDeep, zuva_contrast::hardestGround(t)));
}

}  // namespace

SellerBadge::SellerBadge(const QString& text, QWidget* parent) : QWidget(parent), _text(text) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SellerBadge::sizeHint() const {
    const QSizeF text = measureText(_text, badgeStyle(this));
    const QMargins& m = st::badgePadding;
    // The taller of text and icon decides the height. In the width below, a text of 40.2 takes 41
    // + 1 = 42 pixels, one more than rounding up needs.
    const int height = std::max<int>(std::ceil(text.height()), st::badgeIconSize);
    return {m.left() + st::badgeIconSize + st::badgeIconGap + int(std::ceil(text.width())) + 1 +
                m.right(),
            m.top() + height + m.bottom()};
}

bool SellerBadge::event(QEvent* event) {
    if (event->type() == themeChangeEvent() || event->type() == QEvent::Polish) updateGeometry();
    return QWidget::event(event);
}

void SellerBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.voltageDeep.color(), st::badgeBorder));
    p.setBrush(t.voltageDim.color());
    // Half the height as radius gives round ends: a badge 24 high has a box of 23 and corners of
    // 11.5.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const QRectF inner = QRectF(rect()).marginsRemoved(st::badgePadding);
    const QRectF icon(inner.left(), inner.center().y() - st::badgeIconSize / 2.0, st::badgeIconSize,
                      st::badgeIconSize);
    paintZuvaIcon(p, icon, ZuvaIcons::sellerBadge, st::badgeIconSize, t.voltageDeep.color());
    // The text starts after the same icon and gap that sizeHint counted, so a change to one needs
    // the same change in the other.
    drawText(p, inner.adjusted(st::badgeIconSize + st::badgeIconGap, 0, 0, 0), _text,
             badgeStyle(this), Qt::AlignLeft | Qt::AlignVCenter, 1);
}

}  // namespace pilot_profile
}  // namespace vornex
