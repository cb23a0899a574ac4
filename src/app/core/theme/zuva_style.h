#pragma once

#include <QProxyStyle>

namespace vornex {

// Qt's own widgets (check boxes, radio buttons, sliders, progress bars,
// tooltips) drawn as the theme's component records say, over Fusion; the
// colours come from the theme of the widget being drawn, so theme scopes and
// blended frames apply. Everything else follows the palette. Kit components
// never rely on it: they paint from tokens.
class ZuvaStyle final : public QProxyStyle {
    Q_OBJECT

public:
    ZuvaStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

}  // namespace vornex
