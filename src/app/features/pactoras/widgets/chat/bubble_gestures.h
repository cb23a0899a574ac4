#pragma once

#include <QObject>
#include <QPointF>
#include <functional>
#include <memory>

#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

class QWidget;

namespace vornex {

class ZuvaTween;

namespace platform {
class UrlLauncher;
}

// What a gesture on a chat item asks for.
struct BubbleAction {
    enum class Kind {
        openLink,
        react,
        retry,
        selectToggle,
        reply,
        showActions,
        scroll,
        openFile,
        openMedia,
        readMore,
    };
    Kind kind = Kind::showActions;
    QString value;        // the link, the emoji, the document's address or the picture's index
    double scrollBy = 0;  // for scroll: the drag's vertical movement

    friend bool operator==(const BubbleAction&, const BubbleAction&) = default;
};

// Carries out an action through the chat's callbacks (a link or a document
// through the launcher, whose failure `context` tells of); a scroll belongs to
// the owner's list and is left to it. The callback and the message are copied
// first: a request may end the item.
void raiseBubbleAction(const BubbleAction& action, const PactoraMessage& message,
                       const BubbleCallbacks& callbacks, platform::UrlLauncher& launcher,
                       QWidget* context = nullptr);

// The desktop forms of a chat item's gestures, over its layout: a click on a
// link, a reaction chip, the failed icon or (in selection mode) the row; a
// press held (the owner's long press tells hold()) or a right-click asks
// for the message's actions; a
// horizontal drag that starts on the bubble moves it right (0 to 80 px, one
// haptic pulse when it first reaches 56) and replies when let go at 56 or
// more, the bubble then going back over 180 ms; a drag that is mostly
// vertical scrolls instead. Positions are in item coordinates; the owner
// (the widget form, the timeline's delegate) forwards its mouse events and
// carries out the actions.
class BubbleGestures final : public QObject {
public:
    // `repainted` is repainted while the swipe offset moves.
    explicit BubbleGestures(QWidget* repainted);
    ~BubbleGestures() override;

    // Every action, raised last in the call that causes it (the owner may go).
    void setOnAction(std::function<void(const BubbleAction&)> onAction);

    // True when the gesture takes the event. A left press starts a gesture
    // on the item's regions; a right press asks for the actions at once.
    bool press(const QPointF& position, Qt::MouseButton button,
               std::shared_ptr<const BubbleLayout> layout);
    bool move(const QPointF& position);
    bool release(const QPointF& position);
    // The press was held still: the long press, which asks for the actions.
    void hold();
    // The context-menu key on the focused item.
    void menuKey(const BubbleLayout& layout);
    // Drops a gesture under way (the item went away); the bubble goes back.
    void cancel();

    bool isActive() const { return _state != State::idle; }
    bool isSwiping() const { return _state == State::swiping; }
    double swipeOffset() const;
    // The offset's tween: the gallery pins it.
    ZuvaTween* swipe() const { return _swipe; }

private:
    enum class State { idle, pressed, swiping, scrolling, ignored, longPressed };

    void raise(const BubbleAction& action);
    void click(const BubbleHit& hit);
    void swipeBy(double dx);
    void settle();

    ZuvaTween* _swipe;
    std::function<void(const BubbleAction&)> _onAction;
    std::shared_ptr<const BubbleLayout> _layout;
    State _state = State::idle;
    QPointF _pressAt;
    QPointF _last;
    BubbleHit _pressHit;
    double _offset = 0;
    bool _hapticFired = false;
};

}  // namespace vornex
