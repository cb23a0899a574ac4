#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

#include "core/widgets/zuva/text_editing_controller.h"

namespace vornex {

class ZuvaIconButton;
class ZuvaInkWell;
class ZuvaInput;

// The kit's message bar: an attach button, a pill-shaped input growing from
// one to five lines, and a voice button that becomes a round send button
// while the trimmed text is not empty. Enter sends, Shift+Enter breaks the
// line. A send reports the trimmed text once and empties the caller's
// controller; blank text is never sent and stays as typed. The attach and
// voice buttons have no action yet.
class ZuvaComposer : public QFrame {
    Q_OBJECT

public:
    ZuvaComposer(TextEditingController* controller, const QString& hint,
                 std::function<void(const QString&)> onSend, QWidget* parent = nullptr);

    ZuvaInput* input() const { return _input; }
    ZuvaIconButton* attachButton() const { return _attach; }
    ZuvaIconButton* voiceButton() const { return _voice; }
    ZuvaInkWell* sendButton() const { return _send; }
    bool hasText() const { return _hasText; }

    void send();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateHasText();

    QPointer<TextEditingController> _controller;
    std::function<void(const QString&)> _onSend;
    ZuvaIconButton* _attach;
    ZuvaInput* _input;
    ZuvaIconButton* _voice;
    ZuvaInkWell* _send;
    bool _hasText = false;
};

}  // namespace vornex
