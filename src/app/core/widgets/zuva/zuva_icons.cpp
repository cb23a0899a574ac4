/*
 * Paints icons as single characters of an icon font, either as plain text or as a filled
 * silhouette, and offers a small widget around the plain form. Both painters first work out the
 * font, its scale and the baseline through the same helper, so an icon sits in the same place
 * whichever way it is drawn. The widget looks up its colour in the theme at each paint and turns a
 * left press and release on itself into a call of its tap handler. A table of names and icons lets
 * callers go through the set.
 */
#include "core/widgets/zuva/zuva_icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "platform/fonts/font_size.h"

namespace vornex {

// A single QChar is one UTF-16 unit, so an icon's code point has to be 0xFFFF or lower. A null
// icon gives an empty string.
QString ZuvaIcon::text() const {
    return isNull() ? QString() : QString(QChar(codePoint));
}

namespace ZuvaIcons {

// The array is static, so the returned span stays valid after the call. An icon is missing from
// the listing until it has a row here, even if its constant exists.
std::span<const Entry> all() {
    static constexpr Entry entries[] = {
        {"search", search},
        {"close", close},
        {"back", back},
        {"forward", forward},
        {"check", check},
        {"caretDown", caretDown},
        {"paperclip", paperclip},
        {"microphone", microphone},
        {"send", send},
        {"plus", plus},
        {"minus", minus},
        {"silverTier", silverTier},
        {"goldTier", goldTier},
        {"platinumTier", platinumTier},
        {"diamondTier", diamondTier},
        {"superheroTier", superheroTier},
        {"legendaryTier", legendaryTier},
        {"godTier", godTier},
        {"offline", offline},
        {"failure", failure},
        {"retry", retry},
        {"brokenImage", brokenImage},
        {"chevronUp", chevronUp},
        {"chevron", chevron},
        {"checkCircle", checkCircle},
        {"palette", palette},
        {"bolt", bolt},
        {"lightMode", lightMode},
        {"darkMode", darkMode},
        {"alert", alert},
        {"mutedBell", mutedBell},
        {"yourTurn", yourTurn},
        {"completed", completed},
        {"email", email},
        {"password", password},
        {"showText", showText},
        {"hideText", hideText},
        {"noResults", noResults},
        {"market", market},
        {"deals", deals},
        {"academy", academy},
        {"airspace", airspace},
        {"newsFeed", newsFeed},
        {"profile", profile},
        {"league", league},
        {"admin", admin},
        {"aiTutor", aiTutor},
        {"settings", settings},
        {"remove", remove},
        {"restore", restore},
        {"refresh", refresh},
        {"ringingBell", ringingBell},
        {"product", product},
        {"picture", picture},
        {"mapPin", mapPin},
        {"clock", clock},
        {"timer", timer},
        {"extended", extended},
        {"arrowRight", arrowRight},
        {"gavel", gavel},
        {"share", share},
        {"more", more},
        {"sellTag", sellTag},
        {"buyRequest", buyRequest},
        {"exchange", exchange},
        {"condition", condition},
        {"category", category},
        {"messageForwarded", messageForwarded},
        {"reply", reply},
        {"sending", sending},
        {"delivered", delivered},
        {"chat", chat},
        {"aiLawyer", aiLawyer},
        {"messageDeleted", messageDeleted},
        {"joined", joined},
        {"pinned", pinned},
        {"copy", copy},
        {"edit", edit},
        {"housekeeping", housekeeping},
        {"shoppingBag", shoppingBag},
        {"camera", camera},
        {"signOut", signOut},
        {"phone", phone},
        {"youtube", youtube},
        {"instagram", instagram},
        {"sellerBadge", sellerBadge},
        {"star", star},
        {"courier", courier},
        {"mention", mention},
        {"like", like},
        {"comment", comment},
        {"bookmark", bookmark},
        {"question", question},
        {"filePdf", filePdf},
        {"fileDoc", fileDoc},
        {"fileXls", fileXls},
        {"filePpt", filePpt},
        {"fileZip", fileZip},
        {"file", file},
        {"play", play},
        {"pause", pause},
        {"videoOff", videoOff},
        {"arrowLeft", arrowLeft},
        {"myStore", myStore},
        {"verified", verified},
        {"trending", trending},
        {"rupee", rupee},
        {"creditCard", creditCard},
        {"videoCamera", videoCamera},
        {"wallet", wallet},
        {"numberSign", numberSign},
        {"calculator", calculator},
        {"money", money},
        {"moreVertical", moreVertical},
        {"cancelCircle", cancelCircle},
        {"allItems", allItems},
        {"allInclusive", allInclusive},
        {"filter", filter},
        {"listType", listType},
        {"vezazAzev", vezazAzev},
        {"auctionsManager", auctionsManager},
        {"categoryFlightController", categoryFlightController},
        {"categoryStacks", categoryStacks},
        {"categoryMotors", categoryMotors},
        {"categoryEsc", categoryEsc},
        {"categoryGoggles", categoryGoggles},
        {"categoryBattery", categoryBattery},
        {"categoryCamera", categoryCamera},
        {"categoryRadio", categoryRadio},
        {"categoryProps", categoryProps},
        {"categoryVideoLink", categoryVideoLink},
        {"categoryDrone", categoryDrone},
        {"categoryFrame", categoryFrame},
        {"categoryAntenna", categoryAntenna},
        {"categoryCombos", categoryCombos},
        {"categoryLeds", categoryLeds},
        {"categoryCables", categoryCables},
        {"categoryTools", categoryTools},
        {"categoryAccessories", categoryAccessories},
        {"categoryPdb", categoryPdb},
        {"categoryNutsBolts", categoryNutsBolts},
        {"categoryConnectors", categoryConnectors},
        {"category3dPrinting", category3dPrinting},
        {"categoryFixedWing", categoryFixedWing},
        {"language", language},
    };
    return entries;
}

}  // namespace ZuvaIcons

// The code points mean these icons only in this family; if Qt substitutes another font, they show
// as other glyphs or empty boxes.
QString zuvaIconFamily() {
    return QStringLiteral("Phosphor-Bold");
}

namespace {

// The icon font at `size` and where a glyph's baseline starts so that it
// sits centred in `box`.
struct PlacedGlyph {
    // Keep this declared before scale: members are initialised in declaration order, and the
    // scale's initialiser works on the font, which must already exist.
    QFont font;
    qreal scale;
    QPointF origin;

