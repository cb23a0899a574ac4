/*
 * Lets curl drive its transfers from Qt events. curl names the sockets and the time-out it wants
 * through onSocket() and onTimer(); the notifiers and the timer then report back through act(),
 * which lets curl work and collects what has ended. _running pairs a handle with its Finished, and
 * whoever takes the entry out settles the transfer, so a Finished is called at most once.
 * Everything happens on the driver's thread.
 */
#include "platform/http/curl/curl_driver.h"

#include <QSocketNotifier>
#include <memory>
#include <mutex>
#include <vector>

namespace vornex::platform {

// The notifiers of one socket. curl may close the socket, and the system give
// its number to a new one, while a notifier of the old one is still emitting:
// so a watch is switched off at once and deleted later.
class CurlDriver::Watch : public QObject {
public:
    Watch(CurlDriver& driver, curl_socket_t socket) : _driver(driver), _socket(socket) {}

    // Takes the full set of directions wanted now: a change from CURL_POLL_INOUT to CURL_POLL_OUT
    // switches the read notifier off.
    void want(int what) {
        enable(_read, QSocketNotifier::Read, CURL_CSELECT_IN,
               what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        enable(_write, QSocketNotifier::Write, CURL_CSELECT_OUT,
               what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    }

    void retire() {
        if (_read) _read->setEnabled(false);
        if (_write) _write->setEnabled(false);
        deleteLater();
    }

private:
    void enable(QSocketNotifier*& notifier, QSocketNotifier::Type type, int event, bool on) {
        if (!notifier) {
            if (!on) return;
            notifier = new QSocketNotifier(_socket, type, this);
            QObject::connect(notifier, &QSocketNotifier::activated, this,
                             [this, event] { _driver.act(_socket, event); });
        }
        notifier->setEnabled(on);
    }

    CurlDriver& _driver;
    curl_socket_t _socket;
    QSocketNotifier* _read = nullptr;
    QSocketNotifier* _write = nullptr;
};

CurlDriver::CurlDriver() {
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    _multi = curl_multi_init();
    _share = curl_share_init();
    // No lock callbacks are set on the share, so only handles used on this thread may join it.
    curl_share_setopt(_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocket);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimer);
    curl_multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
    _timer.setSingleShot(true);
    QObject::connect(&_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlDriver::~CurlDriver() {
    // _running is emptied first, so a Finished that calls cancel() finds no entry; the handle is
    // released before the call, so a Finished may also free it.
    for (auto& [easy, finished] : std::exchange(_running, {})) {
        release(easy);
        finished(CURLE_ABORTED_BY_CALLBACK);
    }
    // The watches die with the driver; closing cached connections needs no more of them.
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(_multi);
    // Last, because curl refuses to free a share that is still in use.
    curl_share_cleanup(_share);
}

void CurlDriver::start(CURL* easy, Finished finished) {
    curl_easy_setopt(easy, CURLOPT_SHARE, _share);
    _running.emplace(easy, std::move(finished));
    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
        // The handle never joined the multi handle, so only the share is undone. Finished is
        // called here before start() returns, and callers must be ready for that.
        auto failed = _running.extract(easy);
        curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
        failed.mapped()(CURLE_FAILED_INIT);
    }
}

void CurlDriver::cancel(CURL* easy) {
    // Transfers that end together are taken out before the first of them is told, so cancelling
    // one from another's Finished comes too late and it is still told.
    if (_running.erase(easy) == 0) return;
    release(easy);
}

void CurlDriver::release(CURL* easy) {
    curl_multi_remove_handle(_multi, easy);
    curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
}

int CurlDriver::onSocket(CURL*, curl_socket_t socket, int what, void* driver, void* watch) {
    auto& self = *static_cast<CurlDriver*>(driver);
    auto* current = static_cast<Watch*>(watch);
    if (what == CURL_POLL_REMOVE) {
        if (current) current->retire();
        // Clears curl's pointer to the retired watch, so that a new socket with the same number
        // gets a watch of its own.
        curl_multi_assign(self._multi, socket, nullptr);
        return 0;
    }
    if (!current) {
        current = new Watch(self, socket);
        // Owned by the driver, so watches curl has not removed go with it.
        current->setParent(&self);
        curl_multi_assign(self._multi, socket, current);
    }
    current->want(what);
    return 0;
}

int CurlDriver::onTimer(CURLM*, long timeoutMs, void* driver) {
    auto& self = *static_cast<CurlDriver*>(driver);
    // A negative value means curl wants no timer. Zero fires on a later turn of the event loop,
    // which keeps curl from being entered again inside its own callback.
    if (timeoutMs < 0)
        self._timer.stop();
    else
        self._timer.start(int(timeoutMs));
    return 0;
}

void CurlDriver::act(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(_multi, socket, events, &running);
    collectFinished();
}

void CurlDriver::collectFinished() {
    std::vector<std::pair<Finished, CURLcode>> ended;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Handle and result are copied out before release(), since the message does not survive
        // removing the handle.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto node = _running.extract(easy);
        release(easy);
        if (node) ended.emplace_back(std::move(node.mapped()), result);
    }
    // Told after the multi handle is settled: a Finished may start a transfer.
    for (auto& [finished, result] : ended) finished(result);
}

}  // namespace vornex::platform
