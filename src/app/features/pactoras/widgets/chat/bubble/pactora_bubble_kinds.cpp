/*
 * Lays out one chat message as positioned pieces to draw and regions to click. build() finds the
 * message's kind, gets a Block for the notice or bubble with its origin at zero, and places it in
 * the item with whatever belongs around it: quote, reactions, check box or "Seen by" line. Colours
 * are chosen first, then the ground they lie on is composed from page, cast and fill, and inks are
 * adjusted against that ground. Boxes whose size depends on their content are pushed first as
 * placeholders and filled in afterwards.
 */
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_kinds.h"

#include <cmath>
#include <memory>

#include "core/theme/zuva_contrast.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_layout.h"
#include "features/pactoras/widgets/chat/linkified_text.h"

namespace vornex::pactora_bubble {

namespace {

const QString monoFamily = QStringLiteral("GeistMono");

// The colours of a text bubble by its sender.
struct BubbleColors {
    // The order of the members counts: designColorsOf fills them by position and leaves `ground`
    // at its default, which readableOnBubble then sets.
    Argb fill;
    Argb text;
    Argb border;
    std::optional<Argb> name;  // none: no name line
    Argb marker;               // "Forwarded", "edited"
    Argb link;
    Argb time;
    // Under the bubble's inks: its fill over the chat's page.
    Argb ground = 0x00000000;
};

// The soft glow an own bubble casts, which shows through its fill.
Argb ownGlowColor(const Context& c) {
    // Half the token's own opacity. The alpha is divided by 255 to get a fraction first: 128 gives
    // 128 / 255 × 0.5, about 0.25.
    return c.t.voltageGlow.withOpacity(c.t.voltageGlow.alpha() / 255.0 * 0.5);
}

std::optional<BoxShadow> ownGlow(const Context& c, double blur) {
    if (!c.own) return std::nullopt;
    return BoxShadow{ownGlowColor(c), {}, blur, 0};
}

// The deal's page: the paper, or the pane's ground beside the deals list.
// Inks are made to read on the harder of the two.
Argb pageOf(const Context& c) {
    return zuva_contrast::leastRoom(c.t.paper, c.theme.paneGround());
}

// A bubble's fill as it shows over the deal's page, and over the glow or
// shadow it casts, which shows through it.
Argb groundOf(const Context& c, Argb fill, std::optional<Argb> cast = {}) {
    // Layers are composed from the bottom up: page, then cast, then fill. With a translucent fill,
    // leaving one out would measure the inks against a colour that is not what shows behind them.
    const Argb page = cast ? zuva_contrast::over(*cast, pageOf(c)) : pageOf(c);
    return zuva_contrast::over(fill, page);
}

// The inks of a bubble made to read on it; own ones glow.
BubbleColors readableOnBubble(BubbleColors colors, const Context& c) {
    // The ground has to be set before the loop, because each ink is measured against it. An own
    // bubble includes its glow, the same colour ownGlow casts. The border keeps its design colour,
    // as no text is drawn with it.
    colors.ground = groundOf(c, colors.fill, c.own ? std::optional(ownGlowColor(c)) : std::nullopt);
    for (Argb* ink : {&colors.text, &colors.marker, &colors.link, &colors.time})
        *ink = zuva_contrast::inkOn(*ink, colors.ground);
    if (colors.name) colors.name = zuva_contrast::inkOn(*colors.name, colors.ground);
    return colors;
}

// The design's colours of a text bubble, before they are made to read.
BubbleColors designColorsOf(const Context& c) {
    // These starting values are the look of the class `other`; the switch below changes just the
    // border for an unknown sender, and fill, text and border for a party. The name colour is set
    // in branches for messages that are not the user's own, so an own bubble has none.
    BubbleColors colors{c.scheme.surfaceContainerHighest,
                        c.scheme.onSurface,
                        c.scheme.outline.withOpacity(st::otherBorderOpacity),
                        std::nullopt,
                        c.own ? c.chat.outgoingTextFaint : c.t.inkSoft,
                        c.own ? c.t.voltageDeep : c.scheme.primary,
                        c.own ? c.t.bubbleOutBorder : c.t.inkSoft};
    switch (c.senderClass) {
        case SenderClass::unknown:
            colors.border = c.scheme.outline.withOpacity(st::unknownBorderOpacity);
            break;
        case SenderClass::party:
            if (c.own) {
                colors.fill = c.chat.outgoingBubble;
                colors.text = c.chat.outgoingText;
                colors.border = c.t.bubbleOutBorder;
            } else {
                colors.fill = c.t.bubbleInBg.withOpacity(st::incomingFillOpacity);
                colors.text = c.chat.incomingText;
                colors.border = c.t.inkSoft.withOpacity(st::incomingBorderOpacity);
                colors.name = c.t.inkSoft;
            }
            break;
        case SenderClass::other:
            if (!c.own) colors.name = st::otherSenderName;
            break;
    }
    return colors;
}

BubbleColors colorsOf(const Context& c) {
    // Choosing and adjusting are separate steps so that mediaColorsOf can replace the fill and
    // text in between, before anything is measured.
    return readableOnBubble(designColorsOf(c), c);
}

BubbleCorners bubbleCorners(bool own) {
    // The one smaller corner points to the sender's side: bottom right for an own bubble, bottom
    // left for another's.
    BubbleCorners corners = BubbleCorners::all(st::bubbleRadius);
    (own ? corners.bottomRight : corners.bottomLeft) = st::bubbleTailRadius;
    return corners;
}

// The administrator's marks of where a message came from.
void addSourceBadge(Row& row, const Context& c, Argb ground) {
    // For other roles nothing is added, and the meta row simply has fewer items.
    if (c.in.role != QLatin1String("admin")) return;
    const auto mark = [&] {
        return iconBlock(
            ZuvaIcons::bolt, st::badgeIconSize,
            zuva_contrast::inkOn(c.t.voltageDeep.withOpacity(st::badgeMarkOpacity), ground),
            BubbleHit{BubbleHit::Kind::sourceIcon, {}, {}, QStringLiteral("Vornex")});
    };
    const auto chat = [&](const QString& label) {
        return iconBlock(
            ZuvaIcons::chat, st::badgeIconSize,
            zuva_contrast::inkOn(st::whatsAppGreen.withOpacity(st::badgeChatOpacity), ground),
            BubbleHit{BubbleHit::Kind::sourceIcon, {}, {}, label});
    };
    const bool hasWhatsAppId = c.m.whatsappMessageId && !c.m.whatsappMessageId->isEmpty();
    // The order of the tests decides: a message flagged as synced from WhatsApp shows that even if
    // it also has an id or the other flag. The order of the icons tells the direction, chat before
    // bolt for a message that came in and bolt before chat for one that went out. A non-empty
    // WhatsApp id counts as synced even without the flag.
    if (c.m.syncedFromWhatsApp) {
        row.add(chat(QStringLiteral("From WhatsApp")));
        row.add(mark(), st::badgeIconGap);
    } else if (c.m.syncedToWhatsApp || hasWhatsAppId) {
        row.add(mark());
        row.add(chat(QStringLiteral("Synced to WhatsApp")), st::badgeIconGap);
    } else {
        row.add(mark());
    }
}

// The delivery mark. Every own message that failed shows its failed icon (a
// send the automatic retry gave up on must not look sent); the other marks
// stand on the user's newest message only.
void addStatusIcon(Row& row, const Context& c, const BubbleColors& colors) {
    if (!c.own) return;
    // A fraction of the text ink's own opacity, not a fixed one, so the mark stays fainter than
    // the text even where that is translucent itself.
    const Argb faint =
        colors.text.withOpacity(colors.text.alpha() / 255.0 * st::statusFaintOpacity);
    // The marks are added through this lambda, which measures each colour against the bubble's
    // ground; a mark added to the row directly would miss that.
    const auto add = [&](ZuvaIcon icon, Argb color, std::optional<BubbleHit> hit = {}) {
        row.add(iconBlock(icon, st::statusIconSize, zuva_contrast::inkOn(color, colors.ground),
                          std::move(hit)));
    };
    if (c.m.status == QLatin1String("failed")) {
        // The hit is made whether or not a retry is offered, since it also carries the label; the
        // same flag chooses the label and goes in as the hit's last value, so the two cannot
        // disagree.
        const bool retry = c.in.offers.retry;
        add(ZuvaIcons::failure, st::failedRed,
            BubbleHit{BubbleHit::Kind::statusIcon,
                      {},
                      {},
                      retry ? QStringLiteral("Tap to retry") : QStringLiteral("Failed to send"),
                      retry});
        return;
    }
    if (!c.in.isLatestOwn) return;
    // The first match wins. Uploading hides the rest, read outranks the WhatsApp mark, and that
    // outranks plain delivered: a message synced to WhatsApp and delivered but not read shows the
    // green check circle. A message with none of these gets the faint single check.
    if (c.m.status == QLatin1String("uploading"))
        add(ZuvaIcons::sending, faint);
    else if (c.in.status == deal_chat::MessageStatus::read)
        add(ZuvaIcons::delivered, st::readTicks);
    else if (c.m.syncedToWhatsApp)
        add(ZuvaIcons::checkCircle, st::whatsAppGreen);
    else if (c.in.status == deal_chat::MessageStatus::delivered)
        add(ZuvaIcons::delivered, faint);
    else
        add(ZuvaIcons::check, faint);
}

// "edited", the source badge, the status icon and the time.
Block metaRow(const Context& c, const BubbleColors& colors) {
    // The badge and the status may add nothing and "edited" depends on a flag, but the time is
    // added unconditionally, so the row is not empty for any message.
    Row row(st::metaSpacing);
    if (c.m.isEdited)
        row.add(textBlock(QStringLiteral("edited"),
                          c.sans(st::metaTextSize, 400, colors.marker, true)));
    addSourceBadge(row, c, colors.ground);
    addStatusIcon(row, c, colors);
    row.add(textBlock(formatTime(c.m.timestamp), c.sans(st::metaTextSize, 400, colors.time)));
    return row.build();
}

Block linkedBlock(std::shared_ptr<const LinkifiedText> text) {
    Block block;
    // The size and the link regions have to be read before `text` is moved into the piece at the
    // end, which leaves the pointer null. Sharing the object means that the text drawn is the very
    // layout that was measured here.
    block.size = text->size();
    for (const LinkifiedText::LinkRegion& region : text->linkRegions())
        block.hits.push_back(BubbleHit{BubbleHit::Kind::link, region.rect, region.link, {}, true});
    block.pieces.push_back(BubbleLinkedText{{}, std::move(text)});
    return block;
}

ZuvaTextStyle contentStyle(const Context& c, double size, Argb color) {
    ZuvaTextStyle style = c.sans(size, 400, color);
    style.lineHeight = st::contentLineHeight;
    return style;
}

// The message's text, cut as a list's text is (ListTextCut): a screenful at
// most, and no taller than the room the item leaves it, with "Read more"
// under a cut text, which opens the whole. So laying out and painting a
// message costs the same however long it is, and the item fits the list.
Block contentBlock(const Context& c, double size, Argb color, Argb link, Argb mention,
                   double width) {
    const ZuvaTextStyle style = contentStyle(c, size, color);
    // Takes two limits, the width to wrap at and the height the item leaves for content; the
    // second one decides whether the text is cut.
    auto laid = std::make_shared<const LinkifiedText>(c.m.content, style, link, mention, width,
                                                      c.contentHeight);
    const ListTextCut& cut = laid->listCut();
    if (!cut.cut()) return linkedBlock(std::move(laid));
    // Taken as a copy, because `laid` is moved into a piece before the label is placed at this
    // rectangle.
    const QRectF box = cut.readMore();
    Block more = textBlock(ListTextCut::readMoreText(),
                           ListTextCut::readMoreStyle(style).withColor(link), -1, 1);
    // The hit covers just the label, with a rectangle that starts at the label's own origin;
    // adding `more` at box.topLeft() below puts both where they belong.
    more.hits.push_back(
        BubbleHit{BubbleHit::Kind::readMore, QRectF(QPointF(), more.size), {}, {}, true});
    Block both;
    // The text left over can be narrower than the place of the "Read more" label, so the width
    // reaches to whichever ends further right. The height comes from the cut, not from the full
    // text.
    both.size = QSizeF(std::max(laid->size().width(), box.right()), cut.height());
    both.add(linkedBlock(std::move(laid)), QPointF());
    both.add(std::move(more), box.topLeft());
    return both;
}

// "Forwarded" and the sender's name, above a bubble's content.
void addHeadLines(Stack& column, const Context& c, const BubbleColors& colors, double inner) {
    // The marker stands above the name and shows for own messages too, while the name does not.
    // The name is limited to one line of width `inner`, so a long one cannot push the bubble past
    // its limit.
    if (c.m.isForwarded) {
        Row marker(st::markerIconGap);
        marker.add(iconBlock(ZuvaIcons::messageForwarded, st::markerIconSize, colors.marker));
        marker.add(textBlock(QStringLiteral("Forwarded"),
                             c.sans(st::markerSize, 400, colors.marker, true)));
        column.add(marker.build(), st::lineGap);
    }
    if (colors.name && !c.own)
        column.add(textBlock(c.m.senderCallSign, c.sans(st::nameSize, 600, *colors.name), inner, 1),
                   st::lineGap);
}

Block textBubble(const Context& c) {
    const BubbleColors colors = colorsOf(c);
    const QMarginsF pad = st::bubblePadding;
    // The fraction limits the whole bubble, so the padding comes off before anything is wrapped: a
    // limit of 300 with 12 on each side would leave 276 for the text.
    const double inner = c.maxWidth(st::textBubbleFraction) - pad.left() - pad.right();

    Stack column;
    addHeadLines(column, c, colors, inner);
    if (!c.m.content.isEmpty())
        column.add(contentBlock(c, st::contentSize, colors.text, colors.link,
                                zuva_contrast::inkOn(c.t.voltageDeep, colors.ground), inner),
                   st::lineGap);
    column.add(metaRow(c, colors), st::metaGap, true);

    // The bubble shrinks to its widest line, which may be the meta row under a short text, and
    // stops growing at `inner`.
    const double innerWidth = std::min(column.width(), inner);
    Block bubble;
    const QRectF box(0, 0, innerWidth + pad.left() + pad.right(), 0);
    bubble.pieces.push_back(BubbleBox{});  // the box, once its height is known
    const double height = column.place(bubble, QPointF(pad.left(), pad.top()), innerWidth);
    bubble.size = QSizeF(box.width(), height + pad.top() + pad.bottom());
    // Overwrites the placeholder in place. It has to stay the first piece so that the box comes
    // before the text lying on it, and this relies on place() adding its pieces after it.
    bubble.pieces.front() = BubbleBox{QRectF(QPointF(), bubble.size),
                                      bubbleCorners(c.own),
                                      colors.fill,
                                      colors.border,
                                      st::bubbleBorder,
                                      ownGlow(c, st::ownGlowBlur)};
    return bubble;
}

// One colour serves for the text, the border and, at a lower opacity, the fill. A radius of half
// the height keeps the ends fully round whatever the text's size is.
Block confidencePill(const Context& c, int percent, Argb color) {
    ZuvaTextStyle style = zuvaMonoText(c.theme.text, st::pillTextSize, 600, color);
    style.family = monoFamily;
    style.tabular = false;
    Block text = textBlock(QString::number(percent) + QLatin1Char('%'), style);
    const QMarginsF pad = st::pillPadding;
    Block pill;
    pill.size = text.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
    pill.pieces.push_back(BubbleBox{QRectF(QPointF(), pill.size),
                                    BubbleCorners::all(pill.size.height() / 2),
                                    color.withOpacity(st::pillFillOpacity),
                                    color,
                                    1,
                                    {}});
    pill.add(std::move(text), QPointF(pad.left(), pad.top()));
    return pill;
}

// Measures the header and the content separately, takes the wider of the two up to maxWidth, and
// then places the parts, because the time is aligned to the final right edge. This kind has its
// own header row and so uses neither addHeadLines nor metaRow.
Block aiBubble(const Context& c) {
    const double maxWidth = c.maxWidth(st::aiBubbleFraction);
    const QMarginsF headerPad = st::aiHeaderPadding;
    const QMarginsF contentPad = st::aiContentPadding;

    // mintDim is passed as the cast because the box below throws its shadow in that colour; change
    // the two together, or the inks are measured on a ground that is not drawn.
    const Argb ground = groundOf(c, c.chat.assistantBubble, c.t.mintDim);
    const Argb accent = zuva_contrast::inkOn(c.chat.assistantAccent, ground);
    Row title(st::aiIconGap);
    title.add(iconBlock(ZuvaIcons::aiLawyer, st::aiIconSize, accent));
    title.add(textBlock(QStringLiteral("AI Lawyer"), c.sans(st::aiTitleSize, 700, accent)));
    // The confidence is dereferenced inside this branch alone, so confidencePercent must answer
    // nothing for a message that has none.
    if (const std::optional<int> percent = PactoraMessageBubble::confidencePercent(c.m.confidence))
        title.add(confidencePill(c, *percent,
                                 PactoraMessageBubble::confidenceColor(*c.m.confidence, c.t)),
                  st::aiPillGap);
    Block header = title.build();
    Block time =
        textBlock(formatTime(c.m.timestamp),
                  c.sans(st::metaTextSize, 400, zuva_contrast::inkOn(c.t.inkSoft, ground)));
    // The least width at which the title and the right-aligned time keep aiTimeGap between them. A
    // message with empty content gets exactly this width, unless maxWidth is smaller.
    const double headerWidth = headerPad.left() + header.size.width() + st::aiTimeGap +
                               time.size.width() + headerPad.right();
    const double headerHeight =
        std::max(header.size.height(), time.size.height()) + headerPad.top() + headerPad.bottom();

    std::optional<Block> content;
    if (!c.m.content.isEmpty())
        content =
            contentBlock(c, st::aiContentSize, zuva_contrast::inkOn(c.scheme.onSurface, ground),
                         accent, zuva_contrast::inkOn(c.t.voltageDeep, ground),
                         maxWidth - contentPad.left() - contentPad.right());
    double width = headerWidth;
    if (content)
        width = std::max(width, content->size.width() + contentPad.left() + contentPad.right());
    // The content was already wrapped to fit maxWidth, so this cap matters for a header that is
    // wider than the column allows.
    width = std::min(width, maxWidth);

    Block bubble;
    const double height =
        headerHeight +
        (content ? content->size.height() + contentPad.top() + contentPad.bottom() : 0);
    bubble.size = QSizeF(width, height);
    bubble.pieces.push_back(
        BubbleBox{QRectF(QPointF(), bubble.size), BubbleCorners::all(st::aiRadius),
                  c.chat.assistantBubble, c.t.mintEdge, st::bubbleBorder,
                  BoxShadow{c.t.mintDim, QPointF(0, st::aiShadowOffset), st::aiShadowBlur, 0}});
    // Title and time are centred separately in the header's inner height: with an inner height of
    // 20 and a time 14 high, the time starts 3 below the top padding.
    const double headerInner = headerHeight - headerPad.top() - headerPad.bottom();
    // Saved, like timeTop, before `time` is moved into the bubble below.
    const double timeWidth = time.size.width();
    const double timeTop = headerPad.top() + (headerInner - time.size.height()) / 2;
    bubble.add(
        std::move(header),
        QPointF(headerPad.left(), headerPad.top() + (headerInner - header.size.height()) / 2));
    bubble.add(std::move(time), QPointF(width - headerPad.right() - timeWidth, timeTop));
    // With empty content the box ends under the header, as its height above was taken without the
    // content and its padding.
    if (content)
        bubble.add(std::move(*content),
                   QPointF(contentPad.left(), headerHeight + contentPad.top()));
    return bubble;
}

// Lays out a fixed sentence; the message's content, if it still has any, is not read here. The
// notice is as wide as that sentence, and build() sets it on the side the message was on.
Block deletedNotice(const Context& c) {
    const Argb ink = zuva_contrast::inkOn(c.t.inkSoft, groundOf(c, c.t.paper2));
    Row row(st::noticeIconGap);
    row.add(iconBlock(ZuvaIcons::messageDeleted, st::deletedIconSize, ink));
    row.add(textBlock(QStringLiteral("This message was deleted"),
                      c.sans(st::deletedTextSize, 400, ink, true)));
    Block content = row.build();
    const QMarginsF pad = st::deletedPadding;
    Block notice;
    notice.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
    notice.pieces.push_back(BubbleBox{QRectF(QPointF(), notice.size),
                                      BubbleCorners::all(st::noticeRadius),
                                      c.t.paper2,
                                      c.t.line,
                                      st::bubbleBorder,
                                      {}});
    notice.add(std::move(content), QPointF(pad.left(), pad.top()));
    return notice;
}

Block joinNotice(const Context& c) {
    const QMarginsF pad = st::joinPadding;
    // What the padding, the icon and the gap after it leave for the text. In a very narrow column
    // this can fall below zero, hence the clamp where it is used. The text is held to one line, so
    // a long name does not make the pill taller.
    const double textWidth =
        c.width - pad.left() - pad.right() - st::joinIconSize - st::noticeIconGap;
    const Argb ink = zuva_contrast::inkOn(c.t.inkMute, groundOf(c, c.t.panel));
    Row row(st::noticeIconGap);
    row.add(iconBlock(ZuvaIcons::joined, st::joinIconSize, ink));
    row.add(textBlock(PactoraMessageBubble::joinText(c.m.senderCallSign),
                      c.sans(st::joinTextSize, 500, ink), std::max(0.0, textWidth), 1));
    Block content = row.build();
    Block notice;
    notice.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
    // Half the height as the radius makes a pill, unlike the deleted notice with its fixed radius.
    notice.pieces.push_back(BubbleBox{QRectF(QPointF(), notice.size),
                                      BubbleCorners::all(notice.size.height() / 2),
                                      c.t.panel,
                                      c.t.line,
                                      st::bubbleBorder,
                                      {}});
    notice.add(std::move(content), QPointF(pad.left(), pad.top()));
    return notice;
}

// As wide as its lines up to the widest a bubble may be, so it stays with the
// bubble under it instead of spanning the column above a short reply.
Block quoteHeader(const Context& c, const ReplyToSnapshot& quoted) {
    const double maxWidth = c.maxWidth(st::textBubbleFraction);
    const QMarginsF pad = st::quotePadding;
    // Clamped at zero, as the padding alone may exceed the limit in a very narrow column.
    const double inner = std::max(0.0, maxWidth - pad.left() - pad.right());
    const QString name =
        quoted.senderCallSign.isEmpty() ? QStringLiteral("Unknown") : quoted.senderCallSign;
    const Argb ground = groundOf(c, c.t.voltageDim);
    Block nameLine = textBlock(
        name, c.sans(st::quoteTextSize, 700, zuva_contrast::inkOn(c.t.voltageDeep, ground)), inner,
        1);
    Block previewLine = textBlock(
        PactoraMessageBubble::quotePreview(quoted),
        c.sans(st::quoteTextSize, 400, zuva_contrast::inkOn(c.t.inkMute, ground)), inner, 1);
    // The padding is added to the wider line before the cap, so with lines of 80 and 120 and 10 of
    // padding on each side the quote is 140 wide, if maxWidth allows it.
    const double width =
        std::min(maxWidth, std::max(nameLine.size.width(), previewLine.size.width()) + pad.left() +
                               pad.right());
    Stack lines;
    lines.add(std::move(nameLine), 0);
    lines.add(std::move(previewLine), st::lineGap);
    Block quote;
    const BubbleCorners corners{st::quoteTopRadius, st::quoteTopRadius, st::quoteBottomRadius,
                                st::quoteBottomRadius};
    // Two placeholders, for the background and the bar, hold the first two positions so that the
    // text pieces from place() come after them. Both need the height, which is known once the
    // lines are placed; indexes 0 and 1 below count on this order.
    quote.pieces.push_back(BubbleBox{});
    quote.pieces.push_back(BubbleBox{});
    const double height = lines.place(quote, QPointF(pad.left(), pad.top()), inner);
    quote.size = QSizeF(width, height + pad.top() + pad.bottom());
    const QRectF rect(QPointF(), quote.size);
    quote.pieces[0] = BubbleBox{rect, corners, c.t.voltageDim, {}, 0, {}};
    // The bar follows the quote's rounded left side.
    BubbleBox bar{
        QRectF(rect.topLeft(), QSizeF(st::quoteBar, rect.height())), {}, c.t.voltage, {}, 0, {}};
    bar.clip = std::pair(rect, corners);
    quote.pieces[1] = bar;
    return quote;
}

// Works in two passes: the chips are built first so that their widths are known, then flowed into
// lines no wider than maxWidth. The result starts at its own origin, and build() decides where the
// row goes.
Block reactionsRow(const Context& c, double maxWidth) {
    std::vector<Block> chips;
    for (const auto& [emoji, users] : c.m.reactions) {
        // An emoji with an empty user list gets no chip, so there may be no chips at all although
        // the message has reaction entries; the row then has no size.
        if (users.isEmpty()) continue;
        // Without a signed-in user no chip counts as the user's own, and all of them take the
        // neutral fill and border.
        const bool mine = c.in.currentUserId && users.contains(*c.in.currentUserId);
        const Argb fill = mine ? c.t.voltageDim : c.t.panel;
        Row row(st::chipCountGap);
        row.add(textBlock(emoji, c.sans(st::chipEmojiSize, 400, c.t.ink)));
        // A single user is shown by the emoji alone; the number appears from two users on.
        if (users.size() > 1)
            row.add(textBlock(QString::number(users.size()),
                              c.sans(st::chipCountSize, 500,
                                     zuva_contrast::inkOn(c.t.inkMute, groundOf(c, fill)))));
        Block content = row.build();
        const QMarginsF pad = st::chipPadding;
        Block chip;
        chip.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
        chip.pieces.push_back(BubbleBox{QRectF(QPointF(), chip.size),
                                        BubbleCorners::all(chip.size.height() / 2),
                                        fill,
                                        mine ? c.t.voltage : c.t.line,
                                        1,
                                        {}});
        chip.add(std::move(content), QPointF(pad.left(), pad.top()));
        chip.hits.push_back(BubbleHit{
            BubbleHit::Kind::reaction, QRectF(QPointF(), chip.size), emoji, {}, c.in.offers.react});
        chips.push_back(std::move(chip));
    }
    // A wrapping row: lines of chips, each line from the left.
    Block wrap;
    double x = 0, y = 0, lineHeight = 0;
    for (Block& chip : chips) {
        // Testing x > 0 lets a chip wider than the whole row stay at the start of its line instead
        // of leaving an empty line above it. With maxWidth 100, a spacing of 4 and three chips 40
        // wide, the first two stand at 0 and 44; the third would end at 88 + 40 = 128 and starts a
        // new line.
        if (x > 0 && x + chip.size.width() > maxWidth) {
            x = 0;
            y += lineHeight + st::chipSpacing;
            lineHeight = 0;
        }
        const QSizeF size = chip.size;
        wrap.add(std::move(chip), QPointF(x, y));
        // Measured to the chip's right edge, without the spacing that x already includes after it,
        // so a row set against the right side ends flush.
        wrap.size.setWidth(std::max(wrap.size.width(), x + size.width()));
        x += size.width() + st::chipSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    // `y` is the top of the last line, so that line's height is still to be added.
    wrap.size.setHeight(chips.empty() ? 0 : y + lineHeight);
    return wrap;
}

Block checkBox(const Context& c) {
    Block box;
    // The size is the same for both states, so ticking a message does not move the bubble beside
    // it.
    box.size = QSizeF(st::checkBoxSize, st::checkBoxSize);
    const QRectF rect(QPointF(), box.size);
    if (c.in.isSelected) {
        box.pieces.push_back(
            BubbleBox{rect, BubbleCorners::all(st::checkBoxRadius), c.t.voltage, {}, 0, {}});
        box.pieces.push_back(BubbleIcon{ZuvaIcons::check, rect, st::checkIconSize, c.t.voltageInk});
    } else {
        box.pieces.push_back(BubbleBox{rect,
                                       BubbleCorners::all(st::checkBoxRadius),
                                       0,
                                       c.t.lineStrong,
                                       st::checkBoxBorder,
                                       {}});
    }
    box.hits.push_back(
        BubbleHit{BubbleHit::Kind::checkBox, rect, {}, {}, c.in.offers.selectToggle});
    return box;
}

// The colours the media kinds share: no border for an unknown sender, the
// incoming fill and border for every other sender that is not the user.
BubbleColors mediaColorsOf(const Context& c) {
    // Starts from the design colours, not from colorsOf, so that the inks are adjusted once and on
    // the fill chosen here. Inks already adjusted for a text bubble's fill would have been
    // measured on the wrong ground. An unknown sender keeps the design colours, and the callers
    // leave out the border.
    BubbleColors colors = designColorsOf(c);
    if (c.senderClass != SenderClass::unknown && c.own) {
        colors.fill = c.chat.outgoingBubble;
        colors.text = c.chat.outgoingText;
        colors.border = c.t.bubbleOutBorder;
    } else if (c.senderClass != SenderClass::unknown) {
        colors.fill = c.t.bubbleInBg.withOpacity(st::incomingFillOpacity);
        colors.text = c.chat.incomingText;
        colors.border = c.t.inkSoft.withOpacity(st::incomingBorderOpacity);
        colors.name = c.senderClass == SenderClass::party ? c.t.inkSoft : st::otherSenderName;
    }
    return readableOnBubble(colors, c);
}

ZuvaIcon iconOfFile(FileIcon kind) {
    switch (kind) {
        case FileIcon::pdf:
            return ZuvaIcons::filePdf;
        case FileIcon::document:
            return ZuvaIcons::fileDoc;
        case FileIcon::table:
            return ZuvaIcons::fileXls;
        case FileIcon::slides:
            return ZuvaIcons::filePpt;
        case FileIcon::archive:
            return ZuvaIcons::fileZip;
        case FileIcon::generic:
            break;
    }
    return ZuvaIcons::file;
}

// A document: its icon, its name on at most two lines and its size; no name
// line, markers, time or status. A click opens it.
Block fileBubble(const Context& c) {
    const QMarginsF pad = st::fileBubblePadding;
    const double maxWidth = c.maxWidth(st::textBubbleFraction);
    const Argb fill = c.own ? c.chat.outgoingBubble : c.t.bubbleInBg;
    const Argb ground = groundOf(c, fill);
    const Argb ink = zuva_contrast::inkOn(c.own ? c.chat.outgoingText : c.scheme.primary, ground);
    const QString name = resolvedFileName(c.m);
    // The width that remains beside the icon and its gap. The name wraps within it, on two lines
    // at most.
    const double textWidth =
        maxWidth - pad.left() - pad.right() - st::fileIconSize - st::fileIconGap;

    Stack lines;
    const Argb nameInk = c.own ? ink : zuva_contrast::inkOn(c.scheme.onSurface, ground);
    lines.add(textBlock(name, c.sans(st::fileNameSize, 600, nameInk), textWidth, 2), 0);
    // A message without a known size has no second line, rather than one showing zero.
    if (c.m.fileSize)
        lines.add(textBlock(formatFileSize(*c.m.fileSize),
                            c.sans(st::fileSizeTextSize, 400,
                                   zuva_contrast::inkOn(
                                       c.own ? c.chat.outgoingTextFaint : c.t.inkSoft, ground))),
                  st::lineGap);
    Block text;
    const double textHeight = lines.place(text, QPointF(), textWidth);
    // As wide as the longest line actually is, so a short name gives a narrow bubble; the cap
    // keeps the name from widening it past textWidth.
    text.size = QSizeF(std::min(lines.width(), textWidth), textHeight);

    Row row(st::fileIconGap);
    // The icon follows the name that is shown. A message without a file name of its own gets its
    // icon by the last segment of its first address, and the fallback "File" has no ending and
    // gets the generic icon.
    row.add(iconBlock(iconOfFile(fileIconForName(name)), st::fileIconSize, ink));
    row.add(std::move(text));
    Block content = row.build();

    Block bubble;
    bubble.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
    bubble.pieces.push_back(BubbleBox{QRectF(QPointF(), bubble.size), bubbleCorners(c.own), fill,
                                      std::nullopt, 0, std::nullopt});
    bubble.add(std::move(content), QPointF(pad.left(), pad.top()));
    // The hit is added even without an address; it then carries an empty text, which tells the
    // receiver that there is nothing to open.
    const bool opens = !c.m.mediaUrls.isEmpty();
    bubble.hits.push_back(BubbleHit{BubbleHit::Kind::file,
                                    QRectF(QPointF(), bubble.size),
                                    opens ? c.m.mediaUrls.first() : QString(),
                                    {},
                                    true});
    return bubble;
}

// An image or video message without its address: a muted panel that says so.
Block unavailableBubble(const Context& c) {
    const BubbleColors colors = mediaColorsOf(c);
    const QMarginsF pad = st::mediaBubblePadding;
    const bool video = c.m.type == QLatin1String("video");
    const Argb panelFill = c.scheme.surfaceContainerHighest;
    // The label lies on three layers, the page, the bubble's fill and the panel. colors.ground
    // already holds the first two, so the panel is put over it before measuring.
    const Argb muted =
        zuva_contrast::inkOn(c.t.inkSoft, zuva_contrast::over(panelFill, colors.ground));

    Stack column;
    // The name is limited to the panel's width, not to the usual bubble limit, so it cannot make
    // the bubble wider than the panel.
    if (colors.name && !c.own)
        column.add(textBlock(c.m.senderCallSign, c.sans(st::nameSize, 600, *colors.name),
                             st::unavailableSize.width(), 1),
                   st::lineGap);
    Block panel;
    panel.size = st::unavailableSize;
    panel.pieces.push_back(BubbleBox{QRectF(QPointF(), panel.size),
                                     BubbleCorners::all(st::mediaRadius), panelFill, std::nullopt,
                                     0, std::nullopt});
    // This stack just collects the lines with their gaps. They are placed by hand below, because
    // they are centred in a panel of fixed size instead of starting from its left edge.
    Stack inside;
    Block icon = iconBlock(video ? ZuvaIcons::videoOff : ZuvaIcons::brokenImage,
                           st::unavailableIconSize, muted);
    inside.add(std::move(icon), 0);
    Block label =
        textBlock(video ? QStringLiteral("Video unavailable") : QStringLiteral("Image unavailable"),
                  c.sans(st::unavailableTextSize, 500, muted));
    inside.add(std::move(label), st::unavailableGap);
    if (c.m.syncedFromWhatsApp) {
        Row from(st::markerIconGap);
        from.add(iconBlock(ZuvaIcons::phone, st::markerIconSize, muted));
        from.add(textBlock(QStringLiteral("From WhatsApp"), c.sans(st::markerSize, 400, muted)));
        inside.add(from.build(), st::unavailableGap);
    }
    // Centred in the panel, each line on its own.
    double insideHeight = 0;
    // The first line was added with a gap of 0, so the sum is exactly the lines and the gaps
    // between them. In a panel 150 high, lines of 40 and 16 with a gap of 8 make 64, and the first
    // starts at (150 - 64) / 2 = 43.
    for (const Stack::Item& item : inside.items)
        insideHeight += item.gapBefore + item.block.size.height();
    double y = (panel.size.height() - insideHeight) / 2;
    for (Stack::Item& item : inside.items) {
        y += item.gapBefore;
        // Read before the block is moved into the panel, since it is needed afterwards to advance
        // `y`.
        const double height = item.block.size.height();
        const double x = (panel.size.width() - item.block.size.width()) / 2;
        panel.add(std::move(item.block), QPointF(x, y));
        y += height;
    }
    column.add(std::move(panel), st::lineGap);

    // Built here rather than by metaRow, which would also add "edited".
    Row meta(st::metaSpacing);
    addSourceBadge(meta, c, colors.ground);
    addStatusIcon(meta, c, colors);
    meta.add(textBlock(formatTime(c.m.timestamp), c.sans(st::metaTextSize, 400, colors.time)));
    column.add(meta.build(), st::metaGap, true);

    const double innerWidth = column.width();
    Block bubble;
    bubble.pieces.push_back(BubbleBox{});
    const double height = column.place(bubble, QPointF(pad.left(), pad.top()), innerWidth);
    bubble.size = QSizeF(innerWidth + pad.left() + pad.right(), height + pad.top() + pad.bottom());
    // For an unknown sender the border stays empty, and the box below then gets a border width of
    // 0 as well.
    std::optional<Argb> border;
    if (c.senderClass != SenderClass::unknown) border = colors.border;
    bubble.pieces.front() = BubbleBox{QRectF(QPointF(), bubble.size),
                                      bubbleCorners(c.own),
                                      colors.fill,
                                      border,
                                      border ? st::bubbleBorder : 0,
                                      ownGlow(c, st::unavailableGlowBlur)};
    return bubble;
}

// The media addresses a bubble shows: the run's when grouped.
QStringList mediaUrlsOf(const Context& c) {
    return c.in.groupedMediaUrls ? *c.in.groupedMediaUrls : c.m.mediaUrls;
}

// A single picture is as high as its shape asks, up to 400; until it has
// been seen, a placeholder height.
double singlePictureHeight(const QString& url, double width) {
    // Until the picture's size is in pictureSizes(), the answer is a fixed height. A layout made
    // before that keeps it, so the message has to be laid out again once the size is known.
    const auto found = pictureSizes().constFind(url);
    if (found == pictureSizes().cend()) return st::singlePictureHeight;
    // Scales the shape to the given width: a picture of 800 × 600 shown 240 wide gets 240 × 600 /
    // 800 = 180. Multiplying by the double first keeps the division from being done in whole
    // numbers.
    return std::min(st::singlePictureMaxHeight, width * found->height() / found->width());
}

// The grid by the number of addresses: one picture, the video tile, two
// side by side, one beside a column of two, or the first four in 2 × 2
// ("+N" over the fourth). Each cell answers a click with its index.
Block mediaGrid(const Context& c, const QStringList& urls, double maxWidth, bool opens) {
    Block grid;
    const int n = int(urls.size());
    // The usual width, unless the bubble's inner width is smaller; the cells below are all derived
    // from it.
    const double width = std::min(st::mediaWidth, maxWidth);
    // Adds one picture and its click region over the same rectangle. The hit's value is the index
    // in `urls` as text, so the order of that list must match the one the receiver looks the index
    // up in.
    const auto cell = [&](int index, const QRectF& rect, int more = 0) {
        const int targetHeight = int(std::lround(rect.height()));
        grid.pieces.push_back(BubbleMedia{rect,
                                          urls.at(index),
                                          QSize(st::cellTargetWidth, targetHeight),
                                          st::mediaRadius,
                                          more,
                                          false,
                                          {}});
        // The covered fourth cell opens the fourth picture too.
        grid.hits.push_back(
            BubbleHit{BubbleHit::Kind::media, rect, QString::number(index), {}, opens});
    };
    const double gap = st::gridGap;
    // The type alone does not make a video tile: a video message with several addresses goes to
    // the cells below, like pictures. The tile carries the message's thumbnail address, or an
    // empty text when it has none.
    if (n == 1 && c.m.type == QLatin1String("video")) {
        const QRectF rect(0, 0, width, st::videoTileHeight);
        grid.pieces.push_back(
            BubbleMedia{rect, urls.first(), QSize(int(width), int(st::videoTileHeight)),
                        st::mediaRadius, 0, true, c.m.thumbnailUrl.value_or(QString())});
        grid.hits.push_back(
            BubbleHit{BubbleHit::Kind::media, rect, QStringLiteral("0"), {}, opens});
        grid.size = rect.size();
    } else if (n == 1) {
        const QRectF rect(0, 0, width, singlePictureHeight(urls.first(), width));
        // Differs from a grid cell in its fixed target size and in the last value, which the cells
        // and the video tile leave at its default.
        grid.pieces.push_back(BubbleMedia{
            rect, urls.first(), st::singlePictureTarget, st::mediaRadius, 0, false, {}, true});
        grid.hits.push_back(
            BubbleHit{BubbleHit::Kind::media, rect, QStringLiteral("0"), {}, opens});
        grid.size = rect.size();
    } else if (n == 2) {
        const double w = (width - gap) / 2;
        cell(0, QRectF(0, 0, w, st::twoCellHeight));
        cell(1, QRectF(w + gap, 0, w, st::twoCellHeight));
        grid.size = QSizeF(width, st::twoCellHeight);
    } else if (n == 3) {
        const double h = st::gridHeight;
        const double left = (width - gap) * 0.6;
        // Taken as the rest instead of a second factor, so that the two columns and the gap add up
        // to the full width. With a width of 244 and a gap of 4, the left is 240 × 0.6 = 144 and
        // the right 96.
        const double right = width - gap - left;
        const double half = (h - gap) / 2;
        cell(0, QRectF(0, 0, left, h));
        cell(1, QRectF(left + gap, 0, right, half));
        cell(2, QRectF(left + gap, half + gap, right, half));
        grid.size = QSizeF(width, h);
    } else if (n >= 4) {
        const double w = (width - gap) / 2;
        const double h = (st::gridHeight - gap) / 2;
        // i % 2 gives the column and i / 2 the row, so i = 3 is the lower right cell. With 7
        // addresses it carries 7 - 4 = 3, and with exactly 4 it carries 0, the same as a cell
        // without a count.
        for (int i = 0; i < 4; ++i)
            cell(i, QRectF((i % 2) * (w + gap), (i / 2) * (h + gap), w, h), i == 3 ? n - 4 : 0);
        grid.size = QSizeF(width, st::gridHeight);
    }
    // Added after the pictures so that the dimming and the loader come on top of them. Neither
    // adds a hit, so the cells' click regions stay as they were.
    if (c.m.status == QLatin1String("uploading")) {
        grid.pieces.push_back(BubbleBox{QRectF(QPointF(), grid.size),
                                        BubbleCorners::all(st::mediaRadius), Argb(0x40000000),
                                        std::nullopt, 0, std::nullopt});
        const QPointF centre(grid.size.width() / 2, grid.size.height() / 2);
        grid.pieces.push_back(BubbleLoader{
            QRectF(centre - QPointF(st::uploadLoaderSize / 2, st::uploadLoaderSize / 2),
                   QSizeF(st::uploadLoaderSize, st::uploadLoaderSize))});
    }
    return grid;
}

// Pictures and videos: the marker, the name, the grid, the caption and the meta row.
Block mediaBubble(const Context& c) {
    const BubbleColors colors = mediaColorsOf(c);
    const QMarginsF pad = st::mediaBubblePadding;
    const double inner = c.maxWidth(st::textBubbleFraction) - pad.left() - pad.right();
    // For a grouped run these are the addresses of the whole run, while the caption, name, time
    // and status below still come from the one message in the Context.
    const QStringList urls = mediaUrlsOf(c);

    Stack column;
    addHeadLines(column, c, colors, inner);
    Block grid = mediaGrid(c, urls, inner, PactoraMessageBubble::mediaOpens(c.m, urls));
    // Saved before the grid is moved away. It serves as the caption's wrapping width, so a long
    // caption grows downwards under the pictures instead of making the bubble wider than they are.
    const double gridWidth = grid.size.width();
    column.add(std::move(grid), st::lineGap);
    if (!c.m.content.isEmpty())
        column.add(contentBlock(c, st::contentSize, colors.text, colors.link,
                                zuva_contrast::inkOn(c.t.voltageDeep, colors.ground), gridWidth),
                   st::metaGap);
    column.add(metaRow(c, colors), st::metaGap, true);

    // The meta row or the name can be wider than the grid, and then the bubble follows them.
    const double innerWidth = std::max(column.width(), gridWidth);
    Block bubble;
    bubble.pieces.push_back(BubbleBox{});
    const double height = column.place(bubble, QPointF(pad.left(), pad.top()), innerWidth);
    bubble.size = QSizeF(innerWidth + pad.left() + pad.right(), height + pad.top() + pad.bottom());
    std::optional<Argb> border;
    if (c.senderClass != SenderClass::unknown) border = colors.border;
    bubble.pieces.front() =
        BubbleBox{QRectF(QPointF(), bubble.size), bubbleCorners(c.own),       colors.fill, border,
                  border ? st::bubbleBorder : 0,  ownGlow(c, st::ownGlowBlur)};
    return bubble;
}

// build() handles the join and deleted kinds itself before it gets here. A kind without a case of
// its own is drawn as text, so a new one compiles without being added to this switch.
Block bubbleOf(const Context& c, BubbleKind kind) {
    switch (kind) {
        case BubbleKind::aiLawyer:
            return aiBubble(c);
        case BubbleKind::file:
            return fileBubble(c);
        case BubbleKind::unavailableMedia:
            return unavailableBubble(c);
        case BubbleKind::media:
            return mediaBubble(c);
        default:
            return textBubble(c);
    }
}

}  // namespace

// Works from top to bottom with `y` as the running height, starting and ending with itemMargin. A
// message takes one of three forms: a notice, a row that can be selected, or a full message with
// its quote, reactions and "Seen by" line. The item spans the whole width in each form, and just
// its contents move to a side.
BubbleLayout build(const Context& c) {
    BubbleLayout layout;
    const PactoraMessage& m = c.m;
    layout.kind = PactoraMessageBubble::kindOf(m, c.in.groupedMediaUrls);
    layout.own = c.own;
    layout.senderClass = c.senderClass;
    const double width = c.width;
    Block item;
    double y = st::itemMargin;
    const auto alongSide = [&](double blockWidth, bool right) {
        return right ? width - blockWidth : 0.0;
    };

    // Tested before selection mode, so a notice gets no check box even while messages are being
    // selected. It also gets no quote, no reactions and no hit, and swipes and longPresses keep
    // their defaults.
    if (layout.kind == BubbleKind::join || layout.kind == BubbleKind::deleted) {
        Block notice = layout.kind == BubbleKind::join ? joinNotice(c) : deletedNotice(c);
        const double x = layout.kind == BubbleKind::join ? (width - notice.size.width()) / 2
                                                         : alongSide(notice.size.width(), c.own);
        layout.content = layout.bubble = QRectF(QPointF(x, y), notice.size);
        y += notice.size.height();
        item.add(std::move(notice), QPointF(x, layout.content.top()));
    } else if (c.in.isSelectionMode) {
        // A check box beside the bare bubble; a click anywhere toggles.
        item.hits.push_back(
            BubbleHit{BubbleHit::Kind::selectionRow, {}, {}, {}, c.in.offers.selectToggle});
        const double side = st::checkBoxSize + st::checkBoxGap;
        // The bubble is laid out with a copy of the Context that lacks the check box's width, so
        // it wraps within what is left instead of running under the box.
        Context narrower = c;
        narrower.width = std::max(0.0, width - side);
        Block bubble = bubbleOf(narrower, layout.kind);
        Block box = checkBox(c);
        // The row is as high as the taller of the two, and both are centred in it: a bubble 60
        // high beside a box 20 high puts the box 20 below the row's top.
        const double rowHeight = std::max(bubble.size.height(), box.size.height());
        const bool right = c.own && layout.kind != BubbleKind::aiLawyer;
        const double bubbleX = right ? width - bubble.size.width() : side;
        layout.bubble =
            QRectF(QPointF(bubbleX, y + (rowHeight - bubble.size.height()) / 2), bubble.size);
        layout.content = layout.bubble;
        const QPointF boxAt(0, y + (rowHeight - box.size.height()) / 2);
        item.add(std::move(bubble), layout.bubble.topLeft());
        item.add(std::move(box), boxAt);
        y += rowHeight;
    } else {
        // An assistant's message stays on the left even when it counts as the user's own.
        const bool right = c.own && layout.kind != BubbleKind::aiLawyer;
        const double top = y;
        // Goes in first with an empty rectangle, because its extent is known only after the quote,
        // the bubble and the reactions are placed. front() below relies on its staying the first
        // hit.
        item.hits.push_back(BubbleHit{BubbleHit::Kind::content, {}, {}, {}, false});
        if (m.replyTo) {
            Block quote = quoteHeader(c, *m.replyTo);
            const QSizeF size = quote.size;
            item.add(std::move(quote), QPointF(alongSide(size.width(), right), y));
            y += size.height() + st::quoteGap;
        }
        Block bubble = bubbleOf(c, layout.kind);
        layout.bubble = QRectF(QPointF(alongSide(bubble.size.width(), right), y), bubble.size);
        item.add(std::move(bubble), layout.bubble.topLeft());
        y += layout.bubble.height();
        if (!m.reactions.empty()) {
            Block chips = reactionsRow(c, std::max(0.0, width - st::reactionsInset));
            // The item grows by a fixed amount and the chips are set to end there, so they can
            // overlap the bubble's lower edge: with a space of 20 and chips 26 high, they start 6
            // above it. More lines of chips reach further up, not further down.
            y += st::reactionsSpace;
            const QSizeF size = chips.size;
            const double x = right ? width - st::reactionsInset - size.width() : st::reactionsInset;
            item.add(std::move(chips), QPointF(x, y - size.height()));
        }
        // Starts from the bubble and widens to the boxes of the quote and the chips, either of
        // which may stick out further. This happens before the "Seen by" line is added, so that
        // line stays outside the content and its hit.
        double contentLeft = layout.bubble.left(), contentRight = layout.bubble.right();
        for (const BubblePiece& piece : item.pieces)
            if (const auto* box = std::get_if<BubbleBox>(&piece)) {
                contentLeft = std::min(contentLeft, box->rect.left());
                contentRight = std::max(contentRight, box->rect.right());
            }
        layout.content = QRectF(QPointF(contentLeft, top), QPointF(contentRight, y));
        item.hits.front().rect = layout.content;
        if (c.in.isLatestOwn && !c.in.seenByNames.isEmpty()) {
            ZuvaTextStyle style = c.sans(
                st::seenBySize, 400,
                zuva_contrast::inkOn(c.scheme.onSurface.withOpacity(st::seenByOpacity), pageOf(c)));
            const QString text = QStringLiteral("Seen by ") + c.in.seenByNames.join(", ");
            Block seen = textBlock(text, style, width);
            // The text's rectangle is stretched to the full width so that aligning it to the right
            // takes it to the column's edge. std::get throws if the first piece is of another
            // type, so textBlock must put its text first.
            std::get<BubbleText>(seen.pieces.front()).alignment = Qt::AlignRight | Qt::AlignTop;
            std::get<BubbleText>(seen.pieces.front()).rect.setWidth(width);
            y += st::seenByGap;
            const double height = seen.size.height();
            item.add(std::move(seen), QPointF(0, y));
            y += height;
        }
        layout.swipes = c.in.offers.reply;
        layout.longPresses = true;
    }
    y += st::itemMargin;
    layout.size = QSizeF(width, y);
    // Of the three forms, just selection mode puts this kind of hit first. Its rectangle waits
    // until the final height is known and covers the margins too, so a click between two bubbles
    // still toggles one.
    if (!item.hits.empty() && item.hits.front().kind == BubbleHit::Kind::selectionRow)
        item.hits.front().rect = QRectF(QPointF(), layout.size);
    // Runs once over the finished boxes: the placeholders have been overwritten and adding the
    // blocks has moved each box to its place in the item, so no box may be changed after this.
    for (BubblePiece& piece : item.pieces)
        if (auto* box = std::get_if<BubbleBox>(&piece)) shapeBox(*box);
    layout.pieces = std::move(item.pieces);
    layout.hits = std::move(item.hits);
    return layout;
}

}  // namespace vornex::pactora_bubble
