#pragma once

#include <qcoro/qcorotask.h>
#include <QTemporaryDir>

#include "core/services/notification_service.h"
#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/async/stream.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {

// The deal of the chat scenes: PA 1042 for a DJI Mini 4 Pro between skyhawk
// (the buyer, backend id "m1") and fpvking, at step 1.
PactoraGroup chatDeal();

// A task that answers at once, for the providers a scene fakes.
template <typename T>
QCoro::Task<T> answerAtOnce(T value) {
    co_return value;
}

// The deal and user repositories with nobody signed in, on stand-ins in the
// process: the providers they feed settle at once on nothing, and each scene
// then sets or overrides them.
struct DealWorld {
    QTemporaryDir dir;
    firestore::LocalFirestore firestore;
    firebase::LocalFirebaseAuth auth{[] { return nullptr; }};
    AppDatabase store{AppDatabase::Location{dir.filePath(QStringLiteral("vornex.db")), dir.path()}};
    platform::InMemorySecureStorage secureStorage;
    platform::HttpClient http;
    RetryQueueService retryQueue{Clock::system()};
    VornApiService api{
        VornApiService::Collaborators{http, secureStorage, auth, Clock::system(),
                                      QStringLiteral("https://api.example.invalid/")}};
    PactoraRepository repository{
        PactoraRepository::Collaborators{firestore, auth, store, api, retryQueue, Clock::system()}};
    DatabaseService databaseService{[this]() -> AppDatabase& { return store; }, Clock::system()};
    UserRepository users{UserRepository::Collaborators{auth, firestore, databaseService, api,
                                                       repository, Clock::system()}};
    NotificationService notifications{
        NotificationService::Collaborators{nullptr, nullptr, &auth, api, Clock::system()}};

    // The container's repository, REST client and session over this world.
    void prepare(ProviderContainer& container);
    // For a chat scene besides: the typing and read state over this world's
    // documents, the scene's own messages, and the buyer of chatDeal() signed
    // in as `userId`.
    void prepareChat(ProviderContainer& container,
                     StreamController<std::vector<PactoraMessage>>& messages,
                     const QString& userId);

    // Made at first use, gone with the application object (its store's thread with it).
    static DealWorld& shared();
};

}  // namespace vornex::gallery
