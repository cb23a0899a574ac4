/*
 * Turns presses, moves and releases on a chat bubble into actions, and carries those actions out
 * for a message. A press records the layout and the region hit; the first movement beyond the drag
 * distance decides between swipe, scroll and nothing, and that choice holds until the release or a
 * cancel. A release without such movement is a click if it ends on the region where it began. A
 * swipe replies only if it is far enough at the release, and the bubble then slides back either
 * way.
 */
#include "features/pactoras/widgets/chat/bubble_gestures.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/widgets/chat/linkified_text.h"
#include "features/pactoras/widgets/chat/media_open.h"
#include "platform/haptics/haptics.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// The decayed parameter types keep the arguments out of deduction, so the callback alone fixes the
// signature. It is taken by value, so it stays alive even if the call replaces the stored one.
template <typename... Args>
void call(std::function<void(Args...)> callback, const std::decay_t<Args>&... args) {
    if (callback) callback(args...);
}

}  // namespace

void raiseBubbleAction(const BubbleAction& action, const PactoraMessage& message,
                       const BubbleCallbacks& callbacks, platform::UrlLauncher& launcher,
                       QWidget* context) {
    // A callback may change or remove the message that the reference points to, so the work is
    // done on a copy.
    const PactoraMessage m = message;
    switch (action.kind) {
        case BubbleAction::Kind::openLink:
            LinkifiedText::openLink(action.value, launcher);
            break;
        case BubbleAction::Kind::react:
            call(callbacks.onReact, m, action.value);
            break;
        case BubbleAction::Kind::retry:
            call(callbacks.onRetry, m);
            break;
        case BubbleAction::Kind::selectToggle:
            call(callbacks.onSelectToggle);
            break;
        case BubbleAction::Kind::reply:
            call(callbacks.onReply, m);
            break;
        case BubbleAction::Kind::showActions:
            call(callbacks.onShowActions, m);
            break;
        case BubbleAction::Kind::openFile:
            openMessageFile(m, launcher, context);
            break;
        case BubbleAction::Kind::openMedia:
            // The value is the index as text; toInt gives 0 when it is not a number.
            if (callbacks.onOpenMedia) callbacks.onOpenMedia(m, action.value.toInt());
            break;
        case BubbleAction::Kind::readMore:
            showFullText(context, m.content, m.senderCallSign);
            break;
        case BubbleAction::Kind::scroll:
            break;
    }
}

// The widget becomes the Qt parent, so this object is deleted along with it.
BubbleGestures::BubbleGestures(QWidget* repainted)
    : QObject(repainted),
      _swipe(new ZuvaTween(repainted, st::swipeReturn, 0, ZuvaCurves::easeOut())) {}

BubbleGestures::~BubbleGestures() = default;

void BubbleGestures::setOnAction(std::function<void(const BubbleAction&)> onAction) {
    _onAction = std::move(onAction);
}

// Reads the tween and not `_offset`, which drops to 0 at once on release while the tween is still
// sliding back.
double BubbleGestures::swipeOffset() const {
    return _swipe->value();
}

void BubbleGestures::raise(const BubbleAction& action) {
    if (_onAction) _onAction(action);
}

// False means the press was not taken. A right click raises its action at once and leaves the
// state untouched, so no click follows from it.
bool BubbleGestures::press(const QPointF& position, Qt::MouseButton button,
                           std::shared_ptr<const BubbleLayout> layout) {
    if (!layout) return false;
    const BubbleHit hit = layout->hitTest(position);
    if (hit.kind == BubbleHit::Kind::none) return false;
    if (button == Qt::RightButton) {
        if (!layout->longPresses) return false;
        raise({BubbleAction::Kind::showActions});
        return true;
    }
    if (button != Qt::LeftButton) return false;
    // Kept until the next press, so that the release is tested against the regions that were
    // pressed even if the widget has been laid out anew.
    _layout = std::move(layout);
    _state = State::pressed;
    _pressAt = _last = position;
    _pressHit = hit;
    _offset = 0;
    _hapticFired = false;
    return true;
}

