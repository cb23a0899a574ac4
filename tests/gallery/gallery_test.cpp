/*
 * Renders each of the gallery's scenes in each of its themes, one test per pair, and fails on the
 * problems that renderChecked reports. The pairs are collected while googletest registers its
 * tests, before one runs. Further tests pin down themes and scenes that must exist, and feed the
 * checker small widgets that misbehave on purpose, so its silence about real scenes means
 * something. The last one switches a built frame from dark to light and checks that it recolours
 * without new widgets.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QPainter>
#include <QRegularExpression>
#include <stdexcept>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "gallery.h"

using namespace vornex;

namespace {

// Before the application exists: Chromium's sandbox (the airspace scene's web
// view) refuses to run as root, as CI does.
const bool sandboxOffForRoot = [] {
    // As the initialiser of a namespace constant this runs before main. A value set from outside
    // is left alone.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}();

// Points into the gallery's own lists, so scenes() and themes() must return lists that stay in
// place for the whole run.
struct Case {
    const gallery::Scene* scene;
    const gallery::Theme* theme;
};

// The theme varies fastest: two scenes in three themes give six cases, the first three of them for
// the first scene.
std::vector<Case> everySceneInEveryTheme() {
    std::vector<Case> cases;
    for (const gallery::Scene& scene : gallery::scenes())
        for (const gallery::Theme& theme : gallery::themes()) cases.push_back({&scene, &theme});
    return cases;
}

// googletest finds this through the argument's namespace and prints a name such as tokens-dark in
// place of the raw bytes of two pointers.
void PrintTo(const Case& c, std::ostream* out) {
    *out << (c.scene->name + '-' + c.theme->name).toStdString();
}

class GalleryScene : public ::testing::TestWithParam<Case> {};

// A failed scene's picture is kept for review under gallery/ in the working
// folder (the tests' build folder), named as the gallery names it.
QString keptPicture(const Case& c, const QImage& image) {
    if (image.isNull()) return QStringLiteral("(no picture)");
    const QDir out(QDir::current().filePath(QStringLiteral("gallery")));
    const QString file = out.filePath(c.scene->name + '-' + c.theme->name + ".png");
    // A picture that cannot be saved is only mentioned in the message, so the render's own
    // problems are still reported.
    if (!out.mkpath(QStringLiteral(".")) || !image.save(file))
        return file + QStringLiteral(" (could not be written)");
    return file;
}

}  // namespace

TEST_P(GalleryScene, RendersCleanly) {
    const auto [scene, theme] = GetParam();
    const gallery::Render render = gallery::renderChecked(*scene, *theme);
    if (!render.problems.isEmpty())
        ADD_FAILURE() << (scene->name + '-' + theme->name).toStdString() << ": "
                      << render.problems.join('\n').toStdString()
                      << "\npicture: " << keptPicture(GetParam(), render.image).toStdString();
    // A null image has width 0, so this also fails when no picture came back.
    EXPECT_GE(render.image.width(), scene->width);
}

INSTANTIATE_TEST_SUITE_P(All, GalleryScene, ::testing::ValuesIn(everySceneInEveryTheme()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // googletest accepts only letters, digits and underscores here, so
                             // tokens in aurora-dark becomes tokens_aurora_dark. Names must stay
                             // unique: two themes that differ only in replaced characters would
                             // clash.
                             QString name = info.param.scene->name + '_' + info.param.theme->name;
                             name.replace(QRegularExpression("[^A-Za-z0-9_]"), "_");
                             return name.toStdString();
                         });

TEST(Gallery, HoldsTheBaseThemesAndTheFoundationScenes) {
    QStringList themes, scenes;
    for (const gallery::Theme& theme : gallery::themes()) themes << theme.name;
    for (const gallery::Scene& scene : gallery::scenes()) scenes << scene.name;
    // Asks only that these are present, so further themes and scenes can be added freely.
    for (const char* name : {"light", "dark", "oled"}) EXPECT_TRUE(themes.contains(name)) << name;
    for (const char* name : {"tokens", "type"}) EXPECT_TRUE(scenes.contains(name)) << name;
}

TEST(Gallery, HoldsTwoCatalogueThemesAndTheCatalogue) {
    const auto theme = [](const char* name) {
        for (const gallery::Theme& t : gallery::themes())
            if (t.name == name) return t.build();
        // A missing theme ends the test with its name as the message.
        throw std::logic_error(name);
    };
    const AppTheme aurora = theme("aurora-dark");
    EXPECT_TRUE(aurora.isDark());
    EXPECT_EQ(aurora.text.display.family, "InstrumentSerif");
    const AppTheme coral = theme("coral-light");
    EXPECT_FALSE(coral.isDark());
    EXPECT_EQ(coral.text.body.family, "Onest");
    EXPECT_EQ(coral.text.numLg.family, "DM Mono");
    EXPECT_EQ(coral.tokens.voltageInk, Argb(0xFFFFFFFF));
    EXPECT_TRUE(std::any_of(gallery::scenes().begin(), gallery::scenes().end(),
                            [](const gallery::Scene& s) { return s.name == "catalogue"; }));
}

namespace {

// Paints two colours, or does something a scene must not.
class Painted final : public QWidget {
public:
    enum Fault { none, warns, critical, blank };
    // A bare QWidget has no size hint, so the fixed height gives it an area to paint.
    explicit Painted(Fault fault) : _fault(fault) { setFixedHeight(40); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Painting nothing leaves just the background, which the checker reports as a single
        // colour.
        if (_fault == blank) return;
        if (_fault == warns) qWarning("a scene warned");
        if (_fault == critical) qCritical("a scene failed");
        // The second colour beside the background, without which even the sound scene would be
        // reported.
        QPainter(this).fillRect(0, 0, 10, 10, Qt::magenta);
    }

private:
    Fault _fault;
};

}  // namespace

TEST(GalleryCheck, ReportsWhatMakesARenderUnsound) {
    const gallery::Theme dark{"dark", &AppTheme::darkTheme};
    const struct {
        const char* name;
        std::function<QWidget*()> build;
        const char* problem;  // none: sound
    } cases[] = {
        {"sound", [] { return new Painted(Painted::none); }, nullptr},
        {"warning", [] { return new Painted(Painted::warns); }, "Qt warning: a scene warned"},
        {"critical", [] { return new Painted(Painted::critical); }, "Qt critical: a scene failed"},
        {"single colour", [] { return new Painted(Painted::blank); }, "single colour"},
        {"throws", []() -> QWidget* { throw std::runtime_error("no sample data"); },
         "building failed: no sample data"},
    };
    for (const auto& c : cases) {
        const gallery::Scene scene{c.name, 200, c.build};
        const gallery::Render render = gallery::renderChecked(scene, dark);
        if (!c.problem) {
            EXPECT_TRUE(render.problems.isEmpty()) << render.problems.join('\n').toStdString();
            continue;
        }
        // Exactly one, because the warning and critical cases still paint their patch and so bring
        // no single-colour report along.
        ASSERT_EQ(render.problems.size(), 1) << c.name;
        EXPECT_TRUE(render.problems.first().contains(c.problem))
            << c.name << ": " << render.problems.first().toStdString();
    }
}

TEST(GalleryCheck, ASceneRestylesInPlace) {
    const auto found = std::find_if(gallery::scenes().begin(), gallery::scenes().end(),
                                    [](const gallery::Scene& s) { return s.name == "tokens"; });
    // Stops the test before the end iterator is dereferenced below.
    ASSERT_NE(found, gallery::scenes().end());
    const auto frame = gallery::frameScene(*found, AppTheme::darkTheme());
    // Widget pointers, compared again at the end to show that the same children survive the change
    // of theme.
    const QList<QWidget*> before = frame->findChildren<QWidget*>();

    // The first swatch is voltage; the page is paper.
    const auto swatch = [](const QImage& image) {
        // Samples the point (42, 70), which has to lie inside the first swatch; a change to the
        // scene's layout means changing it here.
        return Argb(image.pixel(24 + 18, 24 + 28 + 18));
    };
    const QImage dark = gallery::renderFrame(*frame);
    EXPECT_EQ(Argb(dark.pixel(2, 2)), ZuvaTokens::dark.paper);
    EXPECT_EQ(swatch(dark), ZuvaTokens::dark.voltage);

    frame->setTheme(AppTheme::lightTheme());
    const QImage light = gallery::renderFrame(*frame);
    EXPECT_EQ(Argb(light.pixel(2, 2)), ZuvaTokens::light.paper);
    EXPECT_EQ(swatch(light), ZuvaTokens::light.voltage);
    EXPECT_EQ(frame->findChildren<QWidget*>(), before);  // nothing was rebuilt
}
