// The baseline of startup_bench: a Qt Widgets window of the app's size that
// reports its first frame on stdout and ends.

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstFrame : public QObject {
public:
    explicit FirstFrame(QObject* window) : _window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _window && event->type() == QEvent::Paint) {
            std::fputs("frame\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    QObject* _window;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    FirstFrame frame(&window);
    window.installEventFilter(&frame);
    window.resize(1280, 820);
    window.show();
    return QApplication::exec();
}
