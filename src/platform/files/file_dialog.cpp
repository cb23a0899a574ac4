#include "platform/files/file_dialog.h"

#include <qcoro/qcorosignal.h>
#include <QPointer>

namespace vornex::platform {

// The dialog has no parent, so nothing but this coroutine deletes it.
QCoro::Task<QStringList> askForFiles(QString caption, QString filter,
                                     QStandardPaths::StandardLocation folder,
                                     QFileDialog::FileMode mode) {
    QPointer<QFileDialog> dialog =
        new QFileDialog(nullptr, caption, QStandardPaths::writableLocation(folder), filter);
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
