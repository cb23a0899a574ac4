#pragma once

#include <QString>

namespace vornex::platform {

// The clipboard as the app uses it: plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;

    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;

    // The process-wide clipboard: the system's. setInstance swaps it (tests);
    // nullptr restores it.
    static Clipboard& instance();
    static void setInstance(Clipboard* clipboard);
};

}  // namespace vornex::platform
