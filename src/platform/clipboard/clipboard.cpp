/*
 * Hands out one process-wide clipboard: Qt's, unless a replacement is set. Each instance() call
 * makes that choice again.
 */
#include "platform/clipboard/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vornex::platform {

namespace {

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    QString text() const override { return QGuiApplication::clipboard()->text(); }
};

Clipboard*& current() {
    static Clipboard* clipboard = nullptr;
    return clipboard;
}

}  // namespace

Clipboard& Clipboard::instance() {
    static SystemClipboard system;
    return current() ? *current() : system;
}

// Only the pointer is stored: the caller keeps ownership and must keep the object alive while it
// is set.
void Clipboard::setInstance(Clipboard* clipboard) {
    current() = clipboard;
}

}  // namespace vornex::platform
