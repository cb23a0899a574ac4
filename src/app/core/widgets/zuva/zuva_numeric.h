#pragma once

#include <QWidget>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/widgets/zuva/zuva_color.h"

class QPainter;

namespace vornex {

enum class ZuvaNumSize { lg, md, sm };

// What happens to text beyond its maximum lines or width.
enum class ZuvaTextOverflow { clip, ellipsis };

// A number, formatted by the caller, in a tabular monospace style: `numLg`,
// `numMd` or `numSm` by size, with an optional colour and weight in place of
// the style's.
class ZuvaNumeric : public QWidget {
    Q_OBJECT

public:
    ZuvaNumeric(const QString& text, ZuvaNumSize size, QWidget* parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString& text);
    void setColor(std::optional<ZuvaColor> color);
    void setWeight(std::optional<int> weight);
    // 0 is no limit.
    void setMaxLines(int maxLines);
    void setOverflow(ZuvaTextOverflow overflow);

    ZuvaTextStyle textStyle() const { return style(this, _size, _color, _weight); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // For list delegates: the style of a size under `themeSource`.
    static ZuvaTextStyle style(const QWidget* themeSource, ZuvaNumSize size,
                               std::optional<ZuvaColor> color = {}, std::optional<int> weight = {});

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    ZuvaNumSize _size;
    std::optional<ZuvaColor> _color;
    std::optional<int> _weight;
    int _maxLines = 0;
    ZuvaTextOverflow _overflow = ZuvaTextOverflow::clip;
};

}  // namespace vornex
