#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/linkified_text.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

const QString monoFamily = QStringLiteral("GeistMono");

// The shapes of the single pictures seen so far, by address.
QHash<QString, QSize>& pictureSizes() {
    static QHash<QString, QSize> sizes;
    return sizes;
}

// A piece of an item laid out on its own, relative to its top left.
struct Block {
    QSizeF size;
    std::vector<BubblePiece> pieces;
    std::vector<BubbleHit> hits;

    void add(Block&& other, const QPointF& at);
};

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

// Short texts recur in every item (times, names, markers, reaction chips):
// each is laid out once per look, width and theme.
struct PreparedKey {
    QString text;
    ZuvaTextStyle style;
    qreal maxWidth;
    int maxLines;
    quint64 generation;

    friend bool operator==(const PreparedKey&, const PreparedKey&) = default;
};

size_t qHash(const PreparedKey& key, size_t seed = 0) {
    return qHashMulti(hashOf(key.style, seed), key.text, key.maxWidth, key.maxLines,
                      key.generation);
}

constexpr qsizetype sharedTextLength = 40;
constexpr int sharedTextLimit = 1000;

std::shared_ptr<const PreparedText> prepare(const QString& text, const ZuvaTextStyle& style,
                                            qreal maxWidth, int maxLines) {
    if (text.size() > sharedTextLength)
        return std::make_shared<const PreparedText>(text, style, maxWidth, maxLines);
    static QHash<PreparedKey, std::shared_ptr<const PreparedText>> shared;
    const PreparedKey key{text, style, maxWidth, maxLines, themeGeneration()};
    if (const auto found = shared.constFind(key); found != shared.constEnd()) return *found;
    if (shared.size() >= sharedTextLimit) shared.clear();
    auto prepared = std::make_shared<const PreparedText>(text, style, maxWidth, maxLines);
    shared.insert(key, prepared);
    return prepared;
}

Block textBlock(const QString& text, const ZuvaTextStyle& style, qreal maxWidth = -1,
                int maxLines = 0) {
    Block block;
    auto prepared = prepare(text, style, maxWidth, maxLines);
    block.size = prepared->size();
    if (maxWidth >= 0) block.size.setWidth(std::min(block.size.width(), maxWidth));
    block.pieces.push_back(BubbleText{text, style, QRectF(QPointF(), block.size), maxLines,
                                      Qt::AlignLeft | Qt::AlignTop, std::move(prepared)});
    return block;
}

Block iconBlock(ZuvaIcon icon, double size, Argb color, std::optional<BubbleHit> hit = {}) {
    Block block;
    block.size = QSizeF(size, size);
    block.pieces.push_back(BubbleIcon{icon, QRectF(QPointF(), block.size), size, color});
    if (hit) {
        hit->rect = QRectF(QPointF(), block.size);
        block.hits.push_back(std::move(*hit));
    }
    return block;
}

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

// Everything one layout reads.
struct Context {
    const BubbleInputs& in;
    const PactoraMessage& m;
    const AppTheme& theme;
    const ZuvaTokens& t;
    const ChatColors& chat;
    const ColorScheme& scheme;
    qreal width;
    qreal windowWidth;
    bool own;
    SenderClass senderClass;

    ZuvaTextStyle sans(double size, int weight, Argb color, bool italic = false) const {
        ZuvaTextStyle style = zuvaSansText(theme.text, size, weight, color);
        style.italic = italic;
        style.fallbackFamilies << QString::fromLatin1(st::emojiFamily);
        return style;
    }
    qreal maxWidth(qreal fraction) const {
        return std::min(bubbleMaxWidth(windowWidth, fraction), width);
    }
};

// The colours of a text bubble by its sender.
struct BubbleColors {
    Argb fill;
    Argb text;
    Argb border;
    std::optional<Argb> name;  // none: no name line
    Argb marker;               // "Forwarded", "edited"
    Argb link;
    Argb time;
};

