#include "features/market/listings/screens/seller_levels_screen.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/listings/store_style.h"

namespace vornex {

namespace st = store_style;

namespace {

ZuvaTextStyle styled(ZuvaTextStyle style, Argb colour, std::optional<int> weight = {}) {
    style.color = colour;
    if (weight) style.weight = *weight;
    return style;
}

}  // namespace

QList<SellerTier> SellerLevelsScreen::tiers() {
    return {
        {QStringLiteral("Bronze"),
         ZuvaIcons::sellerBadge,
         {QStringLiteral("0-4 completed transactions"),
          QStringLiteral("Starting level for all sellers")},
         {QStringLiteral("List up to 5 items"),
          QStringLiteral("Standard auction durations (1-6 hours)")}},
        {QStringLiteral("Silver"),
         ZuvaIcons::sellerBadge,
         {QStringLiteral("5+ completed transactions"), QStringLiteral("3.5+ average rating")},
         {QStringLiteral("List up to 15 items"), QStringLiteral("Extended auction durations"),
          QStringLiteral("Priority listing placement")}},
        {QStringLiteral("Gold"),
         ZuvaIcons::sellerBadge,
         {QStringLiteral("15+ completed transactions"), QStringLiteral("4.0+ average rating"),
          QStringLiteral("90%+ completion rate")},
         {QStringLiteral("List up to 30 items"), QStringLiteral("Gold badge on listings"),
          QStringLiteral("Featured seller eligibility"), QStringLiteral("All auction durations")}},
        {QStringLiteral("Platinum"),
         ZuvaIcons::diamondTier,
         {QStringLiteral("50+ completed transactions"), QStringLiteral("4.5+ average rating"),
          QStringLiteral("95%+ completion rate")},
         {QStringLiteral("Unlimited listings"), QStringLiteral("Platinum badge on listings"),
          QStringLiteral("Featured seller status"), QStringLiteral("Priority support"),
          QStringLiteral("All auction features unlocked")}},
    };
}

std::optional<int> SellerLevelsScreen::currentTier(const std::optional<QString>& level) {
    if (!level || level->isEmpty()) return 0;  // Bronze
    const QList<SellerTier> all = tiers();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].name.toLower() == level->toLower()) return i;
    return std::nullopt;
}

Argb SellerLevelsScreen::levelColour(const QString& level, const ZuvaTokens& tokens) {
    const QString key = level.toLower();
    if (key == QLatin1String("platinum")) return st::platinum;
    if (key == QLatin1String("gold")) return tokens.honor;
    if (key == QLatin1String("silver")) return st::silver;
    return st::bronze;
}

SellerTierCard::SellerTierCard(SellerTier tier, bool current, QWidget* parent)
    : QWidget(parent), _tier(std::move(tier)), _current(current) {
    setObjectName(QStringLiteral("tier_") + _tier.name.toLower());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(_current ? _tier.name + QStringLiteral(" (CURRENT)") : _tier.name);
}

Argb SellerTierCard::colour() const {
    return SellerLevelsScreen::levelColour(_tier.name, zuva(this));
}

QSize SellerTierCard::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 320;
    return {width, heightForWidth(width)};
}

QSize SellerTierCard::minimumSizeHint() const {
    return {160, heightForWidth(160)};
}

int SellerTierCard::heightForWidth(int width) const {
    return int(std::ceil(layOut(nullptr, width)));
}

bool SellerTierCard::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

