#pragma once

#include <QWidget>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/widgets/zuva/zuva_color.h"

class QPainter;

namespace vornex {

// The small upper-cased monospace label over fields, sections, sheets and
// chips: the text in upper case in the `eyebrow` style, with an optional
// colour and font size in place of the style's.
class ZuvaEyebrow : public QWidget {
    Q_OBJECT

public:
    explicit ZuvaEyebrow(const QString& text, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    void setColor(std::optional<ZuvaColor> color);
    void setFontSize(std::optional<double> size);

    // What is painted: the text upper-cased.
    QString shownText() const { return shown(_text); }
    ZuvaTextStyle textStyle() const { return style(this, _color, _fontSize); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For list delegates: the shown text and the style under `themeSource`.
    static QString shown(const QString& text) { return text.toUpper(); }
    static ZuvaTextStyle style(const QWidget* themeSource, std::optional<ZuvaColor> color = {},
                               std::optional<double> fontSize = {});
    static void paint(QPainter& painter, const QRectF& rect, const QString& text,
                      const ZuvaTextStyle& style,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    std::optional<ZuvaColor> _color;
    std::optional<double> _fontSize;
};

}  // namespace vornex
