#pragma once

// The threads pictures decode on: a few of their own, so a slow picture never
// holds up Qt's global pool; when the application ends, queued decodes are
// dropped and running ones halted and joined (platform/async/worker_shutdown.h).

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QSize>

#include "platform/images/picture_gate.h"

class QThreadPool;

namespace vornex::platform {

// The app's own few threads for decoding; never more than these decode at once.
QThreadPool& pictureDecodePool();
// A pool of the same few threads for whoever decodes apart from the app (the
// sample service's uploads).
QThreadPool* newPictureDecodePool();

// decodePicture on pictureDecodePool, the result back on the event loop.
QCoro::Task<GatedPicture> decodePictureOffThread(QByteArray bytes, PictureBounds bounds = {},
                                                 QSize box = {});

}  // namespace vornex::platform
