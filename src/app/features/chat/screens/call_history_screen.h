#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_page_frame.h"
#include "data/models/call_model.h"
#include "data/models/chat_model.h"
#include "data/models/user_model.h"

class QStackedLayout;

namespace vornex {

class CallHistoryModel;
class PickingListView;
class ProviderContainer;
class ZuvaErrorState;

// "Recent Calls": the calls of one chat that the signed-in user placed,
// newest first, reloaded by the refresh button and F5. A row opens the
// call's details sheet, whose "Call Back" and "Message" open the direct
// chat with the other party.
class CallHistoryScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    enum class Shown { loading, error, empty, list };

    CallHistoryScreen(ProviderContainer& container, QString chatId, QWidget* parent = nullptr);

    const QString& chatId() const { return _chatId; }
    Shown shown() const { return _shown; }
    PickingListView* list() const { return _list; }
    CallHistoryModel* model() const { return _model; }
    ZuvaIconButton* refreshButton() const { return _refresh; }
    ZuvaErrorState* errorState() const;

    QCoro::Task<> _loadCallHistory();
    // The details sheet of a row, and what its buttons chose.
    QCoro::Task<> showDetails(int row);
    QCoro::Task<> _callBack(std::optional<UserModel> party);
    QCoro::Task<> _navigateToChat(std::optional<UserModel> party);

private:
    using DirectChatAction = std::function<QCoro::Task<>(const ChatModel&, const UserModel&)>;
    // Without a party, says `noParty`; else opens or creates the direct chat
    // with the party and, while the screen is shown, acts on it. A failure
    // is reported after `failed`.
    QCoro::Task<> _withDirectChat(std::optional<UserModel> party, QString noParty, QString failed,
                                  DirectChatAction action);
    void _show(Shown shown);
    void _report(const QString& message);

    ProviderContainer& _container;
    QString _chatId;
    Shown _shown = Shown::loading;
    int _loads = 0;
    QStackedLayout* _pages;
    PickingListView* _list;
    CallHistoryModel* _model;
    QWidget* _errorPage;
    QPointer<ZuvaErrorState> _errorState;
    ZuvaIconButton* _refresh;
};

}  // namespace vornex
