#pragma once

#include <QTest>
#include <memory>

#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/app_exception.h"
#include "data/repositories/pactora_mappers.h"
#include "data/repositories/pactora_repository.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/firebase/grpc/grpc_firestore.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "store/store_fixture.h"
#include "support/fake_backend.h"
#include "support/fake_firebase_auth.h"
#include "support/firestore_emulator.h"
#include "support/log_capture.h"
#include "support/stream_log.h"

namespace vornex::test {

using namespace std::chrono_literals;

// The local document store, counting what the app itself reads and writes.
class RecordingFirestore : public firestore::LocalFirestore {
public:
    using LocalFirestore::LocalFirestore;
    int commits = 0;
    int documentReads = 0;

    QCoro::Task<> commit(std::vector<firestore::Write> writes) override {
        ++commits;
        return LocalFirestore::commit(std::move(writes));
    }
    QCoro::Task<firestore::DocumentSnapshot> getDocument(QString path) override {
        ++documentReads;
        return LocalFirestore::getDocument(std::move(path));
    }

    // One-shot query reads, and while holdQueries is set, the reads waiting
    // for releaseQueries().
    std::vector<firestore::QueryDescription> queryReads;
    bool holdQueries = false;
    int queriesHeld = 0;
    void releaseQueries() { std::exchange(_gate, Completer<>()).complete(); }

    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDescription query) override {
        queryReads.push_back(query);
        if (holdQueries) {
            const Completer<> gate = _gate;
            ++queriesHeld;
            co_await gate.future();
            --queriesHeld;
        }
        auto read = LocalFirestore::getQuery(std::move(query));
        firestore::QuerySnapshot snapshot = co_await std::move(read);
        co_return snapshot;
    }

    int liveListeners() const { return documentListenerCount() + queryListenerCount(); }

private:
    Completer<> _gate;
};

// A repository over the fake backend, the local document store, the fake
// Firebase Authentication, a store of its own and the manual clock.
class DealDataTest : public StoreTest {
protected:
    static constexpr auto buyer = "m-buyer";
    static constexpr auto seller = "m-seller";
    static constexpr QByteArrayView syncPath = "api/v7/vornex/sync/message";

    void SetUp() override {
        StoreTest::SetUp();
        api = std::make_unique<VornApiService>(VornApiService::Collaborators{
            http, storage, auth, clock, backend.baseUrl(), {.request = 5s}});
        repository = std::make_unique<PactoraRepository>(
            PactoraRepository::Collaborators{firestore, auth, *store, *api, retryQueue, clock});
    }

    // Signed in as the backend user, with a call sign unless none is given.
    void signInAs(const QString& mongoUserId, std::optional<QString> callSign = "HAWK",
                  bool admin = false) {
        firestore::Map claims;
        if (!mongoUserId.isEmpty()) claims["mongoUserId"] = mongoUserId;
        if (callSign) claims["callSign"] = *callSign;
        if (admin) claims["role"] = "admin";
        auth.signIn("uid-" + mongoUserId, std::move(claims));
        // The emulator reads the user from an ID token, unsigned as it takes them.
        if (remote) auth.idToken.token = emulatorIdToken("uid-" + mongoUserId);
    }

