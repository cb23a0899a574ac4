#include "core/widgets/zuva/zuva_composer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextEdit>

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
                                        .keyboardType = ZuvaKeyboardType::multiline,
                                        .maxLines = maxLines,
                                        .minLines = 1,
                                        .shape = ZuvaInputShape::pill})),
      _voice(new ZuvaIconButton(ZuvaIcons::microphone, {}, buttonBox, buttonIcon,
                                ZuvaIconTone::mute, QStringLiteral("Voice"))),
      _send(new SendButton([this] { send(); })) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    // The top border line sits inside the padding.
    row->setContentsMargins(barPadding + QMargins(0, 1, 0, 0));
    row->setSpacing(gap);
    row->addWidget(_attach, 0, Qt::AlignBottom);
    row->addWidget(_input, 1, Qt::AlignBottom);
    row->addWidget(_voice, 0, Qt::AlignBottom);
    row->addWidget(_send, 0, Qt::AlignBottom);
    _send->hide();
    _input->editor()->installEventFilter(this);
    if (_controller)
        connect(_controller, &TextEditingController::changed, this, [this] { updateHasText(); });
    updateHasText();
}

void ZuvaComposer::send() {
    if (!_controller) return;
    const QString text = _controller->text().trimmed();
    if (text.isEmpty()) return;
    const QPointer<TextEditingController> controller = _controller;
    if (_onSend) _onSend(text);
    // The controller is the caller's: it may outlive this composer.
    if (controller) controller->clear();
}

bool ZuvaComposer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _input->editor() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier) {
                // A new paragraph, not Qt's soft line break, so the line
                // keeps its height and the controller sees "\n".
                if (auto* text = qobject_cast<QTextEdit*>(_input->editor()))
                    text->textCursor().insertText(QStringLiteral("\n"));
            } else {
                send();
            }
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ZuvaComposer::paintEvent(QPaintEvent*) {
    const ZuvaTokens& tokens = zuva(this);
    QPainter painter(this);
    painter.fillRect(rect(), tokens.panel.color());
    painter.fillRect(QRect(0, 0, width(), 1), tokens.line.color());
}

void ZuvaComposer::updateHasText() {
    const bool hasText = _controller && !_controller->text().trimmed().isEmpty();
    if (hasText == _hasText) return;
    _hasText = hasText;
    _voice->setVisible(!hasText);
    _send->setVisible(hasText);
}

}  // namespace vornex
