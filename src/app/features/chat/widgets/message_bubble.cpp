/*
 * Measures and paints message bubbles, loads their pictures and runs the menu of a message.
 * layout() turns an item and a width into rectangles counted from the row's top left corner, and
 * paint() draws into those same rectangles; both take fonts and colours from one cached look. The
 * delegate serves list rows and keeps a layout per message id, while the MessageBubble widget
 * keeps a single one for itself. Pictures arrive later through BubblePictures, which asks the view
 * to paint again. The menu's sheet closes with the chosen option, which then leads to a callback,
 * the clipboard, the full text or the delete dialog.
 */
#include "features/chat/widgets/message_bubble.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/chat_bubble_width_style.h"
#include "core/theme/chat_colors.h"
#include "core/theme/list_text_cut.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_styles.h"
#include "core/utils/bounded_text.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/app_image.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_message_list.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/message_format.h"
#include "platform/clipboard/clipboard.h"

namespace vornex {
namespace cs = chat_style;
namespace fmt = message_format;

namespace {

QColor withAlpha(QColor colour, double opacity) {
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

// The fonts and colours of one theme.
struct Look {
    ZuvaTextStyle bodyStyle;
    QFont body, time, quoteLabel, quoteText, bold, small, systemFont, fileSizeFont;
    QColor fill, text, accent, secondary, timeColour, quoteStripe, quoteInk, border;
    QColor quoteFill, fileFill, faintMark, readMark, failedMark;
    QColor onSurface, surface, primary, secondaryScheme, error, highlight;
    bool dark = false;

    // Of the item only isMe is read, which lets lookOf() share one Look among all own bubbles and
    // another among all incoming ones. Reading a further field here would make the shared look
    // wrong for other messages.
    Look(const BubbleItem& item, const QWidget* source) {
        const AppTheme& theme = appTheme(source);
        const ColorScheme& scheme = theme.colorScheme;
        const ZuvaTextStyles& type = zuvaText(source);
        dark = theme.isDark();
        bodyStyle = type.body.withSize(cs::bodySize).withWeight(400);
        bodyStyle.lineHeight = cs::bodyLineHeight;
        body = bodyStyle.font();
        time = type.body.withSize(cs::bubbleTimeSize).withWeight(cs::bubbleTimeWeight).font();
        quoteLabel = type.body.withSize(cs::quoteLabelSize).withWeight(cs::quoteLabelWeight).font();
        quoteLabel.setLetterSpacing(QFont::AbsoluteSpacing, cs::quoteLabelSpacing);
        quoteText = type.body.withSize(cs::quoteTextSize).withWeight(400).font();
        bold = type.body.withSize(cs::labelSize).withWeight(700).font();
        small = type.body.withSize(cs::fileSizeSize).withWeight(400).font();
        systemFont = type.body.withSize(cs::systemSize).withWeight(400).font();
        systemFont.setItalic(true);
        fileSizeFont = small;

        const bubble_painting::Colours colours =
            bubble_painting::coloursOf(item.isMe, theme, chatColors(source));
        fill = colours.fill;
        text = colours.text;
        // The body style carries the text colour itself, because the cut text is later drawn with
        // no colour passed to it.
        bodyStyle.color = Argb(text.rgba());
        accent = colours.accent;
        secondary = colours.secondary;
        timeColour = colours.time;
        quoteStripe = colours.quoteStripe;
        quoteInk = colours.quoteInk;
        quoteFill = colours.quoteFill;
        fileFill = colours.fileFill;
        faintMark = colours.faintMark;
        readMark = colours.readMark;
        failedMark = colours.failedMark;
        onSurface = scheme.onSurface.color();
        surface = scheme.surface.color();
        primary = scheme.primary.color();
        secondaryScheme = scheme.secondary.color();
        error = scheme.error.color();
        // An alpha of zero marks an incoming bubble as having no border at rest; paint() tests for
        // it when it picks the pen.
        border = item.isMe ? primary : QColor(Qt::transparent);
        highlight = secondaryScheme;
    }
};

}  // namespace

namespace bubble_painting {

// Picks the fills first, then fits each ink to the ground it has to read on. Incoming bubbles take
// their accent from the theme's primary colour, own ones from the outgoing text colour.
Colours coloursOf(bool isMe, const AppTheme& theme, const ChatColors& chat) {
    const ColorScheme& scheme = theme.colorScheme;
    Colours c;
    c.base = scheme.surfaceContainerLowest.color();
    c.fill = (isMe ? chat.outgoingBubble : chat.incomingBubble).color();
    // The quote's and the file's boxes, tinted with the bubble's accent, are
    // the most tinted ground a text of the bubble stands on.
    const QColor accent = isMe ? chat.outgoingText.color() : scheme.primary.color();
    // The bubble's fill may be see-through, so it is flattened onto the base first; the boxes'
    // tint is then laid over the result.
    const Argb bubble = zuva_contrast::over(Argb(c.fill.rgba()), Argb(c.base.rgba()));
    // The stronger of the two box tints is used, so one ground serves for choosing the inks of the
    // quote, the file box and the plain bubble alike.
    const Argb box = zuva_contrast::over(
        Argb(withAlpha(accent, std::max(cs::quoteFillOpacity, cs::fileBoxOpacity)).rgba()), bubble);
    const auto reads = [box](const QColor& colour) {
        return QColor::fromRgba(zuva_contrast::inkOn(Argb(colour.rgba()), box).value());
    };
    // The status marks are left unset for incoming bubbles, as paint() draws a mark only for own
    // messages.
    if (!isMe) {
        c.text = reads(scheme.onSurface.color());
        c.accent = reads(accent);
        c.secondary = c.accent;
        c.time = reads(withAlpha(scheme.onSurfaceVariant.color(), cs::incomingTimeOpacity));
        c.quoteStripe = c.accent;
        c.quoteInk = c.text;
    } else {
        // In an own bubble the outgoing text colour does all the work: the secondary text, time,
        // quote and faint mark are the same colour at lower opacities, each fitted to the ground
        // after it is thinned.
        c.text = reads(accent);
        c.accent = c.text;
        c.secondary = reads(withAlpha(accent, cs::ownSecondaryOpacity));
        c.time = reads(withAlpha(accent, cs::ownTimeOpacity));
        c.quoteStripe = withAlpha(accent, cs::ownSecondaryOpacity);
        c.quoteInk = reads(withAlpha(accent, cs::ownQuoteTextOpacity));
        c.faintMark = reads(withAlpha(accent, cs::statusOpacity));
        c.readMark = reads(scheme.secondary.color());
        c.failedMark = reads(scheme.error.color());
    }
    // The boxes keep the design's tint, which the inks above were made to read on.
    c.quoteFill = withAlpha(accent, cs::quoteFillOpacity);
    c.fileFill = withAlpha(accent, cs::fileBoxOpacity);
    return c;
}

}  // namespace bubble_painting

namespace {

// The look of own or incoming bubbles, built again only when the theme's
// colours or type change: a timeline measures every row with it.
const Look& lookOf(const BubbleItem& item, const QWidget* source) {
    // Holds what the Look constructor draws on: the colour scheme, the chat colours, the body
    // style and the dark flag. If the constructor starts to read something else, it needs a field
    // here, or a change to it would leave the old look in use.
    struct Key {
        ColorScheme scheme;
        ChatColors chat;
        ZuvaTextStyle body;
        bool dark;
        bool operator==(const Key&) const = default;
    };
    struct Cached {
        std::optional<Key> key;
        std::optional<Look> look;
    };
    // Slot 0 is for incoming bubbles, slot 1 for own ones, shared by every widget that asks. There
    // is no lock, so calls belong on the GUI thread. The reference returned is overwritten when
    // the slot is rebuilt, so callers use it within one call and do not store it.
    static Cached cached[2];
    Cached& slot = cached[item.isMe ? 1 : 0];
    Key key{appTheme(source).colorScheme, chatColors(source), zuvaText(source).body,
            appTheme(source).isDark()};
    if (!slot.key || !(*slot.key == key)) {
        slot.key.emplace(std::move(key));
        slot.look.emplace(item, source);
    }
    return *slot.look;
}

}  // namespace

namespace {

// Draws one line and never wraps: text wider than the box ends in an ellipsis. The font and pen
// stay set on the painter afterwards.
void drawLine(QPainter& painter, const QString& text, const QFont& font, const QRectF& box,
              const QColor& colour, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    painter.setFont(font);
    painter.setPen(colour);
    const QString elided = QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, align, elided);
}

// Goes by the reply's id and not by the quoted text, so a reply whose original text is missing
// still gets its box, filled by quoteText() with "...".
bool hasQuote(const MessageModel& m) {
    return m.replyToId.has_value();
}

// The pictures to draw: the addresses, else this device's own file.
QStringList pictureSources(const MessageModel& m) {
    QStringList sources = fmt::imageAddresses(m);
    // The local file is a fallback for a message with no addresses and adds one source at most, so
    // a list of two or more consists of addresses only.
    if (sources.isEmpty() && m.localPath && !m.localPath->isEmpty()) sources << *m.localPath;
    return sources;
}

// A caption goes with one picture or none; from two addresses on, the grid is drawn without it.
bool showsCaption(const MessageModel& m) {
    return !m.content.value_or(QString()).isEmpty() && fmt::imageAddresses(m).size() < 2;
}

// Decides whether layout() prepares a ListTextCut. It must be true for every type whose text
// contentSize() reads without a null check, which is the text type.
bool showsText(const MessageModel& m) {
    return m.type == MessageType::text || (m.type == MessageType::image && showsCaption(m));
}

// Content wider than the text: pictures and the video placeholder take the
// bubble's whole width.
bool fillsWidth(MessageType type) {
    return type == MessageType::image || type == MessageType::video;
}

// Height of a grid of square tiles, or the fixed box for a single picture. With 2 columns, a gap
// of 4 and a width of 204, a tile is 100 wide; 3 pictures need (3 + 2 - 1) / 2 = 2 rows, so the
// height is 2 * 100 + 4 = 204.
qreal gridHeight(int count, qreal width) {
    if (count <= 1) return cs::pictureBoxHeight;
    const qreal tile = (width - cs::pictureGap * (cs::pictureColumns - 1)) / cs::pictureColumns;
    const int rows = (count + cs::pictureColumns - 1) / cs::pictureColumns;
    return rows * tile + (rows - 1) * cs::pictureGap;
}

// Gives the size of the content alone, without padding, quote or footer. Some widths are not held
// to maxWidth here, since layoutWith() caps them afterwards. `text` may be null for any type but
// text.
QSizeF contentSize(const BubbleItem& item, const Look& look, qreal maxWidth,
                   const ListTextCut* text) {
    const MessageModel& m = item.message;
    const QString content = m.content.value_or(QString());
    switch (m.type) {
        case MessageType::text:
            // The "Read more" label can reach further right than the last shown words, so the
            // wider of the two sets the width.
            return {std::max(text->partSize().width(), text->readMore().right()), text->height()};
        case MessageType::image: {
            const int count = static_cast<int>(pictureSources(m).size());
            // With no picture at all both the height and the gap before the caption are zero, so
            // the caption starts at the top.
            qreal h = count > 0 ? gridHeight(count, maxWidth) : 0;
            if (text) {
                if (count > 0) h += cs::captionGap;
                h += text->height();
            }
            return {maxWidth, h};
        }
        case MessageType::video:
            return {maxWidth, cs::videoHeight};
        case MessageType::audio:
            return {std::min(maxWidth, cs::audioWidth), cs::audioIconSize};
        case MessageType::file:
            // Two lines of text between the paddings: the file's name above, its size below, as
            // paintContent() draws them.
            return {std::min(maxWidth, cs::fileWidth), cs::fileBoxPad * 2 +
                                                           QFontMetricsF(look.bold).height() +
                                                           QFontMetricsF(look.small).height()};
        case MessageType::contact:
            return {cs::contactDiscSide + cs::inlineGap +
                        QFontMetricsF(look.bold).horizontalAdvance(QStringLiteral("Contact")),
                    cs::contactDiscSide};
        case MessageType::system: {
            const qreal w =
                std::min(maxWidth, QFontMetricsF(look.systemFont).horizontalAdvance(content) +
                                       2 * cs::systemPadX);
            return {w, QFontMetricsF(look.systemFont).height() + 2 * cs::systemPadY};
        }
        case MessageType::call:
            return {cs::callIconSize + cs::inlineGap +
                        QFontMetricsF(look.bold).horizontalAdvance(QStringLiteral("Voice Call")),
                    std::max(cs::callIconSize, QFontMetricsF(look.bold).height())};
    }
    return {};
}

void paintPicture(QPainter& painter, const QRectF& box, const QString& source,
                  BubblePictures& pictures, const Look& look, qreal radius, bool ownFile = false) {
    QPainterPath clip;
    clip.addRoundedRect(box, radius, radius);
    painter.save();
    // Intersecting keeps a clip that is already set. Within a grid the cells have square corners,
    // and it is the grid's rounded outline, set by the caller, that must still cut them.
    painter.setClipPath(clip, Qt::IntersectClip);
    // The picture is asked for at the size of its box, rounded up, but never above the decode
    // limits. A box 250.4 wide asks for 251 if the limit is higher.
    const QSize decode(std::min<int>(qCeil(box.width()), cs::pictureDecodeWidth),
                       std::min<int>(qCeil(box.height()), cs::pictureDecodeHeight));
    const BubblePictures::Picture picture = pictures.picture(source, decode, ownFile);
    // Filled whatever the phase: it is all that shows while the picture loads, and it lies behind
    // the fade-in and the broken picture icon.
    painter.fillRect(box, withAlpha(look.surface, cs::pictureBoxOpacity));
    if (picture.phase == BubblePictures::Phase::loaded)
        AppImagePainting::paintImage(painter, box, picture.image, picture.opacity);
    else if (picture.phase == BubblePictures::Phase::failed)
        paintZuvaIcon(painter, box, cs::brokenImageIcon, cs::brokenIconSize,
                      withAlpha(look.onSurface, 0.5));
    painter.restore();
}

// The pictures and other content; a text or caption is drawn on its own.
void paintContent(QPainter& painter, const QRectF& box, const BubbleItem& item, const Look& look,
                  BubblePictures& pictures) {
    // The box is the content rectangle from the layout. It can be wider than contentSize() asked
    // for, when the footer or the quote widened the bubble, so the cases work from the box and not
    // from their measured width.
    const MessageModel& m = item.message;
    const QString content = m.content.value_or(QString());
    switch (m.type) {
        case MessageType::text:
            return;
        case MessageType::image: {
            const QStringList sources = pictureSources(m);
            qreal y = box.top();
            // A lone source came from the message's own local file exactly when there are no
            // addresses; that is passed on so the picture is requested as an own file.
            if (sources.size() == 1) {
                paintPicture(painter, QRectF(box.left(), y, box.width(), cs::pictureBoxHeight),
                             sources.first(), pictures, look, cs::pictureRadius,
                             fmt::imageAddresses(m).isEmpty());
                y += cs::pictureBoxHeight;
            } else if (sources.size() > 1) {
                // The same sum as in gridHeight(); if the two drift apart, the tiles no longer
                // fill the height the layout reserved.
                const qreal tile =
                    (box.width() - cs::pictureGap * (cs::pictureColumns - 1)) / cs::pictureColumns;
                QPainterPath grid;
                grid.addRoundedRect(
                    QRectF(box.left(), y, box.width(),
                           gridHeight(static_cast<int>(sources.size()), box.width())),
                    cs::pictureRadius, cs::pictureRadius);
                // The rounding is cut once around the whole grid, so only its outer corners are
                // round. If the last row is not full, its empty places stay the bubble's colour.
                painter.save();
                painter.setClipPath(grid, Qt::IntersectClip);
                for (int i = 0; i < sources.size(); ++i) {
                    // Fills row by row: with 2 columns, picture 3 gets row 3 / 2 = 1 and column 3
                    // % 2 = 1.
                    const int row = i / cs::pictureColumns;
                    const int column = i % cs::pictureColumns;
                    const QRectF cell(box.left() + column * (tile + cs::pictureGap),
                                      y + row * (tile + cs::pictureGap), tile, tile);
                    paintPicture(painter, cell, sources[i], pictures, look, 0);
                }
                painter.restore();
            }
            return;
        }
        case MessageType::video: {
            const QRectF frame(box.left(), box.top(), box.width(), cs::videoHeight);
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.dark ? QColor(255, 255, 255, qRound(255 * cs::videoFillDark))
                                       : QColor(0, 0, 0, qRound(255 * cs::videoFillLight)));
            painter.drawRoundedRect(frame, cs::videoRadius, cs::videoRadius);
            paintZuvaIcon(painter, frame, cs::videoIcon, cs::videoIconSize, look.accent);
            const QRectF mark(frame.center().x() - cs::playMarkSide / 2,
                              frame.center().y() - cs::playMarkSide / 2, cs::playMarkSide,
                              cs::playMarkSide);
            painter.setBrush(QColor::fromRgba(cs::playMark));
            painter.drawEllipse(mark);
            paintZuvaIcon(painter, mark, cs::playIcon, cs::playIconSize, Qt::white);
            return;
        }
        case MessageType::audio: {
            const QRectF icon(box.left(), box.top(), cs::audioIconSize, cs::audioIconSize);
            paintZuvaIcon(painter, icon, cs::playIcon, cs::audioIconSize, look.accent);
            // Missing metadata and a missing duration both show as a duration of 0.
            const QString duration =
                fmt::formatDuration(m.metadata ? m.metadata->duration.value_or(0) : 0);
            const qreal durationWidth = QFontMetricsF(look.small).horizontalAdvance(duration);
            // The duration is measured first and kept at the right edge; the bar takes what is
            // left between it and the icon. In a very narrow box that could turn negative, so the
            // bar's width stops at 0.
            const qreal barLeft = icon.right() + cs::audioGap;
            const qreal barRight = box.right() - durationWidth - cs::audioGap;
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(look.accent, cs::audioBarOpacity));
            painter.drawRoundedRect(
                QRectF(barLeft, icon.center().y() - cs::audioBarHeight / 2,
                       std::max<qreal>(0, barRight - barLeft), cs::audioBarHeight),
                cs::audioBarHeight / 2, cs::audioBarHeight / 2);
            drawLine(painter, duration, look.small,
                     QRectF(box.right() - durationWidth, box.top(), durationWidth, icon.height()),
                     look.secondary);
            return;
        }
        case MessageType::file: {
            painter.setPen(Qt::NoPen);
            painter.setBrush(look.fileFill);
            painter.drawRoundedRect(box, cs::fileBoxRadius, cs::fileBoxRadius);
            const QRectF inner =
                box.adjusted(cs::fileBoxPad, cs::fileBoxPad, -cs::fileBoxPad, -cs::fileBoxPad);
            paintZuvaIcon(painter,
                          QRectF(inner.left(), inner.top(), cs::fileIconSize, inner.height()),
                          cs::fileIcon, cs::fileIconSize, look.accent);
            const qreal left = inner.left() + cs::fileIconSize + cs::fileIconGap;
            const qreal nameHeight = QFontMetricsF(look.bold).height();
            // The name gets one line of its own height and the size the rest of the inner box.
            // Both are elided at the inner right edge, so a long file name cannot leave the box.
            drawLine(painter, bubble_painting::fileName(m), look.bold,
                     QRectF(left, inner.top(), inner.right() - left, nameHeight), look.text);
            drawLine(painter, fmt::formatFileSize(bubble_painting::fileSize(m)), look.small,
                     QRectF(left, inner.top() + nameHeight, inner.right() - left,
                            inner.height() - nameHeight),
                     look.secondary);
            return;
        }
        case MessageType::contact: {
            const QRectF disc(box.left(), box.top(), cs::contactDiscSide, cs::contactDiscSide);
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(look.accent, cs::contactDiscOpacity));
            painter.drawEllipse(disc);
            paintZuvaIcon(painter, disc, cs::personIcon, cs::contactIconSize, look.accent);
            drawLine(painter, QStringLiteral("Contact"), look.bold,
                     QRectF(disc.right() + cs::inlineGap, box.top(),
                            box.right() - disc.right() - cs::inlineGap, disc.height()),
                     look.text);
            return;
        }
        case MessageType::system: {
            // Measured again because the box may be wider than the text needs, for instance when
            // the time below is longer. The pill keeps its own width and is centred.
            const qreal w =
                std::min(box.width(), QFontMetricsF(look.systemFont).horizontalAdvance(content) +
                                          2 * cs::systemPadX);
            const QRectF pill(box.center().x() - w / 2, box.top(), w, box.height());
            painter.setPen(Qt::NoPen);
            painter.setBrush(withAlpha(look.surface, cs::systemFillOpacity));
            painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            drawLine(painter, content, look.systemFont,
                     pill.adjusted(cs::systemPadX, 0, -cs::systemPadX, 0), look.text,
                     Qt::AlignCenter);
            return;
        }
        case MessageType::call: {
            const QRectF icon(box.left(), box.top(), cs::callIconSize, box.height());
            paintZuvaIcon(painter, icon, cs::callIcon, cs::callIconSize, look.accent);
            drawLine(painter, QStringLiteral("Voice Call"), look.bold,
                     QRectF(icon.right() + cs::inlineGap, box.top(),
                            box.right() - icon.right() - cs::inlineGap, box.height()),
                     look.text);
            return;
        }
    }
}

