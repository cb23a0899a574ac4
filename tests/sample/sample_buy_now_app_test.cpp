/*
 * Drives the auction screens of the running sample app with taps and links, while a recording
 * launcher stands in for the browser. One test goes from the banner to the winner screen. The
 * other follows a card purchase from an auction link through checkout, payout details and the
 * payment page, then back to the app. Screens appear asynchronously, so each step waits for its
 * widget before touching it.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QUrlQuery>

#include "core/providers/shell_services_provider.h"
#include "core/services/app_lifecycle.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/auctions/providers/auction_detail_provider.h"
#include "features/market/auctions/providers/wallet_provider.h"
#include "features/market/auctions/screens/auction_detail_screen.h"
#include "features/market/auctions/screens/auction_winner_screen.h"
#include "features/market/auctions/screens/buy_now_checkout_screen.h"
#include "features/market/auctions/screens/order_result_screen.h"
#include "features/market/auctions/widgets/pending_auctions_banner.h"
#include "features/market/auctions/widgets/wallet_details_modal.h"
#include "platform/app_links/desktop_app_links.h"
#include "platform/plugins/channels.h"
#include "sample/sample_app_fixture.h"
#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The buyer in the sample program, the browser's visits recorded.
class SampleBuyNowAppTest : public SampleAppTest {
protected:
    void SetUp() override {
        SampleAppTest::SetUp();
        // The container exists only after the base set-up. Invalidating after the override makes
        // the next read use the recorder even if a launcher was already cached. The provider gets
        // a plain pointer, so the fixture keeps ownership.
        container().overrideWith(urlLauncherProvider, [this](Ref&) {
            return static_cast<platform::UrlLauncher*>(&launcher);
        });
        container().invalidate(urlLauncherProvider);
    }

    const sample::SampleAuction& auction(const char* key) {
        for (const sample::SampleAuction& a : app->service().world().auctions())
            if (a.key == QLatin1String(key)) return a;
        // A reference cannot express "not found", so an unknown key ends the test with an
        // exception.
        throw std::runtime_error("no such auction");
    }
    // Hands the link to the app's own link handler, as if the platform had delivered it. The
    // ASSERT leaves only this helper, so a missing handler does not stop the calling test by
    // itself.
    void openLink(const QString& auctionId) {
        auto* links = app->registry().get<platform::DesktopAppLinks>(
            QString::fromLatin1(platform::channels::appLinks));
        ASSERT_TRUE(links);
        links->deliver(QUrl(QStringLiteral("https://vornex.example/auction/") + auctionId));
    }

    RecordingUrlLauncher launcher;
};

}  // namespace

TEST_F(SampleBuyNowAppTest, TheBannerOpensTheWonAuction) {
    PendingAuctionsBanner* banner = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        banner = shown<PendingAuctionsBanner>(QStringLiteral("PendingAuctionsBanner"));
        return banner != nullptr;
    }));
    tap(banner->childAt(banner->rect().center()));  // its strip
    AuctionWinnerScreen* winner = nullptr;
    // The lambda assigns and tests in one expression: it runs again until the screen is found, and
    // the pointer is then ready for the next step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (winner = shown<AuctionWinnerScreen>()); }));
    ZuvaText* won = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (won = winner->findChild<ZuvaText*>(QStringLiteral("winnerAuction"))); }));
    EXPECT_EQ(won->text(), "You won \"" + auction("a18").name + '"');
}

TEST_F(SampleBuyNowAppTest, ACardPurchasePaidOnTheCheckoutPageSucceedsAndSellsTheItem) {
    const sample::SampleAuction& tango = auction("a03");  // buy now at 14000
    // Payout details the sheet can save as they stand.
    Json& wallet = app->service().world().walletOf(*app->service().world().pilotByKey("buyer"));
    wallet["firstName"] = "Asha";
    wallet["lastName"] = "Rao";
    wallet["phone"] = "+91 98450 11111";
    wallet["address"] = "12 Lake Road";
    wallet["city"] = "Pune";
    wallet["pinCode"] = "411001";

    openLink(tango.id);
    AuctionDetailScreen* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        page = shown<AuctionDetailScreen>();
        // The screen can exist before it shows the auction, so the wait also requires its auction
        // page to be current.
        return page && page->currentPage() == page->auctionPage();
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->buyNowButton()->isVisible(); }));
    EXPECT_EQ(page->buyNowButton()->label(), "Buy ₹14000");
    tap(page->buyNowButton());

    BuyNowCheckoutScreen* checkout = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (checkout = shown<BuyNowCheckoutScreen>()); }));
    checkout->choose(BuyNowCheckoutScreen::PaymentMethod::card);
    tap(checkout->submitButton());
    WalletDetailsModal* payout = nullptr;
    // The sheet alone is not enough: saving has to wait until the wallet details have loaded and
    // the button is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        payout = shown<WalletDetailsModal>();
        return payout && container().read(walletProvider).details.has_value() &&
               payout->saveButton()->isVisible();
    }));
    tap(payout->saveButton());

    // The gateway's page: the sample service's own checkout on 127.0.0.1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launcher.urls.size() == 1; }))
        << checkout->errorText().value_or("no error").toStdString();
    const QUrl visited = launcher.urls.first();
    EXPECT_EQ(visited.host(), "127.0.0.1");
    EXPECT_TRUE(visited.path().endsWith(QLatin1String(sample::SampleBackend::checkoutPath)));
    // The order id is known to the test only from the visited address, and the payment below needs
    // it.
    const QString orderId = QUrlQuery(visited).queryItemValue(QStringLiteral("order_id"));
    ASSERT_FALSE(orderId.isEmpty());
    OrderResultScreen* order = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        order = shown<OrderResultScreen>();
        // Waiting for loading to end makes the unpaid check below read a real answer, not an
        // initial state.
        return order && !order->isLoading();
    }));
    EXPECT_FALSE(order->isPaid()) << "nothing was paid yet";

    // The buyer pays on the page, then comes back to the app.
    const RawReply paid = payOnCheckoutPage(app->service().baseUrl(), orderId);
    EXPECT_EQ(paid.status, 200);
    AppLifecycle* lifecycle = container().read(appLifecycleProvider);
    // Inactive comes first so that Active is a real change of state, like a user returning from
    // the browser.
    lifecycle->handleApplicationState(Qt::ApplicationInactive);
    lifecycle->handleApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->isPaid(); }));
    EXPECT_TRUE(order->texts().contains("Success!"));

    // Back on the checkout page, the item is sold.
    tap(order->doneButton());
    // Comparing pointers proves that the app returned to the same checkout screen and did not open
    // a new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<BuyNowCheckoutScreen>() == checkout; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return checkout->submitButton()->label() == "Item sold"; }));
    EXPECT_FALSE(checkout->submitButton()->isEnabled());
}
