/*
 * Checks how _buildSections turns lessons, known categories, a pilot's progress and a window width
 * into the sections of the learning path. The helpers build small lessons and progress values,
 * then reduce the result to plain lists of titles, node kinds or node states that can be compared
 * whole. The tests take one rule at a time: order of sections, order of lessons, node kinds,
 * sideways offsets, states and connectors. No window or application object is needed.
 */
#include <gtest/gtest.h>

#include "features/academy/widgets/learning_path.h"

using namespace vornex;

namespace {

// The id doubles as the title. Without an order the field stays empty, which is not the same input
// as an order of 0, although sorting treats them alike.
Lesson lesson(const QString& id, const QString& category, std::optional<qint64> order = {},
              bool locked = false) {
    Lesson l;
    l.id = id;
    l.title = id;
    l.categoryId = category;
    l.order = order;
    l.isLocked = locked;
    return l;
}

// `count` lessons of one category, "<category>-0" onwards.
std::vector<Lesson> group(const QString& category, int count) {
    std::vector<Lesson> lessons;
    // The index is also the order, so sorting leaves the lessons in this sequence.
    for (int i = 0; i < count; ++i)
        lessons.push_back(lesson(category + '-' + QString::number(i), category, i));
    return lessons;
}

LearnCategory category(const QString& id, const QString& label, qint64 order,
                       std::optional<QString> description = {}) {
    return {id, label, order, std::move(description)};
}

// Only the ids are set. Progress built from an empty list is still progress, while the tests pass
// std::nullopt for none at all.
PilotProgress completing(const QStringList& ids) {
    PilotProgress progress;
    for (const QString& id : ids) progress.completedLessons.insert(id);
    return progress;
}

QStringList titles(const std::vector<AcademySection>& sections) {
    QStringList out;
    for (const AcademySection& s : sections) out << s.header.title;
    return out;
}

std::vector<PathNodeKind> kinds(const AcademySection& section) {
    std::vector<PathNodeKind> out;
    for (const PathNode& n : section.nodes) out.push_back(n.kind);
    return out;
}

// Flattens the states over the sections, so that a comparison also shows that there is at most one
// current node on the whole path and not one in each category.
std::vector<PathNodeStateUi> states(const std::vector<AcademySection>& sections) {
    std::vector<PathNodeStateUi> out;
    for (const AcademySection& s : sections)
        for (const PathNode& n : s.nodes) out.push_back(n.state);
    return out;
}

using K = PathNodeKind;
using S = PathNodeStateUi;

}  // namespace

TEST(BuildSections, RanksCategoriesByKnownOrderThenTheUsualListThenLast) {
    // No categories known: the usual list's places, anything else last.
    const std::vector<Lesson> lessons{lesson("a", "advanced"), lesson("b", "basics"),
                                      lesson("d", "drones")};
    // The lessons begin with "advanced", yet basics leads because of its place in the usual list;
    // "drones" is not in it and goes last. Without a known category the title is the id,
    // capitalized.
    EXPECT_EQ(titles(_buildSections({}, lessons, std::nullopt, 400)),
              QStringList({"Basics", "Advanced", "Drones"}));

    // A known order wins over the list's place, and a known empty label is kept.
    const std::vector<Lesson> mixed{lesson("b", "basics"), lesson("n", "news"),
                                    lesson("x", "extra")};
    const auto sections = _buildSections(
        {category("basics", "Basics first", 3), category("news", "", 0, QStringLiteral("Fresh"))},
        mixed, std::nullopt, 400);
    // News has order 0 and basics 3, so news comes first although its lesson is second. Its empty
    // label is not replaced by "News". Extra is unknown and ends up last.
    EXPECT_EQ(titles(sections), QStringList({"", "Basics first", "Extra"}));
    EXPECT_EQ(sections[0].header.description, QStringLiteral("Fresh"));
    EXPECT_EQ(sections[2].header.description, std::nullopt);

    // Equal ranks keep the order in which the ids first occur.
    const auto tied =
        _buildSections({}, {lesson("z", "zeta"), lesson("y", "yak")}, std::nullopt, 400);
    // Neither id is in the usual list. Sorting by name would put Yak first, so this needs a stable
    // order among equals.
    EXPECT_EQ(titles(tied), QStringList({"Zeta", "Yak"}));
}

TEST(BuildSections, GroupsByFirstOccurrenceAndSortsEachGroupByOrder) {
    const std::vector<Lesson> lessons{lesson("r2", "racing", 2), lesson("b1", "basics"),
                                      lesson("r1", "racing", 1), lesson("r0", "racing"),
                                      lesson("b0", "basics", -1)};
    const auto sections = _buildSections({}, lessons, std::nullopt, 400);
    // Racing occurs first but is sections[1], because the rank of the category decides before the
    // occurrence does.
    ASSERT_EQ(sections.size(), 2u);
    QStringList racing;
    for (const PathNode& n : sections[1].nodes) racing << n.lesson.id;
    // No order counts as 0.
    EXPECT_EQ(racing, QStringList({"r0", "r1", "r2"}));
    // An order of -1 comes before b1, whose missing order counts as 0.
    EXPECT_EQ(sections[0].nodes[0].lesson.id, QStringLiteral("b0"));
    EXPECT_EQ(sections[0].header.lessonCount, 2);
}

