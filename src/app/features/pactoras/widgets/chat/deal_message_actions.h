#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/pactora_message.h"
#include "features/pactoras/widgets/deal_action_button.h"
#include "features/pactoras/widgets/deal_room_context.h"

namespace vornex {

class DealTimeline;
class ZuvaButton;

// The bar shown in place of the composer while messages are selected:
// "Cancel" with the close icon, n + " selected" in the middle, and "Delete"
// (red, with a bin) or "Forward" (with the forward arrow), followed by
// " (" + n + ")" from one message on, disabled with none and while its own
// operation runs.
class SelectionActionBar final : public QWidget {
    Q_OBJECT

public:
    explicit SelectionActionBar(QWidget* parent = nullptr);

    void setOnCancel(std::function<void()> onCancel);
    void setOnAction(std::function<void()> onAction);
    void setState(DealRoomContext::SelectionPurpose purpose, int count, bool busy);

    ZuvaInkWell* cancelButton() const { return _cancel; }
    DealActionButton* deleteButton() const { return _delete; }
    DealActionButton* forwardButton() const { return _forward; }
    // The one of the two shown.
    DealActionButton* actionButton() const;
    QString countText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaInkWell* _cancel;
    QWidget* _count;
    DealActionButton* _delete;
    DealActionButton* _forward;
    std::function<void()> _onAction;
    int _countValue = 0;
};

// The confirmations, as dialog cards: each closes with true for yes, false
// for "Cancel".
// "Delete n message(s)?", "This removes them for everyone in the chat.",
// "Cancel" and a red "Delete".
QWidget* deleteMessagesDialog(int count);
// "Replace oldest pin?", "You can pin up to 5 messages. Pinning this will
// unpin the oldest one.", "Cancel" and "Pin".
QWidget* replacePinDialog();

// The deal chat's actions on its messages: the actions sheet a bubble asks
// for, selecting messages to forward or delete with the selection bar in
// place of the composer (Esc leaves it), the forward picker, pins, reactions
// and the retry of failed messages. It fills the room's message operations.
//
// Work started on the user's behalf runs to its end without the room; only
// what it then shows waits for it.
class DealMessageActions final : public QObject {
    Q_OBJECT

public:
    // The timeline gives the sheet the names under a bubble.
    DealMessageActions(DealRoomContext& room, const DealTimeline& timeline);

    SelectionActionBar* selectionBar() const { return _bar; }
    bool isForwarding() const { return _forwarding; }
    bool isDeleting() const { return _deleting; }

    void _enterSelectionModeForForward(const PactoraMessage& message);
    void _enterSelectionModeForDelete(const PactoraMessage& message);
    void _toggleMessageSelection(const QString& messageId);
    void _exitSelectionMode();
    // The role is "admin" or the message's sender type.
    bool _canDelete(const PactoraMessage& message) const;

    QCoro::Task<> _handleForwardMessages();
    QCoro::Task<> _handleDeleteSelected();
    QCoro::Task<> _togglePin(PactoraMessage message, bool pinned);
    QCoro::Task<> _reactToMessage(PactoraMessage message, QString emoji);
    QCoro::Task<> _retryFailedMessage(PactoraMessage message);
    QCoro::Task<> _showMessageActions(PactoraMessage message);

private:
    void _enterSelectionMode(DealRoomContext::SelectionPurpose purpose,
                             const PactoraMessage& message);
    void _onModes();
    // The current messages whose ids are selected, in the list's order.
    std::vector<PactoraMessage> _selectedMessages() const;
    void _snack(const QString& text, std::chrono::milliseconds duration);
    void _setBusy(bool& flag, bool busy);
    void _addBackHandler();

    DealRoomContext& _room;
    const DealTimeline& _timeline;
    SelectionActionBar* _bar;
    bool _forwarding = false;
    bool _deleting = false;
    bool _backHandlerAdded = false;
};

}  // namespace vornex
