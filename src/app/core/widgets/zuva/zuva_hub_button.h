#pragma once

#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaTween;

// The round accent button at the centre of the bottom bar, holding the brand
// mark. While pressed it shrinks to 0.92 about its centre (the layout does not
// move) and its shadows turn into a glow. A press dragged off it is cancelled
// and taps nothing. For assistive technology it is the "Vornex hub" button.
class ZuvaCenterHubButton final : public ZuvaInkWell {
    Q_OBJECT

public:
    static constexpr int diameter = 46;

    explicit ZuvaCenterHubButton(std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // The circle's diameter; the bottom bar's is `diameter`.
    int circleDiameter() const { return _diameter; }
    void setCircleDiameter(int diameter);

    // The scale and decoration painted now, animation included.
    qreal scale() const;
    ZuvaDecoration decoration() const;
    ZuvaTween& scaleTween() const { return *_scale; }
    ZuvaTween& decorationTween() const { return *_decoration; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void downChanged(bool down) override;

private:
    void updateOverflow();

    ZuvaTween* _scale;
    ZuvaTween* _decoration;
    int _diameter = diameter;
};

}  // namespace vornex
