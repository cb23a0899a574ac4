#pragma once

#include <QTest>
#include <map>
#include <memory>

#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/app_exception.h"
#include "data/database/database_service.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/async/completer.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "store/store_fixture.h"
#include "support/fake_firebase_auth.h"
#include "support/log_capture.h"

namespace vornex::test {

using namespace std::chrono_literals;
using Deals = std::vector<PactoraGroup>;
using firestore::Map;
using firestore::Value;

// The local document store, recording every commit it is asked for (those an
// injected failure refuses too); while holdWrites is set, commits wait for
// releaseWrites().
class ChatFirestore : public firestore::LocalFirestore {
public:
    using LocalFirestore::LocalFirestore;

    std::vector<std::vector<firestore::Write>> commits;
    bool holdWrites = false;
    int inFlight = 0;
    int mostInFlight = 0;

    void releaseWrites() {
        holdWrites = false;
        std::exchange(_gate, Completer<>()).complete();
    }
    // The commits with a write of this document.
    int attempts(const QString& path) const {
        int n = 0;
        for (const auto& writes : commits)
            n += std::any_of(writes.begin(), writes.end(),
                             [&](const firestore::Write& w) { return w.path == path; });
        return n;
    }

    QCoro::Task<> commit(std::vector<firestore::Write> writes) override {
        commits.push_back(writes);
        mostInFlight = std::max(mostInFlight, ++inFlight);
        bool failed = false;
        try {
            if (holdWrites) {
                const Completer<> gate = _gate;
                co_await gate.future();
            }
            co_await LocalFirestore::commit(std::move(writes));
        } catch (...) {
            failed = true;
            --inFlight;
            throw;
        }
        if (!failed) --inFlight;
    }

private:
    Completer<> _gate;
};

// The deal layer as the chat list sees it: cached deals per signed-in uid, a
// new live stream for every watch, and the preview requests it was given.
class FakeDeals : public ChatDealSource {
public:
    explicit FakeDeals(const FakeFirebaseAuth& auth) : _auth(auth) {}

    std::map<QString, Deals> cachedByUid;
    bool cacheFails = false;
    std::vector<StreamController<Deals>> lives;
    std::optional<Deals> lastLive;  // what running live deals gave last
    std::vector<QStringList> previewRequests;

    StreamController<Deals>& live() { return lives.back(); }

    QCoro::Task<Deals> getCachedPactoras() override {
        if (cacheFails) throw std::runtime_error("cache unreadable");
        const QString uid = _auth.user ? _auth.user->uid : QString();
        Deals cached = cachedByUid[uid];
        co_return cached;
    }
    Stream<Deals> watchUserPactorasRealtime() override {
        lives.push_back(StreamController<Deals>::broadcast());
        return lives.back().stream();
    }
    std::optional<Deals> lastRealtimePactoras() const override { return lastLive; }
    QCoro::Task<> batchFetchLastMessages(QStringList paIDs) override {
        previewRequests.push_back(paIDs);
        co_return;
    }

private:
    const FakeFirebaseAuth& _auth;
};

// A deal created `createdMinutesAgo`, with a last message `lastMinutesAgo`
// (none when negative) and a preview unless it is empty.
inline PactoraGroup dealOf(const QDateTime& now, const QString& id, int createdMinutesAgo,
                           int lastMinutesAgo = -1, const QString& preview = {}) {
    PactoraGroup g;
    g.id = id;
    g.paID = id.toLongLong();
    g.productTitle = QStringLiteral("Quad ") + id;
    g.buyerMongoId = QStringLiteral("m-buyer");
    g.sellerMongoId = QStringLiteral("m-seller");
    g.status = QStringLiteral("active");
    g.createdAt = now.addSecs(-60 * createdMinutesAgo);
    g.updatedAt = g.createdAt;
    if (lastMinutesAgo >= 0) g.lastMessageAt = now.addSecs(-60 * lastMinutesAgo);
    if (!preview.isEmpty()) g.lastMessageContent = preview;
    return g;
}

// The chat repository over a store of its own, the local document store, the
// fake Firebase Authentication, the fake deal layer and the manual clock;
// message ids are m1, m2, … in order. A user repository over the same.
class ChatTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        await(databaseService.initialize());
        api = std::make_unique<VornApiService>(VornApiService::Collaborators{
            http, storage, auth, clock, QStringLiteral("http://127.0.0.1:9/"), {.request = 5s}});
        pactoras = std::make_unique<PactoraRepository>(
            PactoraRepository::Collaborators{firestore, auth, *store, *api, retryQueue, clock});
        users = std::make_unique<UserRepository>(UserRepository::Collaborators{
            auth, firestore, databaseService, *api, *pactoras, clock});
        chats = std::make_unique<ChatRepository>(
            ChatRepository::Collaborators{databaseService, firestore, auth, deals, clock,
                                          [this] { return QStringLiteral("m%1").arg(++_ids); }});
    }

    QList<QString> paths(const std::vector<firestore::Write>& writes) const {
        QList<QString> list;
        for (const auto& w : writes) list << w.path;
        return list;
    }
    firestore::DocumentSnapshot document(const QString& path) {
        return await(firestore.LocalFirestore::getDocument(path));
    }
    std::optional<db::Message> row(const QString& id) { return await(store->getMessageById(id)); }
    std::vector<db::OutboundQueueData> queue() {
        return await(store->connection().run([](platform::Database& db) {
            platform::Statement s = db.query(QStringLiteral("SELECT * FROM outbound_queue"));
            return db::readAll<db::OutboundQueueData>(s);
        }));
    }

    MessageModel send(const QString& content,
                      const QString& chatId = QStringLiteral("direct_a_b")) {
        return await(chats->sendMessage(chatId, content, std::nullopt, std::nullopt,
                                        QStringLiteral("a"), MessageType::text));
    }
    // Waits until n drains in all have ended.
    bool drained(int n) {
        return QTest::qWaitFor(
            [&] { return log.lines.count("✅ processOutboundQueue completed") >= n; });
    }
    // The failure's message; empty when the work succeeded.
    template <typename T>
    static QString failureOf(QCoro::Task<T> task) {
        try {
            await(std::move(task));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    LogCapture log;
    FakeFirebaseAuth auth;
    ChatFirestore firestore{clock};
    FakeDeals deals{auth};
    platform::HttpClient http;
    platform::InMemorySecureStorage storage;
    RetryQueueService retryQueue{clock};
    DatabaseService databaseService{[this]() -> AppDatabase& { return *store; }, clock};
    std::unique_ptr<VornApiService> api;
    std::unique_ptr<PactoraRepository> pactoras;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<ChatRepository> chats;

private:
    int _ids = 0;
};

// Everything a stream delivers, in order, while it is listened to.
template <typename T>
class Recorded {
public:
    explicit Recorded(const Stream<T>& stream)
        : _subscription(stream.listen([this](const T& v) { values.push_back(v); },
                                      [this](const std::exception_ptr&) { ++errors; },
                                      [this] { done = true; })) {}

    bool waitFor(size_t n) {
        return QTest::qWaitFor([&] { return values.size() >= n; });
    }

    std::vector<T> values;
    int errors = 0;
    bool done = false;

private:
    Subscription _subscription;
};

}  // namespace vornex::test
