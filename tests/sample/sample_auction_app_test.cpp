#include <gtest/gtest.h>

#include <QTest>

#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/home/screens/home_screen.h"
#include "features/market/auctions/providers/auction_detail_provider.h"
#include "features/market/auctions/screens/auction_detail_screen.h"
#include "features/market/auctions/widgets/place_bid_sheet.h"
#include "features/market/cards/market_card_action_runner.h"
#include "main.h"
#include "main_window.h"
#include "platform/app_links/desktop_app_links.h"
#include "platform/plugins/channels.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"
#include "sample/sample_app_fixture.h"
#include "sample/sample_world.h"
#include "support/async.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using SampleAuctionAppTest = SampleAppTest;

}  // namespace

TEST_F(SampleAuctionAppTest, ABidAtTheMinimumArrivesThroughTheLiveDocument) {
    // "DJI Goggles 2": the buyer was outbid at ₹24000.
    QString id;
    for (const sample::SampleAuction& a : app->service().world().auctions())
        if (a.key == QLatin1String("a04")) id = a.id;
    auto* links = app->registry().get<platform::DesktopAppLinks>(
        QString::fromLatin1(platform::channels::appLinks));
    ASSERT_TRUE(links);
    links->deliver(QUrl(QStringLiteral("https://vornex.example/auction/") + id));
    AuctionDetailScreen* page = nullptr;
    const auto price = [&] {
        auto* text = page->findChild<ZuvaText*>(QStringLiteral("auctionPrice"));
        return text ? text->text() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page = shown<AuctionDetailScreen>();
        return page && page->currentPage() == page->auctionPage() &&
               !container().read(auctionDetailProvider(id)).bids.isEmpty();
    })) << (page ? "page" : "no page")
        << " " << (window.findChild<AuctionDetailScreen*>() ? "made" : "not made") << " "
        << container().read(auctionDetailProvider(id)).error.value_or("-").toStdString()
        << container().read(auctionDetailProvider(id)).bidsError.value_or("-").toStdString();
    EXPECT_EQ(price(), "₹24000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->withdrawButton() != nullptr; }))
        << "the buyer's outbid bid of ₹23500";

    tap(page->placeBidButton());
    PlaceBidSheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = page->findChild<PlaceBidSheet*>();
        if (!sheet) sheet = window.findChild<PlaceBidSheet*>();
        return sheet && sheet->isVisible();
    }));
    EXPECT_EQ(sheet->enteredAmount(), 24500);
    tap(sheet->placeBidButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return price() == "₹24500"; }));
    const AuctionDetailState state = container().read(auctionDetailProvider(id));
    EXPECT_EQ(state.auction->bidCount, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto bids = container().read(auctionDetailProvider(id)).bids;
        return !bids.isEmpty() && bids.first().amount == 24500 && bids.first().isOwnBid;
    }));
}

// The administrator's controls on a card, through the card's own runner and
// the sample service: each answer reads as what happened to the auction.
TEST_F(SampleAuctionAppTest, TheAdministratorsEndControlsTellWhatHappened) {
    await(container().notifier(authProvider).signOut());
    const sample::SampleAccount admin = app->service().account(QStringLiteral("admin"));
    ASSERT_TRUE(
        await(container().notifier(authProvider).signInWithEmail(admin.email, admin.password)));
    HomeScreen* home = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        home = shown<HomeScreen>();
        const AsyncValue<bool> admin = container().read(isAdminProvider);
        return home && admin.valueOrNull() && *admin.valueOrNull();
    }));
    OverlayHost* overlays = OverlayHost::of(home);
    ASSERT_TRUE(overlays);
    const auto auction = [&](const char* key) -> sample::SampleAuction& {
        for (sample::SampleAuction& a : app->service().world().auctions())
            if (a.key == QLatin1String(key)) return a;
        throw std::runtime_error("no such auction");
    };
    const auto run = [&](const char* key, QCoro::Task<> (MarketCardActionRunner::*action)()) {
        const MarketCardActions card{.id = auction(key).id,
                                     .title = auction(key).name,
                                     .kind = MarketCardKind::auction,
                                     .hasBids = !auction(key).bids.empty()};
        const auto runner = MarketCardActionRunner::create(card, home, container());
        runner->_menuOptions(MarketCardViewer::read(card, container()));
        overlays->clearSnackBars();
        await(((*runner).*action)());
        return overlays->currentSnackBar() ? overlays->currentSnackBar()->message() : QString();
    };
    const QDateTime now = app->services().clock().now();

    // "DJI Goggles 2" runs for a while yet.
    EXPECT_EQ(run("a04", &MarketCardActionRunner::_adminSet1Min), "Ends in 1 minute");
    EXPECT_LE(now.secsTo(auction("a04").endDate), 61);
    EXPECT_EQ(run("a04", &MarketCardActionRunner::_adminEndAuction), "Auction ended");
    const QDateTime ended = auction("a04").endDate;
    EXPECT_LE(ended, app->services().clock().now());
    // Once ended, both are refused and change nothing.
    EXPECT_EQ(run("a04", &MarketCardActionRunner::_adminEndAuction), "Failed to end auction");
    EXPECT_EQ(run("a04", &MarketCardActionRunner::_adminSet1Min), "Update failed");
    EXPECT_EQ(auction("a04").endDate, ended);
}
