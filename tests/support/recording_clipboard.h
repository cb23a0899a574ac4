#pragma once

#include <QStringList>

#include "platform/clipboard/clipboard.h"

namespace vornex::test {

// Keeps the system clipboard out of the tests: records every text put on it,
// in order, and gives back the last. Installs itself as the process-wide
// clipboard while it lives.
class RecordingClipboard : public platform::Clipboard {
public:
    RecordingClipboard() { setInstance(this); }
    ~RecordingClipboard() override { setInstance(nullptr); }

    QStringList texts;

    void setText(const QString& text) override { texts << text; }
    QString text() const override { return texts.isEmpty() ? QString() : texts.last(); }
};

}  // namespace vornex::test
