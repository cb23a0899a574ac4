/*
 * Runs the lesson screen with real clicks over the fake backend, from loading through its units
 * and quizzes to the completion sent to the service. The JSON builders make text and quiz units,
 * and open() registers them as the lesson's reply and waits until loading ends. openQuiz(),
 * answer(), dialog() and closeDialog() are then used in that order to play through a quiz and its
 * outcome. The number of completion requests shows whether something was sent, and the navigator's
 * page and depth show where the learner ends up. The last test checks the pass mark without a
 * screen.
 */
#include <gtest/gtest.h>

#include "academy/academy_fixture.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/screens/lesson_screen.h"
#include "features/academy/screens/quiz_screen.h"
#include "features/academy/widgets/academy_parts.h"
#include "features/academy/widgets/lesson_html_view.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The content is made from the title, so "Plain" reads "Plain text" and a test can tell from the
// words which unit is shown.
Json textUnit(const QString& title) {
    return {{"title", toStd(title)}, {"content", toStd(title + " text")}};
}

// A quiz unit of `count` questions whose right answer is the first option.
Json quizUnit(int count) {
    Json questions = Json::array();
    for (int i = 0; i < count; ++i)
        questions.push_back({{"question", "Q" + std::to_string(i + 1)},
                             {"options", {"right", "wrong", "also wrong"}},
                             {"correctAnswer", 0},
                             {"explanation", "Because."}});
    // A quiz has an object as its content, while a text unit has a plain string.
    return {{"title", "Quiz"}, {"type", "quiz"}, {"content", {{"questions", questions}}}};
}

// The id is the one in lessonPath and the one open() passes to the screen.
Json lessonJson(const Json& units) {
    return {{"_id", "l1"}, {"title", "Hovering"}, {"units", units}};
}

// Registers progress and lesson list for every test; the lesson itself is registered by open() or
// by the test. Nobody is signed in unless the test calls signInAs().
class LessonScreenTest : public AcademyTest {
protected:
    static constexpr QByteArrayView lessonPath = "api/v7/learn/lessons/l1";
    static constexpr QByteArrayView progressPath = "api/v7/learn/progress/m1";

    void SetUp() override {
        AcademyTest::SetUp();
        backend.on("GET", progressPath.toByteArray(), {FakeReply::json(200, {{"userId", "m1"}})});
        backend.on("GET", lessonsPath.toByteArray(), {FakeReply::json(200, Json::array())});
        openWindow();
    }

    LessonScreen* open(const Json& units) {
        // Registered before the screen is created, since the screen reads the lesson by itself.
        backend.on("GET", lessonPath.toByteArray(), {FakeReply::json(200, lessonJson(units))});
        auto* screen = new LessonScreen(*container, QStringLiteral("l1"), &launcher);
        navigator->push(screen);
        // Waits for the end of loading, whatever comes next. A test that expects an error or an
        // empty lesson has to check shown() on its own.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return screen->shown() != LessonScreen::Shown::loading; }));
        return screen;
    }
    // Presses the primary button and waits until the quiz it opens is on top.
    QuizScreen* openQuiz(LessonScreen* screen) {
        click(screen->primaryButton());
        QuizScreen* quiz = nullptr;
        // The predicate also stores its result: `quiz` stays null until a quiz is the current
        // page, so callers check it for null after a timeout.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (quiz = qobject_cast<QuizScreen*>(navigator->currentPage())); }));
        return quiz;
    }
    // Answers every question, the first `right` of them rightly.
    void answer(QuizScreen* quiz, int right) {
        // The last FINISH closes the quiz, which may be deleted while the loop still runs. The
        // guarded pointer then turns null instead of dangling.
        const QPointer<QuizScreen> open(quiz);
        // Ends when the quiz is gone or hidden, so the number of questions need not be passed in.
        for (int i = 0; open && open->isVisible(); ++i) {
            // Option 0 is right and option 1 wrong in quizUnit(). With `right` = 2 and three
            // questions the picks are 0, 0, 1, a score of 2/3.
            click(open->optionRows().at(i < right ? 0 : 1));
            click(open->primaryButton());  // SUBMIT
            click(open->primaryButton());  // NEXT or FINISH
            settle();
        }
    }
    // The dialog on top, once it shows.
    QWidget* dialog(const char* name) {
        // After a timeout this is whatever lies on top by then, perhaps null. The reported name
        // tells which dialog was awaited.
        QWidget* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            shown = host->topOverlay();
            return shown && shown->objectName() == QLatin1String(name);
        })) << name;
        return shown;
    }
    static QString textOf(QWidget* dialog, const char* name) {
        auto* text = dialog ? dialog->findChild<ZuvaText*>(QLatin1String(name)) : nullptr;
        // A missing dialog or text gives an empty string, so the comparison in the test fails with
        // a message instead of a crash.
        return text ? text->text() : QString();
    }
    void closeDialog(QWidget* shown) {
        click(shown->findChild<ZuvaButton*>(QStringLiteral("dialogOk")));
        // Waits until no overlay is open at all, so that the next click reaches the page below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        settle();
    }
    // Counts attempts, refused ones included, not just completions the service accepted.
    qsizetype completions() const {
        return backend.requestsTo("POST", completePath.toByteArray()).size();
    }

    RecordingUrlLauncher launcher;
};

}  // namespace

