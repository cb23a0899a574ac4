#pragma once

#include <QImage>
#include <QWidget>
#include <optional>
#include <variant>

#include "core/widgets/zuva/zuva_color.h"

namespace vornex {

// The product's logo mark in one colour, contain-fitted and centred in a
// size × size box. Without a colour it is voltage on a dark theme and
// voltageDeep on a light one.
class ZuvaBrandMark : public QWidget {
public:
    explicit ZuvaBrandMark(int size, QWidget* parent = nullptr);
    ZuvaBrandMark(int size, ZuvaColor color, QWidget* parent = nullptr);
    ZuvaBrandMark(int size, Argb color, QWidget* parent = nullptr);

    int markSize() const { return _size; }
    // The colour painted now.
    Argb color() const;

    QSize sizeHint() const override { return {_size, _size}; }

    // The tinted mark at `size` logical pixels and `dpr`, rendered once per
    // size, colour and ratio; null when the asset cannot be read.
    static QImage image(int size, Argb color, qreal dpr);
    static constexpr const char* assetPath = ":/brand/vornex-mark.svg";

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _size;
    std::variant<std::monostate, ZuvaColor, Argb> _color;
};

}  // namespace vornex
