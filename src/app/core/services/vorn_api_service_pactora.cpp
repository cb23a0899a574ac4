/*
 * Turns deal actions (create, step, settle, return, close, pay and so on) into API requests and
 * their replies into typed results. Methods describe a request as an api::Operation, whose body is
 * a closure owning copies of the arguments, and pass it to flag for a yes/no answer, value for
 * parsed data or record for a result object with its own error text. settlePayment and
 * checkPactoraId await _send themselves, because they turn exceptions into results of their own.
 * The helpers at the top hold the reply rules and the body layout that several methods share.
 * Apart from sending, the service state used here is _clock, for search results and payment
 * references.
 */
#include <QDebug>
#include <QList>
#include <stdexcept>

#include "core/services/vorn_api_request.h"
#include "core/services/vorn_api_service.h"
#include "core/utils/number_format.h"
#include "data/models/model_reading.h"
#include "data/models/pactora_group.h"
#include "platform/async/clock.h"

namespace vornex {
namespace {

// An order that is refused before anything is sent.
QCoro::Task<RazorpayOrderResponse> refusedOrder(QString error) {
    // A coroutine of its own, because createRazorpayOrder is a plain function that returns a task:
    // a co_return there would turn the whole method into a coroutine. The text is taken by value
    // so that the coroutine frame owns it.
    co_return RazorpayOrderResponse::failed(std::move(error));
}

// Deal numbers that callers hold as text travel as integers. Text that is not
// one fails the request before anything is sent.
qint64 dealNumber(const QString& paID) {
    // Called from inside the body closures, so a bad number throws when the body is built and not
    // when the service method is called. The text "12a", for instance, ends in
    // std::invalid_argument.
    if (const auto number = modelread::parseWholeNumber(paID, false)) return *number;
    throw std::invalid_argument("FormatException: not a deal number: " + paID.toStdString());
}

// A flag that jsonBool can't supply counts as false, so a reply has to state success outright.
bool isTrue(const Json& object, std::string_view key) {
    return jsonBool(object, key).value_or(false);
}

// Sorts a settlement reply into three cases: settled, refused with 409, or failed. The operation
// in settlePayment sets no test, so the status is judged here.
SettlementResult settlementFrom(const api::Reply& reply) {
    // Stands in for a body that is not an object. The lookups below then find no keys, and the
    // status alone decides the result and its text.
    static const Json noObject = Json::object();
    const Json& body = reply.json().is_object() ? reply.json() : noObject;
    const int status = reply.status();
    // Both conditions are needed. A 200 whose body lacks a true "success" drops to the last case
    // and, without an "error" text, reads "Settlement failed (200)".
    if (status == 200 && isTrue(body, "success"))
        return {true, modelread::optionalText(body, "message"), false, false};
    // The two flags travel in the result for this status alone, so a caller can tell a payment
    // already made from one that may be sent again with force.
    if (status == 409)
        return {false,
                modelread::optionalText(body, "message").value_or(QStringLiteral("Already paid")),
                isTrue(body, "alreadyPaid"), isTrue(body, "canForceRetry")};
    return SettlementResult::failed(
        modelread::optionalText(body, "error")
            .value_or(QStringLiteral("Settlement failed (%1)").arg(status)));
}

// Reads a count that may be missing. Absence stays an empty optional and does not become 0, so
// "unknown" and "none" remain distinct for the caller.
std::optional<qint64> countAt(const Json& body, std::string_view key) {
    const Json* value = modelread::present(body, key);
    if (!value) return std::nullopt;
    if (const auto whole = modelread::integerOf(*value)) return whole;
    // Checked before the conversion to double, so that a text or list is reported as a ReplyError
    // naming the key. Numbers that are not whole go on to be truncated.
    if (!value->is_number())
        throw api::ReplyError("TypeError: \"" + std::string(key) + "\" is not a number");
    return modelread::truncateToInteger(value->get<double>());
}

// A value of any kind but a number makes the whole reply unusable.
std::optional<PaTotalsResponse> paTotalsFrom(const api::Reply& reply) {
    const Json& body = reply.json();
    if (!body.is_object()) return std::nullopt;
    // Missing sums become 0.0, while missing counts stay empty. A reply of {"dealTotal": 500}
    // gives 500, 0 and 0 with both counts unset.
    return PaTotalsResponse{modelread::optionalNumber(body, "dealTotal").value_or(0.0),
                            modelread::optionalNumber(body, "dealPaidTotal").value_or(0.0),
                            modelread::optionalNumber(body, "profitTotal").value_or(0.0),
                            countAt(body, "activeCount"), countAt(body, "closedCount")};
}

// A return action's reply: a body that is not JSON is no reply object, not a
// failure, so the status still names the refusal.
ReturnActionResponse parseReturnResponse(const api::Reply& reply) {
    // Parses the raw body here and does not use reply.json(), so that text such as an HTML error
    // page yields an empty optional. With status 502 the result is then "Request failed (502)".
    const std::optional<Json> body = parseJson(reply.body());
    // Points into the local body, so it is valid only within this function. Null covers both
    // unparsable text and JSON of another kind, such as a list.
    const Json* object = body && body->is_object() ? &*body : nullptr;
    if (reply.status() == 200 && object && isTrue(*object, "success")) return {true, std::nullopt};
    return ReturnActionResponse::failed(
        (object ? jsonText(*object, "error") : std::nullopt)
            .value_or(QStringLiteral("Request failed (%1)").arg(reply.status())));
}

// The shared row of the return actions after the first: the deal and the user,
// then the action's own entries in their order.
api::Operation patchReturn(Json extra, qint64 paID, QString uid) {
    // The closure takes over extra and copies the deal and user, since it is used after this
    // function has returned. No test is set: parseReturnResponse weighs the status itself.
    return {.verb = "PATCH",
            .path = QStringLiteral("api/v7/pactora/return"),
            .body = [extra = std::move(extra), paID, uid] {
                Json body{{"paID", paID}, {"uid", toStd(uid)}};
                // Written after the shared keys, so an entry named "paID" or "uid" in extra would
                // replace the shared value.
                for (const auto& [key, value] : extra.items()) body[key] = value;
                return body;
            }};
}

}  // namespace

QCoro::Task<NewPactoraResponse> VornApiService::createPactora(QString buyerID, QString initiatorID,
                                                              std::optional<double> price,
                                                              QString productID, QString sellerID,
                                                              NewPactoraOptions options) {
    return record<NewPactoraResponse>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/pactora/new"),
         .body =
             [=] {
                 Json body{{"productID", toStd(productID)},
                           {"buyerID", toStd(buyerID)},
                           {"sellerID", toStd(sellerID)},
                           {"initiatorID", toStd(initiatorID)},
                           {"appv", api::appVersion}};
                 // Left out when no price was given, which keeps "no price" apart from a price of
                 // 0.
                 if (price) body["price"] = *price;
                 // Sent even when false, unlike fromAuction below, which appears only when true.
                 body["isExchange"] = options.isExchange;
                 if (options.fromAuction) body["fromAuction"] = true;
                 if (options.auctionID) body["auctionID"] = toStd(*options.auctionID);
                 return body;
             },
         .test = api::hasKey("paID"),
         .decode = api::Decode::bodyFirst,
         .refusal = api::errorOr(QStringLiteral("Failed to create Pactora"))},
        [](const api::Reply& reply) {
            // The member is dereferenced unchecked, so this decoder depends on the hasKey("paID")
            // test above. Changing the tested key means changing this line too.
            return NewPactoraResponse{true, modelread::textForm(*reply.member("paID")),
                                      std::nullopt};
        });
}

