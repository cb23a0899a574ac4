#pragma once

#include <qcoro/qcorotask.h>
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vornex::platform {

// Where the open-file dialogs start for a kind of file: the folder a program
// named for it, else the user's standard folder for it.
QString startFolder(QStandardPaths::StandardLocation folder);
// Names the folder the dialogs start in for a kind of file, for the whole
// process (the sample program's own sample files).
void setStartFolder(QStandardPaths::StandardLocation folder, const QString& path);

// Shows an open-file dialog in the app's colours, starting in startFolder(folder), and
// completes with the chosen files, empty when cancelled. Waits without a
// nested event loop.
QCoro::Task<QStringList> askForFiles(QString caption, QString filter,
                                     QStandardPaths::StandardLocation folder,
                                     QFileDialog::FileMode mode);

}  // namespace vornex::platform
