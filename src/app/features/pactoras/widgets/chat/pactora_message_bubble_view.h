#pragma once

#include <QWidget>
#include <memory>

#include "features/pactoras/widgets/chat/bubble_gestures.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

namespace vornex {

class ZuvaLongPress;

namespace platform {
class UrlLauncher;
}

// One chat item as a widget, over the same painter and gestures as the
// timeline's rows: for tests, the gallery and places that show a single
// message. Its height follows its width. The offers follow the callbacks
// given; links open through the launcher (the system's unless told).
class PactoraMessageBubbleView final : public QWidget {
public:
    // `inputs.message` is ignored: the view keeps its own copy of the message.
    PactoraMessageBubbleView(PactoraMessage message, BubbleInputs inputs, BubbleCallbacks callbacks,
                             QWidget* parent = nullptr);
    ~PactoraMessageBubbleView() override;

    void setLauncher(platform::UrlLauncher& launcher);

    const PactoraMessage& message() const { return _message; }
    const BubbleInputs& inputs() const { return _inputs; }
    // The layout at the current width.
    std::shared_ptr<const BubbleLayout> bubbleLayout() const;
    BubbleGestures* gestures() const { return _gestures; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void raise(const BubbleAction& action);
    void scrollBy(double dy);

    PactoraMessage _message;
    BubbleInputs _inputs;
    BubbleCallbacks _callbacks;
    platform::UrlLauncher* _launcher;
    BubbleGestures* _gestures;
    ZuvaLongPress* _hold;
};

}  // namespace vornex