QCoro::Task<bool> VornApiService::setPactoraStep(QString paID, qint64 newStep, QString uid,
                                                 PactoraStepOptions options) {
    return flag({.verb = "PATCH",
                 .path = QStringLiteral("api/v7/pactora/step"),
                 .body =
                     [=] {
                         // The step goes out as a number exactly as given; no range is checked
                         // here. The deal number is converted from text and may throw.
                         Json body{{"paID", dealNumber(paID)},
                                   {"uid", toStd(uid)},
                                   {"step", newStep},
                                   {"appv", api::appVersion}};
                         if (options.isAdminOverride) body["isAdminOverride"] = true;
                         // Tests whether a value was given, not whether it is true: an explicit
                         // false is sent, while an unset option leaves the key out.
                         if (options.ccPaid) body["ccPaid"] = *options.ccPaid;
                         if (options.trackingNumber)
                             body["trackingNumber"] = toStd(*options.trackingNumber);
                         if (options.carrier) body["carrier"] = toStd(*options.carrier);
                         if (options.trackingUrl) body["trackingUrl"] = toStd(*options.trackingUrl);
                         // Price and shipping travel as one object, and the price decides whether
                         // it is sent. An agreed price of 500 without shipping gives {"price":
                         // 500, "shipping": 0}; shipping without a price sends nothing.
                         if (options.agreedPrice)
                             body["agreed"] =
                                 Json{{"price", *options.agreedPrice},
                                      {"shipping", options.agreedShipping.value_or(0.0)}};
                         return body;
                     },
                 .test = api::ok200});
}

