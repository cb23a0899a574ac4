/*
 * Measures, lays out and paints one post as a card in a feed row. NewsfeedCardLayout::of works out
 * boxes relative to the row's top left, and NewsfeedCard::paint draws into those boxes, so both
 * must get the same post: a changed text, count or picture list needs a new layout before the next
 * paint. Hit testing reads the same boxes, which keeps the pointer in step with what is drawn. The
 * style helpers serve both measuring and drawing, so a change to one moves the two together.
 */
#include "features/newsfeed/widgets/newsfeed_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "features/newsfeed/models/newsfeed_post.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/widgets/newsfeed_long_text.h"
#include "features/newsfeed/widgets/newsfeed_pictures.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

ZuvaTextStyle nameStyle(const QWidget* w) {
    return zuvaText(w)
        .body.withSize(st::cardNameSize)
        .withWeight(st::boldWeight)
        .withColor(zuva(w).ink);
}

ZuvaTextStyle timeStyle(const QWidget* w) {
    return zuvaText(w).caption.withSize(st::cardTimeSize).withColor(zuva(w).inkMute);
}

// The trial measurement and the final cut in NewsfeedCardLayout::of share this style, so the
// height reserved is the height drawn. The ink colour goes into the cut text with it, so a theme
// change calls for a new layout and not just a repaint.
ZuvaTextStyle contentStyle(const QWidget* w) {
    ZuvaTextStyle style = zuvaText(w).body.withSize(st::cardTextSize).withColor(zuva(w).ink);
    style.lineHeight = st::cardTextLineHeight;
    return style;
}

// The colour is a parameter because the width is measured in plain ink while paint may use another
// colour; size and weight must stay the same in both, or the number no longer fits its box.
ZuvaTextStyle countStyle(const QWidget* w, Argb colour) {
    return zuvaText(w)
        .label.withSize(st::footerCountSize)
        .withWeight(st::countWeight)
        .withColor(colour);
}

// "Ag" has both an ascender and a descender, so the line is as tall for a name like "ace" as for
// "Gypsy". Rounding up keeps the rows on whole pixels.
qreal lineHeight(const ZuvaTextStyle& style) {
    return std::ceil(measureText(QStringLiteral("Ag"), style, -1, 1).height());
}

// The picture block of a card (`_NewsfeedMedia`): one picture at 4:3, or a
// two-column grid of square cells, at most four, the last one counting the
// pictures left over.
// A block taller than `maxHeight` keeps its shape, narrower and centred.
struct NewsfeedMedia {
    // Fills only media, cells and leftOver, in the row's coordinates. Without pictures they keep
    // their empty defaults, which paint and hitAt take as nothing to show.
    static void layOut(NewsfeedCardLayout& layout, int count, qreal left, qreal top, qreal width,
                       qreal maxHeight) {
        if (count == 0) return;
        if (count == 1) {
            // At 4:3 a width of 400 gives a height of 300. With a maxHeight of 150 the picture
            // becomes 200 by 150 and starts 100 in from the left, so it keeps its shape instead of
            // being squashed.
            qreal height = std::round(width / st::singleImageAspect);
            qreal shownWidth = width;
            if (height > maxHeight) {
                height = std::max<qreal>(1, std::floor(maxHeight));
                shownWidth = std::round(height * st::singleImageAspect);
            }
            layout.media =
                QRectF(left + std::floor((width - shownWidth) / 2), top, shownWidth, height);
            layout.cells = {layout.media};
            return;
        }
        // Rows round up: three pictures take two rows with the fourth place empty, and seven
        // pictures take four cells in two rows with three left over.
        const int shown = std::min(count, st::gridCells);
        const int rows = (shown + 1) / 2;
        // The cell side is the smaller of what the width and the height allow. With a gap of 4, a
        // width of 404 allows 200 but a maxHeight of 304 allows only (304 - 4) / 2 = 150, so the
        // block is 304 wide and sits 50 in from the left. The floor of 1 keeps the cells from
        // vanishing in a tiny viewport.
        const qreal side =
            std::max<qreal>(1, std::min(std::floor((width - st::gridGap) / 2),
                                        std::floor((maxHeight - (rows - 1) * st::gridGap) / rows)));
        const qreal blockWidth = side * 2 + st::gridGap;
        const qreal blockLeft = left + std::floor((width - blockWidth) / 2);
        for (int i = 0; i < shown; ++i) {
            layout.cells << QRectF(blockLeft + (i % 2) * (side + st::gridGap),
                                   top + (i / 2) * (side + st::gridGap), side, side);
        }
        layout.media = QRectF(blockLeft, top, blockWidth, rows * side + (rows - 1) * st::gridGap);
        layout.leftOver = count - shown;
    }

