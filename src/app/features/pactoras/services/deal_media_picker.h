#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <functional>

namespace vornex {

class PlatformImagePicker;

// The system's pickers as a deal's chat and its steps ask them: pictures of
// at most 1920 px a side at quality 85, one video or one camera shot, each
// handed on to a send (the chat's or the step's) unless nothing was picked.
// A failure of the pick or of the send is reported after the pick's own
// words ("Failed to pick images: " ...).
class DealMediaPicker {
public:
    using Send = std::function<QCoro::Task<>(QStringList files)>;
    using Report = std::function<void(const QString& text)>;

    explicit DealMediaPicker(PlatformImagePicker& picker) : _picker(&picker) {}

    QCoro::Task<> sendPhotos(Send send, Report report) const;
    QCoro::Task<> sendVideo(Send send, Report report) const;
    QCoro::Task<> sendCameraShot(Send send, Report report) const;

private:
    using Pick = std::function<QCoro::Task<QStringList>()>;
    static QCoro::Task<> _pickThenSend(Pick pick, QString failure, Send send, Report report);

    PlatformImagePicker* _picker;
};

}  // namespace vornex
