// Time from process start to the first frame of the login screen, beside a
// bare Qt window's first frame measured the same way in the same run. Each
// iteration starts a child process, which reports its first frame on stdout
// and ends; the parent times the whole road, from starting the process to
// reading the report. The app's child is this program again; the bare window
// is bare_window_bench, which links Qt Widgets only, and the same program with
// a label and a line edit shows what drawing any text adds.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "composition_root.h"
#include "features/auth/screens/login_screen.h"
#include "main.h"
#include "platform/app_links/desktop_app_links.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_core.h"
#include "platform/firebase/local_firebase_messaging.h"
#include "platform/firebase/local_firestore.h"
#include "platform/fonts/font_service.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/secure_storage/in_memory_secure_storage.h"

namespace {

constexpr const char* childFlag = "--child";
constexpr const char* dataFolderVariable = "VORNEX_STARTUP_BENCH_FOLDER";

// Reports the first paint of a widget of the given kind, then ends the process.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(bool (*matches)(QObject*)) : _matches(matches) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !_seen && _matches(watched)) {
            _seen = true;
            std::fputs("frame\n", stdout);
            std::fflush(stdout);
            QMetaObject::invokeMethod(
                qApp, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool (*_matches)(QObject*);
    bool _seen = false;
};

class MemorySecureStorage : public vornex::platform::Plugin,
                            public vornex::platform::InMemorySecureStorage {
public:
    QString channel() const override {
        return QString::fromLatin1(vornex::platform::channels::secureStorage);
    }
};

int vornexApp(int argc, char** argv) {
    using namespace vornex;
    // Read while Qt starts: the first text drawn needs it.
    vornex::platform::warmUpSystemFonts();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornexStartupBench"));
    // The parent's folder: the store exists from the second start on, as it
    // does for every start but a user's first.
    const QString folder = qEnvironmentVariable(dataFolderVariable);
    // Any part of the login screen painted is its first frame.
    FirstFrame frame([](QObject* o) {
        if (!o->isWidgetType()) return false;
        for (auto* w = static_cast<QWidget*>(o); w; w = w->parentWidget())
            if (qobject_cast<LoginScreen*>(w)) return true;
        return false;
    });
    app.installEventFilter(&frame);

    // The stand-in plug-ins as the host registers them, with the secure store
    // in memory; the backend is never reached before the login screen.
    platform::PluginRegistry registry;
    registry.registerPlugin(std::make_unique<platform::DesktopAppLinks>(QStringList()));
    registry.registerPlugin(std::make_unique<firestore::LocalFirestore>());
    auto storage = std::make_unique<MemorySecureStorage>();
    platform::SecureStorage* store = storage.get();
    auto auth = std::make_unique<firebase::LocalFirebaseAuth>([store] { return store; });
    firebase::LocalFirebaseAuth* signIn = auth.get();
    registry.registerPlugin(std::move(auth));
    registry.registerPlugin(std::make_unique<firebase::LocalFirebaseCore>(
        std::vector<firebase::LocalFirebaseCore::StartupStep>{
            [signIn]() -> QCoro::Task<> { return signIn->restoreSession(); }}));
    registry.registerPlugin(std::make_unique<firebase::LocalFirebaseMessaging>());
    registry.registerPlugin(std::move(storage));

    AppEnvironment environment = AppEnvironment::fromConfiguration();
    environment.baseUrl = QStringLiteral("http://127.0.0.1:9/");
    environment.dataFolder = folder + QStringLiteral("/data");
    environment.formerDatabaseFile.clear();
    environment.preferencesFile = folder + QStringLiteral("/preferences.ini");
    std::unique_ptr<AppServices> services = composeApp(registry, environment);
    QMainWindow window;
    window.resize(1280, 820);
    launchApp(window, *services);
    return QApplication::exec();
}

// One start of this program in the given mode, until its first frame.
double firstFrameSeconds(const char* mode, const QString& folder) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(dataFolderVariable), folder);
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bare_window_bench");
    if (std::strcmp(mode, "bare") == 0) {
        child.start(bare, QStringList());
    } else if (std::strcmp(mode, "text") == 0) {
        child.start(bare, {QStringLiteral("--text")});
    } else {
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(childFlag), QString::fromLatin1(mode)});
    }
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000)) return -1;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    child.waitForFinished(30000);
    return seconds;
}

void firstFrame(benchmark::State& state, const char* mode) {
    QTemporaryDir folder;
    // The first start creates the store; the ones measured find it.
    if (firstFrameSeconds(mode, folder.path()) < 0) {
        state.SkipWithError("the child never drew its first frame");
        return;
    }
    for (auto _ : state) {
        const double seconds = firstFrameSeconds(mode, folder.path());
        if (seconds < 0) {
            state.SkipWithError("the child never drew its first frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK_CAPTURE(firstFrame, bare_qt_window, "bare")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK_CAPTURE(firstFrame, window_with_text, "text")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);
BENCHMARK_CAPTURE(firstFrame, vornex_login_screen, "app")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], childFlag) == 0) {
        return vornexApp(argc, argv);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