TEST_F(LessonScreenTest, UnitsMoveForwardAndBackWithTheirBarAndLabels) {
    LessonScreen* screen = open(Json::array({textUnit("One"), textUnit("Two")}));
    EXPECT_EQ(screen->title(), "Hovering");
    EXPECT_EQ(screen->unitLabel()->text(), "UNIT 1 OF 2");
    EXPECT_EQ(screen->unitTitle()->text(), "One");
    EXPECT_FALSE(screen->unitBackButton()->isVisible());
    EXPECT_EQ(screen->primaryButton()->label(), "CONTINUE");
    // The bar counts the unit being read: the first of two gives 1/2, the second 2/2.
    EXPECT_DOUBLE_EQ(screen->progressBar()->fraction(), 0.5);

    click(screen->primaryButton());
    // Moving forward is waited for, while the step back below is expected to be done as soon as
    // the click returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitIndex() == 1; }));
    EXPECT_EQ(screen->unitLabel()->text(), "UNIT 2 OF 2");
    EXPECT_EQ(screen->primaryButton()->label(), "FINISH");
    EXPECT_TRUE(screen->unitBackButton()->isVisible());
    EXPECT_DOUBLE_EQ(screen->progressBar()->fraction(), 1.0);

    click(screen->unitBackButton());
    EXPECT_EQ(screen->unitIndex(), 0);
    EXPECT_EQ(screen->unitTitle()->text(), "One");
}

// A single unit is first and last at once: the last one's label, and no way back.
TEST_F(LessonScreenTest, OneUnitReadsFinishWithoutBack) {
    LessonScreen* screen = open(Json::array({textUnit("Only")}));
    EXPECT_EQ(screen->primaryButton()->label(), "FINISH");
    EXPECT_FALSE(screen->unitBackButton()->isVisible());
}

TEST_F(LessonScreenTest, TheStatesOfTheLesson) {
    backend.on("GET", lessonPath.toByteArray(), {FakeReply::json(404, {{"error", "gone"}})});
    auto* missing = new LessonScreen(*container, QStringLiteral("l1"), &launcher);
    navigator->push(missing);
    // Checked before events are processed, so the reply can't have arrived yet.
    EXPECT_EQ(missing->shown(), LessonScreen::Shown::loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return missing->shown() == LessonScreen::Shown::notFound; }));
    EXPECT_EQ(missing->stateText()->text(), "Lesson not found.");
    // Without a lesson there is no name to show, so a general title takes its place.
    EXPECT_EQ(missing->title(), "Lesson");
    navigator->pop();
    settle();

    LessonScreen* empty = open(Json::array());
    EXPECT_EQ(empty->shown(), LessonScreen::Shown::noUnits);
    EXPECT_EQ(empty->stateText()->text(), "This lesson has no content yet.");
    navigator->pop();
    settle();

    // A reply that does not read is an error, and its retry reads again.
    LessonScreen* broken = open(Json::array({{{"title", 5}}}));
    ASSERT_EQ(broken->shown(), LessonScreen::Shown::error);
    ASSERT_TRUE(broken->errorState());
    // The service did answer, so the error must not be put down to the connection.
    EXPECT_FALSE(broken->errorState()->isOffline());
    // Replaces the broken reply before the retry is pressed; otherwise the screen would read the
    // same one again.
    backend.on("GET", lessonPath.toByteArray(),
               {FakeReply::json(200, lessonJson(Json::array({textUnit("Fixed")})))});
    click(broken->errorState()->retryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return broken->shown() == LessonScreen::Shown::unit; }));
    EXPECT_EQ(broken->unitTitle()->text(), "Fixed");
}

