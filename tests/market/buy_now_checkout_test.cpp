/*
 * Follows a buy-now purchase from the split of the price into fees, through the checkout page, to
 * the page that reports the order. The UPI branch posts to the pay path and ends on the deal or
 * closes with a result; the card branch posts to the order path, opens the gateway address through
 * a recording launcher and then shows the order page. Both go through the payout sheet first. The
 * fixtures build on each other, and their overrides and replies must be in place before a page
 * that reads them is opened.
 */
#include <QUrlQuery>
#include <cmath>

#include "core/config/app_config.h"
#include "core/services/razorpay_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/market/auctions/screens/buy_now_amounts.h"
#include "features/market/auctions/screens/buy_now_checkout_screen.h"
#include "features/market/auctions/screens/order_result_screen.h"
#include "features/settings/providers/settings_provider.h"
#include "market/wallet_fixture.h"

namespace vornex::test {
namespace {

using Method = BuyNowCheckoutScreen::PaymentMethod;

// The last three fields are empty on purpose of the data alone: pay() still saves the sheet and
// goes on to the payment with them.
const Json savedWallet{{"firstName", "Asha"}, {"lastName", "Rao"}, {"phone", "+91 98450"},
                       {"address", ""},       {"city", ""},        {"pinCode", ""}};
// The last six characters, ab34cd, end up in the payment reference Vorn-BN-ab34cd.
const QString auctionId = QStringLiteral("665f1c2e9b1d4a0012ab34cd");

// A record that can be bought: available and not pending. The default price of 1000 leads to the
// totals 1,020 for UPI and 1,051 for card used throughout the tests.
AuctionPublicView buyNowRecord(double price = 1000) {
    AuctionPublicView a;
    a.id = auctionId;
    a.name = QStringLiteral("Beta95X whoop");
    a.listerCallSign = QStringLiteral("FPVKabir");
    a.buyNowPrice = price;
    a.buyNowAvailable = true;
    return a;
}

// Runs at once up to the co_await, so the page is already pushed when the call returns. The result
// is stored before closed is set, so a caller that sees closed can read it. Both pointers must
// stay valid until then.
QCoro::Task<> awaitClose(Navigator* navigator, QWidget* page, QVariant* result, bool* closed) {
    *result = co_await navigator->pushForResult(page);
    *closed = true;
}

// Fees are 2% of the price and 3% of the price with that fee, each rounded to the nearest whole,
// while the price and totals are shown cut. For 999.99 the first fee is 19.9998, shown as 20; the
// total 1019.99 shows as 1,019; 3% of it is about 30.6, shown as 31; the card total 1050.99 shows
// as 1,050. Grouping takes the last three digits and then pairs, as in 12,34,567.
TEST(BuyNowAmounts, EachAmountIsRoundedOnItsOwnAndGroupedTheIndianWay) {
    const struct {
        double price;
        const char *item, *fee, *upi, *charges, *card;
    } cases[] = {
        {1000, "1,000", "20", "1,020", "31", "1,051"},
        {50000.75, "50,000", "1,000", "51,000", "1,530", "52,530"},
        {999.99, "999", "20", "1,019", "31", "1,050"},
        {5000, "5,000", "100", "5,100", "153", "5,253"},
        {1234567, "12,34,567", "24,691", "12,59,258", "37,778", "12,97,036"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        const BuyNowAmounts a = BuyNowAmounts::of(c.price);
        EXPECT_EQ(numbers::groupedFigure(a.itemPrice), c.item);
        EXPECT_EQ(numbers::groupedFigure(a.vornFee), c.fee);
        EXPECT_EQ(numbers::groupedFigure(a.upiTotal), c.upi);
        // The UPI total and the price with the fee are two ways to the same figure and have to
        // agree.
        EXPECT_EQ(numbers::groupedFigure(a.priceWithVornFee()), c.upi);
        EXPECT_EQ(numbers::groupedFigure(a.pgFee), c.charges);
        EXPECT_EQ(numbers::groupedFigure(a.cardTotal), c.card);
    }
    EXPECT_EQ(numbers::wholeFigure(BuyNowAmounts::of(1000).upiTotal), "1020");
    // A buy-now price that is no amount: no figure of it is shown.
    for (const double price : {-1.0, 1e19, 1e300, std::nan(""), 1e9 + 1}) {
        const BuyNowAmounts a = BuyNowAmounts::of(price);
        for (const double figure : {a.itemPrice, a.vornFee, a.upiTotal, a.pgFee, a.cardTotal}) {
            EXPECT_EQ(numbers::groupedFigure(figure), "Invalid amount") << price;
            EXPECT_EQ(numbers::groupedPrice(figure), "Invalid amount") << price;
            // The ungrouped form gives an empty string here, not the wording, so it never yields
            // text in place of a number.
            EXPECT_EQ(numbers::wholeFigure(figure), "") << price;
        }
    }
    EXPECT_EQ(numbers::groupedPrice(BuyNowAmounts::of(1000).cardTotal), "₹1,051");
    EXPECT_EQ(buyNowReference(auctionId), "Vorn-BN-ab34cd");
    EXPECT_EQ(buyNowReference("a1b2"), "Vorn-BN-a1b2") << "a short id is taken whole";
}

// The checkout page over a root page (or the home screen), signed in with
// saved payout details, the gateway's page opened through a recording launcher.
class BuyNowCheckoutTest : public WalletTest {
protected:
    static constexpr QByteArrayView payPath = "api/v7/auctions/buy-now/pay";
    static constexpr QByteArrayView orderPath = "api/v7/auctions/buy-now/order";

    // The base set-up comes first because the lines after it already use the backend and the
    // container.
    void SetUp() override {
        WalletTest::SetUp();
        backend.on("GET", walletPath.toByteArray(), {FakeReply::json(200, savedWallet)});
        backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
        container->overrideWith(urlLauncherProvider, [this](Ref&) {
            return static_cast<platform::UrlLauncher*>(&launcher);
        });
        container->overrideWith(razorpayCheckoutConfigProvider, [](Ref&) {
            return RazorpayCheckoutConfig{"rzp_test_key", "rzp_live_key",
                                          "https://checkout.test/pay"};
        });
        // The lambda reads testMode only when the provider is evaluated. Once a value has been
        // read, changing the member must be followed by invalidating the provider.
        container->overrideWith(razorpayTestModeProvider, [this](Ref&) { return testMode; });
        // The two ids differ, as do the display name and the call sign, so the request and address
        // checks show which of each was used: uid-1 as the buyer and SkyWren as the prefilled
        // name.
        UserModel user;
        user.id = QStringLiteral("uid-1");
        user.mongoUserId = QStringLiteral("m1");
        user.email = QStringLiteral("asha@vornex.test");
        user.displayName = QStringLiteral("Asha Rao");
        user.callSign = QStringLiteral("SkyWren");
        user.phoneNumber = QStringLiteral("+919845000000");
        container->notifier(authProvider).setState({.user = user});
    }

    // A root page is added only when the navigator is empty, so a test can mount the home screen
    // first, or open several checkouts in turn, without growing the stack underneath.
    BuyNowCheckoutScreen* open(const AuctionPublicView& auction = buyNowRecord()) {
        if (!navigator->currentPage()) showRoot();
        page = new BuyNowCheckoutScreen(*container, auction);
        navigator->push(page);
        flush();
        return page;
    }
    // Runs the bottom button through the payout sheet, saved or dismissed.
    void pay(bool save = true) {
        click(page->submitButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() != nullptr; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return walletState().details.has_value(); }));
        flush();
        if (save) {
            click(sheet()->saveButton());
        } else {
            host->dismissTop();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        flush();
    }
    // Hidden texts are skipped and the rest joined in the order found, so one comparison covers
    // several widgets, for example the subtitles of both payment options.
    QString texts(const char* name) const {
        QStringList found;
        for (auto* text : page->findChildren<ZuvaText*>(QString::fromLatin1(name)))
            if (text->isVisibleTo(page)) found << text->text();
        return found.join(" | ");
    }
    // Gives an empty string for a hidden row as well as for one that does not exist, which is how
    // the tests check that a charge is not shown.
    QString amountOf(const char* row) const {
        auto* line = page->findChild<QWidget*>(QString::fromLatin1(row));
        auto* amount = line ? line->findChild<ZuvaText*>(QStringLiteral("buyNowAmount")) : nullptr;
        return amount && line->isVisibleTo(page) ? amount->text() : QString();
    }
    // The opened address's query, decoded.
    QHash<QString, QString> launched(int index) const {
        // A form-encoded query: "+" stands for a space.
        QString query = launcher.urls.value(index).query(QUrl::FullyEncoded);
        // QUrlQuery does not turn "+" into a space, so this is done while the query is still
        // encoded. A real plus is %2B at this point and survives, as the phone number needs.
        query.replace(u'+', QStringLiteral("%20"));
        // Stays empty when the index is past the recorded addresses, since value() then returns an
        // empty URL.
        QHash<QString, QString> items;
        for (const auto& [key, value] : QUrlQuery(query).queryItems(QUrl::FullyDecoded))
            items.insert(key, value);
        return items;
    }

    bool testMode = false;
    QPointer<BuyNowCheckoutScreen> page;
};

TEST_F(BuyNowCheckoutTest, TheMethodChangesTheBreakdownTheTotalAndTheButton) {
    open();
    EXPECT_EQ(page->scaffold()->findChild<ZuvaText*>("formSubtitle")->text(), "Beta95X whoop");
    EXPECT_FALSE(page->soldNotice()->isVisibleTo(page));
    EXPECT_EQ(texts("buyNowName"), "Beta95X whoop");
    EXPECT_EQ(texts("buyNowCallSign"), "@FPVKabir");
    EXPECT_EQ(amountOf("buyNowItemPrice"), "₹1,000");
    EXPECT_EQ(amountOf("buyNowFee"), "₹20");
    EXPECT_EQ(amountOf("buyNowPgFee"), "") << "no gateway charges for UPI";
    EXPECT_EQ(amountOf("buyNowTotal"), "₹1,020");
    // The card option names both fees together: 20 + 31 = 51.
    EXPECT_EQ(texts("buyNowOptionSubtitle"), "2% fee (₹20) | 2% + 3% PG (₹51)");
    EXPECT_EQ(page->submitButton()->label(), "I have paid ₹1,020");
    EXPECT_TRUE(page->upiPanel()->isVisibleTo(page));

    click(page->option(Method::card));
    EXPECT_EQ(page->paymentMethod(), Method::card);
    EXPECT_EQ(amountOf("buyNowPgFee"), "₹31");
    EXPECT_EQ(amountOf("buyNowTotal"), "₹1,051");
    EXPECT_EQ(page->submitButton()->label(), "Pay ₹1,051");
    EXPECT_FALSE(page->upiPanel()->isVisibleTo(page));
    navigator->pop();

    // For 5000 the fees are 100 and 3% of 5,100, which is 153, so the card option shows 253.
    open(buyNowRecord(5000));
    EXPECT_EQ(texts("buyNowOptionSubtitle"), "2% fee (₹100) | 2% + 3% PG (₹253)");
}

// A buy-now price no price can be: every figure says so and nothing is paid.
TEST_F(BuyNowCheckoutTest, NoFigureAndNoPaymentFromAPriceNoPriceCanBe) {
    for (const double price : {-1.0, 1e19, 1e300, std::nan("")}) {
        SCOPED_TRACE(price);
        open(buyNowRecord(price));
        for (const char* row : {"buyNowItemPrice", "buyNowFee", "buyNowTotal"})
            EXPECT_EQ(amountOf(row), "Invalid amount") << row;
        EXPECT_EQ(texts("buyNowOptionSubtitle"),
                  "2% fee (Invalid amount) | 2% + 3% PG (Invalid amount)");
        EXPECT_EQ(page->submitButton()->label(), "I have paid Invalid amount");
        EXPECT_FALSE(page->submitButton()->isEnabled());
        // The button is checked again for the card method, since its label is built differently
        // and it must stay disabled there too.
        click(page->option(Method::card));
        EXPECT_EQ(page->submitButton()->label(), "Pay Invalid amount");
        EXPECT_FALSE(page->submitButton()->isEnabled());
        navigator->pop();
        flush();
    }
}

// A price at the service's bound is a price: its total with the fees passes
// that bound and is still shown and paid in full.
TEST_F(BuyNowCheckoutTest, APriceAtTheBoundShowsAndPaysItsWholeTotal) {
    // The bound is 1,000,000,000 and limits the price, not the sums made from it. Adding 2% gives
    // 1,020,000,000, and 3% of that, 30,600,000, brings the card total to 1,050,600,000.
    open(buyNowRecord(numbers::maxAmount));
    EXPECT_EQ(amountOf("buyNowItemPrice"), "₹1,00,00,00,000");
    EXPECT_EQ(amountOf("buyNowTotal"), "₹1,02,00,00,000");
    EXPECT_EQ(page->submitButton()->label(), "I have paid ₹1,02,00,00,000");
    EXPECT_TRUE(page->submitButton()->isEnabled());
    click(page->option(Method::card));
    EXPECT_EQ(amountOf("buyNowTotal"), "₹1,05,06,00,000");
    EXPECT_EQ(page->submitButton()->label(), "Pay ₹1,05,06,00,000");
    EXPECT_TRUE(page->submitButton()->isEnabled());
}

TEST_F(BuyNowCheckoutTest, TheUpiDetailsAreCopiedAsTheyArePaid) {
    open();
    ASSERT_TRUE(page->upiPanel()->isVisibleTo(page));
    const QString address = AppConfig::instance().buyNowUpiPayeeAddress;
    EXPECT_FALSE(address.isEmpty());
    QStringList snackBars;
    for (ZuvaInkWell* line :
         {page->upiAddressLine(), page->upiAmountLine(), page->upiReferenceLine()}) {
        click(line);
        flush();
        snackBars << host->currentSnackBar()->message();
        // Clears the message so that the next turn of the loop reads its own snack bar and not
        // this one.
        host->clearSnackBars();
    }
    EXPECT_EQ(texts("buyNowUpiLine"), address + " | Amount: ₹1,020 | Ref: Vorn-BN-ab34cd");
    // The amount is copied as bare digits, 1020, although its line shows ₹1,020.
    EXPECT_EQ(clipboard.texts, (QStringList{address, "1020", "Vorn-BN-ab34cd"}));
    EXPECT_EQ(snackBars, (QStringList{"UPI ID copied", "Amount copied", "Reference copied"}));
}

TEST_F(BuyNowCheckoutTest, AFresherRecordShowsTheItemSoldAtOnce) {
    open();
    // The price differs from the opened record on purpose of the comparison below: name and call
    // sign follow the live record, while the total stays at 1,020.
    AuctionPublicView live = buyNowRecord(9999);
    live.name = QStringLiteral("Beta95X whoop (renamed)");
    live.listerCallSign = QStringLiteral("Kabir2");
    // Pending alone marks the item as sold; buyNowAvailable is still true in this record.
    live.buyNowPending = true;
    page->applyLiveAuction(live);
    EXPECT_TRUE(page->soldNotice()->isVisibleTo(page));
    EXPECT_EQ(texts("buyNowSoldNoticeText"), "This item has been sold and is no longer available.");
    EXPECT_EQ(page->submitButton()->label(), "Item sold");
    EXPECT_FALSE(page->submitButton()->isEnabled());
    EXPECT_EQ(texts("buyNowName"), "Beta95X whoop (renamed)");
    EXPECT_EQ(texts("buyNowCallSign"), "@Kabir2");
    EXPECT_EQ(amountOf("buyNowTotal"), "₹1,020") << "the amounts stay the opened record's";
    // Skips the address and the amount, and compares from the third part on.
    EXPECT_EQ(texts("buyNowUpiLine").section(" | ", 2), "Ref: Vorn-BN-ab34cd");
}

TEST_F(BuyNowCheckoutTest, UpiReportsOnlyTheAuctionAndTheBuyerAndHandsOnTheDeal) {
    // With the home screen mounted, open() adds no root page, and the finished payment has a tab
    // to land on.
    mount();
    open();
    pay(false);
    EXPECT_TRUE(sent("POST", payPath).isEmpty()) << "the sheet was dismissed";
    EXPECT_FALSE(page->errorNotice()->isVisibleTo(page));

    // The first reply fails with an empty error text, which makes the page fall back to "Payment
    // failed". The second names the deal as a number, 1081, which is later compared as text.
    backend.on("POST", payPath.toByteArray(),
               {FakeReply::json(400, {{"success", false}, {"error", ""}}),
                FakeReply::json(200, {{"success", true}, {"paID", 1081}})});
    pay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->errorText().has_value(); }));
    EXPECT_EQ(*page->errorText(), "Payment failed");
    EXPECT_FALSE(page->isProcessing());
    click(page->option(Method::card));
    click(page->option(Method::upi));
    EXPECT_EQ(page->errorText(), "Payment failed") << "changing the method keeps the error";
    // Compares the whole body, so a further field such as a price or a fee would fail the test.
    EXPECT_EQ(sent("POST", payPath)[0].json(),
              (Json{{"auctionID", toStd(auctionId)}, {"buyerID", "uid-1"}}));

    pay();
    // Depth 1 means the checkout has left the stack and only the home screen remains, with the
    // deal selected on its tab.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }));
    EXPECT_EQ(navigator->currentPage(), home.data());
    EXPECT_EQ(home->selectedTab(), 1);
    EXPECT_EQ(selectedDeal(), "1081");
}

