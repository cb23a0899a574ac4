// The deal streams as a screen meets them, on a store with realistic rows: the
// first list of a deal's 10,000 cached messages, the list again after one more
// message is cached, and the cached page of the open-deals list of a user with
// 1,000 cached deals. Each time runs from the call (or the write) to the list
// reaching its listener.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <functional>

#include "bench_support.h"
#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "data/database/app_database.h"
#include "data/repositories/pactora_repository.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"

using namespace vornex;
using namespace vornex::bench;

namespace {

constexpr int messageCount = 10'000;
constexpr int dealCount = 1'000;
const QString benchDeal = QStringLiteral("4242");
const QDateTime start = QDateTime(QDate(2025, 1, 1), QTime(9, 0));

db::PactoraMessagesCompanion message(int i) {
    auto m = db::PactoraMessagesCompanion::insert(
        benchDeal + u'-' + QString::number(i), benchDeal,
        i % 2 ? QStringLiteral("m-seller") : benchUser,
        i % 2 ? QStringLiteral("FALCON") : QStringLiteral("KITE"),
        i % 2 ? QStringLiteral("seller") : QStringLiteral("buyer"),
        QStringLiteral("Message %1 about the quadcopter frame, its props and the shipping").arg(i));
    m.type = QStringLiteral("text");
    m.timestamp = start.addSecs(i);
    m.status = QStringLiteral("sent");
    m.isOptimistic = false;
    if (i % 3 == 0)
        m.reactionsJson = QStringLiteral(R"({"👍":["uid-bench","uid-seller"],"🔥":["uid-seller"]})");
    if (i % 10 == 0) {
        m.type = QStringLiteral("image");
        m.mediaUrlsJson =
            QStringLiteral(R"(["https://cdn.example/pactora/4242/step_2_%1.jpg"])").arg(i);
    }
    return m;
}

// The repository over a store that holds the rows above.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> store;
    firestore::LocalFirestore firestore;
    SignedIn auth;
    platform::InMemorySecureStorage secureStorage;
    platform::HttpClient http;
    RetryQueueService retryQueue{Clock::system()};
    std::unique_ptr<VornApiService> api;
    std::unique_ptr<PactoraRepository> repository;

    World() {
        store = std::make_unique<AppDatabase>(
            AppDatabase::Location{dir.filePath(QStringLiteral("vornex.db")), dir.path()});
        wait(store->ensurePactoraTablesExist());
        std::vector<db::PactoraMessagesCompanion> messages;
        for (int i = 0; i < messageCount; ++i) messages.push_back(message(i));
        wait(store->cachePactoraMessages(std::move(messages)));
        std::vector<db::PactoraGroupsCompanion> deals;
        for (int i = 0; i < dealCount; ++i) deals.push_back(cachedDeal(i, start, i % 5 == 0));
        wait(store->cachePactoraGroups(std::move(deals)));

        api = std::make_unique<VornApiService>(VornApiService::Collaborators{
            http, secureStorage, auth, Clock::system(), QStringLiteral("https://api.example/")});
        repository = std::make_unique<PactoraRepository>(PactoraRepository::Collaborators{
            firestore, auth, *store, *api, retryQueue, Clock::system()});
    }
};

// Made at first use and gone before the application object.
std::unique_ptr<World> theWorld;
World& world() {
    if (!theWorld) theWorld = std::make_unique<World>();
    return *theWorld;
}

template <typename T>
size_t firstValueSize(const Stream<T>& stream, const std::function<size_t(const T&)>& size) {
    std::optional<size_t> got;
    const Subscription listening = stream.listen([&](const T& value) {
        if (!got) got = size(value);
    });
    spinUntil([&] { return got.has_value(); });
    return *got;
}

void BM_WatchMessages_FirstList(benchmark::State& state) {
    World& w = world();
    // The deal's live listener takes no part: the first list is the cache's.
    w.auth.user.reset();
    for (auto _ : state) {
        const size_t shown = firstValueSize<std::vector<PactoraMessage>>(
            w.repository->watchMessages(benchDeal), [](const auto& list) { return list.size(); });
        if (shown != size_t(messageCount)) state.SkipWithError("wrong first list");
    }
}

void BM_WatchMessages_AfterOneMoreCached(benchmark::State& state) {
    World& w = world();
    w.auth.user.reset();
    size_t lists = 0;
    size_t lastSize = 0;
    const Subscription listening =
        w.repository->watchMessages(benchDeal).listen([&](const std::vector<PactoraMessage>& list) {
            ++lists;
            lastSize = list.size();
        });
    spinUntil([&] { return lists >= 1; });
    int round = 0;
    for (auto _ : state) {
        // One message more, under the same id each round: the deal keeps 10,001.
        auto extra = message(messageCount);
        extra.content = QStringLiteral("Round %1").arg(++round);
        const size_t before = lists;
        wait(w.store->cachePactoraMessage(std::move(extra)));
        spinUntil([&] { return lists > before; });
        if (lastSize != size_t(messageCount + 1)) state.SkipWithError("wrong list");
    }
}

void BM_WatchActivePactoras_CachedPage(benchmark::State& state) {
    World& w = world();
    w.auth.user = firebase::AuthUser{QStringLiteral("uid-bench")};
    for (auto _ : state) {
        const size_t shown = firstValueSize<PactoraRepository::PactoraPage>(
            w.repository->watchActivePactoras(20), [](const PactoraRepository::PactoraPage& page) {
                return page.live ? 0 : page.deals.size();
            });
        if (shown != 20) state.SkipWithError("wrong cached page");
    }
}

// The store's work runs on its connection's thread: the times are real time,
// with the process's CPU time (all threads) beside them.
void timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime()
        ->Repetitions(10)
        ->DisplayAggregatesOnly(true);
}

BENCHMARK(BM_WatchMessages_FirstList)->Apply(timed);
BENCHMARK(BM_WatchMessages_AfterOneMoreCached)->Apply(timed);
BENCHMARK(BM_WatchActivePactoras_CachedPage)->Apply(timed);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWorld.reset();
    return 0;
}