bool BubbleGestures::move(const QPointF& position) {
    const QPointF step = position - _last;
    switch (_state) {
        case State::idle:
            return false;
        case State::pressed: {
            const QPointF moved = position - _pressAt;
            // Until the drag distance is reached the gesture can still become a click. It is
            // measured as |x| + |y|: a move of (4, 5) counts as 9.
            if (moved.manhattanLength() < QApplication::startDragDistance()) return true;
            const bool horizontal = std::abs(moved.x()) > std::abs(moved.y());
            // A press beside the bubble or on a selection row cannot start a swipe.
            const bool onBubble = _pressHit.kind != BubbleHit::Kind::selectionRow &&
                                  _layout->content.contains(_pressAt);
            if (horizontal && _layout->swipes && onBubble) {
                // The whole movement from the press counts.
                _state = State::swiping;
                _last = position;
                swipeBy(moved.x());
                return true;
            }
            // An exact diagonal counts as vertical. A sideways drag that cannot swipe is swallowed
            // until the release, so it does not end as a click.
            _state = horizontal ? State::ignored : State::scrolling;
            _last = position;
            // The first scroll carries the whole distance from the press, later ones just their
            // step: 12 and then 3 make 15, with nothing lost to the threshold.
            if (_state == State::scrolling) raise({BubbleAction::Kind::scroll, {}, moved.y()});
            return true;
        }
        case State::swiping:
            _last = position;
            swipeBy(step.x());
            return true;
        case State::scrolling:
            _last = position;
            if (step.y() != 0) raise({BubbleAction::Kind::scroll, {}, step.y()});
            return true;
        case State::ignored:
        case State::longPressed:
            _last = position;
            return true;
    }
    return false;
}

// Works only while the press has not moved into another state. The release that follows is
// swallowed, so a long press is not also a click.
void BubbleGestures::hold() {
    if (_state != State::pressed || !_layout->longPresses) return;
    _state = State::longPressed;
    raise({BubbleAction::Kind::showActions});
}

bool BubbleGestures::release(const QPointF& position) {
    // Idle is set before any action is raised, so a handler that calls back in finds the gesture
    // finished.
    const State state = std::exchange(_state, State::idle);
    switch (state) {
        case State::idle:
            return false;
        case State::swiping: {
            // Must be read before settle(), which clears the offset.
            const bool replies = _offset >= st::swipeReply;
            settle();
            if (replies) raise({BubbleAction::Kind::reply});
            return true;
        }
        case State::pressed: {
            const BubbleHit hit = _layout->hitTest(position);
            // A click is a press and a release on the same region.
            if (hit.kind == _pressHit.kind && hit.rect == _pressHit.rect) click(hit);
            return true;
        }
        default:
            return true;
    }
}

// Clamped at every step, so overshoot is not remembered: with a maximum of 80, 75 + 20 stops at 80
// and a step of -10 then gives 70. The haptic fires once per gesture, even if the threshold is
// crossed again.
void BubbleGestures::swipeBy(double dx) {
    _offset = std::clamp(_offset + dx, 0.0, st::swipeMax);
    _swipe->jumpTo(_offset);
    if (_offset >= st::swipeReply && !_hapticFired) {
        _hapticFired = true;
        platform::Haptics::instance().mediumImpact();
    }
}

void BubbleGestures::click(const BubbleHit& hit) {
    // In selection mode the row takes every click.
    const bool selecting =
        !_layout->hits.empty() && _layout->hits.front().kind == BubbleHit::Kind::selectionRow;
    // Only the first hit is looked at, so a layout in selection mode must put its selection row at
    // the front.
    if (selecting) {
        if (_layout->hits.front().actionable) raise({BubbleAction::Kind::selectToggle});
        return;
    }
    if (!hit.actionable) return;
    switch (hit.kind) {
        case BubbleHit::Kind::link:
            raise({BubbleAction::Kind::openLink, hit.value});
            break;
        case BubbleHit::Kind::reaction:
            raise({BubbleAction::Kind::react, hit.value});
            break;
        case BubbleHit::Kind::statusIcon:
            raise({BubbleAction::Kind::retry});
            break;
        case BubbleHit::Kind::file:
            raise({BubbleAction::Kind::openFile, hit.value});
            break;
        case BubbleHit::Kind::media:
            raise({BubbleAction::Kind::openMedia, hit.value});
            break;
        case BubbleHit::Kind::readMore:
            raise({BubbleAction::Kind::readMore});
            break;
        default:
            break;
    }
}

// Takes the layout as an argument because no press need have come before, and `_layout` may be
// empty or old.
void BubbleGestures::menuKey(const BubbleLayout& layout) {
    if (layout.longPresses) raise({BubbleAction::Kind::showActions});
}

// Ends the gesture without a click or a reply, however far the swipe had come.
void BubbleGestures::cancel() {
    _state = State::idle;
    settle();
}

void BubbleGestures::settle() {
    _hapticFired = false;
    _offset = 0;
    _swipe->animateTo(0);
}

}  // namespace vornex
