/*
 * Opens the listing detail page on real navigation and overlay widgets, then freezes it in one
 * state per scene. A scene fetches a listing with sampleListing(), hands it to stage() to be shown
 * with its photo loaded, changes the page if needed, and ends with settled(), directly or through
 * withDialog(). That order matters, because settled() stops the loaders and tweens that exist at
 * that moment. The listings come through the session's shared container, and a failed fetch throws
 * instead of yielding a half-built page.
 */
#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QLayout>
#include <stdexcept>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/listings/screens/market_listing_detail_screen.h"
#include "features/market/listings/widgets/listing_hero.h"
#include "features/market/listings/widgets/listing_sticky_actions.h"
#include "gallery.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// The listing page as the sample program opens it from the market feed, with
// the sample buyer signed in: the sample world's listings, fetched from the
// sample service, and the confirmation of a new deal.
namespace vornex::gallery {
namespace {

constexpr QSize stageSize{480, 900};

// A listing of the sample world by its place in the data file ("l01" is 1).
MarketListingItem sampleListing(int ordinal) {
    ProviderContainer& container = SampleSession::shared().container();
    // The number is written in decimal and padded with zeros to 16 places, so 19 gives
    // "6660c0de0000000000000019", 24 characters in all.
    const QString id = QStringLiteral("6660c0de%1").arg(ordinal, 16, 10, QLatin1Char('0'));
    const QString uid = container.read(authProvider).user.value_or(UserModel()).id;
    // Blocks until the coroutine is done while an event loop keeps running, so builders can stay
    // plain functions that return a finished widget.
    const MarketListingResponse reply =
        QCoro::waitFor(container.read(vornApiServiceProvider)->getMarketListing(id, uid));
    // Success alone is not enough: the listing is optional and is dereferenced on the next line.
    if (!reply.success || !reply.listing) throw std::runtime_error("no sample listing");
    return MarketListingItem::fromApi(*reply.listing);
}

// Plain pointers into one widget tree, with no ownership here. A scene returns the root, and the
// other two serve to change the page before that.
struct Stage {
    QWidget* root;
    MarketListingDetailScreen* screen;
    OverlayHost* overlays;
};

// The page in a window of the stage's size, over a page standing for the
// home screen, with the photo in view loaded.
Stage stage(const MarketListingItem& item, int photo = 0) {
    auto* root = new QWidget;
    root->setFixedSize(stageSize);
    const auto [navigator, overlays] = fillStage(root);
    navigator->push(new QWidget);
    auto* screen = new MarketListingDetailScreen(SampleSession::shared().container(), item);
    navigator->push(screen);
    // Polishing, activating the layout, showing and handling the pending events give the page its
    // styles and its real geometry before the hero is moved to a page and painted.
    root->ensurePolished();
    root->layout()->activate();
    root->show();
    QCoreApplication::processEvents();
    ListingHero* hero = screen->hero();
    hero->goToPage(photo, false);
    // Guards the at() call below, and lets listings without photos through: the buy request asks
    // for photo 0 of an empty list and skips the wait.
    if (photo < hero->pictures().size()) {
        AppImage* picture = hero->pictures().at(photo);
        // Forces a paint now, so that a load begun by painting is under way before the wait
        // starts.
        picture->grab();
        waitUntil(
            [picture] {
                // A failed load ends the wait too; waiting for success alone would never finish on
                // a missing photo.
                return picture->phase() == AppImage::Phase::loaded ||
                       picture->phase() == AppImage::Phase::failed;
            },
            "loaded the photo");
    }
    return {root, screen, overlays};
}

// Holds the endless loader at one fixed point and sends the tweens to their ends, so repeated runs
// draw the same picture.
QWidget* settled(const Stage& s) {
    for (ZuvaDroneLoader* loader : s.root->findChildren<ZuvaDroneLoader*>()) loader->pin(0.3);
    for (ZuvaTween* tween : s.root->findChildren<ZuvaTween*>()) tween->finish();
    return s.root;
}

// Opens the confirmation first and settles afterwards, so that tweens created with the dialog are
// finished too. The result of showDialog() is dropped on purpose: waiting for an answer would
// block, as nobody closes the dialog.
QWidget* withDialog(const Stage& s) {
    (void)s.overlays->showDialog(MarketListingDetailScreen::_pactoraDialog(s.screen->item()));
    return settled(s);
}

QWidget* sale() {
    return settled(stage(sampleListing(1), 1));  // three photos, the second in view
}

QWidget* buyRequest() {
    return settled(stage(sampleListing(19)));  // another pilot's, without photos
}

QWidget* sold() {
    return settled(stage(sampleListing(21)));
}

QWidget* exchange() {
    return settled(stage(sampleListing(28)));
}

QWidget* longest() {
    // Starts from a valid listing and overwrites the copy with long texts and large numbers, to
    // show how the page wraps or cuts them. The sample data stays as it was.
    MarketListingItem item = sampleListing(9);
    item.name = QStringLiteral(
        "Swap: Fatshark Dominator HD3 goggles with the original strap, case, cables and two "
        "spare faceplates for an Eachine EV800D or anything similar");
    item.callSign = QStringLiteral("Nisha the night-flying freestyle pilot from Lucknow");
    item.location = QStringLiteral("Gomti Nagar Extension, Lucknow, Uttar Pradesh");
    item.shipping = QStringLiteral("Insured courier at the buyer's cost, or hand-over in person");
    item.category = QStringLiteral("Goggles and video receivers");
    item.condition = QStringLiteral("Used, with light scratches");
    item.price = QStringLiteral("1234567890");
    item.qty = 12;
    item.sellerLevel = QStringLiteral("Super Hero");
    item.desc = QStringLiteral(
        "Want to swap my Dominators for a lighter pair. Screens are clean, the fan works, and "
        "the head strap was replaced last year. Comes with the original box, the DC cable and "
        "the HDMI adapter. Happy to meet in Lucknow or ship with insurance; exchange through "
        "Pactora only, both of us placing collateral.");
    return settled(stage(item));
}

QWidget* dialogSale() {
    return withDialog(stage(sampleListing(1)));
}

QWidget* dialogExchange() {
    return withDialog(stage(sampleListing(28)));
}

QWidget* pressed() {
    Stage s = stage(sampleListing(1));
    // Sets the button's down state in code, without a click, so no dialog opens. It has to come
    // before settled(), which finishes the animation it may start.
    s.screen->callToAction()->setDown(true);
    return settled(s);
}

QWidget* creating() {
    Stage s = stage(sampleListing(1));
    // Switches the button to its busy look directly, without asking the service for a deal.
    s.screen->callToAction()->setCreating(true);
    return settled(s);
}

const SceneRegistration saleScene{"listing-detail-sale", stageSize.width(), sale};
const SceneRegistration requestScene{"listing-detail-buy-request", stageSize.width(), buyRequest};
const SceneRegistration soldScene{"listing-detail-sold", stageSize.width(), sold};
const SceneRegistration exchangeScene{"listing-detail-exchange", stageSize.width(), exchange};
const SceneRegistration longestScene{"listing-detail-longest", stageSize.width(), longest};
const SceneRegistration dialogSaleScene{"listing-detail-dialog-sale", stageSize.width(),
                                        dialogSale};
const SceneRegistration dialogExchangeScene{"listing-detail-dialog-exchange", stageSize.width(),
                                            dialogExchange};
const SceneRegistration pressedScene{"listing-detail-cta-pressed", stageSize.width(), pressed};
const SceneRegistration creatingScene{"listing-detail-cta-creating", stageSize.width(), creating};

}  // namespace
}  // namespace vornex::gallery
