/*
 * Runs the academy repository against the sample service and checks the data it serves: lessons,
 * categories, leagues and a pilot's progress. Every test starts signed in as the buyer, whose id
 * goes along with most calls, while the seller's id stands for a pilot the session may not act
 * for. Full units come only from reading a single lesson, so the tests on content fetch lessons
 * one by one.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "data/repositories/academy_repository.h"
#include "features/academy/screens/lesson_screen.h"
#include "sample/sample_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SampleAcademyTest : public SampleTest {
protected:
    // The sign-in comes before any request a test makes; the ids are looked up by account name, so
    // no test depends on their actual values.
    SampleAcademyTest() {
        signIn(QStringLiteral("buyer"));
        buyer = service.account(QStringLiteral("buyer")).userId;
        seller = service.account(QStringLiteral("seller")).userId;
    }

    // Reads one lesson with its full content as the buyer sees it. A missing lesson is recorded as
    // a failure and comes back as a default Lesson, because a gtest ASSERT cannot leave a function
    // that returns a value; callers check the number of units before indexing them.
    Lesson lesson(const QString& id) {
        const std::optional<Lesson> read = await(academy.getLesson(id, buyer));
        EXPECT_TRUE(read) << id.toStdString();
        return read.value_or(Lesson());
    }

    AcademyRepository academy{api};
    QString buyer;
    QString seller;
};

}  // namespace

TEST_F(SampleAcademyTest, ListsLessonsCategoriesAndLeagues) {
    const std::vector<Lesson> lessons = await(academy.getLessons(buyer));
    EXPECT_EQ(lessons.size(), 23u);
    QSet<QString> categoryIds;
    for (const Lesson& l : lessons) {
        categoryIds.insert(l.categoryId);
        // Completion belongs to the pilot whose id was passed: the buyer starts with exactly this
        // one lesson done.
        EXPECT_EQ(l.isCompleted, l.id == QLatin1String("lsn-basics-01")) << l.id.toStdString();
        EXPECT_FALSE(l.units.empty());
        for (const LessonUnit& unit : l.units) {
            // The list is slim: units without their content.
            EXPECT_FALSE(unit.text || unit.html || unit.markdown);
            EXPECT_TRUE(unit.questions.empty());
        }
    }
    // Compared as a set, since only which categories the lessons use matters here; the category
    // list below is compared with its order.
    EXPECT_EQ(categoryIds, QSet<QString>({"basics", "racing", "regulations", "cinematic"}));

    QStringList categories;
    for (const LearnCategory& c : await(academy.getCategories())) categories << c.id;
    EXPECT_EQ(categories, QStringList({"basics", "racing", "regulations", "cinematic"}));

    for (const char* timeframe : {"weekly", "season"}) {
        const std::vector<LeaderboardEntry> league =
            await(academy.getLeaderboard(QString::fromLatin1(timeframe)));
        ASSERT_GE(league.size(), 5u) << timeframe;
        for (size_t i = 0; i < league.size(); ++i) {
            // Ranks count from 1 without gaps, so index 0 holds rank 1, and points may tie but
            // never rise further down.
            EXPECT_EQ(league[i].rank, qint64(i + 1));
            EXPECT_FALSE(league[i].callSign.isEmpty());
            if (i > 0) {
                EXPECT_LE(league[i].points, league[i - 1].points);
            }
        }
    }
    // The two timeframes have different leaders, which shows that the argument selects the league.
    // Indexing [0] is fine because the loop above ends the test on a league with fewer than five
    // entries.
    EXPECT_NE(await(academy.getLeaderboard(QStringLiteral("weekly")))[0].userId,
              await(academy.getLeaderboard(QStringLiteral("season")))[0].userId);
}

// A path of every node state and kind: a category of eleven lessons (a
// checkpoint and a boss), covers for some lessons, and leagues of about 30
// pilots, some with photos.
TEST_F(SampleAcademyTest, ThePathAndTheLeaguesHaveEveryLook) {
    const std::vector<Lesson> lessons = await(academy.getLessons(buyer));
    int cinematic = 0, covered = 0, locked = 0;
    for (const Lesson& l : lessons) {
        // A bool adds 0 or 1, so these sums count the matching lessons.
        cinematic += l.categoryId == QLatin1String("cinematic");
        locked += l.isLocked;
        if (l.thumbnail) {
            ++covered;
            EXPECT_TRUE(l.thumbnail->startsWith(service.baseUrl())) << l.thumbnail->toStdString();
        }
    }
    EXPECT_EQ(cinematic, 11);
    EXPECT_GE(covered, 3);
    EXPECT_GE(locked, 2);
    for (const char* timeframe : {"weekly", "season"}) {
        const std::vector<LeaderboardEntry> league =
            await(academy.getLeaderboard(QString::fromLatin1(timeframe)));
        EXPECT_EQ(league.size(), 30u) << timeframe;
        const auto photos = std::count_if(league.begin(), league.end(),
                                          [](const LeaderboardEntry& e) { return e.photoUrl; });
        EXPECT_GT(photos, 3) << timeframe;
        EXPECT_LT(photos, qsizetype(league.size())) << timeframe;
        // The set drops repeats, so its size equals the league's only when no pilot appears twice.
        QSet<QString> ids;
        for (const LeaderboardEntry& e : league) ids << e.userId;
        EXPECT_EQ(ids.size(), qsizetype(league.size())) << timeframe;
    }
}

// The lessons show every kind of unit the player knows.
TEST_F(SampleAcademyTest, LessonsHoldEveryKindOfUnit) {
    using Kind = LessonScreen::UnitContent::Kind;
    const Lesson html = lesson(QStringLiteral("lsn-basics-02"));
    ASSERT_EQ(html.units.size(), 1u);
    EXPECT_EQ(LessonScreen::contentOf(html.units[0]).kind, Kind::html);
    for (const char* element : {"vorn-content-main",
                                "<h1",
                                "<h2",
                                "<h3",
                                "vorn-text-block",
                                "vorn-section-header",
                                "<ul",
                                "<ol",
                                "vorn-bullet-list",
                                "<li",
                                "<strong",
                                "<b>",
                                "<em",
                                "<i>",
                                "<a ",
                                "<code",
                                "<pre",
                                "vorn-container-blue",
                                "<blockquote",
                                "<table",
                                "<th",
                                "<td",
                                "<hr"})
        EXPECT_TRUE(html.units[0].html->contains(QLatin1String(element))) << element;

    // The first unit carries its markup as escaped entities in the text field, and contentOf must
    // still classify it as html rather than plain text. The second has markdown alone, with
    // neither of the other two fields set.
    const Lesson encoded = lesson(QStringLiteral("lsn-basics-03"));
    ASSERT_EQ(encoded.units.size(), 2u);
    EXPECT_TRUE(encoded.units[0].text->contains("&lt;p&gt;"));
    EXPECT_EQ(LessonScreen::contentOf(encoded.units[0]).kind, Kind::html);
    EXPECT_TRUE(encoded.units[1].markdown && !encoded.units[1].text && !encoded.units[1].html);

    const Lesson quiz = lesson(QStringLiteral("lsn-basics-04"));
    ASSERT_EQ(quiz.units.size(), 2u);
    EXPECT_EQ(LessonScreen::contentOf(quiz.units[0]).kind, Kind::text);
    EXPECT_TRUE(quiz.units[1].isQuiz());
    ASSERT_EQ(quiz.units[1].questions.size(), 4u);
    for (const QuizQuestion& q : quiz.units[1].questions) {
        EXPECT_TRUE(q.explanation);
        // The index counts from 0, so with four options the highest valid one is 3.
        EXPECT_LT(q.correctIndex, q.options.size());
    }
    // Copied by value, because the lesson it comes from is a temporary that is gone after this
    // statement. A quiz without questions still counts as a quiz but shows the placeholder.
    const LessonUnit empty = lesson(QStringLiteral("lsn-basics-05")).units.at(1);
    EXPECT_TRUE(empty.isQuiz() && empty.questions.empty());
    EXPECT_EQ(LessonScreen::contentOf(empty).kind, Kind::quizPlaceholder);

    // An unknown id is an empty result, not an error; the helper above would report it as a
    // failure, hence the direct call.
    EXPECT_EQ(await(academy.getLesson(QStringLiteral("no-such-lesson"), buyer)), std::nullopt);
}

// Follows one completion from start to finish: progress before, the call, progress after, then a
// repeat and two calls that must be turned down. Credits and hours are compared with the earlier
// reading, so the size of the reward can change without breaking the test.
TEST_F(SampleAcademyTest, CompletingALessonGrowsTheLearnersProgress) {
    const std::optional<PilotProgress> before = await(academy.getProgress(buyer));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->completedLessons, QSet<QString>({"lsn-basics-01"}));
    // Another pilot's progress is not the buyer's to read.
    EXPECT_EQ(await(academy.getProgress(seller)), std::nullopt);

    EXPECT_TRUE(await(academy.markLessonComplete(QStringLiteral("lsn-basics-02"), buyer)));
    const std::optional<PilotProgress> after = await(academy.getProgress(buyer));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->completedLessons, QSet<QString>({"lsn-basics-01", "lsn-basics-02"}));
    EXPECT_GT(after->circuitCredits, before->circuitCredits);
    EXPECT_GT(after->flightHours, before->flightHours);
    EXPECT_TRUE(lesson(QStringLiteral("lsn-basics-02")).isCompleted);

    // Once is enough; nothing else is taken.
    EXPECT_TRUE(await(academy.markLessonComplete(QStringLiteral("lsn-basics-02"), buyer)));
    // The repeated call reports success, yet the credits stay as they were after the first one: a
    // lesson pays once.
    EXPECT_EQ(await(academy.getProgress(buyer))->circuitCredits, after->circuitCredits);
    EXPECT_FALSE(await(academy.markLessonComplete(QStringLiteral("no-such-lesson"), buyer)));
    // The lesson exists, but the session is the buyer's, so completing it in the seller's name is
    // refused.
    EXPECT_FALSE(await(academy.markLessonComplete(QStringLiteral("lsn-basics-03"), seller)));
}
