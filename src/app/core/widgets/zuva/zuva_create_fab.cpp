/*
 * Draws the round create button and runs the group that unfolds a menu of actions above it. With
 * exactly one action the button runs it directly; otherwise it toggles the menu. `_open` says
 * where the menu is heading and the tween `_t` how far it has got: _toggle() and _close() set
 * both, and each change of the tween calls place(), which derives geometry, icon, visibility,
 * focus and mask again. A tapped row goes through _runRow(), which starts closing the menu before
 * it runs the action.
 */
#include "core/widgets/zuva/zuva_create_fab.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/navigation/navigator.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "platform/haptics/haptics.h"

namespace vornex {
namespace {

using namespace std::chrono_literals;

constexpr auto turnDuration = 220ms;
constexpr auto pressDuration = 110ms;
constexpr auto decorationDuration = 150ms;
constexpr auto groupDuration = 220ms;
constexpr double pressedScale = 0.92;
constexpr double rimWidth = 1.5;
constexpr double iconSize = 24;
constexpr double scrimOpacity = 0.42;
// Progress from which rows take taps and Tab focus. It sits just under 1, so they respond in the
// last moments of the unfolding.
constexpr double tapThreshold = 0.99;
constexpr double closeIconFrom = 0.5;
constexpr double openTurns = 0.125;
constexpr int menuAboveButton = 64;
constexpr int rowGap = 12;
constexpr int rowSlide = 12;

// A menu row: label chip, then the round icon button.
constexpr int rowButtonSide = 44;
constexpr double rowIconSize = 18;
constexpr int rowLabelGap = 10;
constexpr int labelPadding = 10;
constexpr int labelHeight = 30;
constexpr double labelRadius = 8;
constexpr double labelTextSize = 13;
constexpr int labelTextWeight = 600;
// Room around a row's visible box for the glow of its round button; sizeHint() adds it on both
// sides and place() takes it off again.
constexpr int rowOverflow = 12;

}  // namespace

// Neutral leaves the switch and gets the plain ink. With no default label, compilers that check
// enum switches can report a tone added later but not handled here.
Argb zuvaFabToneColour(const ZuvaTokens& tokens, ZuvaFabActionTone tone) {
    switch (tone) {
        case ZuvaFabActionTone::voltage:
            return tokens.voltage;
        case ZuvaFabActionTone::honor:
            return tokens.honor;
        case ZuvaFabActionTone::magma:
            return tokens.magma;
        case ZuvaFabActionTone::mint:
            return tokens.mint;
        case ZuvaFabActionTone::neutral:
            break;
    }
    return tokens.ink;
}

ZuvaCreateFab::ZuvaCreateFab(ZuvaIcon icon, std::function<void()> onPressed, double turns,
                             QWidget* parent)
    : ZuvaInkWell(parent),
      _icon(icon),
      _scale(new ZuvaTween(this, pressDuration, 1, ZuvaCurves::easeOut())),
      _turns(new ZuvaTween(this, turnDuration, turns, ZuvaCurves::easeOut())),
      _glow(new ZuvaTween(this, decorationDuration, 0, ZuvaCurves::easeOut())) {
    setObjectName(QStringLiteral("zuva_create_fab"));
    // The widget is larger than the disc by `overflow` on each side, leaving room for the shadows.
    // Code that positions the button has to allow for this margin, as place() does.
    setLayoutOverflow(this, QMargins(overflow, overflow, overflow, overflow));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setOnPressed(std::move(onPressed));
}

void ZuvaCreateFab::setIcon(ZuvaIcon icon) {
    if (_icon == icon) return;
    _icon = icon;
    update();
}

// An empty function also empties the tap handler, so a button without an action gives no haptic
// tick.
void ZuvaCreateFab::setOnPressed(std::function<void()> onPressed) {
    _onPressed = std::move(onPressed);
    if (!_onPressed) return setOnTap({});
    setOnTap([this] {
        platform::Haptics::instance().lightImpact();
        // The handler may delete this button: nothing after it.
        const auto pressed = _onPressed;
        // Called through the local copy, so the callable stays alive even if the handler replaces
        // itself with setOnPressed() or deletes the button.
        pressed();
    });
}

void ZuvaCreateFab::setTurns(double turns) {
    _turns->animateTo(turns);
}

QSize ZuvaCreateFab::sizeHint() const {
    return {side + 2 * overflow, side + 2 * overflow};
}

// Press and release run the same two tweens in opposite directions; the shrink takes 110 ms and
// the glow 150 ms, so the glow settles last.
void ZuvaCreateFab::downChanged(bool down) {
    _scale->animateTo(down ? pressedScale : 1.0);
    _glow->animateTo(down ? 1.0 : 0.0);
}

void ZuvaCreateFab::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(boxRect());
    const QPointF centre = box.center();
    const qreal radius = box.width() / 2;
    // Moving the origin to the centre and back makes the disc shrink around its middle rather than
    // towards the widget's corner. The scale stays in force for everything painted below.
    painter.translate(centre);
    painter.scale(_scale->value(), _scale->value());
    painter.translate(-centre);

