/*
 * Checks two parts of the deal room: the bar that tells each role what the current step asks of
 * it, and the card where price and shipping are entered or shown. The bar tests turn each step
 * into a short text per role and compare it with a table whose row index is the step, once for
 * sales and once for exchanges. The card tests fill its fields through their controllers, read
 * back errors, fee and totals, then click its buttons and look at what reaches the save callback.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/utils/step_actions.h"
#include "features/pactoras/widgets/room/agreed_price_card.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"

using namespace vornex;

namespace {

// The call signs are fixed so that a waiting text shows whom it names: "fpvking" is the seller and
// "skyhawk" the buyer.
PactoraGroup dealAt(qint64 step, bool exchange) {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.step = step;
    deal.isExchange = exchange;
    return deal;
}

// What the bar shows a role: "turn <headline>" with " [action]" and " +done",
// "wait <headline>", or "" for nothing.
QString seen(const PactoraGroup& deal, const std::optional<QString>& role, bool busy = false) {
    ImminentStepActionBar bar({}, {});
    // The state is built from the same turn helpers that are given the deal and role, so the
    // tables cover those rules as well as the drawing of the bar.
    const auto state = ImminentStepActionBar::State::of(
        deal, role, isUserTurn(deal.step, role, deal), calculateWhoseTurn(deal.step, deal), busy);
    bar.setState(state);
    // No bar at all is how a step beyond the end of the list shows itself; the empty text stands
    // for that.
    if (!bar.bar()) return {};
    const ZuvaPaActionBar::Fields& f = bar.bar()->fields();
    // Steps count from 0 in the deal but from 1 on screen: step 2 is shown as number 3.
    EXPECT_EQ(f.stepNumber, deal.step + 1);
    EXPECT_EQ(f.total, state.totalSteps);
    QString text = (f.variant == ZuvaPaActionVariant::turn ? "turn " : "wait ") + f.headline;
    if (bar.actionButton()) {
        text += " [" + bar.actionButton()->label() + "]";
        // Checked on each call, so a caller that passes busy gets the disabled state tested
        // although the returned text does not mention it.
        EXPECT_EQ(bar.actionButton()->isEnabled(), !busy);
    }
    if (bar.markDoneButton()) {
        text += " +done";
        EXPECT_EQ(bar.markDoneButton()->isEnabled(), !busy);
    }
    return text;
}

// One step's expected texts, in the column order seller, buyer, admin. The members are bare
// pointers, so whatever text they point to must outlive the table.
struct Row {
    const char* seller;
    const char* buyer;
    const char* admin;
};

// Runs a whole step list. The position of a row is its step number, so a row added, dropped or
// moved shifts the expectation for each step after it. The number of rows matters too: the step
// just past the last one must show nothing.
void expectTable(bool exchange, const std::vector<Row>& rows) {
    const std::optional<QString> seller = QStringLiteral("seller");
    const std::optional<QString> buyer = QStringLiteral("buyer");
    const std::optional<QString> admin = QStringLiteral("admin");
    for (qint64 step = 0; step < qint64(rows.size()); ++step) {
        // Adds the step number to failures below, including those raised inside seen(), which
        // could not otherwise be traced to a row.
        SCOPED_TRACE(step);
        const PactoraGroup deal = dealAt(step, exchange);
        EXPECT_EQ(seen(deal, seller), rows[step].seller);
        EXPECT_EQ(seen(deal, buyer), rows[step].buyer);
        EXPECT_EQ(seen(deal, admin), rows[step].admin);
        EXPECT_TRUE(seen(deal, std::nullopt).startsWith("wait ")) << "a role not known waits";
    }
    // With the 11 sale rows this is step 11, one past the last valid step 10; with the 16 exchange
    // rows it is step 16.
    const PactoraGroup past = dealAt(qint64(rows.size()), exchange);
    EXPECT_EQ(seen(past, admin), "");
    EXPECT_EQ(seen(past, seller), "");
}

}  // namespace

// The administrator has a turn on each row, even where both parties wait for the bot, but gets no
// button on those bot steps. The tracking row differs by role: the seller can add tracking, while
// marking it done without that is left to the administrator.
TEST(StepBar, TheSaleListAsEachRoleSeesIt) {
    const char* bot = "wait Wait for Bot confirmation";
    expectTable(
        false,
        {
            {bot, bot, "turn Group Created"},
            {"turn Enter Price [Enter Price]", "turn Enter Price [Enter Price]",
             "turn Enter Price [Enter Price]"},
            {"turn Share Media [Share Media] +done", "wait Waiting on fpvking",
             "turn Share Media [Share Media] +done"},
            {"wait Waiting on skyhawk", "turn Pay Now [Pay Now]", "turn Pay Now [Pay Now]"},
            {bot, bot, "turn Awaiting Payment Confirmation"},
            {"turn Upload Packing Video [Upload Packing Video] +done", "wait Waiting on fpvking",
             "turn Upload Packing Video [Upload Packing Video] +done"},
            {"turn Add Tracking [Add Tracking]", "wait Waiting on fpvking",
             "turn Add Tracking [Add Tracking] +done"},
            {"wait Waiting on skyhawk", "turn Upload Unboxing Video [Upload Unboxing Video] +done",
             "turn Upload Unboxing Video [Upload Unboxing Video] +done"},
            {"wait Waiting on skyhawk", "turn Mark Complete [Mark Complete] +done",
             "turn Mark Complete [Mark Complete] +done"},
            {bot, bot, "turn Released"},
            {"turn Share Review [Share Review]", "wait Waiting on fpvking",
             "turn Share Review [Share Review]"},
        });
}

// Most work here is done twice, once by each party, so the rows come in pairs: the seller acts
// while the buyer waits, then the other way round. Entering the price and sharing a review are
// single steps open to both parties at once.
TEST(StepBar, TheExchangeListAsEachRoleSeesIt) {
    const char* bot = "wait Wait for Bot confirmation";
    const auto both = [](const char* label) {
        // QString::arg replaces both %1 marks with the one label, so "Upload Packing Video" gives
        // "turn Upload Packing Video [Upload Packing Video] +done".
        return QString("turn %1 [%1] +done").arg(label).toStdString();
    };
    // These strings need names of their own because the rows keep their c_str() pointers; a
    // temporary would be destroyed before expectTable reads it.
    const std::string packing = both("Upload Packing Video");
    const std::string unboxing = both("Upload Unboxing Video");
    const std::string complete = both("Mark Exchange Complete");
    expectTable(true, {
                          {bot, bot, "turn Group Created"},
                          {"turn Enter Price [Enter Price]", "turn Enter Price [Enter Price]",
                           "turn Enter Price [Enter Price]"},
                          {"turn Pay Collateral [Pay Collateral]", "wait Waiting on fpvking",
                           "turn Pay Collateral [Pay Collateral]"},
                          {"wait Waiting on skyhawk", "turn Pay Collateral [Pay Collateral]",
                           "turn Pay Collateral [Pay Collateral]"},
                          {bot, bot, "turn Awaiting Collateral Confirmation"},
                          {packing.c_str(), "wait Waiting on fpvking", packing.c_str()},
                          {"wait Waiting on skyhawk", packing.c_str(), packing.c_str()},
                          {"turn Add Tracking [Add Tracking]", "wait Waiting on fpvking",
                           "turn Add Tracking [Add Tracking] +done"},
                          {"wait Waiting on skyhawk", "turn Add Tracking [Add Tracking]",
                           "turn Add Tracking [Add Tracking] +done"},
                          {unboxing.c_str(), "wait Waiting on fpvking", unboxing.c_str()},
                          {"wait Waiting on skyhawk", unboxing.c_str(), unboxing.c_str()},
                          {complete.c_str(), "wait Waiting on fpvking", complete.c_str()},
                          {"wait Waiting on skyhawk", complete.c_str(), complete.c_str()},
                          {bot, bot, "turn Party A Collateral Return"},
                          {bot, bot, "turn Party B Collateral Return"},
                          {"turn Share Review [Share Review]", "turn Share Review [Share Review]",
                           "turn Share Review [Share Review]"},
                      });
}

TEST(StepBar, BusyDisablesBothButtonsAndTheDescriptionNamesTheParties) {
    // Step 2 of a sale, seen by the seller, carries both the action and the done button, so one
    // call to seen() covers the disabled state of the two.
    const PactoraGroup deal = dealAt(2, false);
    EXPECT_EQ(seen(deal, QStringLiteral("seller"), true), "turn Share Media [Share Media] +done");

    ImminentStepActionBar::State state;
    state.stepInfo = *getStepInfo(2, false);
    state.buyerCallSign = "skyhawk";
    state.sellerCallSign = "fpvking";
    state.userRole = QStringLiteral("buyer");
    const QString description = ImminentStepActionBar::fieldsFor(state).description;
    // A dollar sign left in the text would be the mark of a name that was not filled in.
    EXPECT_FALSE(description.contains('$')) << description.toStdString();
}

TEST(StepBar, IconsAndFailureTexts) {
    EXPECT_EQ(stepActionIcon(PactoraActionType::payment),
              stepActionIcon(PactoraActionType::payCollateral));
    EXPECT_EQ(stepActionIcon(PactoraActionType::markExchangeComplete), ZuvaIcons::check);
    EXPECT_NE(stepActionIcon(PactoraActionType::uploadVideo),
              stepActionIcon(PactoraActionType::uploadMedia));
    // Known failures are swapped for a plain explanation. The last case shows the fallback: an
    // unknown failure keeps its whole text, "Exception: " included, behind "Failed: ".
    const struct {
        const char* failure;
        const char* shown;
    } cases[] = {
        {"Exception: Backend API failed to update step", "Failed: Server error - please try again"},
        {"Exception: User not authenticated", "Failed: Session expired - please re-login"},
        {"Exception: Step already updated", "Failed: Exception: Step already updated"},
    };
    for (const auto& c : cases) EXPECT_EQ(stepFailureText(c.failure), c.shown);
}

namespace {

// Sets the whole text in one step through the controller, so the card sees a single change and not
// one per key.
void type(TextEditingController* field, const QString& text) {
    field->setText(text);
}

// Sends a real mouse click to the middle of the widget, which is why the tests show the card
// before they click; a disabled button would ignore it.
void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

}  // namespace

TEST(AgreedPriceCard, AFirstEntryValidatesAndPreviews) {
    int saves = 0;
    std::pair<double, double> saved;
    AgreedPriceCard card(std::nullopt, std::nullopt, [&](double p, double s) {
        ++saves;
        saved = {p, s};
    });
    // Without agreed terms the card opens as a form. An empty price already shows the minimum fee
    // of ₹20, and there is no cancel button because there are no terms to go back to.
    EXPECT_FALSE(card.showsDisplay());
    EXPECT_EQ(card.priceController()->text(), "");
    EXPECT_EQ(card.feeText(), "₹20");
    EXPECT_EQ(card.totalText(), "₹20");
    EXPECT_EQ(card.saveButton()->label(), "Save & Continue");
    EXPECT_FALSE(card.saveButton()->isEnabled());
    EXPECT_EQ(card.cancelButton(), nullptr);

    // Limits are inclusive: a price of 100 or 1000000 passes while 99 and 1000001 fail, and
    // shipping passes from 0 to 1000. The fee is 2% of the price, rounded, but at least ₹20: 500
    // would give 10 and shows 20, 1234 gives 24.68 and shows 25. Fee and total go on being worked
    // out while a field is wrong or empty, an empty one counting as 0. An empty error text here
    // means no error.
    const struct {
        const char* price;
        const char* shipping;
        const char* priceError;
        const char* shippingError;
        const char* fee;
        const char* total;
    } cases[] = {
        {"100", "0", "", "", "₹20", "₹120"},
        {"99", "0", "Price must be at least ₹100", "", "₹20", "₹119"},
        {"1000001", "0", "Price cannot exceed ₹1,000,000", "", "₹20000", "₹1020001"},
        {"1000000", "1000", "", "", "₹20000", "₹1021000"},
        {"500", "1001", "", "Shipping cannot exceed ₹1,000", "₹20", "₹1521"},
        {"500", "", "", "Shipping is required", "₹20", "₹520"},
        {"", "10", "Price is required", "", "₹20", "₹30"},
        {"1234", "0", "", "", "₹25", "₹1258"},
    };
    // One card goes through the rows in turn, so errors must also clear again when good values
    // follow bad ones. The last row leaves 1234 in the price field, which the save below relies
    // on.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.shipping);
        type(card.priceController(), c.price);
        type(card.shippingController(), c.shipping);
        EXPECT_EQ(card.priceError().value_or(""), c.priceError);
        EXPECT_EQ(card.shippingError().value_or(""), c.shippingError);
        EXPECT_EQ(card.feeText(), c.fee);
        EXPECT_EQ(card.totalText(), c.total);
        // The dereferenced pointers test the first character, which is 0 for an empty text: saving
        // needs no error in either field and something typed in both.
        EXPECT_EQ(card.saveButton()->isEnabled(),
                  !*c.priceError && !*c.shippingError && *c.price && *c.shipping);
    }
    // Only the shipping is replaced, so the save must hand over 1234 from the last row together
    // with 150.
    type(card.shippingController(), "150");
    card.show();
    click(card.saveButton());
    EXPECT_EQ(saves, 1);
    // The callback receives the two typed amounts as numbers, without the fee.
    EXPECT_EQ(saved, std::make_pair(1234.0, 150.0));
    EXPECT_FALSE(card.showsDisplay()) << "no terms to display until the caller gives them";
}

TEST(AgreedPriceCard, AgreedTermsShowTheirTilesAndAnUpdateNeedsAChange) {
    std::vector<std::pair<double, double>> saves;
    AgreedPriceCard card(5000, 150, [&](double p, double s) { saves.push_back({p, s}); });
    card.show();
    ASSERT_TRUE(card.showsDisplay());
    // The fee is taken on the price alone: 2% of 5000 is 100. Then 5000 + 150 + 100 = 5250 for
    // UPI, and 5250 × 1.03 = 5407.5, shown as 5408, for a card.
    const std::pair<const char*, const char*> tiles[] = {
        {"Price", "₹5000"},
        {"Shipping", "₹150"},
        {"Vorn Fee", "₹100"},
        {"UPI Total", "₹5250"},
        {"Card Total (incl. 3% gateway fee)", "₹5408"}};
    for (const auto& [label, value] : tiles) EXPECT_EQ(card.tileValue(label), value) << label;

    click(card.editButton());
    ASSERT_FALSE(card.showsDisplay());
    EXPECT_EQ(card.saveButton()->label(), "Update");
    EXPECT_FALSE(card.saveButton()->isEnabled()) << "untouched";
    // Changing the price and putting it back must leave the button disabled, so the card compares
    // values with the agreed ones and does not merely note that a field was touched.
    type(card.priceController(), "50000");
    type(card.priceController(), "5000");
    EXPECT_FALSE(card.saveButton()->isEnabled()) << "the same values again";
    click(card.cancelButton());
    EXPECT_TRUE(card.showsDisplay());
    click(card.editButton());
    // After the cancel, a change to shipping alone is enough to allow an update.
    type(card.shippingController(), "200");
    ASSERT_TRUE(card.saveButton()->isEnabled());
    click(card.saveButton());
    // Exactly one save also proves that the cancelled edit before it called nothing.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0], std::make_pair(5000.0, 200.0));
    EXPECT_TRUE(card.showsDisplay());
    // Saving closes the form, but the tiles still show the 150 passed to the constructor: the card
    // does not take over the saved 200 by itself.
    EXPECT_EQ(card.tileValue("Shipping"), "₹150") << "the values it was given";

    // Price and shipping at the bound of one amount: the totals pass it.
    AgreedPriceCard bound(1e9, 1e9, {});
    // The fee on 1e9 is 20000000, so the total is 1e9 + 1e9 + 20000000 = 2020000000, and 3% more
    // gives 2080600000. The digits must be written out in full, without an exponent.
    EXPECT_EQ(bound.tileValue("UPI Total"), "₹2020000000");
    EXPECT_EQ(bound.tileValue("Card Total (incl. 3% gateway fee)"), "₹2080600000");

    // A price alone counts as agreed terms, so the tiles appear and the absent shipping reads as
    // 0. The fee is the ₹20 minimum, since 2% of 500 is 10.
    AgreedPriceCard small(500, std::nullopt, {});
    EXPECT_EQ(small.tileValue("Vorn Fee"), "₹20");
    EXPECT_EQ(small.tileValue("Shipping"), "₹0");
}
