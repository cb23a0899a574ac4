#include "features/pactoras/widgets/room/imminent_step_action_bar.h"

#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_button.h"
#include "features/pactoras/utils/step_actions.h"

namespace vornex {

ImminentStepActionBar::ImminentStepActionBar(std::function<void()> onAction,
                                             std::function<void()> onMarkDone, QWidget* parent)
    : QWidget(parent), _onAction(std::move(onAction)), _onMarkDone(std::move(onMarkDone)) {
    setObjectName(QStringLiteral("ImminentStepActionBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
}

ImminentStepActionBar::State ImminentStepActionBar::State::of(const PactoraGroup& deal,
                                                              const std::optional<QString>& role,
                                                              bool userTurn,
                                                              const QString& whoseTurnLabel,
                                                              bool busy) {
    State state;
    if (const PactoraStepInfo* info = getStepInfo(deal.step, deal.isExchange))
        state.stepInfo = *info;
    state.userTurn = userTurn;
    state.whoseTurnLabel = whoseTurnLabel;
    state.buyerCallSign = deal.buyerCallSign;
    state.sellerCallSign = deal.sellerCallSign;
    state.userRole = role;
    state.busy = busy;
    state.totalSteps = deal.isExchange ? 16 : 11;
    state.isExchange = deal.isExchange;
    return state;
}

ZuvaPaActionBar::Fields ImminentStepActionBar::fieldsFor(const State& state) {
    const PactoraStepInfo& info = *state.stepInfo;
    ZuvaPaActionBar::Fields fields;
    fields.stepName = info.title;
    fields.stepNumber = info.step + 1;
    fields.total = state.totalSteps;
    fields.description =
        info.getDisplayDescription(state.buyerCallSign, state.sellerCallSign,
                                   state.userRole.value_or(QString()), state.isExchange);
    if (state.userTurn) {
        fields.variant = ZuvaPaActionVariant::turn;
        fields.headline = info.action ? info.action->label : info.title;
    } else {
        fields.variant = ZuvaPaActionVariant::waiting;
        fields.headline = info.actor == QLatin1String("admin")
                              ? QStringLiteral("Wait for Bot confirmation")
                              : QStringLiteral("Waiting on ") + state.whoseTurnLabel;
    }
    return fields;
}

void ImminentStepActionBar::setState(const State& state) {
    if (_built && state == _state) return;
    // Only the busy flag changed: the buttons follow it in place.
    State withBusy = _state;
    withBusy.busy = state.busy;
    const bool onlyBusy = _built && withBusy == state;
    _state = state;
    _built = true;
    if (!onlyBusy) return _rebuild();
    for (ZuvaButton* button : {_action, _markDone})
        if (button) button->setEnabled(!state.busy);
}

void ImminentStepActionBar::_rebuild() {
    delete _bar;
    _bar = nullptr;
    _action = nullptr;
    _markDone = nullptr;
    if (!_state.stepInfo) return;
    const PactoraStepInfo& info = *_state.stepInfo;
    if (_state.userTurn && info.action) {
        _action = new ZuvaButton(
            info.action->label,
            [this] {
                if (_onAction) _onAction();
            },
            ZuvaButtonVariant::primary, ZuvaButtonSize::sm);
        _action->setObjectName(QStringLiteral("step_action"));
        _action->setLeadingIcon(stepActionIcon(info.action->type));
        _action->setEnabled(!_state.busy);
    }
    if (_state.userTurn && shouldShowMarkDone(info.action, info.step, _state.userRole)) {
        _markDone = new ZuvaButton(
            QStringLiteral("Mark done"),
            [this] {
                if (_onMarkDone) _onMarkDone();
            },
            ZuvaButtonVariant::secondary, ZuvaButtonSize::sm);
        _markDone->setObjectName(QStringLiteral("step_mark_done"));
        _markDone->setLeadingIcon(ZuvaIcons::check);
        _markDone->setEnabled(!_state.busy);
    }
    _bar = new ZuvaPaActionBar(fieldsFor(_state), _action, _markDone);
    _bar->setCompact(_compact);
    layout()->addWidget(_bar);
}

void ImminentStepActionBar::setCompact(bool compact) {
    _compact = compact;
    if (_bar) _bar->setCompact(compact);
}

}  // namespace vornex
