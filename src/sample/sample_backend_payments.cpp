#include <QUrlQuery>

#include "data/models/pactora_step_info.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_tokens.h"

namespace vornex::sample {

namespace {

// Whether the deal stands at a step that is paid for (the buyer's payment,
// a collateral of an exchange).
bool atPaymentStep(const SampleDeal& deal) {
    const PactoraStepInfo* info = getStepInfo(deal.step, deal.isExchange);
    return info && info->action &&
           (info->action->type == PactoraActionType::payment ||
            info->action->type == PactoraActionType::payCollateral);
}

QByteArray page(const QString& title, const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;max-width:32em;margin:3em auto;padding:0 1em}"
               "button{font-size:1.1em;padding:.6em 1.4em}</style></head><body><h1>%1</h1>%2"
               "</body></html>")
        .arg(title.toHtmlEscaped(), body)
        .toUtf8();
}

HttpResponse htmlPage(int status, const QString& title, const QString& body) {
    return HttpResponse::text(status, page(title, body), "text/html; charset=utf-8");
}

// A value of a form or a query ("a=b&c=d", "+" for spaces), decoded.
QString formValue(const QByteArray& form, const QString& key) {
    QByteArray spaced = form;
    spaced.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(spaced)).queryItemValue(key, QUrl::FullyDecoded);
}

// Compares in a time that does not tell how much of a guess was right.
bool sameSecret(const QString& given, const QString& kept) {
    const QByteArray a = given.toUtf8();
    const QByteArray b = kept.toUtf8();
    if (a.size() != b.size() || b.isEmpty()) return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) difference |= char(a[i] ^ b[i]);
    return difference == 0;
}

}  // namespace

// A browser tells where a form was posted from: only the checkout page of
// this service may confirm, never a page of another site.
bool SampleBackend::isFromOwnPage(const HttpRequest& request) const {
    if (const auto site = request.header("Sec-Fetch-Site");
        site && site->trimmed() != "same-origin")
        return false;
    const auto origin = request.header("Origin");
    if (!origin) return true;
    const QByteArray port = ':' + QByteArray::number(_server->port());
    const QByteArray value = origin->trimmed().toLower();
    return value == "http://127.0.0.1" + port || value == "http://localhost" + port ||
           value == "http://[::1]" + port;
}

// The gateway's order for a deal's card payment: recorded against the deal
// until the checkout page confirms it.
HttpResponse SampleBackend::createRazorpayOrder(Call& call) {
    const Json* amount = jsonMember(call.body, "amount");
    if (!amount || !amount->is_number_integer() || amount->get<qint64>() <= 0)
        refuse(400, QStringLiteral("\"amount\" must be a whole number of paise"));
    const Json* order = jsonMember(call.body, "order");
    const Json* inner = order && order->is_object() ? jsonMember(*order, "order") : nullptr;
    const Json* item = inner && inner->is_object() ? jsonMember(*inner, "item") : nullptr;
    const Json* id = item && item->is_object() ? jsonMember(*item, "_id") : nullptr;
    bool numbered = false;
    const qint64 paID = id && id->is_string()
                            ? QString::fromStdString(id->get<std::string>()).toLongLong(&numbered)
                            : 0;
    const SampleDeal* deal = numbered ? _world.deal(paID) : nullptr;
    if (!deal || (!call.caller->admin && !deal->isMember(call.caller->id)))
        refuse(404, QStringLiteral("Pactora not found"));
    const QString orderId = newCheckoutOrder();
    _orders.insert(orderId, paID);
    return HttpResponse::json(200, Json{{"id", toStd(orderId)}, {"amount", amount->get<qint64>()}});
}

// An order id no one can guess, and the token its checkout page's form
// carries back.
QString SampleBackend::newCheckoutOrder() {
    const QString orderId = QStringLiteral("order_") + QString::fromLatin1(randomBytes(12).toHex());
    _checkoutTokens.insert(orderId, randomToken());
    return orderId;
}