    // The corners of the block that a cell holds.
    static int roundedCorners(int cell, int shown) {
        if (shown == 1) return NewsfeedPictures::allCorners;
        // Qt numbers the corners from 0, so each one gets its own bit and a cell can hold several.
        const auto bit = [](Qt::Corner c) { return 1 << c; };
        const bool top = cell < 2;
        const bool left = cell % 2 == 0;
        // Compares the cell's row with the row of the last shown cell: of three cells, cell 2 is
        // in row 1, which is the last, while cells 0 and 1 are not.
        const bool lastRow = cell / 2 == (shown - 1) / 2;
        int corners = 0;
        if (top) corners |= bit(left ? Qt::TopLeftCorner : Qt::TopRightCorner);
        if (lastRow) corners |= bit(left ? Qt::BottomLeftCorner : Qt::BottomRightCorner);
        // Two cells: the right one reaches the block's bottom right too.
        if (shown == 2 && !left) corners |= bit(Qt::BottomRightCorner);
        // With three cells nothing lies under cell 1, so it is the lowest on the right and rounds
        // its bottom right corner as well. Cell 2 rounds only its bottom left.
        if (shown == 3 && cell == 1) corners |= bit(Qt::BottomRightCorner);
        return corners;
    }

    // Expects the layout made for this very post, since each cell index is used directly as an
    // index into post.images.
    static void paint(QPainter& p, const NewsfeedPost& post, const NewsfeedCardLayout& layout,
                      const NewsfeedCardLook& look, NewsfeedPictures& pictures, const QWidget* w) {
        if (layout.cells.isEmpty()) return;
        const bool dark = appTheme(w).isDark();
        // The request depends on the number of pictures and not on the cell's real side, so a
        // resized row asks for the same size again and only the scaled copy from covered()
        // differs.
        const QSize request = NewsfeedCard::pictureRequest(int(post.images.size()));
        const qreal dpr = AppImagePainting::pixelRatio(p);
        const int shown = int(layout.cells.size());
        for (int i = 0; i < shown; ++i) {
            const QRectF cell = layout.cells[i];
            const int corners = roundedCorners(i, shown);
            const NewsfeedPictures::Picture picture = pictures.get(post.images[i], request, dpr);
            if (picture.status == NewsfeedPictures::Status::loaded) {
                // Cut and scaled once; a plain copy of pixels on every paint.
                NewsfeedPictures::drawInBands(
                    p, cell.topLeft(),
                    pictures.covered(picture.image, cell.size(), dpr, corners, st::mediaRadius));
            }
            const NewsfeedCardHit hit{NewsfeedCardHit::Part::image, i};
            const bool last = i == shown - 1;
            // Only the last cell can carry the count of hidden pictures, and only when there are
            // some.
            const bool covered = last && layout.leftOver > 0;
            const bool washed = look.hover == hit || look.focus == hit;
            // A loaded picture with nothing to lay over it is finished here, which spares most
            // cells the clip path below.
            if (picture.status == NewsfeedPictures::Status::loaded && !covered && !washed) continue;
            p.save();
            // The placeholder, the error, the count's cover and the wash are plain rectangles, so
            // this clip is what gives them the same rounded corners as the picture.
            p.setClipPath(NewsfeedPictures::outline(cell, corners, st::mediaRadius));
            if (picture.status == NewsfeedPictures::Status::loading)
                AppImagePainting::paintPlaceholder(p, cell, dark);
            else if (picture.status != NewsfeedPictures::Status::loaded)
                AppImagePainting::paintError(p, cell, dark);
            // Seven pictures show "+3" here: four cells are shown and three are left over. The
            // cover is painted even while the picture is loading or has failed.
            if (covered) {
                p.fillRect(cell, st::moreCover.color());
                ZuvaTextStyle figures = zuvaText(w)
                                            .title.withSize(st::moreFigureSize)
                                            .withWeight(st::figureWeight)
                                            .withColor(st::moreFigures);
                drawText(p, cell, QStringLiteral("+") + QString::number(layout.leftOver), figures,
                         Qt::AlignCenter, 1);
            }
            if (washed) p.fillRect(cell, st::imageHover.color());
            p.restore();
        }
    }
};

}  // namespace