QCoro::Task<SettlementResult> VornApiService::settlePayment(qint64 amount, bool force,
                                                            bool isAdminOverride, qint64 paID,
                                                            std::optional<QString> settlementNote,
                                                            QString settlementType,
                                                            QString userType) {
    // Built without a test so that a 409 reply reaches settlementFrom, which needs its message and
    // flags.
    api::Operation row{
        .verb = "POST",
        .path = QStringLiteral("api/v7/pactora/settle"),
        .body =
            [=] {
                Json body{{"paID", paID},
                          {"userType", toStd(userType)},
                          {"amount", amount},
                          {"settlementType", toStd(settlementType)}};
                if (isAdminOverride) body["isAdminOverride"] = true;
                // An empty note is treated like no note, so the key is left out in both cases.
                if (settlementNote && !settlementNote->isEmpty())
                    body["settlementNote"] = toStd(*settlementNote);
                if (force) body["force"] = true;
                return body;
            },
        .decode = api::Decode::bodyFirst,
    };
    // Covers reading the reply as well as sending it, so an exception from settlementFrom also
    // ends as a failed result and does not reach the awaiting caller.
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(row));
        // No reply object is a separate case from a failed send: it is reported with the
        // not-authenticated text, not as a network error.
        if (!reply) co_return SettlementResult::failed(api::notAuthenticatedText());
        co_return settlementFrom(*reply);
    } catch (const std::exception&) {
        // The settlement sheet shows this text as it is.
        co_return SettlementResult::failed(QStringLiteral("Network error"));
    }
}

QCoro::Task<std::optional<PaTotalsResponse>> VornApiService::getPaTotals(QString uid) {
    // The optional is part of the value: a reply that passes the test but is not a JSON object
    // gives an empty optional, not totals of zero.
    return value<std::optional<PaTotalsResponse>>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/pactora/allwithtotals/1"),
         .body =
             [=] {
                 return Json{{"uid", toStd(uid)}, {"closed", false}};
             },
         .test = api::ok200},
        paTotalsFrom);
}

QCoro::Task<QList<PactoraGroup>> VornApiService::searchPactoras(QString firebaseIdToken,
                                                                QString query, QString uid) {
    return value<QList<PactoraGroup>>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/pactora/search"),
         .bearer = api::Bearer::firebaseIdToken(firebaseIdToken),
         .body =
             [=] {
                 return Json{{"uid", toStd(uid)}, {"q", toStd(query)}};
             },
         .test = api::ok200},
        [&clock = _clock](const api::Reply& reply) {
            // The closure holds a reference to the service's clock, not a copy, so the clock has
            // to live until the reply has been decoded.
            QList<PactoraGroup> deals;
            const Json* data = jsonMember(reply.json(), "data");
            // A reply without a "data" list counts as no matches and gives an empty list, not an
            // error.
            if (!data || !data->is_array()) return deals;
            // Entries that are not objects are skipped, and the rest keep the reply's order: two
            // deals with a null between them give a list of two.
            for (const Json& item : *data)
                if (item.is_object()) deals.append(PactoraGroup::fromApiDoc(item, clock));
            return deals;
        });
}

QCoro::Task<bool> VornApiService::recordPactoraJoin(QString firebaseIdToken, qint64 paID) {
    return flag({.verb = "POST",
                 .path = QStringLiteral("api/v7/vornex/pactora/join"),
                 .bearer = api::Bearer::firebaseIdToken(firebaseIdToken),
                 .body =
                     [=] {
                         return Json{{"paID", paID}};
                     },
                 .test = api::ok200});
}

