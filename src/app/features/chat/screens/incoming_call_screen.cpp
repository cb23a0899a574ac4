/*
 * Answers or declines a ringing call through the call service, and turns the outcome into either a
 * closed dialog or an error message. Each button starts a coroutine that awaits the service and
 * then closes the dialog; accepting goes on to open the active call page. An exception from the
 * service leaves the dialog open and shows a snack bar with its text.
 */
#include "features/chat/screens/incoming_call_screen.h"

#include <QHBoxLayout>
#include <QPointer>

#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/call_manager.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = chat_style;

// The base class is initialised first, so it reads call and caller before the members move them
// away. The body must therefore use _call and _caller.
IncomingCallScreen::IncomingCallScreen(ProviderContainer& container, CallModel call,
                                       UserModel caller, QWidget* parent)
    : CallPage(call.type, caller, parent),
      _container(container),
      _call(std::move(call)),
      _caller(std::move(caller)) {
    setObjectName(QStringLiteral("IncomingCallScreen"));
    cornerText()->setText(QStringLiteral("Incoming call"));
    statusText()->setText(_caller.isOnline ? QStringLiteral("Online")
                                           : QStringLiteral("Last seen recently"));
    _decline = new CallButton(
        st::endCallIcon, st::callRed, st::declineSide, QStringLiteral("Decline"), [this] {
            FutureExtensions::logIgnored(_declineCall(), QStringLiteral("decline call"), {});
        });
    _decline->setObjectName(QStringLiteral("callDecline"));
    _accept = new CallButton(
        _call.type == CallType::video ? st::callVideoIcon : st::phoneIcon, st::callGreen,
        st::acceptSide, QStringLiteral("Accept"),
        [this] { FutureExtensions::logIgnored(_acceptCall(), QStringLiteral("accept call"), {}); });
    _accept->setObjectName(QStringLiteral("callAccept"));
    controls()->insertWidget(1, _decline, 0, Qt::AlignVCenter);
    controls()->insertWidget(2, _accept, 0, Qt::AlignVCenter);
}

QCoro::Task<> IncomingCallScreen::_declineCall() {
    // Turns null if the page is destroyed while the service call is pending. After the co_await no
    // member may be touched before this is checked.
    const QPointer<IncomingCallScreen> self = this;
    try {
        co_await _container.read(callServiceProvider)->declineCall();
        if (self) _closeDialog();
    } catch (const std::exception& e) {
        if (self) _report(QStringLiteral("Failed to decline call: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> IncomingCallScreen::_acceptCall() {
    const QPointer<IncomingCallScreen> self = this;
    try {
        co_await _container.read(callServiceProvider)->answerCall();
        if (!self) co_return;
        // Both ids are copied out before _closeDialog(), since closing may destroy the page
        // together with _call and _caller.
        const QVariantMap arguments{{QStringLiteral("call"), QVariant::fromValue(_call.id)},
                                    {QStringLiteral("caller"), QVariant::fromValue(_caller.id)}};
        _closeDialog();
        CallManager::openActiveCall(arguments);
    } catch (const std::exception& e) {
        if (self) _report(QStringLiteral("Failed to answer call: ") + QString::fromUtf8(e.what()));
    }
}

void IncomingCallScreen::_closeDialog() {
    stop();
    if (OverlayHost* host = OverlayHost::of(this)) host->close(this);
}

void IncomingCallScreen::_report(const QString& message) {
    // Without an overlay host above the page the message is dropped.
    if (OverlayHost* host = OverlayHost::of(this))
        FutureExtensions::logIgnored(host->showSnackBar({.message = message}),
                                     QStringLiteral("call snack bar"), {});
}

}  // namespace vornex
