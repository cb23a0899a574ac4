#pragma once

#include <QString>
#include <optional>

#include "core/widgets/zuva/zuva_icons.h"
#include "data/models/pactora_step_info.h"

namespace vornex {

// Whether the step bar offers "Mark done" beside the step's action (asked only
// on the user's turn): for the media steps always, for tracking only to an
// administrator, for the completion steps at steps 8, 11 and 12 and, for an
// administrator, at step 4; never where the action itself must run (price,
// payment, review) or without an action.
bool shouldShowMarkDone(const std::optional<PactoraStepAction>& action, qint64 step,
                        const std::optional<QString>& role);

// The step action's button icon: one per type; the two payments share one and
// the completion types share the check of "Mark done".
ZuvaIcon stepActionIcon(PactoraActionType type);

// What a failed step completion shows: "Failed: " and a plain word for the
// failures users can do something about, else the failure's own text.
QString stepFailureText(const QString& failure);

}  // namespace vornex
