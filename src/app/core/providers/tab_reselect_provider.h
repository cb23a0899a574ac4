#pragma once

#include "platform/state/notifier.h"

namespace vornex {

// A home tab chosen again while it was shown. The counter tells two
// reselections of one tab apart.
struct TabReselectEvent {
    int tab = -1;  // -1 in the first event, which names no tab
    int counter = 0;

    bool operator==(const TabReselectEvent&) const = default;
};

class TabReselectNotifier : public Notifier<TabReselectEvent> {
public:
    // Publishes an event for `tab` with the next counter and returns it.
    TabReselectEvent reselect(int tab) {
        const TabReselectEvent event{tab, state().counter + 1};
        setState(event);
        return event;
    }

protected:
    TabReselectEvent build() override { return {}; }
};

inline const NotifierProvider<TabReselectNotifier> tabReselectProvider;

}  // namespace vornex
