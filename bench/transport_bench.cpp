// The HTTP transport beside bare QNetworkAccessManager doing the same work:
// 1,000 small GET requests to the fake backend, 50 at a time, with replies
// that close their connection and with replies that keep it open. The
// backend runs on a thread of its own. Prints requests per second and, last,
// the transport's rate as a multiple of the bare one.
#include <benchmark/benchmark.h>
#include <qcoro/qcoronetworkreply.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>
#include <cstdio>
#include <map>
#include <vector>

#include "bench_support.h"
#include "platform/http/http_client.h"
#include "support/fake_backend.h"

using namespace vornex;
using vornex::bench::wait;

namespace {

constexpr int requestCount = 1000;
constexpr int atATime = 50;

// The fake backend on its own thread, so that serving is not counted against
// either client's event loop.
class Server {
public:
    Server() {
        _thread.start();
        _context.moveToThread(&_thread);
        QMetaObject::invokeMethod(
            &_context,
            [this] {
                _backend = new test::FakeBackend;
                const Json item{{"id", "a1"}, {"title", "Quad frame"}, {"price", 1500.0}};
                _backend->on("GET", "bench/close", {test::FakeReply::json(200, item)});
                _backend->on("GET", "bench/keep", {test::FakeReply::json(200, item).keepAlive()});
                _baseUrl = _backend->baseUrl();
            },
            Qt::BlockingQueuedConnection);
    }

    ~Server() {
        QMetaObject::invokeMethod(
            &_context, [this] { delete _backend; }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }

    QUrl url(bool keepAlive) const {
        return QUrl(_baseUrl + (keepAlive ? "bench/keep" : "bench/close"));
    }

private:
    QThread _thread;
    QObject _context;
    test::FakeBackend* _backend = nullptr;
    QString _baseUrl;
};

Server& server() {
    static Server instance;
    return instance;
}

QCoro::Task<int> transportWorker(platform::HttpClient& client, QUrl url, int count) {
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        // A named request: GCC 12 destroys a braced temporary inside co_await twice.
        platform::HttpRequest request{.method = "GET", .url = url};
        const platform::HttpResponse reply = co_await client.send(std::move(request));
        answered += reply.status == 200;
    }
    co_return answered;
}

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QCoro::Task<int> bareWorker(QNetworkAccessManager& network, QUrl url, int count) {
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<QNetworkReply, DeleteLater> reply(network.get(QNetworkRequest(url)));
        co_await reply.get();
        answered += reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }
    co_return answered;
}

// Starts the workers together and waits for them all.
template <typename Worker>
QCoro::Task<int> thousandGets(Worker worker) {
    std::vector<QCoro::Task<int>> workers;
    for (int i = 0; i < atATime; ++i) workers.push_back(worker(requestCount / atATime));
    int answered = 0;
    for (auto& running : workers) answered += co_await std::move(running);
    co_return answered;
}

void report(benchmark::State& state, int failures) {
    if (failures > 0) state.SkipWithError("some requests were not answered with 200");
    state.counters["requests/s"] =
        benchmark::Counter(double(state.iterations()) * requestCount, benchmark::Counter::kIsRate);
}

void BM_ThousandGets_Transport(benchmark::State& state) {
    const QUrl url = server().url(state.range(0) != 0);
    platform::HttpClient client;
    int failures = 0;
    for (auto _ : state) {
        const int answered =
            wait(thousandGets([&](int count) { return transportWorker(client, url, count); }));
        failures += requestCount - answered;
    }
    report(state, failures);
}

void BM_ThousandGets_BareQNetworkAccessManager(benchmark::State& state) {
    const QUrl url = server().url(state.range(0) != 0);
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    int failures = 0;
    for (auto _ : state) {
        const int answered =
            wait(thousandGets([&](int count) { return bareWorker(network, url, count); }));
        failures += requestCount - answered;
    }
    report(state, failures);
}

void timed(benchmark::internal::Benchmark* b) {
    b->ArgName("keepAlive")->Arg(0)->Arg(1);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->Repetitions(5);
}

BENCHMARK(BM_ThousandGets_Transport)->Apply(timed);
BENCHMARK(BM_ThousandGets_BareQNetworkAccessManager)->Apply(timed);

// Keeps each variant's best rate over its repetitions, the one least
// disturbed by other work on the machine, to print the transport's rate as a
// multiple of the bare one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const double rate = run.counters.at("requests/s");
            double& best = _best[run.run_name.function_name][run.run_name.args];
            best = std::max(best, rate);
        }
    }

    void printRatios() const {
        const auto& transport = _best.at("BM_ThousandGets_Transport");
        const auto& bare = _best.at("BM_ThousandGets_BareQNetworkAccessManager");
        std::printf("\n%-14s %12s %12s %8s\n", "", "transport/s", "bare/s", "ratio");
        for (const auto& [args, rate] : transport) {
            const double baseline = bare.at(args);
            std::printf("%-14s %12.0f %12.0f %8.2f\n", args.c_str(), rate, baseline,
                        rate / baseline);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> _best;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Repetitions of the two sides alternate in random order, so that drift in
    // the machine's load falls on both alike. A flag given later wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
