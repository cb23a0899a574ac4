/*
 * Keeps the return banner, the return button and the delete row of the chat's foot in step with
 * the room. One slot runs at construction and again on each deal or compact change: it reads the
 * room's controls, creates a widget the first time its flag is set, and from then on only feeds,
 * shows or hides it. The pointers therefore stay null until a widget is first wanted.
 */
#include "features/pactoras/widgets/room/deal_foot_controls.h"

#include <QBoxLayout>

#include "features/pactoras/widgets/deal_room_context.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/return_banner.h"

namespace vornex {

DealFootControls::DealFootControls(DealRoomContext& room, QWidget* stepBar)
    : QObject(room.view()), _room(room), _stepBar(stepBar) {
    connect(&_room, &DealRoomContext::dealChanged, this, [this] { _follow(); });
    connect(&_room, &DealRoomContext::compactChanged, this, [this] { _follow(); });
    _follow();
}

void DealFootControls::_follow() {
    const DealControls& controls = _room.controls();
    const PactoraGroup& deal = _room.deal();
    auto* place =
        static_cast<QBoxLayout*>(_room.place(DealRoomContext::Place::dealControls)->layout());

    if (controls.returnBanner && !_banner) {
        _banner = new ReturnActionBanner(_room.container(), deal, _room.role());
        place->insertWidget(0, _banner);
    }
    if (_banner) {
        if (controls.returnBanner) _banner->setDeal(deal, _room.role());
        // The flag alone does not show the banner: its own model must agree, and it is read after
        // setDeal has passed on the current deal.
        _banner->setVisible(controls.returnBanner && _banner->model().shown);
    }

    if (controls.returnButton && !_returnButton) {
        _returnButton = new RequestReturnButton(_room.container(), _room.dealId());
        // indexOf gives -1 for a widget outside this layout, which would put the button at index
        // 0, so the step bar has to be in the place first.
        place->insertWidget(place->indexOf(_stepBar) + 1, _returnButton);
    }
    if (_returnButton) _returnButton->setVisible(controls.returnButton);

    if (controls.chatDelete && !_delete) {
        _deleteRow = new QWidget;
        _deleteRow->setObjectName(QStringLiteral("chat_delete_row"));
        auto* row = new QHBoxLayout(_deleteRow);
        row->setContentsMargins(8, 0, 8, 4);
        _delete = new ChatDeleteButton(_room.container(), deal);
        row->addWidget(_delete);
        row->addStretch(1);
        place->addWidget(_deleteRow);
    }
    if (_delete) {
        _delete->setDeal(deal);
        // Compact, the header's delete button stands for it: the same action.
        _deleteRow->setVisible(controls.chatDelete && !_room.isCompact());
    }
}

}  // namespace vornex
