// Does the process give back what it takes? The sample program with the buyer
// signed in, offscreen: every round visits each tab of the home screen, opens
// every page the screen table builds, scrolls each of its lists to the end and
// back, and closes it again, and opens and closes the hub's sheet. Prints the resident memory and
// the numbers of live QObjects and widgets after rounds 1, 10 and 20 (or those asked for).
//
//   memory_bench [rounds]

#include <malloc.h>
#include <private/qhooks_p.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "features/auth/providers/auth_provider.h"
#include "features/home/screens/home_screen.h"
#include "features/home/widgets/hub_sheet.h"
#include "main.h"
#include "main_window.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"
#include "sample/sample_world.h"
#include "sample_session.h"

using namespace vornex;

namespace {

std::atomic<long> liveObjects{0};

// Qt's own object hooks (the ones debugging tools use): every QObject made and
// destroyed in the process, whatever made it.
void countObjects() {
    static const auto add = [](QObject*) { ++liveObjects; };
    static const auto remove = [](QObject*) { --liveObjects; };
    qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(+add);
    qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(+remove);
}

double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lets replies, timers and deferred deletions run for a while.
void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void scrollEveryListThrough(QWidget* page) {
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
        QScrollBar* bar = area->verticalScrollBar();
        if (!bar || bar->maximum() <= 0 || !area->isVisible()) continue;
        bar->setValue(bar->maximum());
        settle(150);
        bar->setValue(0);
        settle(50);
    }
}

struct Page {
    const char* name;
    std::function<QWidget*(ProviderContainer&)> build;
};

std::vector<Page> everyPage(const sample::SampleWorld& world) {
    ScreenTable& table = ScreenTable::shared();
    const sample::SamplePilot* seller = world.pilotById(world.deals().front().sellerId);
    const QString sellerSlug = seller ? seller->slug : QString();
    const QString sellerCallSign = seller ? seller->callSign : QString();
    const QString ratedID = seller ? seller->reviewKey() : QString();
    const QString auctionId = world.auctions().front().id;
    const QString postId = world.newsfeed().posts().front().id;
    const QString paID = QString::number(world.deals().front().paID);
    const auto plain = [](ScreenTable::Plain entry) {
        return [entry](ProviderContainer& c) { return entry(c); };
    };
    return {
        {"market hub", plain(table.zerudiZer)},
        {"academy", plain(table.academyHub)},
        {"newsfeed", plain(table.newsfeedHub)},
        {"post", [&table, postId](ProviderContainer& c) { return table.newsfeedPost(c, postId); }},
        {"profile", plain(table.profile)},
        {"pilot profile",
         [&table, sellerSlug](ProviderContainer& c) { return table.pilotProfile(c, sellerSlug); }},
        {"leaderboard", plain(table.leaderboard)},
        {"tutor", plain(table.aiTutor)},
        {"seller store",
         [&table, sellerSlug](ProviderContainer& c) { return table.sellerStore(c, sellerSlug); }},
        {"reviews",
         [&table, sellerSlug, sellerCallSign, ratedID](ProviderContainer& c) {
             return table.review(c, sellerSlug, sellerCallSign, ratedID);
         }},
        {"auction",
         [&table, auctionId](ProviderContainer& c) { return table.auctionDetail(c, auctionId); }},
        {"my store", plain(table.myStore)},
        {"bookmarks", plain(table.bookmarks)},
        {"new listing",
         [&table](ProviderContainer& c) { return table.newListing(c, true, false); }},
        {"new exchange",
         [&table](ProviderContainer& c) { return table.newListing(c, false, true); }},
        {"seller levels", [&table](ProviderContainer& c) { return table.sellerLevels(c, {}); }},
        {"new auction", plain(table.newAuction)},
        {"my auctions", plain(table.myAuctions)},
        {"theme studio", plain(table.themeStudio)},
        {"settings", plain(table.settings)},
        {"profile edit", plain(table.profileEdit)},
        {"deal",
         [&table, paID](ProviderContainer& c) { return table.pactoraDetail(c, paID, false); }},
    };
}

void oneRound(MainWindow& window, ProviderContainer& container, const std::vector<Page>& pages) {
    auto* home = window.findChild<HomeScreen*>();
    auto* navigator = home ? Navigator::of(home) : nullptr;
    if (!home || !navigator) return;
    for (int tab = 0; tab < 5; ++tab) {
        home->chooseTab(tab);
        settle(200);
        scrollEveryListThrough(home);
    }
    home->chooseTab(0);
    if (OverlayHost* overlays = OverlayHost::of(home)) {
        (void)overlays->showModalBottomSheet(new HubSheet(HomeScreen::hubDestinations()));
        settle(300);
        overlays->dismissTop();
        settle(300);
    }
    for (const Page& page : pages) {
        QWidget* widget = page.build(container);
        if (!widget) continue;
        navigator->push(widget);
        settle(300);
        scrollEveryListThrough(widget);
        navigator->popToRoot();
        settle(100);
    }
}

}  // namespace

int main(int argc, char** argv) {
    countObjects();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The map's web view cannot sandbox itself in a root process (a container's).
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // As the program does: the airspace map's web view asks for it first.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::vector<int> reported = {1, 10, rounds};

    sample::SampleApp sample;
    MainWindow window;
    if (!bench::signInSampleBuyer(sample, window, "memory_bench")) return 1;
    ProviderContainer& container = sample.services().container();
    settle(1000);
    const std::vector<Page> pages = everyPage(sample.service().world());

    double loadAverage[1] = {0};
    ::getloadavg(loadAverage, 1);
    std::printf("%d pages and the home screen's 5 tabs a round; load average %.2f\n",
                int(pages.size()), loadAverage[0]);
    std::printf("%6s %14s %14s %10s\n", "round", "resident MiB", "live QObjects", "widgets");
    for (int round = 1; round <= rounds; ++round) {
        oneRound(window, container, pages);
        if (std::find(reported.begin(), reported.end(), round) == reported.end()) continue;
        settle(500);
        ::malloc_trim(0);
        std::printf("%6d %14.1f %14ld %10lld\n", round, residentMiB(), liveObjects.load(),
                    qlonglong(QApplication::allWidgets().size()));
        std::fflush(stdout);
    }
    return 0;
}