struct StatusMark {
    ZuvaIcon icon;
    QColor colour;
};

// Delivered and read share an icon and differ only in colour. Sending, and any value without a
// case of its own, ends at the sending icon.
StatusMark statusMark(MessageStatus status, const Look& look) {
    switch (status) {
        case MessageStatus::sent:
            return {cs::sentIcon, look.faintMark};
        case MessageStatus::delivered:
            return {cs::deliveredIcon, look.faintMark};
        case MessageStatus::read:
            return {cs::deliveredIcon, look.readMark};
        case MessageStatus::failed:
            return {cs::failedIcon, look.failedMark};
        case MessageStatus::sending:
            break;
    }
    return {cs::sendingIcon, look.faintMark};
}

// Corners of 14 px but the one at the sender's bottom, which is 3: the round
// box united with a box of 3-px corners over that corner.
QPainterPath bubblePath(const QRectF& r, bool me) {
    // A small bubble gets a smaller radius, at most half its shorter side: 20 px high gives 10
    // instead of 14. The corner box below uses the same value, so it always covers exactly the
    // rounded corner it has to fill.
    const qreal big = std::min<qreal>(cs::bubbleRadius, std::min(r.width(), r.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(r, big, big);
    const QRectF corner(me ? r.right() - 2 * big : r.left(), r.bottom() - 2 * big, 2 * big,
                        2 * big);
    QPainterPath tail;
    tail.addRoundedRect(corner, cs::bubbleTailRadius, cs::bubbleTailRadius);
    return path.united(tail);
}

}  // namespace

// --- measuring and painting -------------------------------------------------

namespace bubble_painting {

QString quoteText(const BubbleItem& item) {
    return item.quote && !item.quote->isEmpty() ? *item.quote : QStringLiteral("...");
}

// The local path is looked at only when there is no metadata at all; metadata without a name gives
// "File" even if a local path is known.
QString fileName(const MessageModel& m) {
    if (m.metadata && m.metadata->fileName) return *m.metadata->fileName;
    if (!m.metadata && m.localPath && !m.localPath->isEmpty()) {
        const QString name = QFileInfo(*m.localPath).fileName();
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("File");
}

// Follows the same order as fileName(): metadata wins, and a size missing from it counts as 0.
// Without metadata the file on disk is asked each time this is called, which includes each paint
// of such a message.
qint64 fileSize(const MessageModel& m) {
    if (m.metadata) return m.metadata->fileSize.value_or(0);
    if (m.localPath && !m.localPath->isEmpty()) {
        const QFileInfo info(*m.localPath);
        if (info.isFile()) return info.size();
    }
    return 0;
}

namespace {

Layout layoutWith(const BubbleItem& item, int width, const Look& look,
                  std::shared_ptr<const ListTextCut> text);

}  // namespace

// Lays the bubble out with its whole text first and, only if that is taller than areaHeight, once
// more with a cut text. An areaHeight of 0 sets no limit. Types without text need one pass.
Layout layout(const BubbleItem& item, int width, const QWidget* themeSource, int areaHeight) {
    const Look& look = lookOf(item, themeSource);
    const MessageModel& m = item.message;
    if (!showsText(m)) return layoutWith(item, width, look, nullptr);
    const bool me = item.isMe;
    // The same room that layoutWith() works out from its lead, trail and avatar space. The two
    // must agree, because the text is broken into lines at this width and then placed in that one.
    const qreal sides = cs::bubbleWideSide + cs::bubbleNearSide +
                        (me ? 0 : cs::bubbleAvatarSide + cs::bubbleAvatarGap);
    const qreal room = std::clamp<qreal>(width - sides, 0, chat_bubble_style::maxWidth);
    const qreal inner = std::max<qreal>(0, room - 2 * cs::bubblePadX);
    const QString content = m.content.value_or(QString());
    auto whole =
        std::make_shared<const ListTextCut>(ListTextCut::of(content, look.bodyStyle, inner, 0));
    Layout l = layoutWith(item, width, look, whole);
    // If the area is 600 and the bubble is 900 high with 840 of text, the padding, quote and
    // footer take 60, so the text is cut to 540 and the whole bubble fits the area.
    if (areaHeight > 0 && l.height > areaHeight) {
        // The text gets what the rest of the bubble leaves of the list.
        const qreal rest = l.height - whole->height();
        l = layoutWith(item, width, look,
                       std::make_shared<const ListTextCut>(
                           ListTextCut::of(content, look.bodyStyle, inner, areaHeight - rest)));
    }
    return l;
}

namespace {

// Stacks quote, content and footer from top to bottom at one common width and records where each
// lands. Own bubbles are set against the right side, incoming ones against the left. Rectangles
// that do not apply stay empty, and paint() and the hit tests rely on that.
Layout layoutWith(const BubbleItem& item, int width, const Look& look,
                  std::shared_ptr<const ListTextCut> text) {
    const MessageModel& m = item.message;
    Layout l;
    l.text = std::move(text);
    const bool me = item.isMe;
    // Lead is the space on the left of the row and trail the space on the right; the wide side
    // always faces away from the sender's edge.
    const qreal lead = me ? cs::bubbleWideSide : cs::bubbleNearSide;
    const qreal trail = me ? cs::bubbleNearSide : cs::bubbleWideSide;
    // Kept for every incoming bubble, with or without an avatar, so the bubbles of a run line up.
    const qreal avatarRoom = me ? 0 : cs::bubbleAvatarSide + cs::bubbleAvatarGap;
    // Never negative in a very narrow list, and never wider than the style's limit in a wide one.
    const qreal room =
        std::clamp<qreal>(width - lead - trail - avatarRoom, 0, chat_bubble_style::maxWidth);
    const qreal inner = std::max<qreal>(0, room - 2 * cs::bubblePadX);

    const QSizeF content = contentSize(item, look, inner, l.text.get());
    qreal contentWidth = fillsWidth(m.type) ? inner : content.width();
    // The footer: the time and, for own messages, the status mark.
    const QFontMetricsF timeMetrics(look.time);
    const qreal footerWidth = timeMetrics.horizontalAdvance(fmt::messageTime(m.timestamp)) +
                              (me ? cs::statusGap + cs::statusSize : 0);
    const qreal footerHeight = std::max(timeMetrics.height(), me ? cs::statusSize : 0.0);
    qreal quoteHeight = 0;
    if (hasQuote(m)) {
        quoteHeight = 2 * cs::quotePad + QFontMetricsF(look.quoteLabel).height() +
                      cs::quoteLineGap + QFontMetricsF(look.quoteText).height();
        // A quote can widen a short message, but only up to the inner width; a longer one is
        // elided when drawn. The sum repeats the stripe and paddings that paint() leaves around
        // the text.
        const qreal quoteWidth =
            cs::quoteStripe + 2 * cs::quotePad +
            std::max(
                QFontMetricsF(look.quoteLabel).horizontalAdvance(QStringLiteral("Replying to")),
                QFontMetricsF(look.quoteText).horizontalAdvance(bubble_painting::quoteText(item)));
        contentWidth = std::max(contentWidth, std::min(inner, quoteWidth));
    }
    // The widest of content, quote and footer wins, within the inner width. A text 40 wide over a
    // footer of 70 gives 70, so the time never sticks out of a short bubble.
    contentWidth = std::min(inner, std::max(contentWidth, footerWidth));

    const qreal bubbleWidth = contentWidth + 2 * cs::bubblePadX;
    const qreal bubbleHeight = cs::bubblePadY * 2 +
                               (quoteHeight > 0 ? quoteHeight + cs::quoteGapBelow : 0) +
                               content.height() + cs::footerGap + footerHeight;
    const qreal top = cs::bubbleGapY;
    qreal left;
    if (me) {
        left = width - trail - bubbleWidth;
    } else {
        left = lead + avatarRoom;
        // The avatar is aligned with the bubble's bottom edge. Without one the rectangle stays
        // empty and paint() draws nothing there.
        if (item.showAvatar)
            l.avatar = QRectF(lead, top + bubbleHeight - cs::bubbleAvatarSide, cs::bubbleAvatarSide,
                              cs::bubbleAvatarSide);
    }
    l.bubble = QRectF(left, top, bubbleWidth, bubbleHeight);
    qreal y = top + cs::bubblePadY;
    const qreal x = left + cs::bubblePadX;
    if (quoteHeight > 0) {
        l.quote = QRectF(x, y, contentWidth, quoteHeight);
        y += quoteHeight + cs::quoteGapBelow;
    }
    l.content = QRectF(x, y, contentWidth, content.height());
    if (l.text) {
        // A caption stands under the pictures.
        l.textTopLeft = QPointF(x, y + content.height() - l.text->height());
        l.cut = l.text->cut();
        // Moved from the text's own coordinates to the row's. It stays empty for a text shown
        // whole, so no click can hit it.
        if (l.cut) l.more = l.text->readMore().translated(l.textTopLeft);
    }
    y += content.height() + cs::footerGap;
    l.footer = QRectF(x, y, contentWidth, footerHeight);
    // Rounded up, because a row's height is a whole number and rounding down would clip the lower
    // edge. The gap counts twice, above and below the bubble.
    l.height = qCeil(bubbleHeight + 2 * cs::bubbleGapY);
    return l;
}

}  // namespace

// Draws with the painter moved to `origin`, so the layout's rectangles are used as they are. `l`
// has to come from layout() for the same item, or the text and boxes will not match. `highlight`
// runs from 0, at rest, to 1.
void paint(QPainter& painter, const QPoint& origin, const BubbleItem& item, const Layout& l,
           const QWidget* themeSource, BubblePictures& pictures, double highlight) {
    const Look& look = lookOf(item, themeSource);
    const MessageModel& m = item.message;
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);

    if (!l.avatar.isEmpty()) {
        painter.setPen(
            QPen(withAlpha(look.primary, cs::bubbleAvatarRingOpacity), cs::bubbleAvatarRing));
        painter.setBrush(look.surface);
        painter.drawEllipse(l.avatar.adjusted(0.5, 0.5, -0.5, -0.5));
        paintZuvaIcon(painter, l.avatar, cs::personIcon, cs::bubbleAvatarIconSize, look.primary);
    }

    // The border blends from its resting look to the highlight's.
    const qreal borderWidth = cs::ownBorder + (cs::highlightBorder - cs::ownBorder) * highlight;
    QColor border = look.border;
    if (highlight > 0) {
        // Qt's transparent is black with no alpha, so blending from it would darken the border on
        // the way. Starting from the highlight's own colour at alpha 0 lets only the opacity grow.
        const QColor from = border.alpha() == 0 ? withAlpha(look.highlight, 0) : border;
        border =
            QColor::fromRgbF(from.redF() + (look.highlight.redF() - from.redF()) * highlight,
                             from.greenF() + (look.highlight.greenF() - from.greenF()) * highlight,
                             from.blueF() + (look.highlight.blueF() - from.blueF()) * highlight,
                             from.alphaF() + (look.highlight.alphaF() - from.alphaF()) * highlight);
    }
    // A pen draws half its width on either side of the path, so the path is pulled in by that half
    // and the border stays within the bubble's rectangle.
    const QPainterPath path = bubblePath(
        l.bubble.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2),
        item.isMe);
    painter.setPen(border.alpha() > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(look.fill);
    painter.drawPath(path);

    if (!l.quote.isEmpty()) {
        QPainterPath box;
        box.addRoundedRect(l.quote, cs::quoteRadius, cs::quoteRadius);
        painter.save();
        // The fill and the stripe are plain rectangles; this clip rounds them together, so the
        // stripe follows the box's left corners. It is undone before the text is drawn.
        painter.setClipPath(box);
        painter.fillRect(l.quote, look.quoteFill);
        painter.fillRect(QRectF(l.quote.left(), l.quote.top(), cs::quoteStripe, l.quote.height()),
                         look.quoteStripe);
        painter.restore();
        const qreal x = l.quote.left() + cs::quoteStripe + cs::quotePad;
        const qreal w = l.quote.right() - cs::quotePad - x;
        const qreal labelHeight = QFontMetricsF(look.quoteLabel).height();
        drawLine(painter, QStringLiteral("Replying to"), look.quoteLabel,
                 QRectF(x, l.quote.top() + cs::quotePad, w, labelHeight), look.accent);
        drawLine(painter, bubble_painting::quoteText(item), look.quoteText,
                 QRectF(x, l.quote.top() + cs::quotePad + labelHeight + cs::quoteLineGap, w,
                        QFontMetricsF(look.quoteText).height()),
                 look.quoteInk);
    }

    // For a text message this draws nothing, and for a picture with a caption only the picture;
    // the words come from the cut text below.
    paintContent(painter, l.content, item, look, pictures);
    if (l.text) {
        l.text->draw(painter, l.textTopLeft);
        l.text->drawReadMore(painter, l.textTopLeft, Argb(look.accent.rgba()));
    }

    const QString time = fmt::messageTime(m.timestamp);
    const qreal timeWidth = QFontMetricsF(look.time).horizontalAdvance(time);
    // The same room the layout counted into the footer's width. The mark stands at the right end
    // and the time ends one gap before it.
    const qreal markRoom = item.isMe ? cs::statusGap + cs::statusSize : 0;
    const qreal timeLeft = l.footer.right() - markRoom - timeWidth;
    // The extra pixel is slack for drawLine(), which would otherwise shorten the time to an
    // ellipsis over a rounding difference.
    drawLine(painter, time, look.time,
             QRectF(timeLeft, l.footer.top(), timeWidth + 1, l.footer.height()), look.timeColour);
    if (item.isMe) {
        const StatusMark mark = statusMark(m.status, look);
        paintZuvaIcon(painter,
                      QRectF(l.footer.right() - cs::statusSize, l.footer.top(), cs::statusSize,
                             l.footer.height()),
                      mark.icon, cs::statusSize, mark.colour);
    }
    painter.restore();
}

}  // namespace bubble_painting

// --- pictures -----------------------------------------------------------------

BubblePictures::BubblePictures(QWidget* view, AppImageMemoryCache* cache)
    : _view(view), _cache(cache) {}

// Called from painting, so it never waits. It returns a failed or loaded picture if that is
// already known; otherwise it asks the cache and returns a default Picture for now. When the
// answer comes the view repaints, and the next call finds the result.
BubblePictures::Picture BubblePictures::picture(const QString& source, QSize box, bool ownFile) {
    const qreal dpr = _view ? _view->devicePixelRatioF() : 1.0;
    const std::optional<AppImageRequest> request =
        ownFile ? AppImageRequest::ofOwnFile(source, box, dpr)
                : AppImageRequest::of(source, box, dpr);
    // A source for which no request can be made counts as failed at once, with no entry in
    // _failed.
    if (!request) return {Phase::failed, {}, 1};
    // A key that failed is not asked for again here; without this test every repaint would start
    // another request.
    if (_failed.contains(request->key)) return {Phase::failed, {}, 1};
    AppImageMemoryCache& cache = _cache ? *_cache : AppImageMemoryCache::shared();
    if (std::optional<QImage> image = cache.find(request->key)) {
        qreal opacity = 1;
        // Only pictures that came through a request of this object have a timer and fade in; one
        // already in the cache shows at full strength at once. With a fade of 200 ms, a paint 50
        // ms after arrival gets an opacity of 0.25.
        if (auto it = _arrived.find(request->key); it != _arrived.end()) {
            const qint64 elapsed = it->elapsed();
            if (elapsed < cs::pictureFadeIn.count()) {
                opacity = static_cast<qreal>(elapsed) / cs::pictureFadeIn.count();
                // Each paint during the fade books the next one about 16 ms later. The chain ends
                // by itself once the time is up and the timer is erased. The view is the timer's
                // context, so nothing fires after it is gone.
                if (_view) QTimer::singleShot(16, _view, [view = _view] { view->update(); });
            } else {
                _arrived.erase(it);
            }
        }
        return {Phase::loaded, *image, opacity};
    }
    // Without a view there is nothing to repaint when the picture arrives, so none is requested.
    if (!_view) return {};
    cache.request(*request, _view, [this, view = _view](const QString& key, const QImage& image) {
        // A null image is the sign of a failed load. Otherwise the fade's clock starts at arrival
        // and not at the request, so a slow download still fades in from the beginning.
        if (image.isNull()) {
            _failed.insert(key);
        } else {
            QElapsedTimer timer;
            timer.start();
            _arrived.insert(key, timer);
        }
        if (view) view->update();
    });
    return {};
}

// --- delegate -------------------------------------------------------------------

MessageBubbleDelegate::MessageBubbleDelegate(QWidget* view, ItemOf itemOf, QObject* parent)
    : QStyledItemDelegate(parent), _view(view), _itemOf(std::move(itemOf)), _pictures(view) {}

// Never less than 1 while there is a view, since layout() takes 0 as no limit and would then show
// a long text whole in a tiny list.
int MessageBubbleDelegate::_areaHeight() const {
    // Room kept for a date above the row.
    return _view ? std::max(1, ZuvaMessageList::pageHeightOf(_view) - int(cs::separatorHeight)) : 0;
}

// Keeps one layout per message id and measures again only when something that shapes it has
// changed. The highlight is not compared because it alters only the border's look and no
// rectangle. Use the reference before the next call, which may insert into the cache and move its
// entries.
const bubble_painting::Layout& MessageBubbleDelegate::_layout(const BubbleItem& item,
                                                              int width) const {
    const int area = _areaHeight();
    auto it = _sizes.find(item.message.id);
    // A new area height alone does not always call for measuring. A bubble 300 high with its whole
    // text stays right when the area shrinks from 600 to 500, but a cut text might now show more
    // or fewer lines.
    if (it != _sizes.end() && it->width == width && it->item.message == item.message &&
        it->item.isMe == item.isMe && it->item.showAvatar == item.showAvatar &&
        it->item.quote == item.quote &&
        (it->areaHeight == area || (!it->layout.cut && it->layout.height <= area)))
        return it->layout;
    ++_measured;
    // The item is stored along with its layout so that the next call has something to compare
    // with.
    Measure measure{width, area, item, bubble_painting::layout(item, width, _view, area)};
    return _sizes.insert(item.message.id, std::move(measure))->layout;
}

// Returns a copy, counted from the bubble's top left corner. It measures at the view's width, as
// sizeHint() does, so a hit test normally finds the layout already made for the row.
bubble_painting::Layout MessageBubbleDelegate::layoutAt(const QModelIndex& index) const {
    const BubbleItem* item = _itemOf(index);
    if (!item || !_view) return {};
    return _layout(*item, _view->width());
}

void MessageBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const BubbleItem* item = _itemOf(index);
    if (!item) return;
    // Uses the row's own width. While that equals the view's width this is the entry sizeHint()
    // made; a different width would replace it and have the message measured again at each turn.
    const bubble_painting::Layout& l = _layout(*item, option.rect.width());
    // In a list the highlight is either fully on or off; the blend in between is used by the
    // MessageBubble widget, which has a tween.
    bubble_painting::paint(*painter, option.rect.topLeft(), *item, l, _view, _pictures,
                           item->isHighlighted ? 1 : 0);
}