// Cuts at a grapheme boundary, so a letter with a combining accent or an emoji of several code
// points stays whole. An empty call sign has no next boundary, finder gives -1, and the question
// mark is used.
QString newsfeedInitialOf(const QString& callSign) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, callSign);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? callSign.left(end).toUpper() : QStringLiteral("?");
}

// Adds up the same paddings, icon and gap that paint() steps through, so a change to one needs the
// same change in the other or the number is cut short.
qreal NewsfeedFooterAction::width(const QString& count, const QWidget* w) {
    return st::footerActionPadding * 2 + st::footerIcon + st::footerIconGap +
           std::ceil(measureText(count, countStyle(w, zuva(w).ink), -1, 1).width());
}

void NewsfeedFooterAction::paint(QPainter& p, const QRectF& box, ZuvaIcon icon, bool filled,
                                 const QString& count, Argb colour, bool hovered, bool focused,
                                 const QWidget* w) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (hovered || focused) {
        p.setPen(Qt::NoPen);
        p.setBrush(zuva(w).paper2.color());
        p.drawRoundedRect(box, st::actionRadius, st::actionRadius);
    }
    if (focused) {
        p.setPen(QPen(zuva(w).voltage.color(), st::focusRing));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path in by half the ring's width keeps the
        // whole ring inside the box, which is also the area boxOf gives for repainting.
        const qreal inset = st::focusRing / 2;
        p.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), st::actionRadius,
                          st::actionRadius);
    }
    const QRectF iconBox(box.left() + st::footerActionPadding,
                         box.center().y() - st::footerIcon / 2, st::footerIcon, st::footerIcon);
    if (filled)
        paintZuvaIconFilled(p, iconBox, icon, st::footerIcon, colour.color());
    else
        paintZuvaIcon(p, iconBox, icon, st::footerIcon, colour.color());
    const qreal textLeft = iconBox.right() + st::footerIconGap;
    drawText(p, QRectF(textLeft, box.top(), box.right() - textLeft, box.height()), count,
             countStyle(w, colour), Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
}

// The choice goes by all the post's pictures, and one picture against several is the same split
// that the layout makes between a single block and a grid.
QSize NewsfeedCard::pictureRequest(int count) {
    return count == 1 ? st::singleImageRequest : st::gridImageRequest;
}

QString NewsfeedCard::heroPrefix(const QString& postId) {
    return QStringLiteral("newsfeed:") + postId;
}

