#pragma once

#include <qcoro/qcorotask.h>
#include <QVariantMap>
#include <functional>

#include "data/database/app_database.h"
#include "platform/firebase/firebase_core.h"

class QMainWindow;

namespace vornex {

class AppServices;
class Clock;
namespace firebase {
struct RemoteMessage;
}

// The app library's entry point: the start-up order, then the root view in
// the host's window (see composition_root.h for how a host gets the
// services). The window shows nothing until the root view runs. Completes once
// the root view runs; fails when start-up fails, and then nothing is shown.
QCoro::Task<> runApp(QMainWindow& window, AppServices& services);

// For hosts: runs runApp once the event loop runs. When start-up fails it
// prints the error and ends the event loop with exit status 1.
void launchApp(QMainWindow& window, AppServices& services);

// The steps of start-up that reach the services, in the order they run.
struct StartupSteps {
    std::function<QCoro::Task<>()> initializeDatabase;
    std::function<QCoro::Task<>()> initializeFirebase;
    std::function<void()> configureFirestore;
    std::function<void()> limitImageCache;
    std::function<void()> registerBackgroundHandler;
    std::function<void()> startDeepLinks;
    std::function<void()> runRootView;
};
// The steps as the app runs them; tests wrap them to record or replace them.
StartupSteps startupSteps(QMainWindow& window, AppServices& services);
// The database starts without being waited for and overlaps the Firebase
// steps; its failure is raised only after the background push handler is
// registered, and then neither the deep links nor the root view start.
QCoro::Task<> runStartup(StartupSteps steps);

// Firebase Cloud Messaging's handler of a push that arrives while the app is
// not in the foreground: initialises Firebase itself (it may run where the
// start-up did not), then writes the deal message through a connection of
// its own to the store at `store`.
QCoro::Task<> firebaseMessagingBackgroundHandler(firebase::FirebaseCore* core,
                                                 firebase::FirebaseOptions options,
                                                 AppDatabase::Location store, Clock* clock,
                                                 firebase::RemoteMessage message);

}  // namespace vornex
