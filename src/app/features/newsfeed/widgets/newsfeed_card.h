#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

#include "core/theme/argb.h"
#include "core/theme/list_text_cut.h"
#include "core/widgets/zuva/zuva_icons.h"

class QPainter;
class QWidget;

namespace vornex {

struct NewsfeedPost;
class NewsfeedPictures;

// The part of a card under a point: the like or comment action, a picture
// cell (by its index in the post's pictures), or "Read more" under a cut
// text. The bookmark and the author row are no parts: they do nothing.
struct NewsfeedCardHit {
    enum class Part { none, like, comment, image, more };
    Part part = Part::none;
    int image = -1;

    bool isNone() const { return part == Part::none; }
    bool operator==(const NewsfeedCardHit&) const = default;
};

// Where everything of one post's card sits in a feed row of one width,
// relative to the row's top left. The row is the card and the gap above it;
// the card is centred in at most the feed's width, 12 px in from its sides.
// The card is no taller than `maxHeight` (the list's viewport; 0 or less for
// no such bound) where it can be: the pictures give up height down to half
// of it so that the text is shown whole, and the text is cut to what is left
// beside everything else, "Read more" under it.
struct NewsfeedCardLayout {
    qreal rowWidth = 0;
    qreal maxHeight = 0;
    int height = 0;
    QRectF card;
    QRectF avatar;
    QRectF name;
    QRectF time;
    QRectF marker;  // empty without a marker
    std::optional<ListTextCut> content;
    QRectF contentBox;    // the shown part of the text
    QRectF more;          // "Read more", empty when the text is shown whole
    QRectF media;         // empty without pictures
    QList<QRectF> cells;  // the shown pictures, in order
    int leftOver = 0;     // pictures not shown, counted on the last cell
    QRectF like;
    QRectF comment;
    QRectF bookmark;

    static NewsfeedCardLayout of(const NewsfeedPost& post, qreal rowWidth, qreal maxHeight,
                                 const QWidget* themeSource);
    NewsfeedCardHit hitAt(const QPointF& point) const;
    // The box that shows a hit, to repaint it.
    QRectF boxOf(const NewsfeedCardHit& hit) const;
};

// What a paint of a laid-out card shows beyond the post.
struct NewsfeedCardLook {
    bool liked = false;
    QString time;
    NewsfeedCardHit hover;
    NewsfeedCardHit focus;  // the keyboard's action of the current row
};

// One post of the feed, painted by the feed list's delegate.
namespace NewsfeedCard {

// Paints the card at `origin` (the row's top left).
void paint(QPainter& painter, const QPointF& origin, const NewsfeedPost& post,
           const NewsfeedCardLayout& layout, const NewsfeedCardLook& look,
           NewsfeedPictures& pictures, const QWidget* themeSource);

// The size a picture of a post with `count` pictures is asked for at: one
// picture at 4:3, a grid's cells square.
QSize pictureRequest(int count);

// The hero-tag prefix of the post's pictures.
QString heroPrefix(const QString& postId);

}  // namespace NewsfeedCard

// An action of a post's footer: an icon and a number, on an ink wash while
// hovered, ringed while the keyboard is on it.
struct NewsfeedFooterAction {
    static qreal width(const QString& count, const QWidget* themeSource);
    static void paint(QPainter& painter, const QRectF& box, ZuvaIcon icon, bool filled,
                      const QString& count, Argb colour, bool hovered, bool focused,
                      const QWidget* themeSource);
};

// The first character as the user sees it, upper-cased; "?" for none.
QString newsfeedInitialOf(const QString& callSign);

}  // namespace vornex
