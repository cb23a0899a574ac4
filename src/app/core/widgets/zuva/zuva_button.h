#pragma once

#include <functional>

#include "core/theme/zuva_text_style.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaTween;

enum class ZuvaButtonVariant { primary, secondary, ghost, honor };
enum class ZuvaButtonSize { sm, md, lg, xl };

// The box of a button's size.
struct ZuvaButtonMetrics {
    int height;
    int padding;  // left and right
    double fontSize;

    static ZuvaButtonMetrics of(ZuvaButtonSize size);
};

// What a button paints: its box, the label and icon colour, and how far the
// box has sunk.
struct ZuvaButtonLook {
    ZuvaDecoration box;
    Argb foreground = 0x00000000;
    double offsetY = 0;

    static ZuvaButtonLook lerp(const ZuvaButtonLook& a, const ZuvaButtonLook& b, double t);
    friend bool operator==(const ZuvaButtonLook&, const ZuvaButtonLook&) = default;
};

// The kit's labelled action button. Without an on-pressed handler it is
// disabled (line fill, inkSoft label, no border or shadow, taps ignored), as
// it is while its widget is disabled. A primary or honor button sinks while
// pressed: its painted box moves 2 px down without its shadow, over 60 ms; a
// press that leaves the button is cancelled. The label stays on one line and
// is cut with an ellipsis when the width runs out; icons keep their 16 px.
// Full width takes all the width the layout gives; otherwise the button hugs
// its content.
class ZuvaButton : public ZuvaInkWell {
    Q_OBJECT

public:
    explicit ZuvaButton(const QString& label, std::function<void()> onPressed = {},
                        ZuvaButtonVariant variant = ZuvaButtonVariant::primary,
                        ZuvaButtonSize size = ZuvaButtonSize::md, QWidget* parent = nullptr);

    QString label() const { return _label; }
    void setLabel(const QString& label);
    void setLeadingIcon(ZuvaIcon icon);
    void setTrailingIcon(ZuvaIcon icon);
    ZuvaIcon leadingIcon() const { return _leading; }
    ZuvaIcon trailingIcon() const { return _trailing; }
    void setOnPressed(std::function<void()> onPressed) { setOnTap(std::move(onPressed)); }
    ZuvaButtonVariant variant() const { return _variant; }
    void setVariant(ZuvaButtonVariant variant);
    ZuvaButtonSize buttonSize() const { return _size; }
    void setButtonSize(ZuvaButtonSize size);
    bool isFullWidth() const { return _fullWidth; }
    void setFullWidth(bool fullWidth);

    bool isDisabledLook() const;
    bool isDepressable() const;
    // The look painted now, animation included.
    ZuvaButtonLook look() const;
    // The label as painted at the current width.
    QString shownLabel() const;
    QFont labelFont() const;
    // The decoration's two animations: sinking and the enabled/disabled fade.
    ZuvaTween& sinkTween() const { return *_sink; }
    ZuvaTween& disabledTween() const { return *_disabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void downChanged(bool down) override;
    void interactivityChanged() override;

private:
    ZuvaTextStyle labelStyle() const;
    int iconsWidth() const;
    void restyle();
    void updateState();

    QString _label;
    ZuvaIcon _leading;
    ZuvaIcon _trailing;
    ZuvaButtonVariant _variant;
    ZuvaButtonSize _size;
    bool _fullWidth = false;
    ZuvaTween* _sink;
    ZuvaTween* _disabled;
};

enum class ZuvaIconTone { mute, voltage };

// A small square button showing one icon. Without an on-tap handler it is
// inert (no hover or press feedback); a tooltip is set only when given.
class ZuvaIconButton : public ZuvaInkWell {
    Q_OBJECT

public:
    explicit ZuvaIconButton(ZuvaIcon icon, std::function<void()> onTap = {}, int boxSize = 36,
                            qreal iconSize = 18, ZuvaIconTone tone = ZuvaIconTone::mute,
                            const QString& tooltip = {}, QWidget* parent = nullptr);

    ZuvaIcon icon() const { return _icon; }
    void setIcon(ZuvaIcon icon);
    void setTone(ZuvaIconTone tone);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaIcon _icon;
    int _boxSize;
    qreal _iconSize;
    ZuvaIconTone _tone;
};

}  // namespace vornex
