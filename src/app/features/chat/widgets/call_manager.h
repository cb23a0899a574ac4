#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include "data/models/call_model.h"
#include "data/models/user_model.h"

namespace vornex {

class CallService;
class ProviderContainer;

// The root view's home: shows its child (the auth gate) unchanged. When first
// shown it starts the call service and takes its incoming calls, each shown
// over any screen in a dialog that a click outside does not close. On the
// desktop no call arrives.
class CallManager : public QWidget {
    Q_OBJECT
public:
    CallManager(QWidget* child, ProviderContainer& container, QWidget* parent = nullptr);
    ~CallManager() override;

    QWidget* child() const { return _child; }

    // The active-call destination: it has no screen here, so opening it
    // writes one line and shows nothing.
    static void openActiveCall(const QVariantMap& arguments);

    QCoro::Task<> _handleIncomingCall(CallModel call);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> _initializeCallManager();
    void _showIncomingCallScreen(const CallModel& call, const UserModel& caller);

    QWidget* _child;
    ProviderContainer& _container;
    QPointer<CallService> _service;
    bool _started = false;
};

}  // namespace vornex
