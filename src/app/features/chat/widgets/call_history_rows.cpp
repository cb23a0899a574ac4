/*
 * Supplies, paints and details the rows of the call history. A paint asks the model for viewOf(),
 * which asks partyOf() for the other person; an id not yet asked for starts a read, and the row
 * shows Unknown meanwhile. When the read arrives, dataChanged makes the view paint the matching
 * rows again, now with name and photo. The cache in _parties ties these steps together and keeps
 * an id from being read twice. The details sheet stands apart: it is built from one call and party
 * and does not follow later changes.
 */
#include "features/chat/widgets/call_history_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/call_format.h"
#include "features/chat/widgets/chat_avatar.h"
#include "platform/async/clock.h"

namespace vornex {

namespace st = chat_style;

CallHistoryModel::CallHistoryModel(ChatUserLookup lookup, std::optional<QString> uid, Clock& clock,
                                   QObject* parent)
    : QAbstractListModel(parent), _lookup(std::move(lookup)), _uid(std::move(uid)), _clock(clock) {}

// The party cache outlives the reset, so people already looked up are not read again for the new
// list.
void CallHistoryModel::setCalls(std::vector<CallModel> calls) {
    beginResetModel();
    _calls = std::move(calls);
    endResetModel();
}

QString CallHistoryModel::partyIdOf(const CallModel& call) const {
    // With uid a, a call from a to b gives b, and a call from c to a gives c.
    if (!_uid) return {};
    return call.callerId == *_uid ? call.receiverId : call.callerId;
}

std::optional<UserModel> CallHistoryModel::partyOf(int row) const {
    const QString id = partyIdOf(callAt(row));
    if (id.isEmpty()) return std::nullopt;
    // Three states meet here: no entry means never asked, an empty entry means the read is under
    // way, and a filled entry holds the result, which may itself be no user. The last two start no
    // new read.
    const auto it = _parties.find(id);
    if (it == _parties.end()) {
        _read(id);
        return std::nullopt;
    }
    return it->second ? *it->second : std::nullopt;
}

void CallHistoryModel::_read(const QString& partyId) const {
    // The mark goes in before the lookup starts: a lookup that completes at once stores its result
    // through _arrived(), and marking afterwards would wipe it.
    _parties[partyId] = std::nullopt;  // asked for; read once
    // Painting reaches this through const methods, while _arrived() emits a signal and is not
    // const.
    auto* self = const_cast<CallHistoryModel*>(this);
    // The lambda captures nothing and takes what it needs as parameters, because a coroutine
    // copies its parameters into its frame, while captures would die with the temporary lambda.
    FutureExtensions::logIgnored(
        [](CallHistoryModel* model, std::weak_ptr<bool> alive, ChatUserLookup lookup,
           QString id) -> QCoro::Task<> {
            std::optional<UserModel> user;
            try {
                user = co_await lookup(id);
            } catch (const std::exception&) {
                // No party: the row shows "Unknown".
            }
            // The weak pointer expires with the model, so a read that ends after the model is gone
            // leaves the raw pointer alone.
            if (alive.lock()) model->_arrived(id, user);
        }(self, _alive, _lookup, partyId),
        QStringLiteral("call party"), {});
}

void CallHistoryModel::_arrived(const QString& partyId, const std::optional<UserModel>& user) {
    // An empty user is stored too, so a failed read is not tried again while this model lives.
    _parties[partyId] = user;
    for (int row = 0; row < int(_calls.size()); ++row)
        if (partyIdOf(_calls[size_t(row)]) == partyId) emit dataChanged(index(row), index(row));
}

// Calling this may start a party read. The time text is worked out from the clock on each call, so
// 5m ago moves on only when the row is asked for again.
CallHistoryModel::RowView CallHistoryModel::viewOf(int row) const {
    const CallModel& call = callAt(row);
    const std::optional<UserModel> party = partyOf(row);
    RowView v;
    v.name = party ? party->displayName : QStringLiteral("Unknown");
    v.initials = party ? party->initials() : QStringLiteral("?");
    v.photoUrl = party ? party->photoUrl.value_or(QString()) : QString();
    v.type = call.type;
    v.typeText = call_format::typeText(call);
    v.timeText = call_format::callTime(call.startTime, _clock.now());
    if (call.duration && *call.duration > 0) v.durationText = call_format::duration(*call.duration);
    const call_format::StatusIcon icon = call_format::statusIcon(call);
    v.statusIcon = icon.icon;
    v.statusColour = icon.colour;
    return v;
}

int CallHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_calls.size());
}

QVariant CallHistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const RowView v = viewOf(index.row());
        if (role == Qt::DisplayRole) return v.name;
        return QStringList{v.name, v.typeText, v.timeText, v.durationText}.join(
            QStringLiteral(", "));
    }
    return {};
}

