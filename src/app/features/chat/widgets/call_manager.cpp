/*
 * Starts the call service once, when the root widget is first shown, and turns each call it
 * reports into a dialog over the window. The path is showEvent, then _initializeCallManager, which
 * sets the service's handler; the handler runs _handleIncomingCall to look up the caller, then
 * _showIncomingCallScreen. The coroutines hold a QPointer to the widget and test it after each
 * await, because the widget can be destroyed meanwhile.
 */
#include "features/chat/widgets/call_manager.h"

#include <QDebug>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/utils/future_extensions.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/screens/incoming_call_screen.h"
#include "platform/state/provider_container.h"

namespace vornex {
namespace {

void print(const QString& line) {
    qDebug().noquote() << line;
}

}  // namespace

CallManager::CallManager(QWidget* child, ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _child(child), _container(container) {
    setObjectName(QStringLiteral("CallManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(child);
}

CallManager::~CallManager() {
    // The service outlives the root view; it forgets this manager's handler.
    if (_service) _service->dispose();
}

void CallManager::openActiveCall(const QVariantMap&) {
    print(QStringLiteral("[CallManager] /active-call has no screen on this platform"));
}

void CallManager::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_started) return;
    // Set before the coroutine starts, since a widget gets a show event each time it is shown
    // again and a second start would initialize the service twice.
    _started = true;
    FutureExtensions::logIgnored(_initializeCallManager(), QStringLiteral("call manager"), {});
}

QCoro::Task<> CallManager::_initializeCallManager() {
    const QPointer<CallManager> self = this;
    try {
        CallService* service = _container.read(callServiceProvider);
        // Kept before the await so that the destructor can dispose the service even while it is
        // still initializing.
        _service = service;
        co_await service->initialize();
        if (!self) co_return;
        service->onIncomingCall = [self](const CallModel& call) {
            if (self)
                FutureExtensions::logIgnored(self->_handleIncomingCall(call),
                                             QStringLiteral("incoming call"), {});
        };
    } catch (const std::exception& e) {
        print(QStringLiteral("Error initializing call manager: ") + QString::fromUtf8(e.what()));
    }
}

// The call is taken by value: the coroutine frame keeps its own copy, while a reference could
// dangle once the handler has returned.
QCoro::Task<> CallManager::_handleIncomingCall(CallModel call) {
    const QPointer<CallManager> self = this;
    try {
        const ChatUserLookup lookup = _container.read(chatUserLookupProvider);
        const std::optional<UserModel> caller = co_await lookup(call.callerId);
        if (!caller || !self) co_return;
        _showIncomingCallScreen(call, *caller);
    } catch (const std::exception& e) {
        print(QStringLiteral("Error handling incoming call: ") + QString::fromUtf8(e.what()));
    }
}

void CallManager::_showIncomingCallScreen(const CallModel& call, const UserModel& caller) {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) return;
    auto* screen = new IncomingCallScreen(_container, call, caller);
    FutureExtensions::logIgnored(
        host->showDialog(screen, {.dismissible = false, .fullWindow = true}),
        QStringLiteral("incoming call screen"), {});
}

}  // namespace vornex
