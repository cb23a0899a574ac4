#pragma once

#include <QHash>
#include <QSize>
#include <algorithm>
#include <optional>
#include <vector>

#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

// The deal chat bubble's layout blocks: pieces laid out on their own, put
// together in rows and columns. Shared by the bubble's own files only.
namespace vornex::pactora_bubble {

// The shapes of the single pictures seen so far, by address.
QHash<QString, QSize>& pictureSizes();

// A piece of an item laid out on its own, relative to its top left.
struct Block {
    QSizeF size;
    std::vector<BubblePiece> pieces;
    std::vector<BubbleHit> hits;

    void add(Block&& other, const QPointF& at);
};

size_t hashOf(const ZuvaTextStyle& style, size_t seed);

Block textBlock(const QString& text, const ZuvaTextStyle& style, qreal maxWidth = -1,
                int maxLines = 0);
Block iconBlock(ZuvaIcon icon, double size, Argb color, std::optional<BubbleHit> hit = {});

// Blocks side by side, centred on the row's height.
class Row {
public:
    explicit Row(double spacing) : _spacing(spacing) {}

    void add(Block&& block, std::optional<double> spaceBefore = {}) {
        _items.push_back({std::move(block), spaceBefore.value_or(_spacing)});
    }
    bool isEmpty() const { return _items.empty(); }

    Block build() {
        Block row;
        double x = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (i > 0) x += _items[i].spaceBefore;
            x += _items[i].block.size.width();
            row.size.setHeight(std::max(row.size.height(), _items[i].block.size.height()));
        }
        row.size.setWidth(x);
        x = 0;
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (i > 0) x += _items[i].spaceBefore;
            Block& block = _items[i].block;
            const double width = block.size.width();
            const double y = (row.size.height() - block.size.height()) / 2;
            row.add(std::move(block), QPointF(x, y));
            x += width;
        }
        return row;
    }

private:
    struct Item {
        Block block;
        double spaceBefore;
    };
    double _spacing;
    std::vector<Item> _items;
};

// Blocks one under another, each at its own x; returns the column's size.
struct Stack {
    struct Item {
        Block block;
        double gapBefore;
        bool alignRight;
    };
    std::vector<Item> items;

    void add(Block&& block, double gapBefore, bool alignRight = false) {
        items.push_back({std::move(block), items.empty() ? 0 : gapBefore, alignRight});
    }
    double width() const {
        double w = 0;
        for (const Item& item : items) w = std::max(w, item.block.size.width());
        return w;
    }
    // Into `out` at `origin`, right-aligned items against `width`.
    double place(Block& out, const QPointF& origin, double width) {
        double y = 0;
        for (Item& item : items) {
            y += item.gapBefore;
            const double x = item.alignRight ? width - item.block.size.width() : 0;
            const double height = item.block.size.height();
            out.add(std::move(item.block), origin + QPointF(x, y));
            y += height;
        }
        return y;
    }
};

// The box's shape and ring, from its rectangle, corners and clip.
void shapeBox(BubbleBox& box);

}  // namespace vornex::pactora_bubble
