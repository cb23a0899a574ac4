/*
 * Answers three display questions about a deal step, each from its arguments alone: whether "Mark
 * done" is offered, which icon the action carries and how a failure is worded.
 */
#include "features/pactoras/utils/step_actions.h"

namespace vornex {

bool shouldShowMarkDone(const std::optional<PactoraStepAction>& action, qint64 step,
                        const std::optional<QString>& role) {
    if (!action) return false;
    const bool administrator = role == QLatin1String("admin");
    // Without a default case, compilers that warn about unhandled enumerators point here when a
    // type is added.
    switch (action->type) {
        case PactoraActionType::agreePrice:
        case PactoraActionType::payment:
        case PactoraActionType::shareReview:
        case PactoraActionType::payCollateral:
            return false;
        case PactoraActionType::uploadMedia:
        case PactoraActionType::uploadVideo:
            return true;
        case PactoraActionType::addTracking:
            return administrator;
        case PactoraActionType::markComplete:
        case PactoraActionType::markExchangeComplete:
            break;
    }
    // The completion types arrive here. Steps 8, 11 and 12 answer true for whatever role; at step
    // 4 "admin" gets true and "buyer" false.
    return step == 8 || step == 11 || step == 12 || (step == 4 && administrator);
}

ZuvaIcon stepActionIcon(PactoraActionType type) {
    switch (type) {
        case PactoraActionType::agreePrice:
            return ZuvaIcons::rupee;
        case PactoraActionType::uploadMedia:
            return ZuvaIcons::picture;
        case PactoraActionType::payment:
        case PactoraActionType::payCollateral:
            return ZuvaIcons::creditCard;
        case PactoraActionType::uploadVideo:
            return ZuvaIcons::videoCamera;
        case PactoraActionType::addTracking:
            return ZuvaIcons::courier;
        case PactoraActionType::shareReview:
            return ZuvaIcons::share;
        case PactoraActionType::markComplete:
        case PactoraActionType::markExchangeComplete:
            break;
    }
    return ZuvaIcons::check;
}

QString stepFailureText(const QString& failure) {
    QString shown = failure;
    // Looks for a phrase anywhere in the failure and replaces the whole text, dropping its
    // details. The first match wins, so a failure holding both phrases reads "Failed: Server error
    // - please try again".
    if (failure.contains(QLatin1String("Backend API failed")))
        shown = QStringLiteral("Server error - please try again");
    else if (failure.contains(QLatin1String("User not authenticated")))
        shown = QStringLiteral("Session expired - please re-login");
    return QStringLiteral("Failed: ") + shown;
}

}  // namespace vornex
