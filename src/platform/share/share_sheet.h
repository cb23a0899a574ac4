#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {

// How a share ended, as far as the one who asked must know.
enum class ShareOutcome {
    // The platform's sheet was shown and has closed, whatever the user chose.
    presented,
    // There is no sheet: the text went on the clipboard, for the caller to confirm.
    copiedToClipboard,
};

// The platform's share sheet: hands a text (a link, a message) to the user's
// other applications.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    // `subject` is for the targets that take one (mail). Ends when the sheet
    // closes.
    virtual QCoro::Task<ShareOutcome> share(QString text, QString subject) = 0;
};

// The desktop has no share sheet: the text goes on the process-wide clipboard
// and the subject is not used.
class DesktopShareSheet : public Plugin, public ShareSheet {
public:
    explicit DesktopShareSheet(QObject* parent = nullptr) : Plugin(parent) {}

    QString channel() const override;
    QCoro::Task<ShareOutcome> share(QString text, QString subject) override;
};

}  // namespace vornex::platform
