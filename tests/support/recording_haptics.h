#pragma once

#include <QStringList>

#include "platform/haptics/haptics.h"

namespace vornex::test {

// Plays nothing: records each impact ("light", "medium", "heavy") and
// selection click ("selection") in order. Installs
// itself as the process-wide haptics while it lives.
class RecordingHaptics : public platform::Haptics {
public:
    RecordingHaptics() { setInstance(this); }
    ~RecordingHaptics() override { setInstance(nullptr); }

    QStringList impacts;

    void lightImpact() override { impacts << QStringLiteral("light"); }
    void mediumImpact() override { impacts << QStringLiteral("medium"); }
    void heavyImpact() override { impacts << QStringLiteral("heavy"); }
    void selectionClick() override { impacts << QStringLiteral("selection"); }
};

}  // namespace vornex::test
