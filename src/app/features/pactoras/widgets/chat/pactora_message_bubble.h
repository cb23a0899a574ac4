#pragma once

#include <QDateTime>
#include <QEvent>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/theme/argb.h"
#include "core/theme/zuva_text_style.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "data/models/pactora_message.h"
#include "features/pactoras/services/pactora_realtime_service.h"

class QPainter;
class QWidget;

namespace vornex {

class AppImageMemoryCache;
class LinkifiedText;
class PreparedText;

// The kinds of a deal chat item, in the order they are chosen.
enum class BubbleKind { join, deleted, aiLawyer, file, media, unavailableMedia, text };

// Who wrote a message, for its colours and its name line.
enum class SenderClass { unknown, party, other };

// Which of the chat's requests a bubble offers: a request the chat does not
// take (its callback is not given) is not offered.
struct BubbleOffers {
    bool reply = false;         // the swipe
    bool react = false;         // clicks on the reaction chips
    bool retry = false;         // a click on the failed icon
    bool selectToggle = false;  // in selection mode, a click on the row or its check box

    friend bool operator==(const BubbleOffers&, const BubbleOffers&) = default;
};

// What the timeline gives a bubble. The message is the timeline's own and
// must outlive the inputs.
struct BubbleInputs {
    const PactoraMessage* message = nullptr;
    std::optional<QString> role;  // none: no message is own
    bool isLatestOwn = false;
    deal_chat::MessageStatus status = deal_chat::MessageStatus::sent;
    QStringList seenByNames;
    QString paID;
    QString productTitle;
    std::optional<QStringList> groupedMediaUrls;
    bool isSelectionMode = false;
    bool isSelected = false;
    std::optional<QString> currentUserId;
    bool isPinned = false;
    BubbleOffers offers;
};

// The chat's requests. Edit, forward, delete and pin come from the message
// actions, which showActions asks for (a right-click, the context-menu key or
// a press held 500 ms).
struct BubbleCallbacks {
    std::function<void(const PactoraMessage&)> onEdit;
    std::function<void(const PactoraMessage&)> onForward;
    std::function<void(const PactoraMessage&)> onRetry;
    std::function<void(const PactoraMessage&)> onReply;
    std::function<void(const PactoraMessage&)> onDelete;
    std::function<void(const PactoraMessage&, const QString& emoji)> onReact;
    std::function<void()> onSelectToggle;
    std::function<void(const PactoraMessage&, bool pinned)> onTogglePin;
    std::function<void(const PactoraMessage&)> onShowActions;
    // A click on a picture (its index among the bubble's addresses) or the video tile.
    std::function<void(const PactoraMessage&, int index)> onOpenMedia;

    BubbleOffers offers() const {
        return {bool(onReply), bool(onReact), bool(onRetry), bool(onSelectToggle)};
    }
};

// The corner radii of a box, clockwise from the top left.
struct BubbleCorners {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    static BubbleCorners all(double radius) { return {radius, radius, radius, radius}; }
    friend bool operator==(const BubbleCorners&, const BubbleCorners&) = default;
};

// The pieces a bubble is painted from, in item coordinates.
struct BubbleBox {
    QRectF rect;
    BubbleCorners corners;
    Argb fill = 0;
    std::optional<Argb> border;
    double borderWidth = 0;
    std::optional<BoxShadow> shadow;
    // Painted only inside this rounded rectangle (the quote's bar).
    std::optional<std::pair<QRectF, BubbleCorners>> clip;
    // Made with the layout, relative to the box's top left: what is filled
    // and the border as a ring, so that painting strokes and clips nothing.
    QPainterPath shape;
    QPainterPath ring;
};

struct BubbleText {
    QString text;
    ZuvaTextStyle style;
    QRectF rect;
    int maxLines = 0;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    std::shared_ptr<const PreparedText> prepared;  // laid out once for every paint
};

struct BubbleIcon {
    ZuvaIcon icon;
    QRectF rect;
    double size = 0;
    Argb color = 0;
};

struct BubbleLinkedText {
    QPointF topLeft;
    std::shared_ptr<const LinkifiedText> text;
};

// A picture cell or the video tile of a media bubble. Its picture is taken
// from the memory cache when painted (asked for when missing), so a picture
// that arrives late is drawn only by the row that still shows it.
struct BubbleMedia {
    QRectF rect;
    QString url;
    QSize target;  // the decode size, before the pixel ratio
    double radius = 0;
    int more = 0;        // "+N" over the cell when above 0
    bool video = false;  // the tile: its thumbnail or first frame under the play overlay
    QString thumbnailUrl;
    bool single = false;  // the one picture, whose shape sets the bubble's height
};

// The drone loader over an uploading grid, on the list's shared animation.
struct BubbleLoader {
    QRectF rect;
};

using BubblePiece =
    std::variant<BubbleBox, BubbleText, BubbleIcon, BubbleLinkedText, BubbleMedia, BubbleLoader>;

// What lies under a point of an item.
struct BubbleHit {
    enum class Kind {
        none,
        link,        // value: the link as written
        reaction,    // value: the emoji
        statusIcon,  // the failed icon; actionable with a retry
        sourceIcon,  // the administrator's source marks
        checkBox,
        selectionRow,  // anywhere on the row in selection mode
        content,       // the framed bubble: long press and swipe start here
        file,          // a document's bubble; value: its first address
        media,         // a picture cell or the video tile; value: the picture's index
        readMore,      // under a text shown cut: opens the whole text
    };
    Kind kind = Kind::none;
    QRectF rect;
    QString value;
    QString tooltip;          // the icon's accessibility label
    bool actionable = false;  // a click raises a request (and shows the pointing hand)
};

// A laid-out item: every piece in place and every region that answers the
// mouse. Immutable; shared through the layout cache.
struct BubbleLayout {
    BubbleKind kind = BubbleKind::text;
    bool own = false;
    SenderClass senderClass = SenderClass::other;
    QSizeF size;                      // the whole item: the given width and its height
    QRectF content;                   // the framed bubble (quote, bubble, reactions) or the notice
    QRectF bubble;                    // the bubble itself
    std::vector<BubblePiece> pieces;  // in painting order
    std::vector<BubbleHit> hits;      // later ones lie on top
    bool swipes = false;              // a horizontal drag replies
    bool longPresses = false;         // a long press asks for the actions

