/*
 * Shows who else is typing in a chat as one line of text beside a pill of three pulsing dots. The
 * provider's list reaches setUsers, both through a watch and through one read at construction, and
 * setUsers decides whether the line is visible and whether a TypingDots child exists. The dots run
 * on their own timers and repaint themselves, while the indicator paints just the text. Both sides
 * take their measurements from pillSize, so the text begins where the pill ends.
 */
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"

#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Starts from the theme's bodySmall, or a sans style when the theme has none. The colour is
// replaced in both cases, so the fallback's plain primary does not reach the screen. Clearing the
// line height leaves the line to its natural height, which sizeHint measures.
ZuvaTextStyle typingStyle(const QWidget* w) {
    const AppTheme& theme = appTheme(w);
    ZuvaTextStyle style = theme.textTheme.bodySmall.value_or(
        zuvaSansText(zuvaText(w), st::typingTextSize, 400, theme.colorScheme.primary));
    style.color = PactoraTypingIndicator::ink(theme);
    style.italic = true;
    style.lineHeight.reset();
    return style;
}

// Three dots, the two gaps between them and the padding. The dots' lift is not counted, so the
// vertical padding has to leave room for half of it above and below.
QSizeF pillSize() {
    const QMarginsF pad = st::typingPillPadding;
    return {3 * st::typingDot + 2 * st::typingDotGap + pad.left() + pad.right(),
            st::typingDot + pad.top() + pad.bottom()};
}

}  // namespace

TypingDots::TypingDots(Clock& clock, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("typing_dots"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int i = 0; i < 3; ++i) {
        // One cycle runs forward and back: 600 ms up, 600 ms down.
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(int(2 * st::typingDotCycle.count()));
        // A loop count of -1 repeats until the animation is stopped.
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
        _animations[std::size_t(i)] = animation;
        // The delays are 0, 1 and 2 staggers. Dot 0 starts inside the constructor, so isStarted(0)
        // is already true when it returns, while the others wait for the clock. Their handles are
        // kept in _starts so that pin can cancel a start that is still pending.
        const auto delay = i * st::typingDotStagger;
        if (delay.count() == 0)
            _start(i);
        else
            _starts[std::size_t(i)] = clock.schedule(delay, [this, i] { _start(i); });
    }
}

void TypingDots::_start(int dot) {
    // A pinned dot holds its given value, so a late start must not set its animation running.
    if (_pinned[std::size_t(dot)]) return;
    _animations[std::size_t(dot)]->start();
}

bool TypingDots::isStarted(int dot) const {
    return _animations[std::size_t(dot)]->state() == QAbstractAnimation::Running;
}

// The pin wins over the animation, and a dot whose delay has not run out rests at 0. Otherwise the
// animation's linear progress is folded into a rise and a fall, then eased.
double TypingDots::value(int dot) const {
    if (const auto pinned = _pinned[std::size_t(dot)]) return *pinned;
    const QVariantAnimation* animation = _animations[std::size_t(dot)];
    if (animation->state() == QAbstractAnimation::Stopped) return 0;
    const double t = animation->currentValue().toDouble();
    // Turns 0 to 1 into up and down again: t = 0.25 gives 0.5, t = 0.5 gives 1 and t = 0.75 gives
    // 0.5 once more. Both ends of the loop are 0, so it repeats without a jump.
    const double there = t < 0.5 ? 2 * t : 2 - 2 * t;
    return ZuvaCurves::easeInOut().valueForProgress(there);
}

// Cancels the pending starts as well as the running animations, since a dot may be in either
// state. Nothing in the class clears a pin, so the dots stay still for the rest of their life.
void TypingDots::pin(std::array<double, 3> values) {
    for (int i = 0; i < 3; ++i) {
        _starts[std::size_t(i)].cancel();
        _animations[std::size_t(i)]->stop();
        _pinned[std::size_t(i)] = values[std::size_t(i)];
    }
    update();
}

QSize TypingDots::sizeHint() const {
    const QSizeF size = pillSize();
    // Rounded up, so a fractional pill is not cut off at the right or bottom edge.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void TypingDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Argb primary = appTheme(this).colorScheme.primary;
    // Drawn from the origin at its exact size rather than over the widget's rect, so the dots'
    // offsets hold whatever size the widget is given. A radius of half the height makes the ends
    // fully round.
    const QRectF pill(QPointF(0, 0), pillSize());
    p.setPen(Qt::NoPen);
    p.setBrush(primary.withOpacity(st::typingPillFill).color());
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const QMarginsF pad = st::typingPillPadding;
    for (int i = 0; i < 3; ++i) {
        // At v = 0.5 the dot sits exactly at the top padding; at 0 it is half a lift below that
        // and at 1 half a lift above.
        const double v = value(i);
        // At rest a dot sits half its lift low, so the lift stays in the pill.
        const double top = pad.top() + st::typingDotLift / 2 - st::typingDotLift * v;
        const double left = pad.left() + i * (st::typingDot + st::typingDotGap);
        // Opacity follows the same value as the height: 0.4 at rest, 0.7 halfway and 1 at the top.
        p.setBrush(primary.withOpacity(0.4 + 0.6 * v).color());
        p.drawEllipse(QRectF(left, top, st::typingDot, st::typingDot));
    }
}

