#pragma once

#include <curl/curl.h>

#include <QObject>
#include <QTimer>
#include <functional>
#include <unordered_map>

namespace vornex::platform {

// Runs libcurl transfers on the event loop of the thread that made it: one
// multi handle, a socket notifier for each socket and direction curl asks to
// watch, and one timer for curl's own time-outs. No thread of its own, and no
// limit on transfers or connections per host: every transfer starts at once.
class CurlDriver : public QObject {
public:
    // Told once how the transfer ended. Transfers still running when the
    // driver goes end with CURLE_ABORTED_BY_CALLBACK.
    using Finished = std::function<void(CURLcode)>;

    CurlDriver();
    ~CurlDriver() override;
    CurlDriver(const CurlDriver&) = delete;
    CurlDriver& operator=(const CurlDriver&) = delete;

    void start(CURL* easy, Finished finished);
    // Stops a running transfer without telling its Finished; does nothing for
    // one that has already ended.
    void cancel(CURL* easy);

private:
    class Watch;

    static int onSocket(CURL* easy, curl_socket_t socket, int what, void* driver, void* watch);
    static int onTimer(CURLM* multi, long timeoutMs, void* driver);
    void act(curl_socket_t socket, int events);
    void collectFinished();
    // Takes the handle out of the multi handle and the shared caches, so that
    // it may outlive the driver.
    void release(CURL* easy);

    CURLM* _multi;
    // TLS sessions and resolved names, reused by the transfers that follow.
    CURLSH* _share;
    QTimer _timer;
    std::unordered_map<CURL*, Finished> _running;
};

}  // namespace vornex::platform
