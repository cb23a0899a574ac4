#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace vornex::platform {

enum class ImageSource { gallery, camera };

// Passed to the platform unchanged; an absent value means no limit.
struct ImagePickerLimits {
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    std::optional<int> imageQuality;  // 0 to 100
};

// The picker itself failed (for example a source the platform does not offer).
// Cancelling is no failure.
class ImagePickerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's picker for images and videos. Each call shows the picker and
// completes once the user has chosen or cancelled; results are file paths.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // Nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickImage(ImageSource source,
                                                          ImagePickerLimits limits) = 0;
    // In the order picked; empty when cancelled.
    virtual QCoro::Task<QStringList> pickMultiImage(ImagePickerLimits limits) = 0;
    // Nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickVideo() = 0;

    // The desktop's picker: the system's file dialog, without a camera.
    static ImagePicker& system();
};

}  // namespace vornex::platform
