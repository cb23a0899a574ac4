/*
 * Builds the whole app for start-up tests over local plug-ins, a fake backend and a manual clock.
 * SetUp() composes the services but shows nothing; a test calls start() to run the app into a
 * window, after which root points to its main widget. Tests can prepare stored data or backend
 * answers between the two steps.
 */
#pragma once

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "composition_root.h"
#include "main.h"
#include "my_app.h"
#include "platform/async/manual_clock.h"
#include "platform/firebase/local_firestore.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/state/provider_container.h"
#include "support/async.h"
#include "support/backend_fixture.h"
#include "support/console_capture.h"
#include "support/fake_backend.h"
#include "support/local_plugins.h"

namespace vornex::test {

using namespace std::chrono_literals;

// The app as the host composes it, over the local plug-ins, temporary
// folders, the fake backend acting as the real one and the manual clock.
class AppTest : public ::testing::Test {
protected:
    // The order matters: the backend fixture works on the Firestore made by the local plug-ins,
    // and composing the app needs the filled registry and the backend's address. All files go to
    // the temporary folder, so tests share no state on disk.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        plugins = registerLocalPlugins(registry, clock, folder.filePath(QStringLiteral("uploads")));
        server = std::make_unique<BackendFixture>(backend, *plugins.firestore);
        server->acceptUsers({buyer, seller}, clock.now());
        AppEnvironment environment;
        environment.baseUrl = backend.baseUrl();
        environment.dataFolder = folder.filePath(QStringLiteral("data"));
        environment.preferencesFile = folder.filePath(QStringLiteral("preferences.ini"));
        environment.clock = &clock;
        services = composeApp(registry, environment);
    }
    // The window goes first, since its widgets were started with the services and may still use
    // them.
    void TearDown() override {
        window.reset();
        services.reset();
    }

    // Runs the start-up into a window of the app's size.
    void start() {
        window = std::make_unique<QMainWindow>();
        window->resize(1280, 820);
        await(runApp(*window, *services));
        root = qobject_cast<MyApp*>(window->centralWidget());
        // A failure here ends only start(), not the test that called it.
        ASSERT_NE(root, nullptr);
        QApplication::setActiveWindow(window.get());
    }
    ProviderContainer& container() const { return services->container(); }
    bool printed(const QString& line) const { return console.lines.contains(line); }

    const BackendUser buyer{QStringLiteral("b-100"),   QStringLiteral("asha@example.in"),
                            QStringLiteral("kite-42"), QStringLiteral("HAWK"),
                            QStringLiteral("Asha"),    2};
    const BackendUser seller{QStringLiteral("s-200"),    QStringLiteral("ravi@example.in"),
                             QStringLiteral("rotor-77"), QStringLiteral("FALCON"),
                             QStringLiteral("Ravi"),     2};

    ConsoleCapture console;
    QTemporaryDir folder;
    // A fixed start time keeps whatever depends on the date the same on every run.
    ManualClock clock{QDateTime(QDate(2026, 3, 1), QTime(10, 0))};
    FakeBackend backend;
    platform::PluginRegistry registry;
    LocalPlugins plugins;
    std::unique_ptr<BackendFixture> server;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QMainWindow> window;
    // Owned by the window and null until start() has run.
    MyApp* root = nullptr;
};

}  // namespace vornex::test
