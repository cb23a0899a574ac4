#include <gtest/gtest.h>

#include <QScrollArea>

#include "core/config/app_config.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/razorpay_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/chat_model.h"
#include "deal_room_fixture.h"
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/payment_sheet.h"
#include "features/settings/providers/settings_provider.h"
#include "support/recording_clipboard.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The checkout address's query as a form sends it.
QMap<QString, QString> formQuery(const QUrl& url) {
    QMap<QString, QString> items;
    const auto decode = [](QString part) {
        // A plus is turned into a space before the percent signs are decoded. The other way round,
        // the %2B of a phone number would first become a plus and then a space.
        return QUrl::fromPercentEncoding(part.replace('+', ' ').toUtf8());
    };
    // Split while still fully encoded, so an ampersand or equals sign inside a value cannot be
    // taken for a separator.
    for (const QString& item : url.query(QUrl::FullyEncoded).split('&')) {
        const qsizetype equals = item.indexOf('=');
        // A repeated key keeps its last value. An item without an equals sign has index -1 and
        // ends up as both key and value.
        items[decode(item.left(equals))] = decode(item.mid(equals + 1));
    }
    return items;
}

class PaymentSheetTest : public DealRoomTest {
protected:
    static constexpr QByteArrayView stepPath = "api/v7/pactora/step";
    static constexpr QByteArrayView orderPath = "api/v7/rzp/orders";

    void SetUp() override {
        DealRoomTest::SetUp();
        // The overrides are placed here so that the sheet, which each test creates later, meets
        // the recording launcher and these checkout settings.
        container->overrideWith(urlLauncherProvider,
                                [this](Ref&) -> platform::UrlLauncher* { return &launcher; });
        container->overrideWith(razorpayCheckoutConfigProvider, [](Ref&) {
            return RazorpayCheckoutConfig{"rzp_test_key", "rzp_live_key",
                                          "http://127.0.0.1:9/checkout"};
        });
        backend.on("PATCH", stepPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
        // The order amount is in paise and matches the card total for 1000 plus 250: 1270 with the
        // 2 percent fee, 1308.10 with the 3 percent charge, so 130810.
        backend.on("POST", orderPath.toByteArray(),
                   {FakeReply::json(200, {{"id", "order_1"}, {"amount", 130810}})});
        window->show();
    }
    void TearDown() override {
        host->clearSnackBars();
        // Closes overlays until none is left. An open sheet holds the container and a callback
        // into this fixture, so it has to go before the base teardown.
        while (host->dismissTop()) {
        }
        DealRoomTest::TearDown();
    }

    // An empty agreed price or shipping means that nothing was agreed. The product price then
    // matters as the fallback, and step 3 is the one at which the buyer pays.
    static PactoraGroup deal(std::optional<double> agreed, std::optional<double> shipping,
                             double productPrice = 0, qint64 step = 3) {
        PactoraGroup d = frameKitDeal();
        d.agreedPrice = agreed;
        d.agreedShipping = shipping;
        d.productPrice = productPrice;
        d.step = step;
        return d;
    }
    PaymentBottomSheet* open(const PactoraGroup& d) {
        sheet = new PaymentBottomSheet(*container, d,
                                       {"m1", "skyhawk", "asha@example.in", "+919800000000"},
                                       [this] { ++completions; });
        // Keeps the task of the shown sheet for as long as the sheet is open. A new opening
        // replaces the task of the one before.
        showing.emplace(host->showModalBottomSheet(sheet, {.scrollControlled = true}));
        // Expects exactly one overlay, so a sheet left open by an earlier case makes this wait
        // fail.
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
        return sheet;
    }
    void closeSheet() {
        host->dismissTop();
        // Objects waiting for deferred deletion are destroyed now instead of at some later event
        // loop turn. Do not use the sheet pointer between this call and the next open().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString text(const char* name) const {
        auto* label = sheet->findChild<ZuvaText*>(QString::fromLatin1(name));
        // A label that does not exist gives a marker with its name, which sets it apart from a
        // label with empty text. Some tests expect this marker on purpose.
        return label ? label->text() : QStringLiteral("<none: %1>").arg(QLatin1String(name));
    }
    bool shown(const char* name) const {
        auto* widget = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        // Visible in Qt's sense, so every ancestor must be shown too, the window included. A
        // missing widget counts as not shown.
        return widget && widget->isVisible();
    }
    // Null when no button has the name, so callers need to be sure that the sheet is in the state
    // that has it.
    ZuvaButton* button(const char* name) const {
        return sheet->findChild<ZuvaButton*>(QString::fromLatin1(name));
    }
    // A deal of the signed-in user, live, as the sheet compares it.
    PactoraGroup liveDealAt(qint64 step, firestore::Map more = {}) {
        firestore::Map fields{{"buyerCallSign", "skyhawk"},  {"sellerCallSign", "fpvking"},
                              {"productTitle", "Frame kit"}, {"agreedPrice", 1000.0},
                              {"agreedShipping", 250.0},     {"step", step}};
        // The extra fields come last and so override the defaults above.
        for (auto& [key, value] : more) fields[key] = value;
        liveDeal(1042, fields);
        signInAndSettle();
        // The subscription is stored in the fixture so that the provider stays live after this
        // returns; the sheet's later comparison reads the same provider.
        kept = keep(pactoraGroupProvider(QStringLiteral("1042")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return liveStep() == step; }));
        // The outer value is the provider's state and the inner one the optional deal. Both are
        // present only because the wait above has seen the step.
        return container->read(pactoraGroupProvider(QStringLiteral("1042"))).value().value();
    }
    std::optional<qint64> liveStep() {
        const auto v = container->read(pactoraGroupProvider(QStringLiteral("1042")));
        // No value while the provider is loading, and none when there is no such deal, so a
        // comparison with a step number is simply false.
        return v.hasValue() && v.value() ? std::optional(v.value()->step) : std::nullopt;
    }
    void storeTestMode(bool on) {
        auto prefs = preferences();
        prefs->setValue(QString::fromLatin1(razorpayTestModeOverrideKey), on);
        // Writes the setting out at once, so that another settings object over the same storage
        // can read it. Call this before the sheet is opened.
        prefs->sync();
    }
    // Hides the base fixture's method of the same name, so that the view constants above can be
    // passed directly.
    QList<RecordedRequest> sent(QByteArrayView method, QByteArrayView path) const {
        return backend.requestsTo(method.toByteArray(), path.toByteArray());
    }

