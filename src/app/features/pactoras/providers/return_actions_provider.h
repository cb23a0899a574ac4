#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>

#include "core/services/vorn_api_pactora_types.h"
#include "data/repositories/pactora_repository.h"
#include "platform/state/notifier.h"

namespace vornex {

struct ReturnActionState {
    bool busy = false;
    // "request", "advance", "reject" or "approve": running, or the last that failed.
    std::optional<QString> lastAction;
    std::optional<QString> error;

    // lastAction is kept when not given; error is replaced, and clearError wins.
    ReturnActionState copyWith(bool busy, std::optional<QString> lastAction = std::nullopt,
                               std::optional<QString> error = std::nullopt,
                               bool clearError = false) const;

    bool operator==(const ReturnActionState&) const = default;
};

// A deal's return flow. No failure escapes: each action answers false and
// leaves its text in the state until the next action starts.
class ReturnActionsNotifier : public Notifier<ReturnActionState> {
public:
    explicit ReturnActionsNotifier(QString paID) : _paID(std::move(paID)) {}

    const QString& paID() const { return _paID; }

    QCoro::Task<bool> request(QString reason);
    QCoro::Task<bool> advance(qint64 returnStep, std::optional<QString> tracking = std::nullopt);
    QCoro::Task<bool> reject(QString reason);
    QCoro::Task<bool> approve();

protected:
    ReturnActionState build() override { return {}; }

private:
    using Call = std::function<QCoro::Task<ReturnActionResponse>(PactoraRepository&)>;
    QCoro::Task<bool> _run(QString action, Call call);

    QString _paID;
};

// Keyed by the deal's document id.
inline const NotifierProviderFamily<QString, ReturnActionsNotifier> returnActionsProvider(
    ProviderOptions{.autoDispose = true});

}  // namespace vornex
