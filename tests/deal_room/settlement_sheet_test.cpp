/*
 * Checks what the refund and settlement sheet shows, offers and sends for one deal, against a
 * recording fake backend. Tests put text into the sheet's field controllers and read labels, rows,
 * error lines and pay buttons back, mostly by object name. A click on a pay button, or a direct
 * call of settle, ends in a POST whose JSON is compared. The fixture opens one sheet through the
 * navigator for a deal of 1000 plus 230 shipping; tests about unusual amounts build a second sheet
 * on the stack. Requests pile up within a test, so checks use indexes or a size taken before.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_text.h"
#include "deal_room_fixture.h"
#include "features/pactoras/widgets/room/settlement_sheet.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Keeps one sheet open for the whole test. The base fixture provides the window, host, navigator,
// container and backend, so its SetUp has to run before this one uses them, and its TearDown comes
// last, once the overlays are closed.
class SettlementSheetTest : public DealRoomTest {
protected:
    static constexpr QByteArrayView settlePath = "api/v7/pactora/settle";

    void SetUp() override {
        DealRoomTest::SetUp();
        // Qt reports a widget as visible only when its ancestors are shown too, so without this
        // shown() would answer false even for rows the sheet displays.
        window->show();
        signInAndSettle();
        PactoraGroup deal = frameKitDeal();
        // These amounts let the expected figures be worked out by hand: the fee is 2% of the
        // price, here 20, so a full refund comes to 1000 + 230 + 20 = 1250.
        deal.agreedPrice = 1000;
        deal.agreedShipping = 230;
        // The task is stored and not awaited, because the sheet has to stay open while the test
        // works on it. The repeated payout test awaits it after the sheet has closed.
        showing.emplace(showSettlementSheet(navigator, *container, deal));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
        sheet = qobject_cast<SettlementSheet*>(host->topOverlay());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null sheet.
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override {
        host->clearSnackBars();
        // Repeated until dismissTop returns false, so a confirmation lying above the sheet is
        // closed along with the sheet itself.
        while (host->dismissTop()) {
        }
        DealRoomTest::TearDown();
    }

    // Finds a label by object name. An absent label yields a marker text instead of a null
    // dereference, so a renamed label shows up as a failed comparison. A hidden label still yields
    // its text.
    QString text(const char* name) const {
        auto* label = sheet->findChild<ZuvaText*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // False stands for two states: the widget does not exist, or it exists but is not visible.
    bool shown(const char* name) const {
        auto* widget = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        return widget && widget->isVisible();
    }
    // The settle requests of the whole test so far, oldest first. Nothing empties the list between
    // steps.
    QList<RecordedRequest> settles() const {
        return backend.requestsTo("POST", settlePath.toByteArray());
    }
    void answer(std::initializer_list<FakeReply> replies) {
        backend.on("POST", settlePath.toByteArray(), replies);
    }
    // The type is the same string that the request carries as settlementType, such as
    // partial_refund or admin_override, and the chip's object name ends in it.
    void chip(const char* type) {
        click(sheet->findChild<QWidget*>(QStringLiteral("settlement_chip_") +
                                         QString::fromLatin1(type)));
    }
    // The refusal that makes the sheet offer a repeat: status 409 with both flags set. Its message
    // is shown word for word, in the dialog and in the snack bar after a second refusal.
    static FakeReply alreadyPaid() {
        return FakeReply::json(409, {{"alreadyPaid", true},
                                     {"canForceRetry", true},
                                     {"message", "A payout to this party already exists."}});
    }

    SettlementSheet* sheet = nullptr;
    std::optional<QCoro::Task<>> showing;
};

}  // namespace

TEST_F(SettlementSheetTest, ThePreviewFollowsTheKindAndTheFields) {
    EXPECT_EQ(text("settlement_title"), "Refund / Settlement · PA 1042");
    EXPECT_EQ(text("settlement_paid_line"),
              "Buyer paid for ₹1000 + ₹230 shipping. Preview matches the backend payout math.");
    // Empty: everything back to the buyer.
    EXPECT_EQ(text("settlement_price_label"), "New product price (₹)");
    EXPECT_EQ(sheet->sellerButton()->label(), "Seller —");
    EXPECT_FALSE(sheet->sellerButton()->isEnabled());
    // Nothing goes to the seller, so the buyer gets price, shipping and fee: 1000 + 230 + 20 =
    // 1250.
    EXPECT_EQ(sheet->buyerButton()->label(), "Pay Buyer ₹1250");
    EXPECT_TRUE(sheet->buyerButton()->isEnabled());

    // The letter is dropped, leaving 800 for the seller. The buyer gets the price difference and
    // the fee, 200 + 20 = 220, and 1250 - 800 - 220 = 230 is retained, the same sum as the
    // shipping.
    sheet->priceField()->setText("8a00");
    EXPECT_EQ(sheet->priceField()->text(), "800") << "digits and points only";
    EXPECT_EQ(sheet->sellerButton()->label(), "Pay Seller ₹800");
    EXPECT_EQ(sheet->buyerButton()->label(), "Pay Buyer ₹220");
    EXPECT_EQ(text("settlement_retains_value"), "₹230");
    EXPECT_EQ(text("settlement_fee_value"), "₹20");
    EXPECT_TRUE(shown("settlement_fee_value"));
    EXPECT_FALSE(shown("settlement_profit_value"));

    // Changing between the two price modes must keep the typed 800, although the label and the
    // calculation behind the rows change.
    chip("deal_change");
    EXPECT_EQ(sheet->mode(), SettlementMode::dealChange);
    EXPECT_EQ(sheet->priceField()->text(), "800");
    EXPECT_EQ(text("settlement_price_label"), "New deal amount — price (₹)");
    // The expected value comes from the calculation function, rounded to whole rupees, so this
    // checks that the row is wired to it and not the arithmetic itself.
    const SettlementCalculation change = calculateDealChange(1000, 230, 800);
    EXPECT_EQ(text("settlement_seller_value"),
              QStringLiteral("₹%1").arg(qRound64(change.sellerReceives)));

    chip("admin_override");
    EXPECT_FALSE(shown("settlement_price"));
    // 700 + 600 = 1300 is 50 more than the 1250 available. The profit row shows the loss as -50,
    // while the retained row stops at 0. An override shows the profit row and hides the fee row,
    // the reverse of a partial refund.
    sheet->sellerField()->setText("700");
    sheet->buyerField()->setText("600");
    EXPECT_EQ(text("settlement_retains_value"), "₹0");
    EXPECT_EQ(text("settlement_profit_value"), "₹-50");
    EXPECT_EQ(sheet->profitColour(), &ZuvaTokens::magma);
    EXPECT_FALSE(shown("settlement_fee_value"));
    // The extra point passes the character filter, but the text is no number. With the seller at 0
    // and the buyer at 600, 1250 - 600 = 650 is left, so the colour changes back from the one used
    // for a loss.
    sheet->sellerField()->setText("1.2.3");
    EXPECT_EQ(sheet->sellerButton()->label(), "Seller —") << "unreadable counts 0";
    EXPECT_EQ(sheet->profitColour(), &ZuvaTokens::voltageDeep);

    // Rounding decides the button: 0.4 is nothing, 0.5 one rupee.
    sheet->buyerField()->setText("0.4");
    EXPECT_FALSE(sheet->buyerButton()->isEnabled());
    sheet->buyerField()->setText("0.5");
    EXPECT_TRUE(sheet->buyerButton()->isEnabled());
    EXPECT_EQ(sheet->buyerButton()->label(), "Pay Buyer ₹1");
}

// The limit is the deal's own price and includes it: 1200 is refused and disables both buttons,
// while 1000 clears the error and can be paid. Both modes that use the price field go through the
// same steps.
TEST_F(SettlementSheetTest, APriceAboveTheDealsIsRefused) {
    for (const char* kind : {"partial_refund", "deal_change"}) {
        SCOPED_TRACE(kind);
        chip(kind);
        sheet->priceField()->setText("1200");
        EXPECT_TRUE(shown("settlement_price_error"));
        EXPECT_EQ(text("settlement_price_error"), "New price cannot exceed ₹1000");
        EXPECT_FALSE(sheet->sellerButton()->isEnabled());
        EXPECT_FALSE(sheet->buyerButton()->isEnabled());
        sheet->priceField()->setText("1000");
        EXPECT_FALSE(shown("settlement_price_error"));
        EXPECT_TRUE(sheet->sellerButton()->isEnabled());
    }
}

TEST_F(SettlementSheetTest, AnOverrideNeedsANote) {
    chip("admin_override");
    sheet->sellerField()->setText("700");
    // A note made of spaces counts as missing. The seller's 700 is entered first, so that the
    // button is enabled and the note is what stops the payout.
    sheet->noteField()->setText("   ");
    click(sheet->sellerButton());
    EXPECT_EQ(snackBar(), "An admin note is required for an override.");
    EXPECT_TRUE(settles().isEmpty());

    answer({FakeReply::json(200, {{"success", true}, {"message", "Settled"}})});
    sheet->noteField()->setText("  split agreed on call ");
    // Awaiting settle directly means that the reply has been handled before the request is
    // checked. The whole body is compared, so a missing or extra key fails too, and the note has
    // to arrive without its outer spaces.
    test::await(sheet->settle("seller", 700));
    ASSERT_EQ(settles().size(), 1);
    EXPECT_EQ(settles()[0].json(), (Json{{"paID", 1042},
                                         {"userType", "seller"},
                                         {"amount", 700},
                                         {"settlementType", "admin_override"},
                                         {"isAdminOverride", true},
                                         {"settlementNote", "split agreed on call"}}));
}

TEST_F(SettlementSheetTest, ARepeatedPayoutAsksOnceBeforeItIsForced) {
    sheet->priceField()->setText("800");
    answer({alreadyPaid()});
    click(sheet->sellerButton());
    // The submitting state must already be set when the click returns, and it locks the other
    // party's button as well. Otherwise a second payout could start while the first still waits
    // for its answer.
    EXPECT_TRUE(sheet->isSubmitting());
    EXPECT_FALSE(sheet->buyerButton()->isEnabled());
    // The dialog lies above the sheet as a second overlay, so a count of 2 means that it is open
    // and 1 that the sheet alone is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 2; }));
    auto* dialog = host->topOverlay();
    EXPECT_EQ(dialog->findChild<ZuvaText*>("already_paid_text")->text(),
              "A payout to this party already exists.\n\nSend ANOTHER ₹800 to the seller anyway?");
    click(dialog->findChild<ZuvaButton*>("already_paid_cancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    // Cancelling sends nothing more. The refused request stays on record as index 0, so the next
    // click adds index 1 and its forced repeat index 2.
    EXPECT_EQ(settles().size(), 1);

    // Confirmed: the same body, forced; refused again, no second offer.
    answer({alreadyPaid(), alreadyPaid()});
    click(sheet->sellerButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 2; }));
    // Both replies carry the same flags, so what holds back a second offer is that the request was
    // already forced, not a different answer from the server.
    click(host->topOverlay()->findChild<ZuvaButton*>("already_paid_confirm"));
    // Both conditions are needed: the third request can be on record while its reply is still
    // being handled, and the snack bar and overlay count are settled only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settles().size() == 3 && !sheet->isSubmitting(); }));
    // The forced body has to equal the refused one with force added and nothing else changed, so
    // that the party, amount and kind the user confirmed are the ones sent again.
    Json forced = settles()[1].json();
    forced["force"] = true;
    EXPECT_EQ(settles()[2].json(), forced);
    EXPECT_EQ(settles()[1].json(), (Json{{"paID", 1042},
                                         {"userType", "seller"},
                                         {"amount", 800},
                                         {"settlementType", "partial_refund"}}));
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_EQ(snackBar(), "A payout to this party already exists.");

    host->clearSnackBars();
    // An empty object has no message to quote, so the text falls back to the status code.
    answer({FakeReply::json(500, Json::object())});
    test::await(sheet->settle("buyer", 220));
    EXPECT_EQ(snackBar(), "Settlement failed (500)");

    host->clearSnackBars();
    answer({FakeReply::json(200, {{"success", true}, {"message", "Settled"}})});
    click(sheet->sellerButton());
    // Success closes the sheet itself, without a dismissal from the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    EXPECT_EQ(snackBar(), "Settled ₹800 to seller ✓");
    // Shows that the task handed out by showSettlementSheet really finishes once its sheet is
    // gone. It is moved out of the optional because awaiting consumes it.
    test::await(std::move(*showing));
}

TEST_F(SettlementSheetTest, ARefusedCharacterLeavesTheFieldShowingWhatIsComputed) {
    auto* input = sheet->findChild<ZuvaInput*>(QStringLiteral("settlement_price"));
    ASSERT_NE(input, nullptr);
    auto* editor = qobject_cast<QLineEdit*>(input->editor());
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // Keys go to the line edit itself, since setText on the controller would bypass the way from
    // editor to controller and back. If the refused minus stayed in the editor, it would read -1
    // beside an offer to pay 1.
    QTest::keyClicks(editor, QStringLiteral("-1"));
    EXPECT_EQ(sheet->priceField()->text(), "1");
    EXPECT_EQ(editor->text(), "1") << "the refused minus is not shown";
    EXPECT_EQ(sheet->sellerButton()->label(), "Pay Seller ₹1");
}

// A deal whose price or shipping is no amount offers no payout and shows no
// figure worked out from it.
TEST_F(SettlementSheetTest, NoPayoutFromAPriceNoPriceCanBe) {
    // Each case spoils one amount and leaves the other valid, and the paid line has to mark the
    // right one. 1e19 lies above the largest qint64, about 9.22e18, and NaN fails every ordered
    // comparison, so a test for negative values alone would let both through.
    const struct {
        const char* name;
        std::optional<double> price;
        std::optional<double> shipping;
        const char* paidLine;
    } cases[] = {
        {"price -1", -1, 230, "Buyer paid for Invalid amount + ₹230 shipping."},
        {"price 1e19", 1e19, 230, "Buyer paid for Invalid amount + ₹230 shipping."},
        {"price 1e300", 1e300, 230, "Buyer paid for Invalid amount + ₹230 shipping."},
        {"price NaN", qQNaN(), 230, "Buyer paid for Invalid amount + ₹230 shipping."},
        {"shipping -1", 1000, -1, "Buyer paid for ₹1000 + Invalid amount shipping."},
        {"shipping NaN", 1000, qQNaN(), "Buyer paid for ₹1000 + Invalid amount shipping."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PactoraGroup deal = frameKitDeal();
        deal.agreedPrice = c.price;
        deal.agreedShipping = c.shipping;
        // This sheet is never shown, so the lambda below reads texts without asking whether they
        // are visible.
        SettlementSheet other(*container, deal);
        const auto shown = [&](const char* name) {
            return other.findChild<ZuvaText*>(QString::fromLatin1(name))->text();
        };
        EXPECT_TRUE(shown("settlement_paid_line").startsWith(QString::fromUtf8(c.paidLine)))
            << shown("settlement_paid_line").toStdString();
        // An empty field normally means a full refund, and 500 would be a valid price for a deal
        // of 1000. Both have to end without a figure, because the result also depends on the
        // spoiled deal amounts.
        for (const char* typed : {"", "500"}) {
            other.priceField()->setText(QString::fromLatin1(typed));
            EXPECT_EQ(other.sellerButton()->label(), "Seller —") << typed;
            EXPECT_EQ(other.buyerButton()->label(), "Buyer —") << typed;
            EXPECT_FALSE(other.sellerButton()->isEnabled()) << typed;
            EXPECT_FALSE(other.buyerButton()->isEnabled()) << typed;
            EXPECT_EQ(shown("settlement_buyer_value"), "Invalid amount") << typed;
            EXPECT_EQ(shown("settlement_retains_value"), "Invalid amount") << typed;
        }
    }
}

// Price and shipping at the bound of one amount: a payout worked out from
// them passes that bound and is offered, and sent, in full.
TEST_F(SettlementSheetTest, PayoutsOfADealAtTheAmountBoundAreOfferedInFull) {
    PactoraGroup deal = frameKitDeal();
    deal.agreedPrice = 1e9;
    deal.agreedShipping = 1e9;
    SettlementSheet other(*container, deal);
    other.show();
    // The fee on 1e9 is 2e7, so the full refund is 1e9 + 1e9 + 2e7 = 2020000000. In a deal change
    // the seller gets the typed price plus shipping, 2000000000, and the buyer nothing. The limit
    // of 1e9 holds for a single amount, not for such sums.
    const struct {
        SettlementMode mode;
        const char *typed, *seller, *buyer;
        qint64 sellerPaid, buyerPaid;
    } cases[] = {
        // Everything back: price, shipping and the fee.
        {SettlementMode::partialRefund, "", "Seller —", "Pay Buyer ₹2020000000", 0, 2020000000},
        {SettlementMode::dealChange, "1000000000", "Pay Seller ₹2000000000", "Buyer —", 2000000000,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seller);
        other.setMode(c.mode);
        other.priceField()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(other.sellerButton()->label().toStdString(), c.seller);
        EXPECT_EQ(other.buyerButton()->label().toStdString(), c.buyer);
        for (const auto& [button, paid] :
             {std::pair(other.sellerButton(), c.sellerPaid), {other.buyerButton(), c.buyerPaid}}) {
            EXPECT_EQ(button->isEnabled(), paid > 0);
            if (paid == 0) continue;
            // Requests of earlier cases are still on record, so the check is that exactly one was
            // added.
            const qsizetype before = settles().size();
            answer({FakeReply::json(200, {{"success", true}, {"message", "Settled"}})});
            click(button);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !other.isSubmitting(); }));
            ASSERT_EQ(settles().size(), before + 1);
            EXPECT_EQ(settles().back().json()["amount"], paid);
        }
    }
}

TEST_F(SettlementSheetTest, ATypedFigurePastAnyAmountIsNotPaidOut) {
    chip("admin_override");
    // Ten times the limit gives no offer, while the limit itself, 1000000000, is still accepted.
    sheet->sellerField()->setText("10000000000");
    EXPECT_EQ(sheet->sellerButton()->label(), "Seller —");
    EXPECT_FALSE(sheet->sellerButton()->isEnabled());
    sheet->sellerField()->setText("1000000000");
    EXPECT_EQ(sheet->sellerButton()->label(), "Pay Seller ₹1000000000");
}

// Each amount field from below nothing to past the bound of any amount, on a
// deal at that bound: what the field and the preview show, what its party's
// button offers and what a click on it sends. A figure past the bound shows
// no figure, says why in the field's own line and sends nothing.
TEST_F(SettlementSheetTest, EachAmountFieldIsHeldToTheBoundOfAnAmount) {
    PactoraGroup deal = frameKitDeal();
    deal.agreedPrice = 1e9;
    deal.agreedShipping = 230;
    SettlementSheet other(*container, deal);
    other.show();
    // An override without a note is refused, so the override cases that expect a request would
    // send none.
    other.noteField()->setText("split agreed on call");
    // Gives an empty string for a hidden or absent widget, so an empty expected error means that
    // no error line is visible.
    const auto shown = [&](const QString& name) {
        auto* widget = other.findChild<ZuvaText*>(name);
        return widget && widget->isVisible() ? widget->text() : QString();
    };
    using M = SettlementMode;
    const QString refused = "New price cannot exceed ₹1000000000";
    // Indian digit grouping: 1,00,00,00,000 is the same number as the 1000000000 in the price
    // message, which is written without separators.
    const QString sellerPast = "Amount to seller cannot exceed ₹1,00,00,00,000";
    const QString buyerPast = "Amount to buyer cannot exceed ₹1,00,00,00,000";
    // A typed minus is dropped, so -1 becomes 1 and is paid as 1. In a deal change the seller's
    // row includes the shipping: 0 gives 230 and 1000000000 gives 1000000230. One rupee past the
    // limit already turns the row into an error and sends nothing.
    const struct {
        M mode;
        const char* field;  // "price", "seller" or "buyer"; the button is its party's
        const char* typed;
        const char* shows;
        QString error;
        const char* row;  // the party's preview row
        const char* label;
        qint64 sent;  // 0: nothing is sent
    } cases[] = {
        {M::partialRefund, "price", "-1", "1", "", "₹1", "Pay Seller ₹1", 1},
        {M::partialRefund, "price", "0", "0", "", "₹0", "Seller —", 0},
        {M::partialRefund, "price", "1000000000", "1000000000", "", "₹1000000000",
         "Pay Seller ₹1000000000", 1000000000},
        {M::partialRefund, "price", "1000000001", "1000000001", refused, "Invalid amount",
         "Seller —", 0},
        {M::partialRefund, "price", "99999999999", "99999999999", refused, "Invalid amount",
         "Seller —", 0},
        {M::dealChange, "price", "-1", "1", "", "₹231", "Pay Seller ₹231", 231},
        {M::dealChange, "price", "0", "0", "", "₹230", "Pay Seller ₹230", 230},
        {M::dealChange, "price", "1000000000", "1000000000", "", "₹1000000230",
         "Pay Seller ₹1000000230", 1000000230},
        {M::dealChange, "price", "1000000001", "1000000001", refused, "Invalid amount", "Seller —",
         0},
        {M::dealChange, "price", "99999999999", "99999999999", refused, "Invalid amount",
         "Seller —", 0},
        {M::adminOverride, "seller", "-1", "1", "", "₹1", "Pay Seller ₹1", 1},
        {M::adminOverride, "seller", "0", "0", "", "₹0", "Seller —", 0},
        {M::adminOverride, "seller", "1000000000", "1000000000", "", "₹1000000000",
         "Pay Seller ₹1000000000", 1000000000},
        {M::adminOverride, "seller", "1000000001", "1000000001", sellerPast, "Invalid amount",
         "Seller —", 0},
        {M::adminOverride, "seller", "99999999999", "99999999999", sellerPast, "Invalid amount",
         "Seller —", 0},
        {M::adminOverride, "buyer", "-1", "1", "", "₹1", "Pay Buyer ₹1", 1},
        {M::adminOverride, "buyer", "0", "0", "", "₹0", "Buyer —", 0},
        {M::adminOverride, "buyer", "1000000000", "1000000000", "", "₹1000000000",
         "Pay Buyer ₹1000000000", 1000000000},
        {M::adminOverride, "buyer", "1000000001", "1000000001", buyerPast, "Invalid amount",
         "Buyer —", 0},
        {M::adminOverride, "buyer", "99999999999", "99999999999", buyerPast, "Invalid amount",
         "Buyer —", 0},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromLatin1(c.field);
        SCOPED_TRACE(field.toStdString() + " " + c.typed + " mode " + std::to_string(int(c.mode)));
        // Text survives a change of mode, so a figure left from an earlier case, such as a seller
        // amount past the limit, would spoil the rows of the next one.
        for (TextEditingController* each :
             {other.priceField(), other.sellerField(), other.buyerField()})
            each->setText({});
        other.setMode(c.mode);
        const bool buyer = field == QLatin1String("buyer");
        TextEditingController* typed = field == QLatin1String("price")    ? other.priceField()
                                       : field == QLatin1String("seller") ? other.sellerField()
                                                                          : other.buyerField();
        typed->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(typed->text().toStdString(), c.shows);
        EXPECT_EQ(shown("settlement_" + field + "_error"), c.error);
        // The price field belongs to no party by name; its cases are judged by the seller's row
        // and button.
        const QString party = buyer ? "buyer" : "seller";
        EXPECT_EQ(shown("settlement_" + party + "_value").toStdString(), c.row);
        if (c.error.isEmpty()) {
            EXPECT_NE(shown("settlement_retains_value"), "Invalid amount");
        } else {
            // No row shows a figure worked out from it, and neither party is paid.
            for (const char* row : {"seller", "buyer", "fee", "retains", "profit"}) {
                const QString value = shown(QStringLiteral("settlement_%1_value").arg(row));
                EXPECT_TRUE(value.isEmpty() || value == "Invalid amount")
                    << row << " " << value.toStdString();
            }
            EXPECT_FALSE(other.sellerButton()->isEnabled());
            EXPECT_FALSE(other.buyerButton()->isEnabled());
        }
        ZuvaButton* button = buyer ? other.buyerButton() : other.sellerButton();
        EXPECT_EQ(button->label().toStdString(), c.label);
        EXPECT_EQ(button->isEnabled(), c.sent > 0);
        const qsizetype before = settles().size();
        answer({FakeReply::json(200, {{"success", true}, {"message", "Settled"}})});
        // Disabled buttons are clicked too, to prove that nothing is sent. The submitting flag is
        // set before a click returns, so the wait below ends at once if no payout began and
        // otherwise lasts until its reply is handled.
        click(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !other.isSubmitting(); }));
        if (c.sent == 0) {
            EXPECT_EQ(settles().size(), before) << "nothing is sent";
            continue;
        }
        ASSERT_EQ(settles().size(), before + 1);
        EXPECT_EQ(settles().back().json()["amount"], c.sent);
        EXPECT_EQ(settles().back().json()["userType"], party.toStdString());
    }
}
