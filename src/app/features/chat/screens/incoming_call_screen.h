#pragma once

#include <qcoro/qcorotask.h>

#include "data/models/call_model.h"
#include "data/models/user_model.h"
#include "features/chat/widgets/call_page.h"

namespace vornex {

class ProviderContainer;

// A call coming in, shown by the call manager in a dialog over any screen:
// who calls and how, "Online" or "Last seen recently", and the decline and
// accept buttons.
class IncomingCallScreen : public CallPage {
    Q_OBJECT

public:
    IncomingCallScreen(ProviderContainer& container, CallModel call, UserModel caller,
                       QWidget* parent = nullptr);

    const CallModel& call() const { return _call; }
    CallButton* declineButton() const { return _decline; }
    CallButton* acceptButton() const { return _accept; }

    QCoro::Task<> _declineCall();
    QCoro::Task<> _acceptCall();

private:
    void _closeDialog();
    void _report(const QString& message);

    ProviderContainer& _container;
    CallModel _call;
    UserModel _caller;
    CallButton* _decline;
    CallButton* _accept;
};

}  // namespace vornex
