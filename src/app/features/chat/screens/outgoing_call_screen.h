#pragma once

#include <qcoro/qcorotask.h>
#include <QMetaObject>

#include "data/models/call_model.h"
#include "data/models/user_model.h"
#include "features/chat/widgets/call_page.h"
#include "platform/async/subscription.h"

namespace vornex {

class ProviderContainer;

// A call being placed: the time since the screen opened, the called user
// in a halo of the status colour, the status line of the call service's
// status, and the end-call button. It follows the service: it closes when
// the call ends, is declined, missed or fails, and on connecting goes on to
// the active call.
class OutgoingCallScreen : public CallPage {
    Q_OBJECT

public:
    OutgoingCallScreen(ProviderContainer& container, CallModel call, UserModel otherUser,
                       QWidget* parent = nullptr);
    ~OutgoingCallScreen() override;

    qint64 elapsedSeconds() const { return _elapsedSeconds; }
    CallStatus shownStatus() const { return _status; }
    CallButton* endButton() const { return _end; }

    QCoro::Task<> _endCall();
    void stop() override;

private:
    void _onServiceChanged();
    void _showStatus();
    void _close();

    ProviderContainer& _container;
    CallModel _call;
    UserModel _otherUser;
    CallStatus _status = CallStatus::initiating;
    qint64 _elapsedSeconds = 0;
    Subscription _tick;
    QMetaObject::Connection _listener;
    CallButton* _end;
};

}  // namespace vornex
