#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "main.h"
#include "main_window.h"
#include "platform/firebase/local_firestore.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"
#include "sample/program/sample_program.h"

using namespace vornex;

int main(int argc, char** argv) {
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
        const sample::SampleDataFolder folder(options.dataFolder);
        folder.applyToProcess();

        // The registry outlives the window, the service the app's last request.
        platform::PluginRegistry registry;
        MainWindow window;
        window.placeOnScreen();
        registerPlugins(registry, sample::samplePluginReplacements());
        auto* store = registry.get<firestore::LocalFirestore>(
            QString::fromLatin1(platform::channels::firestore));
        sample::SampleService service(*store,
                                      {.imagesFolder = folder.folder(QStringLiteral("pictures"))});
        sample::printSampleAccounts(out, service, folder);

        runApp(window, registry);
        window.setWindowTitle(window.windowTitle() + QString::fromUtf8(sample::titleSuffix));
        window.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        err << "vornex-sample: " << e.what() << '\n';
        return 1;
    }
}