TEST_F(BuyNowCheckoutTest, UpiWithoutADealClosesThePageWithTrue) {
    backend.on("POST", payPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    showRoot();
    // Pushed through awaitClose() and not open(), because the value the page closes with is only
    // handed back by pushForResult(). The page member is set by hand since pay() works on it.
    auto* checkout = new BuyNowCheckoutScreen(*container, buyNowRecord());
    page = checkout;
    QVariant result;
    bool closed = false;
    QCoro::Task<> waiting = awaitClose(navigator, checkout, &result, &closed);
    flush();
    pay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }));
    EXPECT_EQ(result, QVariant(true));
    EXPECT_EQ(snackBar(), "Payment submitted — Pactora created.");
}

TEST_F(BuyNowCheckoutTest, CardOpensTheGatewayWithTheOrdersAmountThenTheOrderPage) {
    static constexpr QByteArrayView lookupPath = "api/v7/orders/order_id/order_X";
    // The amount has a fraction so that the conversion can be seen: 1051.9 is cut to 1051 and sent
    // as 105100. Rounding would give 105200, and keeping the fraction 105190.
    backend.on("POST", orderPath.toByteArray(),
               {FakeReply::json(
                   200, {{"success", true}, {"order", {{"id", "order_X"}, {"amount", 1051.9}}}})});
    backend.on("GET", lookupPath.toByteArray(),
               {FakeReply::json(200, {{"order", {{"status", "created"}}}})});
    // Set before the page opens, so no invalidation is needed here, unlike the change further
    // down.
    testMode = true;
    open();
    click(page->option(Method::card));
    pay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "OrderResultScreen"; }));
    EXPECT_TRUE(page->isProcessing()) << "until the order page closes";
    EXPECT_EQ(page->submitButton()->label(), "Processing…");
    // adminTestMode stays false although the gateway runs in test mode: the two settings are
    // separate, and testMode only decides the key.
    EXPECT_EQ(sent("POST", orderPath)[0].json(), (Json{{"auctionID", toStd(auctionId)},
                                                       {"buyerID", "uid-1"},
                                                       {"adminTestMode", false},
                                                       {"paymentMethod", "card"}}));
    ASSERT_EQ(launcher.urls.size(), 1);
    const QHash<QString, QString> first = launched(0);
    EXPECT_EQ(first.value("amount"), "105100") << "the order's amount, cut";
    EXPECT_EQ(first.value("key_id"), "rzp_test_key");
    EXPECT_EQ(first.value("order_id"), "order_X");
    EXPECT_EQ(first.value("name"), "Vorn Buy Now");
    EXPECT_EQ(first.value("description"), "Beta95X whoop");
    EXPECT_EQ(first.value("prefill[name]"), "SkyWren");
    EXPECT_EQ(first.value("prefill[email]"), "asha@vornex.test");
    EXPECT_EQ(first.value("prefill[contact]"), "+919845000000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", lookupPath).size() == 1; }));

    navigator->pop();
    // Closing the order page is what ends the processing state and gives the button its label
    // back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isProcessing(); }));
    EXPECT_EQ(page->submitButton()->label(), "Pay ₹1,051");
    RazorpayService* checkout = page->checkoutService();

    // The page's one checkout service follows the test mode of each payment.
    testMode = false;
    container->invalidate(razorpayTestModeProvider);
    // Only one order reply was queued, so this second payment counts on the fake service giving
    // the same reply again.
    pay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "OrderResultScreen"; }));
    EXPECT_EQ(launched(1).value("key_id"), "rzp_live_key");
    // The same service object with a different key shows that the key is chosen for each payment
    // and not fixed when the service is created.
    EXPECT_EQ(page->checkoutService(), checkout);
}

