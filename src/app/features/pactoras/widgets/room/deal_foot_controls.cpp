#include "features/pactoras/widgets/room/deal_foot_controls.h"

#include <QBoxLayout>

#include "features/pactoras/widgets/chat/chat_tab_view.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"
#include "features/pactoras/widgets/room/return_banner.h"

namespace vornex {

DealFootControls::DealFootControls(ChatTabView& view) : QObject(&view), _view(view) {
    connect(&_view, &ChatTabView::dealChanged, this, [this] { _follow(); });
    connect(&_view, &ChatTabView::compactChanged, this, [this] { _follow(); });
    _follow();
}

void DealFootControls::_follow() {
    const DealControls& controls = _view.controls();
    const PactoraGroup& deal = _view.deal();
    auto* place = static_cast<QBoxLayout*>(_view.place(ChatTabView::Place::dealControls)->layout());

    if (controls.returnBanner && !_banner) {
        _banner = new ReturnActionBanner(_view.container(), deal, _view.role());
        place->insertWidget(0, _banner);
    }
    if (_banner) {
        if (controls.returnBanner) _banner->setDeal(deal, _view.role());
        _banner->setVisible(controls.returnBanner && _banner->model().shown);
    }

    if (controls.returnButton && !_returnButton) {
        _returnButton = new RequestReturnButton(_view.container(), _view.dealId());
        QWidget* stepBar = _view.stepHandlers()->stepBar();
        place->insertWidget(place->indexOf(stepBar) + 1, _returnButton);
    }
    if (_returnButton) _returnButton->setVisible(controls.returnButton);

    if (controls.chatDelete && !_delete) {
        _deleteRow = new QWidget;
        _deleteRow->setObjectName(QStringLiteral("chat_delete_row"));
        auto* row = new QHBoxLayout(_deleteRow);
        row->setContentsMargins(8, 0, 8, 4);
        _delete = new ChatDeleteButton(_view.container(), deal);
        row->addWidget(_delete);
        row->addStretch(1);
        place->addWidget(_deleteRow);
    }
    if (_delete) {
        _delete->setDeal(deal);
        // Compact, the header's delete button stands for it: the same action.
        _deleteRow->setVisible(controls.chatDelete && !_view.isCompact());
    }
}

}  // namespace vornex
