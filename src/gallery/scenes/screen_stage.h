#pragma once

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QLayout>
#include <QSize>
#include <QWidget>
#include <deque>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/auth/providers/auth_provider.h"
#include "market_world.h"
#include "navigator_stage.h"
#include "offline_world.h"
#include "platform/state/provider_container.h"

// What the scenes of whole screens share: a signed-out container at the
// market's time, a stage with a navigator and an overlay host, and a still.
namespace vornex::gallery {

inline QCoro::Task<bool> sceneAdmin(bool admin) {
    co_return admin;
}

// Nothing loads by itself over it; no administrator.
inline ProviderContainer& signedOutContainer() {
    static std::deque<ProviderContainer> containers;
    ProviderContainer& container = containers.emplace_back(marketClock());
    container.overrideWith(isAdminProvider, [](Ref&) { return sceneAdmin(false); });
    container.overrideWith(authProvider, [](Ref&) {
        OfflineWorld& world = OfflineWorld::shared();
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    return container;
}

// The screen pushed over a blank page in a window of `size`, shown.
inline QWidget* stageScreen(QWidget* screen, QSize size) {
    auto* root = new QWidget;
    root->setFixedSize(size);
    Navigator* navigator = fillStage(root).navigator;
    navigator->push(new QWidget);
    navigator->push(screen);
    root->ensurePolished();
    root->layout()->activate();
    root->show();
    return root;
}

// Queued work done, animations at their end, loaders and scans standing still.
inline QWidget* settleScreen(QWidget* root) {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    for (auto* tween : root->findChildren<ZuvaTween*>()) tween->finish();
    for (auto* loader : root->findChildren<ZuvaDroneLoader*>()) loader->pin(0.35);
    for (auto* scan : root->findChildren<ZuvaLoadingScan*>()) scan->pin(0.5);
    return root;
}

}  // namespace vornex::gallery
