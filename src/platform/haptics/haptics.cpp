/*
 * Hands out the object last given to setInstance(), or a built-in one whose methods do nothing.
 * The installed pointer is not owned, so it must stay valid until it is replaced.
 */
#include "platform/haptics/haptics.h"

namespace vornex::platform {

namespace {

class DesktopHaptics final : public Haptics {
public:
    void lightImpact() override {}
    void mediumImpact() override {}
    void heavyImpact() override {}
    void selectionClick() override {}
};

Haptics*& current() {
    static Haptics* haptics = nullptr;
    return haptics;
}

}  // namespace

Haptics& Haptics::instance() {
    static DesktopHaptics desktop;
    return current() ? *current() : desktop;
}

void Haptics::setInstance(Haptics* haptics) {
    current() = haptics;
}

}  // namespace vornex::platform
