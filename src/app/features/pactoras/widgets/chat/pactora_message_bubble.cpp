#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/chat_bubble_width_style.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_kinds.h"
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_layout.h"
#include "features/pactoras/widgets/chat/bubble/pactora_bubble_media.h"
#include "features/pactoras/widgets/chat/linkified_text.h"

namespace vornex {

namespace st = pactoras_style;

using pactora_bubble::build;
using pactora_bubble::Context;
using pactora_bubble::hashOf;
using pactora_bubble::mediaCache;
using pactora_bubble::paintDrone;
using pactora_bubble::paintMedia;
using pactora_bubble::pictureSizes;
using pactora_bubble::shapeBox;

namespace {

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
    int areaHeight = 0;  // 0: the item as tall as its text makes it

    friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
};

size_t qHash(const LayoutKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.messageId, key.inputs, key.width, key.windowWidth,
                      quintptr(key.theme), key.generation, key.areaHeight);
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
                      in.role.value_or(QString()), in.seenByNames, in.paID, in.productTitle,
                      in.groupedMediaUrls.value_or(QStringList()),
                      in.currentUserId.value_or(QString()), shape.width(), shape.height());
}

}  // namespace

qreal bubbleMaxWidth(qreal windowWidth, qreal fraction) {
    return std::clamp(windowWidth * fraction, st::bubbleMinWidth, chat_bubble_style::maxWidth);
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

namespace {

// The item cut to `areaHeight`: its text gets what the rest of the item
// leaves of it.
BubbleLayout fitted(Context context, const BubbleLayout& whole, qreal areaHeight) {
    const qreal rest = whole.size.height() - whole.linkedText()->listCut().height();
    context.contentHeight = std::max<qreal>(1, areaHeight - rest);
    return build(context);
}

void keep(const LayoutKey& key, const std::shared_ptr<const BubbleLayout>& layout) {
    auto& cache = layoutCache();
    if (cache.size() >= layoutCacheLimit) cache.clear();
    cache.insert(key, layout);
}

}  // namespace

std::shared_ptr<const BubbleLayout> PactoraMessageBubble::layout(const BubbleInputs& inputs,
                                                                 qreal width,
                                                                 const QWidget* themeSource,
                                                                 qreal areaHeight) {
    if (!inputs.message) return std::make_shared<const BubbleLayout>();
    width = std::max<qreal>(width, 0);
    const AppTheme& theme = appTheme(themeSource);
    const QWidget* window = themeSource ? themeSource->window() : nullptr;
    const int windowWidth = window ? window->width() : int(width);
    if (areaHeight < 0) areaHeight = window ? window->height() : 0;
    LayoutKey key{inputs.message->id,
                  inputsHash(inputs),
                  qint64(std::llround(width * 16)),
                  windowWidth,
                  &theme,
                  themeGeneration()};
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
    auto& cache = layoutCache();
    // The item as its text makes it, kept whatever the list's height; only a
    // taller one is laid out again for that height.
    std::shared_ptr<const BubbleLayout> whole;
    if (const auto found = cache.constFind(key); found != cache.constEnd()) {
        whole = *found;
    } else {
        whole = std::make_shared<const BubbleLayout>(build(context));
        keep(key, whole);
    }
    if (areaHeight <= 0 || whole->size.height() <= areaHeight || !whole->linkedText()) return whole;
    key.areaHeight = int(std::floor(areaHeight));
    if (const auto found = cache.constFind(key); found != cache.constEnd()) return *found;
    auto cut = std::make_shared<const BubbleLayout>(fitted(context, *whole, key.areaHeight));
    keep(key, cut);
    return cut;
}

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

QString PactoraMessageBubble::heroTagPrefix(const QString& paID, const QString& messageId) {
    return QStringLiteral("pa:") + paID + QStringLiteral(":msg:") + messageId;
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
