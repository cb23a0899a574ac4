// What a visit to the airspace map leaves behind: the sample program with the
// buyer signed in and a deal's room open on the deals tab, left idle in a real
// event loop before any visit to the map, then again after one (the map shown
// until its page has drawn, then the deals tab chosen again). Prints the
// process's CPU time as a share of one core, its resident memory and that of
// its child processes (the web engine's) for each idle spell.
//
// Run it on the window system, with software OpenGL, as a person would see it:
//   LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
//   xvfb-run -a -s '-screen 0 1280x820x24' airspace_idle_bench [seconds]

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "features/airspace/screens/airspace_map_screen.h"
#include "features/airspace/widgets/airspace_web_map.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "process_usage.h"
#include "sample/sample_world.h"
#include "sample_session.h"

using namespace vornex;

namespace {

constexpr int dealsTab = 0;
constexpr int airspaceTab = 3;

struct Children {
    int count = 0;
    double residentMiB = 0;
};

// Every process descended from this one.
Children children() {
    std::map<QString, QString> parentOf;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0) continue;
        const QList<QByteArray> fields = bench::statFields(pid);
        if (fields.size() > 1) parentOf[pid] = QString::fromLatin1(fields[1]);
    }
    const QString self = QString::number(::getpid());
    Children found;
    for (const auto& [pid, parent] : parentOf) {
        QString up = parent;
        for (int depth = 0; depth < 8 && !up.isEmpty() && up != self; ++depth)
            up = parentOf.count(up) ? parentOf[up] : QString();
        if (up != self) continue;
        ++found.count;
        found.residentMiB += bench::statusMiB(pid, "VmRSS:");
    }
    return found;
}

void idle(const char* name, int seconds) {
    bench::runFor(2000);
    ::malloc_trim(0);
    const double share = bench::cpuShareOver(seconds * 1000);
    const Children engine = children();
    const QString self = QStringLiteral("self");
    std::printf(
        "%-34s CPU %5.1f %% of a core, resident %6.1f MiB (anonymous %5.1f), %d child processes"
        " %6.1f MiB (load %.2f)\n",
        name, 100 * share, bench::statusMiB(self, "VmRSS:"), bench::statusMiB(self, "RssAnon:"),
        engine.count, engine.residentMiB, bench::loadAverage());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // The map's web view cannot sandbox itself in a root process (a container's).
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // As the program does: the airspace map's web view asks for it first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;

    sample::SampleApp sample;
    MainWindow window;
    HomeScreen* home = bench::signInSampleBuyer(sample, window, "airspace_idle_bench");
    if (!home) return 1;
    ProviderContainer& container = sample.services().container();
    const QString paID = QString::number(sample.service().world().deals().front().paID);
    const auto openRoom = [&] {
        home->chooseTab(dealsTab);
        container.notifier(selectedPactoraIdProvider).setState(paID);
    };
    std::printf("window %d x %d, %d s idle each\n", window.width(), window.height(), seconds);
    openRoom();
    idle("deals tab, a room open, no map yet", seconds);

    // No meta-object of its own: findChild would take any widget for it.
    const auto mapScreen = [&]() -> AirspaceMapScreen* {
        for (QWidget* widget : home->findChildren<QWidget*>())
            if (auto* screen = dynamic_cast<AirspaceMapScreen*>(widget)) return screen;
        return nullptr;
    };
    home->chooseTab(airspaceTab);
    const bool drawn = QTest::qWaitFor(
        [&] {
            AirspaceMapScreen* screen = mapScreen();
            return screen && screen->mapView() && screen->mapView()->page();
        },
        30000);
    if (!drawn) {
        std::fprintf(stderr, "airspace_idle_bench: the map never showed\n");
        return 1;
    }
    bench::runFor(5000);
    // The page draws in a window of its own unless something lies over it.
    const auto* page = mapScreen()->mapView()->page();
    if (const auto* still = page->findChild<QWidget*>(QStringLiteral("webPageStill"));
        still && still->isVisible())
        std::fprintf(stderr, "airspace_idle_bench: the map shows as a still\n");
    idle("the map shown", seconds);

    openRoom();
    idle("deals tab again after the map", seconds);
    idle("the same, later", seconds);
    return 0;
}
