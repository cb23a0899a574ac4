/*
 * Carries the app from an empty window to its root view as a chain of coroutines: launchApp queues
 * runOrExit on the event loop, runApp turns the services into steps, and runStartup decides their
 * order and overlap. The steps hold plain pointers to the window and the services, so both must
 * outlive start-up. The push handler is a separate path that may run without any of this, and it
 * opens a database connection of its own.
 */
#include "main.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "composition_root.h"
#include "core/services/background_pa_sync.h"
#include "core/services/deep_link_handler.h"
#include "core/services/native_version_service.h"
#include "core/theme/design_kit.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/app_image.h"
#include "data/database/database_service.h"
#include "my_app.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_messaging.h"
#include "platform/firebase/firestore.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {
namespace {

// 100 * 1024 * 1024 bytes, that is 100 MiB; the image limit below is 150 MiB in the same way.
constexpr qint64 firestoreCacheBytes = 104857600;
constexpr int imageCacheCount = 240;
constexpr qint64 imageCacheBytes = 157286400;

// The outcome of work as a value, so that a failure waits until it is asked for.
struct Outcome {
    // Null when the work completed.
    std::exception_ptr failure;
};

// A QCoro task runs as soon as it is called, up to its first suspension, so the work is already
// under way when the caller gets this task. Awaiting the result does not throw the work's
// exception; the caller must look at `failure`.
QCoro::Task<Outcome> outcomeOf(QCoro::Task<> work) {
    Outcome outcome;
    try {
        co_await std::move(work);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

// Nobody awaits this task, so an exception that left it would go unseen. Both handlers therefore
// turn it into a message and an exit status.
QCoro::Task<> runOrExit(QMainWindow& window, AppServices& services) {
    try {
        co_await runApp(window, services);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QCoreApplication::exit(1);
    } catch (...) {
        std::fprintf(stderr, "Start-up failed\n");
        QCoreApplication::exit(1);
    }
}

}  // namespace

// The options, the store and the message are taken by value because the coroutine can suspend
// after its caller has returned. The core and the clock are only pointed to and must live until it
// completes.
QCoro::Task<> firebaseMessagingBackgroundHandler(firebase::FirebaseCore* core,
                                                 firebase::FirebaseOptions options,
                                                 AppDatabase::Location store, Clock* clock,
                                                 firebase::RemoteMessage message) {
    // Without a core the Firebase step is skipped and the message is still handled.
    if (core) co_await core->initializeApp(options);
    qDebug().noquote() << QStringLiteral("Handling background message: ") +
                              message.messageId.value_or(QStringLiteral("null"));
    const BackgroundPaSync::DatabaseOpener open = [store, clock] {
        return std::make_unique<AppDatabase>(store, *clock);
    };
    co_await BackgroundPaSync::handle(message.data, open, *clock);
}

StartupSteps startupSteps(QMainWindow& window, AppServices& services) {
    AppServices* s = &services;
    QMainWindow* w = &window;
    StartupSteps steps;
    steps.initializeDatabase = [s] { return s->databaseService().initialize(); };
    steps.initializeFirebase = [s]() -> QCoro::Task<> {
        // Without Firebase the step is a coroutine that has already completed, so runStartup can
        // await it either way.
        if (!s->firebaseCore()) return []() -> QCoro::Task<> { co_return; }();
        return s->firebaseCore()->initializeApp(s->environment().firebaseOptions);
    };
    steps.configureFirestore = [s] {
        // The current settings are read first and changed in two places, so the other values stay
        // as they were.
        firestore::Settings settings = s->firestore().settings();
        settings.persistenceEnabled = true;
        settings.cacheSizeBytes = firestoreCacheBytes;
        s->firestore().setSettings(settings);
    };
    steps.limitImageCache = [] {
        AppImageMemoryCache::shared().setLimits(imageCacheCount, imageCacheBytes);
    };
    steps.registerBackgroundHandler = [s] {
        if (!s->messaging()) return;
        // The options and the database location are copied when the handler is registered, so a
        // later push does not go through the services object to get them.
        s->messaging()->onBackgroundMessage([core = s->firebaseCore(),
                                             options = s->environment().firebaseOptions,
                                             store = s->environment().databaseLocation(),
                                             clock = &s->clock()](firebase::RemoteMessage message) {
            return firebaseMessagingBackgroundHandler(core, options, store, clock,
                                                      std::move(message));
        });
    };
    steps.startDeepLinks = [s] {
        FutureExtensions::logIgnored(s->deepLinks().start(),
                                     QStringLiteral("DeepLinkHandler.start"), LoggerService());
    };
    steps.runRootView = [s, w] {
        // The boot loader draws no text: the kit's fonts may still be loading.
        installDesignKitAheadOfFonts();
        // The window is passed as the parent so that the root view finds it in its constructor,
        // where it places the overlays and the shortcut on it.
        auto* root = new MyApp(s->container(), s->clock(), platform::UrlLauncher::system(), w);
        w->setCentralWidget(root);
        w->setWindowTitle(s->environment().windowTitle);
        w->show();
    };
    return steps;
}

QCoro::Task<> runStartup(StartupSteps steps) {
    // Do not await here: the Firebase steps would then wait for the database.
    QCoro::Task<Outcome> database = outcomeOf(steps.initializeDatabase());
    co_await steps.initializeFirebase();
    steps.configureFirestore();
    steps.limitImageCache();
    steps.registerBackgroundHandler();
    // When both fail, the Firebase error is the one raised, because it leaves the function above,
    // before the database's outcome is read.
    const Outcome outcome = co_await std::move(database);
    if (outcome.failure) std::rethrow_exception(outcome.failure);
    steps.startDeepLinks();
    steps.runRootView();
}

QCoro::Task<> runApp(QMainWindow& window, AppServices& services) {
#ifdef __GLIBC__
    // A fixed threshold: large blocks (decoded pictures) are mapped and given
    // back when freed. glibc's own threshold rises after the first such free,
    // and the pictures then fragment its heaps, which grow round after round.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    NativeVersionService::setPluginRegistry(&services.registry());
    co_await runStartup(startupSteps(window, services));
}

// The window is the timer's context, so nothing starts if it is destroyed first. The services are
// captured by reference and have no such guard.
void launchApp(QMainWindow& window, AppServices& services) {
    // Started from the event loop, so that a failure can end it.
    QTimer::singleShot(0, &window, [&window, &services] { runOrExit(window, services); });
}

}  // namespace vornex
