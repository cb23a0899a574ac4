#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "core/navigation/overlay_host.h"

class QWidget;

namespace vornex {

namespace platform {
class ShareSheet;
}

// Every "Share" and "Copy" of the screens. Screens reach it through
// shareServiceProvider (core/providers/shell_services_provider.h).
class ShareService {
public:
    // Shares through `sheet`, the registered share sheet; without one, as the
    // desktop does (by copying).
    explicit ShareService(platform::ShareSheet* sheet = nullptr);
    virtual ~ShareService() = default;
    ShareService(const ShareService&) = delete;
    ShareService& operator=(const ShareService&) = delete;

    // Hands `text` (a link, a message) to the platform's share sheet, with
    // `subject` for the targets that take one, and ends when the sheet closes;
    // fails as the sheet fails. Where the platform shares by copying (the
    // desktop), the snack bar "Copied to clipboard" in `context`'s window
    // confirms it.
    virtual QCoro::Task<> share(QWidget* context, QString text, QString subject = {});

    // Puts `text` on the clipboard. A confirmation with a message is shown as
    // a snack bar in `context`'s window; with none, nothing is shown.
    virtual void copy(QWidget* context, const QString& text, SnackBarOptions confirmation = {});

    // The snack bar that confirms a share done by copying.
    static SnackBarOptions copiedToClipboard();

    // A service without a share sheet: the provider's own, for screens built
    // without the composed app.
    static ShareService& desktop();

private:
    platform::ShareSheet* _sheet;
};

}  // namespace vornex
