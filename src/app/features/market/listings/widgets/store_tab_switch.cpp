#include "features/market/listings/widgets/store_tab_switch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/listings/store_style.h"

namespace vornex {

namespace st = store_style;

namespace {

constexpr int switchGap = 8;

}  // namespace

StoreTabButton::StoreTabButton(QString label, ZuvaColor accent, QWidget* parent)
    : ZuvaSegmentButton(parent), _label(std::move(label)), _accent(accent) {
    setObjectName(QStringLiteral("store_tab_") + _label.toLower());
    setAccessibleName(_label);
}

void StoreTabButton::setCount(int count) {
    if (_count == count) return;
    _count = count;
    setAccessibleName(count ? _label + u' ' + QString::number(count) : _label);
    update();
}

Argb StoreTabButton::accent() const {
    return zuva(this).*_accent;
}

QSize StoreTabButton::sizeHint() const {
    return {int(std::ceil(measureText(_label, zuvaText(this).label).width())) + 64,
            st::switchHeight};
}

Argb StoreTabButton::selectedLabelInk(const ZuvaTokens& t, Argb accent) {
    using zuva_contrast::over;
    return zuva_contrast::textInk(accent, over(accent.withOpacity(st::tintOpacity), t.paper));
}

Argb StoreTabButton::badgeInk(const ZuvaTokens& t, Argb accent) {
    return zuva_contrast::textInk(0xFFFFFFFF, zuva_contrast::over(accent, t.paper));
}

void StoreTabButton::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    const double t = selectionTween().value();
    const Argb accent = this->accent();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, st::switchRadius, st::switchRadius);
    painter.fillPath(
        path, Argb::lerp(accent.withOpacity(0), accent.withOpacity(st::tintOpacity), t).color());
    painter.setPen(QPen(Argb::lerp(tokens.line, accent, t).color(), 1));
    painter.drawPath(path);
    paintInk(painter, box, st::switchRadius);

    ZuvaTextStyle label = zuvaText(this).label;
    label.color = Argb::lerp(tokens.inkSoft, selectedLabelInk(tokens, accent), t);
    const qreal labelWidth = measureText(_label, label).width();
    ZuvaTextStyle badge = zuvaText(this).caption;
    badge.color = badgeInk(tokens, accent);
    badge.weight = 700;
    const QString countText = QString::number(_count);
    const qreal badgeWidth =
        _count ? qMax<qreal>(st::badgeMinWidth, measureText(countText, badge).width() + 10) : 0;
    const qreal total = labelWidth + (_count ? st::badgeGap + badgeWidth : 0);
    const qreal x = box.center().x() - total / 2;
    drawText(painter, QRectF(x, box.top(), labelWidth + 1, box.height()), _label, label,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    if (_count) {
        const QRectF pill(x + labelWidth + st::badgeGap, box.center().y() - st::badgeRadius,
                          badgeWidth, 2 * st::badgeRadius);
        QPainterPath badgePath;
        badgePath.addRoundedRect(pill, st::badgeRadius, st::badgeRadius);
        painter.fillPath(badgePath, accent.color());
        drawText(painter, pill, countText, badge, Qt::AlignCenter, 1);
    }
}

StoreTabSwitch::StoreTabSwitch(std::function<void(int)> onChanged, QWidget* parent)
    : QWidget(parent),
      _active(new StoreTabButton(QStringLiteral("Active"), &ZuvaTokens::voltage)),
      _inactive(new StoreTabButton(QStringLiteral("Inactive"), &ZuvaTokens::grey)) {
    setObjectName(QStringLiteral("store_tabs"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::switchMargins);
    row->setSpacing(switchGap);
    for (StoreTabButton* part : {_active, _inactive}) {
        part->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(part, 1);
    }
    _active->setOnTap([onChanged] { onChanged(0); });
    _inactive->setOnTap([onChanged] { onChanged(1); });
    _active->setSelected(true);
}

void StoreTabSwitch::setSelected(int index) {
    _active->setSelected(index == 0);
    _inactive->setSelected(index == 1);
}

void StoreTabSwitch::setCounts(int active, int inactive) {
    _active->setCount(active);
    _inactive->setCount(inactive);
}

}  // namespace vornex