// Names follow the order of the list. The default case begins at three users, so the number of
// others is at least 2 and the plural holds: four users give the first name "and 3 others".
QString typingText(const std::vector<TypingUser>& users) {
    switch (users.size()) {
        case 0:
            return {};
        case 1:
            return users[0].callSign + QStringLiteral(" is typing");
        case 2:
            return users[0].callSign + QStringLiteral(" and ") + users[1].callSign +
                   QStringLiteral(" are typing");
        default:
            return users[0].callSign + QStringLiteral(" and ") + QString::number(users.size() - 1) +
                   QStringLiteral(" others are typing");
    }
}

PactoraTypingIndicator::PactoraTypingIndicator(ProviderContainer& container, const QString& paID,
                                               QWidget* parent)
    : QWidget(parent), _clock(container.clock()) {
    setObjectName(QStringLiteral("typing_indicator"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Stays hidden until setUsers gets somebody. With an empty id nothing is watched, so only a
    // direct call to setUsers can show it.
    hide();
    if (paID.isEmpty()) return;
    // Who else types is an extra: without the document store the chat goes on.
    try {
        _typing = container.watch(typingUsersProvider(paID),
                                  [this](const AsyncValue<std::vector<TypingUser>>& v) {
                                      // A value that comes with a loading or error state is
                                      // treated as an empty list, so stale names are not left
                                      // standing.
                                      setUsers(v.hasValue() && !v.isLoading() && !v.hasError()
                                                   ? v.value()
                                                   : std::vector<TypingUser>());
                                  });
        // Picks up a list that is already there when the watch begins. If the same list also comes
        // through the callback no harm is done, since setUsers keeps the dots it has.
        const auto now = container.read(typingUsersProvider(paID));
        if (now.hasValue() && !now.isLoading() && !now.hasError()) setUsers(now.value());
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("Deal chat without its typing indicator: ") +
                         QString::fromUtf8(e.what()));
    }
}

Argb PactoraTypingIndicator::ink(const AppTheme& theme) {
    return zuva_contrast::textInk(theme.colorScheme.primary, zuva_contrast::pageGround(theme));
}

// Dots are made when the list goes from empty to filled and deleted when it empties again. Going
// from one typist to two keeps the same dots, so their rhythm is not restarted. The pointer is set
// to null before the old dots are destroyed, so dots() and resizeEvent cannot meet a dead widget.
void PactoraTypingIndicator::setUsers(const std::vector<TypingUser>& users) {
    const bool wasShown = !_users.empty();
    _users = users;
    const bool shown = !_users.empty();
    if (shown && !wasShown) {
        _dots = new TypingDots(_clock, this);
        // Qt does not show a child added to a parent that is already visible, so it is shown
        // explicitly.
        _dots->show();
    } else if (!shown && wasShown) {
        // The dots go with everything they run.
        delete std::exchange(_dots, nullptr);
    }
    setAccessibleName(text());
    setVisible(shown);
    updateGeometry();
    update();
    // New dots need a position even when this widget's size does not change and Qt sends no
    // resize. The handler ignores its argument, so null will do.
    if (_dots) resizeEvent(nullptr);
}

// Uses the height of an "M" rather than of the current text, so the height does not vary with the
// names. The taller of pill and line decides.
QSize PactoraTypingIndicator::sizeHint() const {
    const QMargins pad = st::typingPadding;
    const double line = measureText(QStringLiteral("M"), typingStyle(this)).height();
    const double height = std::max(pillSize().height(), line);
    return {320, int(std::ceil(height)) + pad.top() + pad.bottom()};
}

bool PactoraTypingIndicator::event(QEvent* event) {
    // A new theme can bring other font metrics, and the height comes from them.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void PactoraTypingIndicator::resizeEvent(QResizeEvent*) {
    if (!_dots) return;
    const QMargins pad = st::typingPadding;
    const QSize size = _dots->sizeHint();
    _dots->setGeometry(pad.left(), (height() - size.height()) / 2, size.width(), size.height());
}

void PactoraTypingIndicator::paintEvent(QPaintEvent*) {
    if (_users.empty()) return;
    QPainter p(this);
    const QMargins pad = st::typingPadding;
    const double left = pad.left() + pillSize().width() + st::typingTextGap;
    // The width is held at 0 when the widget is narrower than the padding, pill and gap together.
    const QRectF line(left, pad.top(), std::max(0.0, width() - pad.right() - left),
                      height() - pad.top() - pad.bottom());
    drawText(p, line, text(), typingStyle(this), Qt::AlignLeft | Qt::AlignVCenter, 1);
}

}  // namespace vornex