QSize MessageBubbleDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const BubbleItem* item = _itemOf(index);
    if (!item) return {};
    const int width = _view ? _view->width() : option.rect.width();
    return {width, _layout(*item, width).height};
}

// --- the widget ---------------------------------------------------------------

namespace {

// A row of the options sheet, or a dialog's text button.
class OptionRow final : public ZuvaInkWell {
public:
    OptionRow(const QString& title, std::optional<ZuvaIcon> icon, std::optional<QColor> colour,
              std::function<void()> onTap)
        : _title(title), _icon(icon), _colour(colour) {
        setObjectName(title);
        setAccessibleName(title);
        if (icon) setProperty("icon", uint(icon->codePoint));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(cs::optionHeight);
        setOnTap(std::move(onTap));
    }
    // Adds up what paintEvent() lays out from left to right: padding, icon and its gap if there is
    // one, title, padding. Change both together, or the title is elided at the row's preferred
    // width.
    QSize sizeHint() const override {
        const qreal text = QFontMetricsF(titleFont()).horizontalAdvance(_title);
        return QSize(
            qCeil(text + (_icon ? cs::optionIconSize + cs::optionIconGap : 0) + 2 * cs::optionPadX),
            cs::optionHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The default colour is looked up at each paint, so a row without a colour of its own
        // follows a change of theme.
        const QColor colour = _colour.value_or(appTheme(this).colorScheme.onSurface.color());
        paintInk(painter, rect(), 0);
        paintFocusRing(painter, rect(), 0, appTheme(this).colorScheme.surface);
        qreal x = cs::optionPadX;
        if (_icon) {
            paintZuvaIcon(painter, QRectF(x, 0, cs::optionIconSize, height()), *_icon,
                          cs::optionIconSize, colour);
            x += cs::optionIconSize + cs::optionIconGap;
        }
        drawLine(painter, _title, titleFont(), QRectF(x, 0, width() - x - cs::optionPadX, height()),
                 colour);
    }

private:
    QFont titleFont() const {
        return zuvaText(this)
            .body.withSize(cs::optionTitleSize)
            .withWeight(cs::optionTitleWeight)
            .font();
    }

    QString _title;
    std::optional<ZuvaIcon> _icon;
    std::optional<QColor> _colour;
};

// A single line of text for the dialogs. Its height is fixed in the constructor at 1.3 times the
// font's, so 20 px becomes 26, and a text too wide for the dialog is elided, not wrapped.
class PlainText final : public QWidget {
public:
    PlainText(const QString& text, double size, int weight)
        : _text(text), _size(size), _weight(weight) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(qCeil(QFontMetricsF(textFont()).height() * 1.3));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawLine(painter, _text, textFont(), rect(), appTheme(this).colorScheme.onSurface.color());
    }

private:
    QFont textFont() const {
        return zuvaText(this).body.withSize(_size).withWeight(_weight).font();
    }
    QString _text;
    double _size;
    int _weight;
};

// What an option's row shows.
struct OptionLook {
    QString title;
    ZuvaIcon icon;
    bool destructive = false;  // in red
};

OptionLook lookOf(MessageOption option) {
    switch (option) {
        case MessageOption::readMore:
            return {QStringLiteral("Read more"), cs::readMoreIcon};
        case MessageOption::copy:
            return {QStringLiteral("Copy"), cs::copyIcon};
        case MessageOption::reply:
            return {QStringLiteral("Reply"), cs::replyIcon};
        case MessageOption::edit:
            return {QStringLiteral("Edit"), cs::editIcon};
        case MessageOption::remove:
            return {QStringLiteral("Delete"), cs::deleteIcon, true};
    }
    return {};
}

}  // namespace

