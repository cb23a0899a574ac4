#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "data/models/academy_models.h"
#include "features/academy/providers/academy_providers.h"
#include "features/academy/screens/academy_hub_screen.h"
#include "features/academy/screens/admin_dashboard_screen.h"
#include "features/academy/screens/ai_tutor_screen.h"
#include "features/academy/screens/leaderboard_screen.h"
#include "features/academy/screens/lesson_screen.h"
#include "features/academy/screens/quiz_screen.h"
#include "features/academy/widgets/learning_path.h"
#include "features/academy/widgets/node_tap_sheet.h"
#include "gallery.h"
#include "l10n/app_localizations.h"
#include "platform/async/completer.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {
namespace {

constexpr int screenWidth = 380;
constexpr int screenHeight = 640;
// The HTML unit is as tall as three screens and the gaps between them.
constexpr int htmlRows = 3;
constexpr int gap = 16;
constexpr double loaderFrame = 0.2;
// The path at a narrow and a wide window.
constexpr int hubNarrow = 600;
constexpr int hubWide = 1000;

// The sample world's lessons, as the service sends them.
Lesson sampleLesson(const QString& id) {
    QFile file(QStringLiteral(":/sample/academy.json"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no sample academy");
    const std::optional<Json> data = parseJson(file.readAll());
    for (const Json& lesson : data->at("lessons"))
        if (jsonText(lesson, "_id") == id) return Lesson::fromJson(lesson);
    throw std::runtime_error("no such sample lesson");
}

template <typename T>
QCoro::Task<T> never() {
    co_await Completer<>().future();
    co_return T{};
}

template <typename T>
QCoro::Task<T> failing(QString message) {
    throw ModelReadError(message);
    co_return T{};
}

template <typename T>
QCoro::Task<T> answer(T value) {
    co_return value;
}

// How tall a screen is with the whole of its scrolling column showing.
int wholeHeight(QWidget& screen, int width) {
    // The providers' first values arrive on the event loop.
    QCoreApplication::processEvents();
    auto* area = screen.findChild<QScrollArea*>();
    QWidget* column = area ? area->widget() : nullptr;
    if (!column) return screen.sizeHint().height();
    const int height = column->heightForWidth(width);
    return height > 0 ? height : column->sizeHint().height();
}

// Screens in a grid, each on a container of its own that its cell sets up
// (providers answering as the scene says). A cell is a screen's width wide
// and, unless it says otherwise, a screen's height tall.
class ScreenGrid : public QWidget {
public:
    struct Cell {
        std::function<QWidget*(ProviderContainer&)> build;
        int row;
        int column;
        int rowSpan = 1;
        int width = screenWidth;
        // Negative: as tall as the screen asks for at its width.
        int height = screenHeight;
    };

    explicit ScreenGrid(const std::vector<Cell>& cells) {
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(gap);
        for (const Cell& cell : cells) {
            auto& container = *_containers.emplace_back(std::make_unique<ProviderContainer>());
            QWidget* screen = cell.build(container);
            const int height = cell.height >= 0
                                   ? cell.rowSpan * cell.height + (cell.rowSpan - 1) * gap
                                   : wholeHeight(*screen, cell.width);
            screen->setFixedSize(cell.width, height);
            for (auto* loader : screen->findChildren<ZuvaDroneLoader*>()) loader->pin(loaderFrame);
            for (ZuvaTween* tween : screen->findChildren<ZuvaTween*>()) tween->finish();
            grid->addWidget(screen, cell.row, cell.column, cell.rowSpan, 1,
                            Qt::AlignTop | Qt::AlignLeft);
        }
    }
    ~ScreenGrid() override {
        // The screens watch the containers: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    std::vector<std::unique_ptr<ProviderContainer>> _containers;
};

using LessonAnswer = std::function<QCoro::Task<std::optional<Lesson>>()>;

ScreenGrid::Cell lessonCell(LessonAnswer reply, int row, int column, int rowSpan = 1) {
    return {[reply](ProviderContainer& container) -> QWidget* {
                container.overrideWith(academyLessonProvider,
                                       [reply](Ref&, const QString&) { return reply(); });
                return new LessonScreen(container, QStringLiteral("lesson"));
            },
            row, column, rowSpan};
}

// Loader, error, not found, no units; a text unit, a quiz unit before its
// quiz; and a tall HTML unit with every element the style sheet dresses.
QWidget* buildLessons() {
    Lesson empty = sampleLesson(QStringLiteral("lsn-basics-01"));
    empty.units.clear();
    const Lesson text = sampleLesson(QStringLiteral("lsn-basics-01"));
    const Lesson quiz = sampleLesson(QStringLiteral("lsn-racing-04"));
    const Lesson html = sampleLesson(QStringLiteral("lsn-basics-02"));
    using Reply = std::optional<Lesson>;
    return new ScreenGrid({
        lessonCell(never<Reply>, 0, 0),
        lessonCell([] { return failing<Reply>(QStringLiteral("\"duration\" is not a number")); }, 0,
                   1),
        lessonCell([] { return answer(Reply()); }, 0, 2),
        lessonCell([empty] { return answer(Reply(empty)); }, 1, 0),
        lessonCell([text] { return answer(Reply(text)); }, 1, 1),
        lessonCell([quiz] { return answer(Reply(quiz)); }, 1, 2),
        lessonCell([html] { return answer(Reply(html)); }, 0, 3, htmlRows),
    });
}

// The quiz before an answer, with an answer chosen, and revealed right and wrong.
QWidget* buildQuiz() {
    const std::vector<QuizQuestion> questions =
        sampleLesson(QStringLiteral("lsn-basics-04")).units.at(1).questions;
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    const std::function<void(QuizScreen&)> states[] = {
        [](QuizScreen&) {},
        [](QuizScreen& quiz) { quiz.select(1); },
        [](QuizScreen& quiz) {
            quiz.select(1);
            quiz._onPrimary();
        },
        [](QuizScreen& quiz) {
            quiz.select(0);
            quiz._onPrimary();
        },
    };
    for (const auto& state : states) {
        auto* quiz =
            new QuizScreen(QStringLiteral("lsn-basics-04"), questions, LessonScreen::passPercent);
        state(*quiz);
        for (ZuvaTween* tween : quiz->findChildren<ZuvaTween*>()) tween->finish();
        quiz->setFixedSize(screenWidth, screenHeight);
        row->addWidget(quiz);
    }
    return scene;
}

// The fail dialog after 2 of 3, the completion and the completion refused.
QWidget* buildDialogs() {
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QWidget* dialog : {LessonScreen::failDialog({2, 3, false}), LessonScreen::completeDialog(),
                            LessonScreen::notSavedDialog()}) {
        dialog->setFixedWidth(screenWidth - 2 * gap);
        row->addWidget(dialog, 0, Qt::AlignTop);
    }
    return scene;
}

// Pictures the scenes show, put into the image view's memory cache at the
// sizes and pixel ratios the views ask for, so that nothing is fetched.
QString prefilled(const QString& url, Argb top, Argb bottom, const std::vector<int>& sides) {
    for (int side : sides) {
        for (qreal dpr : {1.0, 2.0}) {
            const auto request = AppImageRequest::of(url, QSize(side, side), dpr);
            QImage image(request->decodeSize, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient fill(0, 0, image.width(), image.height());
            fill.setColorAt(0, QColor(top));
            fill.setColorAt(1, QColor(bottom));
            p.fillRect(image.rect(), fill);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 150));
            const qreal w = image.width();
            p.drawEllipse(QRectF(w * 0.28, w * 0.3, w * 0.44, w * 0.3));
            p.drawRect(QRectF(w * 0.2, w * 0.55, w * 0.6, w * 0.08));
            p.end();
            AppImageMemoryCache::shared().insert(request->key, image);
        }
    }
    return url;
}

std::optional<QString> cover(const char* name, Argb top, Argb bottom) {
    return prefilled(
        QStringLiteral("https://cdn.example.invalid/lessons/%1.jpg").arg(QLatin1String(name)), top,
        bottom, {72, 84, 96});
}

Lesson pathLesson(const QString& id, const QString& category, const QString& title, qint64 order,
                  bool locked = false, std::optional<QString> thumbnail = {}) {
    Lesson l;
    l.id = id;
    l.title = title;
    l.description = QStringLiteral("Steady hands, smooth sticks and a plan for every flight.");
    l.categoryId = category;
    l.difficulty = order < 3 ? QStringLiteral("beginner") : QStringLiteral("intermediate");
    l.duration = 6 + order * 2;
    l.flightHoursReward = 1 + order / 3;
    l.order = order;
    l.isLocked = locked;
    l.thumbnail = std::move(thumbnail);
    return l;
}

// Every node state and kind: a basics group of six (two completed, the
// current one, a boss), racing of seven (a checkpoint and a locked boss) and
// a completed one-lesson group.
std::vector<Lesson> pathLessons() {
    const ZuvaTokens& t = ZuvaTokens::dark;
    return {
        pathLesson("b0", "basics", QStringLiteral("Your first hover"), 0, false,
                   cover("hover", t.teal, t.voltageDeep)),
        pathLesson("b1", "basics", QStringLiteral("Yaw and orientation"), 1),
        pathLesson("b2", "basics", QStringLiteral("Figure eights"), 2, false,
                   cover("eights", t.violet, t.pink)),
        pathLesson("b3", "basics", QStringLiteral("Landing on a spot"), 3),
        pathLesson("b4", "basics", QStringLiteral("Wind and drift"), 4, true,
                   cover("wind", t.grey, t.teal)),
        pathLesson("b5", "basics", QStringLiteral("Basics check ride"), 5, true),
        pathLesson("r0", "racing", QStringLiteral("Gates and lines"), 0, false,
                   cover("gates", t.magma, t.honor)),
        pathLesson("r1", "racing", QStringLiteral("Throttle control"), 1),
        pathLesson("r2", "racing", QStringLiteral("Split-S"), 2),
        pathLesson("r3", "racing", QStringLiteral("Power loops"), 3),
        pathLesson("r4", "racing", QStringLiteral("Race starts"), 4),
        pathLesson("r5", "racing", QStringLiteral("Time trial"), 5, false,
                   cover("trial", t.red, t.violet)),
        pathLesson("r6", "racing", QStringLiteral("Race day"), 6, true),
        pathLesson("g0", "regulations", QStringLiteral("Where you may fly"), 0),
    };
}

std::vector<LearnCategory> pathCategories() {
    return {{QStringLiteral("basics"), QStringLiteral("Basics"), 1,
             QStringLiteral("Everything before your first real flight.")},
            {QStringLiteral("racing"), QStringLiteral("Racing"), 2, std::nullopt},
            {QStringLiteral("regulations"), QStringLiteral("Regulations"), 3,
             QStringLiteral("Where and how you may fly.")}};
}

PilotProgress pathProgress() {
    PilotProgress progress;
    progress.trainingDayStreak = 4;
    progress.batteryLife = 4;
    progress.circuitCredits = 320;
    progress.flightHours = 14.5;
    progress.completedLessons = {QStringLiteral("b0"), QStringLiteral("b1"), QStringLiteral("g0")};
    return progress;
}

using Categories = std::vector<LearnCategory>;
using Lessons = std::vector<Lesson>;
using Progress = std::optional<PilotProgress>;

struct HubReplies {
    std::function<QCoro::Task<Categories>()> categories;
    std::function<QCoro::Task<Lessons>()> lessons;
    std::function<QCoro::Task<Progress>()> progress;
};

// The hub as tall as its whole column at its width.
ScreenGrid::Cell hubCell(HubReplies replies, int row, int column, int width, bool whole) {
    return {
        [replies](ProviderContainer& c) -> QWidget* {
            c.overrideWith(academyCategoriesProvider,
                           [replies](Ref&) { return replies.categories(); });
            c.overrideWith(academyLessonsProvider, [replies](Ref&) { return replies.lessons(); });
            c.overrideWith(pilotProgressProvider, [replies](Ref&) { return replies.progress(); });
            return new AcademyHubScreen(c);
        },
        row,
        column,
        1,
        width,
        whole ? -1 : screenHeight};
}

QWidget* buildHub() {
    const HubReplies loading{never<Categories>, never<Lessons>, never<Progress>};
    const HubReplies offline{
        [] { return failing<Categories>(QStringLiteral("Network error: host unreachable")); },
        [] { return answer(Lessons()); }, [] { return answer(Progress()); }};
    const HubReplies empty{[] { return answer(Categories()); }, [] { return answer(Lessons()); },
                           [] { return answer(Progress()); }};
    const HubReplies path{[] { return answer(pathCategories()); },
                          [] { return answer(pathLessons()); },
                          [] { return answer(Progress(pathProgress())); }};
    return new ScreenGrid({
        hubCell(loading, 0, 0, screenWidth, false),
        hubCell(offline, 0, 1, screenWidth, false),
        hubCell(empty, 0, 2, screenWidth, false),
        hubCell(path, 1, 0, hubNarrow, true),
        hubCell(path, 1, 1, hubWide, true),
    });
}

// The preview sheet's three buttons: START, CONTINUE and REVIEW.
QWidget* buildNodeSheets() {
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    std::vector<Lesson> lessons = pathLessons();
    Lesson start = lessons[3];
    Lesson going = lessons[7];
    going.progress = 0.4;
    going.difficulty = QStringLiteral("advanced");
    Lesson done = lessons[0];
    done.isCompleted = true;
    done.description.clear();
    for (const Lesson& lesson : {start, going, done}) {
        ZuvaSheetCard* card = NodeTapSheet::build(lesson);
        card->setFixedSize(screenWidth, card->heightForWidth(screenWidth));
        for (ZuvaTween* tween : card->findChildren<ZuvaTween*>()) tween->finish();
        row->addWidget(card, 0, Qt::AlignTop);
    }
    return scene;
}

std::vector<LeaderboardEntry> leagueRows() {
    const ZuvaTokens& t = ZuvaTokens::dark;
    const auto photo = [](const char* name, Argb top, Argb bottom) {
        return std::optional<QString>(prefilled(
            QStringLiteral("https://cdn.example.invalid/pilots/%1.png").arg(QLatin1String(name)),
            top, bottom, {32}));
    };
    return {
        {"u1", "RotorVik", 1240, 1, photo("vik", t.red, t.magma)},
        {"u2", "ZaraFlies", 1115, 2, photo("zara", t.violet, t.pink)},
        {"u3", "FPVKabir", 960, 3, std::nullopt},
        {"u4", "SkyWren", 410, 4, photo("wren", t.teal, t.voltageDeep)},
        {"u5", "AeroNisha", 385, 5, std::nullopt},
        {"u6", "", 120, 6, std::nullopt},
        {"u7", "PropWash with a call sign far too long for its row", 96, 7, std::nullopt},
        {"u8", "GateRunner", 12, 18, std::nullopt},
    };
}

ScreenGrid::Cell leagueCell(std::function<QCoro::Task<std::vector<LeaderboardEntry>>()> reply,
                            int column) {
    return {[reply](ProviderContainer& c) -> QWidget* {
                c.overrideWith(academyLeaderboardProvider,
                               [reply](Ref&, const std::optional<QString>&) { return reply(); });
                return new LeaderboardScreen(c);
            },
            0, column};
}

QWidget* buildLeaderboard() {
    using Rows = std::vector<LeaderboardEntry>;
    return new ScreenGrid({
        leagueCell(never<Rows>, 0),
        leagueCell([] { return failing<Rows>(QStringLiteral("\"rank\" is not a number")); }, 1),
        leagueCell([] { return answer(Rows()); }, 2),
        leagueCell([] { return answer(leagueRows()); }, 3),
    });
}

ScreenGrid::Cell adminCell(std::function<QCoro::Task<Lessons>()> reply, int column) {
    return {[reply](ProviderContainer& c) -> QWidget* {
                c.overrideWith(academyLessonsProvider, [reply](Ref&) { return reply(); });
                return new AdminDashboardScreen(c);
            },
            0, column};
}

QWidget* buildAdmin() {
    return new ScreenGrid({
        adminCell(never<Lessons>, 0),
        adminCell([] { return answer(Lessons()); }, 1),
        adminCell(
            [] {
                Lessons lessons = pathLessons();
                for (size_t i = 0; i < lessons.size(); ++i) {
                    lessons[i].units.resize(1 + i % 4);
                    lessons[i].isCompleted = i % 3 == 0;
                }
                return answer(lessons);
            },
            2),
    });
}

QWidget* buildTutor() {
    return new ScreenGrid({
        {[](ProviderContainer&) -> QWidget* { return new AITutorScreen; }, 0, 0},
        {[](ProviderContainer&) -> QWidget* {
             auto* tutor = new AITutorScreen;
             for (const char* question :
                  {"How low can I fly over a field?",
                   "  Why does my quad drift to the left when I let go of the sticks in a hover, "
                   "even with no wind at all?  "}) {
                 tutor->controller()->setText(QString::fromUtf8(question));
                 tutor->_send();
             }
             return tutor;
         },
         0, 1},
    });
}

const SceneRegistration lessons{"lesson", 4 * screenWidth + 3 * gap, &buildLessons};
const SceneRegistration quiz{"quiz", 4 * screenWidth + 3 * gap, &buildQuiz};
const SceneRegistration dialogs{"lesson-dialogs", 3 * (screenWidth - 2 * gap) + 2 * gap,
                                &buildDialogs};
const SceneRegistration hub{"academy-hub", hubNarrow + hubWide + gap, &buildHub};
const SceneRegistration nodeSheets{"node-sheet", 3 * screenWidth + 2 * gap, &buildNodeSheets};
const SceneRegistration leaderboard{"leaderboard", 4 * screenWidth + 3 * gap, &buildLeaderboard};
const SceneRegistration admin{"academy-admin", 3 * screenWidth + 2 * gap, &buildAdmin};
const SceneRegistration tutor{"ai-tutor", 2 * screenWidth + gap, &buildTutor};

}  // namespace
}  // namespace vornex::gallery
