#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/academy/screens/quiz_screen.h"

using namespace vornex;

namespace {

using Look = QuizOptionRow::Look;

QuizQuestion question(qint64 correctIndex, std::optional<QString> explanation = {}) {
    return {QStringLiteral("Which way first?"),
            {QStringLiteral("Downwind"), QStringLiteral("Across"), QStringLiteral("Into the wind"),
             QStringLiteral("Any")},
            correctIndex,
            std::move(explanation)};
}

class QuizScreenTest : public ::testing::Test {
protected:
    QuizScreen& open(std::vector<QuizQuestion> questions) {
        quiz = std::make_unique<QuizScreen>(QStringLiteral("l1"), std::move(questions), 70);
        quiz->resize(400, 700);
        quiz->show();
        QApplication::setActiveWindow(quiz.get());
        return *quiz;
    }
    static void click(QWidget* widget) {
        for (ZuvaTween* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QList<Look> looks() const {
        QList<Look> all;
        for (QuizOptionRow* row : quiz->optionRows()) all << row->look();
        return all;
    }

    std::unique_ptr<QuizScreen> quiz;
};

}  // namespace

TEST_F(QuizScreenTest, SubmitWaitsForAChoiceThenRevealsTheAnswer) {
    QuizScreen& screen =
        open({question(2, QStringLiteral("Out into the wind, home downwind.")), question(0)});
    EXPECT_EQ(screen.title(), "Quiz · 1/2");
    EXPECT_EQ(screen.primaryButton()->label(), "SUBMIT");
    EXPECT_TRUE(screen.primaryButton()->isDisabledLook());
    EXPECT_FALSE(screen.explanationBox()->isVisible());

    click(screen.optionRows()[0]);
    EXPECT_EQ(looks(), QList<Look>({Look::selected, Look::plain, Look::plain, Look::plain}));
    EXPECT_FALSE(screen.primaryButton()->isDisabledLook());

    click(screen.primaryButton());
    EXPECT_TRUE(screen.isRevealed());
    EXPECT_EQ(screen.score(), 0);
    EXPECT_EQ(looks(), QList<Look>({Look::wrong, Look::plain, Look::correct, Look::plain}));
    EXPECT_TRUE(screen.explanationBox()->isVisible());
    EXPECT_EQ(screen.primaryButton()->label(), "NEXT");

    // Revealed rows take no more choices.
    click(screen.optionRows()[2]);
    EXPECT_EQ(screen.selectedOption(), 0);
    EXPECT_EQ(looks(), QList<Look>({Look::wrong, Look::plain, Look::correct, Look::plain}));

    click(screen.primaryButton());
    EXPECT_EQ(screen.questionIndex(), 1);
    EXPECT_EQ(screen.title(), "Quiz · 2/2");
    EXPECT_EQ(screen.selectedOption(), std::nullopt);
    EXPECT_FALSE(screen.explanationBox()->isVisible());
    click(screen.optionRows()[0]);
    click(screen.primaryButton());
    EXPECT_EQ(screen.score(), 1);
    EXPECT_FALSE(screen.explanationBox()->isVisible());  // nothing to explain
    EXPECT_EQ(screen.primaryButton()->label(), "FINISH");
}

TEST_F(QuizScreenTest, RowsArePaintedAsTheirStandingSays) {
    for (const ZuvaTokens* t : {&ZuvaTokens::dark, &ZuvaTokens::light}) {
        EXPECT_EQ(QuizOptionRow::paintOf(Look::correct, *t),
                  (QuizOptionRow::Paint{t->voltageDim, t->voltageDeep, ZuvaIcon{0xE182},
                                        t->voltageDeep}));
        EXPECT_EQ(QuizOptionRow::paintOf(Look::wrong, *t),
                  (QuizOptionRow::Paint{t->magmaDim, t->magma, ZuvaIcon{0xE4F6}, t->magma}));
        const auto selected = QuizOptionRow::paintOf(Look::selected, *t);
        EXPECT_EQ(selected.fill, t->voltageDim);
        EXPECT_EQ(selected.edge, t->voltageDeep);
        EXPECT_TRUE(selected.mark.isNull());
        const auto plain = QuizOptionRow::paintOf(Look::plain, *t);
        EXPECT_EQ(plain.fill, t->panel);
        EXPECT_EQ(plain.edge, t->line);
        EXPECT_TRUE(plain.mark.isNull());
    }
}

// Outside data may name an option that is not there: nothing is marked right,
// and nothing reads past the options.
TEST_F(QuizScreenTest, ACorrectIndexOutsideTheOptionsMarksNoRow) {
    for (qint64 correct : {qint64(7), qint64(-1), qint64(4)}) {
        SCOPED_TRACE(correct);
        QuizScreen& screen = open({question(correct)});
        click(screen.optionRows()[3]);
        click(screen.primaryButton());
        EXPECT_EQ(looks(), QList<Look>({Look::plain, Look::plain, Look::plain, Look::wrong}));
        EXPECT_EQ(screen.score(), 0);
    }
}

TEST_F(QuizScreenTest, ArrowsMoveBetweenRowsAndSpaceChooses) {
    QuizScreen& screen = open({question(1)});
    QuizOptionRow* first = screen.optionRows()[0];
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
    QTest::keyClick(first, Qt::Key_Down);
    QTest::keyClick(screen.optionRows()[1], Qt::Key_Down);
    QTest::keyClick(screen.optionRows()[2], Qt::Key_Up);
    EXPECT_TRUE(screen.optionRows()[1]->hasFocus());
    QTest::keyClick(screen.optionRows()[1], Qt::Key_Space);
    EXPECT_EQ(screen.selectedOption(), 1);
    QTest::keyClick(screen.optionRows()[1], Qt::Key_Up);
    QTest::keyClick(screen.optionRows()[0], Qt::Key_Up);  // stays on the first
    EXPECT_TRUE(screen.optionRows()[0]->hasFocus());
}
