/*
 * Runs one system picker and hands what was chosen to a send. The three public methods differ in
 * the pick they wrap and in their failure words; _pickThenSend does the rest, awaiting the pick,
 * ending quietly on an empty list and otherwise awaiting the send. The wrapped picks copy the
 * picker pointer, so a running task needs the PlatformImagePicker to live on, not the
 * DealMediaPicker.
 */
#include "features/pactoras/services/deal_media_picker.h"

#include <exception>
#include <optional>

#include "core/services/platform_image_picker.h"
#include "core/utils/app_exception.h"

namespace vornex {

namespace {

constexpr double pictureSide = 1920;
constexpr int pictureQuality = 85;

const PlatformImagePicker::Limits pictureLimits{
    .maxWidth = pictureSide, .maxHeight = pictureSide, .imageQuality = pictureQuality};

// No file becomes an empty list, which _pickThenSend takes as nothing picked.
QCoro::Task<QStringList> listOf(QCoro::Task<std::optional<QString>> picking) {
    const std::optional<QString> file = co_await std::move(picking);
    co_return file ? QStringList{*file} : QStringList();
}

}  // namespace

QCoro::Task<> DealMediaPicker::sendPhotos(Send send, Report report) const {
    return _pickThenSend([picker = _picker] { return picker->pickMultiImage(pictureLimits); },
                         QStringLiteral("Failed to pick images: "), std::move(send),
                         std::move(report));
}

QCoro::Task<> DealMediaPicker::sendVideo(Send send, Report report) const {
    return _pickThenSend([picker = _picker] { return listOf(picker->pickVideo()); },
                         QStringLiteral("Failed to pick video: "), std::move(send),
                         std::move(report));
}

QCoro::Task<> DealMediaPicker::sendCameraShot(Send send, Report report) const {
    return _pickThenSend(
        [picker = _picker] {
            return listOf(
                picker->pickImage(PlatformImagePicker::ImageSource::camera, pictureLimits));
        },
        QStringLiteral("Failed to capture image: "), std::move(send), std::move(report));
}

QCoro::Task<> DealMediaPicker::_pickThenSend(Pick pick, QString failure, Send send, Report report) {
    try {
        // Called inside the try, so a pick that throws before returning its task is reported like
        // one that fails while awaited.
        auto picking = pick();
        const QStringList files = co_await std::move(picking);
        if (files.isEmpty()) co_return;
        auto sending = send(files);
        co_await std::move(sending);
    } catch (const std::exception&) {
        report(failure + describeFailure(std::current_exception()));
    }
}

}  // namespace vornex