namespace {

// Takes the side margins and the card's padding off the row, after capping the row at the feed's
// width. The text is cut to this width before layOutCard runs, so both must get it from here. Each
// step is held at 1 or more, as a very narrow row would otherwise give a negative width.
qreal innerWidthOf(qreal rowWidth) {
    const qreal available = std::min<qreal>(rowWidth, st::feedMaxWidth);
    const qreal cardWidth = std::max<qreal>(1, available - 2 * st::cardSideMargin);
    return std::max<qreal>(1, cardWidth - 2 * st::cardPadding);
}

// The card around `text` (none: the card without text), its pictures no
// taller than `mediaHeight`.
NewsfeedCardLayout layOutCard(const NewsfeedPost& post, qreal rowWidth, const QWidget* w,
                              const ListTextCut* text, qreal mediaHeight) {
    // Walks down the card with y as the running top edge. Each optional section adds its own gap
    // before itself, so a post without text or pictures leaves no hole.
    NewsfeedCardLayout layout;
    layout.rowWidth = rowWidth;
    const qreal available = std::min<qreal>(rowWidth, st::feedMaxWidth);
    // In a row of 1000 with a feed width of 600, the feed's column starts at 200 and the card one
    // side margin further in.
    const qreal cardLeft = std::floor((rowWidth - available) / 2) + st::cardSideMargin;
    const qreal cardWidth = std::max<qreal>(1, available - 2 * st::cardSideMargin);
    const qreal left = cardLeft + st::cardPadding;
    const qreal inner = innerWidthOf(rowWidth);
    const qreal cardTop = st::cardGap;
    qreal y = cardTop + st::cardPadding;

    // Author row.
    layout.avatar = QRectF(left, y, st::cardAvatar, st::cardAvatar);
    const bool hasMarker = post.typeFlag || post.question;
    const qreal right = left + inner;
    if (hasMarker) {
        layout.marker = QRectF(right - st::markerIcon, y + (st::cardAvatar - st::markerIcon) / 2,
                               st::markerIcon, st::markerIcon);
    }
    const qreal textLeft = layout.avatar.right() + st::cardAvatarGap;
    const qreal textRight = hasMarker ? layout.marker.left() - st::markerGap : right;
    const qreal nameHeight = lineHeight(nameStyle(w));
    const qreal timeHeight = lineHeight(timeStyle(w));
    // Centres the name and time as one block beside the avatar. If large fonts make the block
    // taller than the avatar, it starts at the avatar's top instead of rising above it.
    const qreal textTop =
        y +
        std::max<qreal>(0, (st::cardAvatar - nameHeight - st::cardNameTimeGap - timeHeight) / 2);
    const qreal textWidth = std::max<qreal>(1, textRight - textLeft);
    layout.name = QRectF(textLeft, textTop, textWidth, nameHeight);
    layout.time =
        QRectF(textLeft, layout.name.bottom() + st::cardNameTimeGap, textWidth, timeHeight);
    // The author row is as tall as the avatar or the two text lines, whichever reaches lower.
    y += std::max<qreal>(st::cardAvatar, layout.time.bottom() - y);

    // Content.
    if (text) {
        y += st::cardSectionGap;
        layout.content = *text;
        layout.contentBox = QRectF(left, y, inner, text->partSize().height());
        // readMore() is relative to the text's own top left, so it is moved into the row's
        // coordinates here. When the text is shown whole, more stays empty and can't be hit.
        if (text->cut()) layout.more = text->readMore().translated(left, y);
        y += text->height();
    }

    // Pictures.
    if (!post.images.isEmpty()) {
        y += st::cardSectionGap;
        NewsfeedMedia::layOut(layout, int(post.images.size()), left, y, inner, mediaHeight);
        y = layout.media.bottom();
    }

    // Footer.
    y += st::cardSectionGap;
    // The widths follow the digits, so a like count going from 9 to 10 also shifts the comment
    // box; a new count therefore needs a new layout.
    const qreal likeWidth = NewsfeedFooterAction::width(QString::number(post.likeCount), w);
    const qreal commentWidth = NewsfeedFooterAction::width(QString::number(post.commentCount), w);
    // The actions' ink reaches past the text column, so the icons line up with it.
    const qreal actionsLeft = left - st::footerActionPadding;
    layout.like = QRectF(actionsLeft, y, likeWidth, st::footerHeight);
    layout.comment =
        QRectF(layout.like.right() + st::footerActionGap, y, commentWidth, st::footerHeight);
    layout.bookmark = QRectF(right - st::footerIcon, y + (st::footerHeight - st::footerIcon) / 2,
                             st::footerIcon, st::footerIcon);
    y += st::footerHeight;
    y += st::cardPadding - st::footerActionPadding / 2;

    layout.card = QRectF(cardLeft, cardTop, cardWidth, y - cardTop);
    // Rounded up to a whole pixel, so the card's bottom edge isn't cut off by the row.
    layout.height = int(std::ceil(y));
    return layout;
}

}  // namespace

