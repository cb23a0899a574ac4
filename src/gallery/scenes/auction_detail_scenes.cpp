#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <deque>

#include "features/auth/providers/auth_provider.h"
#include "features/market/auctions/providers/auction_detail_provider.h"
#include "features/market/auctions/screens/auction_detail_screen.h"
#include "gallery.h"
#include "offline_world.h"
#include "platform/state/provider_container.h"
#include "sample/sample_world.h"
#include "sample_session.h"
#include "screen_stage.h"

// The auction page: its skeleton and the offline error (signed out, the
// state given), and from the sample service, signed in as the buyer: an
// active auction with seven bids and the buyer's withdrawable bid (with a bid
// error, and with the header collapsed), a scheduled one without the bottom
// bar, the buyer's own auction (the lister's card) and the same seven-bid
// auction as an administrator sees it, and the back button over a pale
// picture. As the 1280 × 820 window shows them.
namespace vornex::gallery {
namespace {

constexpr QSize windowSize{1280, 820};

QCoro::Task<bool> answer(bool value) {
    co_return value;
}

// The id of the sample world's auction of that key.
QString auctionId(const char* key) {
    for (const sample::SampleAuction& a : SampleSession::shared().world().auctions())
        if (a.key == QLatin1String(key)) return a.id;
    throw std::runtime_error(std::string("no sample auction ") + key);
}

// A signed-out container whose page loads nothing: it shows what is set.
ProviderContainer& signedOut(bool administrator) {
    static std::deque<ProviderContainer> containers;
    ProviderContainer& container = containers.emplace_back(SampleSession::shared().clock());
    container.overrideWith(isAdminProvider,
                           [administrator](Ref&) { return answer(administrator); });
    container.overrideWith(authProvider, [](Ref&) {
        OfflineWorld& world = OfflineWorld::shared();
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    container.overrideWith(auctionDetailFirestoreProvider, [](Ref&) {
        return static_cast<firestore::FirebaseFirestore*>(&OfflineWorld::shared().firestore);
    });
    return container;
}

// The page of a signed-out viewer showing `state`.
QWidget* given(const QString& id, const AuctionDetailState& state, bool administrator = false) {
    ProviderContainer& container = signedOut(administrator);
    auto* screen = new AuctionDetailScreen(container, id);
    QWidget* root = stageScreen(screen, windowSize);
    container.notifier(auctionDetailProvider(id)).setState(state);
    return settleScreen(root);
}

// The sample buyer's page of an auction, loaded with its bids.
AuctionDetailState loaded(const QString& id) {
    ProviderContainer& container = SampleSession::shared().container();
    const Subscription kept =
        container.watch(auctionDetailProvider(id), [](const AuctionDetailState&) {});
    AuctionDetailNotifier& notifier = container.notifier(auctionDetailProvider(id));
    const AuthState auth = container.read(authProvider);
    bool done = false;
    [](AuctionDetailNotifier& n, QString user, bool& finished) -> QCoro::Task<> {
        co_await n.loadAuction(user);
        finished = true;
    }(notifier, auth.user ? auth.user->id : QString(), done);
    waitUntil([&done] { return done; }, "loaded the auction");
    return container.read(auctionDetailProvider(id));
}

enum class Then { nothing, bidError, collapse };

QWidget* sample(const char* key, Then then = Then::nothing) {
    const QString id = auctionId(key);
    ProviderContainer& container = SampleSession::shared().container();
    auto* screen = new AuctionDetailScreen(container, id);
    QWidget* root = stageScreen(screen, windowSize);
    waitUntil(
        [&container, id] {
            const AuctionDetailState s = container.read(auctionDetailProvider(id));
            return s.auction && !s.isLoading && !s.bids.isEmpty();
        },
        "loaded the auction");
    settleScreen(root);
    if (then == Then::bidError) {
        AuctionDetailNotifier& notifier = container.notifier(auctionDetailProvider(id));
        notifier.setState(
            notifier.state().copyWith({.bidError = QStringLiteral("Bid must be at least ₹57000")}));
        settleScreen(root);
        QScrollBar* scroll = screen->scrollArea()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
    } else if (then == Then::collapse) {
        screen->scrollArea()->verticalScrollBar()->setValue(420);
    }
    return settleScreen(root);
}

const SceneRegistration loading{"auction-detail-loading", windowSize.width(),
                                [] { return given(QStringLiteral("a-loading"), {}); }};
const SceneRegistration offline{
    "auction-detail-offline", windowSize.width(), [] {
        return given(QStringLiteral("a-offline"),
                     {.error = QStringLiteral("Network error: Connection refused")});
    }};
const SceneRegistration active{"auction-detail-active", windowSize.width(),
                               [] { return sample("a-seven-bids"); }};
const SceneRegistration bidError{"auction-detail-withdraw-and-bid-error", windowSize.width(),
                                 [] { return sample("a-seven-bids", Then::bidError); }};
const SceneRegistration collapsed{"auction-detail-header-collapsed", windowSize.width(),
                                  [] { return sample("a-seven-bids", Then::collapse); }};
const SceneRegistration scheduled{"auction-detail-scheduled", windowSize.width(), [] {
                                      const QString id = auctionId("a-scheduled");
                                      return given(id, loaded(id));
                                  }};
// The back button over the sample world's palest picture.
const SceneRegistration lightPhoto{"auction-detail-light-photo", windowSize.width(), [] {
                                       const QString id = auctionId("a16");
                                       return given(id, loaded(id));
                                   }};
const SceneRegistration lister{"auction-detail-lister", windowSize.width(),
                               [] { return sample("a17"); }};
const SceneRegistration administrator{"auction-detail-administrator", windowSize.width(), [] {
                                          const QString id = auctionId("a-seven-bids");
                                          return given(id, loaded(id), true);
                                      }};

}  // namespace
}  // namespace vornex::gallery