    // Cross-fades two sets of shadows: at 0.25 the resting pair is painted at opacity 0.75 and the
    // glow at 0.25. The clamp keeps both opacities within 0 to 1.
    const double glow = std::clamp(_glow->value(), 0.0, 1.0);
    const std::array<BoxShadow, 2> resting{
        BoxShadow{t.voltageDeep.withOpacity(0.3), QPointF(0, 2), 0, 0},
        BoxShadow{Argb(0xFF000000).withOpacity(0.12), QPointF(0, 3), 6, 0}};
    if (glow < 1) {
        painter.setOpacity(1 - glow);
        paintZuvaShadows(painter, box, radius, resting);
    }
    if (glow > 0) {
        painter.setOpacity(glow);
        paintZuvaShadow(painter, box, radius, {t.voltageGlow.withOpacity(0.45), {}, 10, 0});
    }
    // Without this reset the disc and icon would be painted at the opacity of the last shadow.
    painter.setOpacity(1);
    painter.setPen(QPen(t.voltageDeep.color(), rimWidth));
    painter.setBrush(t.voltage.color());
    // A pen is centred on its path, so moving in by half its width (0.75) keeps the whole rim
    // inside the box.
    const qreal inset = rimWidth / 2;
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    paintFocusRing(painter, box, radius, t.voltage);

    // The rotation comes after the disc, shadows and focus ring, so it turns the icon alone. Turns
    // are whole revolutions: 0.125 gives 45 degrees.
    painter.translate(centre);
    painter.rotate(_turns->value() * 360);
    painter.translate(-centre);
    paintZuvaIcon(painter, box, _icon, iconSize, t.voltageInk.color());
}

namespace {

// One row of the unfolded menu: the action's label on a small card and its
// round icon button, faded by the group's progress. A click anywhere on it
// runs the row (the group decides whether it counts).
class ActionRow : public ZuvaInkWell {
public:
    // `progress` is the group's tween, borrowed and read at each paint, so it must live as long as
    // the row does. The row does not watch it for changes; place() asks for the repaint.
    ActionRow(const ZuvaFabAction& action, const ZuvaTween* progress, std::function<void()> run)
        : _action(action), _progress(progress) {
        setObjectName(QStringLiteral("fab_action_") + action.label);
        setAccessibleName(action.label);
        setLayoutOverflow(this, QMargins(rowOverflow, rowOverflow, rowOverflow, rowOverflow));
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(run));
    }

    QSize sizeHint() const override {
        const QSizeF label = measureText(_action.label, labelStyle());
        // The label's width is rounded up so the text is not cut. A label 60.2 wide gives 61 + 20
        // + 10 + 44 + 24 = 159, and the height is 44 + 24 = 68.
        const int width = int(std::ceil(label.width())) + 2 * labelPadding + rowLabelGap +
                          rowButtonSide + 2 * rowOverflow;
        return {width, rowButtonSide + 2 * rowOverflow};
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
            updateGeometry();
        return ZuvaInkWell::event(event);
    }

    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set once, ahead of all painting, so the card, glow, icon and focus ring fade together.
        painter.setOpacity(std::clamp(_progress->value(), 0.0, 1.0));
        const QRectF box(boxRect());
        const QRectF button(box.right() + 1 - rowButtonSide, box.top(), rowButtonSide,
                            rowButtonSide);
        const QRectF label(box.left(), box.center().y() - labelHeight / 2.0,
                           button.left() - rowLabelGap - box.left(), labelHeight);
        const Argb tone = zuvaFabToneColour(t, _action.tone);

