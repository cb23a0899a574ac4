#include "platform/images/picture_pool.h"

#include <QThreadPool>

#include "platform/async/off_thread.h"
#include "platform/async/worker_shutdown.h"

namespace vornex::platform {

QThreadPool* newPictureDecodePool() {
    // Never destroyed, but emptied and joined before Qt's image handlers go;
    // what runs then ends at its next progress call, so no picture holds the quit.
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(2);
    runAtShutdown([pool] {
        const PictureDecodesHalted halted;
        pool->clear();
        pool->waitForDone();
    });
    return pool;
}

QThreadPool& pictureDecodePool() {
    static QThreadPool* pool = newPictureDecodePool();
    return *pool;
}

QCoro::Task<GatedPicture> decodePictureOffThread(QByteArray bytes, PictureBounds bounds,
                                                 QSize box) {
    std::function<GatedPicture()> decode = [bytes = std::move(bytes), bounds, box] {
        return decodePicture(bytes, bounds, box);
    };
    auto decoding = runOnPool(pictureDecodePool(), std::move(decode));
    co_return co_await std::move(decoding);
}

}  // namespace vornex::platform
