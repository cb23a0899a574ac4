/*
 * Checks a payment on its way from a price in rupees to the gateway's page in the browser. The
 * first tests send order requests through the fixture's API to a fake backend, then compare the
 * recorded body and the parsed reply. The Checkout tests start from an order id and look at the
 * address handed to a recording launcher, and at the result and log entries that follow. The last
 * test runs the system launcher itself, with a handler registered for a scheme of its own. Rupees
 * become whole paise when the order is created, so checkout is given paise.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "core/services/razorpay_service.h"
#include "core/utils/number_format.h"
#include "data/models/pactora_group.h"
#include "platform/url_launcher/url_launcher.h"
#include "rest/rest_fixture.h"
#include "support/log_capture.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;

namespace {

using Outcome = platform::LaunchResult::Outcome;

TEST_F(RestTest, GatewayOrderBodyCarriesRupeesAndPaise) {
    await(api->setAuthToken(QStringLiteral("session")));
    backend.on("POST", "api/v7/rzp/orders", {FakeReply::json(200, {{"id", "order_1"}})});

    const RazorpayOrderResponse r =
        await(api->createRazorpayOrder("Hawk", "h@x.in", "u1", true, "42", 0.125));

    ASSERT_EQ(backend.requests().size(), 1);
    const RecordedRequest& sent = backend.requests()[0];
    EXPECT_EQ(sent.header("Authorization"), "Bearer session");
    // The body is compared as text, so key order and number format count as well as the values.
    // The item keeps its price in rupees, while both amounts are in paise: 0.125 * 100 = 12.5,
    // which rounds to 13.
    EXPECT_EQ(sent.body,
              R"({"amount":13,"currency":"INR","order":{"_id":"PA42_1700000000000","uid":"u1",)"
              R"("callSign":"Hawk","type":"PA","order":{"item":{"_id":"42","name":"Pactora 42",)"
              R"("price":0.125,"shipping":0,"code":"PA"},"qty":1},)"
              R"("cust":{"uid":"u1","callSign":"Hawk","email":"h@x.in"},)"
              R"("notes":{"id":"u1","callSign":"Hawk","email":"h@x.in"},)"
              R"("data":{"amount":13},"app":true},"test":true})");
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.orderId, "order_1");
    EXPECT_EQ(r.amount, 13) << "the paise sent, when the reply has no amount";

    // These prices tell rounding from truncation. 0.005 gives half a paisa and must become 1, not
    // 0. 19.99 * 100 falls just below 1999 in a double, so cutting off the fraction would send
    // 1998.
    for (const auto& [rupees, paise] : {std::pair{0.005, 1}, {1500.0, 150000}, {19.99, 1999}}) {
        await(api->createRazorpayOrder("Hawk", "h@x.in", "u1", false, "42", rupees));
        const Json body = backend.requests().back().json();
        EXPECT_EQ(body["amount"], paise) << rupees;
        EXPECT_EQ(body["order"]["data"]["amount"], paise) << rupees;
        EXPECT_EQ(body["test"], false);
    }
}

// An amount that is not finite, or beyond what 64-bit paise hold, is never
// shown as a number and never reaches the gateway.
TEST_F(RestTest, AmountsBeyondRangeAreNeitherShownNorSent) {
    await(api->setAuthToken(QStringLiteral("session")));
    // The route would answer with success, so an amount that slipped through would show up both as
    // a successful order and as a recorded request.
    backend.on("POST", "api/v7/rzp/orders", {FakeReply::json(200, {{"id", "o1"}})});
    const double inf = std::numeric_limits<double>::infinity();
    // The text 1e400 is larger than a double can hold and is read as infinity, so a stored price
    // can bring in a value that is not finite. The model then has no agreed total.
    const PactoraGroup read =
        PactoraGroup::fromFirestore({"1", "pactora_groups/1", true, {{"productPrice", "1e400"}}});
    EXPECT_EQ(read.totalAgreedPrice(), std::nullopt);
    const double readPrice = read.productPrice;
    struct Case {
        const char* name;
        double price;
        QString orderError;
    };
    // The error quotes the rupees given, not the paise. 1e20 is finite, but its 1e22 paise pass
    // the 64-bit limit of about 9.2e18. It is written out in digits, while 1e308 keeps its
    // exponent.
    const Case cases[] = {
        {"NaN", std::nan(""), "Invalid amount: NaN"},
        {"infinity", inf, "Invalid amount: Infinity"},
        {"minus infinity", -inf, "Invalid amount: -Infinity"},
        {"1e20", 1e20, "Invalid amount: 100000000000000000000.0"},
        {"1e308", 1e308, "Invalid amount: 1e+308"},
        {"the price text 1e400", readPrice, "Invalid amount: Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(agreedDealTotal(c.price, c.price), std::nullopt);
        EXPECT_EQ(numbers::groupedPrice(c.price), numbers::invalidAmount());
        EXPECT_EQ(numbers::priceWithPaise(c.price), numbers::invalidAmount());
        const RazorpayOrderResponse order =
            await(api->createRazorpayOrder("Hawk", "h@x.in", "u1", true, "42", c.price));
        EXPECT_FALSE(order.success);
        EXPECT_EQ(order.error, c.orderError);
        EXPECT_EQ(order.orderId, std::nullopt);
    }
    EXPECT_TRUE(backend.requests().isEmpty());
    // Adding two finite prices can overflow as well. The total is then empty, and the formatter
    // shows an empty total with the same text as an invalid number.
    EXPECT_EQ(numbers::groupedPrice(agreedDealTotal(1e308, 1e308)), numbers::invalidAmount());
}

TEST_F(RestTest, GatewayOrderReplies) {
    await(api->setAuthToken(QStringLiteral("session")));
    struct Case {
        const char* name;
        FakeReply reply;
        RazorpayOrderResponse expected;
    };
    // A reply field of the wrong type is reported under this prefix, as a network error, and no
    // part of the reply is kept: the order id stays empty even when the id itself was valid.
    const QString shape = QStringLiteral("Network error: TypeError: ");
    // Each expected value lists success, order id, amount in paise and error. The calls below ask
    // for 10.0 rupees, so a null amount falls back to the 1000 paise sent, while the gateway's own
    // 5000 replaces them. A null id counts as no order, but a numeric id is a type error. The HTML
    // reply fails at its first character, before any error field could be read.
    const Case cases[] = {
        {"the gateway's amount",
         FakeReply::json(200, {{"id", "o1"}, {"amount", 5000}, {"currency", "INR"}}),
         {true, "o1", 5000, std::nullopt}},
        {"amount null",
         FakeReply::json(200, {{"id", "o1"}, {"amount", nullptr}}),
         {true, "o1", 1000, std::nullopt}},
        {"amount real",
         FakeReply::json(200, {{"id", "o1"}, {"amount", 50.5}}),
         {false, std::nullopt, std::nullopt, shape + "\"amount\" is not an integer"}},
        {"id a number",
         FakeReply::json(200, {{"id", 5}}),
         {false, std::nullopt, std::nullopt, shape + "\"id\" is not text"}},
        {"currency a number",
         FakeReply::json(200, {{"id", "o1"}, {"currency", 1}}),
         {false, std::nullopt, std::nullopt, shape + "\"currency\" is not text"}},
        {"id null",
         FakeReply::json(200, {{"id", nullptr}}),
         {false, std::nullopt, std::nullopt, "Failed to create order"}},
        {"refused with error",
         FakeReply::json(400, {{"error", "Amount too small"}}),
         {false, std::nullopt, std::nullopt, "Amount too small"}},
        {"HTML refusal",
         FakeReply::text(400, "<html>"),
         {false, std::nullopt, std::nullopt,
          "Network error: FormatException: Unexpected character (at character 1)"}},
    };
    for (const Case& c : cases) {
        // The route is set again before each call, so that the call is answered with this case's
        // reply.
        backend.on("POST", "api/v7/rzp/orders", {c.reply});
        const RazorpayOrderResponse r =
            await(api->createRazorpayOrder("Hawk", "h@x.in", "u1", true, "42", 10.0));
        EXPECT_EQ(r.success, c.expected.success) << c.name;
        EXPECT_EQ(r.orderId, c.expected.orderId) << c.name;
        EXPECT_EQ(r.amount, c.expected.amount) << c.name;
        EXPECT_EQ(r.error, c.expected.error) << c.name;
    }

    // This second API never gets a token, so the call must stop before the network. The backend
    // already holds the loop's requests, hence the comparison with an earlier count instead of
    // with zero.
    const std::unique_ptr<TestableApi> signedOut = makeApi();
    const qsizetype sent = backend.requests().size();
    EXPECT_EQ(await(signedOut->createRazorpayOrder("H", "e", "u", true, "42", 1.0)).error,
              "Not authenticated");
    EXPECT_EQ(backend.requests().size(), sent);
}

// Gives each test a fresh service in test mode with one key per mode. The launcher is declared
// before the service because the service's initialiser takes it.
class Checkout : public ::testing::Test {
protected:
    RecordingUrlLauncher launcher;
    RazorpayService service{true,
                            {"rzp_test_T1234567890abcd", "rzp_live_L1234567890abcd",
                             "https://checkout.gateway.test/v1/checkout/embedded"},
                            launcher};

    // The arguments hold spaces, a plus, an at sign, an ampersand and an equals sign, which would
    // change the meaning of the query if they were not encoded. The amount is in paise.
    RazorpayPaymentResult open() {
        return service.openCheckout(129900, "a+b@x.in", "Sky Hawk", "+91 98", "order_1",
                                    "Quad & props = 2", "Pactora 42");
    }

    // Declared last, so it starts after the service is built and does not see what construction
    // might log.
    LogCapture log;
};

TEST_F(Checkout, OpensTheHostedPageWithTheModesKey) {
    const RazorpayPaymentResult opened = open();
    // Opening the page is not yet a payment, so success stays false. The order id is what tells
    // this result from a browser that failed to open, where it is empty.
    EXPECT_FALSE(opened.success);
    EXPECT_EQ(opened.orderId, "order_1");
    EXPECT_EQ(opened.message,
              "Complete the payment in your browser. The app will update when payment is "
              "confirmed.");
    // The mode is switched on the same service, so the second address shows that the key is chosen
    // at each checkout and not fixed at construction.
    service.setTestMode(false);
    EXPECT_FALSE(service.isTestMode());
    open();

    ASSERT_EQ(launcher.urls.size(), 2);
    // Spaces become plus signs, so a real plus has to be sent as %2B: "+91 98" turns into
    // %2B91+98. The brackets of the prefill names are encoded too.
    EXPECT_EQ(launcher.urls[0].toEncoded(),
              "https://checkout.gateway.test/v1/checkout/embedded?key_id=rzp_test_T1234567890abcd"
              "&order_id=order_1&amount=129900&currency=INR&name=Pactora+42"
              "&description=Quad+%26+props+%3D+2&prefill%5Bname%5D=Sky+Hawk"
              "&prefill%5Bemail%5D=a%2Bb%40x.in&prefill%5Bcontact%5D=%2B91+98");
    EXPECT_TRUE(
        launcher.urls[1].query(QUrl::FullyEncoded).startsWith("key_id=rzp_live_L1234567890abcd&"));

    // Other entries are logged besides the checkouts, so those with a mode are picked out in
    // order, one for each call to open().
    QStringList modes;
    for (const auto& context : log.contexts)
        if (context.contains("mode")) modes << context["mode"].toString();
    EXPECT_EQ(modes, (QStringList{"TEST", "LIVE"}));
    EXPECT_TRUE(log.contexts.contains(LoggerService::Context{{"isTestMode", false}}));
}

TEST_F(Checkout, ABrowserThatDoesNotOpenGivesNoOrderId) {
    struct Case {
        platform::LaunchResult launch;
        QString message;
    };
    // The launcher can decline without a reason or fail with one. Only the second adds its reason
    // to the message, and that reason is also looked for in the log.
    const Case cases[] = {
        {platform::LaunchResult::notLaunched(), "Could not open browser for payment."},
        {platform::LaunchResult::failed("no handler for https"),
         "Failed to open browser: no handler for https"},
    };
    for (const Case& c : cases) {
        launcher.next = c.launch;
        const RazorpayPaymentResult r = open();
        EXPECT_FALSE(r.success) << c.message.toStdString();
        EXPECT_EQ(r.orderId, std::nullopt) << c.message.toStdString();
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_TRUE(log.contexts.contains(LoggerService::Context{{"error", "no handler for https"}}));
}

// Stands in for the desktop's handler of one URL scheme, so nothing is opened.
class SchemeHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt calls this slot by the name given to setUrlHandler, so renaming it means changing that
    // string as well.
    void open(const QUrl& url) { opened << url; }
};

TEST(DesktopUrlLauncher, HandsValidAddressesToTheDesktop) {
    SchemeHandler handler;
    QDesktopServices::setUrlHandler(QStringLiteral("vornex-test"), &handler, "open");
    const platform::LaunchResult launched =
        platform::UrlLauncher::system().launchUrl(QUrl(QStringLiteral("vornex-test://pay?x=1")));
    // The registration holds for the whole process, so it is removed before the local handler goes
    // out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("vornex-test"));
    EXPECT_EQ(launched.outcome, Outcome::launched);
    EXPECT_EQ(handler.opened, QList<QUrl>{QUrl(QStringLiteral("vornex-test://pay?x=1"))});

    // Strict parsing rejects the space in the host and the broken escape %zz, which leaves an
    // invalid QUrl. The launcher must report that as a failure with a reason.
    const platform::LaunchResult invalid = platform::UrlLauncher::system().launchUrl(
        QUrl::fromEncoded("https://exa mple.test/%zz", QUrl::StrictMode));
    EXPECT_EQ(invalid.outcome, Outcome::failed);
    EXPECT_TRUE(invalid.failure.startsWith("Invalid URL: ")) << invalid.failure.toStdString();
}

}  // namespace

#include "payment_checkout_test.moc"