// Builds one row per option in the order given. A tap closes the sheet with the option as an int,
// which is what showMessageOptions() waits for and casts back.
MessageOptionsSheet::MessageOptionsSheet(const QList<MessageOption>& options, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    // The top margin leaves free the strip in which paintEvent() draws the handle, as the handle
    // is no widget of its own.
    column->setContentsMargins(0, cs::sheetPadTop + cs::handleHeight + cs::handleGap, 0,
                               cs::sheetPadBottom);
    column->setSpacing(0);
    for (const MessageOption option : options) {
        const OptionLook look = lookOf(option);
        auto* row = new OptionRow(look.title, look.icon,
                                  look.destructive
                                      ? std::optional<QColor>(QColor::fromRgba(cs::destructive))
                                      : std::nullopt,
                                  {});
        // The handler needs the row itself, to find the host that shows it and to name what should
        // close, so it can be set only after the row is built.
        row->setOnTap([row, option] {
            if (OverlayHost* host = OverlayHost::of(row)) host->close(row, int(option));
        });
        _rows << row;
        column->addWidget(row);
    }
}

void MessageOptionsSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches one radius below the widget and the clip cuts that part off, which leaves
    // round corners at the top and square ones at the bottom.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, cs::sheetRadius), cs::sheetRadius,
                        cs::sheetRadius);
    painter.setClipRect(rect());
    painter.fillPath(path, appTheme(this).colorScheme.surface.color());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(cs::handleColour));
    painter.drawRoundedRect(
        QRectF((width() - cs::handleWidth) / 2, cs::sheetPadTop, cs::handleWidth, cs::handleHeight),
        cs::handleHeight / 2, cs::handleHeight / 2);
}