// Settles the heights in order: first the pictures' limit, from a trial card and the full text,
// then the text's room, from a card with the limited pictures, and last the real card. Missing
// content and content of spaces alone both count as no text.
NewsfeedCardLayout NewsfeedCardLayout::of(const NewsfeedPost& post, qreal rowWidth, qreal maxHeight,
                                          const QWidget* w) {
    const QString content = post.content.value_or(QString()).trimmed();
    const qreal inner = innerWidthOf(rowWidth);
    constexpr qreal unbounded = std::numeric_limits<qreal>::max();
    qreal mediaHeight = unbounded;
    if (maxHeight > 0 && !post.images.isEmpty()) {
        // The pictures give up height, down to their share of the viewport,
        // so that the whole text fits beside them.
        const NewsfeedCardLayout bare = layOutCard(post, rowWidth, w, nullptr, unbounded);
        // The trial card is laid out without text and with pictures at full size; taking the
        // picture block off leaves the height of everything else, gaps included.
        const qreal others = bare.height - bare.media.height();
        const qreal text =
            content.isEmpty()
                ? 0
                : st::cardSectionGap + ListTextCut::of(content, contentStyle(w), inner, 0).height();
        // With a viewport of 800, a share of one half and 200 for the rest, a text of 100 with its
        // gap leaves 500 for the pictures. A text of 400 would leave only 200, so the share wins,
        // the pictures may take 400 and the text is cut. This is only a ceiling: smaller pictures
        // don't grow to it.
        mediaHeight = std::max(std::floor(maxHeight * st::mediaViewportShare),
                               std::floor(maxHeight - others - text));
    }
    if (content.isEmpty()) {
        NewsfeedCardLayout layout = layOutCard(post, rowWidth, w, nullptr, mediaHeight);
        layout.maxHeight = maxHeight;
        return layout;
    }
    // The text gets what the rest of the card leaves of the viewport.
    qreal room = 0;
    // A room of 0 means no limit to ListTextCut::of, as in the trial measurement above, so a card
    // with no space left asks for 1 instead, or the text would come out whole.
    if (maxHeight > 0) {
        const int rest = layOutCard(post, rowWidth, w, nullptr, mediaHeight).height;
        room = std::max<qreal>(1, maxHeight - rest - st::cardSectionGap);
    }
    const ListTextCut text = ListTextCut::of(content, contentStyle(w), inner, room);
    NewsfeedCardLayout layout = layOutCard(post, rowWidth, w, &text, mediaHeight);
    layout.maxHeight = maxHeight;
    return layout;
}

// Empty boxes contain no point, so a missing "Read more" or picture block needs no check of its
// own. The point is relative to the row's top left, not to the viewport.
NewsfeedCardHit NewsfeedCardLayout::hitAt(const QPointF& point) const {
    if (more.contains(point)) return {NewsfeedCardHit::Part::more};
    if (like.contains(point)) return {NewsfeedCardHit::Part::like};
    if (comment.contains(point)) return {NewsfeedCardHit::Part::comment};
    for (int i = 0; i < int(cells.size()); ++i)
        if (cells[i].contains(point)) return {NewsfeedCardHit::Part::image, i};
    return {};
}

QRectF NewsfeedCardLayout::boxOf(const NewsfeedCardHit& hit) const {
    switch (hit.part) {
        case NewsfeedCardHit::Part::like:
            return like;
        case NewsfeedCardHit::Part::comment:
            return comment;
        case NewsfeedCardHit::Part::more:
            return more;
        case NewsfeedCardHit::Part::image:
            // A hit whose index is outside this layout's cells gives an empty box rather than a
            // bad access.
            return hit.image >= 0 && hit.image < cells.size() ? cells[hit.image] : QRectF();
        case NewsfeedCardHit::Part::none:
            break;
    }
    return {};
}

