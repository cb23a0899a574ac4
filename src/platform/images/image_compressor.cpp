#include "platform/images/image_compressor.h"

#include <qcoro/qcorothread.h>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <memory>

namespace vornex::platform {

bool compressImageFile(const QString& source, const QString& target,
                       const ImageCompression& options) {
    QImageReader reader(source);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return false;

    const QSize bounds(options.maxWidth > 0 ? options.maxWidth : image.width(),
                       options.maxHeight > 0 ? options.maxHeight : image.height());
    if (image.width() > bounds.width() || image.height() > bounds.height()) {
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QImageWriter writer(target, options.format);
    writer.setQuality(options.quality);
    return writer.write(image);
}

QCoro::Task<bool> compressImage(QString source, QString target, ImageCompression options) {
    bool written = false;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { written = compressImageFile(source, target, options); }));
    worker->start();
    co_await qCoro(worker.get()).waitForFinished();
    // The thread still tidies up after it signals its end; join it before the
    // QThread object goes.
    worker->wait();
    co_return written;
}

}  // namespace vornex::platform
