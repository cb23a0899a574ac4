#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "data/models/call_model.h"

namespace vornex {

class Clock;
namespace firebase {
class FirebaseAuth;
}
namespace firestore {
class FirebaseFirestore;
}

// Voice and video calls of a direct chat. The desktop has no calling
// backend: initialising starts nothing, placing a call only reports that it
// is not supported, answering, declining and ending do nothing, and nothing
// ever changes. What works is the call history of a chat, read from the
// `calls` documents. The call screens follow `changed`; tests and the
// gallery drive them through the seam below.
class CallService : public QObject {
    Q_OBJECT
public:
    struct Collaborators {
        firestore::FirebaseFirestore& firestore;
        firebase::FirebaseAuth& auth;
        Clock& clock;
    };

    // The process's service. The composition root installs it.
    static CallService& instance();
    static void setInstance(CallService* service);

    explicit CallService(Collaborators collaborators, QObject* parent = nullptr);

    const std::optional<CallModel>& currentCall() const { return _currentCall; }
    CallStatus callStatus() const { return _callStatus; }
    // Set by the call manager; told of each incoming call.
    std::function<void(const CallModel&)> onIncomingCall;

    virtual QCoro::Task<> initialize();
    // Prints that calls are not supported; places nothing and never fails.
    virtual QCoro::Task<> startCall(QString chatId, QString otherUserId);
    virtual QCoro::Task<> answerCall();
    virtual QCoro::Task<> declineCall();
    virtual QCoro::Task<> endCall();
    // The calls of the chat that the signed-in user placed, newest first, at
    // most 100. Any failure (none signed in, a document of the wrong form)
    // is printed and gives an empty list: the whole history, not only the
    // faulty document.
    virtual QCoro::Task<std::vector<CallModel>> getCallHistory(QString chatId);
    // The identity service's signed-in uid; none when signed out.
    virtual std::optional<QString> signedInUid() const;
    // Drops the incoming-call handler and every listener.
    void dispose();

    // The test seam, for tests and the gallery only: the app never calls it.
    void setCallForTesting(std::optional<CallModel> call, CallStatus status);
    void raiseIncomingCallForTesting(const CallModel& call);

    static constexpr int historyLimit = 100;

signals:
    void changed();

private:
    Collaborators _c;
    std::optional<CallModel> _currentCall;
    CallStatus _callStatus = CallStatus::initiating;
};

}  // namespace vornex