BubbleColors colorsOf(const Context& c) {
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

BubbleCorners bubbleCorners(bool own) {
    BubbleCorners corners = BubbleCorners::all(st::bubbleRadius);
    (own ? corners.bottomRight : corners.bottomLeft) = st::bubbleTailRadius;
    return corners;
}

// The administrator's marks of where a message came from.
void addSourceBadge(Row& row, const Context& c) {
    if (c.in.role != QLatin1String("admin")) return;
    const auto mark = [&] {
        return iconBlock(ZuvaIcons::bolt, st::badgeIconSize,
                         c.t.voltageDeep.withOpacity(st::badgeMarkOpacity),
                         BubbleHit{BubbleHit::Kind::sourceIcon, {}, {}, QStringLiteral("Vornex")});
    };
    const auto chat = [&](const QString& label) {
        return iconBlock(ZuvaIcons::chat, st::badgeIconSize,
                         st::whatsAppGreen.withOpacity(st::badgeChatOpacity),
                         BubbleHit{BubbleHit::Kind::sourceIcon, {}, {}, label});
    };
    const bool hasWhatsAppId = c.m.whatsappMessageId && !c.m.whatsappMessageId->isEmpty();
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
void addStatusIcon(Row& row, const Context& c, Argb textColor) {
    if (!c.own) return;
    const Argb faint = textColor.withOpacity(textColor.alpha() / 255.0 * st::statusFaintOpacity);
    const auto add = [&](ZuvaIcon icon, Argb color, std::optional<BubbleHit> hit = {}) {
        row.add(iconBlock(icon, st::statusIconSize, color, std::move(hit)));
    };
    if (c.m.status == QLatin1String("failed")) {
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
    Row row(st::metaSpacing);
    if (c.m.isEdited)
        row.add(textBlock(QStringLiteral("edited"),
                          c.sans(st::metaTextSize, 400, colors.marker, true)));
    addSourceBadge(row, c);
    addStatusIcon(row, c, colors.text);
    row.add(textBlock(formatTime(c.m.timestamp), c.sans(st::metaTextSize, 400, colors.time)));
    return row.build();
}

Block linkedBlock(std::shared_ptr<const LinkifiedText> text) {
    Block block;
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

// "Forwarded" and the sender's name, above a bubble's content.
void addHeadLines(Stack& column, const Context& c, const BubbleColors& colors, double inner) {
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
    const double inner = c.maxWidth(st::textBubbleFraction) - pad.left() - pad.right();

    Stack column;
    addHeadLines(column, c, colors, inner);
    if (!c.m.content.isEmpty())
        column.add(linkedBlock(std::make_shared<const LinkifiedText>(
                       c.m.content, contentStyle(c, st::contentSize, colors.text), colors.link,
                       c.t.voltageDeep, inner)),
                   st::lineGap);
    column.add(metaRow(c, colors), st::metaGap, true);

    const double innerWidth = std::min(column.width(), inner);
    Block bubble;
    const QRectF box(0, 0, innerWidth + pad.left() + pad.right(), 0);
    bubble.pieces.push_back(BubbleBox{});  // the box, once its height is known
    const double height = column.place(bubble, QPointF(pad.left(), pad.top()), innerWidth);
    bubble.size = QSizeF(box.width(), height + pad.top() + pad.bottom());
    std::optional<BoxShadow> glow;
    if (c.own) {
        const Argb color = c.t.voltageGlow.withOpacity(c.t.voltageGlow.alpha() / 255.0 * 0.5);
        glow = BoxShadow{color, {}, st::ownGlowBlur, 0};
    }
    bubble.pieces.front() = BubbleBox{QRectF(QPointF(), bubble.size),
                                      bubbleCorners(c.own),
                                      colors.fill,
                                      colors.border,
                                      st::bubbleBorder,
                                      glow};
    return bubble;
}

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

Block aiBubble(const Context& c) {
    const double maxWidth = c.maxWidth(st::aiBubbleFraction);
    const QMarginsF headerPad = st::aiHeaderPadding;
    const QMarginsF contentPad = st::aiContentPadding;

    Row title(st::aiIconGap);
    title.add(iconBlock(ZuvaIcons::aiLawyer, st::aiIconSize, c.chat.assistantAccent));
    title.add(textBlock(QStringLiteral("AI Lawyer"),
                        c.sans(st::aiTitleSize, 700, c.chat.assistantAccent)));
    if (const std::optional<int> percent = PactoraMessageBubble::confidencePercent(c.m.confidence))
        title.add(confidencePill(c, *percent,
                                 PactoraMessageBubble::confidenceColor(*c.m.confidence, c.t)),
                  st::aiPillGap);
    Block header = title.build();
    Block time = textBlock(formatTime(c.m.timestamp), c.sans(st::metaTextSize, 400, c.t.inkSoft));
    const double headerWidth = headerPad.left() + header.size.width() + st::aiTimeGap +
                               time.size.width() + headerPad.right();
    const double headerHeight =
        std::max(header.size.height(), time.size.height()) + headerPad.top() + headerPad.bottom();

    std::optional<Block> content;
    if (!c.m.content.isEmpty())
        content = linkedBlock(std::make_shared<const LinkifiedText>(
            c.m.content, contentStyle(c, st::aiContentSize, c.scheme.onSurface),
            c.chat.assistantAccent, c.t.voltageDeep,
            maxWidth - contentPad.left() - contentPad.right()));
    double width = headerWidth;
    if (content)
        width = std::max(width, content->size.width() + contentPad.left() + contentPad.right());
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
    const double headerInner = headerHeight - headerPad.top() - headerPad.bottom();
    const double timeWidth = time.size.width();
    const double timeTop = headerPad.top() + (headerInner - time.size.height()) / 2;
    bubble.add(
        std::move(header),
        QPointF(headerPad.left(), headerPad.top() + (headerInner - header.size.height()) / 2));
    bubble.add(std::move(time), QPointF(width - headerPad.right() - timeWidth, timeTop));
    if (content)
        bubble.add(std::move(*content),
                   QPointF(contentPad.left(), headerHeight + contentPad.top()));
    return bubble;
}

Block deletedNotice(const Context& c) {
    Row row(st::noticeIconGap);
    row.add(iconBlock(ZuvaIcons::messageDeleted, st::deletedIconSize, c.t.inkSoft));
    row.add(textBlock(QStringLiteral("This message was deleted"),
                      c.sans(st::deletedTextSize, 400, c.t.inkSoft, true)));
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
    const double textWidth =
        c.width - pad.left() - pad.right() - st::joinIconSize - st::noticeIconGap;
    Row row(st::noticeIconGap);
    row.add(iconBlock(ZuvaIcons::joined, st::joinIconSize, c.t.inkMute));
    row.add(textBlock(PactoraMessageBubble::joinText(c.m.senderCallSign),
                      c.sans(st::joinTextSize, 500, c.t.inkMute), std::max(0.0, textWidth), 1));
    Block content = row.build();
    Block notice;
    notice.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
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
    const double inner = std::max(0.0, maxWidth - pad.left() - pad.right());
    const QString name =
        quoted.senderCallSign.isEmpty() ? QStringLiteral("Unknown") : quoted.senderCallSign;
    Block nameLine = textBlock(name, c.sans(st::quoteTextSize, 700, c.t.voltageDeep), inner, 1);
    Block previewLine = textBlock(PactoraMessageBubble::quotePreview(quoted),
                                  c.sans(st::quoteTextSize, 400, c.t.inkMute), inner, 1);
    const double width =
        std::min(maxWidth, std::max(nameLine.size.width(), previewLine.size.width()) + pad.left() +
                               pad.right());
    Stack lines;
    lines.add(std::move(nameLine), 0);
    lines.add(std::move(previewLine), st::lineGap);
    Block quote;
    const BubbleCorners corners{st::quoteTopRadius, st::quoteTopRadius, st::quoteBottomRadius,
                                st::quoteBottomRadius};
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

Block reactionsRow(const Context& c, double maxWidth) {
    std::vector<Block> chips;
    for (const auto& [emoji, users] : c.m.reactions) {
        if (users.isEmpty()) continue;
        const bool mine = c.in.currentUserId && users.contains(*c.in.currentUserId);
        Row row(st::chipCountGap);
        row.add(textBlock(emoji, c.sans(st::chipEmojiSize, 400, c.t.ink)));
        if (users.size() > 1)
            row.add(textBlock(QString::number(users.size()),
                              c.sans(st::chipCountSize, 500, c.t.inkMute)));
        Block content = row.build();
        const QMarginsF pad = st::chipPadding;
        Block chip;
        chip.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
        chip.pieces.push_back(BubbleBox{QRectF(QPointF(), chip.size),
                                        BubbleCorners::all(chip.size.height() / 2),
                                        mine ? c.t.voltageDim : c.t.panel,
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
        if (x > 0 && x + chip.size.width() > maxWidth) {
            x = 0;
            y += lineHeight + st::chipSpacing;
            lineHeight = 0;
        }
        const QSizeF size = chip.size;
        wrap.add(std::move(chip), QPointF(x, y));
        wrap.size.setWidth(std::max(wrap.size.width(), x + size.width()));
        x += size.width() + st::chipSpacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    wrap.size.setHeight(chips.empty() ? 0 : y + lineHeight);
    return wrap;
}

Block checkBox(const Context& c) {
    Block box;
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
    BubbleColors colors = colorsOf(c);
    if (c.senderClass == SenderClass::unknown) return colors;
    if (c.own) {
        colors.fill = c.chat.outgoingBubble;
        colors.text = c.chat.outgoingText;
        colors.border = c.t.bubbleOutBorder;
        return colors;
    }
    colors.fill = c.t.bubbleInBg.withOpacity(st::incomingFillOpacity);
    colors.text = c.chat.incomingText;
    colors.border = c.t.inkSoft.withOpacity(st::incomingBorderOpacity);
    colors.name = c.senderClass == SenderClass::party ? c.t.inkSoft : st::otherSenderName;
    return colors;
}

std::optional<BoxShadow> ownGlow(const Context& c, double blur) {
    if (!c.own) return std::nullopt;
    const Argb color = c.t.voltageGlow.withOpacity(c.t.voltageGlow.alpha() / 255.0 * 0.5);
    return BoxShadow{color, {}, blur, 0};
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
    const Argb ink = c.own ? c.chat.outgoingText : c.scheme.primary;
    const QString name = resolvedFileName(c.m);
    const double textWidth =
        maxWidth - pad.left() - pad.right() - st::fileIconSize - st::fileIconGap;

    Stack lines;
    lines.add(
        textBlock(name,
                  c.sans(st::fileNameSize, 600, c.own ? c.chat.outgoingText : c.scheme.onSurface),
                  textWidth, 2),
        0);
    if (c.m.fileSize)
        lines.add(textBlock(formatFileSize(*c.m.fileSize),
                            c.sans(st::fileSizeTextSize, 400,
                                   c.own ? c.chat.outgoingTextFaint : c.t.inkSoft)),
                  st::lineGap);
    Block text;
    const double textHeight = lines.place(text, QPointF(), textWidth);
    text.size = QSizeF(std::min(lines.width(), textWidth), textHeight);

    Row row(st::fileIconGap);
    row.add(iconBlock(iconOfFile(fileIconForName(name)), st::fileIconSize, ink));
    row.add(std::move(text));
    Block content = row.build();

    Block bubble;
    bubble.size = content.size + QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
    bubble.pieces.push_back(BubbleBox{QRectF(QPointF(), bubble.size), bubbleCorners(c.own),
                                      c.own ? c.chat.outgoingBubble : c.t.bubbleInBg, std::nullopt,
                                      0, std::nullopt});
    bubble.add(std::move(content), QPointF(pad.left(), pad.top()));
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
    const Argb muted = c.t.inkSoft;

    Stack column;
    if (colors.name && !c.own)
        column.add(textBlock(c.m.senderCallSign, c.sans(st::nameSize, 600, *colors.name),
                             st::unavailableSize.width(), 1),
                   st::lineGap);
    Block panel;
    panel.size = st::unavailableSize;
    panel.pieces.push_back(
        BubbleBox{QRectF(QPointF(), panel.size), BubbleCorners::all(st::mediaRadius),
                  c.scheme.surfaceContainerHighest, std::nullopt, 0, std::nullopt});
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
    for (const Stack::Item& item : inside.items)
        insideHeight += item.gapBefore + item.block.size.height();
    double y = (panel.size.height() - insideHeight) / 2;
    for (Stack::Item& item : inside.items) {
        y += item.gapBefore;
        const double height = item.block.size.height();
        const double x = (panel.size.width() - item.block.size.width()) / 2;
        panel.add(std::move(item.block), QPointF(x, y));
        y += height;
    }
    column.add(std::move(panel), st::lineGap);

    Row meta(st::metaSpacing);
    addSourceBadge(meta, c);
    addStatusIcon(meta, c, colors.text);
    meta.add(textBlock(formatTime(c.m.timestamp), c.sans(st::metaTextSize, 400, colors.time)));
    column.add(meta.build(), st::metaGap, true);

    const double innerWidth = column.width();
    Block bubble;
    bubble.pieces.push_back(BubbleBox{});
    const double height = column.place(bubble, QPointF(pad.left(), pad.top()), innerWidth);
    bubble.size = QSizeF(innerWidth + pad.left() + pad.right(), height + pad.top() + pad.bottom());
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
    const auto found = pictureSizes().constFind(url);
    if (found == pictureSizes().cend()) return st::singlePictureHeight;
    return std::min(st::singlePictureMaxHeight, width * found->height() / found->width());
}

// The grid by the number of addresses: one picture, the video tile, two
// side by side, one beside a column of two, or the first four in 2 × 2
// ("+N" over the fourth). Each cell answers a click with its index.
Block mediaGrid(const Context& c, const QStringList& urls, double maxWidth, bool opens) {
    Block grid;
    const int n = int(urls.size());
    const double width = std::min(st::mediaWidth, maxWidth);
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
        const double right = width - gap - left;
        const double half = (h - gap) / 2;
        cell(0, QRectF(0, 0, left, h));
        cell(1, QRectF(left + gap, 0, right, half));
        cell(2, QRectF(left + gap, half + gap, right, half));
        grid.size = QSizeF(width, h);
    } else if (n >= 4) {
        const double w = (width - gap) / 2;
        const double h = (st::gridHeight - gap) / 2;
        for (int i = 0; i < 4; ++i)
            cell(i, QRectF((i % 2) * (w + gap), (i / 2) * (h + gap), w, h), i == 3 ? n - 4 : 0);
        grid.size = QSizeF(width, st::gridHeight);
    }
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
    const QStringList urls = mediaUrlsOf(c);

    Stack column;
    addHeadLines(column, c, colors, inner);
    Block grid = mediaGrid(c, urls, inner, PactoraMessageBubble::mediaOpens(c.m, urls));
    const double gridWidth = grid.size.width();
    column.add(std::move(grid), st::lineGap);
    if (!c.m.content.isEmpty())
        column.add(linkedBlock(std::make_shared<const LinkifiedText>(
                       c.m.content, contentStyle(c, st::contentSize, colors.text), colors.link,
                       c.t.voltageDeep, gridWidth)),
                   st::metaGap);
    column.add(metaRow(c, colors), st::metaGap, true);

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

void shapeBox(BubbleBox& box);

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
        Context narrower = c;
        narrower.width = std::max(0.0, width - side);
        Block bubble = bubbleOf(narrower, layout.kind);
        Block box = checkBox(c);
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
        const bool right = c.own && layout.kind != BubbleKind::aiLawyer;
        const double top = y;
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
            y += st::reactionsSpace;
            const QSizeF size = chips.size;
            const double x = right ? width - st::reactionsInset - size.width() : st::reactionsInset;
            item.add(std::move(chips), QPointF(x, y - size.height()));
        }
        double contentLeft = layout.bubble.left(), contentRight = layout.bubble.right();
        for (const BubblePiece& piece : item.pieces)
            if (const auto* box = std::get_if<BubbleBox>(&piece)) {
                contentLeft = std::min(contentLeft, box->rect.left());
                contentRight = std::max(contentRight, box->rect.right());
            }
        layout.content = QRectF(QPointF(contentLeft, top), QPointF(contentRight, y));
        item.hits.front().rect = layout.content;
        if (c.in.isLatestOwn && !c.in.seenByNames.isEmpty()) {
            ZuvaTextStyle style =
                c.sans(st::seenBySize, 400, c.scheme.onSurface.withOpacity(st::seenByOpacity));
            const QString text = QStringLiteral("Seen by ") + c.in.seenByNames.join(", ");
            Block seen = textBlock(text, style, width);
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
    if (!item.hits.empty() && item.hits.front().kind == BubbleHit::Kind::selectionRow)
        item.hits.front().rect = QRectF(QPointF(), layout.size);
    for (BubblePiece& piece : item.pieces)
        if (auto* box = std::get_if<BubbleBox>(&piece)) shapeBox(*box);
    layout.pieces = std::move(item.pieces);
    layout.hits = std::move(item.hits);
    return layout;
}

// Colour emoji are drawn from bitmaps the font decodes and scales on every
// draw; a short text holding one (a reaction chip, a quoted photo) is drawn
// once per look and pixel ratio and kept as a picture.
bool drawsColourEmoji(const QString& text) {
    for (const QChar c : text)
        if (c.isSurrogate() || (c.unicode() >= 0x2600 && c.unicode() < 0x27C0)) return true;
    return false;
}

struct TextPictureKey {
    QString text;
    ZuvaTextStyle style;
    QSizeF size;
    int alignment;
    qreal pixelRatio;

    friend bool operator==(const TextPictureKey&, const TextPictureKey&) = default;
};

size_t qHash(const TextPictureKey& key, size_t seed = 0) {
    return qHashMulti(hashOf(key.style, seed), key.text, key.size.width(), key.size.height(),
                      key.alignment, key.pixelRatio);
}

constexpr int textPictureLimit = 256;

void drawTextPicture(QPainter& painter, const BubbleText& text) {
    static QHash<TextPictureKey, QImage> pictures;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const TextPictureKey key{text.text, text.style, text.rect.size(), int(text.alignment), ratio};
    auto found = pictures.constFind(key);
    if (found == pictures.constEnd()) {
        if (pictures.size() >= textPictureLimit) pictures.clear();
        QImage picture((text.rect.size() * ratio).toSize().expandedTo(QSize(1, 1)),
                       QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter into(&picture);
            into.setRenderHint(QPainter::Antialiasing);
            text.prepared->draw(into, QRectF(QPointF(), text.rect.size()), text.alignment);
        }
        found = pictures.insert(key, picture);
    }
    painter.drawImage(text.rect.topLeft(), *found);
}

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

void shapeBox(BubbleBox& box) {
    const QRectF local(QPointF(), box.rect.size());
    box.shape = roundedPath(local, box.corners);
    if (box.clip) {
        const QRectF clip = box.clip->first.translated(-box.rect.topLeft());
        box.shape = box.shape.intersected(roundedPath(clip, box.clip->second));
    }
    if (box.border && box.borderWidth > 0) {
        const double w = box.borderWidth;
        const auto less = [w](double radius) { return std::max(0.0, radius - w); };
        const BubbleCorners& c = box.corners;
        box.ring = box.shape;
        box.ring.addPath(roundedPath(
            local.adjusted(w, w, -w, -w),
            {less(c.topLeft), less(c.topRight), less(c.bottomRight), less(c.bottomLeft)}));
        box.ring.setFillRule(Qt::OddEvenFill);
    }
}

void paintShapedBox(QPainter& painter, const BubbleBox& box);

void paintBox(QPainter& painter, const BubbleBox& box) {
    if (!box.shape.isEmpty() || box.rect.isEmpty()) return paintShapedBox(painter, box);
    // A box made by hand, without its shape.
    BubbleBox shaped = box;
    shapeBox(shaped);
    paintShapedBox(painter, shaped);
}

void paintShapedBox(QPainter& painter, const BubbleBox& box) {
    if (box.shape.isEmpty()) return;
    if (box.shadow) {
        const double radius = std::max({box.corners.topLeft, box.corners.topRight,
                                        box.corners.bottomRight, box.corners.bottomLeft});
        paintZuvaShadow(painter, box.rect, radius, *box.shadow);
    }
    painter.save();
    painter.translate(box.rect.topLeft());
    if (box.fill.alpha() > 0) painter.fillPath(box.shape, box.fill.color());
    if (box.border && !box.ring.isEmpty() && box.border->alpha() > 0)
        painter.fillPath(box.ring, box.border->color());
    painter.restore();
}

// The layouts made last, by what they show.
struct LayoutKey {
    QString messageId;
    size_t inputs;
    qint64 width;
    int windowWidth;
    const AppTheme* theme;
    quint64 generation;

    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

size_t qHash(const LayoutKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.messageId, key.inputs, key.width, key.windowWidth,
                      quintptr(key.theme), key.generation);
}

constexpr int layoutCacheLimit = 2000;

QHash<LayoutKey, std::shared_ptr<const BubbleLayout>>& layoutCache() {
    static QHash<LayoutKey, std::shared_ptr<const BubbleLayout>> cache;
    return cache;
}

size_t inputsHash(const BubbleInputs& in) {
    const BubbleOffers& o = in.offers;
    const int flags = (in.isLatestOwn ? 1 : 0) | (in.isSelectionMode ? 2 : 0) |
                      (in.isSelected ? 4 : 0) | (in.isPinned ? 8 : 0) | (o.reply ? 16 : 0) |
                      (o.react ? 32 : 0) | (o.retry ? 64 : 0) | (o.selectToggle ? 128 : 0) |
                      (in.role ? 256 : 0) | (in.currentUserId ? 512 : 0) |
                      (in.groupedMediaUrls ? 1024 : 0);
    // A single picture's height follows its shape once known.
    const QStringList& urls = in.groupedMediaUrls ? *in.groupedMediaUrls : in.message->mediaUrls;
    const QSize shape = urls.size() == 1 ? pictureSizes().value(urls.first()) : QSize();
    return qHashMulti(PactoraMessageBubble::revisionOf(*in.message), flags, int(in.status),
                      in.role.value_or(QString()), in.seenByNames, in.paId, in.productTitle,
                      in.groupedMediaUrls.value_or(QStringList()),
                      in.currentUserId.value_or(QString()), shape.width(), shape.height());
}

}  // namespace

qreal bubbleMaxWidth(qreal windowWidth, qreal fraction) {
    return std::clamp(windowWidth * fraction, st::bubbleMinWidth, st::bubbleMaxWidthCap);
}

QString formatTime(const QDateTime& time) {
    static const QString pattern = QStringLiteral("h:mm ap");
    static const QLocale locale = QLocale::c();
    return locale.toString(time.toLocalTime(), pattern).toLower();
}

BubbleKind PactoraMessageBubble::kindOf(const PactoraMessage& message,
                                        const std::optional<QStringList>& groupedMediaUrls) {
    if (message.type == QLatin1String("join")) return BubbleKind::join;
    if (message.isDeleted) return BubbleKind::deleted;
    if (message.isAILawyer()) return BubbleKind::aiLawyer;
    const QStringList& urls = groupedMediaUrls ? *groupedMediaUrls : message.mediaUrls;
    if (!urls.isEmpty())
        return message.type == QLatin1String("file") ? BubbleKind::file : BubbleKind::media;
    if (message.type == QLatin1String("image") || message.type == QLatin1String("video"))
        return BubbleKind::unavailableMedia;
    return BubbleKind::text;
}

bool PactoraMessageBubble::isOwn(const PactoraMessage& message,
                                 const std::optional<QString>& role) {
    return role && !role->isEmpty() && message.senderType == *role;
}

SenderClass PactoraMessageBubble::senderClassOf(const PactoraMessage& message) {
    const QString& type = message.senderType;
    const QString& callSign = message.senderCallSign;
    if (type.isEmpty() || type == QLatin1String("unknown") || callSign.isEmpty() ||
        callSign.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0)
        return SenderClass::unknown;
    if (type == QLatin1String("buyer") || type == QLatin1String("seller"))
        return SenderClass::party;
    return SenderClass::other;
}

std::optional<int> PactoraMessageBubble::confidencePercent(std::optional<double> confidence) {
    // Outside data: anything but a finite number from 0 to 1 shows no pill
    // (truncating a value that is not finite is undefined).
    if (!confidence || !std::isfinite(*confidence) || *confidence < 0 || *confidence > 1)
        return std::nullopt;
    return int(*confidence * 100);
}

Argb PactoraMessageBubble::confidenceColor(double confidence, const ZuvaTokens& tokens) {
    if (confidence >= 0.9) return tokens.mintEdge;
    if (confidence >= 0.7) return st::confidenceAmber;
    return tokens.magma;
}

QString PactoraMessageBubble::quotePreview(const ReplyToSnapshot& quoted) {
    if (quoted.type == QLatin1String("image")) return QStringLiteral("📷 Photo");
    if (quoted.type == QLatin1String("video")) return QStringLiteral("🎥 Video");
    if (quoted.type == QLatin1String("file")) return QStringLiteral("📎 File");
    return quoted.contentPreview.isEmpty() ? QStringLiteral("Message") : quoted.contentPreview;
}

QString PactoraMessageBubble::joinText(const QString& callSign) {
    const QString name = callSign.trimmed();
    return (name.isEmpty() ? QStringLiteral("A participant") : name) +
           QStringLiteral(" has seen this Pactora");
}

size_t PactoraMessageBubble::revisionOf(const PactoraMessage& m) {
    size_t h = qHashMulti(0, m.id, m.senderId, m.senderCallSign, m.senderType, m.content, m.type,
                          m.mediaUrls, m.timestamp.toMSecsSinceEpoch(), m.status);
    const int flags = (m.syncedToWhatsApp ? 1 : 0) | (m.syncedFromWhatsApp ? 2 : 0) |
                      (m.isOptimistic ? 4 : 0) | (m.isEdited ? 8 : 0) | (m.isForwarded ? 16 : 0) |
                      (m.isDeleted ? 32 : 0) | (m.whatsappMessageId ? 64 : 0) |
                      (m.confidence ? 128 : 0) | (m.replyTo ? 256 : 0);
    h = qHashMulti(h, flags, m.whatsappMessageId.value_or(QString()),
                   m.confidence ? ::qHash(*m.confidence) : size_t(0));
    if (m.replyTo)
        h = qHashMulti(h, m.replyTo->messageId, m.replyTo->senderCallSign, m.replyTo->senderType,
                       m.replyTo->contentPreview, m.replyTo->type);
    for (const auto& [emoji, users] : m.reactions) h = qHashMulti(h, emoji, users);
    h = qHashMulti(h, m.fileName.value_or(QString()), m.fileSize.value_or(-1),
                   m.mimeType.value_or(QString()), m.thumbnailUrl.value_or(QString()));
    return h;
}

std::shared_ptr<const BubbleLayout> PactoraMessageBubble::layout(const BubbleInputs& inputs,
                                                                 qreal width,
                                                                 const QWidget* themeSource) {
    if (!inputs.message) return std::make_shared<const BubbleLayout>();
    width = std::max<qreal>(width, 0);
    const AppTheme& theme = appTheme(themeSource);
    const QWidget* window = themeSource ? themeSource->window() : nullptr;
    const int windowWidth = window ? window->width() : int(width);
    const LayoutKey key{inputs.message->id,
                        inputsHash(inputs),
                        qint64(std::llround(width * 16)),
                        windowWidth,
                        &theme,
                        themeGeneration()};
    auto& cache = layoutCache();
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;

    const PactoraMessage& m = *inputs.message;
    const Context context{inputs,
                          m,
                          theme,
                          theme.tokens,
                          theme.chat,
                          theme.colorScheme,
                          width,
                          qreal(windowWidth),
                          isOwn(m, inputs.role),
                          senderClassOf(m)};
    auto built = std::make_shared<const BubbleLayout>(build(context));
    if (cache.size() >= layoutCacheLimit) cache.clear();
    cache.insert(key, built);
    return built;
}

namespace {

// One animation for every loader and fade in the chat's lists: the widgets
// that drew a moving piece are repainted on the next frame, together.
class MediaTicker {
public:
    static MediaTicker& shared() {
        static MediaTicker ticker;
        return ticker;
    }
    void want(const QWidget* widget) {
        if (!widget) return;
        auto* target = const_cast<QWidget*>(widget);
        _widgets.insert(target, QPointer<QWidget>(target));
        if (!_timer.isActive()) _timer.start();
    }
    static double loaderPhase() {
        return double(QDateTime::currentMSecsSinceEpoch() % 1600) / 1600.0;
    }

private:
    MediaTicker() {
        _timer.setInterval(16);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const auto widgets = std::exchange(_widgets, {});
            for (const QPointer<QWidget>& widget : widgets)
                if (widget) widget->update();
            if (_widgets.isEmpty()) _timer.stop();
        });
    }
    QTimer _timer;
    QHash<QWidget*, QPointer<QWidget>> _widgets;
};

// What became of the pictures the cells asked for: when each arrived (for its
// fade) and which failed. Keyed like the memory cache.
struct MediaLoads {
    QHash<QString, qint64> arrivedAt;
    QSet<QString> failed;
    // First frames of videos without a thumbnail: none while being made,
    // a null picture when there is none.
    QHash<QString, std::optional<QImage>> frames;
};

AppImageMemoryCache*& mediaCache() {
    static AppImageMemoryCache* cache = nullptr;
    return cache;
}

MediaLoads& mediaLoads() {
    static MediaLoads loads;
    return loads;
}

void paintMutedBox(QPainter& painter, const QRectF& rect, double radius, const ZuvaTokens& t) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.inkSoft.withOpacity(0.18).color());
    painter.drawRoundedRect(rect, radius, radius);
}

void paintDrone(QPainter& painter, const QRectF& box, double side, const QWidget* owner) {
    const QPointF topLeft(box.center().x() - side / 2, box.center().y() - side / 2);
    paintDroneLoader(painter, topLeft, side, MediaTicker::loaderPhase(), Argb(0x55FFFFFF),
                     Argb(0xFFFFFFFF), Argb(0xCCFFFFFF));
    MediaTicker::shared().want(owner);
}

QCoro::Task<> makeFirstFrame(QString url, QPointer<QWidget> owner) {
    const std::optional<QByteArray> bytes = co_await loadVideoThumbnailBytes(url);
    QImage frame;
    if (bytes) frame = QImage::fromData(*bytes);
    mediaLoads().frames.insert(url, frame);
    if (owner) owner->update();
}

// A single picture's shape, the first time it is seen: the widget that
// painted it lays its bubble out again.
void noteShape(const QString& url, QSize size, const QWidget* owner) {
    if (size.isEmpty() || pictureSizes().contains(url)) return;
    pictureSizes().insert(url, size);
    if (owner)
        QCoreApplication::postEvent(const_cast<QWidget*>(owner),
                                    new QEvent(PactoraMessageBubble::pictureSizedEvent()));
}

// The picture of `url` at `target` covering `rect`: from the memory cache,
// fading in over 80 ms after it arrived; asked for when missing; the failed
// view when it could not be loaded. False while nothing is drawn yet.
bool paintPicture(QPainter& painter, const QRectF& rect, const QString& url, QSize target,
                  const QWidget* owner, bool single = false) {
    const auto request = AppImageRequest::of(url, target, AppImagePainting::pixelRatio(painter));
    if (!request) return false;
    MediaLoads& loads = mediaLoads();
    if (loads.failed.contains(request->key)) return false;
    AppImageMemoryCache& cache = mediaCache() ? *mediaCache() : AppImageMemoryCache::shared();
    if (const std::optional<QImage> image = cache.find(request->key)) {
        if (single) noteShape(url, image->size(), owner);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const auto arrived = loads.arrivedAt.constFind(request->key);
        double opacity = 1;
        if (arrived != loads.arrivedAt.cend()) {
            opacity = std::clamp((now - *arrived) / st::mediaFadeMs, 0.0, 1.0);
            if (opacity < 1) MediaTicker::shared().want(owner);
        }
        AppImagePainting::paintImage(painter, rect, *image, opacity);
        return true;
    }
    if (owner) {
        QPointer<QWidget> repaint(const_cast<QWidget*>(owner));
        cache.request(*request, const_cast<QWidget*>(owner),
                      [repaint, url, single](const QString& key, const QImage& image) {
                          if (image.isNull())
                              mediaLoads().failed.insert(key);
                          else
                              mediaLoads().arrivedAt.insert(key,
                                                            QDateTime::currentMSecsSinceEpoch());
                          if (single && !image.isNull()) noteShape(url, image.size(), repaint);
                          if (repaint) repaint->update();
                      });
    }
    return false;
}

void paintPlayOverlay(QPainter& painter, const QRectF& rect) {
    const QRectF circle(rect.center() - QPointF(st::playCircle / 2, st::playCircle / 2),
                        QSizeF(st::playCircle, st::playCircle));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.6));
    painter.drawEllipse(circle);
    paintZuvaIcon(painter, circle, ZuvaIcons::play, 28, Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QString tag = QStringLiteral("VIDEO");
    const QSizeF size(QFontMetricsF(font).horizontalAdvance(tag) + 10, 16);
    const QRectF box(rect.right() - 8 - size.width(), rect.bottom() - 8 - size.height(),
                     size.width(), size.height());
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.7));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, tag);
}