// Measures the card at `width` and, given a painter, paints it; gives its height.
qreal SellerTierCard::layOut(QPainter* painter, qreal width) const {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaTextStyles& text = zuvaText(this);
    const Argb tier = colour();
    const qreal inner = qMax<qreal>(0, width - 2 * st::tierPadding);
    qreal y = st::tierPadding;

    // Header: icon, name, pill.
    const ZuvaTextStyle name = styled(text.title, tier, 700);
    const QSizeF nameSize = measureText(_tier.name, name);
    const qreal headerHeight = qMax<qreal>(st::tierIconSize, nameSize.height());
    if (painter) {
        const QRectF iconBox(st::tierPadding, y + (headerHeight - st::tierIconSize) / 2,
                             st::tierIconSize, st::tierIconSize);
        paintZuvaIcon(*painter, iconBox, _tier.icon, st::tierIconSize, tier);
        const qreal nameX = iconBox.right() + st::tierIconGap;
        drawText(*painter, QRectF(nameX, y, nameSize.width() + 1, headerHeight), _tier.name, name,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
        if (_current) {
            const ZuvaTextStyle pill = styled(text.caption, 0xFFFFFFFF, 700);
            const QString label = QStringLiteral("CURRENT");
            const QSizeF size = measureText(label, pill);
            const QRectF box(nameX + nameSize.width() + st::tierPillGap,
                             y + (headerHeight - size.height()) / 2 - st::pillPaddingY,
                             size.width() + 2 * st::pillPaddingX,
                             size.height() + 2 * st::pillPaddingY);
            QPainterPath path;
            path.addRoundedRect(box, st::pillRadius, st::pillRadius);
            painter->fillPath(path, tier.color());
            drawText(*painter, box, label, pill, Qt::AlignCenter, 1);
        }
    }
    y += headerHeight;

    const auto section = [&](const QString& label, Argb labelColour, const QStringList& rows,
                             ZuvaIcon icon, Argb iconColour) {
        y += st::tierSectionGap;
        const ZuvaTextStyle labelStyle = styled(text.label, labelColour);
        const qreal labelHeight = measureText(label, labelStyle, inner).height();
        if (painter)
            drawText(*painter, QRectF(st::tierPadding, y, inner, labelHeight), label, labelStyle);
        y += labelHeight + st::tierLabelGap;
        const ZuvaTextStyle rowStyle = styled(text.body, tokens.ink);
        const qreal textX = st::tierPadding + st::tierRowIconSize + st::tierRowIconGap;
        const qreal textWidth = qMax<qreal>(0, width - st::tierPadding - textX);
        for (const QString& row : rows) {
            const qreal height =
                qMax<qreal>(st::tierRowIconSize, measureText(row, rowStyle, textWidth).height());
            if (painter) {
                paintZuvaIcon(*painter,
                              QRectF(st::tierPadding, y, st::tierRowIconSize, st::tierRowIconSize),
                              icon, st::tierRowIconSize, iconColour);
                drawText(*painter, QRectF(textX, y, textWidth, height), row, rowStyle);
            }
            y += height + st::tierRowGap;
        }
    };
    section(QStringLiteral("Requirements"), tokens.inkMute, _tier.requirements,
            ZuvaIcons::checkCircle, tokens.inkMute);
    section(QStringLiteral("Benefits"), tokens.voltage, _tier.benefits, ZuvaIcons::star, tier);
    return y - st::tierRowGap + st::tierPadding;
}

void SellerTierCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Argb tier = colour();
    const qreal border = _current ? 2 : 1;
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, st::tierRadius, st::tierRadius);
    if (_current) painter.fillPath(path, tier.withOpacity(st::tierTintOpacity).color());
    painter.setPen(QPen(_current ? tier.color() : zuva(this).line.color(), border));
    painter.drawPath(path);
    layOut(&painter, width());
}

SellerLevelsScreen::SellerLevelsScreen(std::optional<QString> level, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Seller Levels"), new QScrollArea, parent) {
    setObjectName(QStringLiteral("SellerLevelsScreen"));
    setProperty("level", level.value_or(QString()));
    auto* scroll = static_cast<QScrollArea*>(body());
    scroll->setObjectName(QStringLiteral("levels_scroll"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::levelsPadding);
    column->setSpacing(0);
    auto* heading = new ZuvaText(QStringLiteral("Build your reputation"), &ZuvaTextStyles::title);
    heading->setObjectName(QStringLiteral("levels_heading"));
    column->addWidget(heading);
    column->addSpacing(st::levelsHeadingGap);
    auto* intro = new ZuvaText(
        QStringLiteral(
            "Complete transactions and earn positive reviews to level up your seller status."),
        &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    intro->setObjectName(QStringLiteral("levels_intro"));
    column->addWidget(intro);
    column->addSpacing(st::levelsIntroGap);
    const std::optional<int> current = currentTier(level);
    const QList<SellerTier> all = tiers();
    for (int i = 0; i < all.size(); ++i) {
        if (i > 0) column->addSpacing(st::tierGap);
        auto* card = new SellerTierCard(all[i], current == i);
        _cards << card;
        column->addWidget(card);
    }
    column->addStretch(1);
    setUpZuvaScrollArea(scroll, content);
}

}  // namespace vornex
