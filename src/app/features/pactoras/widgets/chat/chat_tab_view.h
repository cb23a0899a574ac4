#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "features/pactoras/utils/deal_room_rules.h"
#include "platform/async/alive_token.h"
#include "platform/async/debouncer.h"
#include "platform/async/subscription.h"

class QVariantAnimation;

namespace vornex {

class DealChatAttachments;
class DealChatComposer;
class DealFootControls;
class DealStepHandlers;
class DealMessageActions;
class DealTimeline;
class PactoraRealtimeService;
class ProviderContainer;
class TextEditingController;

namespace platform {
class UrlLauncher;
}

// The deal chat: the conversation of one deal with, at its foot, the deal's
// step controls. The room builds it once and sets every live change of the
// deal into it (setDeal), so the composer's text and focus and the timeline's
// place survive each update; whatever it keeps of a deal beyond its own life
// (the draft, the message edited or replied to, the mentions, the timeline's
// place) lives in dealChatStateProvider.
//
// Top to bottom, one place per item, each filled by the part of the chat that
// owns it: the pinned bar; the message area (the timeline, with the
// jump-to-newest button over its lower right corner); then, each in a
// centred column at most 900 wide, the upload progress, the deal controls
// (return banner, or step bar with the return, "Confirm Payment" and
// "Delete Pactora" buttons), the agreed-price bar, the typing indicator, and
// the selection bar or the editing, replying and mention indicators and the
// composer. Controls ask controls() (dealControls) whether they show.
//
// Work started on the user's behalf (a send, an upload, a step change) runs
// to its end even when the view goes meanwhile; only what it then shows
// (snack bars, the view's own state) waits for the view: take alive() before
// the first suspension and test it after each, or report through
// errorReport(), which does nothing once the view is gone.
//
// Signals on the container's clock: the typing start 300 ms after the last
// change of the composer's text and its stop when the text is blank, when the
// composer's input loses the focus and when the view goes; the read mark
// 300 ms after the first show and after each change of the message count,
// one write per newest sent message; the join record once per view.
class ChatTabView : public QWidget {
    Q_OBJECT

public:
    enum class Place {
        pinnedBar,
        messageArea,
        uploadProgress,
        dealControls,
        agreedPriceBar,
        typingIndicator,
        selectionBar,
        editingIndicator,
        replyingIndicator,
        mentionBar,
        composer,
    };
    static constexpr int placeCount = int(Place::composer) + 1;

    // What a message selection is for.
    enum class SelectionPurpose { forward, deletion };

    // The chat's operations on a message, filled in by the parts that own
    // them (editing and replying by the composer, the others by the message
    // actions). The bubbles are offered only the operations that are set.
    struct MessageOperations {
        std::function<void(const PactoraMessage&)> startEditingMessage;
        std::function<void(const PactoraMessage&)> startReplyingTo;
        std::function<void(const PactoraMessage&)> enterSelectionModeForForward;
        std::function<void(const PactoraMessage&)> enterSelectionModeForDelete;
        std::function<void(const PactoraMessage&, const QString& emoji)> reactToMessage;
        std::function<void(const PactoraMessage&, bool pinned)> togglePin;
        std::function<void(const PactoraMessage&)> retryFailedMessage;
        std::function<void(const QString& messageId)> toggleMessageSelection;
        // Whether the user may delete the message; none: every message.
        std::function<bool(const PactoraMessage&)> canDelete;
        // The message actions the long press asks for.
        std::function<void(const PactoraMessage&)> showMessageActions;
    };

    ChatTabView(ProviderContainer& container, const PactoraGroup& deal,
                const std::optional<QString>& role, bool userTurn, const QString& whoseTurnLabel,
                const DealControls& controls, QWidget* parent = nullptr);
    ~ChatTabView() override;

    // Every live change of the deal; each place follows dealChanged.
    void setDeal(const PactoraGroup& deal, const std::optional<QString>& role, bool userTurn,
                 const QString& whoseTurnLabel, const DealControls& controls);

    const PactoraGroup& deal() const { return _deal; }
    // The deal's document id: what every provider and service is asked with.
    const QString& dealId() const { return _dealId; }
    const std::optional<QString>& role() const { return _role; }
    bool userTurn() const { return _userTurn; }
    const QString& whoseTurnLabel() const { return _whoseTurnLabel; }
    const DealControls& controls() const { return _controls; }
    ProviderContainer& container() const { return _container; }

    // A place's box (a column of its own): the owner adds its widgets there.
    QWidget* place(Place place) const { return _places[std::size_t(place)]; }

    // The composer's text and caret, kept per deal.
    TextEditingController* messageController() const { return _messageController; }
    // The composer's input: when it loses the focus, typing stops.
    void setComposerInput(QWidget* input);
    bool hasText() const { return _hasText; }

