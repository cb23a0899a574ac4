#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "data/models/pactora_group.h"
#include "data/models/pactora_message.h"
#include "features/pactoras/utils/deal_room_rules.h"

class QWidget;

namespace vornex {

class DealMediaSender;
class PlatformImagePicker;
class ProviderContainer;
class TextEditingController;

// What the parts of a deal's chat (the timeline, the composer, the
// attachments, the message actions, the step handlers and the foot controls)
// share, and all they know of the room they are in: the deal as it stands,
// the user's role in it, the provider container, the places they fill, the
// chat's modes and selection, and the operations the parts lend each other.
// The chat's view makes one, hands it to every part and sets each change of
// the deal into it, so no part depends on the view or on another half of it.
//
// It lives as long as the view's own state: work that outlives the view
// holds it by QPointer and shows nothing once it is gone.
class DealRoomContext final : public QObject {
    Q_OBJECT

public:
    // The view's places, top to bottom: the pinned bar, the message area,
    // then the foot's rows.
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

    // What the parts ask of each other and of the view, filled in by whoever
    // owns it before the chat is shown.
    struct ChatOperations {
        // The composer's: a text of its own sent as the composer sends
        // (reply and mentions in force), and the composer's own send.
        std::function<void(const QString& text)> sendText;
        std::function<void()> sendComposer;
        // The view's: the newest message brought into view, and the user's
        // typing signal ended now.
        std::function<void()> scrollToBottom;
        std::function<void()> stopTyping;
    };

    struct Deal {
        PactoraGroup group;
        std::optional<QString> role;
        bool userTurn = false;
        QString whoseTurnLabel;
        DealControls controls;
    };

    // `view` is the widget the chat is on: what the parts' dialogs, sheets
    // and snack bars are shown over, and what owns the composer's text.
    DealRoomContext(ProviderContainer& container, QWidget& view, Deal deal);

    // Every live change of the deal (dealChanged).
    void setDeal(Deal deal);

    const PactoraGroup& deal() const { return _deal.group; }
    // The deal's document id: what every provider and service is asked with.
    const QString& dealId() const { return _dealId; }
    const std::optional<QString>& role() const { return _deal.role; }
    bool userTurn() const { return _deal.userTurn; }
    const QString& whoseTurnLabel() const { return _deal.whoseTurnLabel; }
    const DealControls& controls() const { return _deal.controls; }
    ProviderContainer& container() const { return _container; }
    QWidget* view() const { return _view; }

    // The sender of the deal at its current step, reporting to the room while
    // it lives: what the attachments, the step handlers and the message
    // actions send the deal's media with.
    DealMediaSender mediaSender() const;
    // The picker the attachments and the step handlers pick media with: the
    // system's unless told (tests).
    PlatformImagePicker& imagePicker() const;
    void setImagePicker(PlatformImagePicker& picker) { _imagePicker = &picker; }

    // A place's box (a column of its own): the owner adds its widgets there.
    QWidget* place(Place place) const { return _places[std::size_t(place)]; }

    // The composer's text and caret, kept per deal.
    TextEditingController* messageController() const { return _messageController; }
    // Whether that text is more than blank, as the view last saw it.
    bool hasText() const { return _hasText; }
    void setHasText(bool hasText);

    // The step handlers' busy flag (stepBusyChanged).
    bool stepBusy() const { return _stepBusy; }
    void setStepBusy(bool busy);
    // The room's compact form, where its height is short: the parts of the
    // foot fold to one line or leave their place to the header (compactChanged).
    bool isCompact() const { return _compact; }
    void setCompact(bool compact);
    // The modes below, and the composer's having text (modesChanged).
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
    MessageOperations& messageOperations() { return _messageOperations; }
    const MessageOperations& messageOperations() const { return _messageOperations; }
    // Emits modesChanged: the timeline builds its rows, and so reads the
    // operations, on every change of the modes, so a change of the operations
    // is told as one (the other parts that follow the modes read them again,
    // unchanged).
    void refreshTimeline();
    ChatOperations& operations() { return _operations; }
    const ChatOperations& operations() const { return _operations; }

    // A red snack bar with the text.
    void showError(const QString& text) const;
    using ErrorReport = std::function<void(const QString& text)>;
    // showError for later: nothing once the context is gone.
    ErrorReport errorReport() const;

signals:
    void dealChanged();
    void stepBusyChanged(bool busy);
    void modesChanged();
    void compactChanged();

private:
    ProviderContainer& _container;
    QWidget* _view;
    Deal _deal;
    QString _dealId;
    std::array<QWidget*, placeCount> _places{};
    TextEditingController* _messageController;
    PlatformImagePicker* _imagePicker = nullptr;

    bool _hasText = false;
    bool _stepBusy = false;
    bool _compact = false;
    bool _showQuickReplies = false;
    bool _selectionMode = false;
    QSet<QString> _selectedIds;
    SelectionPurpose _selectionPurpose = SelectionPurpose::forward;
    MessageOperations _messageOperations;
    ChatOperations _operations;
};

}  // namespace vornex
