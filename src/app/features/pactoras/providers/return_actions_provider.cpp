/*
 * Runs a deal's return actions through the repository and reports their outcome in the notifier's
 * state. The public methods differ only in the repository call they wrap; each hands a closure to
 * _run, which marks the state busy, awaits the reply and writes the result. The closures copy the
 * deal id and arguments, so nothing they need belongs to the caller while the coroutine is
 * suspended.
 */
#include "features/pactoras/providers/return_actions_provider.h"

#include "features/pactoras/providers/pactoras_provider.h"

namespace vornex {

ReturnActionState ReturnActionState::copyWith(bool busy, std::optional<QString> lastAction,
                                              std::optional<QString> error, bool clearError) const {
    ReturnActionState next;
    next.busy = busy;
    next.lastAction = lastAction ? std::move(lastAction) : this->lastAction;
    next.error = clearError ? std::nullopt : std::move(error);
    return next;
}

QCoro::Task<bool> ReturnActionsNotifier::request(QString reason) {
    return _run(QStringLiteral("request"), [paID = _paID, reason](PactoraRepository& r) {
        return r.requestReturn(paID, reason);
    });
}

QCoro::Task<bool> ReturnActionsNotifier::advance(qint64 returnStep,
                                                 std::optional<QString> tracking) {
    return _run(QStringLiteral("advance"),
                [paID = _paID, returnStep, tracking](PactoraRepository& r) {
                    return r.advanceReturnStep(paID, returnStep, tracking);
                });
}

QCoro::Task<bool> ReturnActionsNotifier::reject(QString reason) {
    return _run(QStringLiteral("reject"), [paID = _paID, reason](PactoraRepository& r) {
        return r.rejectReturn(paID, reason);
    });
}

QCoro::Task<bool> ReturnActionsNotifier::approve() {
    return _run(QStringLiteral("approve"),
                [paID = _paID](PactoraRepository& r) { return r.approveReturn(paID); });
}

QCoro::Task<bool> ReturnActionsNotifier::_run(QString action, Call call) {
    const AliveToken alive = aliveToken();
    setState(state().copyWith(true, action, std::nullopt, true));
    ReturnActionResponse response;
    try {
        PactoraRepository& repository = *ref().read(pactoraRepositoryProvider);
        response = co_await call(repository);
    } catch (const std::exception& e) {
        // A thrown exception becomes an ordinary failed response, so both kinds of failure take
        // the same path below.
        response = {.success = false, .error = QString::fromUtf8(e.what())};
    }
    // The notifier may be disposed during the await; the caller still gets the answer, but the
    // state is not touched.
    if (!alive) co_return response.success;
    if (response.success) {
        // Success also drops lastAction, which copyWith could not do.
        setState({});
        co_return true;
    }
    // A missing or empty error text gets a general one, so a failed action leaves something to
    // show.
    const bool said = response.error && !response.error->isEmpty();
    setState(
        state().copyWith(false, action, said ? *response.error : QStringLiteral("Request failed")));
    co_return false;
}

}  // namespace vornex
