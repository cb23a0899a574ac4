/*
 * Re-encodes an image file to a given format, quality and size, on the calling thread or, through
 * the same function, on the shared worker pool.
 */
#include "platform/images/image_compressor.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "platform/async/off_thread.h"
#include "platform/async/worker_shutdown.h"

namespace vornex::platform {

bool compressImageFile(const QString& source, const QString& target,
                       const ImageCompression& options) {
    QImageReader reader(source);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return false;

    // A free side takes the image's own length, so it never limits: 4000x3000 with maxWidth 1000
    // and maxHeight 0 gives bounds of 1000x3000 and a result of 1000x750.
    const QSize bounds(options.maxWidth > 0 ? options.maxWidth : image.width(),
                       options.maxHeight > 0 ? options.maxHeight : image.height());
    if (image.width() > bounds.width() || image.height() > bounds.height()) {
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QImageWriter writer(target, options.format);
    writer.setQuality(options.quality);
    return writer.write(image);
}

// Parameters taken by value live in the coroutine's frame, so the caller's strings may go before
// the work ends.
QCoro::Task<bool> compressImage(QString source, QString target, ImageCompression options) {
    // On a pool joined at shutdown: a compression still running when the
    // application ends finishes before Qt's image handlers go.
    std::function<bool()> compress = [source, target, options] {
        return compressImageFile(source, target, options);
    };
    auto compressing = runOnPool(sharedWorkerPool(), std::move(compress));
    co_return co_await std::move(compressing);
}

}  // namespace vornex::platform
