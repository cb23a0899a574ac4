#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "data/models/message_model.h"
#include "platform/async/alive_token.h"
#include "platform/async/subscription.h"

class QStackedLayout;
class QVariantAnimation;
class QVBoxLayout;

namespace vornex {

class ChatAppBar;
class ChatTimelineModel;
class ChatTimelineView;
class MessageInput;
class ProviderContainer;
class ReplyQuotes;
class TextEditingController;
class ZuvaDroneLoader;
class ZuvaErrorState;

// The conversation of one chat: the header, the timeline of the open chat's
// messages (newest at the bottom, older pages as the user nears the top),
// the reply and edit bars and the composer. It owns the reply and edit
// targets and the composer's text, and turns them into the message state's
// calls.
class ChatScreen : public QWidget {
    Q_OBJECT

public:
    enum class Shown { loginRequired, loading, error, empty, list };

    ChatScreen(ProviderContainer& container, QString chatId, std::optional<QString> chatName,
               QWidget* parent = nullptr);
    ~ChatScreen() override;

    const QString& chatId() const { return _chatId; }
    Shown shown() const { return _shown; }
    ChatAppBar* header() const { return _header; }
    ChatTimelineView* list() const { return _list; }
    ChatTimelineModel* model() const { return _model; }
    MessageInput* input() const { return _input; }
    TextEditingController* controller() const { return _controller; }
    QWidget* replyBar() const { return _replyBar; }
    QWidget* editBar() const { return _editBar; }
    ZuvaDroneLoader* loadMoreLoader() const { return _loadMoreLoader; }
    ZuvaErrorState* errorState() const;
    const std::optional<MessageModel>& replyTarget() const { return _replyTarget; }
    const std::optional<MessageModel>& editTarget() const { return _editTarget; }
    const QString& highlightedId() const { return _highlightedId; }
    bool isLoadingMore() const { return _loadingMore; }
    // The body's base colour: the chat's wallpaper, else the theme's.
    QColor baseColour() const;
    QVariantAnimation* scrollAnimation() const { return _scroll; }

    // Highlights a loaded message for 2 seconds and scrolls until it is in view.
    void scrollToMessage(const QString& messageId);

    void _sendMessage(const QString& text, MessageType type = MessageType::text);
    void _sendMediaMessage(const QString& payload, MessageType type);
    void _handleReply(const MessageModel& message);
    void _handleEdit(const MessageModel& message);
    void _handleDelete(const MessageModel& message);
    void _closeReply();
    void _closeEdit();
    void _scrollToBottom();
    QCoro::Task<> _loadMoreMessages();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _refresh();
    void _applyMessages();
    void _onScroll();
    void _reloadWhenForeign();
    void _showOptions(const QModelIndex& index);
    void _animateScroll(int to, std::chrono::milliseconds duration, const QEasingCurve& curve);
    void _keepAtBottom();
    QWidget* _buildPreviewBar(const QString& objectName, const QString& label, QColor colour,
                              std::function<void()> onClose);
    void _updateBars();
    bool _holdsOwnChat() const;
    std::optional<QString> _userId() const;
    // The name of a member who wrote in the chat; empty for anyone else.
    QString _senderName(const MessageModel& message) const;

    ProviderContainer& _container;
    QString _chatId;
    std::optional<QString> _chatName;
    std::optional<QColor> _wallpaper;
    Shown _shown = Shown::loading;
    QStackedLayout* _pages;
    QWidget* _chat = nullptr;
    ChatAppBar* _header = nullptr;
    QStackedLayout* _timeline = nullptr;
    ChatTimelineView* _list = nullptr;
    ChatTimelineModel* _model = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _loader = nullptr;
    QPointer<ZuvaErrorState> _errorState;
    ZuvaDroneLoader* _loadMoreLoader = nullptr;
    QVBoxLayout* _bars = nullptr;
    QWidget* _replyBar = nullptr;
    QWidget* _editBar = nullptr;
    MessageInput* _input = nullptr;
    TextEditingController* _controller;
    QVariantAnimation* _scroll;
    std::unique_ptr<ReplyQuotes> _quotes;
    std::optional<MessageModel> _replyTarget;
    std::optional<MessageModel> _editTarget;
    QString _highlightedId;
    // What the rows were built with besides their messages; none: build them all.
    struct BuiltWith {
        std::optional<QString> me;
        QString highlightedId;
        QDate today;
        bool operator==(const BuiltWith&) const = default;
    };
    std::optional<BuiltWith> _builtWith;
    bool _loadingMore = false;
    // The list shows its newest row, or is on its way there: it stays there
    // as rows arrive and the composer grows.
    bool _atBottom = true;
    std::vector<Subscription> _subscriptions;
    std::vector<Subscription> _highlightTimers;
    bool _followsNavigator = false;
};

}  // namespace vornex