// A screen may be prepared before the navigator shows it: its error view,
// built and polished while the screen is in no window, has its words once shown.
TEST_F(LessonScreenTest, AnErrorViewPreparedBeforeTheScreenIsPlacedShowsItsWords) {
    backend.on("GET", lessonPath.toByteArray(),
               {FakeReply::json(200, lessonJson(Json::array({{{"title", 5}}})))});
    auto* early = new LessonScreen(*container, QStringLiteral("l1"), &launcher);
    // The error arrives while the screen has no parent and no window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return early->shown() == LessonScreen::Shown::error; }));
    // Forces sizes to be worked out at this early stage, where a lookup that depends on being
    // placed in a window could fail.
    EXPECT_NO_THROW(early->adjustSize());
    navigator->push(early);
    ASSERT_TRUE(QTest::qWaitFor([&] { return early->errorState()->isVisible(); }));
    EXPECT_EQ(early->errorState()->title(), "Something went wrong");
    EXPECT_EQ(early->errorState()->retryButton()->label(), "Retry");
}

// First the choice of content is tested as a table, then the same rules through the view. A
// non-empty html field wins, then text, then markdown. A text field that is present hides markdown
// even when it is empty, which leaves the placeholder.
TEST_F(LessonScreenTest, TheContentOfAUnit) {
    using Kind = LessonScreen::UnitContent::Kind;
    struct Case {
        const char* name;
        Json content;
        const char* type;
        Kind kind;
        QString shown;
    };
    const QString encoded = QStringLiteral("&lt;p&gt;Hold &lt;b&gt;steady&lt;/b&gt;&lt;/p&gt;");
    // Text that looks like HTML, encoded or not, is of the html kind but handed on unchanged;
    // decoding is left to the view. A quiz without questions gets its own placeholder, whatever
    // stands in markdown.
    const Case cases[] = {
        {"html wins",
         {{"text", "plain"}, {"markdown", "md"}, {"html", "<p>web</p>"}},
         "text",
         Kind::html,
         "<p>web</p>"},
        {"empty html: text", {{"text", "plain"}, {"html", ""}}, "text", Kind::text, "plain"},
        {"markdown when no text", {{"markdown", "# Title"}}, "text", Kind::text, "# Title"},
        {"empty text hides markdown",
         {{"text", ""}, {"markdown", "Hello"}},
         "text",
         Kind::emptyPlaceholder,
         "No content for this unit."},
        {"quiz without content",
         {{"text", ""}, {"markdown", "Hello"}},
         "quiz",
         Kind::quizPlaceholder,
         "Quiz time — tap Continue to begin."},
        {"encoded paragraph", {{"text", toStd(encoded)}}, "text", Kind::html, encoded},
        {"real tag and encoded",
         {{"text", "<p>1 &lt; 2</p>"}},
         "text",
         Kind::html,
         "<p>1 &lt; 2</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LessonScreen::UnitContent content = LessonScreen::contentOf(
            LessonUnit::fromJson({{"type", c.type}, {"content", c.content}}));
        EXPECT_EQ(content.kind, c.kind);
        EXPECT_EQ(content.text, c.shown);
    }

    // As the unit view shows them.
    LessonScreen* screen = open(Json::array({{{"title", "Encoded"}, {"content", toStd(encoded)}},
                                             {{"title", "Mixed"}, {"content", "<p>1 &lt; 2</p>"}},
                                             textUnit("Plain")}));
    auto* html = qobject_cast<LessonHtmlView*>(screen->contentView());
    ASSERT_TRUE(html);
    // Decoded and then read as HTML: neither entities nor tags are left in the words.
    EXPECT_EQ(html->toPlainText(), "Hold steady");
    click(screen->primaryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitIndex() == 1; }));
    html = qobject_cast<LessonHtmlView*>(screen->contentView());
    ASSERT_TRUE(html);
    // The entity inside a real paragraph is resolved once by the HTML reader and shows as a sign,
    // not as the start of a tag.
    EXPECT_EQ(html->toPlainText(), "1 < 2");
    click(screen->primaryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitIndex() == 2; }));
    // Content without tags is shown by the plain text widget, not by the HTML view.
    auto* text = qobject_cast<ZuvaText*>(screen->contentView());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Plain text");
}