void paintMedia(QPainter& painter, const BubbleMedia& media, const QWidget* owner) {
    const ZuvaTokens& t = zuva(owner);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(media.rect, media.radius, media.radius);
    painter.setClipPath(clip, Qt::IntersectClip);
    if (media.video) {
        bool drawn = false;
        if (!media.thumbnailUrl.isEmpty()) {
            paintMutedBox(painter, media.rect, media.radius, t);
            drawn = paintPicture(painter, media.rect, media.thumbnailUrl, media.target, owner);
        } else {
            MediaLoads& loads = mediaLoads();
            const auto frame = loads.frames.constFind(media.url);
            paintMutedBox(painter, media.rect, media.radius, t);
            if (frame == loads.frames.cend()) {
                // Asked once per address for the life of the process.
                loads.frames.insert(media.url, std::nullopt);
                (void)makeFirstFrame(media.url, QPointer<QWidget>(const_cast<QWidget*>(owner)));
                paintDrone(painter, media.rect, st::tileLoaderSize, owner);
            } else if (!frame->has_value()) {
                paintDrone(painter, media.rect, st::tileLoaderSize, owner);
            } else if (!(*frame)->isNull()) {
                AppImagePainting::paintImage(painter, media.rect, **frame);
            }
            drawn = true;
        }
        (void)drawn;
        paintPlayOverlay(painter, media.rect);
        painter.restore();
        return;
    }
    const auto request =
        AppImageRequest::of(media.url, media.target, AppImagePainting::pixelRatio(painter));
    const bool failed = request && mediaLoads().failed.contains(request->key);
    if (!request || failed) {
        paintMutedBox(painter, media.rect, media.radius, t);
        const QRectF icon(media.rect.center().x() - 14, media.rect.center().y() - 22, 28, 28);
        paintZuvaIcon(painter, icon, ZuvaIcons::brokenImage, 24, t.inkSoft.color());
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(t.inkSoft.color());
        painter.drawText(QRectF(media.rect.left(), icon.bottom() + 4, media.rect.width(), 16),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Failed to load"));
    } else if (!paintPicture(painter, media.rect, media.url, media.target, owner, media.single)) {
        AppImagePainting::paintPlaceholder(painter, media.rect,
                                           appTheme(owner).brightness == Brightness::dark);
    }
    if (media.more > 0) {
        painter.fillRect(media.rect, QColor::fromRgbF(0, 0, 0, 0.6));
        QFont font = painter.font();
        font.setPixelSize(26);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(media.rect, Qt::AlignCenter,
                         QLatin1Char('+') + QString::number(media.more));
    }
    painter.restore();
}

}  // namespace

