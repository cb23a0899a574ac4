#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QRect>

namespace vornex {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QSize minimumContentSize{900, 600};
    static constexpr QSize initialContentSize{1280, 820};

    explicit MainWindow(QWidget* parent = nullptr);

    // The content's first geometry on a screen whose free area is `available`,
    // `frame` being the window manager's frame around the content: the
    // initial size where the area holds it with its frame, else as much as
    // it holds but never under the minimum; centred, and kept inside the
    // area from its top left, so the title bar and the menu show even when
    // the minimum is bigger than the area.
    static QRect firstGeometry(const QRect& available, const QMargins& frame = {});

    // Minimum and first geometry on the screen it opens on; placed again,
    // once, when the window manager's frame turns out to push it off.
    void placeOnScreen();

protected:
    bool event(QEvent* event) override;

private:
    QRect availableArea() const;
    void place(const QRect& content, const QMargins& frame);

    // Before the first show the frame is not known yet.
    bool _awaitsFrame = false;
};

}  // namespace vornex
