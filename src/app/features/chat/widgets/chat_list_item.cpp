/*
 * Turns a chat and its loaded data into a View of plain texts and flags, and paints that View as a
 * row of the list. Two owners share these static functions: ChatListItem, a widget for a single
 * chat, and ChatListItemRows, which paints into rectangles of a list it does not own. Both obtain
 * ChatListRowData from an asynchronous loader, build the View with viewOf, fetch the avatar with
 * photo and hand everything to paint. Row height comes from metrics cached for the theme's text
 * styles, so it does not vary with a chat's content. Deals carry their own texts and skip the
 * loader.
 */
#include "features/chat/widgets/chat_list_item.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/last_message_preview.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/message_format.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = chat_style;

namespace {

// The text styles of one row. They depend on its View as well as on the theme, because unread rows
// use other weights and selected or pinned rows change the ground the accents must be readable on.
struct RowStyles {
    ZuvaTextStyle title, preview, time, chip, badge, initials;
};

Argb primaryOf(const QWidget* source) {
    return appTheme(source).colorScheme.primary;
}

Argb stepColourOf(const ZuvaTokens& t, bool bright) {
    return bright ? t.voltage : t.voltageDeep;
}

// Picks the weights by the unread flag and works the accent colours out from the ground up: first
// the opaque colour of the row, then the chip's fill or the avatar's tint laid over it, then a
// text colour for that result.
RowStyles stylesOf(const QWidget* source, const ChatListItem::View& v) {
    using zuva_contrast::over, zuva_contrast::textInk;
    const ZuvaTokens& t = zuva(source);
    const ZuvaTextStyles& s = zuvaText(source);
    // The accent texts are made to read on the row as painted (its wash over
    // the list's ground, whichever that is), and the initials on their disc.
    const Argb row = over(ChatListItem::surfaceOf(v, source), zuva_contrast::hardestGround(t));
    const Argb primary = textInk(primaryOf(source), row);
    const Argb step = stepColourOf(t, v.brightStep);
    return {
        zuvaSansText(s, st::titleSize, v.unread ? st::titleWeightUnread : st::titleWeight, t.ink),
        v.unread ? zuvaSansText(s, st::previewSize, st::previewWeightUnread, t.ink)
                 : zuvaSansText(s, st::previewSize, st::previewWeight, t.inkSoft),
        v.unread ? zuvaSansText(s, st::timeSize, st::timeWeightUnread, primary)
                 : zuvaSansText(s, st::timeSize, st::timeWeight, t.inkSoft),
        zuvaSansText(s, st::stepChipSize, st::stepChipWeight,
                     textInk(step, over(step.withOpacity(st::stepChipFillOpacity), row))),
        zuvaSansText(s, st::badgeSize, st::badgeWeight, st::badgeText),
        zuvaSansText(s, st::initialsSize, 600,
                     textInk(primaryOf(source),
                             over(primaryOf(source).withOpacity(st::avatarTintOpacity), row))),
    };
}

// The sample has a tall letter and one that descends; the height stands for a single line of the
// style.
double lineOf(const ZuvaTextStyle& style) {
    return measureText(QStringLiteral("Ag"), style).height();
}

double widthOf(const QString& text, const ZuvaTextStyle& style) {
    return measureText(text, style).width();
}

// The two lines' heights depend on the theme's type alone, so they are
// measured once per set of styles.
struct RowMetrics {
    double title, preview, chip;
};

// Returns a reference to one shared cache, which is measured again when the source's styles differ
// from those last measured. Read the values before asking for a source with another theme, since
// that call overwrites them.
const RowMetrics& metricsOf(const QWidget* source) {
    static std::optional<ZuvaTextStyles> measured;
    static RowMetrics metrics;
    const ZuvaTextStyles& styles = zuvaText(source);
    if (!measured || !(*measured == styles)) {
        // The read and the unread variant are both measured and the taller line wins, so a row
        // keeps its height when a message arrives or is read.
        ChatListItem::View read, unread;
        unread.unread = true;
        const RowStyles r = stylesOf(source, read);
        const RowStyles u = stylesOf(source, unread);
        metrics = {std::max(lineOf(r.title), lineOf(u.title)),
                   std::max(lineOf(r.preview), lineOf(u.preview)), lineOf(r.chip)};
        measured = styles;
    }
    return metrics;
}

// Takes the tallest thing the second line may hold, whether or not this row shows it. A chip,
// badge or icon that appears later therefore moves nothing.
double secondLineOf(const RowMetrics& m) {
    return std::max({m.preview, m.chip + 2 * st::stepChipPadY, st::badgeHeight, st::stateIconSize});
}

// Centres a box vertically in a line: in a line of 20 from top 100, a box 16 high starts at 102.
// The result is negative-offset, and so sticks out evenly, when the box is taller than the line.
QRectF centredIn(double left, double top, double lineHeight, double width, double height) {
    return QRectF(left, top + (lineHeight - height) / 2, width, height);
}

// Paints the disc's content under a circular clip and the corner mark afterwards without it. The
// first match wins: a loaded picture, then the deal's bag icon, then the group icon, the initials
// or the person icon.
void paintAvatar(QPainter& p, const QRectF& box, const ChatListItem::View& v,
                 const ChatListItem::Photo& photo, const RowStyles& s, const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const Argb primary = primaryOf(source);
    QPainterPath circle;
    circle.addEllipse(box);
    p.save();
    // Intersecting keeps the clip the caller's painter already has, so that a row partly outside
    // the list's painted area does not draw its avatar beyond it.
    p.setClipPath(circle, Qt::IntersectClip);
    p.setPen(Qt::NoPen);
    if (photo.image) {
        AppImagePainting::paintImage(p, box, *photo.image);
    } else if (v.kind == ChatListItem::Kind::deal) {
        p.fillRect(box, QColor(t.voltageDim));
        // While a deal's picture is still on its way the plain disc shows; the bag appears only
        // when there is no picture address or the picture has failed.
        if (v.photoUrl.isEmpty() || photo.failed)
            paintZuvaIcon(p, box, st::shoppingBagIcon, st::avatarIconSize, t.voltageDeep);
    } else {
        p.fillRect(box, QColor(primary.withOpacity(st::avatarTintOpacity)));
        if (v.kind == ChatListItem::Kind::group)
            paintZuvaIcon(p, box, st::groupIcon, st::avatarIconSize, primary);
        else if (!v.initials.isEmpty())
            drawText(p, box, v.initials, s.initials, Qt::AlignCenter, 1);
        else
            paintZuvaIcon(p, box, st::personIcon, st::avatarIconSize, primary);
    }
    // The shield reaches past the avatar's box by its overhang, and the online dot lies in the
    // corner, so both need the circular clip gone.
    p.restore();

    if (v.kind == ChatListItem::Kind::deal) {
        const QRectF disc(box.right() + st::shieldOverhang - st::shieldDiscSide,
                          box.bottom() + st::shieldOverhang - st::shieldDiscSide,
                          st::shieldDiscSide, st::shieldDiscSide);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(t.paper));
        p.drawEllipse(disc);
        paintZuvaIcon(p, disc, st::shieldIcon, st::shieldIconSize, t.voltageDeep);
    } else if (v.online) {
        const QRectF dot(box.right() - st::onlineDotSide, box.bottom() - st::onlineDotSide,
                         st::onlineDotSide, st::onlineDotSide);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(t.paper));
        p.drawEllipse(dot);
        p.setBrush(QColor(t.voltage));
        p.drawEllipse(dot.adjusted(st::onlineDotBorder, st::onlineDotBorder, -st::onlineDotBorder,
                                   -st::onlineDotBorder));
    }
}

