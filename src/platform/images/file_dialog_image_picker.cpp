#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QPointer>
#include <QStandardPaths>
#include <QUuid>

#include "platform/async/off_thread.h"
#include "platform/async/worker_shutdown.h"
#include "platform/files/file_dialog.h"
#include "platform/images/image_compressor.h"
#include "platform/images/image_picker.h"
#include "platform/images/picture_gate.h"

namespace vornex::platform {
namespace {

int bound(const std::optional<double>& limit) {
    return limit && *limit >= 1 ? static_cast<int>(*limit) : 0;
}

// What the file's own JPEG header says against its being sent as it is: no
// other user's app or the service would show it (picture_gate.h).
QString unsupportedKindOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.peek(2) != QByteArray("\xFF\xD8", 2)) return {};
    return unsupportedJpegKind(file.readAll());
}

// Shrinks or re-encodes a picked image as the caller's limits ask. Anything
// that cannot be done leaves the user's file as it is, except a JPEG of a
// kind no other user would see: that is always re-encoded, and refused at
// the pick, in the gate's words, when it cannot be.
QCoro::Task<QString> withinLimits(QString path, ImagePickerLimits limits) {
    // Off the window's thread: the whole file is read to find its frame.
    std::function<QString()> judge = [path] { return unsupportedKindOf(path); };
    const QString unsupported = co_await runOnPool(sharedWorkerPool(), std::move(judge));
    const auto refuse = [&] { throw ImagePickerError(unsupported.toStdString()); };
    if (unsupported.isEmpty() && !limits.maxWidth && !limits.maxHeight && !limits.imageQuality)
        co_return path;

    QImageReader probe(path);
    probe.setAutoTransform(true);
    QSize size = probe.size();
    const QByteArray format = probe.format();
    if (!size.isValid() || format.isEmpty()) {
        if (!unsupported.isEmpty()) refuse();
        co_return path;
    }
    if (probe.transformation().testFlag(QImageIOHandler::TransformationRotate90)) size.transpose();

    const int maxWidth = bound(limits.maxWidth);
    const int maxHeight = bound(limits.maxHeight);
    const bool tooLarge =
        (maxWidth > 0 && size.width() > maxWidth) || (maxHeight > 0 && size.height() > maxHeight);
    // Quality means something only to lossy formats.
    const bool requality = limits.imageQuality && (format == "jpeg" || format == "webp");
    if (!tooLarge && !requality && unsupported.isEmpty()) co_return path;

    const QByteArray outFormat =
        QImageWriter::supportedImageFormats().contains(format) ? format : QByteArray("png");
    const QString target = QDir::temp().filePath(
        QStringLiteral("image_picker_") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
        u'.' + QString::fromLatin1(outFormat == "jpeg" ? "jpg" : outFormat));
    const int quality = limits.imageQuality ? std::clamp(*limits.imageQuality, 0, 100) : -1;
    // Named arguments: GCC 12 destroys temporaries passed to a coroutine twice.
    const ImageCompression options{outFormat, quality, maxWidth, maxHeight};
    const bool written = co_await compressImage(path, target, options);
    if (!written && !unsupported.isEmpty()) refuse();
    co_return written ? target : path;
}

const QString imageFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic)");
const QString videoFilter = QStringLiteral("Videos (*.mp4 *.mov *.m4v *.avi *.mkv *.webm)");
const QString imageCaption = QStringLiteral("Choose an image");
const QString imagesCaption = QStringLiteral("Choose images");
const QString videoCaption = QStringLiteral("Choose a video");

class FileDialogImagePicker final : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(ImageSource source,
                                                  ImagePickerLimits limits) override {
        if (source == ImageSource::camera) {
            throw ImagePickerError("This platform offers no camera source");
        }
        const QStringList files = co_await askForFiles(
            imageCaption, imageFilter, QStandardPaths::PicturesLocation, QFileDialog::ExistingFile);
        if (files.isEmpty()) co_return std::nullopt;
        co_return co_await withinLimits(files.first(), limits);
    }

    QCoro::Task<QStringList> pickMultiImage(ImagePickerLimits limits) override {
        const QStringList files =
            co_await askForFiles(imagesCaption, imageFilter, QStandardPaths::PicturesLocation,
                                 QFileDialog::ExistingFiles);
        QStringList picked;
        for (const QString& file : files) picked << co_await withinLimits(file, limits);
        co_return picked;
    }

    QCoro::Task<std::optional<QString>> pickVideo() override {
        const QStringList files = co_await askForFiles(
            videoCaption, videoFilter, QStandardPaths::MoviesLocation, QFileDialog::ExistingFile);
        if (files.isEmpty()) co_return std::nullopt;
        co_return files.first();
    }
};

}  // namespace

ImagePicker& ImagePicker::system() {
    static FileDialogImagePicker picker;
    return picker;
}

}  // namespace vornex::platform
