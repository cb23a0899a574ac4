#include "core/widgets/zuva/zuva_step_scrubber.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/theme/zuva_style.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "core/widgets/zuva/zuva_shadow.h"

namespace vornex {

ZuvaStepScrubber::ZuvaStepScrubber(int current, int total, bool alert, double height,
                                   QWidget* parent)
    : QFrame(parent),
      _current(current),
      _total(total),
      _alert(alert),
      _height(height),
      _pulse(new ZuvaPulse(pulseHalfPeriod, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLayoutOverflow(this, overflow(height));
    connect(_pulse, &ZuvaPulse::changed, this, [this] { update(); });
    updatePulse();
}

void ZuvaStepScrubber::setSteps(int current, int total, bool alert) {
    _current = current;
    _total = total;
    _alert = alert;
    updatePulse();
    update();
}

void ZuvaStepScrubber::updatePulse() {
    // Only a halo that breathes needs frames.
    if (!_alert && !dotRect(QRectF(0, 0, 100, _height), _current, _total).isEmpty())
        _pulse->start();
    else
        _pulse->stop();
}

QSize ZuvaStepScrubber::sizeHint() const {
    const QMargins m = layoutOverflow(this);
    return QSize(120 + m.left() + m.right(), int(std::ceil(_height)) + m.top() + m.bottom());
}

QSize ZuvaStepScrubber::minimumSizeHint() const {
    const QMargins m = layoutOverflow(this);
    return QSize(m.left() + m.right(), sizeHint().height());
}

ZuvaStepScrubber::Tick ZuvaStepScrubber::tickAt(int index, int current) {
    if (index + 1 < current) return Tick::done;
    if (index + 1 == current) return Tick::now;
    return Tick::future;
}

double ZuvaStepScrubber::haloSpread(bool alert, double pulse) {
    return alert ? haloMin : haloMin + (haloMax - haloMin) * pulse;
}

QMargins ZuvaStepScrubber::overflow(double height) {
    const int side = int(std::ceil(dotSize / 2 + haloMax));
    const int vertical = int(std::ceil(std::max(0.0, dotSize / 2 + haloMax - height / 2)));
    return QMargins(side, vertical, side, vertical);
}

namespace {

double tickWidth(double width, int total) {
    return std::max(0.0, (width - ZuvaStepScrubber::tickGap * (total - 1)) / total);
}

}  // namespace

QRectF ZuvaStepScrubber::dotRect(const QRectF& rect, int current, int total) {
    if (total < 1 || current < 1 || current > total) return {};
    const double w = tickWidth(rect.width(), total);
    const QPointF centre(rect.left() + (current - 1) * (w + tickGap) + w / 2, rect.center().y());
    return QRectF(centre - QPointF(dotSize / 2, dotSize / 2), QSizeF(dotSize, dotSize));
}

void ZuvaStepScrubber::paint(QPainter& painter, const QRectF& rect, int current, int total,
                             bool alert, double pulse, const ZuvaTokens& tokens) {
    if (total < 1) return;
    const Argb accent = alert ? tokens.magma : tokens.voltage;
    const Argb halo = alert ? tokens.magmaDim : tokens.voltageDim;
    const double w = tickWidth(rect.width(), total);
    const double top = rect.center().y() - tickHeight / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < total; ++i) {
        painter.setBrush(QColor(tickAt(i, current) == Tick::future ? tokens.line : accent));
        painter.drawRoundedRect(QRectF(rect.left() + i * (w + tickGap), top, w, tickHeight), 2, 2);
    }
    const QRectF dot = dotRect(rect, current, total);
    if (!dot.isEmpty()) {
        paintZuvaShadow(painter, dot, dotSize / 2, {halo, {}, 0, haloSpread(alert, pulse)});
        painter.setBrush(QColor(accent));
        painter.drawEllipse(dot);
    }
    painter.restore();
}

void ZuvaStepScrubber::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box = QRectF(rect()).marginsRemoved(layoutOverflow(this).toMarginsF());
    paint(painter, box, _current, _total, _alert, _pulse->value(), zuva(this));
}

}  // namespace vornex
