/*
 * Opens a deal's live group and message streams by deal id, and works out who acts at a step. Both
 * stream providers take the same path: ask for the grace, watch the user id, then give a seeded
 * empty value or follow the repository. The turn helpers are plain functions over the step table
 * that fits the deal's kind.
 */
#include "features/pactoras/providers/pactora_detail_providers.h"

#include "core/providers/user_scoped_providers.h"
#include "data/models/pactora_step_info.h"
#include "features/pactoras/providers/realtime_providers.h"

namespace vornex {

namespace {

const QList<PactoraStepInfo>& stepsOf(const PactoraGroup& deal) {
    return deal.isExchange ? pactoraExchangeSteps() : pactoraSteps();
}

}  // namespace

void keepAliveForRecentlyViewed(Ref& ref) {
    ref.keepAliveFor(recentlyViewedGrace);
}

// A deal's streams belong to the session that opened them: without a signed-in
// user (sign-out resets them while the deal is still shown) they follow nothing.
const StreamProviderFamily<QString, std::optional<PactoraGroup>> pactoraGroupProvider(
    [](Ref& ref, const QString& paID) {
        keepAliveForRecentlyViewed(ref);
        if (!ref.watch(currentUserIdProvider)) {
            // std::in_place makes the outer optional hold an empty inner one, which stands for "no
            // deal". A plain nullopt would leave the outer one empty instead.
            return StreamController<std::optional<PactoraGroup>>::seeded(
                       std::optional<std::optional<PactoraGroup>>(std::in_place))
                .stream();
        }
        return ref.watch(pactoraRepositoryProvider)->watchPactoraGroup(paID);
    },
    {.autoDispose = true});

const StreamProviderFamily<QString, std::vector<PactoraMessage>, StreamData::moved>
    pactoraMessagesProvider(
        [](Ref& ref, const QString& paID) {
            keepAliveForRecentlyViewed(ref);
            if (!ref.watch(currentUserIdProvider))
                return StreamController<std::vector<PactoraMessage>>::seeded(
                           std::vector<PactoraMessage>())
                    .stream();
            return ref.watch(pactoraRepositoryProvider)->watchMessages(paID);
        },
        // Every list is passed on uncompared: telling an equal list from the last
        // would cost the whole chat, while each reader finds what changed at the
        // cost of the change.
        {.autoDispose = true, .alwaysNotify = true});

namespace {

// Defined below the providers they name: objects at namespace scope in one source file are
// initialised from top to bottom, so the providers exist by then.
const UserScopedRegistration groupRegistration(UserScopedSlot::pactoraGroupProvider,
                                               pactoraGroupProvider);
const UserScopedRegistration messagesRegistration(UserScopedSlot::pactoraMessagesProvider,
                                                  pactoraMessagesProvider);

}  // namespace

const FutureProviderFamily<QString, std::optional<QString>> userRoleInPactoraProvider(
    [](Ref& ref, const QString& paID) {
        return ref.watch(pactoraRepositoryProvider)->getUserRole(paID);
    },
    {.autoDispose = true});

bool isUserTurn(qint64 step, const std::optional<QString>& role, const PactoraGroup& deal) {
    if (!role || role->isEmpty()) return false;
    const QList<PactoraStepInfo>& steps = stepsOf(deal);
    // Tested before the role, so not even an admin has a turn outside the table. With 5 steps, 0
    // to 4 can be acted on, while 5 and -1 give false.
    if (step < 0 || step >= steps.size()) return false;
    if (*role == QLatin1String("admin")) return true;
    const QString& actor = steps[step].actor;
    return actor == QLatin1String("all") || actor == *role;
}

QString calculateWhoseTurn(qint64 step, const PactoraGroup& deal) {
    const QList<PactoraStepInfo>& steps = stepsOf(deal);
    // A step equal to the table's size is the first completed one: with 5 steps, step 4 still has
    // an actor and step 5 gives "Completed".
    if (step >= steps.size()) return QStringLiteral("Completed");
    if (step < 0) return QStringLiteral("Unknown");
    const QString& actor = steps[step].actor;
    if (actor == QLatin1String("buyer")) return deal.buyerCallSign;
    if (actor == QLatin1String("seller")) return deal.sellerCallSign;
    if (actor == QLatin1String("admin")) return QStringLiteral("Admin");
    if (actor == QLatin1String("all")) return QStringLiteral("Both");
    return QStringLiteral("Unknown");
}

}  // namespace vornex
