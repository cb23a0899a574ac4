#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/market/auctions/providers/pending_auctions_provider.h"
#include "features/market/auctions/screens/buy_now_checkout_screen.h"
#include "features/market/auctions/screens/order_result_screen.h"
#include "features/market/auctions/widgets/pending_auctions_banner.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "navigator_stage.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

namespace vornex {

// Puts the checkout page in a state no quick render reaches by itself.
struct BuyNowCheckoutPreview {
    static void set(BuyNowCheckoutScreen& page, bool processing, std::optional<QString> error) {
        page._processing = processing;
        page._error = std::move(error);
        page._refresh();
    }
};

// Shows the order page loading, or with a reply, whatever its own load brings.
struct OrderResultPreview {
    static void set(OrderResultScreen& page, std::optional<Json> reply) {
        ++page._generation;
        page._loading = !reply;
        page._order = std::move(reply);
        page._show();
    }
};

}  // namespace vornex

// The pending-auctions banner, the buy-now checkout and the order result.
namespace vornex::gallery {
namespace {

constexpr QSize pageSize{480, 900};

// The banner's items, fixed.
class FixedPendingAuctions : public PendingAuctionsNotifier {
public:
    explicit FixedPendingAuctions(PendingAuctionsState state) : _fixed(std::move(state)) {}

protected:
    PendingAuctionsState build() override { return _fixed; }

private:
    PendingAuctionsState _fixed;
};

PendingAuction item(const char* id, const char* role) {
    return {.auctionId = QString::fromLatin1(id),
            .role = QString::fromLatin1(role),
            .auctionName = QStringLiteral("iFlight Nazgul Evoque F5 analog"),
            .winningBid = 18500};
}

QWidget* bannerScene() {
    auto* scene = new QWidget;
    AppLocalizations::install(*scene, lookupAppLocalizations(QStringLiteral("en")));
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 8, 0, 8);
    const std::pair<const char*, QList<PendingAuction>> cases[] = {
        {"One won", {item("a1", "buyer")}},
        {"One sold", {item("a2", "seller")}},
        {"Three", {item("a1", "buyer"), item("a2", "seller"), item("a3", "buyer")}},
    };
    // The containers live as long as the gallery: the banners watch them.
    static std::vector<std::unique_ptr<ProviderContainer>> containers;
    for (const auto& [label, items] : cases) {
        auto& container = containers.emplace_back(std::make_unique<ProviderContainer>());
        const PendingAuctionsState state{.items = items};
        container->overrideWith(pendingAuctionsProvider, [state](Ref&) {
            return std::make_unique<FixedPendingAuctions>(state);
        });
        column->addWidget(new ZuvaEyebrow(QString::fromLatin1(label)));
        column->addWidget(new PendingAuctionsBanner(*container, scene));
    }
    return scene;
}

struct Page {
    QWidget* root;
    Navigator* navigator;
};

Page stage() {
    auto* root = new QWidget;
    root->setFixedSize(pageSize);
    Navigator* navigator = fillStage(root).navigator;
    navigator->push(new QWidget);
    root->show();
    QCoreApplication::processEvents();
    return {root, navigator};
}

QWidget* pinned(QWidget* root) {
    QCoreApplication::processEvents();
    for (ZuvaDroneLoader* loader : root->findChildren<ZuvaDroneLoader*>()) loader->pin(0.3);
    for (ZuvaTween* tween : root->findChildren<ZuvaTween*>()) tween->finish();
    return root;
}

AuctionPublicView buyNowAuction() {
    AuctionPublicView a;
    a.id = QStringLiteral("665f1c2e9b1d4a0012ab34cd");
    a.name = QStringLiteral("TBS Tango 2 Pro");
    a.listerCallSign = QStringLiteral("FPVKabir");
    a.buyNowPrice = 14000;
    a.buyNowAvailable = true;
    return a;
}

QWidget* checkout(BuyNowCheckoutScreen::PaymentMethod method, bool sold = false,
                  bool processing = false, std::optional<QString> error = std::nullopt) {
    const Page s = stage();
    auto* page = new BuyNowCheckoutScreen(SampleSession::shared().container(), buyNowAuction());
    s.navigator->push(page);
    page->choose(method);
    if (sold) {
        AuctionPublicView live = buyNowAuction();
        live.buyNowPending = true;
        page->applyLiveAuction(live);
    }
    BuyNowCheckoutPreview::set(*page, processing, std::move(error));
    return pinned(s.root);
}

using Method = BuyNowCheckoutScreen::PaymentMethod;

QWidget* orderPage(std::optional<Json> reply) {
    const Page s = stage();
    auto* page = new OrderResultScreen(SampleSession::shared().container(),
                                       QStringLiteral("order_sample_1"));
    s.navigator->push(page);
    OrderResultPreview::set(*page, std::move(reply));
    return pinned(s.root);
}

const SceneRegistration pendingBanner{"pending-banner", pageSize.width(), bannerScene};
const SceneRegistration checkoutUpi{"buy-now-checkout-upi", pageSize.width(),
                                    [] { return checkout(Method::upi); }};
const SceneRegistration checkoutCard{"buy-now-checkout-card", pageSize.width(),
                                     [] { return checkout(Method::card); }};
const SceneRegistration checkoutSold{"buy-now-checkout-sold", pageSize.width(),
                                     [] { return checkout(Method::upi, true); }};
const SceneRegistration checkoutProcessing{"buy-now-checkout-processing", pageSize.width(),
                                           [] { return checkout(Method::card, false, true); }};
const SceneRegistration checkoutError{
    "buy-now-checkout-error", pageSize.width(), [] {
        return checkout(Method::card, false, false,
                        QStringLiteral("Exception: Could not open browser for payment."));
    }};
const SceneRegistration orderLoading{"order-result-loading", pageSize.width(),
                                     [] { return orderPage(std::nullopt); }};
const SceneRegistration orderPaid{
    "order-result-paid", pageSize.width(), [] {
        return orderPage(
            Json{{"order", {{"status", "paid"}, {"item", {{"name", "TBS Tango 2 Pro"}}}}}});
    }};
const SceneRegistration orderPending{"order-result-pending", pageSize.width(), [] {
                                         return orderPage(Json{{"order", {{"status", "created"}}}});
                                     }};

}  // namespace
}  // namespace vornex::gallery
