/*
 * Puts the shared text on the clipboard and reports that outcome at once, so the caller can tell
 * the user.
 */
#include "platform/clipboard/clipboard.h"
#include "platform/plugins/channels.h"
#include "platform/share/share_sheet.h"

namespace vornex::platform {

QString DesktopShareSheet::channel() const {
    return QString::fromLatin1(channels::share);
}

QCoro::Task<ShareOutcome> DesktopShareSheet::share(QString text, QString) {
    Clipboard::instance().setText(text);
    co_return ShareOutcome::copiedToClipboard;
}

}  // namespace vornex::platform
