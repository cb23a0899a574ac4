#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "data/models/pactora_message.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/utils/composer_text.h"
#include "platform/async/subscription.h"

class QKeyEvent;

namespace vornex {

class AnimatedQuickReplySuggestions;
class DealRoomContext;
class PactoraTypingIndicator;
class ZuvaInkWell;
class ZuvaInput;

// The deal chat's composer and what sits above it: the typing indicator, the
// editing and replying indicators, the mention bar and, in the composer's own
// bar, the quick replies over a rounded box holding the attachment button's
// place, the input and the send button. It fills those places of the room and
// carries out the bubbles' edit and reply requests.
//
// Sending empties the composer at once; the repository shows the message
// before the backend has it. A failure puts the text back only into a blank
// composer (the user may have typed on meanwhile) and offers "Retry", which
// sends the failed message again under its own id. The edit and reply
// targets and the mentions picked are the chat's kept state, so they outlive
// the view; so does every send or edit, which runs to its end without it.
//
// Keys: Enter and the keypad's Enter send on a press; Shift+Enter breaks the
// line; an Enter that ends an input method's composition is left to it; Esc
// leaves editing, then replying, before it is the page's back request.
class DealChatComposer final : public QObject {
    Q_OBJECT

public:
    explicit DealChatComposer(DealRoomContext& room);
    ~DealChatComposer() override;

    ZuvaInput* input() const { return _input; }
    ZuvaInkWell* sendButton() const { return _send; }
    // An empty row at the start of the box for the attachment button; it
    // takes no room until something is put in it.
    QWidget* attachmentPlace() const { return _attachmentPlace; }
    AnimatedQuickReplySuggestions* quickReplies() const { return _quickReplies; }
    PactoraTypingIndicator* typingIndicator() const { return _typing; }
    QWidget* editingIndicator() const { return _editingIndicator; }
    QWidget* replyingIndicator() const { return _replyingIndicator; }
    QWidget* mentionBar() const { return _mentionBar; }

    const DealChatState& keptState() const { return _kept; }
    const std::optional<QString>& mentionQuery() const { return _mentionQuery; }
    QList<composer_text::MentionCandidate> mentionCandidates(const QString& query) const;

    // Sends (or, while editing, saves) the composer's text.
    void sendMessage();
    // Sends a text of its own as a new message, with the reply and mentions
    // in force; the composer's draft stays.
    void sendText(const QString& text);
    void startEditingMessage(const PactoraMessage& message);
    void cancelEditing();
    void startReplyingTo(const PactoraMessage& message);
    void cancelReply();
    // After this frame: the input gets the focus, the caret the text's end.
    void focusComposer();
    void insertMention(const QString& uid, const QString& label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ComposerSends;

    DealChatStateNotifier& _keeper() const;
    void _sendOrSave(const QString& text, bool fromComposer);
    void _onKept(const DealChatState& state);
    void _onTextChanged();
    void _updateMentionQuery();
    void _rebuildMentionBar();
    void _updateSendButton();
    void _onDealChanged();
    bool _composerKey(const QKeyEvent& key);
    bool _isComposing() const;
    void _addBackHandler();

    // Results of the work it started, while it lives.
    void _sent();
    void _sendFailed(const QString& text, const QString& failure,
                     const std::optional<QString>& messageId);
    void _editFailed(const QString& text, const QString& failure);
    void _retry(const std::optional<QString>& messageId, const QString& restored);
    // Into a blank composer only; true when put back.
    bool _putBack(const QString& text);

    DealRoomContext& _room;
    DealChatState _kept;
    std::optional<QString> _mentionQuery;
    bool _backHandlerAdded = false;

    QWidget* _bar = nullptr;
    AnimatedQuickReplySuggestions* _quickReplies = nullptr;
    QWidget* _attachmentPlace = nullptr;
    ZuvaInput* _input = nullptr;
    const QObject* _editor = nullptr;
    ZuvaInkWell* _send = nullptr;
    PactoraTypingIndicator* _typing = nullptr;
    QWidget* _editingIndicator = nullptr;
    QWidget* _replyingIndicator = nullptr;
    QWidget* _mentionBar = nullptr;
    Subscription _keptWatch;
};

}  // namespace vornex
