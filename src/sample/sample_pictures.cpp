/*
 * Decodes an uploaded picture within the service's pixel and side limits and maps the verdict to
 * an HTTP status, with 415 for whatever the switch does not return itself.
 */
#include "sample/sample_pictures.h"

#include "platform/images/picture_gate.h"
#include "platform/images/picture_pool.h"
#include "sample/sample_limits.h"

namespace vornex::sample {

PictureProblem pictureDecodeProblem(const QByteArray& bytes) {
    constexpr platform::PictureBounds bounds =
        platform::boundsForPixels(maxPicturePixels, maxPictureSide);
    const platform::GatedPicture picture = platform::decodePicture(bytes, bounds);
    switch (picture.verdict) {
        case platform::PictureVerdict::decoded:
            return {};
        case platform::PictureVerdict::tooLarge:
            return {413, picture.reason};
        case platform::PictureVerdict::refused:
            break;
        case platform::PictureVerdict::cancelled:  // the service is stopping
            return {503, picture.reason};
    }
    return {415, picture.reason};
}

QThreadPool& uploadDecodePool() {
    // Created on the first call and never deleted here, so no pool destructor waits for its
    // threads at exit.
    static QThreadPool* pool = platform::newPictureDecodePool();
    return *pool;
}

}  // namespace vornex::sample
