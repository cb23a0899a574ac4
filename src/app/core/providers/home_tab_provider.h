#pragma once

#include <algorithm>

#include "platform/state/notifier.h"

namespace vornex {

// The home tab that screens pushed over the home screen ask for, 0 to 4.
class HomeTabNotifier : public Notifier<int> {
public:
    static constexpr int firstTab = 0;
    static constexpr int lastTab = 4;

    // Clamps the index into the tabs, publishes it and returns it.
    int set(int index) {
        const int tab = std::clamp(index, firstTab, lastTab);
        setState(tab);
        return tab;
    }

protected:
    int build() override { return firstTab; }
};

// Tells of every set, also of the tab it already holds: the caller expects
// the home screen to show that tab afterwards, wherever the user went since.
inline const NotifierProvider<HomeTabNotifier> homeTabIndexProvider({.alwaysNotify = true});

// Counts the requests to open the home screen's hub sheet.
class HubOpenRequestNotifier : public Notifier<int> {
public:
    // Publishes the count plus one and returns it.
    int request() {
        const int next = state() + 1;
        setState(next);
        return next;
    }

protected:
    int build() override { return 0; }
};

inline const NotifierProvider<HubOpenRequestNotifier> hubOpenRequestProvider;

}  // namespace vornex
