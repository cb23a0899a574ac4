/*
 * Feeds Qt application states to the lifecycle object, first through the application's own signal
 * and then by direct calls, and compares the states it announces with the expected sequence.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/services/app_lifecycle.h"

using namespace vornex;

TEST(AppLifecycle, ObserversHearQtsApplicationStatesAsLifecycleStates) {
    AppLifecycle lifecycle;
    // From a known state, whatever the application's is now.
    lifecycle.handleApplicationState(Qt::ApplicationSuspended);
    std::vector<AppLifecycleState> heard;
    // Connected after the starting state is set, so that state is not recorded and the first
    // Active counts as a change.
    QObject::connect(&lifecycle, &AppLifecycle::stateChanged,
                     [&](AppLifecycleState state) { heard.push_back(state); });

    // Through the application's own notification.
    for (Qt::ApplicationState state : {Qt::ApplicationActive, Qt::ApplicationInactive,
                                       Qt::ApplicationHidden, Qt::ApplicationSuspended})
        emit qGuiApp->applicationStateChanged(state);
    lifecycle.handleApplicationState(Qt::ApplicationSuspended);  // no change: not told again
    lifecycle.handleApplicationState(Qt::ApplicationActive);
    lifecycle.handleQuit();

    // Seven inputs give six entries: the repeated Suspended is dropped, and the closing detached
    // comes from handleQuit(), not from a Qt state.
    EXPECT_EQ(heard, (std::vector{AppLifecycleState::resumed, AppLifecycleState::inactive,
                                  AppLifecycleState::hidden, AppLifecycleState::paused,
                                  AppLifecycleState::resumed, AppLifecycleState::detached}));
    EXPECT_EQ(lifecycle.state(), AppLifecycleState::detached);
}
