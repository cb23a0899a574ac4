#pragma once

#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QPointer>
#include <array>
#include <functional>

#include "core/services/platform_image_picker.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/message_model.h"

namespace vornex {

class ProviderContainer;
class ZuvaDroneLoader;
class ZuvaInput;
class ZuvaTween;
namespace platform {
class DocumentPicker;
class Location;
}  // namespace platform

// Where the composer's attachments come from. A missing picker or location
// service makes its action fail as the platform's own failure would.
struct MessageInputServices {
    PlatformImagePicker* images = nullptr;
    platform::DocumentPicker* documents = nullptr;
    platform::Location* location = nullptr;

    // The app's: its image picker and the registered plug-ins.
    static MessageInputServices of(ProviderContainer& container);
};

// One tile of the attachment sheet.
struct AttachmentKind {
    QString label;
    quint32 colour;
    ZuvaIcon icon;
};

// The attachment sheet's panel: a grab handle over a 3-column grid of the six
// tiles. A tile closes the sheet with its index as the result.
class ChatAttachmentSheet : public QWidget {
    Q_OBJECT

public:
    explicit ChatAttachmentSheet(QWidget* parent = nullptr);

    // "Camera", "Gallery", "Video", "Document", "Location", "Contact".
    static const std::array<AttachmentKind, 6>& kinds();
    QList<ZuvaInkWell*> tiles() const { return _tiles; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ZuvaInkWell*> _tiles;
};

// The chat screen's composer: an attachment button, a field growing from one
// line to four, and a send button while the trimmed text is not empty, else
// a microphone button that only answers a press. It never sends by itself:
// text goes to onSendMessage, picked files (and a shared location) to
// onSendMedia. Enter sends, Shift+Enter breaks the line.
class MessageInput : public QFrame {
    Q_OBJECT

public:
    using Send = std::function<void(const QString& payload, MessageType type)>;

    MessageInput(TextEditingController* controller, Send onSendMessage, Send onSendMedia,
                 MessageInputServices services, QWidget* parent = nullptr);
    ~MessageInput() override;

    ZuvaInput* input() const { return _input; }
    ZuvaInkWell* attachButton() const { return _attach; }
    ZuvaInkWell* sendButton() const { return _send; }
    ZuvaInkWell* microphoneButton() const { return _microphone; }
    // Shown in the attach button's place while a location is on its way.
    ZuvaDroneLoader* locating() const { return _locating; }
    ZuvaTween& microphoneScale() const;
    bool hasText() const { return _hasText; }

    void sendMessage();
    // Opens the sheet; the chosen tile's action runs once it has closed.
    QCoro::Task<> showAttachmentOptions();

    QCoro::Task<> pickImage(platform::ImageSource source);
    QCoro::Task<> pickVideo();
    QCoro::Task<> pickFile();
    QCoro::Task<> shareLocation();
    void shareContact();

    // "Location: 12.5, 77.0".
    static QString locationText(double latitude, double longitude);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _onTextChanged();
    void _snackBar(const QString& message);
    void _setLocating(bool locating);

    QPointer<TextEditingController> _controller;
    Send _onSendMessage;
    Send _onSendMedia;
    MessageInputServices _services;
    ZuvaInkWell* _attach;
    ZuvaInput* _input;
    ZuvaInkWell* _send;
    ZuvaInkWell* _microphone;
    bool _hasText = false;
    ZuvaDroneLoader* _locating;
};

}  // namespace vornex
