#include "features/market/cards/market_card_painter.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/cards/seller_level_badge.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style;
using std::chrono::milliseconds;

namespace {

// The texts of the cards, in the theme's styles.
struct CardStyles {
    ZuvaTextStyle name, price, quantity, meta, callSign, eyebrow, amount, countdown, badge, title,
        countLine, viewStore, tilePrice, viewAll, chip;
};

CardStyles stylesOf(const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const ZuvaTextStyles& s = zuvaText(source);
    ZuvaTextStyle quantity = s.caption;
    quantity.family = s.eyebrow.family;
    quantity.fallbackFamilies = s.eyebrow.fallbackFamilies;
    quantity.color = t.inkSoft;
    ZuvaTextStyle tilePrice = quantity;
    tilePrice.color = t.ink;
    // The deep accent as text, on whichever ground the card lies.
    const Argb accent = zuva_contrast::textInk(t.voltageDeep, zuva_contrast::hardestGround(t));
    ZuvaTextStyle strong = s.caption.withWeight(600).withColor(accent);
    const ZuvaTextStyle number =
        ZuvaNumeric::style(source, ZuvaNumSize::lg, &ZuvaTokens::ink).withColor(accent);
    return {
        s.label,
        number,
        quantity,
        s.caption,
        zuvaMonoText(s, st::callSignSize, st::callSignWeight, accent),
        ZuvaEyebrow::style(source, &ZuvaTokens::inkMute, st::eyebrowSize),
        number,
        MarketCardPainter::countdownStyle(source),
        zuvaMonoText(s, st::badgeSize, st::badgeWeight, t.inkMute),
        s.label,
        s.caption.withColor(accent),
        strong,
        tilePrice,
        strong,
        zuvaSansText(s, st::chipTextSize, st::chipTextWeight, t.honorDeep),
    };
}

// Widths of single lines from cached font metrics, without laying text out.
struct Advance {
    QFontMetricsF metrics;
    double scale;

    explicit Advance(const ZuvaTextStyle& style)
        : metrics(style.font()), scale(style.fontScale()) {}
    double of(const QString& text) const { return metrics.horizontalAdvance(text) * scale; }
};

double lineOf(const ZuvaTextStyle& style) {
    return measureText(QStringLiteral("Ag"), style).height();
}

// The styles of a theme and what layouts need of them, measured once per
// theme rather than per card.
struct CardMetrics {
    CardStyles styles;
    double name, price, quantity, meta, callSign, eyebrow, amount, countdown, badge, title,
        countLine, viewStore, tilePrice, viewAll, chip;
    std::optional<Advance> nameAdvance, callSignAdvance, badgeAdvance, priceAdvance,
        quantityAdvance, metaAdvance;
    double viewStoreWidth = 0;
    double countdownRoom = 0;
    QHash<QString, double> badgeWidths;
    QHash<QString, QSizeF> levelSizes;

