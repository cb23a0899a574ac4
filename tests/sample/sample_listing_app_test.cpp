/*
 * Opens a listing's page through an app link, starts a deal from it and waits for the snack bar
 * that answers. The listing's price is set to zero in the sample world before the link is
 * delivered, so the create button sends an amount that gets refused.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/market/listings/screens/market_listing_detail_screen.h"
#include "features/market/listings/widgets/listing_sticky_actions.h"
#include "platform/app_links/desktop_app_links.h"
#include "platform/plugins/channels.h"
#include "sample/sample_app_fixture.h"
#include "sample/sample_world.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using SampleListingAppTest = SampleAppTest;

}  // namespace

// The service's refusal of an amount reaches the page as the sentence it is.
TEST_F(SampleListingAppTest, ARefusedDealPriceReadsAsASentenceOnTheListingPage) {
    sample::SampleListing* avata = nullptr;
    // Taken by reference, so avata points at the listing itself and not at a loop copy that ends
    // with its iteration.
    for (sample::SampleListing& l : app->service().world().listings())
        if (l.key == QLatin1String("l01")) avata = &l;
    ASSERT_TRUE(avata);
    // ₹0 is an amount to show, but no price a deal starts from.
    avata->price = 0;
    auto* links = app->registry().get<platform::DesktopAppLinks>(
        QString::fromLatin1(platform::channels::appLinks));
    ASSERT_TRUE(links);
    links->deliver(QUrl(QStringLiteral("https://vornex.example/listing/") + avata->id));
    MarketListingDetailScreen* page = nullptr;
    // The assignment inside the condition keeps the page once it is found; the wait gives up with
    // false after its default timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (page = shown<MarketListingDetailScreen>()); }));
    OverlayHost* overlays = OverlayHost::of(page);
    ASSERT_TRUE(overlays);

    tap(page->callToAction());
    ZuvaButton* create = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QWidget* top = overlays->topOverlay();
        // Until the dialog is up there may be no top overlay, so null counts as not ready yet.
        create = top ? top->findChild<ZuvaButton*>(QStringLiteral("pactoraDialogCreate")) : nullptr;
        return create != nullptr;
    }));
    tap(create);
    const QString said = QStringLiteral("Price must be an amount from ₹0.01 to ₹1,00,00,00,000");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return overlays->currentSnackBar() && overlays->currentSnackBar()->message() == said;
    })) << (overlays->currentSnackBar() ? overlays->currentSnackBar()->message().toStdString()
                                        : std::string("no snack bar"));
}