QCoro::Task<bool> VornApiService::markPactoraRead(QString paID, QString uid) {
    return flag({.verb = "PATCH",
                 .path = QStringLiteral("api/v7/pactora/read"),
                 .body =
                     [=] {
                         // The deal number is text here and an integer in the request, so it
                         // passes through dealNumber and can throw while the body is built.
                         return Json{{"paID", dealNumber(paID)}, {"uid", toStd(uid)}};
                     },
                 .test = api::ok200});
}

QCoro::Task<bool> VornApiService::mutePactora(bool muted, QString paID) {
    return flag({.verb = "PATCH",
                 .path = QStringLiteral("api/v7/pactora/mute"),
                 .body =
                     [=] {
                         return Json{{"paID", dealNumber(paID)}, {"muted", muted}};
                     },
                 .test = api::ok200});
}

QCoro::Task<bool> VornApiService::closePactora(bool complete, qint64 paID) {
    return flag({.verb = "PATCH",
                 .path = QStringLiteral("api/v7/pactora/openclose"),
                 .body =
                     [=] {
                         // "closed" is fixed to true, so this method can't reopen a deal. The
                         // complete argument travels beside it and tells apart the two ways of
                         // closing.
                         return Json{{"paID", paID}, {"closed", true}, {"complete", complete}};
                     },
                 .test = api::sOne});
}

QCoro::Task<bool> VornApiService::deletePactora(qint64 paID, QString uid) {
    return flag({.verb = "PATCH",
                 .path = QStringLiteral("api/v7/pactora/delete"),
                 .body =
                     [=] {
                         return Json{{"paID", paID}, {"uid", toStd(uid)}};
                     },
                 .test = api::sOne});
}

QCoro::Task<bool> VornApiService::resumePactora(qint64 paID, QString uid) {
    // Accepts a wider test than closePactora and deletePactora do, sOneOrSuccess in place of sOne.
    // Sharing one test between them would change which replies count as done.
    return flag({.verb = "PATCH",
                 .path = QStringLiteral("api/v7/pactora/resume"),
                 .body =
                     [=] {
                         return Json{{"paID", paID}, {"uid", toStd(uid)}};
                     },
                 .test = api::sOneOrSuccess});
}

QCoro::Task<bool> VornApiService::adminDeletePactora(qint64 paID) {
    // Differs from deletePactora in verb and path, and names no user: the body carries the deal
    // alone.
    return flag({.verb = "DELETE",
                 .path = QStringLiteral("api/v7/pactora"),
                 .body =
                     [=] {
                         return Json{{"paID", paID}};
                     },
                 .test = api::sOne});
}

// False has several causes: no reply, a reply that fails the test, or an exception, of which the
// last is logged. A caller can't read it as proof that the check itself was answered.
QCoro::Task<bool> VornApiService::checkPactoraId(qint64 paID, QString uid) {
    api::Operation row{
        .verb = "POST",
        .path = QStringLiteral("api/v7/pactora/checkPAID"),
        .body =
            [=] {
                return Json{{"paID", paID}, {"uid", toStd(uid)}};
            },
    };
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(row));
        // The optional is tested first, so the reply is dereferenced only when there is one.
        co_return reply&& api::sOne(*reply);
    } catch (const std::exception& failure) {
        qDebug().noquote() << QStringLiteral("[VornApiService] checkPactoraId error: ") +
                                  QString::fromUtf8(failure.what());
        co_return false;
    }
}

QCoro::Task<ReturnActionResponse> VornApiService::initiateReturn(qint64 paID, QString reason,
                                                                 QString uid) {
    // The first step of a return uses POST; advancing, rejecting and approving go to the same path
    // with PATCH through patchReturn. All four read their replies with parseReturnResponse.
    return record<ReturnActionResponse>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/pactora/return"),
         .body =
             [=] {
                 return Json{{"paID", paID}, {"uid", toStd(uid)}, {"reason", toStd(reason)}};
             }},
        parseReturnResponse);
}

