#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "platform/state/provider_container.h"

class QWidget;

namespace vornex {

// Ties watches to a widget: a child of the widget, it ends its subscriptions
// when the widget goes, and calls the widget's refresh on the event loop after
// a watched provider changed, once for a burst of changes. Refreshing later
// rather than inside setState keeps a refresh that rebuilds children from
// deleting the button whose click caused the change.
//
//     auto* watch = new WidgetWatch(this, container, [this] { refresh(); });
//     watch->watch(pactorasProvider).watch(authProvider);
class WidgetWatch final : public QObject {
public:
    WidgetWatch(QWidget* widget, ProviderContainer& container, std::function<void()> refresh);

    template <ProviderHandle P>
    WidgetWatch& watch(const P& provider) {
        _subscriptions.push_back(
            _container.watch(provider, [this](const typename P::Value&) { scheduleRefresh(); }));
        return *this;
    }

private:
    void scheduleRefresh();

    ProviderContainer& _container;
    std::function<void()> _refresh;
    std::vector<Subscription> _subscriptions;
    bool _scheduled = false;
};

}  // namespace vornex
