/*
 * Sends HTTP requests through libcurl and resumes the awaiting coroutine when the transfer ends.
 * send() and sendMultipart() have prepare() check the URL and set the common options, add a body
 * or a form, and pass the transfer to _perform(), which runs it against a deadline. HttpTransfer
 * owns what curl refers to by raw pointer, so it stays in _perform()'s frame until curl has let go
 * of the handle. An HTTP error status comes back as an ordinary response; refused requests,
 * transport errors and time-outs throw HttpFailure.
 */
#include <curl/curl.h>

#include <QFile>
#include <QPointer>
#include <QTimer>

#include "platform/async/completer.h"
#include "platform/http/curl/curl_driver.h"
#include "platform/http/http_client.h"

namespace vornex::platform {

// One request in flight and what it holds on to.
struct HttpTransfer {
    CURL* easy = curl_easy_init();
    QString host;
    curl_slist* headers = nullptr;
    curl_mime* form = nullptr;
    // curl reads the body from here without copying it, so it must not change while the transfer
    // runs.
    QByteArray body;
    std::unique_ptr<QFile> file;
    QByteArray received;
    QList<std::pair<QByteArray, QByteArray>> receivedHeaders;
    // Set by onHeaderLine() once the final reply's head is complete; from then on an untilHead
    // deadline no longer applies.
    bool headReceived = false;
    // curl writes its error text here through a stored pointer, one reason the struct cannot be
    // copied and is kept on the heap.
    char detail[CURL_ERROR_SIZE] = {};

    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() {
        // The easy handle goes first, as it still refers to the form and the headers. The body and
        // the file are members and go after this destructor's body has run.
        curl_easy_cleanup(easy);
        curl_mime_free(form);
        curl_slist_free_all(headers);
    }

    void addHeader(const QByteArray& line) {
        headers = curl_slist_append(headers, line.constData());
    }
};

namespace {

size_t onBody(char* data, size_t size, size_t count, void* transfer) {
    static_cast<HttpTransfer*>(transfer)->received.append(data, qsizetype(size * count));
    // Any other count would make curl fail the transfer. A reply may arrive in many pieces, so
    // they are appended.
    return size * count;
}

// The blank line after a final (not 1xx) status ends the reply's head. Each
// status line starts a head of its own, so only the final reply's headers stay.
size_t onHeaderLine(char* data, size_t size, size_t count, void* transfer) {
    auto& t = *static_cast<HttpTransfer*>(transfer);
    const QByteArrayView line(data, qsizetype(size * count));
    if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200) t.headReceived = true;
    } else if (line.startsWith("HTTP/")) {
        t.receivedHeaders.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        t.receivedHeaders.emplaceBack(line.first(colon).toByteArray().trimmed(),
                                      line.sliced(colon + 1).toByteArray().trimmed());
    }
    return size * count;
}

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    const qint64 read = static_cast<QFile*>(file)->read(buffer, qint64(size * count));
    // Zero tells curl the data has ended, so a read error must become an abort rather than pass
    // for a short file.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