    RecordingUrlLauncher launcher;
    RecordingClipboard clipboard;
    // Set by open(), or by a test that finds the sheet on the host. It does not own the sheet.
    PaymentBottomSheet* sheet = nullptr;
    std::optional<QCoro::Task<QVariant>> showing;
    // Counts the sheet's completion callback, which must run for a confirmed payment and not for a
    // failed one.
    int completions = 0;
    Subscription kept;
};

}  // namespace

TEST_F(PaymentSheetTest, TheBreakdownShowsWhatTheBuyerPaysByEachMethod) {
    // The fee is 2 percent of the price without shipping and the gateway charge 3 percent of the
    // UPI total: 1000 + 250 + 20 = 1270, then 38.10 on top gives 1308.10. Single lines show paise
    // while totals are rounded to rupees, so 1575.90 appears as ₹1576.
    const struct {
        std::optional<double> agreed;
        std::optional<double> shipping;
        double product;
        const char *price, *ship, *fee, *feeLine, *upiTotal, *pg, *pgLine, *cardTotal;
    } cases[] = {
        {1000, 250, 0, "₹1000.00", "₹250.00", "₹20.00", "2% of ₹1000", "₹1270", "₹38.10",
         "3% of ₹1270", "₹1308"},
        // No agreed price: the product's; no shipping: none.
        {std::nullopt, std::nullopt, 1500, "₹1500.00", "₹0.00", "₹30.00", "2% of ₹1500", "₹1530",
         "₹45.90", "3% of ₹1530", "₹1576"},
        {10001, std::nullopt, 0, "₹10001.00", "₹0.00", "₹200.02", "2% of ₹10001", "₹10201",
         "₹306.03", "3% of ₹10201", "₹10507"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        open(deal(c.agreed, c.shipping, c.product));
        EXPECT_FALSE(shown("payment_test_mode"));
        EXPECT_EQ(text("payment_price_value"), c.price);
        EXPECT_EQ(text("payment_shipping_value"), c.ship);
        EXPECT_EQ(text("payment_fee_value"), c.fee);
        EXPECT_EQ(text("payment_fee_line"), c.feeLine);
        // The gateway line belongs to the card method alone, so it is hidden until the method is
        // switched.
        EXPECT_FALSE(shown("payment_pg_value"));
        EXPECT_EQ(text("payment_total_value"), c.upiTotal);
        EXPECT_EQ(button("payment_upi_pay")->label(), QStringLiteral("Pay ") + c.upiTotal);
        EXPECT_EQ(text("payment_upi_note_text"), "No payment gateway charges with UPI!");

        // Switching recalculates in the same sheet; nothing is reopened between the two sets of
        // checks.
        click(sheet->methodButton(PaymentMethod::creditCard));
        EXPECT_EQ(sheet->method(), PaymentMethod::creditCard);
        EXPECT_TRUE(shown("payment_pg_value"));
        EXPECT_EQ(text("payment_pg_value"), c.pg);
        EXPECT_EQ(text("payment_pg_line"), c.pgLine);
        EXPECT_EQ(text("payment_total_value"), c.cardTotal);
        EXPECT_EQ(button("payment_card_pay")->label(), QStringLiteral("Pay ") + c.cardTotal);
        EXPECT_FALSE(shown("payment_upi_content"));
        closeSheet();
    }
}

// A price or shipping no amount can be: no fee or total is worked out from
// it, and there is nothing to pay.
TEST_F(PaymentSheetTest, NoFeeNoTotalAndNoPayButtonFromAPriceNoPriceCanBe) {
    // The fee depends on the price alone, so a bad shipping amount spoils the total but leaves the
    // fee at ₹20.00. The prices cover a negative, 1e19, which is beyond a 64-bit integer, a huge
    // but finite double, and NaN.
    const struct {
        std::optional<double> agreed;
        double shipping;
        const char *price, *ship, *fee, *feeLine;
    } cases[] = {
        {-1, 250, "Invalid amount", "₹250.00", "Invalid amount", nullptr},
        {1e19, 250, "Invalid amount", "₹250.00", "Invalid amount", nullptr},
        {1e300, 250, "Invalid amount", "₹250.00", "Invalid amount", nullptr},
        {qQNaN(), 250, "Invalid amount", "₹250.00", "Invalid amount", nullptr},
        {1000, -1, "₹1000.00", "Invalid amount", "₹20.00", "2% of ₹1000"},
        {1000, qQNaN(), "₹1000.00", "Invalid amount", "₹20.00", "2% of ₹1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.agreed.value_or(-99) << " + " << c.shipping);
        open(deal(c.agreed, c.shipping));
        EXPECT_EQ(text("payment_price_value"), c.price);
        EXPECT_EQ(text("payment_shipping_value"), c.ship);
        EXPECT_EQ(text("payment_fee_value"), c.fee);
        // A null fee line in the table means that the label must not exist at all, which text()
        // reports through its marker.
        EXPECT_EQ(text("payment_fee_line"), c.feeLine ? QString::fromUtf8(c.feeLine)
                                                      : QStringLiteral("<none: payment_fee_line>"));
        EXPECT_EQ(text("payment_total_value"), "Invalid amount");
        EXPECT_FALSE(shown("payment_upi_pay"));
        // The card method must not bring a pay button or a gateway line back, since it builds on
        // the same invalid total.
        click(sheet->methodButton(PaymentMethod::creditCard));
        EXPECT_EQ(text("payment_pg_value"), "Invalid amount");
        EXPECT_EQ(text("payment_pg_line"), "<none: payment_pg_line>");
        EXPECT_EQ(text("payment_total_value"), "Invalid amount");
        EXPECT_FALSE(shown("payment_card_pay"));
        closeSheet();
    }
    // Checked once after all the cases: none of them may have created an order.
    EXPECT_TRUE(sent("POST", orderPath).isEmpty());
}

// Price and shipping up to the bound of one amount: the total worked out from
// them passes that bound and is still the deal's total, shown whole in the
// room's header, the deals list and the sheet, and paid in full.
TEST_F(PaymentSheetTest, ADealAtTheAmountBoundShowsAndPaysItsWholeTotal) {
    // Worked through for the first row: 1e9 + 1e9 + a fee of 2e7 is 2020000000, and 3 percent of
    // that brings the card total to 2080600000 rupees. In paise that is 208060000000, far beyond
    // 32 bits. The list groups digits the Indian way and the header does not group them.
    const struct {
        double agreed, shipping;
        const char *header, *row, *upiTotal, *copied, *cardTotal;
        qint64 cardPaise;
    } cases[] = {
        {1e9, 1e9, "₹ 2020000000", "₹2,02,00,00,000", "₹2020000000", "2020000000.00", "₹2080600000",
         208060000000},
        {1e9, 0, "₹ 1020000000", "₹1,02,00,00,000", "₹1020000000", "1020000000.00", "₹1050600000",
         105060000000},
        {5e8, 1e9, "₹ 1510000000", "₹1,51,00,00,000", "₹1510000000", "1510000000.00", "₹1555300000",
         155530000000},
    };
    signInAndSettle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upiTotal);
        // One deal feeds the header, the list row and the sheet, so any disagreement comes from
        // how each works out or formats the total.
        const PactoraGroup d = deal(c.agreed, c.shipping);
        EXPECT_EQ(CollapsiblePactoraHeader::amountText(d).toStdString(), c.header);
        EXPECT_EQ(ZuvaPaRow::viewOf(ChatModel::fromPactoraGroup(d, std::nullopt), std::nullopt,
                                    false, Clock::system())
                      .amount.toStdString(),
                  c.row);

        open(d);
        EXPECT_EQ(text("payment_total_value"), c.upiTotal);
        ASSERT_TRUE(sheet->upiPayButton()->isVisible());
        EXPECT_EQ(sheet->upiPayButton()->label(), QStringLiteral("Pay ") + c.upiTotal);
        click(sheet->upiPayButton());
        EXPECT_EQ(text("payment_step2_value"), QStringLiteral("₹") + c.copied);
        // The copied amount has two decimals and no currency sign or grouping, unlike the total on
        // the button.
        click(sheet->findChild<QWidget*>(QStringLiteral("payment_step2_copy")));
        EXPECT_EQ(clipboard.text(), c.copied);
        host->clearSnackBars();

        click(sheet->methodButton(PaymentMethod::creditCard));
        EXPECT_EQ(text("payment_total_value"), c.cardTotal);
        ASSERT_TRUE(sheet->cardPayButton()->isVisible());
        EXPECT_EQ(sheet->cardPayButton()->label(), QStringLiteral("Pay ") + c.cardTotal);
        // Orders pile up over the cases, so the count is taken just before paying and only the
        // newest order is read.
        const qsizetype before = sent("POST", orderPath).size();
        // Awaiting the method directly, instead of clicking, makes sure the order request is
        // finished before it is checked.
        test::await(sheet->payByCard());
        ASSERT_EQ(sent("POST", orderPath).size(), before + 1);
        EXPECT_EQ(sent("POST", orderPath).back().json()["amount"], c.cardPaise);
        closeSheet();
    }
}

