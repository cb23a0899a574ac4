// The sample service's HTTP core in a process of its own, for tests that
// lower its open-file limit: `http_server_child <open-file limit> <connection cap>`.
// It answers every request with 200 {"ok": true} and prints its port and the
// number of descriptors left for connections; then, for each line "count" on
// its input, the number of connections it holds. It ends when its input closes.
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "sample/http/http_server.h"

using namespace vornex;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: http_server_child <open-file limit> <connection cap>\n");
        return 2;
    }
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::strtoul(argv[1], nullptr, 10);
    if (::setrlimit(RLIMIT_NOFILE, &files) != 0) {
        std::perror("setrlimit");
        return 2;
    }

    QCoreApplication app(argc, argv);
    sample::HttpServer::Limits limits;
    limits.maxConnections = std::atoi(argv[2]);
    // Idle connections stay until the test closes them.
    limits.headTimeout = std::chrono::minutes(10);
    sample::HttpServer server(
        [](const sample::HttpRequest&, sample::HttpExchange exchange) {
            exchange.respond(sample::HttpResponse::json(200, Json{{"ok", true}}));
        },
        limits);
    // The listing's own descriptor is among the entries.
    const qsizetype used = QDir(QStringLiteral("/proc/self/fd"))
                               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                               .size() -
                           1;
    std::printf("%u %lld\n", unsigned(server.port()),
                static_cast<long long>(files.rlim_cur) - used);
    std::fflush(stdout);

    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            commands.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        input.append(bytes, count);
        for (qsizetype end; (end = input.indexOf('\n')) >= 0; input.remove(0, end + 1)) {
            if (input.first(end) == "count") std::printf("%d\n", server.connectionCount());
        }
        std::fflush(stdout);
    });
    return app.exec();
}
