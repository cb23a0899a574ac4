#include "platform/files/document_picker.h"
#include "platform/files/file_dialog.h"
#include "platform/plugins/channels.h"

namespace vornex::platform {

QString DesktopDocumentPicker::channel() const {
    return QString::fromLatin1(channels::filePicker);
}

QCoro::Task<std::optional<QString>> DesktopDocumentPicker::pickFile() {
    const QStringList files =
        co_await askForFiles(QStringLiteral("Choose a file"), QString(),
                             QStandardPaths::DocumentsLocation, QFileDialog::ExistingFile);
    if (files.isEmpty()) co_return std::nullopt;
    co_return files.first();
}

}  // namespace vornex::platform