    // The topmost region under the point; Kind::none outside every region.
    BubbleHit hitTest(const QPointF& point) const;

    // Lookups for the timeline and tests.
    const BubbleText* text(const QString& text) const;
    const BubbleIcon* icon(ZuvaIcon icon) const;
    std::vector<const BubbleIcon*> icons(ZuvaIcon icon) const;
    std::vector<const BubbleHit*> hitsOf(BubbleHit::Kind kind) const;
    const LinkifiedText* linkedText() const;  // the message's content, when it has one
    std::vector<QString> texts() const;       // every plain text, in painting order
};

// What is painted besides the layout.
struct BubblePaintState {
    double swipeOffset = 0;  // 0 .. 80
};

// One item of a deal chat's timeline, as a painter: from the inputs and a
// width it lays the item out once (the layouts are cached by the message and
// a hash of what the item shows, the width, the window's width and the
// theme), paints a layout, and answers what lies under a point. The timeline's
// delegate and the widget form (PactoraMessageBubbleView) both paint it.
//
// The kind: a "join" message is the join notice; a deleted message the
// deleted notice; an AI lawyer's the AI answer; a message with media URLs
// (the run's when grouped) the file ("file" type) or media bubble; an image or
// video without URLs the unavailable-media bubble; anything else a text
// bubble.
class PactoraMessageBubble {
public:
    // The layout for the inputs at this width, in the theme of `themeSource`
    // (whose window's width sets the widest bubble). An item taller than
    // `areaHeight` (what the list shows at once; below zero: the window's
    // height) has its text cut to as many lines as fit, then "Read more".
    static std::shared_ptr<const BubbleLayout> layout(const BubbleInputs& inputs, qreal width,
                                                      const QWidget* themeSource,
                                                      qreal areaHeight = -1);
    static void paint(QPainter& painter, const QPointF& topLeft, const BubbleLayout& layout,
                      const BubblePaintState& state, const QWidget* themeSource);

    static BubbleKind kindOf(const PactoraMessage& message,
                             const std::optional<QStringList>& groupedMediaUrls);
    // The message's sender type equals the role.
    static bool isOwn(const PactoraMessage& message, const std::optional<QString>& role);
    static SenderClass senderClassOf(const PactoraMessage& message);
    // A confidence shown as a pill: a finite number from 0 to 1, in whole per cent.
    static std::optional<int> confidencePercent(std::optional<double> confidence);
    // The pill's colour: mintEdge from 0.9, amber from 0.7, magma below.
    static Argb confidenceColor(double confidence, const ZuvaTokens& tokens);
    // The quoted message's second line.
    static QString quotePreview(const ReplyToSnapshot& quoted);
    static QString joinText(const QString& callSign);
    // A hash of every field of the message an item shows.
    static size_t revisionOf(const PactoraMessage& message);

    // The memory cache the media cells draw from and load through: the app's
    // unless told (tests give one over their own pictures).
    static void setMediaCache(AppImageMemoryCache* cache);
    // Posted to the widget that painted a single picture once the picture's
    // shape is known: the bubble's height follows it, so the widget lays out
    // again.
    static QEvent::Type pictureSizedEvent();

    static int cachedLayoutCount();
    static void clearLayoutCache();

    // Whether a click on the bubble's media opens it: not while uploading, and
    // only when every address is a download address (no local pick).
    static bool mediaOpens(const PactoraMessage& message, const QStringList& urls);
    // The picture tags' prefix: "pa:" + deal + ":msg:" + message id.
    static QString heroTagPrefix(const QString& paID, const QString& messageId);
};

// The widest a bubble may be: the window's width times the fraction, from 180
// to 560.
qreal bubbleMaxWidth(qreal windowWidth, qreal fraction);
// "h:mm a" lower-cased, in local time: "3:07 pm".
QString formatTime(const QDateTime& time);

}  // namespace vornex
