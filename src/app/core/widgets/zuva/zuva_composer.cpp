/*
 * Lays out the message bar and keeps its controller, its buttons and the caller's send callback in
 * step. Text changes arrive through the controller's changed signal, and updateHasText() swaps the
 * voice button for the send button or back. Enter in the input and a tap on the send button both
 * end in send(), which reads the text from the controller rather than from the input. The
 * controller is held through a QPointer, so a null or destroyed one leaves a bar that sends
 * nothing.
 */
#include "core/widgets/zuva/zuva_composer.h"

#include <QHBoxLayout>
#include <QPainter>

#include "core/theme/zuva_style.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"

namespace vornex {

namespace {

constexpr int buttonBox = 34;
constexpr qreal buttonIcon = 18;
constexpr qreal sendIcon = 16;
constexpr int gap = 4;
constexpr int maxLines = 5;
constexpr QMargins barPadding(10, 8, 10, 8);

// A round `voltage` button with the send glyph.
class SendButton final : public ZuvaInkWell {
public:
    explicit SendButton(std::function<void()> onTap, QWidget* parent = nullptr)
        : ZuvaInkWell(parent) {
        setFixedSize(buttonBox, buttonBox);
        setCursor(Qt::PointingHandCursor);
        setOnTap(std::move(onTap));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& tokens = zuva(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = rect();
        painter.setPen(Qt::NoPen);
        painter.setBrush(tokens.voltage.color());
        painter.drawEllipse(circle);
        paintInk(painter, circle, circle.width() / 2);
        paintZuvaIcon(painter, circle, ZuvaIcons::send, sendIcon, tokens.voltageInk.color());
    }
};

}  // namespace

ZuvaComposer::ZuvaComposer(TextEditingController* controller, const QString& hint,
                           std::function<void(const QString&)> onSend, QWidget* parent)
    : QFrame(parent),
      _controller(controller),
      _onSend(std::move(onSend)),
      _attach(new ZuvaIconButton(ZuvaIcons::paperclip, {}, buttonBox, buttonIcon,
                                 ZuvaIconTone::mute, QStringLiteral("Attach"))),
      _input(new ZuvaInput(controller, {.hint = hint,
                                        .onSubmitted = [this](const QString&) { send(); },
                                        .keyboardType = ZuvaKeyboardType::multiline,
                                        .maxLines = maxLines,
                                        .minLines = 1,
                                        .shape = ZuvaInputShape::pill})),
      _voice(new ZuvaIconButton(ZuvaIcons::microphone, {}, buttonBox, buttonIcon,
                                ZuvaIconTone::mute, QStringLiteral("Voice"))),
      _send(new SendButton([this] { send(); })) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The four children are created without a parent; adding them to this layout makes the
    // composer their parent and owner.
    auto* row = new QHBoxLayout(this);
    // The top border line sits inside the padding.
    row->setContentsMargins(barPadding + QMargins(0, 1, 0, 0));
    row->setSpacing(gap);
    // Bottom alignment keeps the buttons level with the input's last line as it grows.
    row->addWidget(_attach, 0, Qt::AlignBottom);
    row->addWidget(_input, 1, Qt::AlignBottom);
    row->addWidget(_voice, 0, Qt::AlignBottom);
    row->addWidget(_send, 0, Qt::AlignBottom);
    // Needed before the first updateHasText(): `_hasText` starts false, so with no text that call
    // returns early and would leave both buttons showing.
    _send->hide();
    if (_controller)
        connect(_controller, &TextEditingController::changed, this, [this] { updateHasText(); });
    updateHasText();
}

void ZuvaComposer::send() {
    if (!_controller) return;
    const QString text = _controller->text().trimmed();
    if (text.isEmpty()) return;
    // The callback may delete the composer, so the controller is watched from a local copy and no
    // member is touched after the call. Clearing comes last, so the controller still holds the
    // typed text while the callback runs.
    const QPointer<TextEditingController> controller = _controller;
    if (_onSend) _onSend(text);
    // The controller is the caller's: it may outlive this composer.
    if (controller) controller->clear();
}

void ZuvaComposer::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.fillRect(rect(), tokens.panel.color());
    painter.fillRect(QRect(0, 0, width(), 1), tokens.line.color());
}

// Whitespace alone counts as no text, as in send(). Buttons change only when the answer flips:
// typing "h" shows the send button, and going on to "hi" returns early.
void ZuvaComposer::updateHasText() {
    const bool hasText = _controller && !_controller->text().trimmed().isEmpty();
    if (hasText == _hasText) return;
    _hasText = hasText;
    _voice->setVisible(!hasText);
    _send->setVisible(hasText);
}

}  // namespace vornex
