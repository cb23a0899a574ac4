/*
 * Builds the text and icon blocks that a chat bubble is put together from, each laid out from its
 * own top left corner. Adding one block to another shifts its pieces and hit regions by an offset
 * and moves them over, so positions become right step by step as blocks nest. Box outlines are
 * made relative to the box itself, which is why a later shift does not spoil them.
 */
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_layout.h"

#include <algorithm>

#include "core/theme/prepared_text_cache.h"

namespace vornex::pactora_bubble {

QHash<QString, QSize>& pictureSizes() {
    static QHash<QString, QSize> sizes;
    return sizes;
}

namespace {

// A clip is in the same coordinates as its box, so both must move together. The box's shape and
// ring are relative to the box and stay as they are.
void translate(BubblePiece& piece, const QPointF& by) {
    std::visit(
        [&](auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, BubbleLinkedText>) {
                p.topLeft += by;
            } else {
                p.rect.translate(by);
                if constexpr (std::is_same_v<T, BubbleBox>)
                    if (p.clip) p.clip->first.translate(by);
            }
        },
        piece);
}

}  // namespace

// Empties the other block into this one but leaves `size` alone: the caller has to set it.
void Block::add(Block&& other, const QPointF& at) {
    for (BubblePiece& piece : other.pieces) {
        translate(piece, at);
        pieces.push_back(std::move(piece));
    }
    for (BubbleHit& hit : other.hits) {
        hit.rect.translate(at);
        hits.push_back(std::move(hit));
    }
}

size_t hashOf(const ZuvaTextStyle& style, size_t seed) {
    return qHashMulti(seed, style.family, style.size, style.weight, style.color.value(),
                      style.italic);
}

namespace {

// Short texts recur in every item (times, names, markers, reaction chips):
// each is laid out once per look and width, and again when the fonts change.
constexpr qsizetype sharedTextLength = 40;

// A text of exactly 40 UTF-16 units still goes through the shared cache, one of 41 is laid out for
// its block alone.
std::shared_ptr<const PreparedText> prepare(const QString& text, const ZuvaTextStyle& style,
                                            qreal maxWidth, int maxLines) {
    if (text.size() > sharedTextLength)
        return std::make_shared<const PreparedText>(text, style, maxWidth, maxLines);
    static PreparedTextCache shared(1000);
    return std::make_shared<const PreparedText>(shared.get(text, style, maxWidth, maxLines));
}

}  // namespace

// A negative maxWidth means no limit. Otherwise the block is never wider than the limit: text
// measured at 204 under a limit of 200 reports 200.
Block textBlock(const QString& text, const ZuvaTextStyle& style, qreal maxWidth, int maxLines) {
    Block block;
    auto prepared = prepare(text, style, maxWidth, maxLines);
    block.size = prepared->size();
    if (maxWidth >= 0) block.size.setWidth(std::min(block.size.width(), maxWidth));
    block.pieces.push_back(BubbleText{text, style, QRectF(QPointF(), block.size), maxLines,
                                      Qt::AlignLeft | Qt::AlignTop, std::move(prepared)});
    return block;
}

Block iconBlock(ZuvaIcon icon, double size, Argb color, std::optional<BubbleHit> hit) {
    Block block;
    block.size = QSizeF(size, size);
    block.pieces.push_back(BubbleIcon{icon, QRectF(QPointF(), block.size), size, color});
    // The hit's own rectangle is overwritten, so callers need to fill in only the rest.
    if (hit) {
        hit->rect = QRectF(QPointF(), block.size);
        block.hits.push_back(std::move(*hit));
    }
    return block;
}

namespace {

// Runs clockwise from the top left; Qt counts angles counter-clockwise, hence the -90 sweeps. Each
// radius is held to half the shorter side: 20 on a 100 by 30 box becomes 15.
QPainterPath roundedPath(const QRectF& r, const BubbleCorners& c) {
    const auto clampRadius = [&](double radius) {
        return std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    };
    const double tl = clampRadius(c.topLeft), tr = clampRadius(c.topRight),
                 br = clampRadius(c.bottomRight), bl = clampRadius(c.bottomLeft);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

void shapeBox(BubbleBox& box) {
    const QRectF local(QPointF(), box.rect.size());
    box.shape = roundedPath(local, box.corners);
    if (box.clip) {
        // The clip comes in the box's outer coordinates: for a box at (10, 20), a clip at (12, 20)
        // becomes (2, 0).
        const QRectF clip = box.clip->first.translated(-box.rect.topLeft());
        box.shape = box.shape.intersected(roundedPath(clip, box.clip->second));
    }
    if (box.border && box.borderWidth > 0) {
        const double w = box.borderWidth;
        const auto less = [w](double radius) { return std::max(0.0, radius - w); };
        const BubbleCorners& c = box.corners;
        box.ring = box.shape;
        // With the odd-even fill the inner outline cuts a hole, leaving a band as wide as the
        // border. Inner radii shrink by that width, 12 with a border of 1 giving 11, to keep the
        // band even round the corners.
        box.ring.addPath(roundedPath(
            local.adjusted(w, w, -w, -w),
            {less(c.topLeft), less(c.topRight), less(c.bottomRight), less(c.bottomLeft)}));
        box.ring.setFillRule(Qt::OddEvenFill);
    }
}

}  // namespace vornex::pactora_bubble
