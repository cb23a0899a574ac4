#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "features/pactoras/providers/upload_provider.h"
#include "features/pactoras/services/deal_media_picker.h"
#include "platform/async/subscription.h"

namespace vornex {

class DealRoomContext;
class ZuvaSheetCard;
class ZuvaInkWell;

// The "Share" sheet's options, in the order of its rows.
enum class AttachmentOption { photo, camera, video, stickers, file };

// The "Share" sheet: its heading with the close button, then "Photo",
// "Camera", "Video" and "Stickers" spread over one row and "File" under
// "Photo". Each option is a focusable 56 × 56 tile that answers Enter and
// Space.
class AttachmentSheet final : public QWidget {
    Q_OBJECT

public:
    explicit AttachmentSheet(std::function<void(AttachmentOption)> onChoose,
                             QWidget* parent = nullptr);
    ZuvaInkWell* option(AttachmentOption option) const { return _options[int(option)]; }

    // The sheet in the kit's card, under its "Share" heading.
    static ZuvaSheetCard* card(AttachmentSheet* sheet);

private:
    QList<ZuvaInkWell*> _options;
};

// The strip over the deal controls while uploads run: the small loader,
// "Uploading n file(s)...", a 3-px bar filled to their mean progress and the
// per cent. Hidden while nothing uploads.
class UploadProgressBar final : public QWidget {
    Q_OBJECT

public:
    explicit UploadProgressBar(QWidget* parent = nullptr);
    void setState(const UploadState& state);

    int activeCount() const { return _count; }
    double progress() const { return _progress; }
    QString label() const;
    QString percent() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _count = 0;
    double _progress = 0;
};

// The deal chat's attachments: the button in the composer, the "Share" sheet
// and its pickers, the sticker picker and the upload progress in the room's
// place for it. The sends go to the room's media sender, so they end
// whether or not the chat is still there.
class DealChatAttachments final : public QObject {
    Q_OBJECT

public:
    // The attachment button goes in `buttonPlace`, the composer's.
    DealChatAttachments(DealRoomContext& room, QWidget* buttonPlace);

    ZuvaInkWell* attachmentButton() const { return _button; }
    UploadProgressBar* progressBar() const { return _progress; }

    QCoro::Task<> showAttachmentOptions();
    QCoro::Task<> handleImagePicker();
    QCoro::Task<> handleCamera();
    QCoro::Task<> handleVideoPicker();
    QCoro::Task<> handleFilePicker();
    QCoro::Task<> showStickerPicker();
    void sendSticker(const QString& sticker, const QString& label);

private:
    QCoro::Task<> _run(AttachmentOption option);
    // Picked files go to the chat as media.
    DealMediaPicker::Send _toChat() const;

    DealRoomContext& _room;
    ZuvaInkWell* _button = nullptr;
    UploadProgressBar* _progress = nullptr;
    Subscription _uploads;
};

}  // namespace vornex
