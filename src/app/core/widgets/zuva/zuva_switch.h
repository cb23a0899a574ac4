#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_color.h"

namespace vornex {

class ZuvaTween;

// Colours of a switch, on and off; unset ones come from the theme's switch
// record (the outline then follows the track).
struct ZuvaSwitchColors {
    std::optional<ZuvaColor> thumbOn, thumbOff;
    std::optional<ZuvaColor> trackOn, trackOff;
    std::optional<ZuvaColor> outlineOn, outlineOff;
};

// The kit's painted on/off switch. It shows the value it is given: a click
// or Space reports the opposite through on-changed, and the caller sets the
// new value (the thumb then slides over 140 ms). It takes clicks only on its
// visible track.
class ZuvaSwitch : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize trackSize{52, 32};

    explicit ZuvaSwitch(bool value = false, std::function<void(bool)> onChanged = {},
                        ZuvaSwitchColors colors = {}, QWidget* parent = nullptr);

    bool value() const { return _value; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged) { _onChanged = std::move(onChanged); }
    void setColors(ZuvaSwitchColors colors);
    ZuvaTween& positionTween() const { return *_position; }

    // The colours painted for a state, under this switch's theme.
    QColor thumbColor(bool on) const;
    QColor trackColor(bool on) const;
    QColor outlineColor(bool on) const;

    QSize sizeHint() const override { return trackSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void flip();

    bool _value;
    std::function<void(bool)> _onChanged;
    ZuvaSwitchColors _colors;
    ZuvaTween* _position;
    bool _pressed = false;
};

}  // namespace vornex
