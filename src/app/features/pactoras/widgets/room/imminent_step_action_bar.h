#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_pa_action_bar.h"
#include "data/models/pactora_group.h"
#include "data/models/pactora_step_info.h"

namespace vornex {

class ZuvaButton;

// The deal chat's step bar: for the deal's current step, either the user's
// turn ("YOUR TURN", the action's button and, where allowed, "Mark done") or
// whom the deal waits on. Nothing past the last step (bar() is null; its
// holder hides it). Both buttons are disabled while a step action runs.
class ImminentStepActionBar final : public QWidget {
    Q_OBJECT

public:
    struct State {
        std::optional<PactoraStepInfo> stepInfo;  // none past the end of the list
        bool userTurn = false;
        QString whoseTurnLabel;
        QString buyerCallSign;
        QString sellerCallSign;
        std::optional<QString> userRole;
        bool busy = false;
        int totalSteps = 11;
        bool isExchange = false;

        friend bool operator==(const State&, const State&) = default;

        // For the deal's current step, as the room hands it over.
        static State of(const PactoraGroup& deal, const std::optional<QString>& role, bool userTurn,
                        const QString& whoseTurnLabel, bool busy);
    };

    ImminentStepActionBar(std::function<void()> onAction, std::function<void()> onMarkDone,
                          QWidget* parent = nullptr);

    void setState(const State& state);
    const State& state() const { return _state; }
    // The bar in one row (ZuvaPaActionBar::setCompact), kept across states.
    void setCompact(bool compact);

    // Null while nothing is shown, or when the form has no such button.
    ZuvaPaActionBar* bar() const { return _bar; }
    ZuvaButton* actionButton() const { return _action; }
    ZuvaButton* markDoneButton() const { return _markDone; }

    // The bar's texts for a state with step information.
    static ZuvaPaActionBar::Fields fieldsFor(const State& state);

private:
    void _rebuild();

    std::function<void()> _onAction;
    std::function<void()> _onMarkDone;
    State _state;
    bool _built = false;
    bool _compact = false;
    ZuvaPaActionBar* _bar = nullptr;
    ZuvaButton* _action = nullptr;
    ZuvaButton* _markDone = nullptr;
};

}  // namespace vornex