    double badgeWidth(const QString& label) {
        auto it = badgeWidths.find(label);
        if (it == badgeWidths.end()) it = badgeWidths.insert(label, badgeAdvance->of(label));
        return *it;
    }
    QSizeF levelSize(const std::optional<QString>& level, const QWidget* source) {
        if (!level) return {};
        const QString key = level->trimmed().toLower();
        auto it = levelSizes.find(key);
        if (it == levelSizes.end())
            it = levelSizes.insert(key, SellerLevelBadge::measure(level, source));
        return *it;
    }
};

CardMetrics& metricsOf(const QWidget* source) {
    static std::optional<std::pair<ZuvaTextStyles, ZuvaTokens>> measured;
    static CardMetrics metrics;
    const ZuvaTextStyles& styles = zuvaText(source);
    const ZuvaTokens& tokens = zuva(source);
    if (!measured || !(measured->first == styles) || !(measured->second == tokens)) {
        const CardStyles s = stylesOf(source);
        metrics = {s,
                   lineOf(s.name),
                   lineOf(s.price),
                   lineOf(s.quantity),
                   lineOf(s.meta),
                   lineOf(s.callSign),
                   lineOf(s.eyebrow),
                   lineOf(s.amount),
                   lineOf(s.countdown),
                   lineOf(s.badge),
                   lineOf(s.title),
                   lineOf(s.countLine),
                   lineOf(s.viewStore),
                   lineOf(s.tilePrice),
                   lineOf(s.viewAll),
                   lineOf(s.chip)};
        metrics.nameAdvance.emplace(s.name);
        metrics.callSignAdvance.emplace(s.callSign);
        metrics.badgeAdvance.emplace(s.badge);
        metrics.priceAdvance.emplace(s.price);
        metrics.quantityAdvance.emplace(s.quantity);
        metrics.metaAdvance.emplace(s.meta);
        metrics.viewStoreWidth = measureText(QStringLiteral("View store"), s.viewStore).width();
        // Room for the widest compact countdown a card may show.
        AuctionCountdown::Look widest;
        widest.left = std::chrono::hours(24 * 888 + 23);
        widest.textStyle = s.countdown;
        widest.compact = true;
        metrics.countdownRoom = AuctionCountdown::measure(widest, source).width();
        measured.emplace(styles, tokens);
    }
    return metrics;
}

QRectF centred(double left, double top, double lineHeight, double width, double height) {
    return QRectF(left, top + (lineHeight - height) / 2, width, height);
}

double badgeHeight(const CardMetrics& m) {
    return st::badgePadding.top() + std::max(m.badge, st::badgeIconSize) +
           st::badgePadding.bottom();
}

double badgeWidth(CardMetrics& m, const MarketCardBadge& badge) {
    return st::badgePadding.left() + st::badgeIconSize + st::badgeIconGap +
           m.badgeWidth(badge.label) + st::badgePadding.right();
}

// Badges wrapped onto lines from `top`; gives the bottom of the last line.
double flowBadges(CardMetrics& m, const QList<MarketCardBadge>& badges, double left, double right,
                  double top, QList<QRectF>& into) {
    if (badges.isEmpty()) return top;
    const double h = badgeHeight(m);
    double x = left;
    double y = top;
    for (const MarketCardBadge& badge : badges) {
        const double w = std::min(badgeWidth(m, badge), std::max(0.0, right - left));
        if (x > left && x + w > right) {
            x = left;
            y += h + st::badgeGap;
        }
        into.push_back(QRectF(x, y, w, h));
        x += w + st::badgeGap;
    }
    return y + h;
}

int nameLinesOf(const CardMetrics& m, const QString& name, double width) {
    if (name.contains(QLatin1Char('\n'))) return st::nameMaxLines;
    return m.nameAdvance->of(name) <= width ? 1 : st::nameMaxLines;
}

// The seller row: the call sign at the left, the level badge at the right.
double sellerRow(CardMetrics& m, MarketCardLayout& l, const QString& callSign,
                 const std::optional<QString>& level, double left, double right, double top,
                 const QWidget* source) {
    const QSizeF badge = m.levelSize(level, source);
    if (callSign.isEmpty() && badge.isEmpty()) return top;
    const double h = std::max(m.callSign, badge.height());
    if (!badge.isEmpty())
        l.level = centred(right - badge.width(), top, h, badge.width(), badge.height());
    if (!callSign.isEmpty()) {
        const double room = (badge.isEmpty() ? right : l.level.left() - st::sellerRowGap) - left;
        l.callSign =
            QRectF(left, top, std::clamp(m.callSignAdvance->of(callSign) + 1, 0.0, room), h);
    }
    return top + h + st::lineGap;
}

void placeActions(MarketCardLayout& l) {
    const double top = l.box.top() + st::actionInset;
    l.more = QRectF(l.box.right() - st::actionInset - st::actionButtonSide, top,
                    st::actionButtonSide, st::actionButtonSide);
    l.share = l.more.translated(-(st::actionButtonSide + st::actionGap), 0);
}

// The column beside the picture, filled from the top.
struct Column {
    double left, right, y;
};

// The picture, and the name at the top of the column beside it.
Column placePictureAndName(MarketCardLayout& l, const CardMetrics& m, const QString& name) {
    l.picture = QRectF(l.box.left() + st::cardPadding, l.box.top() + st::cardPadding,
                       st::pictureSide, st::pictureSide);
    const double left = l.picture.right() + st::columnGap;
    const double right = std::max(left, l.box.right() - st::cardPadding);
    const double nameWidth = std::max(0.0, right - left - st::nameActionsRoom);
    l.nameLines = nameLinesOf(m, name, nameWidth);
    l.name = QRectF(left, l.box.top() + st::cardPadding, nameWidth, l.nameLines * m.name);
    return {left, right, l.name.bottom() + st::lineGap};
}

// The seller row and the badges at the foot of the column, then the box
// around the taller of the column and the picture.
void finishColumn(CardMetrics& m, MarketCardLayout& l, Column c, const QString& callSign,
                  const std::optional<QString>& level, const QList<MarketCardBadge>& badges,
                  const QWidget* source) {
    c.y = sellerRow(m, l, callSign, level, c.left, c.right, c.y, source);
    const double bottom = badges.isEmpty() ? c.y - st::lineGap
                                           : flowBadges(m, badges, c.left, c.right, c.y, l.badges);
    const double content = std::max(st::pictureSide, bottom - (l.box.top() + st::cardPadding));
    l.box.setHeight(st::cardPadding + content + st::cardPadding);
    placeActions(l);
}

MarketCardLayout layOutListing(const ZuvaMarketCard::View& v, MarketCardLayout l, CardMetrics& m,
                               const QWidget* source) {
    Column c = placePictureAndName(l, m, v.name);
    const double left = c.left;
    const double right = c.right;
    double y = c.y;
    const double priceHeight = std::max(m.price, v.quantity.isEmpty() ? 0.0 : m.quantity);
    l.price = QRectF(left, y, right - left, priceHeight);
    // Single lines are measured here once, with a pixel to spare so that
    // drawing them never cuts them.
    l.priceWidth = m.priceAdvance->of(v.price) + 1;
    l.quantityWidth = v.quantity.isEmpty() ? 0 : m.quantityAdvance->of(v.quantity) + 1;
    y = l.price.bottom() + st::lineGap;
    l.meta = QRectF(left, y, right - left, std::max(m.meta, st::metaIconSize));
    l.locationWidth = v.location.isEmpty() ? 0 : m.metaAdvance->of(v.location) + 1;
    l.ageWidth = m.metaAdvance->of(v.timeAgo) + 1;
    c.y = l.meta.bottom() + st::lineGap;
    finishColumn(m, l, c, v.callSign, v.sellerLevel, v.badges, source);
    if (v.moreFromSeller) {
        const double h =
            st::chipPadding.top() + std::max(st::chipIconSize, m.chip) + st::chipPadding.bottom();
        l.chip = QRectF(l.box.left(), l.box.bottom() + st::chipGap, l.box.width(), h);
    }
    return l;
}

MarketCardLayout layOutAuction(const ZuvaAuctionCard::View& v, MarketCardLayout l, CardMetrics& m,
                               const QWidget* source) {
    Column c = placePictureAndName(l, m, v.name);
    const double left = c.left;
    const double right = c.right;
    const double y = c.y;
    // The price block and the countdown share their lower edge.
    const double countdownHeight = std::max(st::countdownIconSize, m.countdown);
    const double rowHeight = std::max(m.eyebrow + m.amount, countdownHeight);
    const double room = std::min(m.countdownRoom, right - left);
    l.countdown = QRectF(right - room, y + rowHeight - countdownHeight, room, countdownHeight);
    const double priceWidth = std::max(0.0, l.countdown.left() - st::sellerRowGap - left);
    l.amount = QRectF(left, y + rowHeight - m.amount, priceWidth, m.amount);
    l.eyebrow = QRectF(left, l.amount.top() - m.eyebrow, priceWidth, m.eyebrow);
    c.y = y + rowHeight + st::lineGap;
    finishColumn(m, l, c, v.callSign, v.sellerLevel, v.badges, source);
    return l;
}

MarketCardLayout layOutGroup(const SellerGroupCard::View& v, MarketCardLayout l, CardMetrics& m) {
    const double left = l.box.left() + st::cardPadding;
    const double right = l.box.right() - st::cardPadding;
    const double top = l.box.top() + st::cardPadding;
    if (!v.carousel) {
        const double textHeight = m.title + st::groupTextGap + m.countLine;
        const double h = std::max({st::compactAvatar, textHeight, st::compactThumb});
        l.avatar = centred(left, top, h, st::compactAvatar, st::compactAvatar);
        double x = right;
        for (qsizetype i = v.thumbnails.size() - 1; i >= 0; --i) {
            x -= st::compactThumb;
            l.thumbnails.prepend(centred(x, top, h, st::compactThumb, st::compactThumb));
            x -= st::thumbGap;
        }
        const double textLeft = l.avatar.right() + st::columnGap;
        const double textRight = v.thumbnails.isEmpty() ? right : x + st::thumbGap - st::columnGap;
        const double textTop = top + (h - textHeight) / 2;
        l.title = QRectF(textLeft, textTop, std::max(0.0, textRight - textLeft), m.title);
        l.subtitle =
            QRectF(textLeft, l.title.bottom() + st::groupTextGap, l.title.width(), m.countLine);
        l.box.setHeight(2 * st::cardPadding + h);
        return l;
    }
    const double headerHeight = std::max({st::carouselAvatar, m.title, m.viewStore});
    l.avatar = QRectF(left, top, st::carouselAvatar, st::carouselAvatar);
    const double storeWidth = m.viewStoreWidth + st::metaIconGap + st::viewStoreIconSize;
    l.viewStore = centred(right - storeWidth, top, headerHeight, storeWidth,
                          std::max(m.viewStore, st::viewStoreIconSize));
    const double titleLeft = l.avatar.right() + st::carouselHeaderGap;
    l.title =
        centred(titleLeft, top, headerHeight,
                std::max(0.0, l.viewStore.left() - st::carouselHeaderGap - titleLeft), m.title);
    l.header = QRectF(l.box.left(), l.box.top(), l.box.width(),
                      st::cardPadding + headerHeight + st::carouselHeaderGap / 2);
    // The strip runs to the panel's right edge.
    l.strip = QRectF(left, top + headerHeight + st::carouselHeaderGap, l.box.right() - left,
                     st::stripHeight);
    double x = 0;
    for (qsizetype i = 0; i < v.tiles.size(); ++i) {
        l.tiles.push_back(QRectF(x, 0, st::tileSide, st::tileSide));
        x += st::tileSide + st::tileGap;
    }
    l.viewAll = QRectF(x, 0, st::tileSide, st::tileSide);
    l.stripContentWidth = l.viewAll.right() + st::cardPadding;
    l.box.setHeight(l.strip.bottom() - l.box.top());
    return l;
}

// Painting.

struct ToneColors {
    Argb text, border, fill;
};

ToneColors toneOf(const ZuvaTokens& t, MarketCardTone tone) {
    switch (tone) {
        case MarketCardTone::voltage:
            return {zuva_contrast::textInk(
                        t.voltageDeep,
                        zuva_contrast::over(t.voltageDim, zuva_contrast::hardestGround(t))),
                    t.voltageDeep, t.voltageDim};
        case MarketCardTone::honor:
            return {t.honorDeep, t.honorDeep, t.honor.withOpacity(st::badgeOpacityHonor)};
        case MarketCardTone::mint:
            return {t.mintDeep, t.mintEdge, t.mintDim};
        case MarketCardTone::magma:
            return {t.magma, t.magma, t.magmaDim};
        case MarketCardTone::muted:
            break;
    }
    return {t.inkMute, t.line, t.paper2};
}

void paintBadges(QPainter& p, const QList<MarketCardBadge>& badges, const QList<QRectF>& rects,
                 const CardStyles& s, const ZuvaTokens& t) {
    for (qsizetype i = 0; i < badges.size() && i < rects.size(); ++i) {
        const MarketCardBadge& badge = badges[i];
        const QRectF& r = rects[i];
        const ToneColors c = toneOf(t, badge.tone);
        p.setPen(QPen(QColor(c.border), 1));
        p.setBrush(QColor(c.fill));
        const double radius = r.height() / 2 - 0.5;
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QRectF inner = r.marginsRemoved(st::badgePadding);
        paintZuvaIcon(p,
                      centred(inner.left(), inner.top(), inner.height(), st::badgeIconSize,
                              st::badgeIconSize),
                      badge.icon, st::badgeIconSize, c.text);
        const double textLeft = inner.left() + st::badgeIconSize + st::badgeIconGap;
        drawText(p,
                 QRectF(textLeft, inner.top(), std::max(0.0, inner.right() - textLeft + 1),
                        inner.height()),
                 badge.label, s.badge.withColor(c.text), Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
}

// Qt's raster engine hands a fill of more than about a hundred lines to its
// thread pool; a card's shapes are filled in bands below that, which on a
// busy machine costs far less than waking the pool for every shape.
template <typename Paint>
void inBands(QPainter& p, const QRectF& area, Paint paint) {
    constexpr double band = 64;
    if (area.height() <= band) return paint();
    for (double top = area.top(); top < area.bottom(); top += band) {
        p.save();
        p.setClipRect(QRectF(area.left() - 64, top, area.width() + 128, band), Qt::IntersectClip);
        paint();
        p.restore();
    }
}

// A picture clipped to a rounded box, or what stands for it.
void paintPicture(QPainter& p, const QRectF& box, double radius, const QString& url,
                  const MarketCardPaintState& state, const std::function<void()>& fallback) {
    std::optional<QImage> image;
    if (!url.isEmpty() && state.image) image = state.image(url, box.size());
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    inBands(p, box, [&] {
        p.save();
        p.setClipPath(clip, Qt::IntersectClip);
        if (image)
            AppImagePainting::paintImage(p, box, *image);
        else
            fallback();
        p.restore();
    });
}

ZuvaGridPainter& gridPainter() {
    static ZuvaGridPainter painter;
    return painter;
}

void paintMainPicture(QPainter& p, const QRectF& box, const QString& url, ZuvaIcon icon,
                      const MarketCardPaintState& state, const ZuvaTokens& t) {
    paintPicture(p, box, st::pictureRadius, url, state, [&] {
        p.fillRect(box, QColor(t.paper2));
        p.save();
        p.translate(box.topLeft());
        gridPainter().paint(p, box.size().toSize(), t.gridStroke);
        p.restore();
        paintZuvaIcon(p, box, icon, st::pictureIconSize, t.inkSoft);
    });
    inBands(p, box, [&] {
        p.setPen(QPen(QColor(t.line), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), st::pictureRadius - 0.5,
                          st::pictureRadius - 0.5);
    });
}

void paintThumb(QPainter& p, const QRectF& box, double radius, double iconSize, const QString& url,
                const MarketCardPaintState& state, const ZuvaTokens& t) {
    paintPicture(p, box, radius, url, state, [&] {
        p.fillRect(box, QColor(t.paper2));
        paintZuvaIcon(p, box, ZuvaIcons::picture, iconSize, t.inkSoft);
    });
}

void paintAvatar(QPainter& p, const QRectF& box, const QString& url,
                 const MarketCardPaintState& state, const ZuvaTokens& t) {
    const double icon = box.width() * st::avatarIconShare;
    paintPicture(p, box, box.width() / 2, url, state, [&] {
        if (url.isEmpty()) p.fillRect(box, QColor(t.paper2));
        paintZuvaIcon(p, box, ZuvaIcons::profile, icon, t.inkSoft);
    });
}

void paintActions(QPainter& p, const MarketCardLayout& l, const MarketCardPaintState& state,
                  const ZuvaTokens& t) {
    const std::pair<QRectF, std::pair<ZuvaIcon, MarketCardHitKind>> buttons[] = {
        {l.share, {ZuvaIcons::share, MarketCardHitKind::share}},
        {l.more, {ZuvaIcons::more, MarketCardHitKind::more}},
    };
    for (const auto& [rect, what] : buttons)
        MarketCardPainter::paintActionButton(p, rect, what.first,
                                             state.hoveredHit.kind == what.second, t);
}

void paintPanel(QPainter& p, const QRectF& box, bool active, bool tappable,
                const MarketCardPaintState& state, const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const ZuvaDecoration look = active ? ZuvaPanel::activeLook(t) : ZuvaPanel::inactiveLook(t);
    const QRectF glow = box.marginsAdded(zuvaShadowExtent(look.shadows));
    inBands(p, glow, [&] {
        look.paintBox(p, box, ZuvaPanel::radius);
        if (tappable)
            paintZuvaInk(p, box, ZuvaPanel::radius, state.hovered, state.pressed, {}, source);
        look.paintBorder(p, box, ZuvaPanel::radius);
    });
}

void paintSellerRow(QPainter& p, const MarketCardLayout& l, const QString& callSign,
                    const std::optional<QString>& level, const CardStyles& s,
                    const QWidget* source) {
    if (!l.callSign.isEmpty())
        drawText(p, l.callSign, callSign, s.callSign, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (!l.level.isEmpty())
        if (const auto spec = SellerLevelBadge::_specFor(level, zuva(source)))
            SellerLevelBadge::paint(p, l.level, *spec, source);
}

void paintListing(QPainter& p, const ZuvaMarketCard::View& v, const MarketCardLayout& l,
                  const MarketCardPaintState& state, const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const CardStyles& s = metricsOf(source).styles;
    paintPanel(p, l.box, false, true, state, source);
    paintMainPicture(p, l.picture, v.imageUrl, ZuvaIcons::picture, state, t);
    drawText(p, l.name, v.name, s.name, Qt::AlignLeft | Qt::AlignTop, l.nameLines);

    double priceWidth = l.priceWidth;
    if (!v.quantity.isEmpty()) {
        const double qty = l.quantityWidth;
        priceWidth = std::min(priceWidth, std::max(0.0, l.price.width() - qty - st::quantityGap));
        drawText(p,
                 QRectF(l.price.left() + priceWidth + st::quantityGap, l.price.top(), qty,
                        l.price.height()),
                 v.quantity, s.quantity, Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
    drawText(p,
             QRectF(l.price.left(), l.price.top(), std::min(priceWidth, l.price.width()),
                    l.price.height()),
             v.price, s.price, Qt::AlignLeft | Qt::AlignVCenter, 1);

    // Location (shrinks first), then the age.
    const QRectF& meta = l.meta;
    const double ageWidth = l.ageWidth;
    const double ageBlock = st::metaIconSize + st::metaIconGap + ageWidth;
    double x = meta.left();
    if (!v.location.isEmpty()) {
        const double room =
            meta.width() - ageBlock - st::metaItemGap - st::metaIconSize - st::metaIconGap;
        const double w =
            std::clamp(measureText(v.location, s.meta).width(), 0.0, std::max(0.0, room));
        paintZuvaIcon(p, centred(x, meta.top(), meta.height(), st::metaIconSize, st::metaIconSize),
                      ZuvaIcons::mapPin, st::metaIconSize, t.inkMute);
        x += st::metaIconSize + st::metaIconGap;
        drawText(p, QRectF(x, meta.top(), w, meta.height()), v.location, s.meta,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
        x += w + st::metaItemGap;
    }
    paintZuvaIcon(p, centred(x, meta.top(), meta.height(), st::metaIconSize, st::metaIconSize),
                  ZuvaIcons::clock, st::metaIconSize, t.inkMute);
    x += st::metaIconSize + st::metaIconGap;
    drawText(p, QRectF(x, meta.top(), std::max(0.0, meta.right() - x), meta.height()), v.timeAgo,
             s.meta, Qt::AlignLeft | Qt::AlignVCenter, 1);

    paintSellerRow(p, l, v.callSign, v.sellerLevel, s, source);
    paintBadges(p, v.badges, l.badges, s, t);
    paintActions(p, l, state, t);

    if (v.moreFromSeller && !l.chip.isEmpty()) {
        const QRectF& chip = l.chip;
        p.setPen(QPen(QColor(t.honorDeep.withOpacity(st::chipBorderOpacity)), 1));
        p.setBrush(QColor(t.honor.withOpacity(st::chipFillOpacity)));
        p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), st::chipRadius - 0.5,
                          st::chipRadius - 0.5);
        if (state.hoveredHit.kind == MarketCardHitKind::chip)
            paintZuvaInk(p, chip, st::chipRadius, true, state.pressed, {}, source);
        const QRectF inner = chip.marginsRemoved(st::chipPadding);
        const QRectF icon =
            centred(inner.left(), inner.top(), inner.height(), st::chipIconSize, st::chipIconSize);
        paintZuvaIcon(p, icon, ZuvaIcons::market, st::chipIconSize, t.honorDeep);
        const QRectF arrow = centred(inner.right() - st::chipIconSize, inner.top(), inner.height(),
                                     st::chipIconSize, st::chipIconSize);
        paintZuvaIcon(p, arrow, ZuvaIcons::arrowRight, st::chipIconSize, t.honorDeep);
        const double textLeft = icon.right() + st::chipIconGap;
        drawText(p,
                 QRectF(textLeft, inner.top(),
                        std::max(0.0, arrow.left() - st::chipIconGap - textLeft), inner.height()),
                 MoreFromSellerChip::text(*v.moreFromSeller), s.chip,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
}

void paintAuction(QPainter& p, const ZuvaAuctionCard::View& v, const MarketCardLayout& l,
                  const MarketCardPaintState& state, const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const CardStyles& s = metricsOf(source).styles;
    paintPanel(p, l.box, v.closingSoon, true, state, source);
    paintMainPicture(p, l.picture, v.imageUrl, ZuvaIcons::gavel, state, t);
    drawText(p, l.name, v.name, s.name, Qt::AlignLeft | Qt::AlignTop, l.nameLines);
    ZuvaEyebrow::paint(p, l.eyebrow, v.priceLabel, s.eyebrow);
    drawText(p, l.amount, v.amount, s.amount, Qt::AlignLeft | Qt::AlignVCenter, 1);
    AuctionCountdown::Look look;
    look.left = AuctionCountdown::timeLeft(v.endDate, state.now);
    look.textStyle = s.countdown;
    look.compact = true;
    const double width =
        std::min(AuctionCountdown::measure(look, source).width(), l.countdown.width());
    AuctionCountdown::paint(
        p, QRectF(l.countdown.right() - width, l.countdown.top(), width, l.countdown.height()),
        look, source);
    paintSellerRow(p, l, v.callSign, v.sellerLevel, s, source);
    paintBadges(p, v.badges, l.badges, s, t);
    paintActions(p, l, state, t);
}

void paintGroup(QPainter& p, const SellerGroupCard::View& v, const MarketCardLayout& l,
                const MarketCardPaintState& state, const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const CardStyles& s = metricsOf(source).styles;
    paintPanel(p, l.box, false, !v.carousel, state, source);
    paintAvatar(p, l.avatar, v.avatarUrl, state, t);
    drawText(p, l.title, v.callSign, s.title, Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (!v.carousel) {
        drawText(p, l.subtitle, v.countLine, s.countLine, Qt::AlignLeft | Qt::AlignVCenter, 1);
        for (qsizetype i = 0; i < v.thumbnails.size() && i < l.thumbnails.size(); ++i)
            paintThumb(p, l.thumbnails[i], st::compactThumbRadius, st::compactThumbIcon,
                       v.thumbnails[i], state, t);
        return;
    }
    drawText(
        p, QRectF(l.viewStore.left(), l.viewStore.top(), l.viewStore.width(), l.viewStore.height()),
        QStringLiteral("View store"), s.viewStore, Qt::AlignLeft | Qt::AlignVCenter, 1);
    paintZuvaIcon(p,
                  centred(l.viewStore.right() - st::viewStoreIconSize, l.viewStore.top(),
                          l.viewStore.height(), st::viewStoreIconSize, st::viewStoreIconSize),
                  ZuvaIcons::arrowRight, st::viewStoreIconSize, t.voltageDeep);

    // The strip, cut at the panel's edge and scrolled by its offset.
    QPainterPath clip;
    clip.addRoundedRect(l.box, ZuvaPanel::radius, ZuvaPanel::radius);
    p.save();
    p.setClipRect(l.strip, Qt::IntersectClip);
    p.setClipPath(clip, Qt::IntersectClip);
    const QPointF origin(l.strip.left() - state.stripOffset, l.strip.top());
    const double priceTop = st::tileSide + st::tilePriceGap;
    for (qsizetype i = 0; i < v.tiles.size() && i < l.tiles.size(); ++i) {
        const QRectF tile = l.tiles[i].translated(origin);
        if (tile.right() < l.strip.left() || tile.left() > l.strip.right()) continue;
        paintThumb(p, tile, st::tileRadius, st::tileIconSize, v.tiles[i].imageUrl, state, t);
        if (state.hoveredHit.kind == MarketCardHitKind::tile && state.hoveredHit.index == i)
            paintZuvaInk(p, tile, st::tileRadius, true, state.pressed, {}, source);
        if (!v.tiles[i].price.isEmpty())
            drawText(p,
                     QRectF(tile.left(), origin.y() + priceTop, tile.width(),
                            metricsOf(source).tilePrice),
                     v.tiles[i].price, s.tilePrice, Qt::AlignLeft | Qt::AlignVCenter, 1);
    }
    const QRectF all = l.viewAll.translated(origin);
    p.setPen(QPen(QColor(t.line), 1));
    p.setBrush(QColor(t.paper2));
    p.drawRoundedRect(all.adjusted(0.5, 0.5, -0.5, -0.5), st::tileRadius - 0.5,
                      st::tileRadius - 0.5);
    if (state.hoveredHit.kind == MarketCardHitKind::viewAll)
        paintZuvaInk(p, all, st::tileRadius, true, state.pressed, {}, source);
    const double labelHeight = metricsOf(source).viewAll;
    const double blockTop = all.top() + (all.height() - st::viewAllIconSize - 6 - labelHeight) / 2;
    paintZuvaIcon(p, QRectF(all.left(), blockTop, all.width(), st::viewAllIconSize),
                  ZuvaIcons::arrowRight, st::viewAllIconSize, t.voltageDeep);
    drawText(p, QRectF(all.left(), blockTop + st::viewAllIconSize + 6, all.width(), labelHeight),
             QStringLiteral("View all"), s.viewAll, Qt::AlignCenter, 1);
    p.restore();
}

}  // namespace

double MarketCardLayout::maxStripOffset() const {
    return std::max(0.0, stripContentWidth - strip.width());
}

ZuvaTextStyle MarketCardPainter::countdownStyle(const QWidget* source) {
    return zuvaMonoText(zuvaText(source), st::countdownSize, st::countdownWeight, zuva(source).ink);
}

void MarketCardPainter::paintActionButton(QPainter& p, const QRectF& box, ZuvaIcon icon, bool hot,
                                          const ZuvaTokens& t) {
    p.setPen(QPen(QColor(t.line), 1));
    p.setBrush(QColor(hot ? t.voltageDim : t.paper2));
    p.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    paintZuvaIcon(p, box, icon, st::actionIconSize, hot ? t.voltageDeep : t.inkMute);
}

MarketCardLayout MarketCardPainter::layOut(const MarketCardView& view, double width,
                                           const QWidget* source) {
    MarketCardLayout l;
    l.width = width;
    const QMargins& m = st::rowMargins;
    if (std::holds_alternative<std::monostate>(view)) return l;
    l.box = QRectF(m.left(), m.top(), std::max(0.0, width - m.left() - m.right()), 0);
    CardMetrics& metrics = metricsOf(source);
    if (const auto* listing = std::get_if<ZuvaMarketCard::View>(&view))
        l = layOutListing(*listing, l, metrics, source);
    else if (const auto* auction = std::get_if<ZuvaAuctionCard::View>(&view))
        l = layOutAuction(*auction, l, metrics, source);
    else if (const auto* group = std::get_if<SellerGroupCard::View>(&view))
        l = layOutGroup(*group, l, metrics);
    const double bottom = l.chip.isEmpty() ? l.box.bottom() : l.chip.bottom();
    l.height = std::ceil(bottom + m.bottom());
    if (const auto* auction = std::get_if<ZuvaAuctionCard::View>(&view);
        auction && auction->closingSoon) {
        const QMarginsF glow = zuvaShadowExtent(zuva(source).glowActive);
        const auto past = [](double reach, double room) {
            return std::max(0.0, std::ceil(reach - room));
        };
        l.overflow = QMarginsF(past(glow.left(), l.box.left()), past(glow.top(), l.box.top()),
                               past(glow.right(), width - l.box.right()),
                               past(glow.bottom(), l.height - l.box.bottom()));
    }
    return l;
}

void MarketCardPainter::paint(QPainter& p, const QPointF& origin, const MarketCardView& view,
                              const MarketCardLayout& layout, const MarketCardPaintState& state,
                              const QWidget* source) {
    if (std::holds_alternative<std::monostate>(view)) return;
    p.save();
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);
    if (const auto* listing = std::get_if<ZuvaMarketCard::View>(&view))
        paintListing(p, *listing, layout, state, source);
    else if (const auto* auction = std::get_if<ZuvaAuctionCard::View>(&view))
        paintAuction(p, *auction, layout, state, source);
    else if (const auto* group = std::get_if<SellerGroupCard::View>(&view))
        paintGroup(p, *group, layout, state, source);
    p.restore();
}

MarketCardHit MarketCardPainter::hitAt(const MarketCardView& view, const MarketCardLayout& l,
                                       const QPointF& at, double stripOffset) {
    using K = MarketCardHitKind;
    if (const auto* group = std::get_if<SellerGroupCard::View>(&view)) {
        if (!group->carousel) return l.box.contains(at) ? MarketCardHit{K::card} : MarketCardHit{};
        if (l.header.contains(at)) return {K::store};
        if (l.strip.contains(at)) {
            const QPointF inStrip = at - l.strip.topLeft() + QPointF(stripOffset, 0);
            for (qsizetype i = 0; i < l.tiles.size(); ++i)
                if (l.tiles[i].contains(inStrip)) return {K::tile, int(i)};
            if (l.viewAll.contains(inStrip)) return {K::viewAll};
        }
        return {};
    }
    if (std::holds_alternative<std::monostate>(view)) return {};
    if (l.share.contains(at)) return {K::share};
    if (l.more.contains(at)) return {K::more};
    if (!l.callSign.isEmpty() && l.callSign.contains(at)) return {K::callSign};
    if (!l.chip.isEmpty() && l.chip.contains(at)) return {K::chip};
    if (l.box.contains(at)) return {K::card};
    return {};
}

milliseconds MarketCardPainter::countdownLeft(const MarketCardView& view, const QDateTime& now) {
    const auto* auction = std::get_if<ZuvaAuctionCard::View>(&view);
    return auction ? AuctionCountdown::timeLeft(auction->endDate, now) : milliseconds(0);
}

std::optional<QImage> MarketCardPainter::cachedImage(const QString& url, const QSizeF& size,
                                                     qreal dpr, QObject* receiver,
                                                     std::function<void()> arrived) {
    if (url.isEmpty()) return std::nullopt;
    // The cache's key as AppImageRequest makes it, without working out the
    // address to fetch, which only a miss needs.
    const QSize target = size.toSize();
    const QString key = url + QLatin1Char('@') +
                        QString::number(int(std::lround(target.width() * dpr))) + QLatin1Char('x') +
                        QString::number(int(std::lround(target.height() * dpr)));
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    if (auto image = cache.find(key)) return image;
    // A picture that failed keeps its fallback instead of being asked for
    // again on every repaint.
    static QSet<QString> failed;
    if (failed.contains(key)) return std::nullopt;
    const auto request = AppImageRequest::of(url, target, dpr);
    if (!request) return std::nullopt;
    cache.request(*request, receiver,
                  [arrived = std::move(arrived)](const QString& key, const QImage& image) {
                      if (image.isNull())
                          failed.insert(key);
                      else if (arrived)
                          arrived();
                  });
    return std::nullopt;
}

}  // namespace vornex
