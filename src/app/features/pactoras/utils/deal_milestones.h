#pragma once

#include <optional>

#include "core/widgets/zuva/zuva_milestone.h"
#include "data/models/pactora_group.h"

namespace vornex {

// What a deal room celebrates as its deal changes: fed every real deal it
// shows, it answers at most one milestone per change. The first deal only
// primes it, so that a room never celebrates what had happened before it
// opened. A step that moves backwards celebrates nothing and lowers the mark.
class DealMilestones {
public:
    std::optional<ZuvaMilestone> evaluate(const PactoraGroup& deal);

    bool isPrimed() const { return _primed; }

private:
    bool _primed = false;
    qint64 _lastStep = 0;
    bool _lastHadAgreedPrice = false;
    bool _lastDone = false;
};

}  // namespace vornex