CallHistoryDelegate::CallHistoryDelegate(QWidget* view, CallHistoryModel* model)
    : QStyledItemDelegate(view), _view(view), _model(model), _pictures(view) {}

QSize CallHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The height is fixed whatever the row shows, so a name or photo that arrives late does not
    // shift the list.
    return {option.rect.width(), int(st::historyRowHeight)};
}

void CallHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const CallHistoryModel::RowView v = _model->viewOf(index.row());
    const ZuvaTokens& t = zuva(_view);
    const ZuvaTextStyles& s = zuvaText(_view);
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF row(option.rect);
    if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus)) {
        QColor hover = t.ink.color();
        hover.setAlphaF(st::historyHoverOpacity);
        p.fillRect(row, hover);
    }

    // The avatar: photo, else initials (or "?") on light grey, with the kind badge.
    const QRectF avatar(row.left() + st::historyRowPadX,
                        row.center().y() - st::historyAvatarSide / 2, st::historyAvatarSide,
                        st::historyAvatarSide);
    p.setPen(Qt::NoPen);
    p.setBrush(Argb(st::historyAvatarFill).color());
    p.drawEllipse(avatar);
    // Without an address the phase is set to failed straight away, which leads to the initials
    // without asking for a picture.
    const BubblePictures::Picture photo =
        v.photoUrl.isEmpty() ? BubblePictures::Picture{BubblePictures::Phase::failed}
                             : _pictures.picture(v.photoUrl, avatar.size().toSize());
    if (photo.phase == BubblePictures::Phase::loaded) {
        QPainterPath clip;
        clip.addEllipse(avatar);
        // The inner save and restore confine the round clip to the photo; the badge drawn later
        // hangs over the circle and would be cut.
        p.save();
        p.setClipPath(clip);
        AppImagePainting::paintImage(p, avatar, photo.image, photo.opacity);
        p.restore();
    }
    // Initials stay until the photo is fully opaque, so the circle is not blank while it loads or
    // fades in.
    if (photo.phase != BubblePictures::Phase::loaded || photo.opacity < 1)
        drawText(p, avatar, v.initials,
                 s.title.withSize(st::historyInitialsSize)
                     .withWeight(st::historyInitialsWeight)
                     .withColor(Argb(st::historyAvatarInk)),
                 Qt::AlignCenter, 1);
    // The badge sticks out past the avatar by the ring width: with a side of 16, a ring of 2 and
    // the avatar's right edge at 50, it runs from 36 to 52, and the surface-coloured disc behind
    // it from 34 to 54.
    const QRectF badge(avatar.right() - st::historyBadgeSide + st::historyBadgeRing,
                       avatar.bottom() - st::historyBadgeSide + st::historyBadgeRing,
                       st::historyBadgeSide, st::historyBadgeSide);
    p.setBrush(appTheme(_view).colorScheme.surface.color());
    p.drawEllipse(badge.adjusted(-st::historyBadgeRing, -st::historyBadgeRing, st::historyBadgeRing,
                                 st::historyBadgeRing));
    p.setBrush(Argb(call_format::kindColour(v.type)).color());
    p.drawEllipse(badge);
    paintZuvaIcon(p, badge, call_format::kindIcon(v.type), st::historyBadgeIcon,
                  Argb(st::callInk).color());

    // The trailing status icon over the duration.
    const qreal trailingLeft = row.right() - st::historyRowPadX - st::historyTrailingWidth;
    const ZuvaTextStyle small = s.caption.withSize(st::historyDurationSize).withColor(t.inkMute);
    const qreal durationHeight =
        v.durationText.isEmpty() ? 0 : measureText(v.durationText, small).height();
    const qreal trailingTop =
        row.center().y() - (st::historyStatusIcon + durationHeight + st::historyLineGap) / 2;
    // Without a duration the icon is centred by itself. With one, icon, gap and text are centred
    // as a block: heights of 20, 4 and 14 make 38, starting 19 above the middle.
    const qreal iconTop =
        v.durationText.isEmpty() ? row.center().y() - st::historyStatusIcon / 2 : trailingTop;
    // Moving the left edge in leaves an icon-wide box at the right end of the column, in line with
    // the right-aligned duration: width 60 and icon 20 move it by 40.
    paintZuvaIcon(p,
                  QRectF(trailingLeft, iconTop, st::historyTrailingWidth, st::historyStatusIcon)
                      .adjusted(st::historyTrailingWidth - st::historyStatusIcon, 0, 0, 0),
                  v.statusIcon, st::historyStatusIcon, Argb(v.statusColour).color());
    if (!v.durationText.isEmpty())
        drawText(p,
                 QRectF(trailingLeft, iconTop + st::historyStatusIcon + st::historyLineGap,
                        st::historyTrailingWidth, durationHeight),
                 v.durationText, small, Qt::AlignRight | Qt::AlignTop, 1);

    // The name over the type and time texts.
    const qreal left = avatar.right() + st::historyAvatarGap;
    // A very narrow row would make this negative, so it stops at 0.
    const qreal width = std::max(0.0, trailingLeft - st::historyAvatarGap - left);
    const ZuvaTextStyle title =
        s.title.withSize(st::historyTitleSize).withWeight(st::historyTitleWeight).withColor(t.ink);
    const ZuvaTextStyle sub = s.caption.withSize(st::historySubtitleSize).withColor(t.inkMute);
    const qreal titleHeight = measureText(v.name, title, width, 1).height();
    const qreal subHeight = measureText(v.typeText, sub, width, 1).height();
    // One measured height stands for both lower lines, since type and time share a style. Heights
    // of 20 and 16 with gaps of 2 make 56, starting 28 above the middle.
    qreal top = row.center().y() - (titleHeight + 2 * subHeight + 2 * st::historyLineGap) / 2;
    drawText(p, QRectF(left, top, width, titleHeight), v.name, title, Qt::AlignLeft | Qt::AlignTop,
             1);
    top += titleHeight + st::historyLineGap;
    drawText(p, QRectF(left, top, width, subHeight), v.typeText, sub, Qt::AlignLeft | Qt::AlignTop,
             1);
    top += subHeight + st::historyLineGap;
    drawText(p, QRectF(left, top, width, subHeight), v.timeText, sub, Qt::AlignLeft | Qt::AlignTop,
             1);
    p.restore();
}

