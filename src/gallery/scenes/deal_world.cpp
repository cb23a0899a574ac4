#include "deal_world.h"

#include <QCoreApplication>
#include <memory>

#include "core/providers/app_services_provider.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/realtime_providers.h"

namespace vornex::gallery {

DealWorld& DealWorld::shared() {
    static std::unique_ptr<DealWorld> world;
    if (!world) {
        world = std::make_unique<DealWorld>();
        // Runs as the application object is destroyed, earlier than a plain static would go. The
        // lambda needs no capture, since `world` is static.
        qAddPostRoutine([] { world.reset(); });
    }
    return *world;
}

void DealWorld::prepare(ProviderContainer& container) {
    container.overrideWith(pactoraRepositoryProvider, [this](Ref&) { return &repository; });
    container.overrideWith(vornApiServiceProvider, [this](Ref&) { return &api; });
    container.overrideWith(authProvider, [this](Ref&) {
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{users, api, notifications});
    });
}

void DealWorld::prepareChat(ProviderContainer& container,
                            StreamController<std::vector<PactoraMessage>>& messages,
                            const QString& userId) {
    prepare(container);
    container.overrideWith(pactoraRealtimeServiceProvider, [this](Ref& ref) {
        return std::make_shared<PactoraRealtimeService>(firestore, ref.clock());
    });
    // The controller is captured by reference, so the caller must keep it alive while the
    // container can still ask for messages.
    container.overrideWith(pactoraMessagesProvider,
                           [&messages](Ref&, const QString&) { return messages.stream(); });
    UserModel signedIn;
    signedIn.id = userId;
    // Matches buyerMongoId in chatDeal(), which makes the signed-in user its buyer.
    signedIn.mongoUserId = QStringLiteral("m1");
    signedIn.displayName = QStringLiteral("Asha");
    container.notifier(authProvider).setState(AuthState{.user = signedIn});
}

PactoraGroup chatDeal() {
    PactoraGroup d;
    d.id = QStringLiteral("1042");
    d.paID = 1042;
    d.buyerMongoId = QStringLiteral("m1");
    d.sellerMongoId = QStringLiteral("m-seller");
    d.buyerCallSign = QStringLiteral("skyhawk");
    d.sellerCallSign = QStringLiteral("fpvking");
    d.productTitle = QStringLiteral("DJI Mini 4 Pro Fly More Combo");
    d.productPrice = 89999;
    d.step = 1;
    d.status = QStringLiteral("active");
    return d;
}

}  // namespace vornex::gallery