QCoro::Task<ReturnActionResponse> VornApiService::advanceReturnStep(qint64 paID, qint64 returnStep,
                                                                    std::optional<QString> tracking,
                                                                    QString uid) {
    // Carries no "action" entry, which is what sets an advance apart from a rejection or approval.
    // Step 2 without tracking sends paID, uid and "returnStep": 2.
    Json extra{{"returnStep", returnStep}};
    if (tracking && !tracking->isEmpty()) extra["tracking"] = toStd(*tracking);
    return record<ReturnActionResponse>(patchReturn(std::move(extra), paID, uid),
                                        parseReturnResponse);
}

QCoro::Task<ReturnActionResponse> VornApiService::rejectReturn(qint64 paID, QString rejectReason,
                                                               QString uid) {
    // The reason is sent even when empty, unlike the optional tracking text in advanceReturnStep.
    return record<ReturnActionResponse>(
        patchReturn({{"action", "reject"}, {"rejectReason", toStd(rejectReason)}}, paID, uid),
        parseReturnResponse);
}

QCoro::Task<ReturnActionResponse> VornApiService::approveReturn(qint64 paID, QString uid) {
    return record<ReturnActionResponse>(patchReturn({{"action", "approve"}}, paID, uid),
                                        parseReturnResponse);
}

QCoro::Task<RazorpayOrderResponse> VornApiService::createRazorpayOrder(QString callSign,
                                                                       QString email, QString uid,
                                                                       bool test, QString paID,
                                                                       double amount) {
    // Joins the deal and the current time in milliseconds, so a later attempt for the same deal
    // gets a new reference. Deal 42 at 1700000000000 gives "PA42_1700000000000".
    const QString reference = QStringLiteral("PA") + paID + QLatin1Char('_') +
                              QString::number(_clock.now().toMSecsSinceEpoch());
    // Converted before the request is described, so an amount with no paise value is refused
    // without sending. 499.5 rupees become 49950 paise.
    const std::optional<qint64> amountInPaise = numbers::rupeesToPaise(amount);
    if (!amountInPaise)
        return refusedOrder(QStringLiteral("Invalid amount: ") + numbers::realText(amount));
    const qint64 paise = *amountInPaise;
    return record<RazorpayOrderResponse>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/rzp/orders"),
         .body =
             [=] {
                 // The item's price stays in rupees, while both "amount" entries further down are
                 // in paise. For 499.5 rupees the request holds 499.5 here and 49950 there.
                 const Json item{{"_id", toStd(paID)},
                                 {"name", toStd(QStringLiteral("Pactora ") + paID)},
                                 {"price", amount},
                                 {"shipping", 0},
                                 {"code", "PA"}};
                 // The order's "_id" is the timed reference, while the item's "_id" is the plain
                 // deal number, kept as text and not passed through dealNumber.
                 const Json order{
                     {"_id", toStd(reference)},
                     {"uid", toStd(uid)},
                     {"callSign", toStd(callSign)},
                     {"type", "PA"},
                     {"order", {{"item", item}, {"qty", 1}}},
                     {"cust",
                      {{"uid", toStd(uid)},
                       {"callSign", toStd(callSign)},
                       {"email", toStd(email)}}},
                     {"notes",
                      {{"id", toStd(uid)}, {"callSign", toStd(callSign)}, {"email", toStd(email)}}},
                     {"data", {{"amount", paise}}},
                     {"app", true}};
                 return Json{
                     {"amount", paise}, {"currency", "INR"}, {"order", order}, {"test", test}};
             },
         .test = api::hasKey("id"),
         .decode = api::Decode::bodyFirst,
         .refusal = api::errorOr(QStringLiteral("Failed to create order"))},
        [paise](const api::Reply& reply) {
            // In paise, unlike the method's argument of the same name. The requested amount stands
            // when the reply gives none.
            std::optional<qint64> amount = paise;
            if (const Json* given = modelread::present(reply.json(), "amount")) {
                // An amount in the reply replaces the requested one. If it is present but not an
                // integer, decoding fails and does not fall back to the requested amount.
                amount = modelread::integerOf(*given);
                if (!amount) throw api::ReplyError("TypeError: \"amount\" is not an integer");
            }
            reply.text("currency");  // must be text when present, though not kept
            return RazorpayOrderResponse{true, reply.text("id"), amount, std::nullopt};
        });
}

}  // namespace vornex