CallDetailsSheet::CallDetailsSheet(const CallModel& call, const std::optional<UserModel>& party,
                                   QWidget* parent)
    : QWidget(parent), _name(party ? party->displayName : QStringLiteral("Unknown")) {
    setObjectName(QStringLiteral("callDetailsSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::detailsPadding);
    column->setSpacing(st::detailsGap);
    auto* avatar = new ChatAvatar(st::detailsAvatarSide, st::detailsAvatarIcon);
    const bool photo = party && party->photoUrl && !party->photoUrl->isEmpty();
    avatar->setContent({.kind = photo ? ChatAvatar::Kind::photo : ChatAvatar::Kind::initial,
                        .photoUrl = photo ? *party->photoUrl : QString(),
                        .initial = party ? party->initials() : QStringLiteral("?")});
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    auto* name = new ZuvaText(_name, &ZuvaTextStyles::headline, &ZuvaTokens::ink);
    name->setObjectName(QStringLiteral("callDetailsName"));
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    auto* type =
        new ZuvaText(call_format::typeText(call), &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    type->setAlignment(Qt::AlignHCenter);
    column->addWidget(type);

    // The rows are gathered first and laid out from the same list, so rows() matches what is
    // shown. End time and duration get no row when absent, and a duration of 0 counts as absent.
    _rows.emplace_back(QStringLiteral("Start Time"), call_format::dateTime(call.startTime));
    if (call.endTime)
        _rows.emplace_back(QStringLiteral("End Time"), call_format::dateTime(*call.endTime));
    if (call.duration && *call.duration > 0)
        _rows.emplace_back(QStringLiteral("Duration"), call_format::duration(*call.duration));
    _rows.emplace_back(QStringLiteral("Direction"), call.direction == CallDirection::incoming
                                                        ? QStringLiteral("Incoming")
                                                        : QStringLiteral("Outgoing"));
    _rows.emplace_back(QStringLiteral("Status"), call_format::outcome(call.status));
    for (const auto& [label, value] : _rows) {
        auto* line = new QHBoxLayout;
        line->setSpacing(st::detailsGap);
        auto* l = new ZuvaText(label, &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
        l->setFixedWidth(st::detailsLabelWidth);
        line->addWidget(l);
        line->addWidget(new ZuvaText(value, &ZuvaTextStyles::body, &ZuvaTokens::ink), 1);
        column->addLayout(line);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(st::detailsButtonGap);
    // The closure keeps the bare result pointer until the tap, which holds because both uses pass
    // string literals, and those live as long as the program.
    const auto button = [this](const QString& label, const char* result, ZuvaButtonVariant variant,
                               ZuvaIcon icon) {
        auto* b = new ZuvaButton(
            label,
            [this, result] {
                // The sheet only reports the choice; acting on it is left to whoever opened it.
                // Without a host a tap does nothing.
                if (OverlayHost* host = OverlayHost::of(this))
                    host->close(this, QString::fromLatin1(result));
            },
            variant);
        b->setLeadingIcon(icon);
        b->setObjectName(QStringLiteral("callDetails_") + QString::fromLatin1(result));
        return b;
    };
    buttons->addWidget(
        button(QStringLiteral("Call Back"), "callBack", ZuvaButtonVariant::primary, st::phoneIcon),
        1);
    buttons->addWidget(
        button(QStringLiteral("Message"), "message", ZuvaButtonVariant::secondary, st::replyIcon),
        1);
    column->addSpacing(st::detailsGap);
    column->addLayout(buttons);
}

}  // namespace vornex
