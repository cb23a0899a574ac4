#pragma once

namespace vornex::platform {

// Haptic feedback: the impacts the kit plays at its big moments, the light
// tap of a small confirmation and the click of a changed selection.
class Haptics {
public:
    virtual ~Haptics() = default;

    virtual void lightImpact() = 0;
    virtual void mediumImpact() = 0;
    virtual void heavyImpact() = 0;
    virtual void selectionClick() = 0;

    // The process-wide haptics: the desktop's, which have no motor and do
    // nothing. setInstance swaps them (tests); nullptr restores them.
    static Haptics& instance();
    static void setInstance(Haptics* haptics);
};

}  // namespace vornex::platform
