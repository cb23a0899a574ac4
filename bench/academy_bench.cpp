// The academy's hot paths: reading a 40-lesson list reply into records
// (beside parsing it only), and a 200-KB lesson sent entity-encoded, decoded,
// styled and laid out at 700 px in the lesson content view (beside a bare
// QTextDocument laying out the decoded text in Qt's default style); the
// learning path's sections and layout for 300 lessons in 8 categories, and
// painting one window of it; a 1,000-row leaderboard laid out and its first
// window painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include "core/theme/design_kit.h"
#include "data/models/academy_models.h"
#include "features/academy/screens/leaderboard_screen.h"
#include "features/academy/widgets/learning_path.h"
#include "features/academy/widgets/lesson_html_view.h"
#include "platform/json/json.h"

using namespace vornex;

namespace {

constexpr int lessonCount = 40;
constexpr int htmlBytes = 200 * 1024;
constexpr int layoutWidth = 700;

QByteArray lessonList() {
    Json lessons = Json::array();
    for (int i = 0; i < lessonCount; ++i) {
        Json units = Json::array();
        for (int u = 0; u < 4; ++u)
            units.push_back(
                {{"title", "Unit " + std::to_string(u + 1)}, {"type", u == 3 ? "quiz" : "text"}});
        lessons.push_back({{"_id", "lsn-" + std::to_string(i)},
                           {"title", "Lesson number " + std::to_string(i)},
                           {"description", "What the lesson teaches, in a sentence or two."},
                           {"category", i % 2 ? Json("racing") : Json{{"id", "basics"}}},
                           {"difficulty", "intermediate"},
                           {"duration", 12.5},
                           {"flightHoursReward", 2},
                           {"isLocked", i > 30},
                           {"progress", 0.25},
                           {"isCompleted", i < 5},
                           {"isPassed", i < 5},
                           {"passThreshold", 70},
                           {"thumbnail", "https://img.example/lesson.png"},
                           {"order", i},
                           {"units", units}});
    }
    return dumpJson(Json{{"success", true}, {"lessons", lessons}});
}

// A lesson page with every element the style sheet dresses, repeated to
// 200 KB and sent entity-encoded.
QString encodedLesson() {
    const QString page = QStringLiteral(
        "<div class=\"vorn-content-main\"><h1>Reading the wind</h1>"
        "<p class=\"vorn-text-block\">Wind decides more flights than skill. Read it "
        "<strong>before</strong> take-off and <em>during</em> the flight; see "
        "<a href=\"https://example.org\">the map</a>.</p><h2>Before take-off</h2>"
        "<ul class=\"vorn-bullet-list\"><li>Gusts, not the mean speed.</li><li>Treetops.</li></ul>"
        "<h3>Limits</h3><ol><li>Below 15 km/h: fly.</li><li>Above 30 km/h: stay down.</li></ol>"
        "<p>Set <code>angle_max = 35</code> first.</p><pre>set angle_max = 35\nsave</pre>"
        "<div class=\"vorn-container-blue\"><p>Tip: fly out into the wind.</p></div>"
        "<blockquote>Take off into the wind, land into the wind.</blockquote>"
        "<table><tr><th>Wind</th><th>Do</th></tr><tr><td>Calm</td><td>Fly</td></tr></table>"
        "<hr></div>");
    QString html;
    while (html.size() < htmlBytes) html += page;
    html.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    html.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    html.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return html;
}

void LessonList_Read(benchmark::State& state) {
    const QByteArray reply = lessonList();
    for (auto _ : state) {
        const std::optional<Json> json = parseJson(reply);
        std::vector<Lesson> lessons;
        for (const Json& item : json->at("lessons"))
            if (item.is_object()) lessons.push_back(Lesson::fromJson(item));
        benchmark::DoNotOptimize(lessons);
    }
}
BENCHMARK(LessonList_Read);

// The bare way: the reply parsed, nothing read from it.
void LessonList_ParseOnly(benchmark::State& state) {
    const QByteArray reply = lessonList();
    for (auto _ : state) benchmark::DoNotOptimize(parseJson(reply));
}
BENCHMARK(LessonList_ParseOnly);

void LessonHtml_NormaliseAndLayOut(benchmark::State& state) {
    const QString html = encodedLesson();
    for (auto _ : state) {
        LessonHtmlView view(html);
        view.resize(layoutWidth, view.height());
        benchmark::DoNotOptimize(view.document()->size());
    }
    state.SetLabel(std::to_string(LessonHtmlView::_normalize(html).size() / 1024) + " KB decoded");
}
BENCHMARK(LessonHtml_NormaliseAndLayOut)->Unit(benchmark::kMillisecond);

// The bare way: the decoded text laid out by a plain document, unstyled.
void LessonHtml_BareDocument(benchmark::State& state) {
    const QString html = LessonHtmlView::_normalize(encodedLesson());
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        document.setTextWidth(layoutWidth);
        benchmark::DoNotOptimize(document.size());
    }
}
BENCHMARK(LessonHtml_BareDocument)->Unit(benchmark::kMillisecond);

