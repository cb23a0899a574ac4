/*
 * Builds one still scene of the loading widgets, stacked in a column under captions, and registers
 * it by name with its width. Loaders that would move are pinned to a fixed position, so each build
 * gives the same picture. The widgets and inner layouts hang from the returned root, whose owner
 * therefore owns them all.
 */
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

// The captions repeat these positions as plain text, so a change here needs the same change there.
constexpr double droneFrame = 0.2;
constexpr double scanFrame = 0.5;

// Drone loaders of four sizes and the scan pinned on one frame, a skeleton,
// shimmer boxes in both brightnesses and the boot loader.
QWidget* buildLoaders() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(12);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Drone loaders 14, 28, 56, 72 at t = 0.2")));
    auto* drones = new QHBoxLayout;
    drones->setSpacing(24);
    for (int size : {14, 28, 56, 72}) {
        auto* loader = new ZuvaDroneLoader(size);
        loader->pin(droneFrame);
        drones->addWidget(loader, 0, Qt::AlignVCenter);
    }
    drones->addStretch();
    column->addLayout(drones);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Scan at 0.5")));
    auto* scan = new ZuvaLoadingScan(24);
    scan->pin(scanFrame);
    column->addWidget(scan);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Skeleton box")));
    auto* skeleton = new ZuvaSkeletonBox(84, 12);
    // The pin goes to the scan inside the box, as the box itself is not pinned.
    skeleton->scan()->pin(scanFrame);
    column->addWidget(skeleton);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Shimmer, dark and light")));
    auto* shimmers = new QHBoxLayout;
    shimmers->setSpacing(12);
    shimmers->addWidget(new ShimmerBox({200, 60}, 0, 0xFF1A1F26, 0xFF242A33));
    shimmers->addWidget(new ShimmerBox({200, 60}, 0, 0xFFE8ECF1, 0xFFF5F7FA));
    shimmers->addStretch();
    column->addLayout(shimmers);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Boot loader")));
    auto* boot = new ZuvaBootLoader;
    boot->body()->loader()->pin(droneFrame);
    boot->setFixedHeight(180);
    column->addWidget(boot);
    return scene;
}

// Hands over the builder's address, not a finished widget.
const SceneRegistration loaders{"loaders", 480, buildLoaders};

}  // namespace
}  // namespace vornex::gallery
