/*
 * Picks documents through the shared file dialog and shapes its list into one optional path or
 * several. The base pickFiles builds on pickFile and checks the extension afterwards, while the
 * desktop override lets the dialog filter.
 */
#include "platform/files/document_picker.h"

#include <QFileInfo>

#include "platform/files/file_dialog.h"
#include "platform/plugins/channels.h"

namespace vornex::platform {

QCoro::Task<QStringList> DocumentPicker::pickFiles(QStringList extensions) {
    const std::optional<QString> file = co_await pickFile();
    // Only the last suffix counts, in lower case: "Report.PDF" fits {"pdf"}. A file that does not
    // fit gives an empty list, just as cancelling does.
    if (!file || !extensions.contains(QFileInfo(*file).suffix().toLower())) co_return {};
    co_return QStringList{*file};
}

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

QCoro::Task<QStringList> DesktopDocumentPicker::pickFiles(QStringList extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) patterns << QStringLiteral("*.") + extension;
    // For {"pdf", "txt"} the filter reads "Documents (*.pdf *.txt)".
    const QString filter = QStringLiteral("Documents (") + patterns.join(u' ') + u')';
    co_return co_await askForFiles(QStringLiteral("Choose files"), filter,
                                   QStandardPaths::DocumentsLocation, QFileDialog::ExistingFiles);
}

}  // namespace vornex::platform
