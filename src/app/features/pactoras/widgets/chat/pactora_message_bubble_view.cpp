/*
 * Shows one chat message as a standalone widget that keeps its own copy of the message. Painting,
 * sizing, tooltips and mouse handling all ask the shared painter for a layout of the same inputs,
 * so what is drawn and what answers the mouse agree. Presses, moves and releases go to the
 * gestures object and the long-press helper, and the actions that result come back through raise,
 * which either scrolls an enclosing area or passes them on with the callbacks and launcher.
 */
#include "features/pactoras/widgets/chat/pactora_message_bubble_view.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>

#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_long_press.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace {

constexpr int preferredWidth = 360;

}  // namespace

PactoraMessageBubbleView::PactoraMessageBubbleView(PactoraMessage message, BubbleInputs inputs,
                                                   BubbleCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      _message(std::move(message)),
      _inputs(std::move(inputs)),
      _callbacks(std::move(callbacks)),
      _launcher(&platform::UrlLauncher::system()),
      _gestures(new BubbleGestures(this)),
      _hold(new ZuvaLongPress(this, [this] { _gestures->hold(); })) {
    // Replaces the caller's pointer with the address of the view's own member, so the inputs stay
    // valid for as long as the view lives.
    _inputs.message = &_message;
    _inputs.offers = _callbacks.offers();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    _gestures->setOnAction([this](const BubbleAction& action) { raise(action); });
}

PactoraMessageBubbleView::~PactoraMessageBubbleView() = default;

void PactoraMessageBubbleView::setLauncher(platform::UrlLauncher& launcher) {
    _launcher = &launcher;
}

std::shared_ptr<const BubbleLayout> PactoraMessageBubbleView::bubbleLayout() const {
    return PactoraMessageBubble::layout(_inputs, width(), this);
}

int PactoraMessageBubbleView::heightForWidth(int width) const {
    // Rounds up so the last fraction of a pixel is not cut off: a layout 71.2 high asks for 72.
    return int(std::ceil(PactoraMessageBubble::layout(_inputs, width, this)->size.height()));
}

QSize PactoraMessageBubbleView::sizeHint() const {
    const int w = width() > 0 ? width() : preferredWidth;
    // The width hint stays at 360 while the height belongs to the current width; a view 500 wide
    // hints 360 by its height at 500.
    return {preferredWidth, heightForWidth(w)};
}

QSize PactoraMessageBubbleView::minimumSizeHint() const {
    return {0, width() > 0 ? heightForWidth(width()) : 0};
}

bool PactoraMessageBubbleView::event(QEvent* event) {
    if (event->type() == themeChangeEvent() ||
        event->type() == PactoraMessageBubble::pictureSizedEvent()) {
        // The height may have changed as well as the look, so the parent layout has to ask again;
        // a repaint alone would keep the old height.
        updateGeometry();
        update();
    } else if (event->type() == QEvent::ToolTip) {
        // The icons' labels ("Tap to retry", "Vornex", ...) show on hover.
        auto* help = static_cast<QHelpEvent*>(event);
        const BubbleHit hit = bubbleLayout()->hitTest(help->pos());
        if (hit.tooltip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), hit.tooltip, this, hit.rect.toAlignedRect());
        }
        return true;
    } else if (event->type() == QEvent::Resize) {
        // Both size hints depend on the current width, so a resize makes those the parent layout
        // holds out of date.
        updateGeometry();
    }
    return QWidget::event(event);
}

void PactoraMessageBubbleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PactoraMessageBubble::paint(painter, QPointF(), *bubbleLayout(),
                                BubblePaintState{_gestures->swipeOffset()}, this);
}

void PactoraMessageBubbleView::mousePressEvent(QMouseEvent* event) {
    // Right-clicks come as context-menu events.
    if (event->button() == Qt::LeftButton &&
        _gestures->press(event->position(), Qt::LeftButton, bubbleLayout())) {
        // The hold starts only once the gestures have taken the press.
        _hold->press(event->position());
        return event->accept();
    }
    event->ignore();
}

void PactoraMessageBubbleView::mouseMoveEvent(QMouseEvent* event) {
    if (_gestures->isActive()) {
        _hold->move(event->position());
        _gestures->move(event->position());
        return event->accept();
    }
    const BubbleHit hit = bubbleLayout()->hitTest(event->position());
    setCursor(hit.actionable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->ignore();
}

void PactoraMessageBubbleView::mouseReleaseEvent(QMouseEvent* event) {
    // Comes before the button check, so releasing any button ends the hold.
    _hold->release();
    if (event->button() == Qt::LeftButton && _gestures->release(event->position()))
        return event->accept();
    event->ignore();
}

void PactoraMessageBubbleView::contextMenuEvent(QContextMenuEvent* event) {
    const std::shared_ptr<const BubbleLayout> layout = bubbleLayout();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // A menu opened by key has no clicked point, so the whole layout is passed instead.
        _gestures->menuKey(*layout);
    } else if (!_gestures->press(event->pos(), Qt::RightButton, layout)) {
        return event->ignore();
    }
    event->accept();
}

void PactoraMessageBubbleView::leaveEvent(QEvent* event) {
    unsetCursor();
    QWidget::leaveEvent(event);
}

void PactoraMessageBubbleView::scrollBy(double dy) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
            QScrollBar* bar = area->verticalScrollBar();
            // A positive dy moves the content down: with the bar at 200, a dy of 30 sets 170. The
            // bar itself limits the value to its range.
            bar->setValue(bar->value() - int(std::lround(dy)));
            return;
        }
    }
}

void PactoraMessageBubbleView::raise(const BubbleAction& action) {
    if (action.kind == BubbleAction::Kind::scroll)
        scrollBy(action.scrollBy);
    else
        raiseBubbleAction(action, _message, _callbacks, *_launcher, this);
}

}  // namespace vornex
