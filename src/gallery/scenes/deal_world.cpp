#include "deal_world.h"

#include <QCoreApplication>
#include <memory>

#include "core/providers/app_services_provider.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactoras_provider.h"

namespace vornex::gallery {

DealWorld& DealWorld::shared() {
    static std::unique_ptr<DealWorld> world;
    if (!world) {
        world = std::make_unique<DealWorld>();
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

}  // namespace vornex::gallery
