#pragma once
// The bench user's session on stand-ins in the process: the repositories over
// a store holding that user's cached deals, and the providers of a container
// pointed at them.

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "core/providers/app_services_provider.h"
#include "core/services/notification_service.h"
#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "data/database/database_service.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/home/providers/deals_viewer_provider.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"

namespace vornex::bench {

struct SessionWorld {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> store;
    firestore::LocalFirestore firestore;
    SignedIn auth;
    platform::InMemorySecureStorage secureStorage;
    platform::HttpClient http;
    RetryQueueService retryQueue{Clock::system()};
    std::unique_ptr<VornApiService> api;
    std::unique_ptr<PactoraRepository> pactoras;
    std::unique_ptr<DatabaseService> databaseService;
    std::unique_ptr<UserRepository> users;
    std::unique_ptr<NotificationService> notifications;

    // With `cachedDeals` open deals of the user (cachedDeal) in the store.
    SessionWorld(int cachedDeals, const QDateTime& start) {
        store = std::make_unique<AppDatabase>(
            AppDatabase::Location{dir.filePath(QStringLiteral("vornex.db")), dir.path()});
        wait(store->ensurePactoraTablesExist());
        std::vector<db::PactoraGroupsCompanion> deals;
        for (int i = 0; i < cachedDeals; ++i) deals.push_back(cachedDeal(i, start, false));
        wait(store->cachePactoraGroups(std::move(deals)));
        // The service's address refuses at once: what a screen asks of it on
        // opening (a chat's join record) must not wait on a name server.
        api = std::make_unique<VornApiService>(VornApiService::Collaborators{
            http, secureStorage, auth, Clock::system(), QStringLiteral("http://127.0.0.1:9/")});
        pactoras = std::make_unique<PactoraRepository>(PactoraRepository::Collaborators{
            firestore, auth, *store, *api, retryQueue, Clock::system()});
        databaseService = std::make_unique<DatabaseService>(
            [this]() -> AppDatabase& { return *store; }, Clock::system());
        users = std::make_unique<UserRepository>(UserRepository::Collaborators{
            auth, firestore, *databaseService, *api, *pactoras, Clock::system()});
        notifications = std::make_unique<NotificationService>(
            NotificationService::Collaborators{nullptr, nullptr, &auth, *api, Clock::system()});
    }

    void prepare(ProviderContainer& container) {
        container.overrideWith(pactoraRepositoryProvider, [this](Ref&) { return pactoras.get(); });
        container.overrideWith(vornApiServiceProvider, [this](Ref&) { return api.get(); });
        container.overrideWith(authProvider, [this](Ref&) {
            return std::make_unique<AuthNotifier>(
                AuthNotifier::Collaborators{*users, *api, *notifications});
        });
        // The deal lists start only for a signed-in user.
        container.overrideWith(currentUserIdProvider,
                               [](Ref&) { return std::optional<QString>(benchUid); });
        container.overrideWith(dealsViewerProvider, [](Ref&) {
            return DealsViewer{benchUid, benchUser};
        });
        container.overrideWith(pactoraImagePreloaderProvider,
                               [](Ref&) { return PactoraImagePreloader(); });
    }
};

}  // namespace vornex::bench
