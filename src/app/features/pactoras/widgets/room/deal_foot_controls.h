#pragma once

#include <QObject>

class QWidget;

namespace vornex {

class ChatDeleteButton;
class DealRoomContext;
class RequestReturnButton;
class ReturnActionBanner;

// The deal controls of the chat's foot that end or undo a deal: the return
// banner in the step bar's place while the deal has a return, the buyer's
// "Request return" under the step bar, and a party's "Delete Pactora" at the
// end. Each is made when it is first wanted, and follows the chat's controls.
class DealFootControls final : public QObject {
    Q_OBJECT

public:
    // The buyer's return button goes under the step bar, in the deal controls' place.
    DealFootControls(DealRoomContext& room, QWidget* stepBar);

    ReturnActionBanner* returnBanner() const { return _banner; }
    RequestReturnButton* returnButton() const { return _returnButton; }
    ChatDeleteButton* deleteButton() const { return _delete; }
    // The row that holds the delete button.
    QWidget* deleteRow() const { return _deleteRow; }

private:
    void _follow();

    DealRoomContext& _room;
    QWidget* _stepBar;
    // Owned by the chat's place, which lives as long as the chat.
    ReturnActionBanner* _banner = nullptr;
    RequestReturnButton* _returnButton = nullptr;
    ChatDeleteButton* _delete = nullptr;
    QWidget* _deleteRow = nullptr;
};

}  // namespace vornex
