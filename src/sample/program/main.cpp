#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <csignal>
#include <exception>

#include "main.h"
#include "main_window.h"
#include "platform/fonts/font_service.h"
#include "sample/program/sample_program.h"

using namespace vornex;

namespace {

int interruptSocket[2] = {-1, -1};

// Ctrl+C or a termination ends the event loop like a closed window, so the
// temporary data folder is removed on the way out.
void quitOnInterrupt() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, interruptSocket) != 0) return;
    auto* notifier = new QSocketNotifier(interruptSocket[1], QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier] {
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = [](int) {
        const char byte = 1;
        (void)!::write(interruptSocket[0], &byte, 1);
    };
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Read while Qt starts: the first text drawn needs it.
    vornex::platform::warmUpSystemFonts();
    // Qt WebEngine (the airspace map's web view) asks for it before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornex"));
    QApplication::setOrganizationDomain(QStringLiteral("halvorwick.com"));
    QApplication::setApplicationVersion(QStringLiteral(VORNEX_VERSION));
    QApplication::setQuitOnLastWindowClosed(true);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const sample::SampleProgramOptions options =
        sample::parseSampleArguments(QApplication::arguments());
    if (!options.error.isEmpty()) {
        err << "vornex-sample: " << options.error << "\n\n" << sample::sampleUsage();
        return 2;
    }
    if (options.help) {
        out << sample::sampleUsage();
        return 0;
    }

    try {
        // Destroyed in reverse: the window, then the app's services, the
        // sample service, the plug-ins and last the data folder.
        sample::SampleApp sample(options.dataFolder);
        sample::printSampleAccounts(out, sample.service(), sample.folder());
        MainWindow window;
        sample::addSampleMenu(window, sample);
        window.placeOnScreen();
        // The window shows once the root view runs.
        launchApp(window, sample.services());
        quitOnInterrupt();
        return QApplication::exec();
    } catch (const std::exception& e) {
        err << "vornex-sample: " << e.what() << '\n';
        return 1;
    }
}