// Builds a card without a parent, for an OverlayHost to show. The buttons close it with false or
// true, and that value is what the code awaiting the dialog receives.
QWidget* confirmDialog(const QString& objectName, const QString& title, const QString& text,
                       const QString& action) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(cs::dialogGap);
    column->addWidget(new PlainText(title, cs::dialogTitleSize, 700));
    column->addWidget(new PlainText(text, cs::dialogTextSize, 400));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new OptionRow(QStringLiteral("Cancel"), std::nullopt, std::nullopt, {});
    cancel->setOnTap([cancel] {
        if (OverlayHost* host = OverlayHost::of(cancel)) host->close(cancel, false);
    });
    auto* confirm = new OptionRow(action, std::nullopt, QColor::fromRgba(cs::destructive), {});
    confirm->setOnTap([confirm] {
        if (OverlayHost* host = OverlayHost::of(confirm)) host->close(confirm, true);
    });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(objectName);
    return card;
}

QWidget* deleteMessageDialog() {
    return confirmDialog(QStringLiteral("deleteMessageDialog"), QStringLiteral("Delete Message?"),
                         QStringLiteral("This action cannot be undone."), QStringLiteral("Delete"));
}

MessageBubble::MessageBubble(BubbleItem item, Action onReply, Action onEdit, Action onDelete,
                             QWidget* parent)
    : QWidget(parent),
      _item(std::move(item)),
      _onReply(std::move(onReply)),
      _onEdit(std::move(onEdit)),
      _onDelete(std::move(onDelete)),
      _highlight(new ZuvaTween(this, cs::bubbleChangeDuration, _item.isHighlighted ? 1 : 0)),
      _pictures(this) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The timer doubles as a record of the press: still running at the release means a click, run
    // out means the options have been opened.
    _longPress.setSingleShot(true);
    _longPress.setInterval(cs::longPress);
    connect(&_longPress, &QTimer::timeout, this, [this] { showOptions(); });
}