constexpr int pathLessons = 300;
constexpr int pathCategories = 8;
constexpr int pathWidth = 600;
constexpr int windowHeight = 900;
constexpr int leagueRows = 1000;

std::vector<Lesson> manyLessons() {
    static const char* ids[pathCategories] = {"basics",   "racing",    "building",    "maintenance",
                                              "advanced", "cinematic", "regulations", "freestyle"};
    std::vector<Lesson> lessons;
    for (int i = 0; i < pathLessons; ++i) {
        Lesson l;
        l.id = QStringLiteral("lsn-%1").arg(i);
        l.title = QStringLiteral("Lesson number %1").arg(i);
        l.description = QStringLiteral("What the lesson teaches, in a sentence or two of text.");
        l.categoryId = QLatin1String(ids[i % pathCategories]);
        l.duration = 12;
        l.flightHoursReward = 2;
        l.isLocked = i > 200;
        l.order = i / pathCategories;
        lessons.push_back(l);
    }
    return lessons;
}

PilotProgress someProgress() {
    PilotProgress progress;
    for (int i = 0; i < 60; ++i) progress.completedLessons.insert(QStringLiteral("lsn-%1").arg(i));
    return progress;
}

void Path_BuildSections(benchmark::State& state) {
    const std::vector<Lesson> lessons = manyLessons();
    const std::optional<PilotProgress> progress = someProgress();
    for (auto _ : state) benchmark::DoNotOptimize(_buildSections({}, lessons, progress, pathWidth));
}
BENCHMARK(Path_BuildSections)->Unit(benchmark::kMillisecond);

// The sections, every header, node and connector placed, texts laid out.
void Path_BuildAndLayOut(benchmark::State& state) {
    const std::vector<Lesson> lessons = manyLessons();
    LearningPathView view;
    for (auto _ : state) {
        view.setData({}, lessons, someProgress());
        benchmark::DoNotOptimize(view.heightForWidth(pathWidth));
    }
}
BENCHMARK(Path_BuildAndLayOut)->Unit(benchmark::kMillisecond);

// One window of the laid-out path, half-way down.
void Path_PaintOneWindow(benchmark::State& state) {
    LearningPathView view;
    view.setData({}, manyLessons(), someProgress());
    const int height = view.heightForWidth(pathWidth);
    view.resize(pathWidth, height);
    QImage image(pathWidth, windowHeight, QImage::Format_ARGB32_Premultiplied);
    const QRegion window(0, height / 2, pathWidth, windowHeight);
    for (auto _ : state) {
        view.render(&image, {}, window);
        benchmark::DoNotOptimize(view.paintedNodes());
    }
    state.SetLabel(std::to_string(view.paintedNodes()) + " nodes painted of " +
                   std::to_string(pathLessons));
}
BENCHMARK(Path_PaintOneWindow)->Unit(benchmark::kMillisecond);

// 1,000 rows set, measured and the first window painted.
void League_ThousandRows(benchmark::State& state) {
    std::vector<LeaderboardEntry> rows;
    for (int i = 0; i < leagueRows; ++i)
        rows.push_back({QStringLiteral("u%1").arg(i), QStringLiteral("Pilot%1").arg(i),
                        100000 - i * 7, i + 1, std::nullopt});
    QWidget page;
    page.resize(pathWidth, windowHeight);
    AcademyRowList list(&page);
    list.resize(pathWidth, windowHeight);
    LeaderboardModel model;
    list.setModel(&model);
    list.setItemDelegate(new LeaderboardDelegate(&list, &model));
    QImage image(pathWidth, windowHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        model.setRows(rows);
        list.doItemsLayout();
        list.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(League_ThousandRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
