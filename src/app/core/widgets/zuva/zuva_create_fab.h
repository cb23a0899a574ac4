#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/theme/argb.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

struct ZuvaTokens;
class ZuvaTween;

// What colours a create action: `neutral` the ink, `voltage` the accent,
// `honor` the kit's fixed honour colour, `magma` and `mint` their tokens.
enum class ZuvaFabActionTone { neutral, voltage, honor, magma, mint };

Argb zuvaFabToneColour(const ZuvaTokens& tokens, ZuvaFabActionTone tone);

struct ZuvaFabAction {
    ZuvaIcon icon;
    QString label;
    std::function<void()> onTap;
    ZuvaFabActionTone tone = ZuvaFabActionTone::neutral;
};

// The round create button of the market screens: a 56-px accent circle with
// a deep-accent rim and its icon, rotated by `turns` (animated over 220 ms).
// A press sinks it to 0.92 (110 ms) and swaps its two soft shadows for an
// accent glow (150 ms); a completed tap plays the light haptic, then calls
// `onPressed`. A press dragged off the button is cancelled. Enter and Space
// tap it from the keyboard. The shadows paint past the box (layout overflow).
class ZuvaCreateFab : public ZuvaInkWell {
    Q_OBJECT

public:
    static constexpr int side = 56;
    static constexpr int overflow = 14;

    explicit ZuvaCreateFab(ZuvaIcon icon, std::function<void()> onPressed, double turns = 0,
                           QWidget* parent = nullptr);

    ZuvaIcon icon() const { return _icon; }
    void setIcon(ZuvaIcon icon);
    void setOnPressed(std::function<void()> onPressed);
    // Whole turns; the change animates.
    void setTurns(double turns);

    bool isPressed() const { return isDown(); }
    ZuvaTween* scale() const { return _scale; }
    ZuvaTween* turns() const { return _turns; }
    ZuvaTween* glow() const { return _glow; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void downChanged(bool down) override;

private:
    ZuvaIcon _icon;
    std::function<void()> _onPressed;
    ZuvaTween* _scale;
    ZuvaTween* _turns;
    ZuvaTween* _glow;
};

// Create actions behind one create button. With one action it is that
// action's button alone. With more, the button unfolds (220 ms, t from 0 to
// 1) a right-aligned column of labelled rows above it, over a scrim of the
// ink at 0.42 × t that closes the group when clicked; the rows fade in with
// t and slide up into place, the lower ones from further, and take no click
// until t reaches 0.99. The button shows a plus up to t = 0.5 and a close
// icon above, turned by t / 8. A row's click closes the group, then runs its
// action. While open, the navigator's back request (Esc, Alt+Left) closes
// the group instead of leaving the page.
//
// It lies over its parent's whole area (the parent sizes it) and, while
// closed, takes clicks only on its button: the rest reaches what lies below.
class ZuvaFabGroup : public QWidget {
    Q_OBJECT

public:
    static constexpr int rightInset = 16;

    ZuvaFabGroup(std::vector<ZuvaFabAction> actions, qreal bottom, QWidget* parent = nullptr);

    const std::vector<ZuvaFabAction>& actions() const { return _actions; }
    bool isOpen() const { return _open; }
    // The open/close animation; tests and the gallery pin it.
    ZuvaTween* progress() const { return _t; }
    ZuvaCreateFab* button() const { return _button; }
    // The menu's rows, in the actions' order; empty with one action.
    const QList<ZuvaInkWell*>& rows() const { return _rows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _toggle();
    void _close();
    void _runRow(int index);
    void place();

    std::vector<ZuvaFabAction> _actions;
    qreal _bottom;
    bool _open = false;
    bool _scrimPressed = false;
    bool _backHandled = false;
    ZuvaTween* _t;
    ZuvaCreateFab* _button;
    QList<ZuvaInkWell*> _rows;
};

}  // namespace vornex