// The kept layout has to go, because it is checked only against width and window height and would
// not notice new text. The highlight moves on from its present value, so a change halfway through
// does not jump.
void MessageBubble::setItem(BubbleItem item) {
    _item = std::move(item);
    _laid.reset();
    _highlight->animateTo(_item.isHighlighted ? 1 : 0);
    updateGeometry();
    update();
}

// Laid out again only when the widget's width or its window's height changes. The window's height
// is the limit beyond which a long text is cut.
bubble_painting::Layout MessageBubble::layout() const {
    const QSize at(width(), window()->height());
    if (!_laid || _laid->first != at)
        _laid.emplace(at, bubble_painting::layout(_item, at.width(), this, at.height()));
    return _laid->second;
}

QSize MessageBubble::sizeHint() const {
    // Before the first layout the widget has no width, and 400 stands in so that a height can be
    // worked out.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

// Measures afresh and leaves the kept layout alone, since a parent layout may try widths the
// bubble never gets.
int MessageBubble::heightForWidth(int width) const {
    return bubble_painting::layout(_item, width, this, window()->height()).height;
}

void MessageBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    bubble_painting::paint(painter, QPoint(), _item, layout(), this, _pictures,
                           _highlight->value());
}

// An own text message shown whole gives copy, reply, edit, remove. "Read more" goes first when the
// bubble cut the text for its height, or when BoundedText would cut the content. Edit is offered
// only for own messages of the text type.
QList<MessageOption> messageOptions(const BubbleItem& item, bool textCut) {
    QList<MessageOption> options{MessageOption::copy, MessageOption::reply};
    if (textCut || BoundedText::of(item.message.content.value_or(QString())).cut)
        options.prepend(MessageOption::readMore);
    if (item.isMe && item.message.type == MessageType::text) options << MessageOption::edit;
    options << MessageOption::remove;
    return options;
}