void PactoraMessageBubble::paint(QPainter& painter, const QPointF& topLeft,
                                 const BubbleLayout& layout, const BubblePaintState& state,
                                 const QWidget* themeSource) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    const double offset = layout.swipes ? std::clamp(state.swipeOffset, 0.0, st::swipeMax) : 0;
    if (offset > 0) {
        // The reply icon behind the bubble fades and grows in with the drag.
        const ZuvaTokens& t = zuva(themeSource);
        const double shown = std::min(offset / st::swipeReply, 1.0);
        const double scale = st::replyIconMinScale + (1 - st::replyIconMinScale) * shown;
        const double diameter = st::replyIconDiameter * scale;
        const QPointF centre(st::replyIconLeft + st::replyIconDiameter / 2,
                             layout.content.center().y());
        const QRectF circle(centre - QPointF(diameter / 2, diameter / 2),
                            QSizeF(diameter, diameter));
        painter.save();
        painter.setOpacity(shown);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.voltageDim.color());
        painter.drawEllipse(circle);
        paintZuvaIcon(painter, circle, ZuvaIcons::reply, st::replyGlyphSize * scale,
                      t.voltageDeep.color());
        painter.restore();
        painter.translate(offset, 0);
    }
    for (const BubblePiece& piece : layout.pieces) {
        if (const auto* box = std::get_if<BubbleBox>(&piece)) {
            paintBox(painter, *box);
        } else if (const auto* text = std::get_if<BubbleText>(&piece)) {
            if (text->prepared && drawsColourEmoji(text->text))
                drawTextPicture(painter, *text);
            else if (text->prepared)
                text->prepared->draw(painter, text->rect, text->alignment);
            else
                drawText(painter, text->rect, text->text, text->style, text->alignment,
                         text->maxLines);
        } else if (const auto* icon = std::get_if<BubbleIcon>(&piece)) {
            paintZuvaIcon(painter, icon->rect, icon->icon, icon->size, icon->color.color());
        } else if (const auto* linked = std::get_if<BubbleLinkedText>(&piece)) {
            linked->text->draw(painter, linked->topLeft);
        } else if (const auto* media = std::get_if<BubbleMedia>(&piece)) {
            paintMedia(painter, *media, themeSource);
        } else if (const auto* loader = std::get_if<BubbleLoader>(&piece)) {
            paintDrone(painter, loader->rect, loader->rect.width(), themeSource);
        }
    }
    painter.restore();
}

