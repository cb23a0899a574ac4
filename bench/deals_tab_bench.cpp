// The deals tab's list pane offscreen, on stand-ins in the process: building
// the open list's view with 1,000 deals and showing its first screen; one
// scroll step (scrolling by a row's height, then repainting the viewport);
// and opening the whole tab for a user with 1,000 cached deals, from its
// construction to the first rows shown. Each figure is the median of its runs.
// Then the list left alone for two seconds shown and two hidden: its repaints
// a second and the process's CPU time, as a share of one core.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "core/theme/design_kit.h"
#include "features/home/home_deals_state.h"
#include "features/home/screens/pactoras_tab.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "l10n/app_localizations.h"
#include "session_world.h"

using namespace vornex;
using namespace vornex::bench;
using pactoras_tab::PactorasListView;

namespace {

constexpr int dealCount = 1'000;
constexpr QSize paneSize(360, 820);
constexpr QSize tabSize(1280, 820);
constexpr int buildRuns = 30;
constexpr int scrollSteps = 300;
constexpr int openRuns = 30;
const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));

ChatModel entry(int i) {
    ChatModel e;
    e.id = QString::number(10'000 + i);
    e.isPactora = true;
    e.type = ChatType::group;
    e.paID = e.id;
    e.paStep = i % 11;
    e.paStatus = QStringLiteral("active");
    e.productTitle = QStringLiteral("Racing quad frame %1").arg(i);
    e.name = QStringLiteral("PA %1 - %2").arg(*e.paID, *e.productTitle);
    e.totalAmount = 15'000.0 + i;
    e.buyerCallSign = QStringLiteral("KITE");
    e.sellerCallSign = QStringLiteral("FALCON");
    e.buyerMongoId = i % 2 ? benchUser : QStringLiteral("m-buyer");
    e.sellerMongoId = i % 2 ? QStringLiteral("m-seller") : benchUser;
    if (i % 5) e.lastMessageContent = QStringLiteral("Shipped today, tracking to follow");
    e.lastMessageSenderType = QStringLiteral("seller");
    e.lastMessageAt = start.addSecs(i * 60);
    e.updatedAt = start.addSecs(i * 60);
    e.unreadCount = i % 4;
    e.isPendingDeletion = i % 23 == 0;
    return e;
}

// Counts the paints of the widget it watches.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Idle {
    double paintsPerSecond;
    double cpuShare;  // of one core
};

// Two seconds of the event loop with nothing to do but what the window asks for.
Idle idleFor(PaintCounter& counter) {
    constexpr int milliseconds = 2000;
    counter.paints = 0;
    const std::clock_t cpu = std::clock();
    QElapsedTimer timer;
    timer.start();
    // A real event loop: processEvents with a time limit never waits, so it
    // would spin and count its own spinning as the window's.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = timer.elapsed() / 1000.0;
    return {counter.paints / seconds, double(std::clock() - cpu) / CLOCKS_PER_SEC / seconds};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();

    std::vector<ChatModel> deals;
    for (int i = 0; i < dealCount; ++i) deals.push_back(entry(i));

    // Building the open list's view and showing its first screen.
    std::vector<double> builds;
    for (int run = 0; run < buildRuns; ++run) {
        HomeDealsState state;
        QElapsedTimer timer;
        timer.start();
        PactorasListView view(state, {.storageKey = QStringLiteral("active_list"),
                                      .emptyText = QStringLiteral("No active items"),
                                      .scrollable = true});
        view.setViewerId(benchUser);
        view.setEntries(deals);
        view.resize(paneSize);
        view.show();
        view.listView()->viewport()->repaint();
        builds.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }

    // One scroll step: a row's height down, then the viewport painted.
    std::vector<double> steps;
    {
        HomeDealsState state;
        PactorasListView view(state,
                              {.storageKey = QStringLiteral("active_list"), .scrollable = true});
        view.setViewerId(benchUser);
        view.setEntries(deals);
        view.resize(paneSize);
        view.show();
        QCoreApplication::processEvents();
        steps = timeScrollSteps(*view.listView(), scrollSteps);
    }

    // Opening the tab for a user whose 1,000 deals are cached.
    std::vector<double> opens;
    {
        SessionWorld world(dealCount, start);
        QWidget root;
        root.resize(tabSize);
        AppLocalizations::install(root, lookupAppLocalizations(QStringLiteral("en")));
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins({});
        root.show();
        QCoreApplication::processEvents();
        for (int run = 0; run < openRuns; ++run) {
            auto container = std::make_unique<ProviderContainer>();
            world.prepare(*container);
            HomeDealsState state;
            QElapsedTimer timer;
            timer.start();
            auto* tab = new PactorasTab(*container, state, &root);
            layout->addWidget(tab);
            tab->show();
            spinUntil([&] { return tab->activeList()->showsRows(); });
            tab->activeList()->listView()->viewport()->repaint();
            opens.push_back(timer.nsecsElapsed() / 1e6);
            delete tab;
            container.reset();
            QCoreApplication::processEvents();
        }
    }

    // The list left alone, shown and then hidden.
    Idle shown{}, hidden{};
    {
        HomeDealsState state;
        PactorasListView view(state,
                              {.storageKey = QStringLiteral("active_list"), .scrollable = true});
        view.setViewerId(benchUser);
        view.setEntries(deals);
        view.resize(paneSize);
        view.show();
        QCoreApplication::processEvents();
        PaintCounter counter;
        view.listView()->viewport()->installEventFilter(&counter);
        shown = idleFor(counter);
        view.hide();
        hidden = idleFor(counter);
    }

    std::printf("build the open list's view with %d deals and show its first screen: %.1f ms\n",
                dealCount, median(builds));
    std::printf("one scroll step (a row's height, then the viewport painted): %.2f ms\n",
                median(steps));
    std::printf("open the tab with %d cached deals, to the first rows shown: %.1f ms\n", dealCount,
                median(opens));
    std::printf("idle, shown: %.1f repaints a second, CPU %.1f %% of a core\n",
                shown.paintsPerSecond, 100 * shown.cpuShare);
    std::printf("idle, hidden: %.1f repaints a second, CPU %.1f %% of a core\n",
                hidden.paintsPerSecond, 100 * hidden.cpuShare);
    return 0;
}