    PlacedGlyph(const QRectF& box, const QString& glyph, qreal size)
        : font(zuvaIconFamily()), scale(platform::setFontPixelSize(font, size)) {
        const QFontMetricsF metrics(font);
        // The set draws every glyph centred in its em square, which spans the
        // advance and ascent + descent: centring that square centres the icon.
        const qreal width = metrics.horizontalAdvance(glyph) * scale;
        const qreal height = (metrics.ascent() + metrics.descent()) * scale;
        // The baseline lies one ascent below the top of the centred square. In a 48 by 48 box at
        // 0,0, with scale 1, advance 24, ascent 20 and descent 4, x is 24 - 12 = 12 and y is 24 -
        // 12 + 20 = 32.
        origin = QPointF(box.center().x() - width / 2,
                         box.center().y() - height / 2 + metrics.ascent() * scale);
    }
};

}  // namespace

void paintZuvaIcon(QPainter& painter, const QRectF& box, ZuvaIcon icon, qreal size,
                   const QColor& colour) {
    if (icon.isNull() || size <= 0) return;
    const QString glyph = icon.text();
    const PlacedGlyph placed(box, glyph, size);
    painter.save();
    painter.setFont(placed.font);
    painter.setPen(colour);
    // The origin is in the caller's units, so the move comes before the scaling; the other way
    // round, the origin would be scaled too and the icon would leave its box's centre.
    painter.translate(placed.origin);
    painter.scale(placed.scale, placed.scale);
    painter.drawText(QPointF(0, 0), glyph);
    painter.restore();
}

// Paints the silhouette of an icon in one colour, with its inner holes closed. It turns the glyph
// into outlines, keeps the one with the largest bounding box and fills that alone, so parts drawn
// apart from the main outline do not appear.
void paintZuvaIconFilled(QPainter& painter, const QRectF& box, ZuvaIcon icon, qreal size,
                         const QColor& colour) {
    if (icon.isNull() || size <= 0) return;
    const QString glyph = icon.text();
    const PlacedGlyph placed(box, glyph, size);
    QPainterPath path;
    path.addText(QPointF(0, 0), placed.font, glyph);
    // A line icon is a ring: its widest outline is the shape to fill.
    QPolygonF outer;
    // Starting at zero with a strict comparison skips outlines without area and keeps the first of
    // equals. For a ring of 20 by 20 with a hole of 14 by 14, 400 beats 196 and the hole is
    // dropped. A glyph without outlines leaves the polygon empty, and nothing is painted.
    qreal outerArea = 0;
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        const QRectF bounds = polygon.boundingRect();
        if (bounds.width() * bounds.height() > outerArea) {
            outerArea = bounds.width() * bounds.height();
            outer = polygon;
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(placed.origin);
    painter.scale(placed.scale, placed.scale);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(outer);
    painter.restore();
}

ZuvaIconView::ZuvaIconView(ZuvaIcon icon, qreal size, ZuvaColor color, QWidget* parent)
    : QWidget(parent), _icon(icon), _size(size), _color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuvaIconView::setIcon(ZuvaIcon icon) {
    if (_icon == icon) return;
    _icon = icon;
    // A repaint is enough: the size hint depends on the icon size alone, not on which icon is
    // shown.
    update();
}

void ZuvaIconView::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    // An empty handler makes the view passive again and brings back the arrow cursor.
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize ZuvaIconView::sizeHint() const {
    // Rounded up so that a fractional size is not cut off: 17.5 asks for 18 px.
    const int side = qCeil(_size);
    return {side, side};
}

void ZuvaIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is held as a pointer to a member of the tokens, so it is resolved against the
    // current theme here and a repaint is enough to pick up a new one.
    paintZuvaIcon(painter, rect(), _icon, _size, (zuva(this).*_color).color());
}

void ZuvaIconView::mousePressEvent(QMouseEvent* event) {
    // Without a handler, or for another button, the press is left unaccepted and Qt passes it on
    // to the parent, so an icon inside a clickable row does not swallow the row's clicks.
    _pressed = _onTap && event->button() == Qt::LeftButton;
    event->setAccepted(_pressed);
}

void ZuvaIconView::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs an accepted press that began here and a release inside the view; dragging off
    // before letting go cancels it.
    const bool tapped = _pressed && rect().contains(event->position().toPoint());
    _pressed = false;
    if (!tapped) return;
    // The handler may replace itself or delete this widget.
    const auto onTap = _onTap;
    // Runs the local copy, because a handler that calls setOnTap would otherwise destroy the
    // function being executed. Nothing may touch a member after this call, as the view may be
    // gone.
    onTap();
}

}  // namespace vornex