// Paints the trailing marker from the right edge leftwards; gives its left.
double paintTrailing(QPainter& p, double right, double top, double line,
                     const ChatListItem::View& v, const RowStyles& s, const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    // A step chip takes the whole trailing place: the early return means that a deal showing its
    // step paints no badge, pin or muted icon.
    if (!v.stepChip.isEmpty()) {
        const Argb colour = stepColourOf(t, v.brightStep);
        const double h = metricsOf(source).chip + 2 * st::stepChipPadY;
        const double w = widthOf(v.stepChip, s.chip) + 2 * st::stepChipPadX;
        const QRectF chip = centredIn(right - w, top, line, w, h);
        p.setPen(QPen(QColor(colour), 1));
        p.setBrush(QColor(colour.withOpacity(st::stepChipFillOpacity)));
        // The pen is 1 wide and centred on the path, so the half-unit inset keeps the outline
        // within the chip's rectangle.
        p.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), st::stepChipRadius,
                          st::stepChipRadius);
        drawText(p, chip, v.stepChip, s.chip, Qt::AlignCenter, 1);
        return chip.left();
    }
    // Left to right: muted, pinned, the badge; drawn from the right.
    if (!v.badge.isEmpty()) {
        // Short counts keep the minimum width; longer ones widen the badge by their text and
        // padding.
        const double w = std::max(st::badgeMinWidth, widthOf(v.badge, s.badge) + 2 * st::badgePadX);
        const QRectF badge = centredIn(right - w, top, line, w, st::badgeHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(v.muted ? t.inkSoft : t.voltage));
        p.drawRoundedRect(badge, st::badgeRadius, st::badgeRadius);
        drawText(p, badge, v.badge, s.badge, Qt::AlignCenter, 1);
        right = badge.left() - st::trailingGap;
    }
    if (v.pinned) {
        paintZuvaIcon(
            p,
            centredIn(right - st::stateIconSize, top, line, st::stateIconSize, st::stateIconSize),
            st::pinIcon, st::stateIconSize, primaryOf(source));
        right -= st::stateIconSize + st::trailingGap;
    }
    if (v.muted) {
        paintZuvaIcon(
            p,
            centredIn(right - st::stateIconSize, top, line, st::stateIconSize, st::stateIconSize),
            st::mutedIcon, st::stateIconSize, t.inkSoft);
        right -= st::stateIconSize + st::trailingGap;
    }
    // Each marker moved the edge on by a gap meant for the next one, so the last gap is given
    // back. With a right edge of 300, an icon of 16 and a gap of 4, one icon leaves 280 and the
    // result is 284, the icon's left. With no marker the result is 304, beyond the right edge,
    // which paint takes as none.
    return right + st::trailingGap;
}

}  // namespace

