#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/widgets/zuva/text_editing_controller.h"
#include "data/models/pactora_message.h"
#include "platform/state/notifier.h"

namespace vornex {

// Where the deal chat's timeline stood: the message whose row it keeps in
// place and that row's distance from the bottom of the view.
struct DealChatScrollAnchor {
    QString messageId;
    int offset = 0;

    friend bool operator==(const DealChatScrollAnchor&, const DealChatScrollAnchor&) = default;
};

// What the deal chat keeps of one deal while its view comes and goes (the
// home screen drops a tab's content when another tab is chosen): the
// composer's text and caret, the message being edited or replied to, the
// mentions picked since the last send, and the timeline's place.
struct DealChatState {
    QString composerText;
    TextSelection composerSelection;
    std::optional<PactoraMessage> editingMessage;
    std::optional<PactoraMessage> replyingTo;
    QStringList mentionedUids;                         // in the order picked
    std::optional<DealChatScrollAnchor> scrollAnchor;  // none: at the newest message

    friend bool operator==(const DealChatState&, const DealChatState&) = default;
};

class DealChatStateNotifier : public Notifier<DealChatState> {
public:
    explicit DealChatStateNotifier(QString paID) : _paID(std::move(paID)) {}

    const QString& paID() const { return _paID; }

    void setComposer(const QString& text, TextSelection selection);
    void setEditingMessage(std::optional<PactoraMessage> message);
    void setReplyingTo(std::optional<PactoraMessage> message);
    void setMentionedUids(QStringList uids);
    void setScrollAnchor(std::optional<DealChatScrollAnchor> anchor);

protected:
    DealChatState build() override;

private:
    QString _paID;
};

// Keyed by the deal's document id; kept while watched and for the recently
// viewed grace after, as the deal's streams are. It starts empty again when
// the signed-in user changes.
extern const NotifierProviderFamily<QString, DealChatStateNotifier> dealChatStateProvider;

}  // namespace vornex
