#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace vornex::test {

// The market forms' photos: files as the picker hands them over, and the
// folder of a local bucket with what was stored in it.
class FormPhotos {
public:
    bool isValid() const { return bucketDir.isValid() && photosDir.isValid(); }

    // A picked photo file named `name`.
    QString photo(const QString& name) {
        const QString path = photosDir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(1000, 'p'));
        return path;
    }
    // The objects in the bucket by their paths, sorted.
    QStringList storedObjects() const {
        QStringList objects;
        QDirIterator it(bucketDir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) objects << QDir(bucketDir.path()).relativeFilePath(it.next());
        objects.sort();
        return objects;
    }

    QTemporaryDir bucketDir;
    QTemporaryDir photosDir;
};

}  // namespace vornex::test