        painter.setPen(QPen(t.line.color(), 1));
        painter.setBrush(t.panel.color());
        painter.drawRoundedRect(label.adjusted(0.5, 0.5, -0.5, -0.5), labelRadius, labelRadius);
        paintInk(painter, label, labelRadius);
        drawText(painter, label, _action.label, labelStyle().withColor(t.ink), Qt::AlignCenter);

        paintZuvaShadow(painter, button, rowButtonSide / 2.0, {tone.withOpacity(0.25), {}, 12, -2});
        painter.setPen(QPen(tone.color(), 1));
        painter.setBrush(t.panel.color());
        painter.drawEllipse(button.adjusted(0.5, 0.5, -0.5, -0.5));
        paintZuvaIcon(painter, button, _action.icon, rowIconSize, tone.color());
        paintFocusRing(painter, label, labelRadius, t.panel);
    }

private:
    ZuvaTextStyle labelStyle() const {
        return zuvaSansText(zuvaText(this), labelTextSize, labelTextWeight, zuva(this).ink);
    }

    ZuvaFabAction _action;
    const ZuvaTween* _progress;
};

}  // namespace

ZuvaFabGroup::ZuvaFabGroup(std::vector<ZuvaFabAction> actions, qreal bottom, QWidget* parent)
    : QWidget(parent),
      _actions(std::move(actions)),
      _bottom(bottom),
      _t(new ZuvaTween(this, groupDuration)),
      _button(nullptr) {
    setObjectName(QStringLiteral("zuva_fab_group"));
    if (_actions.size() == 1) {
        _button = new ZuvaCreateFab(_actions.front().icon, _actions.front().onTap, 0, this);
    } else {
        _button = new ZuvaCreateFab(
            ZuvaIcons::plus, [this] { _toggle(); }, 0, this);
        // Each row captures its index, and _runRow() looks the action up by it, so `_actions` must
        // keep its order once the rows exist.
        for (int i = 0; i < int(_actions.size()); ++i) {
            auto* row = new ActionRow(_actions[size_t(i)], _t, [this, i] { _runRow(i); });
            row->setParent(this);
            row->hide();
            _rows << row;
        }
    }
    _button->setAccessibleName(QStringLiteral("Create"));
    connect(_t, &ZuvaTween::valueChanged, this, [this] { place(); });
    // The first call also sets the mask, so the closed group does not block clicks from the start.
    place();
}

// May be called in mid-animation, which just sends the tween the other way. place() is called at
// once because `_open` has changed even if the progress has not: on closing, the rows lose Tab
// focus before the tween moves.
void ZuvaFabGroup::_toggle() {
    _open = !_open;
    _t->animateTo(_open ? 1.0 : 0.0);
    place();
}

void ZuvaFabGroup::_close() {
    if (!_open) return;
    _open = false;
    _t->animateTo(0.0);
    place();
}

void ZuvaFabGroup::_runRow(int index) {
    // Still unfolding: the rows are not there to be chosen yet.
    if (_t->value() < tapThreshold || index < 0 || index >= int(_actions.size())) return;
    // Copied before the menu closes and called last, so the action may delete the group: nothing
    // here touches a member afterwards.
    const std::function<void()> onTap = _actions[size_t(index)].onTap;
    _close();
    if (onTap) onTap();
}