// Item, name and callbacks are taken by value because the coroutine goes on after the caller has
// returned, for as long as the sheet is open. Without an overlay host nothing is shown.
QCoro::Task<> showMessageOptions(QWidget* context, BubbleItem item, bool textCut,
                                 QString senderName, MessageBubble::Action onReply,
                                 MessageBubble::Action onEdit, MessageBubble::Action onDelete) {
    KeyboardUtils::dismissKeyboard(context);
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    // The widget may be destroyed while the sheet is open; this pointer turns null then, and the
    // plain one must not be used before it is checked.
    const QPointer<QWidget> self = context;
    const QVariant chosen =
        co_await host->showModalBottomSheet(new MessageOptionsSheet(messageOptions(item, textCut)));
    // An invalid value means the sheet was closed without a choice, and nothing is done.
    if (!self || !chosen.isValid()) co_return;
    const MessageModel message = item.message;
    switch (MessageOption(chosen.toInt())) {
        case MessageOption::readMore:
            showFullText(context, message.content.value_or(QString()), senderName);
            break;
        case MessageOption::copy:
            platform::Clipboard::instance().setText(message.content.value_or(QString()));
            break;
        case MessageOption::reply:
            if (onReply) onReply(message);
            break;
        case MessageOption::edit:
            if (onEdit) onEdit(message);
            break;
        case MessageOption::remove:
            // Delete only leads on to the confirm dialog; onDelete runs from there, once the user
            // agrees.
            co_await confirmMessageDelete(context, message, onDelete);
            break;
    }
}

