// The academy's hot paths: reading a 40-lesson list reply into records
// (beside parsing it only), and a 200-KB lesson sent entity-encoded, decoded,
// styled and laid out at 700 px in the lesson content view (beside a bare
// QTextDocument laying out the decoded text in Qt's default style).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextDocument>

#include "core/theme/design_kit.h"
#include "data/models/academy_models.h"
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
