#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "data/models/academy_models.h"
#include "features/academy/providers/academy_providers.h"
#include "features/academy/screens/lesson_screen.h"
#include "features/academy/screens/quiz_screen.h"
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

// The sample world's lessons, as the service sends them.
Lesson sampleLesson(const QString& id) {
    QFile file(QStringLiteral(":/sample/academy.json"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no sample academy");
    const std::optional<Json> data = parseJson(file.readAll());
    for (const Json& lesson : data->at("lessons"))
        if (jsonText(lesson, "_id") == id) return Lesson::fromJson(lesson);
    throw std::runtime_error("no such sample lesson");
}

using LessonAnswer = std::function<QCoro::Task<std::optional<Lesson>>()>;

QCoro::Task<std::optional<Lesson>> never() {
    co_await Completer<>().future();
    co_return std::nullopt;
}

QCoro::Task<std::optional<Lesson>> failing() {
    throw ModelReadError(QStringLiteral("\"duration\" is not a number"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<Lesson>> answer(std::optional<Lesson> lesson) {
    co_return lesson;
}

// Lesson screens in a grid, each on a container of its own whose lesson
// provider answers as given.
class LessonGrid : public QWidget {
public:
    struct Cell {
        LessonAnswer answer;
        int row;
        int column;
        int rowSpan = 1;
    };

    explicit LessonGrid(const std::vector<Cell>& cells) {
        AppLocalizations::install(*this, lookupAppLocalizations(QStringLiteral("en")));
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(gap);
        for (const Cell& cell : cells) {
            auto& container = *_containers.emplace_back(std::make_unique<ProviderContainer>());
            container.overrideWith(
                academyLessonProvider,
                [answer = cell.answer](Ref&, const QString&) { return answer(); });
            auto* screen = new LessonScreen(container, QStringLiteral("lesson"));
            screen->setFixedSize(screenWidth,
                                 cell.rowSpan * screenHeight + (cell.rowSpan - 1) * gap);
            for (auto* loader : screen->findChildren<ZuvaDroneLoader*>()) loader->pin(loaderFrame);
            for (ZuvaTween* tween : screen->findChildren<ZuvaTween*>()) tween->finish();
            grid->addWidget(screen, cell.row, cell.column, cell.rowSpan, 1, Qt::AlignTop);
        }
    }
    ~LessonGrid() override {
        // The screens watch the containers: they go first.
        qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    }

private:
    std::vector<std::unique_ptr<ProviderContainer>> _containers;
};

// Loader, error, not found, no units; a text unit, a quiz unit before its
// quiz; and a tall HTML unit with every element the style sheet dresses.
QWidget* buildLessons() {
    Lesson empty = sampleLesson(QStringLiteral("lsn-basics-01"));
    empty.units.clear();
    const Lesson text = sampleLesson(QStringLiteral("lsn-basics-01"));
    const Lesson quiz = sampleLesson(QStringLiteral("lsn-racing-04"));
    const Lesson html = sampleLesson(QStringLiteral("lsn-basics-02"));
    return new LessonGrid({
        {never, 0, 0},
        {failing, 0, 1},
        {[] { return answer(std::nullopt); }, 0, 2},
        {[empty] { return answer(empty); }, 1, 0},
        {[text] { return answer(text); }, 1, 1},
        {[quiz] { return answer(quiz); }, 1, 2},
        {[html] { return answer(html); }, 0, 3, htmlRows},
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

const SceneRegistration lessons{"lesson", 4 * screenWidth + 3 * gap, &buildLessons};
const SceneRegistration quiz{"quiz", 4 * screenWidth + 3 * gap, &buildQuiz};
const SceneRegistration dialogs{"lesson-dialogs", 3 * (screenWidth - 2 * gap) + 2 * gap,
                                &buildDialogs};

}  // namespace
}  // namespace vornex::gallery
