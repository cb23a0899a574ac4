#pragma once

#include <QMargins>
#include <QProxyStyle>

class QFrame;

namespace vornex {

// Kit boxes cast shadows and focus rings past their edges, and a pressed
// button sinks below its own. Such a widget is a QFrame that reaches
// `overflow` beyond its box on each side: layouts place and size the box only
// (the style answers the frame's layout item rect), so spacing is measured
// between boxes, while the widget paints into the whole area. Its size hint
// includes the overflow. Works with the kit's style installed, which
// installDesignKit() does.
//
// Qt clips a widget to its parent and will not place one above or left of
// its parent's origin (it shrinks it instead). So the parent of such a widget
// leaves room for the overflow: layout margins at least as wide where the box
// touches the parent's edge, rows and columns as nested layouts rather than
// tight wrapper widgets, or a wrapper that declares the same overflow itself.
void setLayoutOverflow(QFrame* frame, const QMargins& overflow);
QMargins layoutOverflow(const QWidget* widget);

// Kit editors paint their own caret in the accent colour; Qt's, drawn in the
// text colour, is then hidden.
void hideStyleCaret(QWidget* editor);

// Qt's own widgets (check boxes, radio buttons, sliders, progress bars,
// tooltips) drawn as the theme's component records say, over Fusion; the
// colours come from the theme of the widget being drawn, so theme scopes and
// blended frames apply. Everything else follows the palette. Kit components
// never rely on it: they paint from tokens.
//
// Every scroll bar of the app is the kit's: thin, with no arrow buttons, a
// transparent track and a rounded thumb in `inkMute`, wider and stronger
// while the pointer is over the bar or drags the thumb.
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
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace vornex