// The texts.

QString ChatListItem::titleOf(const ChatModel& chat, const ChatListRowData& data) {
    // Deals and groups are named from the chat itself, so they never show the loading text; only a
    // direct chat has to wait for the other user.
    if (chat.isPactora) {
        return QStringLiteral("PA ") + chat.paID.value_or(QStringLiteral("N/A")) +
               QStringLiteral(" - ") + chat.productTitle.value_or(QStringLiteral("Pactora"));
    }
    if (chat.type == ChatType::group) return chat.name.value_or(QStringLiteral("Group Chat"));
    if (data.isLoading) return QStringLiteral("Loading...");
    return data.otherUser ? data.otherUser->displayName : QStringLiteral("Unknown User");
}

// A deal's preview is formatted from fields of the chat, with the viewer's id passed along beside
// those of buyer and seller. Other chats use the loaded last message, and a group shows the
// loading text here although its title is already known.
QString ChatListItem::previewOf(const ChatModel& chat, const ChatListRowData& data,
                                const std::optional<QString>& currentUserMongoId) {
    if (chat.isPactora) {
        const QString content = chat.lastMessageContent.value_or(QString());
        if (content.isEmpty()) return QStringLiteral("No messages yet");
        return formatLastMessagePreview(
                   {chat.buyerCallSign.value_or(QString()), chat.buyerMongoId.value_or(QString()),
                    content, currentUserMongoId.value_or(QString()),
                    chat.sellerCallSign.value_or(QString()), chat.sellerMongoId.value_or(QString()),
                    chat.lastMessageSenderType.value_or(QString()), std::nullopt})
            .text();
    }
    if (data.isLoading) return QStringLiteral("Loading...");
    if (!data.lastMessage) return QStringLiteral("No messages yet");
    return message_format::typePreview(*data.lastMessage);
}

// Steps are stored from 0 and shown from 1: step 3 gives "4/11", step 10 gives "11/11" and step 11
// gives "Complete".
QString ChatListItem::stepChipText(qint64 step) {
    if (step >= st::saleSteps) return QStringLiteral("Complete");
    return QString::number(step + 1) + u'/' + QString::number(st::saleSteps);
}