    // The timeline fills the message area; its offset from the newest message
    // is its vertical scroll bar's distance from the bar's maximum.
    void setTimeline(QAbstractScrollArea* timeline);
    QAbstractScrollArea* timeline() const { return _timeline; }
    QWidget* jumpButton() const { return _jumpButton; }
    bool showsScrollToBottom() const { return _showScrollToBottom; }
    // Brings the newest message into view in 200 ms, easing out; nothing
    // while there is no timeline that scrolls.
    void scrollToBottom();
    QVariantAnimation* scrollAnimation() const { return _scrollAnimation; }

    // The step handlers' busy flag.
    bool stepBusy() const { return _stepBusy; }
    void setStepBusy(bool busy);
    // The room's compact form, where its height is short: the parts of the
    // foot fold to one line or leave their place to the header (compactChanged).
    void setCompact(bool compact);
    bool isCompact() const { return _compact; }
    bool showsQuickReplies() const { return _showQuickReplies; }
    void setShowQuickReplies(bool shown);
    bool inSelectionMode() const { return _selectionMode; }
    void setSelectionMode(bool on);
    const QSet<QString>& selectedIds() const { return _selectedIds; }
    void setSelectedIds(QSet<QString> ids);
    SelectionPurpose selectionPurpose() const { return _selectionPurpose; }
    void setSelectionPurpose(SelectionPurpose purpose);

    // Set before the chat is shown; the timeline reads them on every change
    // (call refreshTimeline after a later change).
    MessageOperations& messageOperations() { return _operations; }
    const MessageOperations& messageOperations() const { return _operations; }
    void refreshTimeline();
    DealTimeline* dealTimeline() const { return _dealTimeline; }
    // Where links and invitations open (the system's unless told).
    void setUrlLauncher(platform::UrlLauncher& launcher);

    DealChatComposer* composer() const { return _composer; }
    // The attachment button, its sheet and pickers, the stickers and the
    // upload progress.
    DealChatAttachments* attachments() const { return _attachments; }
    // The step bar, the payment confirmation, the agreed total and the flows
    // they start.
    DealStepHandlers* stepHandlers() const { return _stepHandlers; }
    // The message actions sheet, selection and its bar, forwarding, pins,
    // reactions and retries.
    DealMessageActions* messageActions() const { return _messageActions; }
    // The return banner, the return request and the chat's "Delete Pactora".
    DealFootControls* footControls() const { return _footControls; }
    // Sends a text of its own as the composer sends (reply and mentions in
    // force), leaving the composer's draft as it is.
    void sendText(const QString& text);
    // The composer's send: its text goes, or is saved while editing.
    void sendComposer();
    // Ends the user's typing signal now.
    void stopTyping();

    // A red snack bar with the text.
    void showError(const QString& text);
    using ErrorReport = std::function<void(const QString& text)>;
    // showError for later: nothing once the view is gone.
    ErrorReport errorReport();
    // Alive while the view lives.
    AliveToken alive() const { return AliveToken(this); }

    // A row centred in the view, at most 900 wide: every message row and foot
    // bar goes through it, so the chat stays a readable column.
    static QWidget* centeredRow(QWidget* child);

signals:
    void dealChanged();
    void stepBusyChanged(bool busy);
    void modesChanged();
    void compactChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _onTextChanged();
    void _onScroll();
    void _startTypingIndicator();
    void _stopTypingIndicator();
    void _stopTypingIndicatorSafe();
    void _onMessages(qsizetype count);
    void _markMessagesAsRead();
    void _markNewestRead();
    void _recordJoin();
    std::shared_ptr<PactoraRealtimeService> _realtimeService() const;

    ProviderContainer& _container;
    PactoraGroup _deal;
    QString _dealId;
    std::optional<QString> _role;
    bool _userTurn = false;
    QString _whoseTurnLabel;
    DealControls _controls;

    std::array<QWidget*, placeCount> _places{};
    TextEditingController* _messageController;
    QPointer<QWidget> _composerInput;
    QWidget* _messageArea = nullptr;
    QPointer<QAbstractScrollArea> _timeline;
    QWidget* _jumpButton = nullptr;
    QVariantAnimation* _scrollAnimation;

    bool _hasText = false;
    bool _showQuickReplies = false;
    bool _compact = false;
    bool _showScrollToBottom = false;
    bool _selectionMode = false;
    QSet<QString> _selectedIds;
    SelectionPurpose _selectionPurpose = SelectionPurpose::forward;
    MessageOperations _operations;
    DealTimeline* _dealTimeline = nullptr;
    DealChatComposer* _composer = nullptr;
    DealChatAttachments* _attachments = nullptr;
    DealStepHandlers* _stepHandlers = nullptr;
    DealMessageActions* _messageActions = nullptr;
    DealFootControls* _footControls = nullptr;
    bool _stepBusy = false;
    bool _shown = false;
    qsizetype _lastMessageCount = -1;
    std::optional<QString> _lastReadMarkedId;
    bool _joinRecorded = false;
    std::shared_ptr<PactoraRealtimeService> _realtime;
    std::optional<QString> _currentUserId;

    Debouncer _typingDebounce;
    Debouncer _readDebounce;
    Subscription _keptState;
    Subscription _messages;
};

}  // namespace vornex