    static QString emulatorIdToken(const QString& uid) {
        const auto part = [](const QByteArray& json) {
            return json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        };
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QByteArray payload =
            QStringLiteral(R"({"sub":"%1","user_id":"%1","iat":%2,"exp":%3,"aud":"%4",)"
                           R"("iss":"https://securetoken.google.com/%4"})")
                .arg(uid)
                .arg(now)
                .arg(now + 3600)
                .arg(QLatin1String(FirestoreEmulator::projectId))
                .toUtf8();
        return QString::fromLatin1(part(R"({"alg":"none","typ":"JWT"})") + '.' + part(payload) +
                                   '.');
    }

    // From here on the repository's documents live in Google's emulator,
    // reached through the gRPC client, and the backend writes them there.
    void overEmulator() {
        QString failure;
        FirestoreEmulator* emulator = FirestoreEmulator::shared(&failure);
        ASSERT_NE(emulator, nullptr) << failure.toStdString();
        emulator->clear();
        auto endpoint = firestore::FirestoreEndpoint::forEmulator(
            emulator->hostAndPort(), QString::fromLatin1(FirestoreEmulator::projectId));
        remote = std::make_unique<firestore::GrpcFirestore>(endpoint, &auth, Clock::system());
        endpoint.asEmulatorOwner = true;
        backendClient =
            std::make_unique<firestore::GrpcFirestore>(endpoint, nullptr, Clock::system());
        repository = std::make_unique<PactoraRepository>(
            PactoraRepository::Collaborators{*remote, auth, *store, *api, retryQueue, clock});
    }

    // The backend's writes, with its own rights, into the store the repository reads.
    void serverSet(const QString& path, firestore::Map data) {
        if (backendClient)
            await(backendClient->doc(path).set(std::move(data)));
        else
            firestore.serverSet(path, std::move(data));
    }
    void serverUpdate(const QString& path, firestore::Map data) {
        if (backendClient)
            await(backendClient->doc(path).update(std::move(data)));
        else
            firestore.serverUpdate(path, std::move(data));
    }
    void serverDelete(const QString& path) {
        if (backendClient)
            await(backendClient->doc(path).remove());
        else
            firestore.serverDelete(path);
    }
    // Listeners following a document or a query now.
    int liveListeners() const {
        return remote ? remote->listenStats().activeTargets : firestore.liveListeners();
    }

    // Deal 1042 between buyer and seller, as the backend writes its document.
    void dealDocument(const QString& paID = "1042") {
        serverSet("pactora_groups/" + paID,
                  {{"paID", paID.toLongLong()},
                   {"buyerMongoId", buyer},
                   {"sellerMongoId", seller},
                   {"productTitle", "Quad"},
                   {"members", firestore::List{"uid-m-buyer", "uid-m-seller"}}});
    }

    void answerSync(QList<FakeReply> replies) {
        backend.on("POST", syncPath.toByteArray(), replies);
    }
    QList<RecordedRequest> syncRequests() const {
        return backend.requestsTo("POST", syncPath.toByteArray());
    }

    std::vector<db::PactoraMessage> rows(const QString& paID = "1042") {
        return await(store->getCachedPactoraMessages(paID));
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

    // Lets what the store and the event loop were given run to its end.
    void settle() {
        for (int i = 0; i < 3; ++i) await(store->getCachedPactoraGroup(QStringLiteral("-")));
    }

    // Moves the clock and lets the retry pass it starts run to its end.
    void advanceUntilLogged(std::chrono::milliseconds by, const QString& line) {
        clock.advance(by);
        EXPECT_TRUE(QTest::qWaitFor([&] { return log.lines.contains(line); }))
            << "never logged: " << line.toStdString();
    }
    bool queued(const QString& messageId) const {
        return log.lines.contains("Queued operation " + messageId + " (retry 0/3)");
    }

    FakeBackend backend;
    platform::HttpClient http;
    platform::InMemorySecureStorage storage;
    FakeFirebaseAuth auth;
    RecordingFirestore firestore{clock};
    RetryQueueService retryQueue{clock};
    LogCapture log;
    std::unique_ptr<VornApiService> api;
    // Over the emulator: the repository's client and the backend's.
    std::unique_ptr<firestore::GrpcFirestore> remote;
    std::unique_ptr<firestore::GrpcFirestore> backendClient;
    std::unique_ptr<PactoraRepository> repository;
};

// Tests that run alike over the local store (false) and the emulator (true).
class DealDataOverStores : public ::testing::WithParamInterface<bool> {
public:
    static std::string storeName(const ::testing::TestParamInfo<bool>& info) {
        return info.param ? "OverTheFirestoreEmulator" : "OverTheLocalStore";
    }
};

}  // namespace vornex::test

namespace vornex {

// What the reaction commands keep on the repository, for tests of the streams.
class PactoraRepositoryTestAccess {
public:
    static void overrideReactions(PactoraRepository& repository, const QString& messageId,
                                  PactoraMessage::Reactions reactions, const QDateTime& until) {
        repository._reactionOverrides[messageId] = {std::move(reactions), until};
    }
    static bool hasReactionOverride(const PactoraRepository& repository, const QString& messageId) {
        return repository._reactionOverrides.contains(messageId);
    }
};

}  // namespace vornex
