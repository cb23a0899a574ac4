#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/pactoras/widgets/deal_room_context.h"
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
// It lays out the places and composes the parts that fill them, each given
// the chat's context (context()) and nothing of the view: top to bottom, the
// pinned bar; the message area (the timeline, with the jump-to-newest button
// over its lower right corner); then, each in a centred column at most 900
// wide, the upload progress, the deal controls (return banner, or step bar
// with the return, "Confirm Payment" and "Delete Pactora" buttons), the
// agreed-price bar, the typing indicator, and the selection bar or the
// editing, replying and mention indicators and the composer. Controls ask
// the context's controls() (dealControls) whether they show.
//
// Work started on the user's behalf (a send, an upload, a step change) runs
// to its end even when the view goes meanwhile; only what it then shows
// (snack bars, the chat's own state) waits for the chat: hold the context by
// QPointer across each suspension, or report through its errorReport(), which
// does nothing once the chat is gone.
//
// Signals on the container's clock: the typing start 300 ms after the last
// change of the composer's text and its stop when the text is blank, when the
// composer's input loses the focus and when the view goes; the read mark
// 300 ms after the first show and after each change of the message count,
// one write per newest sent message; the join record once per view.
class ChatTabView : public QWidget {
    Q_OBJECT

public:
    using Place = DealRoomContext::Place;
    static constexpr int placeCount = DealRoomContext::placeCount;
    using SelectionPurpose = DealRoomContext::SelectionPurpose;

    ChatTabView(ProviderContainer& container, const PactoraGroup& deal,
                const std::optional<QString>& role, bool userTurn, const QString& whoseTurnLabel,
                const DealControls& controls, QWidget* parent = nullptr);
    ~ChatTabView() override;

    // Every live change of the deal; each place follows the context's dealChanged.
    void setDeal(const PactoraGroup& deal, const std::optional<QString>& role, bool userTurn,
                 const QString& whoseTurnLabel, const DealControls& controls);
    // The room's compact form, where its height is short.
    void setCompact(bool compact) { _context.setCompact(compact); }

    // What the parts share: the deal, the places, the modes and selection,
    // the operations.
    DealRoomContext& context() { return _context; }
    const DealRoomContext& context() const { return _context; }

    // The scroll area the jump button and scrollToBottom follow: the
    // timeline's list unless told. Its offset from the newest message is its
    // vertical scroll bar's distance from the bar's maximum.
    void setTimeline(QAbstractScrollArea* timeline);
    QAbstractScrollArea* timeline() const { return _timeline; }
    QWidget* jumpButton() const { return _jumpButton; }
    bool showsScrollToBottom() const { return _showScrollToBottom; }
    // The jump button's count: the deal timeline's messages that came below
    // the view since it last followed the newest.
    int jumpCount() const;
    // Brings the newest message into view in 200 ms, easing out; nothing
    // while there is no timeline that scrolls.
    void scrollToBottom();
    QVariantAnimation* scrollAnimation() const { return _scrollAnimation; }
    // Ends the user's typing signal now.
    void stopTyping();
    // The input whose losing the focus ends it: the composer's unless told.
    void setComposerInput(QWidget* input);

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

    // A row centred in the view, at most 900 wide: every message row and foot
    // bar goes through it, so the chat stays a readable column.
    static QWidget* centeredRow(QWidget* child);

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
    DealRoomContext _context;

    QPointer<QWidget> _composerInput;
    QWidget* _messageArea = nullptr;
    QPointer<QAbstractScrollArea> _timeline;
    QWidget* _jumpButton = nullptr;
    QVariantAnimation* _scrollAnimation;

    bool _showScrollToBottom = false;
    DealTimeline* _dealTimeline = nullptr;
    DealChatComposer* _composer = nullptr;
    DealChatAttachments* _attachments = nullptr;
    DealStepHandlers* _stepHandlers = nullptr;
    DealMessageActions* _messageActions = nullptr;
    DealFootControls* _footControls = nullptr;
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
