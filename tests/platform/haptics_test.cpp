#include <gtest/gtest.h>

#include "platform/haptics/haptics.h"
#include "support/recording_haptics.h"

using namespace vornex;

TEST(Haptics, TheDesktopPlaysNothingWhileARecordingStandInHearsEveryKindInOrder) {
    platform::Haptics& desktop = platform::Haptics::instance();
    // No motor: every kind is a harmless no-op.
    desktop.lightImpact();
    desktop.selectionClick();
    {
        test::RecordingHaptics haptics;
        platform::Haptics& installed = platform::Haptics::instance();
        EXPECT_EQ(&installed, &haptics);
        installed.lightImpact();
        installed.selectionClick();
        installed.mediumImpact();
        installed.heavyImpact();
        installed.selectionClick();
        EXPECT_EQ(haptics.impacts,
                  QStringList({"light", "selection", "medium", "heavy", "selection"}));
    }
    EXPECT_EQ(&platform::Haptics::instance(), &desktop);
}