// After the wait it uses only its own copies of the message and the callback, so it does not
// depend on `context` still being there.
QCoro::Task<> confirmMessageDelete(QWidget* context, MessageModel message,
                                   MessageBubble::Action onDelete) {
    KeyboardUtils::dismissKeyboard(context);
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return;
    const QVariant answer = co_await host->showDialog(deleteMessageDialog());
    // A dialog closed without an answer gives an invalid value, which reads as false, so it counts
    // as Cancel.
    if (answer.toBool() && onDelete) onDelete(message);
}

QList<MessageOption> MessageBubble::options() const {
    return messageOptions(_item, layout().cut);
}

void MessageBubble::_copy() {
    platform::Clipboard::instance().setText(_item.message.content.value_or(QString()));
}

// The sheet works on a copy of the item, so a setItem() while it is open does not change which
// message gets copied, edited or deleted.
QCoro::Task<> MessageBubble::showOptions() {
    return showMessageOptions(this, _item, layout().cut, {}, _onReply, _onEdit, _onDelete);
}

QCoro::Task<> MessageBubble::confirmDelete() {
    return confirmMessageDelete(this, _item.message, _onDelete);
}

void MessageBubble::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    showOptions();
}

// The copy shortcut takes the whole content at once, without the menu, even when the bubble shows
// only part of it. Other keys go on to the base class.
void MessageBubble::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        _copy();
        return event->accept();
    }
    QWidget::keyPressEvent(event);
}

void MessageBubble::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _longPress.start();
    QWidget::mousePressEvent(event);
}

void MessageBubble::mouseReleaseEvent(QMouseEvent* event) {
    // Read before stop(), which would make every press look like a held one.
    const bool held = !_longPress.isActive();
    _longPress.stop();
    QWidget::mouseReleaseEvent(event);
    // The bubble is painted at the widget's origin, so the event's position can be tested against
    // the layout directly. A press that already opened the options does not open the full text as
    // well.
    if (event->button() == Qt::LeftButton && !held && layout().more.contains(event->position()))
        showFullText(this, _item.message.content.value_or(QString()));
}

}  // namespace vornex
