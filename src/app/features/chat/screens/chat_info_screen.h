#pragma once

#include <qcoro/qcorotask.h>
#include <QMap>
#include <QString>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_page_frame.h"
#include "data/models/chat_member_model.h"
#include "data/models/chat_model.h"
#include "data/models/user_model.h"

class QStackedLayout;
class QVBoxLayout;

namespace vornex {

class ChatAvatar;
class ProviderContainer;
class ZuvaText;

// "Chat Info": the chat's header, its type, creation date and member count,
// the call history's place and the media gallery, and its members. Loads
// once when it opens; a failed load shows the defaults.
class ChatInfoScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    ChatInfoScreen(ProviderContainer& container, QString chatId, std::optional<QString> chatName,
                   QWidget* parent = nullptr);

    bool isLoading() const { return _isLoading; }
    const std::optional<ChatModel>& chat() const { return _chat; }
    const std::vector<ChatMemberModel>& members() const { return _members; }

    // The header's title and each "Chat Details" value, as shown.
    QString headerTitle() const;
    QString detailValue(const QString& label) const;
    // A member row's texts: the name, "Admin" or "Member", and whether it
    // shows the shield.
    struct MemberTexts {
        QString name;
        QString role;
        bool shield = false;
    };
    std::vector<MemberTexts> memberTexts() const;

    // The calls put their "Call History" row here, first in the actions card
    // with a divider under it; until then the place takes no space.
    void setCallHistoryRow(QWidget* row);

private:
    struct MemberRow {
        QString userId;
        ChatAvatar* avatar;
        ZuvaText* name;
        ZuvaText* role;
        QWidget* shield;
    };

    QCoro::Task<> _loadChatInfo();
    void _showLoaded();
    void _refreshHeader();
    QWidget* _buildChatHeader();
    QWidget* _buildChatDetails();
    QWidget* _buildActionsSection();
    QWidget* _buildMembersSection();
    void _applyUser(const QString& userId, const std::optional<UserModel>& user);

    ProviderContainer& _container;
    QString _chatId;
    std::optional<QString> _chatName;
    bool _isLoading = true;
    std::optional<ChatModel> _chat;
    std::vector<ChatMemberModel> _members;
    QMap<QString, std::optional<UserModel>> _users;

    QStackedLayout* _stack;
    QWidget* _loader;
    QWidget* _content = nullptr;
    QVBoxLayout* _actions = nullptr;
    QWidget* _callHistoryRow = nullptr;
    ZuvaText* _headerTitle = nullptr;
    ChatAvatar* _headerAvatar = nullptr;
    QMap<QString, ZuvaText*> _details;
    std::vector<MemberRow> _memberRows;
};

}  // namespace vornex
