/*
 * Shows an outgoing call and lets the call service decide when the page goes. A change signal
 * copies the service's status into _status, redraws the status line, halo and dots from it, and
 * then closes the page or hands over to the active call. The End button only asks the service to
 * end the call. A periodic tick drives the elapsed time, and stop() ends both the tick and the
 * listening.
 */
#include "features/chat/screens/outgoing_call_screen.h"

#include <QHBoxLayout>
#include <QPointer>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/call_format.h"
#include "features/chat/widgets/call_manager.h"
#include "platform/async/clock.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = chat_style;

OutgoingCallScreen::OutgoingCallScreen(ProviderContainer& container, CallModel call,
                                       UserModel otherUser, QWidget* parent)
    : CallPage(call.type, otherUser, parent),
      _container(container),
      _call(std::move(call)),
      _otherUser(std::move(otherUser)) {
    setObjectName(QStringLiteral("OutgoingCallScreen"));
    _end = new CallButton(
        st::endCallIcon, st::callRed, st::endCallSide, QStringLiteral("End call"),
        [this] { FutureExtensions::logIgnored(_endCall(), QStringLiteral("end call"), {}); });
    _end->setObjectName(QStringLiteral("callEnd"));
    controls()->insertWidget(1, _end, 0, Qt::AlignVCenter);

    CallService* service = _container.read(callServiceProvider);
    _status = service->callStatus();
    _listener = connect(service, &CallService::changed, this, [this] { _onServiceChanged(); });
    cornerText()->setText(call_format::elapsed(0));
    // The count is of ticks, so it reads as seconds only while st::callTick is one second; at 75
    // ticks the corner shows 01:15.
    _tick = _container.clock().schedulePeriodic(st::callTick, [this] {
        ++_elapsedSeconds;
        cornerText()->setText(call_format::elapsed(_elapsedSeconds));
    });
    _showStatus();
}

OutgoingCallScreen::~OutgoingCallScreen() {
    stop();
}

// Runs from _close() and again from the destructor, so each step here has to bear being repeated.
void OutgoingCallScreen::stop() {
    CallPage::stop();
    _tick.cancel();
    disconnect(_listener);
}

void OutgoingCallScreen::_showStatus() {
    const QColor colour = Argb(call_format::statusColour(_status)).color();
    statusText()->setText(call_format::statusText(_status));
    setStatusColour(colour);
    avatar()->setHalo(colour);
    dots()->setVisible(_status == CallStatus::connecting);
}

void OutgoingCallScreen::_onServiceChanged() {
    CallService* service = _container.read(callServiceProvider);
    _status = service->callStatus();
    _showStatus();
    switch (_status) {
        case CallStatus::connected: {
            // The arguments are put together before _close() removes the page, and nothing after
            // that call touches this object. The id is empty when the service holds no current
            // call.
            const QVariantMap arguments{
                {QStringLiteral("call"),
                 QVariant::fromValue(service->currentCall() ? service->currentCall()->id
                                                            : QString())},
                {QStringLiteral("otherUser"), QVariant::fromValue(_otherUser.id)}};
            _close();
            CallManager::openActiveCall(arguments);
            break;
        }
        case CallStatus::ended:
        case CallStatus::declined:
        case CallStatus::missed:
        case CallStatus::failed:
            _close();
            break;
        // Initiating, ringing and connecting leave the page open with the new status shown.
        default:
            break;
    }
}

QCoro::Task<> OutgoingCallScreen::_endCall() {
    // The screen closes only through the status change that follows.
    co_await _container.read(callServiceProvider)->endCall();
}

// Covered by another page or not, the screen of a call that is over goes.
void OutgoingCallScreen::_close() {
    // Listening ends before the page is removed, so a later change cannot close it twice or open
    // the active call again.
    stop();
    if (Navigator* navigator = Navigator::of(this)) navigator->remove(this);
}

}  // namespace vornex
