#include "features/market/listings/widgets/listing_sticky_actions.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/widgets/listing_detail_style.h"

namespace vornex {

namespace st = listing_detail_style;

namespace {

// A call to action's colours: the accent, the ink on it and its deep shade.
struct Accent {
    Argb fill;
    Argb ink;
    Argb deep;
};

Accent accentOf(const ZuvaTokens& t, bool sell) {
    if (sell) return {t.voltage, t.voltageInk, t.voltageDeep};
    return {t.honor, t.honorInk, t.honorDeep};
}

// The kit's drone loader drawn in the call to action's ink, which stands out
// on the accent where the loader's own voltage colours would not.
class CtaLoader : public ZuvaDroneLoader {
public:
    CtaLoader(bool sell, QWidget* parent)
        : ZuvaDroneLoader(st::ctaLoaderSize, parent), _sell(sell) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const Argb ink = accentOf(zuva(this), _sell).ink;
        QPainter p(this);
        const qreal side = loaderSize();
        paintDroneLoader(p, QPointF((width() - side) / 2, (height() - side) / 2), side, value(),
                         ink.withOpacity(0.2), ink, ink.withOpacity(0.6));
    }

private:
    bool _sell;
};

}  // namespace

ListingBookmarkButton::ListingBookmarkButton(std::function<void()> onTap, QWidget* parent)
    : ZuvaInkWell(parent) {
    setObjectName(QStringLiteral("listingBookmark"));
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Bookmark"));
    setFixedSize(st::actionHeight, st::actionHeight);
}

void ListingBookmarkButton::setOn(bool on) {
    if (_on == on) return;
    _on = on;
    update();
}

QSize ListingBookmarkButton::sizeHint() const {
    return {st::actionHeight, st::actionHeight};
}

void ListingBookmarkButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(t.lineStrong.color(), 1));
    p.setBrush(t.paper2.color());
    p.drawRoundedRect(box, st::bookmarkRadius, st::bookmarkRadius);
    paintInk(p, box, st::bookmarkRadius);
    if (_on) {
        paintZuvaIconFilled(p, box, ZuvaIcons::bookmark, st::bookmarkIconSize,
                            t.voltageDeep.color());
    } else {
        paintZuvaIcon(p, box, ZuvaIcons::bookmark, st::bookmarkIconSize, t.ink.color());
    }
    paintFocusRing(p, box, st::bookmarkRadius, t.paper2);
}

PaStickyCta::PaStickyCta(bool sell, QString price, bool sold, std::function<void()> onTap,
                         QWidget* parent)
    : ZuvaInkWell(parent),
      _sell(sell),
      _price(std::move(price)),
      _sold(sold),
      _press(new ZuvaTween(this, st::ctaPressDuration)),
      _loader(new CtaLoader(sell, this)) {
    setObjectName(QStringLiteral("paStickyCta"));
    setOnTap(std::move(onTap));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(st::actionHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _loader->hide();
    updateEnabled();
}

QString PaStickyCta::label() const {
    return _sell ? QStringLiteral("BUY WITH PACTORA") : QStringLiteral("SELL WITH PACTORA");
}

void PaStickyCta::setCreating(bool creating) {
    if (_creating == creating) return;
    _creating = creating;
    _loader->setVisible(creating);
    updateEnabled();
    update();
}

void PaStickyCta::updateEnabled() {
    setEnabled(!_creating && !_sold);
}

double PaStickyCta::pressedness() const {
    return _press->value();
}

QSize PaStickyCta::sizeHint() const {
    return {200, st::actionHeight};
}

void PaStickyCta::downChanged(bool down) {
    _press->animateTo(down ? 1 : 0);
}

void PaStickyCta::resizeEvent(QResizeEvent* event) {
    ZuvaInkWell::resizeEvent(event);
    _loader->setGeometry(rect());
}

void PaStickyCta::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    const Accent accent = accentOf(t, _sell);
    const double pressed = _press->value();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).translated(0, st::ctaPressedDrop * pressed);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, accent.fill.color());
    fill.setColorAt(0.85, accent.fill.color());
    fill.setColorAt(1, Argb::lerp(accent.deep, accent.fill, pressed).color());
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, st::ctaRadius, st::ctaRadius);
    paintFocusRing(p, box, st::ctaRadius, accent.fill);
    if (_creating) return;  // the loader stands in for the texts

    const ZuvaTextStyles& text = zuvaText(this);
    const ZuvaTextStyle eyebrow =
        zuvaMonoText(text, st::ctaEyebrowSize, 600, accent.ink.withOpacity(st::ctaEyebrowOpacity),
                     st::ctaEyebrowSpacing);
    const ZuvaTextStyle amount = zuvaMonoText(text, st::ctaPriceSize, 700, accent.ink);
    const QString& price = _price;
    const double top = measureText(label(), eyebrow).height();
    const double bottom = measureText(price, amount).height();
    const double y = box.top() + (box.height() - top - bottom) / 2;
    const QRectF inner = box.adjusted(8, 0, -8, 0);
    drawText(p, QRectF(inner.left(), y, inner.width(), top), label(), eyebrow, Qt::AlignHCenter, 1);
    drawText(p, QRectF(inner.left(), y + top, inner.width(), bottom), price, amount,
             Qt::AlignHCenter, 1);
}

ListingStickyActions::ListingStickyActions(ListingBookmarkButton* bookmark, PaStickyCta* cta,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("listingStickyActions"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::actionsPadding);
    row->setSpacing(st::actionsGap);
    row->addWidget(bookmark);
    row->addWidget(cta, 1);
}

void ListingStickyActions::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter p(this);
    p.fillRect(rect(), t.panel.color());
    p.fillRect(QRect(0, 0, width(), 1), t.line.color());
}

}  // namespace vornex
