#pragma once

#include <QMainWindow>

namespace vornex {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize{900, 600};
    static constexpr QSize initialContentSize{1280, 820};

    explicit MainWindow(QWidget* parent = nullptr);

    // Minimum and initial size, then centred on the screen it opens on.
    void placeOnScreen();
};

}  // namespace vornex
