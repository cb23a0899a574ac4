#include "core/services/share_service.h"

#include <QPointer>

#include "platform/clipboard/clipboard.h"
#include "platform/share/share_sheet.h"

namespace vornex {

ShareService::ShareService(platform::ShareSheet* sheet) : _sheet(sheet) {}

SnackBarOptions ShareService::copiedToClipboard() {
    return {.message = QStringLiteral("Copied to clipboard")};
}

ShareService& ShareService::desktop() {
    static ShareService service;
    return service;
}

QCoro::Task<> ShareService::share(QWidget* context, QString text, QString subject) {
    if (!_sheet) {
        copy(context, text, copiedToClipboard());
        co_return;
    }
    // A real sheet stays open a while; the screen may close meanwhile.
    const QPointer<QWidget> guard(context);
    const platform::ShareOutcome outcome = co_await _sheet->share(text, subject);
    if (outcome != platform::ShareOutcome::copiedToClipboard || !guard) co_return;
    if (OverlayHost* host = OverlayHost::of(guard)) (void)host->showSnackBar(copiedToClipboard());
}

void ShareService::copy(QWidget* context, const QString& text, SnackBarOptions confirmation) {
    platform::Clipboard::instance().setText(text);
    if (confirmation.message.isEmpty() || !context) return;
    if (OverlayHost* host = OverlayHost::of(context))
        (void)host->showSnackBar(std::move(confirmation));
}

}  // namespace vornex
