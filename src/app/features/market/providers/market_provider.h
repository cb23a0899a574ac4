#pragma once

#include <QString>
#include <optional>

#include "platform/state/notifier.h"

namespace vornex {

// The plain market listing list. For now it keeps only whom its loads are for.
struct MarketState {
    bool operator==(const MarketState&) const = default;
};

class MarketNotifier : public Notifier<MarketState> {
public:
    // The signed-in user's id, which the listing loads send; the home screen
    // sets it, sign-out empties it.
    std::optional<QString> userId;

protected:
    MarketState build() override { return {}; }
};

inline const NotifierProvider<MarketNotifier> marketProvider;

}  // namespace vornex
