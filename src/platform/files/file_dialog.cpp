#include "platform/files/file_dialog.h"

#include <qcoro/qcorosignal.h>
#include <QHash>
#include <QPointer>

namespace vornex::platform {

namespace {

QHash<int, QString>& namedFolders() {
    static QHash<int, QString> folders;
    return folders;
}

}  // namespace

QString startFolder(QStandardPaths::StandardLocation folder) {
    const QString named = namedFolders().value(folder);
    return named.isEmpty() ? QStandardPaths::writableLocation(folder) : named;
}

void setStartFolder(QStandardPaths::StandardLocation folder, const QString& path) {
    namedFolders().insert(folder, path);
}

// The dialog has no parent, so nothing but this coroutine deletes it.
QCoro::Task<QStringList> askForFiles(QString caption, QString filter,
                                     QStandardPaths::StandardLocation folder,
                                     QFileDialog::FileMode mode) {
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, caption, startFolder(folder), filter);
    // Qt's own dialog, not the desktop's: that one wears the desktop's colours,
    // whatever the app's theme. Qt's takes the app's palette, and follows it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->open();
    const std::optional<int> result =
        co_await qCoro(dialog.data(), &QDialog::finished, std::chrono::milliseconds{-1});
    QStringList files;
    if (dialog) {
        if (result == QDialog::Accepted) files = dialog->selectedFiles();
        dialog->deleteLater();
    }
    co_return files;
}

}  // namespace vornex::platform
