/*
 * Runs the start-up steps in order on the first initializeApp; calls made meanwhile wait for that
 * run and share its outcome, and once it has succeeded later calls return at once.
 */
#include "platform/firebase/local_firebase_core.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>

#include "platform/firebase/firebase_exception.h"
#include "platform/plugins/channels.h"

namespace vornex::firebase {

LocalFirebaseCore::LocalFirebaseCore(std::vector<StartupStep> startupSteps, QObject* parent)
    : Plugin(parent), _startupSteps(std::move(startupSteps)) {}

QString LocalFirebaseCore::channel() const {
    return QString::fromLatin1(platform::channels::firebaseCore);
}

QCoro::Task<> LocalFirebaseCore::initializeApp(FirebaseOptions options) {
    QPointer<LocalFirebaseCore> self(this);
    if (_state == State::Starting) {
        co_await qCoro(this, &LocalFirebaseCore::settled);
        // The signal carries no result, so the state tells a waiter how the run ended.
        if (!self || _state != State::Ready)
            throw FirebaseException(QStringLiteral("unknown"),
                                    QStringLiteral("Firebase initialisation failed"));
    }
    if (_state == State::Ready) co_return;

    _state = State::Starting;
    _options = std::move(options);
    try {
        for (const StartupStep& step : _startupSteps) {
            co_await step();
            // The list being walked belongs to this object and is gone with it.
            if (!self) co_return;
        }
    } catch (...) {
        if (self) {
            // Reset before the signal, so waiters see the failure and a later call starts again
            // from the first step.
            _state = State::NotStarted;
            Q_EMIT settled();
        }
        throw;
    }
    _state = State::Ready;
    Q_EMIT settled();
}

}  // namespace vornex::firebase
