#include "deal_world.h"

#include <QCoreApplication>
#include <memory>

namespace vornex::gallery {

DealWorld& DealWorld::shared() {
    static std::unique_ptr<DealWorld> world;
    if (!world) {
        world = std::make_unique<DealWorld>();
        qAddPostRoutine([] { world.reset(); });
    }
    return *world;
}

}  // namespace vornex::gallery
