#pragma once

#include <QCoreApplication>
#include <QEnterEvent>
#include <QWidget>

// A tappable widget of the kit shown in one of its states, pinned rather than
// reached by a pointer or the keyboard, so that every render is the same.
namespace vornex::gallery {

enum class PinnedState { enabled, hovered, focused, pressed, disabled };

// The pointer over the widget's middle, as Qt tells it when the pointer comes in.
inline void hover(QWidget* widget) {
    const QPointF middle = QRectF(widget->rect()).center();
    QEnterEvent enter(middle, middle, widget->mapToGlobal(middle));
    QCoreApplication::sendEvent(widget, &enter);
}

// For a ZuvaInkWell or a widget of its kind.
template <typename Widget>
Widget* pinned(Widget* widget, PinnedState state) {
    switch (state) {
        case PinnedState::enabled:
            break;
        case PinnedState::hovered:
            hover(widget);
            break;
        case PinnedState::focused:
            // What the kit's boxes read to look focused without the focus.
            widget->setProperty("zuvaFocusShown", true);
            break;
        case PinnedState::pressed:
            widget->setDown(true);
            break;
        case PinnedState::disabled:
            widget->setEnabled(false);
            break;
    }
    return widget;
}

}  // namespace vornex::gallery
