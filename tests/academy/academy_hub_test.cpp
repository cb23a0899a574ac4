/*
 * Drives the academy hub screen in a real window and checks which state it shows, its counters,
 * its refresh key, and how mouse and keyboard open a lesson. The fixture overrides the three
 * providers behind the hub with functions that a test may replace at any time, and counts how
 * often each is read. A test sets its answers first, opens the hub, lets events run, and then
 * looks at the widgets. Changing an answer has no effect until the providers are read again, by
 * reopening the hub or by F5. Three plain tests check the hours text and the lesson sheet without
 * a hub.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "academy/academy_fixture.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/screens/academy_hub_screen.h"
#include "features/academy/widgets/flight_path_stats.h"
#include "features/academy/widgets/learning_path.h"
#include "features/academy/widgets/node_tap_sheet.h"
#include "platform/async/completer.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The value is taken by copy, so it lives in the coroutine's own frame and the lambdas below can
// pass temporaries.
template <typename T>
QCoro::Task<T> answer(T value) {
    co_return value;
}

template <typename T>
QCoro::Task<T> failing(QString message) {
    // Inside a coroutine the exception is held by the task and surfaces where the task is awaited,
    // which is how a provider sees a failed read.
    throw std::runtime_error(message.toStdString());
    // Not reached, but it is what makes this function a coroutine. Without it the exception would
    // leave the call itself.
    co_return T{};
}

template <typename T>
QCoro::Task<T> never() {
    // Nobody completes this future, so the task stays suspended and its provider keeps loading.
    co_await Completer<>().future();
    co_return T{};
}

// The title follows from the id, so "b1" is shown as "b1 title". Fields not set here keep the
// model's defaults.
Lesson lesson(const QString& id, const QString& category, bool locked = false) {
    Lesson l;
    l.id = id;
    l.title = id + QStringLiteral(" title");
    l.categoryId = category;
    l.isLocked = locked;
    return l;
}

// The hub over providers that answer as each test says, counting their reads.
class AcademyHubTest : public AcademyTest {
protected:
    using Categories = std::vector<LearnCategory>;
    using Lessons = std::vector<Lesson>;
    using Progress = std::optional<PilotProgress>;

    void SetUp() override {
        AcademyTest::SetUp();
        // Each override calls the member function at the time of the read, not a copy made here,
        // so a test can swap the answer between two reads.
        container->overrideWith(academyCategoriesProvider, [this](Ref&) {
            ++categoryReads;
            return categories();
        });
        container->overrideWith(academyLessonsProvider, [this](Ref&) {
            ++lessonReads;
            return lessons();
        });
        container->overrideWith(pilotProgressProvider, [this](Ref&) {
            ++progressReads;
            return progress();
        });
        openWindow();
    }

    AcademyHubScreen* open() {
        // The old hub goes first, and its removal is settled before a new one is built, because
        // tests change the answers and expect a reopened hub to read them. On the first call hub
        // is null and the delete does nothing.
        delete hub;
        settle();
        hub = new AcademyHubScreen(*container);
        navigator->push(hub);
        settle();
        return hub;
    }
    // Opens the hub and waits until it shows something other than the loader.
    AcademyHubScreen* openSettled() {
        open();
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. On a timeout
        // the test is marked failed and the hub is still returned.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return hub->shown() != AcademyHubScreen::Shown::loading; }));
        settle();
        return hub;
    }
    void clickAt(QWidget* widget, const QPointF& point) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, point.toPoint());
    }
    // The sheet on top, once it shows; null when none does.
    QWidget* sheet() {
        // Polls while events run, then checks the name once more, because after a timeout another
        // overlay may be on top. Without a sheet this waits out the whole timeout, so tests for
        // its absence ask the host directly.
        QWidget* shown = nullptr;
        (void)QTest::qWaitFor([&] {
            shown = host->topOverlay();
            return shown && shown->objectName() == QLatin1String("nodeTapSheet");
        });
        return shown && shown->objectName() == QLatin1String("nodeTapSheet") ? shown : nullptr;
    }

    // By default each provider succeeds with nothing in it, so a test only names the answers it
    // cares about.
    std::function<QCoro::Task<Categories>()> categories = [] { return answer(Categories{}); };
    std::function<QCoro::Task<Lessons>()> lessons = [] { return answer(Lessons{}); };
    std::function<QCoro::Task<Progress>()> progress = [] { return answer(Progress{}); };
    int categoryReads = 0;
    int lessonReads = 0;
    int progressReads = 0;
    // Becomes null by itself when the navigator or the window deletes the page, so open() cannot
    // delete it twice.
    QPointer<AcademyHubScreen> hub;
};

}  // namespace

TEST_F(AcademyHubTest, ShowsTheErrorTheLoaderTheEmptyStateOrThePathInThatOrder) {
    using Shown = AcademyHubScreen::Shown;
    // Loading while the lists are under way.
    categories = [] { return never<Categories>(); };
    lessons = [] { return never<Lessons>(); };
    progress = [] { return never<Progress>(); };
    open();
    EXPECT_EQ(hub->shown(), Shown::loading);
    EXPECT_TRUE(hub->loader()->isVisible());

    // An error beats the loader; the categories' error comes first.
    categories = [] { return failing<Categories>(QStringLiteral("Network error: unreachable")); };
    // The progress still never answers here, so the error has to win while one of the reads is
    // under way.
    lessons = [] { return failing<Lessons>(QStringLiteral("\"duration\" is not a number")); };
    openSettled();
    EXPECT_EQ(hub->shown(), Shown::error);
    ASSERT_TRUE(hub->errorState());
    // Tells which error was picked: the categories' message is a network error, the lessons'
    // message is about a field.
    EXPECT_TRUE(hub->errorState()->isOffline());

    // With the categories answering, the lessons' error is the one left, and it does not count as
    // offline.
    categories = [] { return answer(Categories{}); };
    openSettled();
    EXPECT_EQ(hub->shown(), Shown::error);
    EXPECT_FALSE(hub->errorState()->isOffline());

    // The progress failing alone is an error too while there are no lessons.
    lessons = [] { return never<Lessons>(); };
    progress = [] { return failing<Progress>(QStringLiteral("Network error: timeout")); };
    openSettled();
    EXPECT_EQ(hub->shown(), Shown::error);

    // All three now succeed without content, which is the one combination here that leads to the
    // empty state.
    progress = [] { return answer(Progress{}); };
    lessons = [] { return answer(Lessons{}); };
    openSettled();
    EXPECT_EQ(hub->shown(), Shown::empty);
    EXPECT_TRUE(hub->emptyState()->isVisible());
    QStringList texts;
    for (ZuvaText* text : hub->emptyState()->findChildren<ZuvaText*>()) texts << text->text();
    EXPECT_EQ(texts, QStringList({"No lessons available yet",
                                  "Lessons will appear here as soon as they're published."}));
}

TEST_F(AcademyHubTest, LessonsShowWhateverElseFailed) {
    categories = [] { return failing<Categories>(QStringLiteral("Network error: unreachable")); };
    progress = [] { return failing<Progress>(QStringLiteral("Network error: unreachable")); };
    // Given in reverse on purpose: the expected Basics, Advanced, Drones order must come from the
    // hub. The titles also have to appear without the category list, which failed.
    lessons = [] {
        return answer(
            Lessons{lesson("d1", "drones"), lesson("a1", "advanced"), lesson("b1", "basics")});
    };
    openSettled();
    EXPECT_EQ(hub->shown(), AcademyHubScreen::Shown::path);
    // The error widget may be missing or merely hidden; both are fine.
    EXPECT_FALSE(hub->errorState() && hub->errorState()->isVisible());
    QStringList titles;
    for (const AcademySection& s : hub->path()->sections()) titles << s.header.title;
    EXPECT_EQ(titles, QStringList({"Basics", "Advanced", "Drones"}));
}

TEST_F(AcademyHubTest, TheCountersShowTheEmptyProgressWithoutOne) {
    openSettled();
    QStringList values, labels;
    for (const auto& tile : hub->stats()->tiles()) {
        values << tile.value;
        labels << tile.label;
    }
    // Without progress the battery stands at 5, the same default the progress record has, and not
    // at 0.
    EXPECT_EQ(values, QStringList({"0", "5", "0", "0.0"}));
    EXPECT_EQ(labels, QStringList({"STREAK", "BATTERY", "CREDITS", "HOURS"}));

    PilotProgress mine;
    mine.trainingDayStreak = 4;
    mine.batteryLife = 3;
    mine.circuitCredits = 320;
    mine.flightHours = 14.25;
    progress = [mine] { return answer(Progress{mine}); };
    openSettled();
    // openSettled returns as soon as the hub leaves its loader, and the progress may arrive after
    // that, so the tile is awaited before all four are compared.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return hub->stats()->tiles()[0].value == QLatin1String("4"); }));
    values.clear();
    for (const auto& tile : hub->stats()->tiles()) values << tile.value;
    EXPECT_EQ(values, QStringList({"4", "3", "320", "14.3"}));
}

TEST(FlightPathStatsHours, OneDecimalWithHalvesAwayFromZero) {
    // 14.25 and -1.25 are exact in binary and therefore true halves: they become 14.3 and -1.3,
    // where rounding halves to even would give 14.2 and -1.2.
    const struct {
        double hours;
        const char* text;
    } cases[] = {{0, "0.0"},    {14.25, "14.3"}, {14.5, "14.5"}, {61, "61.0"},
                 {2.45, "2.5"}, {-1.25, "-1.3"}, {0.04, "0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FlightPathStats::hoursText(c.hours), QLatin1String(c.text)) << c.hours;
}

TEST_F(AcademyHubTest, F5ReadsTheThreeListsAgainAndFinishesAtOnce) {
    lessons = [] { return answer(Lessons{lesson("b1", "basics")}); };
    openSettled();
    // Opening has already caused reads, so the test compares against these counts instead of fixed
    // numbers.
    const int before[] = {categoryReads, lessonReads, progressReads};
    // Keeps the refreshed lessons pending, so the final check sees the hub in the middle of its
    // refresh.
    lessons = [] { return never<Lessons>(); };
    QTest::keyClick(hub, Qt::Key_F5);
    settle();
    EXPECT_EQ(categoryReads, before[0] + 1);
    EXPECT_EQ(lessonReads, before[1] + 1);
    EXPECT_EQ(progressReads, before[2] + 1);
    // The lessons under way again keep the path they had.
    EXPECT_EQ(hub->shown(), AcademyHubScreen::Shown::path);
}

TEST_F(AcademyHubTest, OnlyTheCircleOpensTheSheetAndItsButtonPushesTheLesson) {
    lessons = [] { return answer(Lessons{lesson("b1", "basics"), lesson("b2", "basics", true)}); };
    openSettled();
    LearningPathView* path = hub->path();
    ASSERT_EQ(path->nodeCount(), 2);

    clickAt(path, path->titleRect(0).center());
    settle();
    // Asked directly after settling, since sheet() would wait for something that must not come.
    EXPECT_EQ(host->topOverlay(), nullptr);

    // Dismissed: nothing is pushed.
    clickAt(path, path->circleRect(0).center());
    QWidget* shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("lessonId").toString(), QStringLiteral("b1"));
    host->close(shown);
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host->topOverlay(); }));
    // Closing the sheet must leave the hub as the current page.
    EXPECT_EQ(navigator->currentPage(), hub);

    // A locked lesson still offers START and opens.
    clickAt(path, path->circleRect(1).center());
    shown = sheet();
    ASSERT_TRUE(shown);
    auto* button = shown->findChild<ZuvaButton*>(QStringLiteral("sheetButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->label(), QStringLiteral("START"));
    // The fixture's click finishes the button's tweens before pressing it.
    click(button);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return navigator->currentPage()->objectName() == QLatin1String("LessonScreen"); }));
    // The id shows that the second node's lesson was opened and not the first.
    EXPECT_EQ(navigator->currentPage()->property("lessonId").toString(), QStringLiteral("b2"));
}

TEST_F(AcademyHubTest, TabMovesBetweenCirclesAndEnterOpens) {
    lessons = [] {
        return answer(
            Lessons{lesson("b1", "basics"), lesson("b2", "basics"), lesson("b3", "basics")});
    };
    openSettled();
    LearningPathView* path = hub->path();
    path->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(path->focusedNode(), 0);
    QTest::keyClick(path, Qt::Key_Tab);
    EXPECT_EQ(path->focusedNode(), 1);
    // Shift goes with Backtab, as on a real keyboard.
    QTest::keyClick(path, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(path->focusedNode(), 0);
    // Moves from node 0 to node 1, so Return must open b2. Opening b1 would mean the focus was
    // ignored.
    QTest::keyClick(path, Qt::Key_Tab);
    QTest::keyClick(path, Qt::Key_Return);
    QWidget* shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("lessonId").toString(), QStringLiteral("b2"));
}

TEST(NodeTapSheetLabel, FollowsTheLessonsOwnFlagsThenProgress) {
    const struct {
        bool completed;
        double progress;
        // Completion outranks progress: a completed lesson at 0.4 says REVIEW, and only an
        // unfinished one at 0.4 says CONTINUE.
        const char* label;
    } cases[] = {
        {true, 0, "REVIEW"}, {true, 0.4, "REVIEW"}, {false, 0.4, "CONTINUE"}, {false, 0, "START"}};
    for (const auto& c : cases) {
        Lesson l;
        l.isCompleted = c.completed;
        l.progress = c.progress;
        EXPECT_EQ(NodeTapSheet::buttonLabel(l), QLatin1String(c.label));
    }
}

TEST(NodeTapSheetChips, ShowDurationRewardAndTheDifficultyAsStored) {
    Lesson l;
    l.title = QStringLiteral("Hover");
    l.duration = 12;
    l.flightHoursReward = 3;
    l.difficulty = QStringLiteral("intermediate");
    // The card is built without a parent, so the test owns it and frees it.
    std::unique_ptr<ZuvaSheetCard> card(NodeTapSheet::build(l));
    QStringList chips;
    for (ZuvaText* text : card->findChildren<ZuvaText*>(QStringLiteral("sheetChipText")))
        chips << text->text();
    EXPECT_EQ(chips, QStringList({"12 min", "+3 flight hours", "intermediate"}));

    // A zero duration, a zero reward and an empty difficulty each drop their chip, so none is
    // left.
    l.duration = 0;
    l.flightHoursReward = 0;
    l.difficulty.clear();
    card.reset(NodeTapSheet::build(l));
    EXPECT_TRUE(card->findChildren<ZuvaText*>(QStringLiteral("sheetChipText")).isEmpty());
}
