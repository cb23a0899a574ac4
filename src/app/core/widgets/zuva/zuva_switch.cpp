#include "core/widgets/zuva/zuva_switch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_theme.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_motion.h"

namespace vornex {
namespace {

constexpr qreal thumbOff = 16;
constexpr qreal thumbOn = 24;
constexpr qreal outlineWidth = 2;

}  // namespace

ZuvaSwitch::ZuvaSwitch(bool value, std::function<void(bool)> onChanged, ZuvaSwitchColors colors,
                       QWidget* parent)
    : QWidget(parent),
      _value(value),
      _onChanged(std::move(onChanged)),
      _colors(colors),
      _position(new ZuvaTween(this, std::chrono::milliseconds(140), value ? 1 : 0,
                              ZuvaCurves::easeOut())) {
    setFixedSize(trackSize);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ZuvaSwitch::setValue(bool value) {
    if (_value == value) return;
    _value = value;
    _position->animateTo(value ? 1 : 0);
}

void ZuvaSwitch::setColors(ZuvaSwitchColors colors) {
    _colors = colors;
    update();
}

QColor ZuvaSwitch::thumbColor(bool on) const {
    const auto& color = on ? _colors.thumbOn : _colors.thumbOff;
    if (color) return (zuva(this).*(*color)).color();
    return appTheme(this).switchTheme.thumb.resolve(on).color();
}

QColor ZuvaSwitch::trackColor(bool on) const {
    const auto& color = on ? _colors.trackOn : _colors.trackOff;
    if (color) return (zuva(this).*(*color)).color();
    return appTheme(this).switchTheme.track.resolve(on).color();
}

QColor ZuvaSwitch::outlineColor(bool on) const {
    const auto& color = on ? _colors.outlineOn : _colors.outlineOff;
    if (color) return (zuva(this).*(*color)).color();
    return trackColor(on);
}

static QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

void ZuvaSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = _position->value();
    const QRectF track = QRectF(rect()).adjusted(outlineWidth / 2, outlineWidth / 2,
                                                 -outlineWidth / 2, -outlineWidth / 2);
    painter.setPen(QPen(blend(outlineColor(false), outlineColor(true), t), outlineWidth));
    painter.setBrush(blend(trackColor(false), trackColor(true), t));
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal diameter = thumbOff + (thumbOn - thumbOff) * t;
    const qreal centreX = height() / 2.0 + (width() - height()) * t;
    painter.setPen(Qt::NoPen);
    painter.setBrush(blend(thumbColor(false), thumbColor(true), t));
    painter.drawEllipse(QPointF(centreX, height() / 2.0), diameter / 2, diameter / 2);
}

void ZuvaSwitch::mousePressEvent(QMouseEvent* event) {
    _pressed = event->button() == Qt::LeftButton && isEnabled();
    event->accept();
}

void ZuvaSwitch::mouseReleaseEvent(QMouseEvent* event) {
    if (std::exchange(_pressed, false) && rect().contains(event->position().toPoint())) flip();
    event->accept();
}

void ZuvaSwitch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        flip();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZuvaSwitch::flip() {
    if (isEnabled() && _onChanged) _onChanged(!_value);
}

}  // namespace vornex