TEST_F(PaymentSheetTest, TheUpiInstructionsCopyTheirValuesAndCloseOnAMethodChange) {
    open(deal(10001, std::nullopt));
    EXPECT_FALSE(shown("payment_instructions"));
    click(sheet->upiPayButton());
    ASSERT_TRUE(sheet->instructionsShown());
    EXPECT_TRUE(shown("payment_instructions"));
    EXPECT_FALSE(sheet->upiPayButton()->isVisible());
    // Pay only reveals the instructions under UPI. The deal's step is not touched until the user
    // says they have paid.
    EXPECT_TRUE(sent("PATCH", stepPath).isEmpty()) << "the pay button starts no payment";
    EXPECT_EQ(text("payment_step1_value"), AppConfig::instance().upiPayeeAddress);
    // The instructions give the exact amount, 10001 + 200.02, whereas the pay button shows it
    // rounded as ₹10201.
    EXPECT_EQ(text("payment_step2_value"), "₹10201.02");
    EXPECT_EQ(text("payment_step3_value"), "1042");
    EXPECT_EQ(text("payment_upi_apps_text"),
              "Use PhonePe, Google Pay, or any UPI app. PayTM may not work.");

    // The amount is copied without the rupee sign that its line shows; the address and the
    // reference are copied as displayed.
    const struct {
        const char* copy;
        QString copied;
        const char* confirmation;
    } copies[] = {
        {"payment_step1_copy", AppConfig::instance().upiPayeeAddress, "UPI ID copied to clipboard"},
        {"payment_step2_copy", "10201.02", "Amount copied to clipboard"},
        {"payment_step3_copy", "1042", "Reference copied to clipboard"},
    };
    for (const auto& c : copies) {
        // Clears the confirmation of the copy before, so the one read below belongs to this click.
        host->clearSnackBars();
        click(sheet->findChild<QWidget*>(c.copy));
        EXPECT_EQ(clipboard.text(), c.copied);
        ASSERT_NE(host->currentSnackBar(), nullptr);
        EXPECT_EQ(snackBar(), c.confirmation);
        // 1990 ms is just short of the two seconds and the next 20 ms go just past them, which
        // pins the duration from both sides.
        clock.advance(std::chrono::milliseconds(1990));
        EXPECT_NE(host->currentSnackBar(), nullptr);
        clock.advance(std::chrono::milliseconds(20));
        EXPECT_EQ(host->currentSnackBar(), nullptr) << "shown for 2 seconds";
    }

    // Another method and back: the pay button again, not the instructions.
    click(sheet->methodButton(PaymentMethod::creditCard));
    click(sheet->methodButton(PaymentMethod::upi));
    EXPECT_FALSE(sheet->instructionsShown());
    EXPECT_TRUE(sheet->upiPayButton()->isVisible());
    EXPECT_EQ(sheet->upiPayButton()->label(), "Pay ₹10201");
    click(sheet->upiPayButton());
    // The back button of the instructions leads to the same state as changing the method.
    click(button("payment_back"));
    EXPECT_FALSE(shown("payment_instructions"));

    // The help video opens in the browser; a refusal changes nothing.
    click(button("payment_help_video"));
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(launcher.urls[0].toString(), AppConfig::instance().upiHelpVideoUrl);
    // The next launch is refused. The sheet must stay open, as the single open overlay shows.
    launcher.next = platform::LaunchResult::notLaunched();
    click(button("payment_help_video"));
    EXPECT_EQ(host->openCount(), 1);
}