// The last node is the boss, even when it is the only one. The sixth is a checkpoint unless it is
// also the last: with 6 lessons it is the boss, with 7 or 11 the checkpoint.
TEST(BuildSections, KindsFollowTheGroupsLength) {
    const struct {
        int count;
        std::vector<PathNodeKind> expected;
    } cases[] = {
        {1, {K::boss}},
        {6, {K::lesson, K::lesson, K::lesson, K::lesson, K::lesson, K::boss}},
        {7, {K::lesson, K::lesson, K::lesson, K::lesson, K::lesson, K::checkpoint, K::boss}},
        {11,
         {K::lesson, K::lesson, K::lesson, K::lesson, K::lesson, K::checkpoint, K::lesson,
          K::lesson, K::lesson, K::lesson, K::boss}},
    };
    for (const auto& c : cases) {
        const auto sections = _buildSections({}, group("basics", c.count), std::nullopt, 400);
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(kinds(sections[0]), c.expected) << c.count;
        // A connector joins two neighbours, so 11 lessons have 10 and a single lesson has none.
        EXPECT_EQ(sections[0].connectors.size(), size_t(c.count - 1));
    }
}

TEST(BuildSections, OffsetsZigZagByAStepOfTheWindowsWidth) {
    // The steps fit 8% of the width, held between 20 and 40. Width 300 gives 24; 200 would give 16
    // and is raised to 20; 1000 would give 80 and is cut to 40.
    const struct {
        double width;
        double step;
    } cases[] = {{200, 20}, {300, 24}, {1000, 40}, {100, 20}};
    for (const auto& c : cases) {
        const auto sections = _buildSections({}, group("basics", 5), std::nullopt, c.width);
        std::vector<double> offsets;
        for (const PathNode& n : sections[0].nodes) offsets.push_back(n.offset.dx);
        // Five nodes cover one full swing: centre, right, centre, left, centre.
        EXPECT_EQ(offsets, (std::vector<double>{0, c.step, 0, -c.step, 0})) << c.width;
    }
    // Every category starts in the centre again.
    const auto two = _buildSections(
        {},
        [] {
            auto lessons = group("basics", 2);
            for (const Lesson& l : group("racing", 2)) lessons.push_back(l);
            return lessons;
        }(),
        std::nullopt, 300);
    EXPECT_EQ(two[1].nodes[0].offset.dx, 0);
    // This is the check that tells. A swing carried on from the two basics nodes would give racing
    // 0 and then -24, so the first node alone proves nothing.
    EXPECT_EQ(two[1].nodes[1].offset.dx, 24);
}

TEST(BuildSections, StatesComeFromTheProgressAndTheFirstOpenLesson) {
    auto lessons = group("basics", 3);
    // Locks the very first lesson, so that the current node has to be looked for further on.
    lessons[0].isLocked = true;
    for (Lesson l : group("racing", 2)) lessons.push_back(l);

    // No progress: nothing completed, the first unlocked lesson of the first category is current.
    const auto fresh = _buildSections({}, lessons, std::nullopt, 400);
    // basics-0 is locked, so basics-1 is current. The lessons after it are available, also in
    // racing, which gets no current node of its own.
    EXPECT_EQ(states(fresh),
              (std::vector<S>{S::locked, S::current, S::available, S::available, S::available}));
    for (const AcademySection& s : fresh)
        for (const PathConnector& c : s.connectors) EXPECT_FALSE(c.done);
    EXPECT_EQ(fresh[0].header.completedCount, 0);

    // A completed lesson is completed even when locked; the lesson's own flag does not count.
    lessons[2].isCompleted = true;
    // basics-0 is still locked but in the progress, so it is completed. basics-2 has its own flag
    // set but is missing from the progress, so it is the first open lesson.
    const auto some = _buildSections({}, lessons, completing({"basics-0", "basics-1"}), 400);
    EXPECT_EQ(states(some),
              (std::vector<S>{S::completed, S::completed, S::current, S::available, S::available}));
    // The locked basics-0 is counted too.
    EXPECT_EQ(some[0].header.completedCount, 2);

    // Everything completed or locked: no current node.
    auto closed = group("basics", 3);
    closed[2].isLocked = true;
    const auto none = _buildSections({}, closed, completing({"basics-0", "basics-1"}), 400);
    EXPECT_EQ(states(none), (std::vector<S>{S::completed, S::completed, S::locked}));
}

TEST(BuildSections, ConnectorsAreDoneOrLockedByTheirEnds) {
    auto lessons = group("basics", 5);
    lessons[2].isLocked = true;  // completed below: not a locked connector
    lessons[3].isLocked = true;
    lessons[4].isLocked = true;
    const auto sections =
        _buildSections({}, lessons, completing({"basics-0", "basics-1", "basics-2"}), 400);
    // The values are done, locked and the category, one entry for each of the four gaps between
    // five nodes. Being completed outweighs being locked, as the second entry shows.
    std::vector<PathConnector> expected{
        {true, false, "basics"},  // both ends completed
        {true, false, "basics"},  // the next one is locked but completed
        {false, true, "basics"},  // the next one is locked
        {false, true, "basics"},
    };
    EXPECT_EQ(sections[0].connectors, expected);
}

TEST(BuildSections, NothingToShowGivesNoSections) {
    // A known category without lessons gets no empty section.
    EXPECT_TRUE(_buildSections({category("basics", "Basics", 1)}, {}, std::nullopt, 400).empty());
}

TEST(BuildSections, CapitalizesOnlyTheFirstLetter) {
    EXPECT_EQ(_capitalize(QStringLiteral("beginner")), QStringLiteral("Beginner"));
    // What follows the first letter is left as it is, and an empty text must come back empty and
    // not be indexed.
    EXPECT_EQ(_capitalize(QStringLiteral("pro level")), QStringLiteral("Pro level"));
    EXPECT_EQ(_capitalize(QString()), QString());
}
