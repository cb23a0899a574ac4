#include <QApplication>

#include "core/services/notification_service.h"
#include "data/database/app_database.h"
#include "features/auth/screens/auth_wrapper.h"
#include "platform/async/completer.h"
#include "platform/firebase/firebase_exception.h"
#include "platform/firebase/local_firebase_core.h"
#include "platform/firebase/local_firebase_messaging.h"
#include "startup/app_fixture.h"

namespace vornex::test {
namespace {

// Start-up steps that record their turn; the database and Firebase complete
// when the test says.
struct RecordedStartup {
    QStringList steps;
    Completer<> database;
    Completer<> firebase;

    StartupSteps make() {
        StartupSteps s;
        s.initializeDatabase = [this]() -> QCoro::Task<> {
            steps << "database start";
            return database.future();
        };
        s.initializeFirebase = [this]() -> QCoro::Task<> {
            steps << "firebase";
            return firebase.future();
        };
        s.configureFirestore = [this] { steps << "firestore settings"; };
        s.limitImageCache = [this] { steps << "image cache"; };
        s.registerBackgroundHandler = [this] { steps << "background handler"; };
        s.startDeepLinks = [this] { steps << "deep links"; };
        s.runRootView = [this] { steps << "root view"; };
        return s;
    }
};

QString failureOf(QCoro::Task<> task) {
    try {
        await(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(Startup, RunsItsStepsInOrderWithTheDatabaseOverlappingFirebase) {
    RecordedStartup startup;
    bool ended = false;
    // Named, so that the coroutine's captures outlive its suspension.
    auto body = [&]() -> QCoro::Task<> {
        co_await runStartup(startup.make());
        ended = true;
    };
    auto run = body();
    EXPECT_EQ(startup.steps, QStringList({"database start", "firebase"}));

    startup.firebase.complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup.steps.size() == 5; }));
    // Everything up to the handler ran; the database is still starting.
    EXPECT_EQ(startup.steps, QStringList({"database start", "firebase", "firestore settings",
                                          "image cache", "background handler"}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);

    startup.database.complete();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }));
    EXPECT_EQ(startup.steps.mid(5), QStringList({"deep links", "root view"}));
}

TEST(Startup, ADatabaseFailureDuringFirebaseIsRaisedOnlyAfterTheBackgroundHandler) {
    RecordedStartup startup;
    startup.database.completeError(std::make_exception_ptr(std::runtime_error("disk I/O error")));
    QString failure;
    bool ended = false;
    auto run = [&]() -> QCoro::Task<> {
        failure = failureOf(runStartup(startup.make()));
        ended = true;
        co_return;
    };
    // Firebase is still starting when the database has already failed.
    QTimer::singleShot(0, [&] { startup.firebase.complete(); });
    auto task = run();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }));

    EXPECT_EQ(failure, "disk I/O error");
    EXPECT_EQ(startup.steps, QStringList({"database start", "firebase", "firestore settings",
                                          "image cache", "background handler"}));
}

TEST(Startup, AFirebaseFailureEndsStartUpBeforeAnySetting) {
    RecordedStartup startup;
    startup.firebase.completeError(
        std::make_exception_ptr(firebase::FirebaseException("unavailable", "no project")));
    const QString failure = failureOf(runStartup(startup.make()));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(startup.steps, QStringList({"database start", "firebase"}));
}

using StartupTest = AppTest;

TEST_F(StartupTest, TheRealStepsConfigureThePlatformAndShowTheRootViewLast) {
    EXPECT_EQ(plugins.core->options(), std::nullopt);
    start();

    ASSERT_TRUE(plugins.core->options().has_value());
    EXPECT_EQ(plugins.core->options()->projectId,
              services->environment().firebaseOptions.projectId);
    const firestore::Settings settings = plugins.firestore->settings();
    EXPECT_EQ(settings.persistenceEnabled, true);
    EXPECT_EQ(settings.cacheSizeBytes, 104857600);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Vornex");
    EXPECT_NE(root->authWrapper(), nullptr);
    EXPECT_EQ(NotificationService::navigatorKey.currentState(), root->navigator());
    // The database is open: its file exists in the data folder.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("data/vornex.db"))));
}

TEST_F(StartupTest, ABackgroundMessageIsHandledAndItsRowCached) {
    start();
    firebase::RemoteMessage message;
    message.messageId = QStringLiteral("push-1");
    message.data = {{"type", "new_message"},      {"paID", "7"},
                    {"messageId", "m-77"},        {"senderId", "s-200"},
                    {"senderCallSign", "FALCON"}, {"senderType", "seller"},
                    {"content", "Shipped today"}, {"timestamp", "2026-03-01T09:30:00Z"}};

    await(plugins.messaging->deliverBackground(message));

    EXPECT_TRUE(printed("Handling background message: push-1"));
    const auto rows = await(services->database().getCachedPactoraMessages(QStringLiteral("7")));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "m-77");
    EXPECT_EQ(rows[0].content, "Shipped today");
}

TEST_F(StartupTest, ADatabaseThatCannotOpenEndsStartUpWithoutShowingAnything) {
    // A folder where the store's file should be: SQLite cannot open it.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("data/vornex.db"))));
    window = std::make_unique<QMainWindow>();
    EXPECT_THROW(await(runApp(*window, *services)), std::exception);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->centralWidget(), nullptr);
    // The handler was registered before the failure was raised.
    firebase::RemoteMessage message;
    message.messageId = QStringLiteral("push-2");
    await(plugins.messaging->deliverBackground(message));
    EXPECT_TRUE(printed("Handling background message: push-2"));
}

}  // namespace
}  // namespace vornex::test
