#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "core/services/notification_service.h"
#include "core/services/retry_queue_service.h"
#include "core/services/vorn_api_service.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/repositories/pactora_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/async/worker_shutdown.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/http/http_client.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "platform/sql/background_connection.h"

namespace vornex::gallery {

// A signed-out world in the process: nothing reaches a network, the files
// live in a folder of their own.
struct OfflineWorld {
    QTemporaryDir folder;
    Clock& clock = Clock::system();
    platform::HttpClient http;
    platform::InMemorySecureStorage storage;
    firebase::LocalFirebaseAuth auth{[] { return nullptr; }, clock};
    firestore::LocalFirestore firestore{clock};
    AppDatabase database{{folder.filePath(QStringLiteral("gallery.db")), folder.path()}, clock};
    DatabaseService databaseService{[this]() -> AppDatabase& { return database; }, clock};
    VornApiService api{{http, storage, auth, clock, QStringLiteral("http://127.0.0.1:9/")}};
    RetryQueueService retryQueue{clock};
    PactoraRepository pactoras{{firestore, auth, database, api, retryQueue, clock}};
    UserRepository users{{auth, firestore, databaseService, api, pactoras, clock}};
    NotificationService notifications{{nullptr, nullptr, &auth, api, clock}};

    std::unique_ptr<QSettings> preferences() const {
        return std::make_unique<QSettings>(folder.filePath(QStringLiteral("preferences.ini")),
                                           QSettings::IniFormat);
    }
    // Made once and kept to the process's end: its connections and stores
    // must not be torn down after the application. Its folder goes at
    // shutdown, once the database is closed, or every run would leave one.
    static OfflineWorld& shared() {
        static OfflineWorld* world = [] {
            auto* made = new OfflineWorld;
            platform::runAtShutdown([made] {
                made->database.connection().stop();
                made->folder.remove();
            });
            return made;
        }();
        return *world;
    }
};

}  // namespace vornex::gallery