QString ChatListItem::badgeText(qint64 unreadCount) {
    // The limit itself is still written as a number; the short form starts one above it.
    return unreadCount > st::badgeMaxCount ? QStringLiteral("99+") : QString::number(unreadCount);
}

// Builds the View without touching a widget, so the same inputs and clock time give the same row
// in both owners. Fields left at their defaults mean absent, and paint leaves those parts out.
ChatListItem::View ChatListItem::viewOf(const ChatModel& chat, const ChatListRowData& data,
                                        const std::optional<QString>& currentUserMongoId,
                                        bool selected, const Clock& clock) {
    View v;
    v.kind = chat.isPactora                 ? Kind::deal
             : chat.type == ChatType::group ? Kind::group
                                            : Kind::direct;
    v.title = titleOf(chat, data);
    v.preview = previewOf(chat, data, currentUserMongoId);
    v.unread = chat.unreadCount > 0;
    // A missing or invalid time leaves the label empty, and the title then gets the full width.
    if (chat.lastMessageAt && chat.lastMessageAt->isValid())
        v.timeLabel = formatLastMessageTime(*chat.lastMessageAt, clock);
    v.muted = chat.isMuted;
    v.pinned = chat.isPinned;
    v.selected = selected;
    // Chip and badge exclude each other. An unread deal with a step shows only the chip, though
    // its title and preview are still in the unread style; a deal without a step falls through to
    // the badge.
    if (v.kind == Kind::deal && chat.paStep) {
        v.stepChip = stepChipText(*chat.paStep);
        v.brightStep = *chat.paStep >= st::brightStepFrom;
    } else if (v.unread) {
        v.badge = badgeText(chat.unreadCount);
    }
    const QString chatPhoto = chat.photoUrl.value_or(QString());
    switch (v.kind) {
        case Kind::deal:
            v.photoUrl = chat.productImageUrl.value_or(QString());
            break;
        case Kind::group:
            v.photoUrl = chatPhoto;
            break;
        case Kind::direct:
            // Until the other user is loaded there are no initials and no online dot, and the
            // chat's own photo serves as the picture. It also serves afterwards if the user has
            // none.
            if (data.otherUser) {
                v.photoUrl = data.otherUser->photoUrl.value_or(QString());
                v.initials = data.otherUser->initials();
                v.online = data.otherUser->isOnline;
            }
            if (v.photoUrl.isEmpty()) v.photoUrl = chatPhoto;
            break;
    }
    return v;
}

// Painting.

Argb ChatListItem::surfaceOf(const View& v, const QWidget* source) {
    // Selected wins over pinned. A plain row gets the primary colour at zero opacity, not some
    // other transparent colour, so that a fade to or from it changes the opacity and keeps the
    // hue.
    const Argb primary = primaryOf(source);
    if (v.selected)
        return primary.withOpacity(appTheme(source).isDark() ? st::selectedOpacityDark
                                                             : st::selectedOpacityLight);
    if (v.pinned) return primary.withOpacity(st::pinnedOpacity);
    return primary.withOpacity(0);
}

// The taller of avatar and text block sets the height, and the extra 1 is for the dividing line at
// the bottom. With a padding of 10 and content of 48.4 the sum is 69.4, rounded up to 70 so that
// nothing is cut.
int ChatListItem::rowHeight(const QWidget* source) {
    const RowMetrics& m = metricsOf(source);
    const double content = std::max(st::avatarSide, m.title + st::lineGap + secondLineOf(m));
    return int(std::ceil(2 * st::rowPadY + content + 1));
}

