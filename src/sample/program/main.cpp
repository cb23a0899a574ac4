#include <QApplication>
#include <QTextStream>
#include <exception>

#include "main.h"
#include "main_window.h"
#include "platform/fonts/font_service.h"
#include "quit_on_signals.h"
#include "sample/program/sample_program.h"

using namespace vornex;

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
        quitOnSignals();
        return QApplication::exec();
    } catch (const std::exception& e) {
        err << "vornex-sample: " << e.what() << '\n';
        return 1;
    }
}
