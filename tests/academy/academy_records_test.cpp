/*
 * Checks how the academy records are read from JSON and which icon and accent each category gets.
 * Most of it feeds small hand-written objects to the fromJson functions and compares single
 * fields: which key wins, what the defaults are, and how numbers are cut. A value of an unexpected
 * kind is either passed over or fails the read with ModelReadError, depending on the key, and the
 * tests fix both sides of that line. No backend or window is involved.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/theme/zuva_tokens.h"
#include "data/models/academy_models.h"
#include "features/academy/constants.h"

using namespace vornex;

namespace {

// Whether the read of `json` by `read` fails with ModelReadError.
template <typename Record>
bool readFails(const Json& json) {
    // Only ModelReadError counts as a failed read. Another exception passes through and fails the
    // test, so it cannot be mistaken for a rejected key.
    try {
        Record::fromJson(json);
    } catch (const ModelReadError&) {
        return true;
    }
    return false;
}

}  // namespace

TEST(AcademyRecords, LessonFieldsTakeTheFirstPresentKeyAndTruncateNumbers) {
    struct Case {
        const char* name;
        Json json;
        std::function<void(const Lesson&)> check;
    };
    // Each case carries just the keys it is about, and its check looks at the fields they affect.
    // The category may be an object with an id or plain text; if neither gives an id, categoryId
    // is used. A null counts as absent, so the next key is tried, while an explicit false is a
    // value and wins. Numbers are cut towards zero: 12.9 gives 12 and -2.7 gives -2.
    const Case cases[] = {
        {"category object",
         {{"category", {{"id", "racing"}}}},
         [](const Lesson& l) { EXPECT_EQ(l.categoryId, "racing"); }},
        {"category text",
         {{"category", "racing"}},
         [](const Lesson& l) { EXPECT_EQ(l.categoryId, "racing"); }},
        {"category object without id",
         {{"category", {{"name", "x"}}}, {"categoryId", "racing"}},
         [](const Lesson& l) { EXPECT_EQ(l.categoryId, "racing"); }},
        {"category of another kind",
         {{"category", 7}, {"categoryId", "racing"}},
         [](const Lesson& l) { EXPECT_EQ(l.categoryId, "racing"); }},
        {"no category", Json::object(), [](const Lesson& l) { EXPECT_EQ(l.categoryId, ""); }},
        {"completed alone",
         {{"completed", true}},
         [](const Lesson& l) { EXPECT_TRUE(l.isCompleted); }},
        {"isCompleted wins",
         {{"isCompleted", false}, {"completed", true}},
         [](const Lesson& l) { EXPECT_FALSE(l.isCompleted); }},
        {"null key skipped",
         {{"isCompleted", nullptr}, {"completed", true}},
         [](const Lesson& l) { EXPECT_TRUE(l.isCompleted); }},
        {"duration truncated",
         {{"duration", 12.9}},
         [](const Lesson& l) { EXPECT_EQ(l.duration, 12); }},
        {"negative reward truncated towards zero",
         {{"flightHoursReward", -2.7}},
         [](const Lesson& l) { EXPECT_EQ(l.flightHoursReward, -2); }},
        {"a real beyond 64 bits takes the default",
         {{"duration", 1e300}, {"order", -1e19}},
         [](const Lesson& l) {
             // Signed 64-bit integers end near 9.2e18, so neither 1e300 nor -1e19 fits. Each field
             // falls back to its own default, 0 for the duration and none for the order.
             EXPECT_EQ(l.duration, 0);
             EXPECT_EQ(l.order, std::nullopt);
         }},
        {"an integer beyond 64 bits takes the default",
         {{"duration", 18446744073709551615u}},
         [](const Lesson& l) { EXPECT_EQ(l.duration, 0); }},
        {"defaults", Json::object(),
         [](const Lesson& l) {
             EXPECT_EQ(l.difficulty, "beginner");
             EXPECT_EQ(l.thumbnail, std::nullopt);
             EXPECT_EQ(l.order, std::nullopt);
             // Missing units give an empty list and not an error.
             EXPECT_TRUE(l.units.empty());
         }},
        {"id, description and thumbnail by their later keys",
         {{"id", "l1"}, {"teaser", "t"}, {"coverImage", "https://x/c.png"}},
         [](const Lesson& l) {
             EXPECT_EQ(l.id, "l1");
             EXPECT_EQ(l.description, "t");
             EXPECT_EQ(l.thumbnail, "https://x/c.png");
         }},
        {"units that are no objects are skipped",
         {{"units", Json::array({"x", {{"title", "u"}}, 3})}},
         [](const Lesson& l) {
             // Asserted before the element is read, as units[0] on an empty list would be
             // undefined behaviour.
             ASSERT_EQ(l.units.size(), 1u);
             EXPECT_EQ(l.units[0].title, "u");
         }},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all of them share the same loop.
        SCOPED_TRACE(c.name);
        c.check(Lesson::fromJson(c.json));
    }
}

TEST(AcademyRecords, UnitsAndQuestionsReadTheirContent) {
    // Content given as plain text goes into text, and a unit without a type counts as "text".
    const LessonUnit plain = LessonUnit::fromJson({{"content", "Hello"}});
    EXPECT_EQ(plain.type, "text");
    EXPECT_EQ(plain.text, "Hello");
    EXPECT_EQ(plain.markdown, std::nullopt);
    EXPECT_EQ(plain.html, std::nullopt);
    EXPECT_TRUE(plain.questions.empty());

    // The two answer keys disagree on purpose, so the result shows which one wins: correctAnswer,
    // with 2. The options mix kinds because each is turned into text, null included.
    const Json question{{"question", "q"},
                        {"options", {1, true, "x", nullptr, 1.5}},
                        {"correctAnswer", 2},
                        {"correctIndex", 1}};
    // Questions appear both on the unit and inside its content. The extra text in the inner list
    // must be dropped, which leaves one question.
    const LessonUnit quiz =
        LessonUnit::fromJson({{"type", "quiz"},
                              {"questions", Json::array({question})},
                              {"content", {{"questions", Json::array({question, "skipped"})}}}});
    EXPECT_TRUE(quiz.isQuiz());
    ASSERT_EQ(quiz.questions.size(), 1u);  // from the content, not the unit
    EXPECT_EQ(quiz.questions[0].correctIndex, 2);
    EXPECT_EQ(quiz.questions[0].options, QStringList({"1", "true", "x", "null", "1.5"}));
    EXPECT_EQ(quiz.questions[0].explanation, std::nullopt);

    // Content that is neither text nor an object is passed over and leaves the text unset.
    EXPECT_TRUE(LessonUnit::fromJson({{"content", 5}}).text == std::nullopt);
    // With no correctAnswer the correctIndex is used, and 1.9 is cut to 1, not rounded to 2.
    EXPECT_EQ(QuizQuestion::fromJson({{"correctIndex", 1.9}}).correctIndex, 1);
}

TEST(AcademyRecords, ProgressLeaderboardAndCategoriesReadTheirDefaultsAndKeys) {
    const PilotProgress fresh = PilotProgress::fromJson({{"userId", "u1"}});
    // The battery starts at 5 both for a record that lacks the key and for the empty progress, so
    // a new pilot looks the same either way.
    EXPECT_EQ(fresh.batteryLife, 5);
    EXPECT_EQ(fresh, PilotProgress::fromJson({{"userId", "u1"}}));
    EXPECT_EQ(PilotProgress::empty().batteryLife, 5);

    // Lesson ids sent as numbers become text, so 1 and "1" mean the same lesson. The ids form a
    // set, so their order does not matter.
    const PilotProgress numeric =
        PilotProgress::fromJson({{"completedLessons", {1, "l2", 3}}, {"flightHours", 2.5}});
    EXPECT_EQ(numeric.completedLessons, QSet<QString>({"1", "l2", "3"}));
    EXPECT_EQ(numeric.flightHours, 2.5);

    // Uses the alternative keys: _id for the user, displayName for the call sign, avatar for the
    // photo. The points are cut from 40.8 to 40.
    const LeaderboardEntry entry = LeaderboardEntry::fromJson(
        {{"_id", "u9"}, {"displayName", "Hawk"}, {"weeklyCircuitPoints", 40.8}, {"avatar", "a"}});
    EXPECT_EQ(entry.userId, "u9");
    EXPECT_EQ(entry.callSign, "Hawk");
    EXPECT_EQ(entry.points, 40);
    EXPECT_EQ(entry.photoUrl, "a");

    // The slug serves as id and the name as label when those keys are absent, and the order 2.2
    // becomes 2.
    const LearnCategory category =
        LearnCategory::fromJson({{"slug", "racing"}, {"name", "Racing"}, {"order", 2.2}});
    EXPECT_EQ(category.id, "racing");
    EXPECT_EQ(category.label, "Racing");
    EXPECT_EQ(category.order, 2);
}

// Every key a reader reads must hold its kind, kept or not, and whether or
// not an earlier key won.
TEST(AcademyRecords, AKeyOfTheWrongKindFailsTheRead) {
    EXPECT_TRUE(readFails<Lesson>({{"duration", "12"}}));
    EXPECT_TRUE(readFails<Lesson>({{"isPassed", "yes"}}));
    // The id is already settled by _id, yet the number under the unused key still fails the read.
    EXPECT_TRUE(readFails<Lesson>({{"_id", "l1"}, {"id", 5}}));
    // Stricter than a category that is itself a number, which is passed over: once it is an
    // object, its id has to be text.
    EXPECT_TRUE(readFails<Lesson>({{"category", {{"id", 3}}}}));
    // The units must be a list. Stray elements inside a list are skipped, but an object in its
    // place is an error.
    EXPECT_TRUE(readFails<Lesson>({{"units", {{"title", "x"}}}}));
    // An error inside a nested unit fails the whole lesson.
    EXPECT_TRUE(readFails<Lesson>({{"units", Json::array({{{"hidden", "no"}}})}}));
    // An image object needs a text url, whereas an image given directly as text, as in the next
    // line, does not fail.
    EXPECT_TRUE(readFails<LessonUnit>({{"content", {{"image", {{"url", 1}}}}}}));
    EXPECT_FALSE(readFails<LessonUnit>({{"content", {{"image", "picture.png"}}}}));
    EXPECT_TRUE(readFails<QuizQuestion>({{"options", "a, b"}}));
    EXPECT_TRUE(readFails<PilotProgress>({{"tier", 5}}));
    // A boolean is not accepted as a number.
    EXPECT_TRUE(readFails<PilotProgress>({{"batteryLife", true}}));
    EXPECT_TRUE(readFails<LeaderboardEntry>({{"rank", "1"}}));
    EXPECT_TRUE(readFails<LearnCategory>({{"active", "yes"}}));
}

TEST(AcademyConstants, CategoriesHaveTheirIconAndAccentExactly) {
    struct Case {
        const char* id;
        char16_t icon;
        // A pointer to member, so one case can be checked against several token sets.
        Argb ZuvaTokens::*accent;
    };
    // Ids are matched exactly, including case: "Racing" gets the fallback icon and accent, just
    // like an unknown or empty id. The fallback shares its icon with "advanced", so only the
    // accent tells those apart.
    const Case cases[] = {
        {"basics", 0xE6A2, &ZuvaTokens::voltage},
        {"racing", 0xE242, &ZuvaTokens::magma},
        {"building", 0xE390, &ZuvaTokens::honor},
        {"maintenance", 0xEC54, &ZuvaTokens::mint},
        {"regulations", 0xE750, &ZuvaTokens::inkMute},
        {"advanced", 0xE62C, &ZuvaTokens::violet},
        {"Racing", 0xE62C, &ZuvaTokens::inkMute},
        {"drones", 0xE62C, &ZuvaTokens::inkMute},
        {"", 0xE62C, &ZuvaTokens::inkMute},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(AcademyConstants::iconForCategory(QString::fromLatin1(c.id)).codePoint, c.icon);
        for (const ZuvaTokens* tokens : {&ZuvaTokens::dark, &ZuvaTokens::light})
            EXPECT_EQ(AcademyConstants::accentForCategory(*tokens, QString::fromLatin1(c.id)),
                      tokens->*c.accent);
    }
    // The loop only proves that the right token is chosen. These lines pin the colour values
    // themselves, and include the oled set, which the loop leaves out.
    EXPECT_EQ(AcademyConstants::accentForCategory(ZuvaTokens::dark, "building"), Argb(0xFFFFCD3C));
    EXPECT_EQ(AcademyConstants::accentForCategory(ZuvaTokens::oled, "advanced"), Argb(0xFFA78BFA));
    EXPECT_EQ(AcademyConstants::accentForCategory(ZuvaTokens::light, "advanced"), Argb(0xFF7C3AED));
}
