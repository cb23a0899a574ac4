#pragma once

#include <qcoro/qcorotask.h>
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vornex::platform {

// Shows the system's open-file dialog and completes with the chosen files,
// empty when cancelled. Waits without a nested event loop.
QCoro::Task<QStringList> askForFiles(QString caption, QString filter,
                                     QStandardPaths::StandardLocation folder,
                                     QFileDialog::FileMode mode);

}  // namespace vornex::platform
