#pragma once

#include <QString>

namespace vornex {

// Readies the place of the store's file before it is opened, and returns the
// file to open. The folder is made readable by the user only. When the file is
// missing and an earlier version left the store at formerFile, the store is
// moved from there with its journal files ("-wal", "-shm", "-journal"); a move
// that cannot be made is undone and the former file is opened where it is,
// for the rest of the process, so that nothing is lost. Safe to call from any
// thread; the first call for a file decides for the process.
QString prepareStoreFile(const QString& file, const QString& formerFile);

}  // namespace vornex