int seekFile(void* file, curl_off_t offset, int origin) {
    // curl seeks to rewind the file when it has to send the body again; only positions counted
    // from the start are supported.
    if (origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
    return static_cast<QFile*>(file)->seek(offset) ? CURL_SEEKFUNC_OK : CURL_SEEKFUNC_FAIL;
}

bool hasHeader(const HttpRequest& request, QByteArrayView name) {
    for (const auto& header : request.headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// What the user reads after "Network error: ": curl's own detail, led by
// the words that tell a connection problem.
QString failureText(CURLcode code, const HttpTransfer& transfer) {
    // curl does not fill the buffer for every error, so an empty one falls back to the general
    // text for the code.
    const QString detail = transfer.detail[0] ? QString::fromUtf8(transfer.detail)
                                              : QString::fromUtf8(curl_easy_strerror(code));
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("Failed host lookup: ") + transfer.host;
        case CURLE_COULDNT_RESOLVE_PROXY:
            return QStringLiteral("Failed host lookup: ") + detail;
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("Connection failed: ") + detail;
        case CURLE_GOT_NOTHING:
            return QStringLiteral("Connection closed before a reply");
        case CURLE_PARTIAL_FILE:
            return QStringLiteral("Connection closed before the reply's end: ") + detail;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            return QStringLiteral("Connection lost: ") + detail;
        case CURLE_ABORTED_BY_CALLBACK:
            return QStringLiteral("Connection closed: the HTTP client was shut down");
        default:
            return detail;
    }
}

// Everything a request shares, whatever its body.
std::unique_ptr<HttpTransfer> prepare(const HttpRequest& request) {
    const QUrl& url = request.url;
    const QString scheme = url.scheme().toLower();
    // The URL is checked before any curl handle exists. Since the callers are coroutines, these
    // exceptions reach whoever awaits their task.
    if (!url.isValid()) throw HttpFailure("Invalid URL: " + url.errorString().toStdString());
    if (url.host().isEmpty()) throw HttpFailure("Invalid URL: no host");
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        throw HttpFailure("Refused: plain http to " + url.host().toStdString() +
                          " (only https, or http to this machine)");
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw HttpFailure("Refused: " + scheme.toStdString() + " is neither http nor https");

    auto transfer = std::make_unique<HttpTransfer>();
    if (!transfer->easy) throw HttpFailure("HTTP client could not start a request");
    transfer->host = url.host();
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.toEncoded(QUrl::RemoveFragment).constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // The path goes out as built: no dot segments folded into another path.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // A redirect is returned as the reply, so curl does not go on to an address that the checks
    // above have not seen.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every encoding this libcurl decodes; replies arrive decoded.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (isLoopbackHost(url.host())) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->detail);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    // These raw pointers stay valid when the unique_ptr is moved on, because the struct itself
    // does not move.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());

    const bool write = request.method != "GET" && request.method != "HEAD";
    if (write) {
        // curl repeats a request by itself when a reused connection turns out to be dead. A write
        // takes a new connection, so it is not sent twice that way, and leaves none behind for
        // reuse.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    }
    for (const auto& [name, value] : request.headers) {
        // A line break would end the header and start one of the sender's choosing.
        for (const QByteArray& part : {name, value})
            if (part.contains('\r') || part.contains('\n') || part.contains('\0'))
                throw HttpFailure("Refused: the header " +
                                  name.left(64).simplified().toStdString() + " holds a line break");
        // In curl's header lists "Name:" with nothing after it removes a header, while "Name;"
        // sends it empty. An empty X-Tag therefore goes in as "X-Tag;" and goes out as "X-Tag:".
        transfer->addHeader(value.isEmpty() ? name + ';' : name + ": " + value);
    }
    // curl's own defaults that HTTP does not need: "Accept: */*", and
    // "Expect: 100-continue", which would hold a large body back for a second.
    transfer->addHeader("Accept:");
    transfer->addHeader("Expect:");
    return transfer;
}

}  // namespace

// HttpClient's engine over libcurl, on the event loop of the thread that made it.
class CurlHttpTransport final : public HttpTransport {
public:
    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    QCoro::Task<HttpResponse> sendMultipart(HttpRequest request, MultipartFile file) override;

private:
    // wholeReply limits the time up to the end of the body, untilHead only up to the end of the
    // final reply's headers, after which the body may take longer.
    enum class Deadline { wholeReply, untilHead };

    QCoro::Task<HttpResponse> _perform(std::unique_ptr<HttpTransfer> transfer,
                                       std::chrono::milliseconds limit, Deadline deadline);

    // Made with the transport and bound to that thread's event loop. Destroying it ends the
    // running transfers, and their coroutines then throw.
    std::unique_ptr<CurlDriver> _driver = std::make_unique<CurlDriver>();
};

QCoro::Task<HttpResponse> CurlHttpTransport::send(HttpRequest request) {
    std::unique_ptr<HttpTransfer> transfer = prepare(request);
    CURL* easy = transfer->easy;
    const QByteArray& method = request.method;
    // These methods send a body even when the request has none, so the server sees an explicit
    // length of zero.
    const bool bodyExpected = method == "POST" || method == "PUT" || method == "PATCH";
    if (request.body || bodyExpected) {
        transfer->body = request.body.value_or(QByteArray());
        // The size is given explicitly, so a body may contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(transfer->body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.constData());
        // Setting the post fields makes the request a POST; only the method's name is replaced, so
        // a DELETE with a body is still sent as DELETE with that body.
        if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        // Otherwise curl would call the body a url-encoded form.
        if (!hasHeader(request, "Content-Type")) transfer->addHeader("Content-Type:");
    } else if (method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        // Tells curl not to wait for a body, even when the reply's headers announce a length.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    // Set after the last addHeader(), so that curl gets the complete list.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    co_return co_await _perform(std::move(transfer), request.timeout, Deadline::wholeReply);
}

QCoro::Task<HttpResponse> CurlHttpTransport::sendMultipart(HttpRequest request,
                                                           MultipartFile file) {
    // Set before prepare(), which treats the request as a write because of it.
    request.method = "POST";
    std::unique_ptr<HttpTransfer> transfer = prepare(request);
    transfer->file = std::make_unique<QFile>(file.path);
    if (!transfer->file->open(QIODevice::ReadOnly))
        throw HttpFailure(QStringLiteral("Cannot open file %1: %2")
                              .arg(file.path, transfer->file->errorString())
                              .toStdString());
    // curl writes the part's names quoted, escaping a quote, CR and LF as
    // %22, %0D and %0A and nothing else, as browsers do.
    transfer->form = curl_mime_init(transfer->easy);
    curl_mimepart* part = curl_mime_addpart(transfer->form);
    curl_mime_name(part, file.fieldName.constData());
    curl_mime_filename(part, file.fileName.toUtf8().constData());
    curl_mime_type(part, file.contentType.constData());
    // The size lets curl announce the length in advance. No free callback is passed, because the
    // transfer owns the file and keeps it open while curl reads.
    curl_mime_data_cb(part, curl_off_t(transfer->file->size()), &readFile, &seekFile, nullptr,
                      transfer->file.get());
    curl_easy_setopt(transfer->easy, CURLOPT_MIMEPOST, transfer->form);
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPHEADER, transfer->headers);
    co_return co_await _perform(std::move(transfer), request.timeout, Deadline::untilHead);
}

QCoro::Task<HttpResponse> CurlHttpTransport::_perform(std::unique_ptr<HttpTransfer> transfer,
                                                      std::chrono::milliseconds limit,
                                                      Deadline deadline) {
    Completer<CURLcode> ended;
    // The timer may fire after the transport and its driver are gone, so the driver is checked
    // before use.
    QPointer<CurlDriver> driver(_driver.get());
    bool timedOut = false;
    // Declared after the locals its slot refers to, so it is destroyed before them.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The transfer may have ended while this coroutine has not yet resumed; its result then
        // stands.
        if (ended.isCompleted()) return;
        if (deadline == Deadline::untilHead && transfer->headReceived) return;
        // Tells this deadline apart from a time-out of curl's own, which is reported through
        // failureText().
        timedOut = true;
        // Cancelled before completing, so curl has let go of the handle when the coroutine resumes
        // and frees the transfer. cancel() does not call Finished, so the completer is completed
        // once.
        if (driver) driver->cancel(transfer->easy);
        ended.complete(CURLE_OPERATION_TIMEDOUT);
    });
    // The completer is captured by copy. If the transfer cannot start, it is completed before this
    // call returns and the await below finds the result.
    _driver->start(transfer->easy, [ended](CURLcode code) mutable { ended.complete(code); });
    timer.start(limit);

    // From here on only the frame's own data is used, as the transport may have been destroyed
    // during the wait.
    const CURLcode code = co_await ended.future();
    if (timedOut)
        throw HttpFailure(QStringLiteral("TimeoutException: %1 within %2")
                              .arg(deadline == Deadline::wholeReply
                                       ? QStringLiteral("no complete reply")
                                       : QStringLiteral("no reply"),
                                   durationText(limit))
                              .toStdString());
    if (code != CURLE_OK) throw HttpFailure(failureText(code, *transfer).toStdString());
    long status = 0;
    // CURLE_OK only says that a reply arrived, so a 404 or a 500 gets this far and is left to the
    // caller to judge.
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response{int(status), std::move(transfer->received),
                          std::move(transfer->receivedHeaders)};
    co_return response;
}

}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::HttpTransport* vornexHttpTransport() {
    // Each call makes a new transport, which the caller owns. Call it on the thread whose event
    // loop is to run the transfers.
    return new vornex::platform::CurlHttpTransport;
}
