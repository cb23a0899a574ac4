#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QString>

namespace vornex::platform {

struct ImageCompression {
    QByteArray format = "jpg";
    int quality = -1;  // -1: the writer's default
    // Bounds the picture is shrunk to fit, keeping its proportions; 0 leaves a side free.
    int maxWidth = 0;
    int maxHeight = 0;
};

// Reads `source` with its stored orientation applied, shrinks it to fit the
// bounds (never enlarges it) and writes it to `target` without metadata.
// False when the source cannot be read or the target cannot be written.
bool compressImageFile(const QString& source, const QString& target,
                       const ImageCompression& options);

// The same on a worker thread, so that decoding a large photo does not hold
// up the event loop.
QCoro::Task<bool> compressImage(QString source, QString target, ImageCompression options);

}  // namespace vornex::platform