void PactoraMessageBubble::setMediaCache(AppImageMemoryCache* cache) {
    mediaCache() = cache;
}

QEvent::Type PactoraMessageBubble::pictureSizedEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool PactoraMessageBubble::mediaOpens(const PactoraMessage& message, const QStringList& urls) {
    if (message.status == QLatin1String("uploading")) return false;
    return std::none_of(urls.cbegin(), urls.cend(), isLocalMediaPath);
}

QString PactoraMessageBubble::heroTagPrefix(const QString& paId, const QString& messageId) {
    return QStringLiteral("pa:") + paId + QStringLiteral(":msg:") + messageId;
}

int PactoraMessageBubble::cachedLayoutCount() {
    return int(layoutCache().size());
}

void PactoraMessageBubble::clearLayoutCache() {
    layoutCache().clear();
}

BubbleHit BubbleLayout::hitTest(const QPointF& point) const {
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit)
        if (hit->rect.contains(point)) return *hit;
    return {};
}

const BubbleText* BubbleLayout::text(const QString& wanted) const {
    for (const BubblePiece& piece : pieces)
        if (const auto* text = std::get_if<BubbleText>(&piece); text && text->text == wanted)
            return text;
    return nullptr;
}

const BubbleIcon* BubbleLayout::icon(ZuvaIcon wanted) const {
    const std::vector<const BubbleIcon*> found = icons(wanted);
    return found.empty() ? nullptr : found.front();
}

std::vector<const BubbleIcon*> BubbleLayout::icons(ZuvaIcon wanted) const {
    std::vector<const BubbleIcon*> found;
    for (const BubblePiece& piece : pieces)
        if (const auto* icon = std::get_if<BubbleIcon>(&piece); icon && icon->icon == wanted)
            found.push_back(icon);
    return found;
}

std::vector<const BubbleHit*> BubbleLayout::hitsOf(BubbleHit::Kind kind) const {
    std::vector<const BubbleHit*> found;
    for (const BubbleHit& hit : hits)
        if (hit.kind == kind) found.push_back(&hit);
    return found;
}

const LinkifiedText* BubbleLayout::linkedText() const {
    for (const BubblePiece& piece : pieces)
        if (const auto* linked = std::get_if<BubbleLinkedText>(&piece)) return linked->text.get();
    return nullptr;
}

std::vector<QString> BubbleLayout::texts() const {
    std::vector<QString> found;
    for (const BubblePiece& piece : pieces)
        if (const auto* text = std::get_if<BubbleText>(&piece)) found.push_back(text->text);
    return found;
}

}  // namespace vornex
