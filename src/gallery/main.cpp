/*
 * Renders the chosen scenes in the chosen themes, one PNG for each pair, and reports problems on
 * stderr. The scenes and themes have registered themselves before main starts; the command line
 * only selects among them by name or pattern. The exit status is 0 when every render is sound, 1
 * when a render, a write or the output folder fails, and 2 when a name matches nothing.
 */
#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>
#include <cstdio>

#include "core/theme/app_theme.h"
#include "core/theme/design_kit.h"
#include "gallery.h"

using namespace vornex;

namespace {

// Names given as NAME or patterns (`deal-*`), repeated or comma-separated;
// none means all.
template <typename T>
std::vector<const T*> pick(const std::vector<T>& all, const QStringList& wanted, bool* unknown) {
    // These point into the caller's list, so it must not grow or be reordered while they are in
    // use.
    std::vector<const T*> picked;
    QStringList patterns;
    // `--scene a,b --scene deal-*` gives the three patterns a, b and deal-*. Empty parts are
    // dropped, so a lone comma counts as no pattern and selects everything.
    for (const QString& value : wanted) patterns << value.split(',', Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        for (const T& item : all) picked.push_back(&item);
    for (const QString& pattern : patterns) {
        // The expression is anchored at both ends: `deal` matches only that name, while `deal-*`
        // also matches `deal-card`.
        const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
        bool found = false;
        for (const T& item : all) {
            if (!match.match(item.name).hasMatch()) continue;
            found = true;
            // Overlapping patterns pick an item once. The result follows the order of the
            // patterns, and the list's own order within each.
            if (std::find(picked.begin(), picked.end(), &item) == picked.end())
                picked.push_back(&item);
        }
        // The loop goes on after a miss, so all unknown names are reported in one run. The flag is
        // only ever set, which lets the caller share it between two calls.
        if (!found) {
            std::fprintf(stderr, "gallery: nothing is called \"%s\"\n", qPrintable(pattern));
            *unknown = true;
        }
    }
    return picked;
}

}  // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen while QApplication is constructed, so this has to come first.
    // A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium's sandbox refuses to run as root; the scenes load only the app's own pages.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine (the airspace map's web view) asks for it before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornex_gallery"));
    installDesignKit();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders the gallery's scenes to <out>/<scene>-<theme>.png."));
    parser.addHelpOption();
    const QCommandLineOption sceneOption(QStringLiteral("scene"),
                                         QStringLiteral("Scenes to render (names or patterns)."),
                                         QStringLiteral("names"));
    const QCommandLineOption themeOption(
        QStringLiteral("theme"), QStringLiteral("Themes to render in."), QStringLiteral("names"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output folder."),
                                       QStringLiteral("folder"), QStringLiteral("gallery"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("List the scenes and themes."));
    parser.addOptions({sceneOption, themeOption, outOption, listOption});
    // Prints the help or a parse error and ends the process itself, so the code below sees only
    // valid options.
    parser.process(app);

    // Listing returns before the output folder is created.
    if (parser.isSet(listOption)) {
        for (const gallery::Scene& scene : gallery::scenes())
            std::printf("scene %s\n", qPrintable(scene.name));
        for (const gallery::Theme& theme : gallery::themes())
            std::printf("theme %s\n", qPrintable(theme.name));
        return 0;
    }

    bool unknown = false;
    const auto scenes = pick(gallery::scenes(), parser.values(sceneOption), &unknown);
    const auto themes = pick(gallery::themes(), parser.values(themeOption), &unknown);
    // Both selections are checked before anything is rendered, so a mistyped name writes no
    // images.
    if (unknown) return 2;

    const QDir out(parser.value(outOption));
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    int failures = 0;
    for (const gallery::Scene* scene : scenes) {
        for (const gallery::Theme* theme : themes) {
            const gallery::Render render = gallery::renderChecked(*scene, *theme);
            const QString file = out.filePath(scene->name + '-' + theme->name + ".png");
            // A scene that failed to build has a null image and nothing to save; its problem is
            // printed below. An image with problems, such as a single colour, is still written so
            // that it can be looked at.
            if (!render.image.isNull() && !render.image.save(file)) {
                std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(file));
                ++failures;
                continue;
            }
            std::printf("%s\n", qPrintable(file));
            for (const QString& problem : render.problems)
                std::fprintf(stderr, "  %s-%s: %s\n", qPrintable(scene->name),
                             qPrintable(theme->name), qPrintable(problem));
            // Counts the render once, however many problems it has.
            if (!render.problems.isEmpty()) ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
