#include "core/providers/quick_launch_provider.h"

#include <QVariant>
#include <array>

#include "core/utils/future_extensions.h"
#include "platform/async/next_turn.h"

namespace vornex {
namespace {

constexpr std::array destinations{QuickLaunchDestination::market, QuickLaunchDestination::pactoras,
                                  QuickLaunchDestination::academy};

// The store keeps texts; a value set in this process is still a bool.
bool storedBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == u"true";
}

std::optional<QString> storedText(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

}  // namespace

QString storedName(QuickLaunchDestination destination) {
    switch (destination) {
        case QuickLaunchDestination::market:
            return QStringLiteral("market");
        case QuickLaunchDestination::pactoras:
            return QStringLiteral("pactoras");
        case QuickLaunchDestination::academy:
            return QStringLiteral("academy");
    }
    return QStringLiteral("market");
}

int homeTabIndex(QuickLaunchDestination destination) {
    switch (destination) {
        case QuickLaunchDestination::market:
            return 0;
        case QuickLaunchDestination::pactoras:
            return 1;
        case QuickLaunchDestination::academy:
            return 2;
    }
    return 0;
}

QuickLaunchDestination quickLaunchDestinationFromName(const std::optional<QString>& name) {
    for (QuickLaunchDestination destination : destinations)
        if (name == storedName(destination)) return destination;
    return QuickLaunchDestination::market;
}

QuickLaunchNotifier::QuickLaunchNotifier(PreferencesFactory preferences)
    : _preferences(std::move(preferences)) {}

QuickLaunchSettings QuickLaunchNotifier::build() {
    FutureExtensions::logIgnored(_load(), QStringLiteral("_loadQuickLaunch"), _logger);
    return {};
}

QCoro::Task<> QuickLaunchNotifier::_load() {
    const AliveToken alive = aliveToken();
    // The defaults go out first; the stored settings follow as a change.
    co_await nextTurn();
    if (!alive) co_return;
    const auto preferences = _preferences();
    QuickLaunchSettings loaded = state();
    if (!_enabledChanged) loaded.enabled = storedBool(preferences->value(quickLaunchEnabledKey));
    if (!_destinationChanged)
        loaded.destination = quickLaunchDestinationFromName(
            storedText(preferences->value(quickLaunchDestinationKey)));
    setState(loaded);
}

QCoro::Task<> QuickLaunchNotifier::setEnabled(bool enabled) {
    _enabledChanged = true;
    setState(state().copyWith(enabled));
    const auto preferences = _preferences();
    preferences->setValue(quickLaunchEnabledKey, enabled);
    savePreferences(*preferences);
    co_return;
}

QCoro::Task<> QuickLaunchNotifier::setDestination(QuickLaunchDestination destination) {
    _destinationChanged = true;
    setState(state().copyWith(std::nullopt, destination));
    const auto preferences = _preferences();
    preferences->setValue(quickLaunchDestinationKey, storedName(destination));
    savePreferences(*preferences);
    co_return;
}

QCoro::Task<> QuickLaunchNotifier::resetToDefaults() {
    _enabledChanged = _destinationChanged = true;
    const QuickLaunchSettings defaults;
    setState(defaults);
    const auto preferences = _preferences();
    preferences->setValue(quickLaunchEnabledKey, defaults.enabled);
    preferences->setValue(quickLaunchDestinationKey, storedName(defaults.destination));
    savePreferences(*preferences);
    co_return;
}

}  // namespace vornex
