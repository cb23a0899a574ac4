#include "main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace vornex {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Vornex"));
}

void MainWindow::placeOnScreen() {
    setMinimumSize(minimumContentSize);
    resize(initialContentSize);
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace vornex
