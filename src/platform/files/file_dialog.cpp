#include "platform/files/file_dialog.h"

#include <qcoro/qcorosignal.h>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTreeView>

namespace vornex::platform {

namespace {

QHash<int, QString>& namedFolders() {
    static QHash<int, QString> folders;
    return folders;
}

// Wide enough for a name beside the size, type and date of a file.
constexpr QSize roomySize{860, 540};

// Qt sizes the detail view's columns for short samples of their texts, so
// sizes, types and dates come out elided: they take their contents' width
// and the name the rest, in a dialog that has room for all four.
void fitColumns(QFileDialog& dialog) {
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    QSize size = dialog.sizeHint().expandedTo(roomySize);
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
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
    fitColumns(*dialog);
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