// Moves the painter to the row's origin first, so the boxes are used as they stand; the outer save
// and restore undo this for the next row.
void NewsfeedCard::paint(QPainter& p, const QPointF& origin, const NewsfeedPost& post,
                         const NewsfeedCardLayout& layout, const NewsfeedCardLook& look,
                         NewsfeedPictures& pictures, const QWidget* w) {
    const ZuvaTokens& tokens = zuva(w);
    p.save();
    p.translate(origin);
    p.setRenderHint(QPainter::Antialiasing);

    // The panel in bands, as the pictures (see NewsfeedPictures::drawInBands).
    const qreal inset = st::cardBorder / 2;
    // Half the border's width inwards, so that the centred pen stroke ends on the card's edge.
    const QRectF panel = layout.card.adjusted(inset, inset, -inset, -inset);
    p.setPen(QPen(tokens.line.color(), st::cardBorder));
    p.setBrush(tokens.panel.color());
    // Each pass draws the same full panel but shows only one band of it, so the rounded corners
    // and the border join up without any sums at the seams. The clip is slightly larger than the
    // card at its sides and bottom, to leave room for the soft edge, and it intersects the clip
    // that the painter already has.
    for (qreal top = layout.card.top(); top < layout.card.bottom(); top += NewsfeedPictures::band) {
        p.save();
        p.setClipRect(QRectF(layout.card.left() - 1, top, layout.card.width() + 2,
                             std::min(NewsfeedPictures::band, layout.card.bottom() - top + 1)),
                      Qt::IntersectClip);
        p.drawRoundedRect(panel, st::cardRadius, st::cardRadius);
        p.restore();
    }

    const qreal dpr = AppImagePainting::pixelRatio(p);
    const NewsfeedPictures::Picture photo =
        pictures.get(post.dpURL.value_or(QString()), layout.avatar.size().toSize(), dpr);
    ZuvaAvatar::paint(p, layout.avatar, newsfeedInitialOf(post.callSign), photo.image, 1, w);
    drawText(p, layout.name, post.callSign, nameStyle(w), Qt::AlignLeft | Qt::AlignVCenter, 1);
    drawText(p, layout.time, look.time, timeStyle(w), Qt::AlignLeft | Qt::AlignVCenter, 1);
    // The layout keeps room for one marker only, so a post with both flags shows the pin and not
    // the question mark.
    if (post.typeFlag)
        paintZuvaIconFilled(p, layout.marker, ZuvaIcons::pinned, st::markerIcon,
                            tokens.voltageText.color());
    else if (post.question)
        paintZuvaIcon(p, layout.marker, ZuvaIcons::question, st::markerIcon,
                      tokens.inkMute.color());

    if (layout.content) {
        layout.content->draw(p, layout.contentBox.topLeft());
        const NewsfeedCardHit more{NewsfeedCardHit::Part::more};
        NewsfeedReadMore::paint(p, *layout.content, layout.contentBox.topLeft(),
                                look.hover == more || look.focus == more, w);
    }
    NewsfeedMedia::paint(p, post, layout, look, pictures, w);

    const Argb likeColour = look.liked ? tokens.voltageText : tokens.inkMute;
    // Compares the part alone, as the like and comment actions have no picture index.
    const auto on = [&look](NewsfeedCardHit::Part part) {
        return std::pair{look.hover.part == part, look.focus.part == part};
    };
    const auto [likeHovered, likeFocused] = on(NewsfeedCardHit::Part::like);
    NewsfeedFooterAction::paint(p, layout.like, ZuvaIcons::like, look.liked,
                                QString::number(post.likeCount), likeColour, likeHovered,
                                likeFocused, w);
    const auto [commentHovered, commentFocused] = on(NewsfeedCardHit::Part::comment);
    NewsfeedFooterAction::paint(p, layout.comment, ZuvaIcons::comment, false,
                                QString::number(post.commentCount), tokens.inkMute, commentHovered,
                                commentFocused, w);
    if (post.bookmarked)
        paintZuvaIconFilled(p, layout.bookmark, ZuvaIcons::bookmark, st::footerIcon,
                            tokens.voltageText.color());
    else
        paintZuvaIcon(p, layout.bookmark, ZuvaIcons::bookmark, st::footerIcon,
                      tokens.inkMute.color());
    p.restore();
}

}  // namespace vornex