TEST_F(BuyNowCheckoutTest, CardFailuresShowTheirTextAndEndProcessing) {
    // The first reply reports success but holds no order, which must count as a failure. The
    // second is complete, so that the attempt gets as far as the launcher.
    backend.on("POST", orderPath.toByteArray(),
               {FakeReply::json(200, {{"success", true}}),
                FakeReply::json(
                    200, {{"success", true}, {"order", {{"id", "order_Y"}, {"amount", 1051}}}})});
    open();
    click(page->option(Method::card));
    pay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->errorText().has_value(); }));
    EXPECT_EQ(*page->errorText(), "Exception: Failed to create order");
    EXPECT_TRUE(page->errorNotice()->isVisibleTo(page));
    EXPECT_FALSE(page->isProcessing());

    launcher.next = platform::LaunchResult::notLaunched();
    pay();
    // Waits for the second request first. The page is also not processing before that attempt
    // begins, so the next wait alone could pass too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("POST", orderPath).size() == 2; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isProcessing(); }));
    EXPECT_EQ(page->errorText(), "Exception: Could not open browser for payment.");
    // Without an opened browser no order page is pushed, and the buyer stays on the checkout.
    EXPECT_EQ(topPage(), "BuyNowCheckoutScreen");
}

// The order page over a root page, the order read from the fake service.
class OrderResultTest : public BuyNowCheckoutTest {
protected:
    static constexpr QByteArrayView lookupPath = "api/v7/orders/order_id/order_X";