// Paints from back to front: surface, the deal's gradient, hover and press ink, the selection bar,
// the dividing line, then avatar and texts. The save and restore around it leave a list's shared
// painter as it was.
void ChatListItem::paint(QPainter& p, const QRectF& rect, const View& v, const State& state,
                         const QWidget* source) {
    const ZuvaTokens& t = zuva(source);
    const RowStyles s = stylesOf(source, v);
    const RowMetrics& m = metricsOf(source);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    Argb surface = surfaceOf(v, source);
    // The start colour is set only during a selection change; without it the surface is painted at
    // its final colour whatever the progress.
    if (state.fromSurface) surface = Argb::lerp(*state.fromSurface, surface, state.surfaceProgress);
    if (surface.alpha() > 0) p.fillRect(rect, QColor(surface));
    if (v.kind == Kind::deal) {
        QLinearGradient wash(rect.topLeft(), rect.bottomRight());
        wash.setColorAt(0, QColor(Argb(st::dealWashStart)));
        wash.setColorAt(1, QColor(Argb(st::dealWashEnd)));
        p.fillRect(rect, wash);
    }
    paintZuvaInk(p, rect, 0, state.hovered, state.pressed, {}, source);
    if (v.selected)
        p.fillRect(QRectF(rect.left(), rect.top(), st::selectedBorder, rect.height()),
                   QColor(primaryOf(source)));
    p.fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), QColor(t.line));

    // The dividing line's unit is left out, so avatar and texts are centred in the space above it.
    const double inner = rect.height() - 1;
    const QRectF avatar(rect.left() + st::rowPadX, rect.top() + (inner - st::avatarSide) / 2,
                        st::avatarSide, st::avatarSide);
    paintAvatar(p, avatar, v, state.photo, s, source);

    const double left = avatar.right() + st::avatarGap;
    const double right = rect.right() - st::rowPadX;
    const double second = secondLineOf(m);
    double top = rect.top() + (inner - (m.title + st::lineGap + second)) / 2;

    // Title, and the time at its right.
    double titleRight = right;
    if (!v.timeLabel.isEmpty()) {
        const double w = widthOf(v.timeLabel, s.time);
        drawText(p, QRectF(right - w, top, w, m.title), v.timeLabel, s.time,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
        // The time is laid out first at its full width and the title gets what remains. In a very
        // narrow row that could fall below zero, hence the clamp when the title is drawn.
        titleRight -= w + st::timeGap;
    }
    drawText(p, QRectF(left, top, std::max(0.0, titleRight - left), m.title), v.title, s.title,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    top += m.title + st::lineGap;

    // The preview, and the trailing marker at its right.
    const double markerLeft = paintTrailing(p, right, top, second, v, s, source);
    // A marker edge at or past the right edge means that nothing was painted, so the preview runs
    // the full width without a gap.
    const double previewRight = markerLeft < right ? markerLeft - st::markerGap : right;
    drawText(p, QRectF(left, top, std::max(0.0, previewRight - left), second), v.preview, s.preview,
             Qt::AlignLeft | Qt::AlignVCenter, 1);
    p.restore();
}

// Called while painting, so it answers at once with what is known: an image, a failure, or neither
// while the picture loads. The arrival callback should cause a repaint, as the next call is what
// picks up the outcome.
ChatListItem::Photo ChatListItem::photo(const View& v, qreal dpr, QObject* receiver,
                                        std::function<void()> arrived) {
    // A deal's picture is kept at a fixed size, the others at the avatar's.
    const auto request =
        v.kind == Kind::deal
            ? AppImageRequest::of(v.photoUrl, QSize(st::avatarCacheSide, st::avatarCacheSide), 1)
            : AppImageRequest::of(v.photoUrl, QSize(int(st::avatarSide), int(st::avatarSide)), dpr);
    // No request means neither image nor failure; paintAvatar tests for an empty picture address
    // itself and falls back to an icon or initials.
    if (!request) return {};
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    if (auto image = cache.find(request->key)) return {std::move(image), false};
    // A picture that failed keeps its fallback instead of being asked for
    // again on every repaint.
    static QSet<QString> failed;
    // The set is static, so a failure noted by one row holds for every row with the same key while
    // the program runs. The cache is searched first, so an image found there still wins.
    if (failed.contains(request->key)) return {std::nullopt, true};
    cache.request(*request, receiver,
                  [arrived = std::move(arrived)](const QString& key, const QImage& image) {
                      // The key must be noted before the callback runs, so that a repaint it
                      // causes already finds the failure.
                      if (image.isNull()) failed.insert(key);
                      arrived();
                  });
    return {};
}

// The widget.

ChatListItem::ChatListItem(ChatModel chat, QString currentUserId,
                           std::optional<QString> currentUserMongoId, std::function<void()> onTap,
                           bool isSelected, QWidget* parent)
    : ZuvaInkWell(parent),
      _chat(std::move(chat)),
      _currentUserId(std::move(currentUserId)),
      _currentUserMongoId(std::move(currentUserMongoId)),
      _selected(isSelected),
      _clock(&Clock::system()),
      _surface(new ZuvaTween(this, st::surfaceDuration, 1)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setOnTap(std::move(onTap));
    // A deal needs no loading.
    if (_chat.isPactora) _data.isLoading = false;
    rebuild();
}

ChatListItem::~ChatListItem() = default;

void ChatListItem::load(ChatRowLoader loader) {
    // The flag is set by the first call, and later calls return without using their loader.
    if (std::exchange(_loadStarted, true)) return;
    // The coroutine takes its values as parameters because they are kept in its frame; captures
    // would live in the lambda object, which is gone when load returns. The guarded pointer turns
    // null if the item is destroyed during the wait.
    auto run = [](QPointer<ChatListItem> item, ChatRowLoader loader, ChatModel chat,
                  QString uid) -> QCoro::Task<> {
        ChatListRowData data = co_await loader(std::move(chat), std::move(uid));
        if (item) item->setRowData(std::move(data));
    };
    FutureExtensions::logIgnored(run(this, std::move(loader), _chat, _currentUserId),
                                 QStringLiteral("loadChatData"), LoggerService());
}

void ChatListItem::setRowData(ChatListRowData data) {
    _data = std::move(data);
    rebuild();
}

void ChatListItem::setSelected(bool selected) {
    if (selected == _selected) return;
    // The old surface must be taken before rebuild replaces the view, or the fade would start from
    // the new colour.
    _fromSurface = surfaceOf(_view, this);
    _selected = selected;
    _surface->jumpTo(0);
    _surface->animateTo(1);
    rebuild();
}

void ChatListItem::setClock(const Clock& clock) {
    // Only the address is kept, so the clock must outlive the item.
    _clock = &clock;
    rebuild();
}

// Every change of chat data, selection or clock ends here, so the stored view matches its inputs
// when paintEvent uses it.
void ChatListItem::rebuild() {
    _view = viewOf(_chat, _data, _currentUserMongoId, _selected, *_clock);
    updateGeometry();
    update();
}

QSize ChatListItem::sizeHint() const {
    return QSize(360, rowHeight(this));
}

QSize ChatListItem::minimumSizeHint() const {
    // The zero width lets a layout squeeze the row below its preferred 360, while the height stays
    // fixed.
    return QSize(0, rowHeight(this));
}

bool ChatListItem::event(QEvent* event) {
    // A new theme may bring other text sizes, so the layout has to ask for the row's height again.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void ChatListItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    State state{isHovered(), isDown(), _surface->value(), {}, {}};
    // Once the fade has reached 1 the start colour is left out and paint uses the final surface
    // directly.
    if (_surface->value() < 1) state.fromSurface = _fromSurface;
    state.photo = photo(_view, AppImagePainting::pixelRatio(p), this, [this] { update(); });
    paint(p, QRectF(rect()), _view, state, this);
}

// The rows of another feature's list.

ChatListItemRows::ChatListItemRows(ChatRowLoader loader, std::function<Viewer()> viewer,
                                   const Clock& clock)
    : _loader(std::move(loader)),
      _viewer(std::move(viewer)),
      _clock(clock),
      _receiver(std::make_unique<QObject>()) {}

ChatListItemRows::~ChatListItemRows() = default;

// The loader and viewer functions hold a reference to the container, and the rows keep one to its
// clock, so the container must outlive the rows.
std::unique_ptr<ChatListRows> ChatListItemRows::forContainer(ProviderContainer& container) {
    // The loader is read when a row first needs it: the app's repositories
    // are installed by then.
    ChatRowLoader loader = [&container](ChatModel chat,
                                        QString uid) -> QCoro::Task<ChatListRowData> {
        ChatRowLoader load;
        // Only reading the provider is guarded; an exception from the loader itself passes on to
        // whoever awaits it. If the read fails, the row gets finished but empty data, so a direct
        // chat shows "Unknown User" and does not stay at "Loading...".
        try {
            load = container.read(chatRowLoaderProvider);
        } catch (const std::exception&) {
            co_return ChatListRowData{.isLoading = false};
        }
        co_return co_await load(std::move(chat), std::move(uid));
    };
    auto viewer = [&container] {
        const AuthState auth = container.read(authProvider);
        if (!auth.user) return Viewer{};
        return Viewer{auth.user->id, auth.user->mongoUserId};
    };
    return std::make_unique<ChatListItemRows>(std::move(loader), std::move(viewer),
                                              container.clock());
}

// Forgets the data of chats that are no longer listed and keeps the rest, so a refreshed list does
// not load them again. A chat that returns later starts afresh.
void ChatListItemRows::setEntries(const std::vector<ChatModel>& entries) {
    QSet<QString> present;
    present.reserve(qsizetype(entries.size()));
    for (const ChatModel& entry : entries) present.insert(entry.id);
    for (auto it = _data.begin(); it != _data.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = _data.erase(it);
    }
    _entries = std::move(present);
}

int ChatListItemRows::rowHeight(const ChatModel&, const QWidget* themeSource) const {
    return ChatListItem::rowHeight(themeSource);
}

ChatListItem::View ChatListItemRows::viewOf(const ChatModel& entry, bool selected) {
    // Painted, so held by the list.
    _entries.insert(entry.id);
    // The load is started before the data is read, because it stores a placeholder at once; the
    // lookup below then finds that, or the answer if it came without a wait.
    if (!entry.isPactora && !_data.contains(entry.id)) _load(entry);
    const ChatListRowData data =
        entry.isPactora ? ChatListRowData{.isLoading = false} : _data.value(entry.id);
    // The viewer is asked anew for each view, so a change of the signed-in user shows at the next
    // paint.
    return ChatListItem::viewOf(entry, data, _viewer().mongoUserId, selected, _clock);
}

void ChatListItemRows::paint(QPainter& painter, const QRectF& rect, const ChatModel& entry,
                             const RowState& rowState, const QWidget* themeSource) {
    const ChatListItem::View view = viewOf(entry, rowState.selected);
    // Pressed and the surface fade keep their defaults here: these rows paint a selection change
    // at once, and hover is the only pointer state passed on.
    ChatListItem::State state;
    state.hovered = rowState.hovered;
    // The picture's arrival is reported by chat id, not by rectangle, since the row may have moved
    // by then. The receiver is owned by the rows and ends with them.
    state.photo = ChatListItem::photo(view, AppImagePainting::pixelRatio(painter), _receiver.get(),
                                      [this, id = entry.id] { rowChanged(id); });
    ChatListItem::paint(painter, rect, view, state, themeSource);
}

std::optional<ChatListRowData> ChatListItemRows::rowData(const QString& chatId) const {
    // Tells a chat that was never asked for, which gives nothing, from one still loading, which
    // gives its placeholder.
    if (!_data.contains(chatId)) return std::nullopt;
    return _data.value(chatId);
}

void ChatListItemRows::_load(const ChatModel& entry) {
    // The placeholder marks the chat as asked for. Without it, each repaint during the wait would
    // start another load.
    _data.insert(entry.id, ChatListRowData{});
    // The rows are passed as a bare pointer, so the alive token has to be tested after the wait
    // before that pointer is used.
    auto run = [](ChatListItemRows* self, AliveToken alive, ChatRowLoader loader, ChatModel chat,
                  QString uid) -> QCoro::Task<> {
        // The id is copied first because the chat is moved into the loader on the next line.
        const QString id = chat.id;
        ChatListRowData data = co_await loader(std::move(chat), std::move(uid));
        // An entry that left the list meanwhile keeps nothing.
        if (!alive || !self->_entries.contains(id)) co_return;
        self->_data.insert(id, std::move(data));
        self->rowChanged(id);
    };
    FutureExtensions::logIgnored(run(this, _alive.token(), _loader, entry, _viewer().uid),
                                 QStringLiteral("loadChatData"), LoggerService());
}

}  // namespace vornex
