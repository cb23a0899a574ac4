/*
 * Maps a level text to a tier's icon, colours and label, and shows it as a small rounded tag.
 * _specFor is the single place that knows the levels; measuring and visibility ask it, and paint
 * takes its result. The widget draws itself through the same static measure and paint that card
 * painters can call, so both forms look alike. The box handed to paint should have the size
 * measure gives, since paint works out its inner height and text width from it.
 */
#include "features/market/cards/seller_level_badge.h"

#include <QPainter>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style;

namespace {

// Returns a reference either to its static text or to the argument, so the argument has to outlive
// the result. That is why _specFor keeps the lower-cased text in a named local.
const QString& shownName(const QString& lowered) {
    static const QString superhero = QStringLiteral("superhero");
    if (lowered == QLatin1String("super hero") || lowered == QLatin1String("super_hero"))
        return superhero;
    return lowered;
}

}  // namespace

std::optional<SellerLevelBadge::TierSpec> SellerLevelBadge::_specFor(
    const std::optional<QString>& level, const ZuvaTokens& t) {
    if (!level) return std::nullopt;
    const QString lowered = level->trimmed().toLower();
    const QString& name = shownName(lowered);
    // For tiers with a single colour: the fill is that same colour at the shared fill opacity.
    const auto tinted = [](ZuvaIcon icon, Argb colour, const char* label) {
        return TierSpec{icon, colour, colour.withOpacity(st::levelFillOpacity),
                        QString::fromLatin1(label)};
    };
    if (name == QLatin1String("silver")) return tinted(ZuvaIcons::silverTier, t.grey, "SILVER");
    // Gold draws its outline and text in one token and takes its fill from another, so it cannot
    // use the helper above.
    if (name == QLatin1String("gold"))
        return TierSpec{ZuvaIcons::goldTier, t.honorDeep,
                        t.honor.withOpacity(st::badgeOpacityHonor), QStringLiteral("GOLD")};
    if (name == QLatin1String("platinum"))
        return tinted(ZuvaIcons::platinumTier, t.teal, "PLATINUM");
    if (name == QLatin1String("diamond")) return tinted(ZuvaIcons::diamondTier, t.pink, "DIAMOND");
    if (name == QLatin1String("superhero"))
        return tinted(ZuvaIcons::superheroTier, t.violet, "SUPERHERO");
    if (name == QLatin1String("legendary"))
        return TierSpec{ZuvaIcons::legendaryTier, t.magmaBright, t.magmaDim,
                        QStringLiteral("LEGENDARY")};
    if (name == QLatin1String("god")) return tinted(ZuvaIcons::godTier, t.rose, "GOD");
    // An unknown text is no error: measure then returns an empty size and the widget hides itself.
    return std::nullopt;
}

ZuvaTextStyle SellerLevelBadge::labelStyle(const QWidget* source, Argb color) {
    ZuvaTextStyle style = zuvaText(source).eyebrow;
    style.size = st::levelTextSize;
    style.weight = st::levelTextWeight;
    style.letterSpacing = st::levelLetterSpacing;
    style.lineHeight = st::levelLineHeight;
    style.color = color;
    return style;
}

QSizeF SellerLevelBadge::measure(const std::optional<QString>& level, const QWidget* source) {
    const std::optional<TierSpec> spec = _specFor(level, zuva(source));
    if (!spec) return {};
    const QSizeF text = measureText(spec->label, labelStyle(source, spec->foreground));
    const QMarginsF& pad = st::levelPadding;
    // The taller of text and icon sets the height: a text 10 high beside an icon of 12 gives 12
    // plus the padding.
    return {pad.left() + st::levelIconSize + st::levelIconGap + text.width() + pad.right(),
            pad.top() + std::max(text.height(), st::levelIconSize) + pad.bottom()};
}

void SellerLevelBadge::paint(QPainter& p, const QRectF& box, const TierSpec& spec,
                             const QWidget* source) {
    const ZuvaTextStyle style = labelStyle(source, spec.foreground);
    const QMarginsF& pad = st::levelPadding;
    // With a box from measure, the height left inside the padding is again that of the taller
    // part, and the icon and the text are both centred in it.
    const QRectF inside = box.marginsRemoved(pad);
    const double inner = inside.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(spec.foreground), 1));
    p.setBrush(QColor(spec.background));
    // The outline is 1 wide and centred on its path, so the path is drawn half a unit inside the
    // box to keep the stroke from being cut. The radius shrinks by the same half, which leaves the
    // outer edge at the full radius.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), st::levelRadius - 0.5,
                      st::levelRadius - 0.5);
    const double top = box.top() + pad.top();
    const QRectF icon(box.left() + pad.left(), top + (inner - st::levelIconSize) / 2,
                      st::levelIconSize, st::levelIconSize);
    paintZuvaIcon(p, icon, spec.icon, st::levelIconSize, spec.foreground);
    const double textLeft = icon.right() + st::levelIconGap;
    // The one extra unit of width gives the label some slack, as the space would otherwise be
    // exactly its measured width.
    drawText(p, QRectF(textLeft, top, box.right() - pad.right() - textLeft + 1, inner), spec.label,
             style, Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
}

SellerLevelBadge::SellerLevelBadge(std::optional<QString> level, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLevel(std::move(level));
}

void SellerLevelBadge::setLevel(std::optional<QString> level) {
    _level = std::move(level);
    // Without a tier the badge is hidden, so that a layout gives it no space
    // nor spacing either; with one it follows its parent again.
    const bool shows = _specFor(_level, zuva(this)).has_value();
    if (!shows) {
        hide();
    } else if (isHidden()) {
        // Calling show() without a parent would open the badge as a window of its own. Clearing
        // the mark that hide() left is enough there: Qt then treats the badge like a new widget
        // once it gets a parent.
        if (parentWidget())
            show();
        else
            setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
    updateGeometry();
    update();
}

QSize SellerLevelBadge::sizeHint() const {
    const QSizeF size = measure(_level, this);
    if (size.isEmpty()) return {0, 0};
    // Rounds up so that the last part of a pixel is not cut: a width of 41.2 gives 42.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

bool SellerLevelBadge::event(QEvent* event) {
    // The text style comes from the theme, so a theme change can alter the size and the layout has
    // to ask again.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void SellerLevelBadge::paintEvent(QPaintEvent*) {
    const std::optional<TierSpec> spec = _specFor(_level, zuva(this));
    if (!spec) return;
    QPainter painter(this);
    // Uses the measured size and not the widget's rectangle, which is rounded up and may be set
    // otherwise by a layout.
    paint(painter, QRectF(QPointF(0, 0), measure(_level, this)), *spec, this);
}

}  // namespace vornex