    // The replies are queued before the push because the screen reads the order as it opens. It
    // returns after that first read, leaving the remaining replies for later ones. EXPECT is used
    // since ASSERT cannot be used in a function that returns a value.
    OrderResultScreen* openOrder(QList<FakeReply> replies) {
        backend.on("GET", lookupPath.toByteArray(), std::move(replies));
        showRoot();
        order = new OrderResultScreen(*container, QStringLiteral("order_X"));
        navigator->push(order);
        EXPECT_EQ(order->title(), "Order Result");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !order->isLoading(); }));
        flush();
        return order;
    }

    QPointer<OrderResultScreen> order;
};

TEST_F(OrderResultTest, OnlyAPaidOrderSaysSuccess) {
    openOrder(
        {FakeReply::json(200, {{"order", {{"status", "paid"}, {"item", {{"name", "Beta95X"}}}}}})});
    EXPECT_EQ(order->texts(), (QStringList{"Success!", "Order #order_X",
                                           "Thank you for your purchase of:", "Beta95X",
                                           "An order confirmation email has been sent to you.",
                                           "For order queries, email:"}));
    // A paid order has nothing left to check, so there is no retry button at all.
    EXPECT_FALSE(order->retryButton());
    click(order->supportButton());
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(launcher.urls[0].toString(), "mailto:" + AppConfig::instance().supportEmail);
    click(order->doneButton());
    EXPECT_EQ(topPage(), "root");

    // A name that is a number is turned into text. An item that is not an object, or no order data
    // at all, gives the general wording instead.
    EXPECT_EQ(OrderResultScreen::itemName(Json{{"order", {{"item", {{"name", 42}}}}}}), "42");
    EXPECT_EQ(OrderResultScreen::itemName(Json{{"order", {{"item", "x"}}}}), "your purchase");
    EXPECT_EQ(OrderResultScreen::itemName(std::nullopt), "your purchase");
}

