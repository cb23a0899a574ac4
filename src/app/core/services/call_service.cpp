#include "core/services/call_service.h"

#include <QDebug>
#include <stdexcept>

#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firestore.h"

namespace vornex {
namespace {

CallService* installed = nullptr;

void print(const QString& line) {
    qDebug().noquote() << line;
}

}  // namespace

CallService& CallService::instance() {
    if (!installed) throw std::logic_error("CallService used before start-up installed it");
    return *installed;
}

void CallService::setInstance(CallService* service) {
    installed = service;
}

CallService::CallService(Collaborators collaborators, QObject* parent)
    : QObject(parent), _c(collaborators) {}

QCoro::Task<> CallService::initialize() {
    print(QStringLiteral("CallService.initialize: call set-up skipped on this platform"));
    co_return;
}

QCoro::Task<> CallService::startCall(QString, QString) {
    print(QStringLiteral("CallService.startCall: not supported on macOS"));
    co_return;
}

QCoro::Task<> CallService::answerCall() {
    co_return;
}

QCoro::Task<> CallService::declineCall() {
    co_return;
}

QCoro::Task<> CallService::endCall() {
    co_return;
}

QCoro::Task<std::vector<CallModel>> CallService::getCallHistory(QString chatId) {
    try {
        const std::optional<QString> uid = signedInUid();
        if (!uid) throw std::runtime_error("No signed-in user");
        const firestore::Query query =
            _c.firestore.collection(QStringLiteral("calls"))
                .where(QStringLiteral("callerId"), firestore::FilterOperator::EqualTo,
                       firestore::Value(*uid))
                .where(QStringLiteral("chatId"), firestore::FilterOperator::EqualTo,
                       firestore::Value(chatId))
                .orderBy(QStringLiteral("startTime"), true)
                .limit(historyLimit);
        const firestore::QuerySnapshot snapshot = co_await query.get();
        std::vector<CallModel> calls;
        calls.reserve(snapshot.docs.size());
        for (const firestore::DocumentSnapshot& doc : snapshot.docs)
            calls.push_back(CallModel::fromFirestore(doc.data, doc.id, _c.clock));
        co_return calls;
    } catch (const std::exception& e) {
        print(QStringLiteral("Error getting call history: ") + QString::fromUtf8(e.what()));
    }
    co_return {};
}

std::optional<QString> CallService::signedInUid() const {
    const std::optional<firebase::AuthUser> user = _c.auth.currentUser();
    if (!user) return std::nullopt;
    return user->uid;
}

void CallService::dispose() {
    onIncomingCall = nullptr;
    disconnect(this, &CallService::changed, nullptr, nullptr);
}

void CallService::setCallForTesting(std::optional<CallModel> call, CallStatus status) {
    _currentCall = std::move(call);
    _callStatus = status;
    emit changed();
}

void CallService::raiseIncomingCallForTesting(const CallModel& call) {
    if (onIncomingCall) onIncomingCall(call);
}

}  // namespace vornex
