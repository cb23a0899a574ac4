// The baselines of startup_bench: a Qt Widgets window of the app's size that
// reports its first frame on stdout and ends. With --text the window holds one
// label and one line edit, and its first frame is the label's: the least a
// window that draws text pays, the font stack's start included.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class FirstFrame : public QObject {
public:
    explicit FirstFrame(QObject* widget) : _widget(widget) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _widget && event->type() == QEvent::Paint) {
            std::fputs("frame\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    QObject* _widget;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    QObject* watched = &window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel(QStringLiteral("Welcome back"));
        auto* field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("Email"));
        layout->addWidget(label);
        layout->addWidget(field);
        watched = label;
    }
    FirstFrame frame(watched);
    watched->installEventFilter(&frame);
    window.resize(1280, 820);
    window.show();
    return QApplication::exec();
}
