/*
 * Checks the two step lists, pactoraSteps() and pactoraExchangeSteps(), and the functions that
 * work on them. getStepInfo chooses a list by its isExchange flag and returns null for a number
 * outside it. The list test ties a step's number to its index and its actor to whether it has an
 * action, and the last test checks how getDisplayDescription puts names into the texts.
 */
#include <gtest/gtest.h>

#include "data/models/pactora_step_info.h"

using namespace vornex;

// The lists end at different numbers, 10 and 15, so step 12 exists only for an exchange. The value
// 2^40 has 32 zero low bits: cut down to an int it would become 0 and wrongly find the first step.
TEST(PactoraSteps, LookupStaysInsideItsList) {
    const struct {
        qint64 step;
        bool isExchange;
        const char* title;  // nullptr: none
    } cases[] = {
        {0, false, "Group Created"},
        {10, false, "Review"},
        {11, false, nullptr},
        {12, false, nullptr},
        {-1, false, nullptr},
        {12, true, "Party B Complete"},
        {15, true, "Exchange Complete"},
        {16, true, nullptr},
        {-1, true, nullptr},
        {qint64(1) << 40, true, nullptr},
    };
    for (const auto& c : cases) {
        const PactoraStepInfo* info = getStepInfo(c.step, c.isExchange);
        if (!c.title) {
            EXPECT_EQ(info, nullptr) << c.step << ' ' << c.isExchange;
        } else {
            // Stops the test here on null, because the next line dereferences info.
            ASSERT_NE(info, nullptr) << c.step;
            EXPECT_EQ(info->title.toStdString(), c.title);
        }
    }
}

TEST(PactoraSteps, ListsAreNumberedAndActionsWhereParticipantsAct) {
    const struct {
        const QList<PactoraStepInfo>& steps;
        qsizetype size;
        QList<int> withoutAction;
    } lists[] = {
        {pactoraSteps(), 11, {0, 4, 9}},
        {pactoraExchangeSteps(), 16, {0, 4, 13, 14}},
    };
    for (const auto& list : lists) {
        // Must stop the test on a mismatch, since the loop below indexes the list up to the
        // expected size.
        ASSERT_EQ(list.steps.size(), list.size);
        for (int i = 0; i < list.size; ++i) {
            EXPECT_EQ(list.steps[i].step, i);
            // Compares two truth values, so it fails both for an action that is missing and for
            // one that should not be there.
            EXPECT_EQ(!list.steps[i].action, list.withoutAction.contains(i)) << i;
            // "admin" steps are the bot's; everybody else acts in the app.
            EXPECT_EQ(list.steps[i].actor == QLatin1String("admin"), !list.steps[i].action) << i;
        }
    }
    EXPECT_EQ(pactoraSteps()[1], pactoraExchangeSteps()[1]);
    EXPECT_EQ(pactoraSteps()[1].action,
              (PactoraStepAction{PactoraActionType::agreePrice, QStringLiteral("Enter Price")}));
    EXPECT_EQ(
        pactoraExchangeSteps()[3].action,
        (PactoraStepAction{PactoraActionType::payCollateral, QStringLiteral("Pay Collateral")}));
    EXPECT_EQ(pactoraExchangeSteps()[3].actor, QStringLiteral("buyer"));
    // The text includes the type name and the dot, not just the enumerator.
    EXPECT_EQ(toString(PactoraActionType::markExchangeComplete),
              QStringLiteral("PactoraActionType.markExchangeComplete"));
    EXPECT_EQ(toString(PactoraActionType::agreePrice),
              QStringLiteral("PactoraActionType.agreePrice"));
}

// The first name passed is the buyer's, the second the seller's. In step 1 a buyer reads "you and
// Sea", and any other role tried, even an empty one, reads "you and Bee". $PARTYA becomes the
// seller's name only when isExchange is true; with false the placeholder stays in the text.
TEST(PactoraSteps, DisplayDescriptionNamesThePeople) {
    const QString b = QStringLiteral("Bee");
    const QString s = QStringLiteral("Sea");
    const struct {
        const PactoraStepInfo& step;
        const char* role;
        bool isExchange;
        const char* text;
    } cases[] = {
        {pactoraSteps()[1], "buyer", false,
         "Enter Mutually Agreed Price & Shipping between you and Sea."},
        {pactoraSteps()[1], "seller", false,
         "Enter Mutually Agreed Price & Shipping between you and Bee."},
        {pactoraSteps()[1], "admin", false,
         "Enter Mutually Agreed Price & Shipping between you and Bee."},
        {pactoraSteps()[1], "", true,
         "Enter Mutually Agreed Price & Shipping between you and Bee."},
        {pactoraSteps()[3], "seller", false, "Bee pays to Vorn UPI."},
        {pactoraSteps()[9], "buyer", false, "Please wait for Vorn Bot to release payment to Sea."},
        {pactoraExchangeSteps()[2], "buyer", true,
         "Sea pays collateral (agreed price + 2% Vorn fee) to Vorn."},
        {pactoraExchangeSteps()[2], "buyer", false,
         "$PARTYA pays collateral (agreed price + 2% Vorn fee) to Vorn."},
        {pactoraExchangeSteps()[14], "admin", true,
         "Please wait for Vorn Bot to return collateral to Bee."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.step.getDisplayDescription(b, s, QString::fromUtf8(c.role), c.isExchange)
                      .toStdString(),
                  c.text);

    // This description has no name to fill in, so it must come back unchanged for each role.
    const PactoraStepInfo& plain = pactoraSteps()[4];
    for (const char* role : {"buyer", "seller", "admin", ""})
        EXPECT_EQ(plain.getDisplayDescription(b, s, QString::fromUtf8(role), false),
                  plain.description);
}