TEST_F(PaymentSheetTest, IHavePaidCompletesTheStepTheSheetWasOpenedAtOnce) {
    // The sheet must start from the live deal's own step, or the comparison on confirming would
    // find them different.
    const PactoraGroup live = liveDealAt(3);
    open(live);
    click(sheet->upiPayButton());
    // The window is short: the sheet scrolls to its buttons as a user would.
    auto* scroll = host->findChild<QScrollArea*>(QStringLiteral("sheetScroll"));
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(sheet->iHavePaidButton());
    click(sheet->iHavePaidButton());
    // Checked right after the click without any waiting: the sheet has to mark itself busy before
    // the click returns.
    EXPECT_TRUE(sheet->isProcessing());
    EXPECT_FALSE(sheet->iHavePaidButton()->isEnabled());
    // A second click while the first is under way. The single request and single completion below
    // show that it had no effect.
    click(sheet->iHavePaidButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    ASSERT_EQ(sent("PATCH", stepPath).size(), 1);
    // The request names the step after the one the sheet was opened at: 3 becomes 4.
    EXPECT_EQ(sent("PATCH", stepPath)[0].json()["step"], 4);
    EXPECT_EQ(completions, 1);
}

TEST_F(PaymentSheetTest, IHavePaidFailuresAreNamedAndAMovedDealIsNotSentBack) {
    PactoraGroup live = liveDealAt(3);
    // Replaces the success that SetUp scripted for this endpoint, so the confirmation is refused.
    backend.on("PATCH", stepPath.toByteArray(), {FakeReply::json(500, {{"success", false}})});
    open(live);
    click(sheet->upiPayButton());
    click(sheet->iHavePaidButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isProcessing(); }));
    EXPECT_EQ(snackBar(),
              "Failed to confirm payment: Exception: Backend API failed to update step");
    EXPECT_EQ(host->currentSnackBar()->tone(), SnackBarTone::error);
    // After a failure the sheet stays open with its button enabled again, so the user can retry,
    // and the completion callback has not run.
    EXPECT_TRUE(sheet->iHavePaidButton()->isEnabled());
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_EQ(completions, 0);

    // The administrator confirmed meanwhile: nothing is sent.
    const qsizetype before = sent("PATCH", stepPath).size();
    firestore.serverUpdate("pactora_groups/1042", {{"step", 4}});
    // Waits until the provider itself shows step 4. Confirming earlier could still compare with
    // step 3 and send the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return liveStep() == 4; }));
    host->clearSnackBars();
    // The sheet was opened at step 3 and the deal is now at 4, so confirming must stop before any
    // request and name the reason.
    test::await(sheet->confirmUpiPayment());
    EXPECT_EQ(sent("PATCH", stepPath).size(), before);
    EXPECT_EQ(snackBar(), "Failed to confirm payment: Exception: Step already updated");
    EXPECT_FALSE(sheet->isProcessing());
}

