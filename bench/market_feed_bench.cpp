// The All feed body offscreen at 1280 × 820 over 1,000 mixed feed items
// (70 % listings, 20 % auctions, 10 % seller groups) behind a fixed feed:
// building the body and painting its first screen, one scroll step (a row
// down and the viewport repainted), and applying a further page of 20 items
// to the 1,000. Each figure is the median of its runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <vector>

#include "../src/gallery/scenes/offline_world.h"
#include "bench_support.h"
#include "core/theme/design_kit.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/widgets/market_feed_body.h"
#include "features/market/providers/combined_feed_provider.h"
#include "l10n/app_localizations.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"

using namespace vornex;
using namespace vornex::bench;

namespace {

constexpr int itemCount = 1'000;
constexpr QSize frameSize(1280, 820);

class FixedFeed : public CombinedFeedNotifier {
public:
    explicit FixedFeed(CombinedFeedState state) : _state(std::move(state)) {}

protected:
    CombinedFeedState build() override { return _state; }

private:
    CombinedFeedState _state;
};

QCoro::Task<bool> notAdmin() {
    co_return false;
}

QList<MarketFeedItem> makeItems(int from, int count, const Clock& clock) {
    QList<MarketFeedItem> items;
    for (int i = from; i < from + count; ++i) {
        const std::string id = "i" + std::to_string(i);
        const int kind = i % 10;
        Json json;
        if (kind < 7) {
            json = {{"itemType", "listing"},
                    {"_id", id},
                    {"data",
                     {{"_id", id},
                      {"author", "s" + std::to_string(i % 13)},
                      {"callSign", "PILOT" + std::to_string(i % 13)},
                      {"slug", "pilot-" + std::to_string(i % 13)},
                      {"name", "iFlight Nazgul Evoque F5 6S O3 #" + std::to_string(i)},
                      {"price", 1500 + i},
                      {"category", "Drone & Kits"},
                      {"condition", "Used"},
                      {"location", "Pune"}}}};
        } else if (kind < 9) {
            json = {{"itemType", "auction"},
                    {"_id", id},
                    {"data",
                     {{"_id", id},
                      {"name", "Auction " + id},
                      {"startingPrice", 5000},
                      {"bidCount", i % 4},
                      {"endDate", "2030-01-01T10:00:00Z"}}}};
        } else {
            json = {{"itemType", "seller_group"},
                    {"_id", id},
                    {"data",
                     {{"sellerID", "s1"}, {"callSign", "KITE"}, {"slug", "kite"}, {"stype", 1}}}};
        }
        if (const auto item = CombinedFeedItem::tryFromJson(json, clock))
            items << MarketFeedItem::read(*item, clock);
    }
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();

    ManualClock clock(QDateTime(QDate(2025, 3, 14), QTime(12, 0)));
    CombinedFeedState loaded{.items = makeItems(0, itemCount, clock),
                             .isLoading = false,
                             .hasMore = true,
                             .feedTab = CombinedFeedTab::all};
    CombinedFeedState nextPage = loaded;
    nextPage.items << makeItems(itemCount, 20, clock);
    nextPage.currentPage = 2;

    ProviderContainer container(clock);
    container.overrideWith(combinedFeedProvider,
                           [loaded](Ref&) { return std::make_unique<FixedFeed>(loaded); });
    container.overrideWith(isAdminProvider, [](Ref&) { return notAdmin(); });
    // A signed-out session with nothing behind it that reaches a network.
    container.overrideWith(authProvider, [](Ref&) {
        gallery::OfflineWorld& world = gallery::OfflineWorld::shared();
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    QImage image(frameSize, QImage::Format_ARGB32_Premultiplied);

    // Building the body and painting its first screen.
    std::vector<double> builds;
    QElapsedTimer timer;
    for (int run = 0; run < 15; ++run) {
        QWidget window;
        window.resize(frameSize);
        AppLocalizations::install(window, lookupAppLocalizations(QStringLiteral("en")));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        timer.restart();
        auto* body = new AllFeedBody(container);
        layout->addWidget(body);
        window.show();
        window.render(&image);
        builds.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }

    QWidget window;
    window.resize(frameSize);
    AppLocalizations::install(window, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new AllFeedBody(container);
    layout->addWidget(body);
    window.show();
    QCoreApplication::processEvents();
    body->list()->doItemsLayout();
    window.render(&image);

    // One scroll step, from the cards on.
    body->list()->verticalScrollBar()->setValue(800);
    const std::vector<double> steps = timeScrollSteps(*body->list(), 200);

    // A further page of 20 applied to the 1,000, and taken back untimed.
    std::vector<double> pages;
    CombinedFeedNotifier& feed = container.notifier(combinedFeedProvider);
    for (int run = 0; run < 31; ++run) {
        timer.restart();
        feed.setState(nextPage);
        pages.push_back(timer.nsecsElapsed() / 1e6);
        feed.setState(loaded);
        QCoreApplication::processEvents();
    }

    std::printf("market feed body, %d items at %dx%d:\n", itemCount, frameSize.width(),
                frameSize.height());
    std::printf("  build and first screen: %.2f ms median (aim: under 150)\n", median(builds));
    std::printf("  one scroll step:        %.2f ms median (aim: under 8)\n", median(steps));
    std::printf("  a further page of 20:   %.2f ms median (aim: under 16)\n", median(pages));
    return 0;
}