TEST_F(LessonScreenTest, AQuizLeftStaysOnItsUnitAndAFailedOneSendsNothing) {
    // Signed in, so that a missing request below is due to the result and not to a missing user.
    signInAs(user("uid-1", "m1"));
    LessonScreen* screen = open(Json::array({quizUnit(3)}));

    QuizScreen* quiz = openQuiz(screen);
    ASSERT_TRUE(quiz);
    EXPECT_EQ(quiz->title(), "Quiz · 1/3");
    // Leaving by back gives no result, which must count neither as passed nor as failed: no dialog
    // is expected, just the same unit again.
    navigator->requestBack();
    settle();
    EXPECT_EQ(navigator->currentPage(), screen);
    EXPECT_EQ(screen->unitIndex(), 0);
    // The button opens the quiz a second time below, so the screen must have stopped waiting for
    // the first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }));

    quiz = openQuiz(screen);
    ASSERT_TRUE(quiz);
    EXPECT_EQ(quiz->questionIndex(), 0);  // a fresh quiz
    // Two of three is about 67%, just under the pass mark of 70.
    answer(quiz, 2);
    QWidget* fail = dialog("lessonFailDialog");
    EXPECT_EQ(textOf(fail, "dialogTitle"), "Try again");
    EXPECT_EQ(textOf(fail, "dialogText"), "You scored 2/3. Review the lesson and retake the quiz.");
    closeDialog(fail);
    EXPECT_EQ(navigator->currentPage(), screen);
    EXPECT_EQ(completions(), 0);
}

TEST_F(LessonScreenTest, FinishWithoutAUserSendsNothing) {
    LessonScreen* screen = open(Json::array({textUnit("Only")}));
    click(screen->primaryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }));
    // Lets a late dialog or request appear before the checks that there is none.
    settle();
    EXPECT_EQ(completions(), 0);
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(navigator->currentPage(), screen);
}

TEST_F(LessonScreenTest, AnAcceptedCompletionReadsProgressAgainAndCloses) {
    signInAs(user("uid-1", "m1"));
    backend.on("POST", completePath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    // Both subscriptions are kept until the test ends: with a listener in place, a refresh after
    // the completion leads to a new request that can be counted.
    Subscription progress = container->watch(pilotProgressProvider, [](const auto&) {});
    Subscription lessons = container->watch(academyLessonsProvider, [](const auto&) {});
    // Sets the starting point at one request each, so that two further down means exactly one more
    // read.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return backend.requestsTo("GET", progressPath.toByteArray()).size() == 1 &&
               backend.requestsTo("GET", lessonsPath.toByteArray()).size() == 1;
    }));
    LessonScreen* screen = open(Json::array({textUnit("Read"), quizUnit(10)}));
    click(screen->primaryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitIndex() == 1; }));

    QuizScreen* quiz = openQuiz(screen);
    ASSERT_TRUE(quiz);
    // Seven of ten is exactly 70% and has to pass.
    answer(quiz, 7);
    QWidget* done = dialog("lessonCompleteDialog");
    EXPECT_EQ(textOf(done, "dialogTitle"), "Lesson complete");
    EXPECT_EQ(textOf(done, "dialogText"), "Progress saved — earned circuit credits.");

    const auto sent = backend.requestsTo("POST", completePath.toByteArray());
    ASSERT_EQ(sent.size(), 1);
    // Parsed and written out again, so that spacing in the body does not matter. The user id sent
    // is "m1", not the sign-in's "uid-1".
    EXPECT_EQ(dumpJson(*parseJson(sent[0].body)),
              R"({"userId":"m1","lessonId":"l1","passed":true})");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return backend.requestsTo("GET", progressPath.toByteArray()).size() == 2 &&
               backend.requestsTo("GET", lessonsPath.toByteArray()).size() == 2;
    }));
    EXPECT_EQ(navigator->currentPage(), screen);  // until the dialog closes
    closeDialog(done);
    // Only the page below the lesson is left.
    EXPECT_EQ(navigator->depth(), 1);
}

