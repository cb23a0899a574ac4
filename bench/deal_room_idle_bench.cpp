// An open deal room left alone: the sample program with the buyer signed in
// and PA 1202's room open beside the deals list, nothing touched. Each spell
// prints the process's CPU time as a share of one core; a last spell of the
// same length, with every paint event counted, prints the paint events and
// the area they covered per second, in all and per kind of widget.
//
// Run it on the window system, as a person would see it:
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x820x24'
//   deal_room_idle_bench [seconds] [spells]

#include <malloc.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "process_usage.h"
#include "sample_session.h"

using namespace vornex;

namespace {

const QString paID = QStringLiteral("1202");

struct Painted {
    int events = 0;
    qint64 pixels = 0;
};

// Every paint event of the program, by the painted widget's class.
class PaintCounter final : public QObject {
public:
    std::map<QString, Painted> byClass;
    int syncs = 0;  // the top-level window's repaints: one per frame

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++syncs;
        if (event->type() != QEvent::Paint) return false;
        Painted& painted = byClass[QString::fromLatin1(watched->metaObject()->className())];
        ++painted.events;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            painted.pixels += qint64(rect.width()) * rect.height();
        return false;
    }
};

double idleShare(int seconds) {
    ::malloc_trim(0);
    return bench::cpuShareOver(seconds * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int spells = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    sample::SampleApp sample;
    MainWindow window;
    HomeScreen* home = bench::signInSampleBuyer(sample, window, "deal_room_idle_bench");
    if (!home) return 1;
    home->chooseTab(HomeScreen::dealsTab);
    sample.services().container().notifier(selectedPactoraIdProvider).setState(paID);
    const bool open = QTest::qWaitFor(
        [&] {
            for (const auto* room : window.findChildren<PactoraDetailScreen*>())
                if (room->paID() == paID && room->shown() == PactoraDetailScreen::Shown::deal &&
                    room->isVisible())
                    return true;
            return false;
        },
        60000);
    if (!open) {
        for (const auto* room : window.findChildren<PactoraDetailScreen*>())
            std::fprintf(stderr, "a room of PA %s, shown %d, visible %d\n",
                         qPrintable(room->paID()), int(room->shown()), int(room->isVisible()));
        std::fprintf(stderr, "deal_room_idle_bench: PA %s's room never showed\n", qPrintable(paID));
        return 1;
    }
    // Pictures, the chat's first page and the first frames come in before the room rests.
    bench::runFor(3000);

    std::printf("window %d x %d, PA %s's room open, %d s idle each\n", window.width(),
                window.height(), qPrintable(paID), seconds);
    std::vector<double> shares;
    for (int spell = 0; spell < spells; ++spell) {
        shares.push_back(idleShare(seconds));
        std::printf("idle spell %d: CPU %5.2f %% of a core (load %.2f)\n", spell + 1,
                    100 * shares.back(), bench::loadAverage());
        std::fflush(stdout);
    }
    std::sort(shares.begin(), shares.end());
    std::printf("median: %.2f %% of a core\n", 100 * shares[shares.size() / 2]);

    PaintCounter counter;
    app.installEventFilter(&counter);
    bench::runFor(seconds * 1000);
    app.removeEventFilter(&counter);
    Painted all;
    for (const auto& [name, painted] : counter.byClass) {
        all.events += painted.events;
        all.pixels += painted.pixels;
    }
    std::printf("painted: %.1f frames/s, %.1f paint events/s, %.0f px/s\n",
                double(counter.syncs) / seconds, double(all.events) / seconds,
                double(all.pixels) / seconds);
    for (const auto& [name, painted] : counter.byClass)
        std::printf("  %-40s %6.1f events/s %9.0f px/s\n", qPrintable(name),
                    double(painted.events) / seconds, double(painted.pixels) / seconds);
    return 0;
}
