#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "data/models/call_model.h"
#include "data/models/user_model.h"
#include "features/chat/widgets/chat_avatar.h"
#include "platform/state/async_value.h"

class QHBoxLayout;

namespace vornex {

class ProviderContainer;
class ZuvaIconButton;
class ZuvaPopupCard;
class ZuvaInkWell;
class ZuvaText;

// The chat screen's header: back, the other member's avatar, name and
// presence (a click opens the chat's info), the place of the call buttons
// and the menu of the chat's pages and "Clear Chat".
class ChatAppBar : public QWidget {
    Q_OBJECT

public:
    using MessageSelected = std::function<void(const QString& messageId)>;

    // What the header shows for a state of the chat's other user.
    struct View {
        ChatAvatar::Content avatar;
        QString title;
        bool boldTitle = false;
        QString subtitle;  // empty: no subtitle
        bool subtitleAccent = false;
        bool subtitleBold = false;
        bool operator==(const View&) const = default;
    };
    static View viewOf(const AsyncValue<std::optional<UserModel>>& otherUser,
                       const std::optional<QString>& chatName);

    // The menu's entries, in order: their values and labels; a divider
    // stands before "clear".
    static QStringList menuValues();
    static QStringList menuLabels();
    // The menu's card: a row per entry, closing with the entry's index.
    static ZuvaPopupCard* menuCard();

    ChatAppBar(ProviderContainer& container, QString chatId, std::optional<QString> chatName,
               MessageSelected onMessageSelected, QWidget* parent = nullptr);

    const View& view() const { return _view; }
    ZuvaIconButton* backButton() const { return _back; }
    ZuvaIconButton* menuButton() const { return _menu; }
    ZuvaInkWell* titleArea() const { return _titleArea; }
    ZuvaIconButton* videoCallButton() const { return _videoCall; }
    ZuvaIconButton* voiceCallButton() const { return _voiceCall; }

    // The calls put their buttons here, between the title and the menu, in
    // the order given; empty, the place takes no space.
    void addCallButton(QWidget* button);

    QCoro::Task<> openMenu();
    QCoro::Task<> handleMenuAction(QString value);
    QCoro::Task<> showClearChatDialog();
    // Asks the call service to call the other user; nothing without one. An
    // outgoing call screen follows only when the service then holds a call.
    QCoro::Task<> startCall(CallType type);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void showChatInfo();

    ProviderContainer& _container;
    QString _chatId;
    std::optional<QString> _chatName;
    MessageSelected _onMessageSelected;
    View _view;
    ZuvaIconButton* _back;
    ZuvaInkWell* _titleArea;
    ChatAvatar* _avatar;
    ZuvaText* _title;
    ZuvaText* _subtitle;
    QHBoxLayout* _calls;
    ZuvaIconButton* _videoCall;
    ZuvaIconButton* _voiceCall;
    ZuvaIconButton* _menu;
};

}  // namespace vornex
