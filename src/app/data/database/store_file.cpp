#include "data/database/store_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

namespace vornex {
namespace {

// The main file last: until it is in its new place, the next start sees the
// move unfinished and takes it up again.
constexpr const char* movedInOrder[] = {"-wal", "-shm", "-journal", ""};

// Moves the former store's files back from the new place, journal files left
// there by an interrupted move included.
void moveBack(const QString& file, const QString& formerFile) {
    for (const char* suffix : movedInOrder) {
        const QString to = formerFile + QLatin1String(suffix);
        const QString from = file + QLatin1String(suffix);
        if (QFileInfo::exists(from) && !QFileInfo::exists(to) && !QFile::rename(from, to))
            qWarning().noquote() << "[AppDatabase] Could not move" << from << "back to" << to;
    }
}

bool moveStore(const QString& file, const QString& formerFile) {
    for (const char* suffix : movedInOrder) {
        const QString from = formerFile + QLatin1String(suffix);
        if (!QFileInfo::exists(from)) continue;
        QFile source(from);
        if (!source.rename(file + QLatin1String(suffix))) {
            qWarning().noquote() << "[AppDatabase] The local store stays at" << formerFile
                                 << "for now: could not move" << from
                                 << "(" + source.errorString() + ")";
            moveBack(file, formerFile);
            return false;
        }
    }
    return true;
}

}  // namespace

QString prepareStoreFile(const QString& file, const QString& formerFile) {
    static QMutex mutex;
    static QHash<QString, QString> decided;
    QMutexLocker lock(&mutex);
    if (const auto it = decided.constFind(file); it != decided.constEnd()) return *it;

    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QString chosen = file;
    if (!formerFile.isEmpty() && !QFileInfo::exists(file) && QFileInfo::exists(formerFile) &&
        !moveStore(file, formerFile))
        chosen = formerFile;
    decided.insert(file, chosen);
    return chosen;
}

}  // namespace vornex
