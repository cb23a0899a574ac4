#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace vornex {

namespace {

QMargins frameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry(), content = window.geometry();
    return {content.left() - frame.left(), content.top() - frame.top(),
            frame.right() - content.right(), frame.bottom() - content.bottom()};
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vornex"));
}

QRect MainWindow::firstGeometry(const QRect& available, const QMargins& frame) {
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = initialContentSize.boundedTo(room).expandedTo(minimumContentSize);
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(available.center());
    // Past the right or bottom edge only when even the minimum is too big:
    // then the top left edges win.
    outer.moveLeft(
        std::max(available.left(), std::min(outer.left(), available.right() - outer.width() + 1)));
    outer.moveTop(
        std::max(available.top(), std::min(outer.top(), available.bottom() - outer.height() + 1)));
    return outer.marginsRemoved(frame);
}

void MainWindow::place(const QRect& content, const QMargins& frame) {
    resize(content.size());
    // A move places the frame, which the window manager then keeps there.
    move(content.topLeft() - QPoint(frame.left(), frame.top()));
}

QRect MainWindow::availableArea() const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void MainWindow::placeOnScreen() {
    setMinimumSize(minimumContentSize);
    const QRect available = availableArea();
    if (available.isEmpty()) {
        resize(initialContentSize);
        return;
    }
    const QMargins frame = frameOf(*this);
    place(firstGeometry(available, frame), frame);
    _awaitsFrame = !isVisible() && frame.isNull();
}

bool MainWindow::event(QEvent* event) {
    // Decided before the base class sees the event: a deferred delete ends
    // this window in there, and nothing of it may be read after.
    const bool mayShowFrame =
        _awaitsFrame && (event->type() == QEvent::Move || event->type() == QEvent::Resize);
    const bool handled = QMainWindow::event(event);
    if (mayShowFrame && isVisible()) {
        const QMargins frame = frameOf(*this);
        if (!frame.isNull()) {
            _awaitsFrame = false;
            const QRect available = availableArea();
            if (!available.isEmpty() && !available.contains(frameGeometry()))
                place(firstGeometry(available, frame), frame);
        }
    }
    return handled;
}

}  // namespace vornex