TEST_F(PaymentSheetTest, ACardPaymentOpensTheCheckoutInTestModeAndKeepsTheSheetOpen) {
    // The stored switch and the admin flag are both set before liveDealAt() signs in and the sheet
    // opens.
    storeTestMode(true);
    isAdmin = true;
    open(liveDealAt(3));
    // The badge can appear after the sheet does, so it is awaited. Waiting also ensures that the
    // mode is known before the payment starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("payment_test_mode"); }));
    click(sheet->methodButton(PaymentMethod::creditCard));
    click(sheet->cardPayButton());
    EXPECT_FALSE(sheet->cardPayButton()->isEnabled());
    // Clicked again while the button is disabled; only one order may result.
    click(sheet->cardPayButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isProcessing(); }));

    ASSERT_EQ(sent("POST", orderPath).size(), 1);
    const Json order = sent("POST", orderPath)[0].json();
    EXPECT_EQ(order["amount"], 130810);
    // The order carries the test flag and the checkout address the test key. Both have to follow
    // the same mode.
    EXPECT_EQ(order["test"], true);
    EXPECT_EQ(order["order"]["callSign"], "skyhawk");
    EXPECT_EQ(order["order"]["uid"], "m1");
    ASSERT_EQ(launcher.urls.size(), 1);
    const QMap<QString, QString> query = formQuery(launcher.urls[0]);
    EXPECT_EQ(query["key_id"], "rzp_test_key");
    EXPECT_EQ(query["order_id"], "order_1");
    EXPECT_EQ(query["amount"], "130810");
    EXPECT_EQ(query["name"], "Pactora 1042");
    EXPECT_EQ(query["description"], "Frame kit");
    EXPECT_EQ(query["prefill[name]"], "skyhawk");
    EXPECT_EQ(query["prefill[email]"], "asha@example.in");
    // The leading plus survives only if the address carries it escaped, as a bare plus would be
    // decoded to a space.
    EXPECT_EQ(query["prefill[contact]"], "+919800000000");
    EXPECT_EQ(snackBar(),
              "Complete the payment in your browser. The app will update when payment is "
              "confirmed.");
    EXPECT_EQ(host->currentSnackBar()->tone(), SnackBarTone::standard);
    EXPECT_EQ(host->openCount(), 1);
    EXPECT_TRUE(sheet->cardPayButton()->isEnabled());
    // Opening the browser does not prove a payment, so the sheet stays open, its button works
    // again and the completion callback does not run.
    EXPECT_EQ(completions, 0);

    // The same checkout service again, its test mode given anew.
    RazorpayService* checkout = sheet->checkoutService();
    // Changes the mode behind the sheet's back. Paying again must set it from the sheet, which is
    // why the service is back in test mode below.
    checkout->setTestMode(false);
    launcher.next = platform::LaunchResult::notLaunched();
    host->clearSnackBars();
    test::await(sheet->payByCard());
    EXPECT_EQ(sheet->checkoutService(), checkout);
    EXPECT_TRUE(checkout->isTestMode());
    EXPECT_EQ(snackBar(), "Payment failed: Exception: Could not open browser for payment.");
    EXPECT_EQ(host->currentSnackBar()->tone(), SnackBarTone::error);

    backend.on("POST", orderPath.toByteArray(), {FakeReply::json(500, Json::object())});
    host->clearSnackBars();
    test::await(sheet->payByCard());
    EXPECT_EQ(snackBar(), "Payment failed: Exception: Failed to create order");
    // Two launches: the successful one and the refused one. The failed order adds none, since
    // there is nothing to open without an order.
    EXPECT_EQ(launcher.urls.size(), 2);
}

