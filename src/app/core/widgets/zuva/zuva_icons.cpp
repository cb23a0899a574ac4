#include "core/widgets/zuva/zuva_icons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include "platform/fonts/font_size.h"

namespace vornex {

QString ZuvaIcon::text() const {
    return isNull() ? QString() : QString(QChar(codePoint));
}

namespace ZuvaIcons {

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
        {"myStore", myStore},
        {"verified", verified},
    };
    return entries;
}

}  // namespace ZuvaIcons

QString zuvaIconFamily() {
    return QStringLiteral("Phosphor-Bold");
}

void paintZuvaIcon(QPainter& painter, const QRectF& box, ZuvaIcon icon, qreal size,
                   const QColor& colour) {
    if (icon.isNull() || size <= 0) return;
    QFont font(zuvaIconFamily());
    const qreal scale = platform::setFontPixelSize(font, size);
    const QFontMetricsF metrics(font);
    const QString glyph = icon.text();
    // The set draws every glyph centred in its em square, which spans the
    // advance and ascent + descent: centring that square centres the icon.
    const qreal width = metrics.horizontalAdvance(glyph) * scale;
    const qreal height = (metrics.ascent() + metrics.descent()) * scale;
    const QPointF origin(box.center().x() - width / 2,
                         box.center().y() - height / 2 + metrics.ascent() * scale);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.translate(origin);
    painter.scale(scale, scale);
    painter.drawText(QPointF(0, 0), glyph);
    painter.restore();
}

ZuvaIconView::ZuvaIconView(ZuvaIcon icon, qreal size, ZuvaColor color, QWidget* parent)
    : QWidget(parent), _icon(icon), _size(size), _color(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZuvaIconView::setIcon(ZuvaIcon icon) {
    if (_icon == icon) return;
    _icon = icon;
    update();
}

void ZuvaIconView::setOnTap(std::function<void()> onTap) {
    _onTap = std::move(onTap);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize ZuvaIconView::sizeHint() const {
    const int side = qCeil(_size);
    return {side, side};
}

void ZuvaIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintZuvaIcon(painter, rect(), _icon, _size, (zuva(this).*_color).color());
}

void ZuvaIconView::mousePressEvent(QMouseEvent* event) {
    _pressed = _onTap && event->button() == Qt::LeftButton;
    event->setAccepted(_pressed);
}

void ZuvaIconView::mouseReleaseEvent(QMouseEvent* event) {
    const bool tapped = _pressed && rect().contains(event->position().toPoint());
    _pressed = false;
    if (!tapped) return;
    // The handler may replace itself or delete this widget.
    const auto onTap = _onTap;
    onTap();
}

}  // namespace vornex
