// A seller's store holding 1,000 listings, shown offscreen at 1280 × 820:
// opening the screen to its first painted rows (the screen made, shown, its
// rows laid out and painted), and one scroll step of a card's height with the
// viewport repainted. Each figure is the median of its runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <vector>

#include "../src/gallery/scenes/offline_world.h"
#include "bench_support.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/design_kit.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/listings/providers/seller_profile_provider.h"
#include "features/market/listings/screens/seller_store_screen.h"
#include "features/market/widgets/card_row_list.h"
#include "l10n/app_localizations.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"

using namespace vornex;
using vornex::bench::median;

namespace {

QCoro::Task<bool> notAdmin() {
    co_return false;
}

constexpr int listingCount = 1'000;
constexpr QSize frameSize(1280, 820);
constexpr int openRuns = 15;
constexpr int scrollSteps = 200;

// The store as its first pages left it; nothing is loaded in the benchmark
// (its queued first load never runs: no event loop turns).
class LoadedStore : public SellerProfileNotifier {
public:
    LoadedStore(QString slug, SellerProfileState state)
        : SellerProfileNotifier(std::move(slug)), _state(std::move(state)) {}

protected:
    SellerProfileState build() override { return _state; }

private:
    SellerProfileState _state;
};

SellerProfileState loadedState(const QDateTime& now) {
    SellerProfileState state;
    state.callSign = QStringLiteral("RotorVik");
    state.sellerLevel = QStringLiteral("gold");
    state.avgRating = 4.4;
    state.totalRatings = 25;
    state.ratingBreakdown = {{5, 16}, {4, 5}, {3, 2}, {2, 2}, {1, 0}};
    for (int i = 0; i < listingCount; ++i) {
        MarketListing l;
        l.id = QString::number(i);
        l.author = QStringLiteral("seller-1");
        l.callSign = QStringLiteral("RotorVik");
        l.slug = QStringLiteral("rotorvik");
        l.name = QStringLiteral("DJI Avata 2 Fly More Combo #%1").arg(i);
        l.price = QString::number(1000 * (i % 90 + 1));
        l.location = QStringLiteral("Pune");
        l.category = QStringLiteral("Drone & Kits");
        l.condition = QStringLiteral("Like new");
        l.sellerLevel = QStringLiteral("gold");
        l.date = now.addSecs(-97 * i);
        state.listings << l;
    }
    state.currentPage = 100;
    state.hasMore = false;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();

    ManualClock clock(QDateTime::currentDateTime());
    ProviderContainer container(clock);
    const SellerProfileState state = loadedState(clock.now());
    container.overrideWith(sellerProfileProvider, [&state](Ref&, const QString& slug) {
        return std::make_unique<LoadedStore>(slug, state);
    });
    container.overrideWith(isAdminProvider, [](Ref&) { return notAdmin(); });
    // A signed-out session with nothing behind it that reaches a network.
    container.overrideWith(authProvider, [](Ref&) {
        gallery::OfflineWorld& world = gallery::OfflineWorld::shared();
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    const QString slug = QStringLiteral("rotorvik");

    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(frameSize);
    AppLocalizations::install(window, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> opens;
    std::unique_ptr<SellerStoreScreen> screen;
    for (int run = 0; run < openRuns; ++run) {
        screen.reset();
        QElapsedTimer timer;
        timer.start();
        screen = std::make_unique<SellerStoreScreen>(container, slug);
        layout->addWidget(screen.get());
        screen->show();
        layout->activate();
        QPainter painter(&frame);
        window.render(&painter);
        painter.end();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        if (screen->list()->cardCount() != listingCount) {
            std::fprintf(stderr, "the store shows %d cards\n", screen->list()->cardCount());
            return 1;
        }
    }

    QListView& list = *screen->list()->list();
    // A card's height at a time (the first rows are the header and the count).
    QScrollBar* bar = list.verticalScrollBar();
    const int cardStep = list.visualRect(list.model()->index(2, 0)).height();
    std::vector<double> steps;
    for (int s = 0; s < scrollSteps; ++s) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + cardStep);
        list.viewport()->repaint();
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("seller store of %d listings at %dx%d\n", listingCount, frameSize.width(),
                frameSize.height());
    std::printf("opening to the first painted rows: %.2f ms median (%d runs)\n", median(opens),
                openRuns);
    std::printf("one scroll step: %.3f ms median (%d steps)\n", median(steps), scrollSteps);
    screen.reset();
    return 0;
}