TEST_F(PaymentSheetTest, TheStepActionOpensTheSheetForThePayingSide) {
    // An exchange at step 2: the seller pays Party A's collateral.
    const PactoraGroup live = liveDealAt(2, {{"isExchange", true}});
    auto* view = new ChatTabView(*container, live, QStringLiteral("seller"), true,
                                 calculateWhoseTurn(2, live),
                                 dealControls(live, QStringLiteral("seller"), false, true));
    navigator->push(view);
    settle();
    // This task finishes only after the sheet has closed, so it is kept and awaited at the end.
    // Awaiting it here would block the test.
    auto opening = view->stepHandlers()->handleStepAction(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    // The chat opened this sheet itself, so it is taken from the host instead of from open().
    sheet = qobject_cast<PaymentBottomSheet*>(host->topOverlay());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->payer().callSign, "fpvking");
    EXPECT_EQ(sheet->payer().email, "asha@example.in");
    test::await(sheet->payByCard());
    ASSERT_EQ(sent("POST", orderPath).size(), 1);
    // The order must name the seller as well, not just the payer object the sheet holds.
    EXPECT_EQ(sent("POST", orderPath)[0].json()["order"]["callSign"], "fpvking");

    // The buyer's payment: "I have paid" closes the sheet and the chat says so.
    click(sheet->methodButton(PaymentMethod::upi));
    host->clearSnackBars();
    // The order matters: confirming closes the sheet, that lets the pending step action go on, and
    // only then does the chat show its success message.
    test::await(sheet->confirmUpiPayment());
    test::await(std::move(opening));
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(snackBar(), "Payment completed successfully! ✅");
}

