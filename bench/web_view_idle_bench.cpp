// What a web page view leaves behind in its window: a 1280 × 820 window whose
// one other widget repaints ten times a second (as the deals list's breathing
// step dots do), left idle in a real event loop before any page view, with the
// airspace map's kind of page view (the module "webview") below it, and after
// that view was deleted. Prints the process's CPU time as a share of one core,
// the window's surface type and the resident memory for each spell.
//
// On the window system with software OpenGL, as the fault shows there:
//   LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
//   xvfb-run -a -s '-screen 0 1280x820x24' web_view_idle_bench [seconds]

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "platform/web_view/web_page_view.h"
#include "process_usage.h"

extern "C" vornex::platform::WebPageView* vornexWebPageView(QWidget* parent);

namespace bench = vornex::bench;

namespace {

class Pulse final : public QWidget {
public:
    int step = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), QColor::fromHsv(step % 360, 120, 220));
    }
};

// VmRSS, RssAnon and RssFile, in MiB.
QString memory() {
    QString out;
    for (const char* field : {"VmRSS", "RssAnon", "RssFile"})
        out +=
            QStringLiteral(" %1 %2 MiB")
                .arg(QLatin1String(field))
                .arg(bench::statusMiB(QStringLiteral("self"), QByteArray(field) + ':'), 0, 'f', 1);
    return out;
}

void idle(const char* name, QWidget& window, int seconds) {
    bench::runFor(1000);
    ::malloc_trim(0);
    const double share = bench::cpuShareOver(seconds * 1000);
    std::printf(
        "%-22s CPU %5.1f %% of a core, %s surface;%s (load %.2f)\n", name, 100 * share,
        window.windowHandle()->surfaceType() == QSurface::RasterSurface ? "raster" : "OpenGL",
        qPrintable(memory()), bench::loadAverage());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* pulse = new Pulse;
    pulse->setFixedHeight(120);
    column->addWidget(pulse);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(content, 1);
    window.resize(1280, 820);
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, pulse, [pulse] {
        pulse->step += 7;
        pulse->update();
    });
    tick.start(100);

    idle("before any page", window, seconds);
    auto* page = vornexWebPageView(content);
    contentLayout->addWidget(page);
    page->setHtml(QStringLiteral("<html><body style=\"margin:0;background:#8ac\"><h1>Map</h1>"
                                 "</body></html>"),
                  QUrl(QStringLiteral("http://127.0.0.1/")));
    bench::runFor(3000);
    idle("the page shown", window, seconds);
    delete page;
    idle("after the page", window, seconds);
    idle("the same, later", window, seconds);
    return 0;
}