// The hosted checkout page as the browser opens it: says what it is and
// offers one button that confirms the payment.
HttpResponse SampleBackend::checkoutPage(const HttpRequest& request) const {
    const QString orderId = formValue(request.query, QStringLiteral("order_id"));
    const QString amount = formValue(request.query, QStringLiteral("amount"));
    const QString name = formValue(request.query, QStringLiteral("name"));
    const QString description = formValue(request.query, QStringLiteral("description"));
    if (!_orders.contains(orderId) && !isBuyNowOrder(orderId))
        return htmlPage(404, QStringLiteral("Unknown order"),
                        QStringLiteral("<p>The sample service has no such order.</p>"));
    bool whole = false;
    const qint64 paise = amount.toLongLong(&whole);
    const QString rupees =
        whole ? QStringLiteral("₹%1.%2").arg(paise / 100).arg(paise % 100, 2, 10, QLatin1Char('0'))
              : QString();
    return htmlPage(
        200, QStringLiteral("Sample checkout"),
        QStringLiteral("<p>This is the sample service's checkout page. No money moves: the "
                       "button confirms the payment as the gateway would.</p>"
                       "<p><b>%1</b><br>%2<br>%3</p>"
                       "<form method=\"post\" action=\"/%4/confirm\">"
                       "<input type=\"hidden\" name=\"order_id\" value=\"%5\">"
                       "<input type=\"hidden\" name=\"token\" value=\"%6\">"
                       "<button type=\"submit\">Confirm payment</button></form>")
            .arg(name.toHtmlEscaped(), description.toHtmlEscaped(), rupees.toHtmlEscaped(),
                 QString::fromLatin1(checkoutPath), orderId.toHtmlEscaped(),
                 _checkoutTokens.value(orderId).toHtmlEscaped()));
}

// The gateway told the backend the order was paid: the deal moves from its
// payment step to the next, once.
HttpResponse SampleBackend::confirmCheckout(const HttpRequest& request) {
    const auto refused = [] {
        return htmlPage(403, QStringLiteral("Not confirmed"),
                        QStringLiteral("<p>Payments are confirmed on their checkout page.</p>"));
    };
    if (!isFromOwnPage(request)) return refused();
    const QString orderId = formValue(request.body, QStringLiteral("order_id"));
    const auto token = _checkoutTokens.constFind(orderId);
    if (token == _checkoutTokens.cend())
        return htmlPage(404, QStringLiteral("Unknown order"),
                        QStringLiteral("<p>The sample service has no such order.</p>"));
    if (!sameSecret(formValue(request.body, QStringLiteral("token")), token.value()))
        return refused();
    if (isBuyNowOrder(orderId)) return confirmBuyNowOrder(orderId);
    const auto order = _orders.find(orderId);
    if (order == _orders.end())
        return htmlPage(404, QStringLiteral("Unknown order"),
                        QStringLiteral("<p>The sample service has no such order.</p>"));
    SampleDeal* deal = _world.deal(order.value());
    _orders.erase(order);
    _checkoutTokens.remove(orderId);
    if (!deal || !atPaymentStep(*deal))
        return htmlPage(409, QStringLiteral("Nothing to pay"),
                        QStringLiteral("<p>The deal is no longer waiting for this payment.</p>"));
    deal->step += 1;
    SampleWorld::touch(*deal, _clock.now());
    publish(*deal);
    return htmlPage(
        200, QStringLiteral("Payment confirmed"),
        QStringLiteral("<p>Pactora %1 is paid. Go back to the app.</p>").arg(deal->paID));
}

// An administrator's payout of a settled deal: one per party, another only
// when forced.
HttpResponse SampleBackend::settle(Call& call) {
    if (!call.caller->admin) refuse(403, QStringLiteral("Admin only"));
    const SampleDeal& deal = dealFor(call);
    const QString userType = call.text("userType");
    if (userType != QLatin1String("seller") && userType != QLatin1String("buyer"))
        refuse(400, QStringLiteral("\"userType\" must be seller or buyer"));
    if (call.integer("amount") <= 0) refuse(400, QStringLiteral("\"amount\" must be above 0"));
    const Json* force = jsonMember(call.body, "force");
    const bool forced = force && force->is_boolean() && force->get<bool>();
    const QString payee = QStringLiteral("%1/%2").arg(deal.paID).arg(userType);
    if (_payouts.contains(payee) && !forced)
        return HttpResponse::json(409, Json{{"alreadyPaid", true},
                                            {"canForceRetry", true},
                                            {"message", "A payout to this party already exists."}});
    _payouts.insert(payee);
    return HttpResponse::json(200, Json{{"success", true}, {"message", "Settled"}});
}

}  // namespace vornex::sample
