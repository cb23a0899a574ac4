#pragma once

#include <QByteArray>
#include <QString>

class QThreadPool;

namespace vornex::sample {

// Why an uploaded picture cannot be kept, with the status that says so: 413
// when it is too large, 415 when it is no picture or one the picture gate
// (platform/images/picture_gate.h) refuses, 503 when its decode was halted
// because the service is stopping; status 0 when it decodes. A decode holds
// what a picture of maxPicturePixels may need, no more; safe on any thread.
struct PictureProblem {
    int status = 0;
    QString message;
};
PictureProblem pictureDecodeProblem(const QByteArray& bytes);

// The service's own threads for decoding uploads, apart from Qt's global pool
// and the app's picture pool.
QThreadPool& uploadDecodePool();

}  // namespace vornex::sample
