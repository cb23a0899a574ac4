/*
 * Takes a deal through its payment: an order is created through the client API, confirmed on the
 * sample checkout page over raw HTTP, and the deal's step is read back from its document. The
 * tests also cover confirmations that must pay nothing and payouts that an admin makes to the
 * parties. Deal 1202 starts at step 3 and moves to 4 when one of its orders is paid, so the step
 * shows whether a confirmation took effect. An order must exist before its page can be opened or
 * its form token read.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "data/models/pactora_group.h"
#include "sample/sample_backend.h"
#include "sample/sample_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class SamplePaymentsTest : public SampleTest {
protected:
    // Reads the document anew on each call, so a step compared after a request is the current one
    // and not an earlier copy.
    PactoraGroup deal(qint64 paID) {
        return PactoraGroup::fromFirestore(document(QStringLiteral("pactora_groups/%1").arg(paID)),
                                           clock);
    }
    RawReply get(const QByteArray& pathAndQuery) {
        return sendBytes("GET /" + pathAndQuery + " HTTP/1.1\r\n" + hostHeader() + "\r\n");
    }
};

}  // namespace

TEST_F(SamplePaymentsTest, AnOrderPaidOnTheCheckoutPageMovesTheDealFromItsPaymentStep) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    // Deal 1202 waits for the buyer's payment (step 3).
    ASSERT_EQ(deal(1202).step, 3);
    // The price is given in rupees and the order's amount comes back in paise: 15299.5 times 100
    // is 1529950.
    const RazorpayOrderResponse first = await(
        api.createRazorpayOrder("SkyWren", "buyer@vornex.test", "u-buyer", true, "1202", 15299.5));
    ASSERT_TRUE(first.success);
    EXPECT_EQ(first.amount, 1529950);
    // A second order for the same deal is accepted while the first is unpaid; it is used below to
    // try paying twice.
    const RazorpayOrderResponse second = await(
        api.createRazorpayOrder("SkyWren", "buyer@vornex.test", "u-buyer", true, "1202", 15299.5));
    ASSERT_TRUE(first.orderId && second.orderId);
    // Order ids tell nothing of one another: none is found by counting.
    for (const QString& id : {*first.orderId, *second.orderId}) {
        EXPECT_TRUE(id.startsWith(QLatin1String("order_"))) << id.toStdString();
        // The 6 is the length of "order_", so at least 20 characters must follow the prefix.
        EXPECT_GE(id.size() - 6, 20) << "random enough not to be guessed";
    }
    EXPECT_NE(first.orderId, second.orderId);
    // A deal of others has no order.
    EXPECT_FALSE(await(api.createRazorpayOrder("SkyWren", "b@x", "u", true, "1204", 10)).success);

    const QByteArray checkout = sample::SampleBackend::checkoutPath;
    // The description decodes to a bold tag around "kit". The page must show that tag as escaped
    // text, and the amount in paise as rupees again.
    const RawReply page = get(checkout + "?order_id=" + first.orderId->toUtf8() +
                              "&amount=1529950&name=Pactora+1202"
                              "&description=%3Cb%3Ekit%3C%2Fb%3E");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.text.contains("sample")) << page.text.toStdString();
    EXPECT_TRUE(page.text.contains("₹15299.50"));
    EXPECT_TRUE(page.text.contains("&lt;b&gt;kit&lt;/b&gt;")) << "the query is shown, never run";
    EXPECT_TRUE(page.text.contains("action=\"/sample/checkout/confirm\""));
    EXPECT_EQ(get(checkout + "?order_id=order_unknown").status, 404);

    EXPECT_EQ(payOnCheckoutPage(*first.orderId).status, 200);
    EXPECT_EQ(deal(1202).step, 4);
    // The order is paid, and the deal waits for no payment any more.
    EXPECT_EQ(payOnCheckoutPage(*first.orderId).status, 404);
    // The second order was never paid, so it is still known and gets 409 instead of 404: its deal
    // has already moved on to step 4.
    EXPECT_EQ(payOnCheckoutPage(*second.orderId).status, 409);
    EXPECT_EQ(deal(1202).step, 4);
}

// Another site's page can post a form to the service on this machine: only
// the order's own checkout page, with the token it carries, confirms.
TEST_F(SamplePaymentsTest, AConfirmationThatDoesNotComeFromTheOrdersCheckoutPagePaysNothing) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    const RazorpayOrderResponse order = await(
        api.createRazorpayOrder("SkyWren", "buyer@vornex.test", "u-buyer", true, "1202", 15299.5));
    ASSERT_TRUE(order.success && order.orderId);
    const QByteArray id = order.orderId->toUtf8();
    // Percent-encoded because it goes into a form body, where a character such as + or & would
    // otherwise change its meaning.
    const QByteArray token =
        QUrl::toPercentEncoding(checkoutFormToken(service.baseUrl(), *order.orderId));
    // With an empty token, the cases below that should send the right one would be refused for the
    // wrong reason.
    ASSERT_FALSE(token.isEmpty());
    // The headers a browser sends when the checkout page posts its own form.
    const QByteArray own =
        "Origin: http://127.0.0.1:" + QByteArray::number(QUrl(service.baseUrl()).port()) +
        "\r\nSec-Fetch-Site: same-origin\r\n";
    // The first three rows keep the page's own headers and spoil the form; the other four carry
    // the right order and token and spoil the headers. Each refusal therefore has one cause.
    const struct {
        const char* name;
        QByteArray form;
        QByteArray headers;
        int status;
    } cases[] = {
        {"a counted order id", "order_id=order_sample_1", own, 404},
        {"no token", "order_id=" + id, own, 403},
        {"a wrong token", "order_id=" + id + "&token=guess", own, 403},
        {"another site's form", "order_id=" + id + "&token=" + token,
         "Origin: https://pages.example\r\nSec-Fetch-Site: cross-site\r\n", 403},
        {"another site's origin", "order_id=" + id + "&token=" + token,
         "Origin: https://pages.example\r\n", 403},
        {"a page of no origin", "order_id=" + id + "&token=" + token, "Origin: null\r\n", 403},
        {"a neighbouring site", "order_id=" + id + "&token=" + token,
         "Sec-Fetch-Site: same-site\r\n", 403},
    };
    const QByteArray confirm = QByteArray(sample::SampleBackend::checkoutPath) + "/confirm";
    for (const auto& c : cases) {
        EXPECT_EQ(postForm(confirm, c.form, c.headers).status, c.status) << c.name;
        EXPECT_EQ(deal(1202).step, 3) << c.name;
    }
    // The same order and token still pay after all the refusals, so a refused confirmation uses up
    // neither.
    EXPECT_EQ(postForm(confirm, "order_id=" + id + "&token=" + token, own).status, 200);
    EXPECT_EQ(deal(1202).step, 4);
}

TEST_F(SamplePaymentsTest, APayoutGoesOncePerPartyUnlessForced) {
    ASSERT_TRUE(signIn(QStringLiteral("buyer")).success);
    // Tried as the buyer, who is a party to the deal but no admin.
    EXPECT_EQ(
        await(api.settlePayment(800, false, false, 1202, std::nullopt, "partial_refund", "seller"))
            .message,
        "Admin only");

    ASSERT_TRUE(signIn(QStringLiteral("admin")).success);
    // Amount, deal and kind stay the same, so the results differ only by party, by `force` and by
    // what was paid before.
    const auto pay = [&](const char* party, bool force) {
        return await(
            api.settlePayment(800, force, false, 1202, std::nullopt, "partial_refund", party));
    };
    const SettlementResult first = pay("seller", false);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.message, "Settled");
    // The repeat is refused but marked as one that can be forced, and the forced call below then
    // succeeds for the same party.
    const SettlementResult again = pay("seller", false);
    EXPECT_FALSE(again.success);
    EXPECT_TRUE(again.alreadyPaid);
    EXPECT_TRUE(again.canForceRetry);
    EXPECT_EQ(again.message, "A payout to this party already exists.");
    EXPECT_TRUE(pay("seller", true).success);
    EXPECT_TRUE(pay("buyer", false).success) << "the other party is paid on its own";
}
