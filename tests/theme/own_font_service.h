#pragma once

#include <gtest/gtest.h>

#include "platform/async/manual_clock.h"
#include "platform/fonts/font_service.h"

namespace vornex::test {

// A test with a font service of its own: the families its themes look up are
// neither registered with the process's font database nor announced to the
// app's theme, which would change what later tests in the process see.
class WithOwnFontService : public ::testing::Test {
protected:
    WithOwnFontService() { platform::FontService::setInstance(&fonts); }
    ~WithOwnFontService() override { platform::FontService::setInstance(nullptr); }

    ManualClock clock;
    platform::FontService fonts{clock};
};

}  // namespace vornex::test
