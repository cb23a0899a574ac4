/*
 * Passes HTTP requests on to a transport that a module supplies, created at the first request and
 * then kept for the client's life.
 */
#include "platform/http/http_client.h"

#include <exception>

#include "platform/modules/platform_module.h"

namespace vornex::platform {

std::optional<QByteArray> HttpResponse::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

HttpTransport& HttpClient::_transport() {
    if (!_loaded) {
        try {
            using Create = HttpTransport* (*)();
            const auto create =
                reinterpret_cast<Create>(moduleFunction("http", "vornexHttpTransport"));
            _loaded.reset(create());
        } catch (const std::exception& e) {
            // Nothing was stored in _loaded, so the next request tries the module again.
            throw HttpFailure(std::string("HTTP client could not start: ") + e.what());
        }
    }
    return *_loaded;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    // _transport() runs inside the coroutine, so a module that cannot be loaded fails the awaited
    // task, not the call to send.
    co_return co_await _transport().send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::sendMultipart(HttpRequest request, MultipartFile file) {
    co_return co_await _transport().sendMultipart(std::move(request), std::move(file));
}

}  // namespace vornex::platform
