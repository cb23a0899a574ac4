/*
 * Lets the user act on messages already in a deal's chat: forward or delete a selection, pin,
 * react, retry a failed message, or open the sheet offering these. The selection (mode, purpose,
 * ids) lives in DealRoomContext; methods here change it there, and its modesChanged signal brings
 * control back to _onModes, which updates the bar and swaps it with the composer. The work itself
 * runs in coroutines that ask through the OverlayHost where needed, call the PactoraRepository and
 * then report. A forward or delete leaves selection mode on success and keeps the selection on
 * failure. Bubbles reach all this through the callbacks the constructor puts into the room's
 * MessageOperations.
 */
#include "features/pactoras/widgets/chat/deal_message_actions.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/repositories/pactora_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/services/deal_media_sender.h"
#include "features/pactoras/utils/media_helpers.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/chat/forward_destination_picker.h"
#include "features/pactoras/widgets/chat/message_actions_sheet.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// Built on the first call rather than at program start, so nothing depends on the order in which
// static objects are initialized.
const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// "n message" or "n messages".
QString messagesText(qsizetype n) {
    return QString::number(n) + (n >= 2 ? QStringLiteral(" messages") : QStringLiteral(" message"));
}

// "Cancel" with the close icon, as a text button.
class CancelButton final : public ZuvaInkWell {
public:
    CancelButton() {
        setObjectName(QStringLiteral("selection_cancel"));
        setAccessibleName(QStringLiteral("Cancel"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // Adds up the same pieces, in the same order, that paintEvent lays out: padding, icon, gap,
    // text, padding. Change one and the other must follow. Rounding up keeps a fractional text
    // width from losing its last pixel in the integer size.
    QSize sizeHint() const override {
        const QSizeF text = measureText(label, DealActionButton::textStyle(this, zuva(this).ink));
        return {int(std::ceil(2 * st::actionButtonPadding + st::actionButtonIconSize +
                              st::actionButtonIconGap + text.width())),
                st::actionButtonHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        paintInk(p, box, st::actionButtonRadius);
        paintFocusRing(p, box, st::actionButtonRadius, zuva(this).panel);
        const Argb ink = appTheme(this).colorScheme.primary;
        const QRectF icon(st::actionButtonPadding, (height() - st::actionButtonIconSize) / 2,
                          st::actionButtonIconSize, st::actionButtonIconSize);
        paintZuvaIcon(p, icon, ZuvaIcons::close, st::actionButtonIconSize, ink.color());
        const double left = icon.right() + st::actionButtonIconGap;
        const ZuvaTokens& t = zuva(this);
        // The text colour is worked out from the primary colour against the panel laid over the
        // paper, since that blend is what the text stands on. The icon keeps the plain primary
        // colour.
        const Argb text = zuva_contrast::textInk(ink, zuva_contrast::over(t.panel, t.paper));
        drawText(p, QRectF(left, 0, width() - left, height()), label,
                 DealActionButton::textStyle(this, text), Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

private:
    const QString label = QStringLiteral("Cancel");
};

// Waits for the dialog's answer and makes a bool of it. An invalid QVariant, that is a dialog that
// ended without an answer, counts as no, so callers go on only after an explicit true.
QCoro::Task<bool> confirm(OverlayHost* host, QWidget* dialog) {
    auto asking = host->showDialog(dialog);
    const QVariant answer = co_await std::move(asking);
    co_return answer.isValid() && answer.toBool();
}

// Builds the card that confirm() waits on: the cancel button closes it with false, the other with
// true. The name becomes the card's object name and the stem of its parts' names, so
// "replace_pin_dialog" gives "replace_pin_dialog_yes". The card has no parent when returned; the
// caller hands it to an OverlayHost.
QWidget* confirmationDialog(const QString& name, const QString& title, const QString& text,
                            const QString& yes, ZuvaIcon yesIcon, DealActionButton::Tone tone) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* heading = new ZuvaText(
        title,
        [](const QWidget* w) {
            return zuvaSansText(zuvaText(w), st::dialogTitleSize, 700, zuva(w).ink);
        },
        &ZuvaTokens::ink);
    heading->setObjectName(name + QStringLiteral("_title"));
    auto* body = new ZuvaText(
        text,
        [](const QWidget* w) {
            ZuvaTextStyle style = zuvaText(w).body;
            style.size = st::dialogTextSize;
            return style;
        },
        &ZuvaTokens::inkMute);
    body->setObjectName(name + QStringLiteral("_text"));
    column->addWidget(heading);
    column->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(st::dialogButtonGap);
    buttons->addStretch(1);
    // Made with its handler, so that it never shows as disabled.
    auto self = std::make_shared<QPointer<QWidget>>();
    auto* no = new ZuvaButton(
        QStringLiteral("Cancel"),
        [self] {
            if (OverlayHost* host = *self ? OverlayHost::of(*self) : nullptr)
                host->close(*self, false);
        },
        ZuvaButtonVariant::ghost);
    *self = no;
    no->setObjectName(name + QStringLiteral("_no"));
    auto* ok = new DealActionButton(yes, yesIcon, tone);
    ok->setObjectName(name + QStringLiteral("_yes"));
    ok->setOnTap([ok] {
        if (OverlayHost* host = OverlayHost::of(ok)) host->close(ok, true);
    });
    buttons->addWidget(no);
    buttons->addWidget(ok);
    column->addLayout(buttons);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(name);
    return card;
}

}  // namespace

// --- SelectionActionBar ------------------------------------------------------

SelectionActionBar::SelectionActionBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SelectionActionBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(st::selectionBarPadding);
    _cancel = new CancelButton;
    auto* count = new ZuvaText(
        QString(),
        [](const QWidget* w) {
            return zuvaSansText(zuvaText(w), st::selectionCountSize, 600, zuva(w).ink);
        },
        &ZuvaTokens::ink);
    count->setObjectName(QStringLiteral("selection_count"));
    count->setAlignment(Qt::AlignCenter);
    _count = count;
    _delete = new DealActionButton(QStringLiteral("Delete"), ZuvaIcons::remove,
                                   DealActionButton::Tone::error);
    _delete->setObjectName(QStringLiteral("selection_delete"));
    _forward = new DealActionButton(QStringLiteral("Forward"), ZuvaIcons::messageForwarded,
                                    DealActionButton::Tone::primary);
    _forward->setObjectName(QStringLiteral("selection_forward"));
    // Both buttons run the same handler, looked up at the time of the tap, so setOnAction may be
    // called after construction and replaced later. Which action is meant follows from the room's
    // selection purpose, not from the button.
    for (DealActionButton* button : {_delete, _forward})
        button->setOnTap([this] {
            if (_onAction) _onAction();
        });
    row->addWidget(_cancel, 0, Qt::AlignVCenter);
    row->addWidget(_count, 1, Qt::AlignVCenter);
    row->addWidget(_delete, 0, Qt::AlignVCenter);
    row->addWidget(_forward, 0, Qt::AlignVCenter);
    // Hides one of the two action buttons from the start; until the first real state comes, the
    // bar shows "0 selected" with a disabled Forward.
    setState(DealRoomContext::SelectionPurpose::forward, 0, false);
}

void SelectionActionBar::setOnCancel(std::function<void()> onCancel) {
    _cancel->setOnTap(std::move(onCancel));
}

void SelectionActionBar::setOnAction(std::function<void()> onAction) {
    _onAction = std::move(onAction);
}

// Asks isHidden rather than isVisible: a child of a hidden bar is never visible, but isHidden
// still tells which button setState hid explicitly. The answer is therefore right before the bar
// is shown, too.
DealActionButton* SelectionActionBar::actionButton() const {
    return _delete->isHidden() ? _forward : _delete;
}

QString SelectionActionBar::countText() const {
    // The cast holds because the constructor stores a ZuvaText in _count; put another kind of
    // widget there and both casts in this class break.
    return static_cast<ZuvaText*>(_count)->text();
}

// Shows the button for the purpose and puts the count on it. For deletion with 3 ids the bar reads
// "3 selected" and "Delete (3)"; with 0 the suffix goes and the button is disabled. While busy the
// label stays but the button is disabled, so the same work can't be started twice from here.
void SelectionActionBar::setState(DealRoomContext::SelectionPurpose purpose, int count, bool busy) {
    const bool deletion = purpose == DealRoomContext::SelectionPurpose::deletion;
    _delete->setVisible(deletion);
    _forward->setVisible(!deletion);
    static_cast<ZuvaText*>(_count)->setText(QString::number(count) + QStringLiteral(" selected"));
    const QString suffix = count >= 1 ? QStringLiteral(" (%1)").arg(count) : QString();
    DealActionButton* action = deletion ? _delete : _forward;
    action->setLabel((deletion ? QStringLiteral("Delete") : QStringLiteral("Forward")) + suffix);
    action->setAvailable(count > 0 && !busy);
}

void SelectionActionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The surface, with a soft shadow cast upwards onto the timeline.
    const Argb shadow = appTheme(this).colorScheme.shadow;
    QLinearGradient fade(0, 0, 0, 4);
    fade.setColorAt(0, shadow.withOpacity(0.08).color());
    fade.setColorAt(1, shadow.withOpacity(0).color());
    // The surface is filled first, as it would otherwise cover the fade. The fade takes the bar's
    // own top 4 pixels, from 8% of the shadow colour at the edge to nothing.
    p.fillRect(rect(), appTheme(this).colorScheme.surface.color());
    p.fillRect(QRectF(0, 0, width(), 4), fade);
}

// The count goes into the title: 1 gives "Delete 1 message?", 3 gives "Delete 3 messages?".
QWidget* deleteMessagesDialog(int count) {
    return confirmationDialog(QStringLiteral("delete_messages_dialog"),
                              QStringLiteral("Delete ") + messagesText(count) + u'?',
                              QStringLiteral("This removes them for everyone in the chat."),
                              QStringLiteral("Delete"), {}, DealActionButton::Tone::error);
}

QWidget* replacePinDialog() {
    return confirmationDialog(
        QStringLiteral("replace_pin_dialog"), QStringLiteral("Replace oldest pin?"),
        QStringLiteral("You can pin up to 5 messages. Pinning this will unpin the oldest one."),
        QStringLiteral("Pin"), {}, DealActionButton::Tone::primary);
}

// --- DealMessageActions ------------------------------------------------------

DealMessageActions::DealMessageActions(DealRoomContext& room, const DealTimeline& timeline)
    : QObject(room.view()), _room(room), _timeline(timeline), _bar(new SelectionActionBar) {
    // The bar was made without a parent; adding it to the layout of its place gives it one, and
    // with that an owner.
    _room.place(DealRoomContext::Place::selectionBar)->layout()->addWidget(_bar);
    _bar->setOnCancel([this] { _exitSelectionMode(); });
    // The purpose is read at the tap, so one handler serves both modes. The coroutines are handed
    // to logIgnored because a tap has nobody to wait for them.
    _bar->setOnAction([this] {
        if (_room.selectionPurpose() == DealRoomContext::SelectionPurpose::deletion)
            FutureExtensions::logIgnored(_handleDeleteSelected(), QStringLiteral("deleteMessages"),
                                         logger());
        else
            FutureExtensions::logIgnored(_handleForwardMessages(),
                                         QStringLiteral("forwardMessages"), logger());
    });

    // These callbacks hold a plain this, so they may be called only while this object lives; it is
    // a child of the room's view. The edit and reply operations are not set here.
    DealRoomContext::MessageOperations& ops = _room.messageOperations();
    ops.enterSelectionModeForForward = [this](const PactoraMessage& m) {
        _enterSelectionModeForForward(m);
    };
    ops.enterSelectionModeForDelete = [this](const PactoraMessage& m) {
        _enterSelectionModeForDelete(m);
    };
    ops.toggleMessageSelection = [this](const QString& id) { _toggleMessageSelection(id); };
    ops.canDelete = [this](const PactoraMessage& m) { return _canDelete(m); };
    ops.reactToMessage = [this](const PactoraMessage& m, const QString& emoji) {
        FutureExtensions::logIgnored(_reactToMessage(m, emoji), QStringLiteral("toggleReaction"),
                                     logger());
    };
    ops.togglePin = [this](const PactoraMessage& m, bool pinned) {
        FutureExtensions::logIgnored(_togglePin(m, pinned), QStringLiteral("setPinned"), logger());
    };
    ops.retryFailedMessage = [this](const PactoraMessage& m) {
        FutureExtensions::logIgnored(_retryFailedMessage(m), QStringLiteral("retryFailedMessage"),
                                     logger());
    };
    ops.showMessageActions = [this](const PactoraMessage& m) {
        FutureExtensions::logIgnored(_showMessageActions(m), QStringLiteral("messageActions"),
                                     logger());
    };
    connect(&_room, &DealRoomContext::modesChanged, this, [this] { _onModes(); });
    // Comes after the operations are set, so that whatever the refresh builds finds them in place.
    _room.refreshTimeline();
    // The connection tells only of later changes; this call brings the bar and the composer in
    // line with the mode the room has now.
    _onModes();
}

// Derives everything visible from the room's state, so it may be called at any time and
// repeatedly. While selecting, the composer and the indicators around it give way to the bar;
// afterwards their places are shown again. The busy flag passed on is that of the current purpose,
// so a running forward doesn't disable Delete.
void DealMessageActions::_onModes() {
    const bool selecting = _room.inSelectionMode();
    for (DealRoomContext::Place place :
         {DealRoomContext::Place::editingIndicator, DealRoomContext::Place::replyingIndicator,
          DealRoomContext::Place::mentionBar, DealRoomContext::Place::composer})
        _room.place(place)->setVisible(!selecting);
    _bar->setVisible(selecting);
    const bool deletion = _room.selectionPurpose() == DealRoomContext::SelectionPurpose::deletion;
    _bar->setState(_room.selectionPurpose(), int(_room.selectedIds().size()),
                   deletion ? _deleting : _forwarding);
    if (selecting) _addBackHandler();
}

// Registers the handler once for the life of the bar, not once per selection. If no navigator is
// found yet, the flag stays false and the next mode change while selecting tries again.
void DealMessageActions::_addBackHandler() {
    if (_backHandlerAdded) return;
    Navigator* navigator = Navigator::of(_bar);
    if (!navigator) return;
    _backHandlerAdded = true;
    const QPointer<DealMessageActions> self(this);
    // Esc (a back request) leaves the selection before anything else of the page.
    navigator->addBackHandler(_bar, [self] {
        // The handler stays registered after a selection ends, so outside selection mode it must
        // let the request through, or the page could not be left.
        if (!self || !self->_room.inSelectionMode()) return BackDecision::allow;
        // With an overlay open, such as the delete question, the back request is not the
        // selection's to take; the selection stays as it is.
        if (OverlayHost* host = OverlayHost::of(self->_bar); host && host->isVisible())
            return BackDecision::allow;
        self->_exitSelectionMode();
        return BackDecision::refuse;
    });
}

// Starts a fresh selection holding just this message, dropping earlier ids. The mode is switched
// on last, so that a listener that sees it on also finds the right purpose and the first id.
void DealMessageActions::_enterSelectionMode(DealRoomContext::SelectionPurpose purpose,
                                             const PactoraMessage& message) {
    _room.setSelectionPurpose(purpose);
    _room.setSelectedIds({message.id});
    _room.setSelectionMode(true);
}

void DealMessageActions::_enterSelectionModeForForward(const PactoraMessage& message) {
    _enterSelectionMode(DealRoomContext::SelectionPurpose::forward, message);
}

void DealMessageActions::_enterSelectionModeForDelete(const PactoraMessage& message) {
    _enterSelectionMode(DealRoomContext::SelectionPurpose::deletion, message);
}

void DealMessageActions::_toggleMessageSelection(const QString& messageId) {
    QSet<QString> ids = _room.selectedIds();
    // QSet::remove returns false when the id was not in the set, and just then it is added. Taking
    // out the last id does not leave selection mode by itself; the bar then shows "0 selected"
    // with its action disabled.
    if (!ids.remove(messageId)) ids.insert(messageId);
    _room.setSelectedIds(std::move(ids));
}

void DealMessageActions::_exitSelectionMode() {
    // Mode first, ids second: the bar is told to hide before the count falls to 0, so it doesn't
    // flash an empty selection.
    _room.setSelectionMode(false);
    _room.setSelectedIds({});
}

// An admin may delete any message; others may delete those whose senderType equals their own role.
// The comparison is by role, not by user. Without a known role nothing may be deleted.
bool DealMessageActions::_canDelete(const PactoraMessage& message) const {
    const std::optional<QString>& role = _room.role();
    return role && (*role == QLatin1String("admin") || *role == message.senderType);
}

// Looks the selected ids up in the messages now loaded, in the provider's order. An id whose
// message is no longer there is skipped, so the result can be shorter than the selection, and it
// is empty while the provider has no value. Callers count this list, not the ids.
std::vector<PactoraMessage> DealMessageActions::_selectedMessages() const {
    std::vector<PactoraMessage> found;
    const auto messages = _room.container().read(pactoraMessagesProvider(_room.dealId()));
    if (!messages.hasValue()) return found;
    for (const PactoraMessage& m : messages.value())
        if (_room.selectedIds().contains(m.id)) found.push_back(m);
    return found;
}

void DealMessageActions::_snack(const QString& text, std::chrono::milliseconds duration) {
    // Without an overlay host the text is dropped; callers need not check for one.
    if (OverlayHost* host = OverlayHost::of(_room.view()))
        (void)host->showSnackBar({.message = text, .duration = duration});
}

// The flag is one of _forwarding and _deleting, passed by reference. Going through _onModes at
// once is what disables or enables the bar's button; setting the flag alone would leave it
// unchanged.
void DealMessageActions::_setBusy(bool& flag, bool busy) {
    flag = busy;
    _onModes();
}

// Asks for a destination, then forwards the selection there. Dismissing the picker or a failure
// leaves the selection untouched, so the user can try again; only success ends it.
QCoro::Task<> DealMessageActions::_handleForwardMessages() {
    if (_room.selectedIds().isEmpty() || _forwarding) co_return;
    std::vector<PactoraMessage> messages = _selectedMessages();
    // Forwards in the order the messages were written, whatever order the provider holds them in.
    // The stable sort keeps that order for equal timestamps.
    std::stable_sort(
        messages.begin(), messages.end(),
        [](const PactoraMessage& a, const PactoraMessage& b) { return a.timestamp < b.timestamp; });
    if (messages.empty()) co_return;
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    // The user may leave the chat during either wait, which destroys this object. After each
    // co_await the pointer is checked before any member is touched, and the deal id is a copy for
    // the same reason.
    const QPointer<DealMessageActions> self(this);
    const QString dealId = _room.dealId();
    auto* picker = new ForwardDestinationPicker(_room.container(), dealId);
    SheetOptions options;
    options.scrollControlled = true;
    options.heights = SheetHeights{.initial = 0.6, .min = 0.3, .max = 0.9};
    auto choosing = host->showModalBottomSheet(picker->card(), options);
    const QVariant chosen = co_await std::move(choosing);
    if (!self || !chosen.isValid() || chosen.toString().isEmpty()) co_return;
    const QString target = chosen.toString();

    // Taken now because the messages are moved into the repository call below, and the closing
    // text still needs their number.
    const qsizetype count = qsizetype(messages.size());
    std::optional<QString> failure;
    _setBusy(_forwarding, true);
    try {
        PactoraRepository* repository = _room.container().read(pactoraRepositoryProvider);
        auto forwarding = repository->forwardMessages(std::move(messages), dealId, target);
        co_await std::move(forwarding);
    } catch (...) {
        // The failure is kept rather than shown here, so that the busy flag is cleared in one
        // place for both outcomes, after the check that this object still lives.
        failure = describeFailure(std::current_exception());
    }
    if (!self) co_return;
    _setBusy(_forwarding, false);
    if (failure) {
        _room.showError(QStringLiteral("Failed to forward messages: ") + *failure);
        co_return;
    }
    _exitSelectionMode();
    _snack(QStringLiteral("Forwarded ") + messagesText(count), st::selectionSnackDuration);
}

// Like forwarding, but with a yes or no question first and a result that may be partial: the
// repository returns the ids it deleted, and a shorter list than asked for is not treated as a
// failure.
QCoro::Task<> DealMessageActions::_handleDeleteSelected() {
    if (_room.selectedIds().isEmpty() || _deleting) co_return;
    std::vector<PactoraMessage> messages = _selectedMessages();
    if (messages.empty()) co_return;
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) co_return;
    const QPointer<DealMessageActions> self(this);
    // The number asked for, fixed before the messages are moved away; the dialog shows it and the
    // closing text compares against it.
    const qsizetype n = qsizetype(messages.size());
    auto asking = confirm(host, deleteMessagesDialog(int(n)));
    const bool yes = co_await std::move(asking);
    if (!self || !yes) co_return;

    const QString dealId = _room.dealId();
    std::optional<QString> failure;
    QStringList deleted;
    _setBusy(_deleting, true);
    try {
        PactoraRepository* repository = _room.container().read(pactoraRepositoryProvider);
        auto deleting = repository->batchDeleteMessages(std::move(messages), dealId);
        deleted = co_await std::move(deleting);
    } catch (...) {
        failure = describeFailure(std::current_exception());
    }
    if (!self) co_return;
    _setBusy(_deleting, false);
    if (failure) {
        _room.showError(QStringLiteral("Failed to delete messages: ") + *failure);
        co_return;
    }
    _exitSelectionMode();
    const qsizetype d = deleted.size();
    // With 5 asked for and 5 deleted this says "Deleted 5 messages"; with 3 deleted, "Deleted 3; 2
    // could not be deleted". The selection has ended in both cases.
    _snack(d >= n ? QStringLiteral("Deleted ") + messagesText(d)
                  : QStringLiteral("Deleted %1; %2 could not be deleted").arg(d).arg(n - d),
           st::selectionSnackDuration);
}

// The message comes by value, as in the other coroutines here: the caller's reference may be gone
// once the first co_await suspends.
QCoro::Task<> DealMessageActions::_togglePin(PactoraMessage message, bool pinned) {
    const DealRoomContext::ErrorReport report = _room.errorReport();
    const QString dealId = _room.dealId();
    const QStringList pins = _room.deal().pinnedMessageIds;
    // The question is asked only when a new pin would go over the limit. Unpinning, or pinning a
    // message that is already pinned, goes straight to the repository. If there is no host to ask
    // through, nothing is pinned.
    if (pinned && pins.size() >= st::maxPins && !pins.contains(message.id)) {
        OverlayHost* host = OverlayHost::of(_room.view());
        if (!host) co_return;
        auto asking = confirm(host, replacePinDialog());
        if (!co_await std::move(asking)) co_return;
    }
    try {
        PactoraRepository* repository = _room.container().read(pactoraRepositoryProvider);
        auto pinning = repository->setPinned(message.id, pinned, dealId);
        co_await std::move(pinning);
    } catch (...) {
        report(QStringLiteral("Failed to update pin: ") +
               describeFailure(std::current_exception()));
    }
}

// The repository gets the message's present reactions along with the emoji to toggle. A failure is
// logged in any case, but shown only if the chat is still open, hence the flag and the pointer
// check after the try block.
QCoro::Task<> DealMessageActions::_reactToMessage(PactoraMessage message, QString emoji) {
    const QPointer<DealMessageActions> self(this);
    const QString dealId = _room.dealId();
    bool failed = false;
    try {
        PactoraRepository* repository = _room.container().read(pactoraRepositoryProvider);
        auto reacting =
            repository->toggleReaction(message.reactions, std::move(emoji), message.id, dealId);
        co_await std::move(reacting);
    } catch (...) {
        logger().warning(QStringLiteral("Reaction not stored: ") +
                         describeFailure(std::current_exception()));
        failed = true;
    }
    if (failed && self)
        _snack(QStringLiteral("Could not add reaction"), st::reactionFailureDuration);
}

// Chooses between two ways. If the message has no media file left on this device, the repository
// retries the message itself; otherwise its local copy is removed and the files are uploaded and
// sent anew. With one existing local file and one remote URL, just the local file goes up.
QCoro::Task<> DealMessageActions::_retryFailedMessage(PactoraMessage message) {
    // The report, the files and, below, the sender are held in the coroutine itself, so nothing
    // after the first wait needs this object and the work can finish without the view.
    const DealRoomContext::ErrorReport report = _room.errorReport();
    // The files of the message that are still on this device go up again.
    QStringList files;
    for (const QString& url : message.mediaUrls)
        if (isLocalMediaPath(url) && QFileInfo(url).isFile()) files << url;
    try {
        PactoraRepository* repository = _room.container().read(pactoraRepositoryProvider);
        if (files.isEmpty()) {
            auto retrying = repository->retryFailedMessage(std::move(message));
            co_await std::move(retrying);
            co_return;
        }
        // Must be fetched before the removal is awaited, while the room can still be asked for it.
        const DealMediaSender sender = _room.mediaSender();
        auto removing = repository->deleteLocalMessage(message.id);
        co_await std::move(removing);
        auto sending = sender.uploadAndSendVisualMedia(files);
        co_await std::move(sending);
    } catch (...) {
        report(QStringLiteral("Failed to retry message: ") +
               describeFailure(std::current_exception()));
    }
}

// Gathers what the sheet shows and does, then opens it. All of the room and the timeline is read
// before the wait, so the sheet works with the state at the moment of opening.
QCoro::Task<> DealMessageActions::_showMessageActions(PactoraMessage message) {
    MessageActionsInputs inputs;
    inputs.currentUserId = _room.container().read(currentUserIdProvider);
    inputs.isPinned = _room.deal().pinnedMessageIds.contains(message.id);
    // The names under the bubble, as the timeline gave them.
    const TimelineModel* model = _timeline.model();
    // A message without a row in the timeline leaves the names empty; the sheet opens all the
    // same.
    if (const TimelineRow* row = model->rowAt(model->index(model->rowOf(message.id))))
        inputs.seenByNames = row->seenByNames;
    // Read at each opening rather than kept, so edit and reply operations set after this object's
    // construction are found as well. Delete and Forward don't act at once: they enter selection
    // mode with this message as the first one selected.
    const DealRoomContext::MessageOperations& ops = _room.messageOperations();
    inputs.callbacks.onReact = ops.reactToMessage;
    inputs.callbacks.onReply = ops.startReplyingTo;
    inputs.callbacks.onTogglePin = ops.togglePin;
    inputs.callbacks.onEdit = ops.startEditingMessage;
    inputs.callbacks.onDelete = ops.enterSelectionModeForDelete;
    inputs.callbacks.onForward = ops.enterSelectionModeForForward;
    // Moved last, since the lookups above still need the message's id.
    inputs.message = std::move(message);
    auto showing = MessageActionsSheet::show(_room.view(), std::move(inputs));
    co_await std::move(showing);
}

}  // namespace vornex
