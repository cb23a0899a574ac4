/*
 * Shrinks pictures to JPEG files in the temporary folder through the platform's image compressor.
 * The two public methods differ in file name prefix, bounds and quality, and both hand over to one
 * private coroutine. The result is a path: the new file on success, the path exactly as the caller
 * gave it otherwise, so a compressor failure arrives as a path and not as an exception.
 */
#include "core/services/storage_service.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "platform/images/image_compressor.h"

namespace vornex {
namespace {

constexpr int chatMaxHeight = 1920;
constexpr int profileBound = 512;
constexpr int profileQuality = 85;

}  // namespace

StorageService& StorageService::instance() {
    static StorageService service;
    return service;
}

QCoro::Task<QString> StorageService::compressImageForChat(QString file, ChatImageOptions options) {
    return _compress(std::move(file), QStringLiteral("compressed_chat_"), options.maxWidth,
                     chatMaxHeight, options.quality);
}

QCoro::Task<QString> StorageService::compressImageForProfile(QString file) {
    return _compress(std::move(file), QStringLiteral("compressed_profile_"), profileBound,
                     profileBound, profileQuality);
}

QCoro::Task<QString> StorageService::_compress(QString file, QString prefix, int maxWidth,
                                               int maxHeight, int quality) {
    // A fresh UUID gives each call its own target, so compressing one picture twice at once does
    // not write over a file in use.
    const QString target = QDir::temp().filePath(
        prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    try {
        // Named arguments: GCC 12 destroys temporaries passed to a coroutine twice.
        const QString source = QFileInfo(file).absoluteFilePath();
        const platform::ImageCompression options{"jpg", quality, maxWidth, maxHeight};
        const bool written = co_await platform::compressImage(source, target, options);
        co_return written ? target : file;
    } catch (...) {
        co_return file;
    }
}

}  // namespace vornex