// Works everything out afresh from the size, `_open` and the tween, so it can be called at any
// time and in any state.
void ZuvaFabGroup::place() {
    const double t = _t->value();
    const QRect box(width() - rightInset - ZuvaCreateFab::side,
                    height() - int(std::lround(_bottom)) - ZuvaCreateFab::side, ZuvaCreateFab::side,
                    ZuvaCreateFab::side);
    const int o = ZuvaCreateFab::overflow;
    // Grown by the overflow so that the visible disc, not the widget's edge, lands on `box`.
    _button->setGeometry(box.adjusted(-o, -o, o, o));
    // A group with a single action has no rows, and its button keeps that action's icon unturned.
    if (!_rows.isEmpty()) {
        _button->setIcon(t > closeIconFrom ? ZuvaIcons::close : ZuvaIcons::plus);
        _button->setTurns(t * openTurns);
    }

    // The column ends `bottom` + 64 from the bottom edge, each row followed by the gap.
    int columnHeight = 0;
    // Each row counts its visible height plus the gap: 68 - 24 + 12 = 56. With two rows, a height
    // of 800 and a bottom of 20, the column starts at 800 - 20 - 64 - 112 = 604.
    for (ZuvaInkWell* row : _rows)
        columnHeight += row->sizeHint().height() - 2 * rowOverflow + rowGap;
    int top = height() - int(std::lround(_bottom)) - menuAboveButton - columnHeight;
    // Follows the progress and not `_open`, so the rows and scrim stay until the menu has finished
    // folding.
    const bool shown = t > 0;
    for (int i = 0; i < _rows.size(); ++i) {
        ZuvaInkWell* row = _rows[i];
        const QSize size = row->sizeHint();
        // Lower rows travel further: at progress 0 the first three sit 12, 24 and 36 pixels below
        // their places, at 0.5 they sit 6, 12 and 18 below, and at 1 they have arrived.
        const int shift = int(std::lround((1 - t) * rowSlide * (i + 1)));
        // Adding the overflow back lets the row's empty margin run past the inset, so its visible
        // right edge lines up with the button's.
        row->setGeometry(width() - rightInset - size.width() + rowOverflow,
                         top - rowOverflow + shift, size.width(), size.height());
        top += size.height() - 2 * rowOverflow + rowGap;
        row->setVisible(shown);
        // Only an open menu takes the keyboard.
        row->setFocusPolicy(_open && t >= tapThreshold ? Qt::TabFocus : Qt::NoFocus);
        // The opacity depends on the progress, so a row needs repainting even when its rounded
        // position has not moved.
        row->update();
    }
    // Closed, only the button takes clicks; open, the scrim takes the rest.
    if (shown)
        clearMask();
    else
        setMask(QRegion(_button->geometry()));
    update();
}

void ZuvaFabGroup::paintEvent(QPaintEvent*) {
    const double t = _t->value();
    if (t <= 0) return;
    QPainter painter(this);
    // The scrim deepens with the menu: at progress 0.5 its opacity is 0.21. The minimum stops it
    // going beyond 0.42 should the tween exceed 1.
    painter.fillRect(rect(), zuva(this).ink.withOpacity(scrimOpacity * std::min(t, 1.0)).color());
}

void ZuvaFabGroup::resizeEvent(QResizeEvent*) {
    place();
}

void ZuvaFabGroup::mousePressEvent(QMouseEvent* event) {
    // Tests the progress, so a press during folding is still taken by the scrim. A press that is
    // not accepted passes on to the parent widget.
    _scrimPressed = event->button() == Qt::LeftButton && _t->value() > 0;
    event->setAccepted(_scrimPressed);
}

void ZuvaFabGroup::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared by whichever release comes first, and only a left release following a
    // left press on the scrim closes the menu.
    if (!std::exchange(_scrimPressed, false) || event->button() != Qt::LeftButton) return;
    _close();
}

void ZuvaFabGroup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_backHandled) return;
    // Looked up on show rather than in the constructor, and tried again at each show until a
    // navigator is found. `_backHandled` then keeps later shows from adding a second handler.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    _backHandled = true;
    // Leaving the page while the menu is open only closes the menu.
    navigator->addBackHandler(this, [this] {
        if (!_open) return BackDecision::allow;
        _close();
        return BackDecision::refuse;
    });
}

}  // namespace vornex
