#pragma once

#include <gtest/gtest.h>

#include <QSet>
#include <memory>

#include "core/services/vorn_api_request.h"
#include "core/services/vorn_api_service.h"
#include "platform/async/clock.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "support/async.h"
#include "support/console_capture.h"
#include "support/fake_backend.h"
#include "support/fake_firebase_auth.h"

namespace vornex::test {

using namespace std::chrono_literals;

// The wall clock's timers with a "now" the test sets.
class FixedClock : public Clock {
public:
    QDateTime current = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    QDateTime now() const override { return current; }
    Subscription schedule(std::chrono::milliseconds delay,
                          std::function<void()> callback) override {
        return Clock::system().schedule(delay, std::move(callback));
    }
    Subscription schedulePeriodic(std::chrono::milliseconds interval,
                                  std::function<void()> callback) override {
        return Clock::system().schedulePeriodic(interval, std::move(callback));
    }
};

// The in-memory store, with reads of chosen keys that never answer or fail.
class ScriptedStorage : public platform::InMemorySecureStorage {
public:
    QSet<QString> hangingReads;
    QSet<QString> failingReads;
    int reads = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        if (failingReads.contains(key)) throw platform::SecureStorageError("keychain locked");
        if (hangingReads.contains(key)) co_await Completer<>().future();
        co_return co_await InMemorySecureStorage::read(key);
    }
};

// Opens the frame's own building blocks to the tests.
class TestableApi : public VornApiService {
public:
    using VornApiService::_authorizedGet;
    using VornApiService::_isTokenExpiringSoon;
    using VornApiService::_url;
    using VornApiService::apiResponse;
    using VornApiService::flag;
    using VornApiService::record;
    using VornApiService::throwing;
    using VornApiService::value;
    using VornApiService::VornApiService;
};

class RestTest : public ::testing::Test {
protected:
    RestTest() { api = makeApi(); }

    std::unique_ptr<TestableApi> makeApi() {
        return std::make_unique<TestableApi>(
            VornApiService::Collaborators{http, storage, auth, clock, backend.baseUrl(), limits});
    }

    QString stored(const QString& key) const { return storage.values().value(key); }

    FakeBackend backend;
    platform::HttpClient http;
    ScriptedStorage storage;
    FakeFirebaseAuth auth;
    FixedClock clock;
    VornApiLimits limits{.request = 2s, .zoneFile = 2s, .authReady = 200ms, .storageRead = 200ms};
    std::unique_ptr<TestableApi> api;
    ConsoleCapture console;
};

// A session token whose payload is the given claims (unsigned).
QString jwt(const Json& claims);

}  // namespace vornex::test