// The service did not take the completion: the learner is told so and stays
// on FINISH, which sends it again without asking the quiz again.
TEST_F(LessonScreenTest, ARefusedCompletionSaysSoAndFinishSendsItAgain) {
    signInAs(user("uid-1", "m1"));
    // The first attempt is refused and the second accepted. The success reply is {"ok": true} here
    // and {"success": true} in the test before, and both have to count.
    backend.on("POST", completePath.toByteArray(),
               {FakeReply::json(503, {{"error", "busy"}}), FakeReply::json(200, {{"ok", true}})});
    LessonScreen* screen = open(Json::array({quizUnit(1)}));
    QuizScreen* quiz = openQuiz(screen);
    ASSERT_TRUE(quiz);
    answer(quiz, 1);

    QWidget* refused = dialog("lessonNotSavedDialog");
    EXPECT_EQ(textOf(refused, "dialogTitle"), "Progress not saved");
    EXPECT_EQ(textOf(refused, "dialogText"),
              "We couldn't save this lesson. Check your connection and tap FINISH to try again.");
    closeDialog(refused);
    EXPECT_EQ(navigator->currentPage(), screen);
    // A refusal neither moves the learner on nor closes the lesson.
    EXPECT_EQ(screen->unitIndex(), 0);
    EXPECT_EQ(completions(), 1);

    // The pass is remembered, so this press goes straight to sending and no quiz comes up.
    click(screen->primaryButton());
    QWidget* done = dialog("lessonCompleteDialog");
    // Two requests in total: the refused one and this one.
    EXPECT_EQ(completions(), 2);
    EXPECT_FALSE(qobject_cast<QuizScreen*>(navigator->currentPage()));
    closeDialog(done);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(LessonScreenTest, AReloadWithFewerUnitsKeepsTheIndexOnALastUnit) {
    LessonScreen* screen = open(Json::array({textUnit("One"), textUnit("Two"), textUnit("Three")}));
    click(screen->primaryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitIndex() == 1; }));
    click(screen->primaryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitIndex() == 2; }));

    // The lesson shrinks from three units to two while index 2 is shown, which would point past
    // the end.
    backend.on("GET", lessonPath.toByteArray(),
               {FakeReply::json(200, lessonJson(Json::array({textUnit("Uno"), textUnit("Dos")})))});
    // Makes the open screen read the lesson again without a click.
    container->invalidate(academyLessonProvider("l1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->unitTitle()->text() == "Dos"; }));
    // Index 2 is brought back to 1, the last one there is, and label and button follow from the
    // new count.
    EXPECT_EQ(screen->unitIndex(), 1);
    EXPECT_EQ(screen->unitLabel()->text(), "UNIT 2 OF 2");
    EXPECT_EQ(screen->primaryButton()->label(), "FINISH");
}

TEST(QuizResult, PassesAtSeventyPercent) {
    struct Case {
        qint64 score, total;
        bool passed;
    };
    // 7/10 is right on the mark and passes, 3/4 is 75%, while 6/10 and 2/3 stay below. A quiz
    // without questions, 0/0, is not passed and must not lead to a division by zero.
    for (const Case& c : {Case{7, 10, true}, Case{6, 10, false}, Case{3, 4, true}, Case{2, 2, true},
                          Case{1, 1, true}, Case{2, 3, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.score << "/" << c.total);
        // Uses the lesson screen's own constant, so changing the pass mark there shows up here.
        EXPECT_EQ(QuizScreen::resultOf(c.score, c.total, LessonScreen::passPercent),
                  (QuizResult{c.score, c.total, c.passed}));
    }
}