TEST_F(OrderResultTest, AnUnpaidOrderIsReadAgainOnReturnAndOnRetry) {
    const QString pending = QStringLiteral(
        "Complete the payment in your browser. The app will update when payment is confirmed.");
    // A 404 is shown just like an unpaid order, with the pending text and no error, so the buyer
    // is told to finish the payment in both cases.
    for (const FakeReply& reply : {FakeReply::json(200, {{"order", {{"status", "created"}}}}),
                                   FakeReply::json(404, {{"error", "Order not found"}})}) {
        openOrder({reply});
        EXPECT_FALSE(order->texts().contains("Success!"));
        EXPECT_EQ(order->texts().mid(0, 2), (QStringList{"Order #order_X", pending}));
        navigator->pop();
    }

    openOrder(
        {FakeReply::json(200, {{"order", {{"status", "created"}}}}),
         FakeReply::json(200, {{"order", {{"status", "created"}}}}),
         FakeReply::json(200, {{"order", {{"status", "paid"}, {"item", {{"name", "Beta95X"}}}}}})});
    click(order->retryButton());
    // Two reads came from the loop above, one from opening this page and one from the retry, which
    // makes four. Both replies so far say "created".
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("GET", lookupPath).size() == 4; }));
    // Going inactive and active again stands for the buyer coming back from the browser. It
    // triggers the fifth read, which gets the "paid" reply.
    lifecycle.handleApplicationState(Qt::ApplicationInactive);
    lifecycle.handleApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->isPaid(); }));
    flush();
    EXPECT_EQ(sent("GET", lookupPath).size(), 5);
    EXPECT_EQ(
        order->texts().mid(0, 4),
        (QStringList{"Success!", "Order #order_X", "Thank you for your purchase of:", "Beta95X"}));
}

}  // namespace
}  // namespace vornex::test