TEST_F(PaymentSheetTest, SignedOutNoSheetOpens) {
    const PactoraGroup d = deal(1000, 250);
    // No sign-in takes place in this test, while the deal and the buyer's step are otherwise ready
    // for payment.
    auto* view =
        new ChatTabView(*container, d, QStringLiteral("buyer"), true, calculateWhoseTurn(3, d),
                        dealControls(d, QStringLiteral("buyer"), false, true));
    navigator->push(view);
    settle();
    // Comes back by itself although nothing closes a sheet, because without a user it ends with
    // the message and opens none.
    test::await(view->stepHandlers()->showPaymentBottomSheet());
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(snackBar(), "Please sign in to complete payment");
}

// Needs no fixture: payerOf is called directly with a user, a deal and a side.
TEST(PaymentPayer, IsTheUsersSideOfTheDeal) {
    PactoraGroup deal = frameKitDeal();
    UserModel user;
    user.email = QStringLiteral("asha@example.in");
    // The contact details come from the user and the call sign from the deal's side. The user has
    // no backend id yet, so the id falls back to the deal's.
    const PaymentPayer buyer = DealStepHandlers::payerOf(user, deal, QStringLiteral("buyer"));
    EXPECT_EQ(buyer.id, "m1") << "no backend id: the deal's buyer";
    EXPECT_EQ(buyer.callSign, "skyhawk");
    // A user without a phone number gives an empty string rather than a made-up one.
    EXPECT_EQ(buyer.phone, "");
    user.mongoUserId = QStringLiteral("m-seller");
    user.phoneNumber = QStringLiteral("+91");
    // With a backend id and a phone number set, both are taken over, and the call sign changes
    // with the side.
    const PaymentPayer seller = DealStepHandlers::payerOf(user, deal, QStringLiteral("seller"));
    EXPECT_EQ(seller.id, "m-seller");
    EXPECT_EQ(seller.callSign, "fpvking");
    EXPECT_EQ(seller.phone, "+91");
}
