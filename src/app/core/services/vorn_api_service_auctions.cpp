/*
 * Turns auction calls into request rows and their replies into AuctionListingsResponse or
 * ApiResponse. A row names verb, path, body and decoding; the rule handed over with it decides
 * what counts as success, which text explains a refusal and what data is kept. The rules differ on
 * purpose: some trust the status, some a "success" flag in the body, and the list readers accept
 * several JSON shapes. Most methods just build a row and return the task of record or apiResponse,
 * keeping no state; the housekeeping call instead drives _send itself, twice in order.
 */
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/services/vorn_api_request.h"
#include "core/services/vorn_api_service.h"

namespace vornex {
namespace {

using PageRule = std::function<std::optional<AuctionListingsResponse>(const api::Reply&)>;
using ReplyRule = std::function<ApiResponse(const api::Reply&)>;

// Stands in for a missing "hasMore": a page with ten or more entries is taken to have a successor,
// one with nine is taken as the last. A list that ends exactly on its tenth entry therefore still
// reports more.
constexpr std::size_t fullPage = 10;

// The page its rule reads, or the fixed text when the reply fits no rule.
std::function<AuctionListingsResponse(const api::Reply&)> auctionPage(PageRule rule,
                                                                      QString refusal) {
    // The returned function owns the rule and the text, because it runs after this one has
    // returned. It catches nothing: an exception from the rule passes through, and the fixed text
    // covers only a rule that returned no value.
    return [rule = std::move(rule), refusal = std::move(refusal)](const api::Reply& reply) {
        if (std::optional<AuctionListingsResponse> page = rule(reply)) return *page;
        return AuctionListingsResponse::failed(refusal);
    };
}

// Expects items to be an array already checked by the caller. The elements are copied, so the page
// stays valid once the reply is gone.
AuctionListingsResponse pageOf(const Json& items, bool hasMore) {
    return {true, std::vector<Json>(items.begin(), items.end()), hasMore, std::nullopt};
}

// A member of the wrong type, null included, counts as absent, so callers test one pointer.
// Nothing is copied here; use the result while the object is alive.
const Json* arrayMember(const Json& object, std::string_view key) {
    const Json* value = jsonMember(object, key);
    return value && value->is_array() ? value : nullptr;
}

// Absent or null reads as nothing.
std::optional<bool> hasMoreOf(const Json& pagination) {
    const Json* hasMore = jsonMember(pagination, "hasMore");
    if (!hasMore || hasMore->is_null()) return std::nullopt;
    // A wrong type is an error and not a missing value: "hasMore": 1 throws here, where an absent
    // one lets the caller fall back to its own default.
    if (!hasMore->is_boolean()) throw api::ReplyError(R"(TypeError: "hasMore" is not a bool)");
    return hasMore->get<bool>();
}

// Needs a 200 with an object holding a "listings" array; an empty array is a valid empty page,
// while a missing one is a refusal.
std::optional<AuctionListingsResponse> feedPage(const api::Reply& reply) {
    const Json& json = reply.json();
    if (reply.status() != 200 || !json.is_object()) return std::nullopt;
    const Json* listings = arrayMember(json, "listings");
    if (!listings) return std::nullopt;
    const Json* pagination = jsonMember(json, "pagination");
    // Once a pagination object is present the size guess is off: ten listings beside an empty
    // "pagination" give hasMore false. myAuctionsPage decides the same case the other way.
    if (pagination && pagination->is_object())
        return pageOf(*listings, hasMoreOf(*pagination).value_or(false));
    // Reached without a usable "pagination", a non-object one included: ten listings give true,
    // four give false.
    return pageOf(*listings, listings->size() >= fullPage);
}

// Accepts a bare array or an object with an "auctions" array. hasMore is fixed to false because
// the request has no page parameter, so there is no next page to ask for.
std::optional<AuctionListingsResponse> endingSoonPage(const api::Reply& reply) {
    const Json& json = reply.json();
    if (reply.status() != 200) return std::nullopt;
    if (json.is_array()) return pageOf(json, false);
    if (const Json* auctions = json.is_object() ? arrayMember(json, "auctions") : nullptr)
        return pageOf(*auctions, false);
    return std::nullopt;
}

// Accepts a bare array, judged by its size alone, or an object with "listings". It is stricter
// than feedPage about "pagination": null counts as absent, but another non-object value throws.
std::optional<AuctionListingsResponse> myAuctionsPage(const api::Reply& reply) {
    const Json& json = reply.json();
    if (reply.status() != 200) return std::nullopt;
    if (json.is_array()) return pageOf(json, json.size() >= fullPage);
    const Json* listings = json.is_object() ? arrayMember(json, "listings") : nullptr;
    if (!listings) return std::nullopt;
    std::optional<bool> hasMore;
    if (const Json* pagination = jsonMember(json, "pagination");
        pagination && !pagination->is_null()) {
        if (!pagination->is_object())
            throw api::ReplyError(R"(TypeError: "pagination" is not a JSON object)");
        hasMore = hasMoreOf(*pagination);
    }
    // The reply's own word wins over the size: ten listings with hasMore false give false, ten
    // without a hasMore give true, and four without one give false.
    return pageOf(*listings, hasMore.value_or(listings->size() >= fullPage));
}

// Keeps ApiResponse::data to its promise of being a JSON object: an array or a bare value becomes
// no data, without turning the call into a failure.
std::optional<Json> objectOf(const api::Reply& reply) {
    if (reply.isObject()) return reply.json();
    return std::nullopt;
}

// Only a literal boolean false counts. A missing "success", a 0 or the string "false" does not,
// and the type check must come before get<bool>, which throws on other types.
bool saysFailed(const api::Reply& reply) {
    const Json* success = reply.isObject() ? jsonMember(reply.json(), "success") : nullptr;
    return success && success->is_boolean() && !success->get<bool>();
}

// Judged by the status; the reply object is the data on refusal too. A reply
// that says outright that it failed is a refusal whatever its status, with its
// own "error" when it has one: a 200 may carry a refused bid.
ReplyRule statusOnly(api::SuccessTest status, api::Refusal refusal) {
    // Worked cases with ok200: 200 with {"success":false,"error":"Too low"} fails with "Too low";
    // 200 with {"success":false} fails with the refusal's text; 200 with {} succeeds. The object
    // is kept as data in each of them.
    return [status = std::move(status), refusal = std::move(refusal)](const api::Reply& reply) {
        const bool refused = saysFailed(reply);
        if (status(reply) && !refused) return ApiResponse{true, std::nullopt, objectOf(reply)};
        std::optional<QString> error = refusal.textFor(reply);
        // The reply's own "error" replaces the refusal's text only when the body said it failed; a
        // plain 400 keeps what the refusal made of it.
        if (refused)
            if (std::optional<QString> own = jsonText(reply.json(), "error")) error = own;
        return ApiResponse{false, std::move(error), objectOf(reply)};
    };
}

// A 200 is never refused with a text, even when its "success" is false.
ReplyRule flagRule(api::Refusal refusal) {
    // Callers must look at success and not at error: a 200 with "success" false fails with no
    // text. The reply object is kept as data on other statuses too, so details of a refusal can
    // still be read there.
    return [refusal = std::move(refusal)](const api::Reply& reply) {
        ApiResponse response{api::successNotFalse(reply), std::nullopt, objectOf(reply)};
        if (reply.status() != 200) response.error = refusal.textFor(reply);
        return response;
    };
}

// Keeps data only for a 200 carrying an object. With {"success":false} that is a failure with data
// and no text; another status, or a 200 holding an array, is a failure with text and no data.
ReplyRule winnerRule(api::Refusal refusal) {
    return [refusal = std::move(refusal)](const api::Reply& reply) {
        if (reply.status() == 200 && reply.isObject())
            return ApiResponse{!saysFailed(reply), std::nullopt, reply.json()};
        return ApiResponse::failed(refusal.textFor(reply));
    };
}

bool ok200Object(const api::Reply& reply) {
    return reply.status() == 200 && reply.isObject();
}

// Unwraps {"listing":{...}} to the inner object and passes a reply without such an object through
// whole, so callers get one shape. It does not check that the reply is an object itself; the row
// using it has ok200Object as its test.
api::DataRule listingOrWholeReply() {
    return {[](const api::Reply& reply) -> std::optional<Json> {
                const Json* listing = jsonMember(reply.json(), "listing");
                return listing && listing->is_object() ? *listing : reply.json();
            },
            false};
}

// Gives callers an object in either case: a bare array [a, b] becomes {"bids":[a, b]}, while an
// object is passed on as it came.
api::DataRule replyOrBids() {
    return {[](const api::Reply& reply) -> std::optional<Json> {
                if (reply.isObject()) return reply.json();
                return Json{{"bids", reply.json()}};
            },
            false};
}

const Json* memberOrNull(const api::Reply& reply, std::string_view key) {
    static const Json null;
    const Json* value = reply.isObject() ? jsonMember(reply.json(), key) : nullptr;
    return value ? value : &null;
}

// An empty filter is not sent.
std::optional<QString> unlessEmpty(const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    return value;
}

// Details, bid history, edits, cancellation and both end-date changes share this address, so a
// change here moves them together.
QString listingPath(const QString& id) {
    return "api/v7/auctions/listings/" + api::segment(id);
}

}  // namespace

QCoro::Task<AuctionListingsResponse> VornApiService::getAuctions(QString category, int page,
                                                                 std::optional<bool> type,
                                                                 QString uid) {
    // Three states: true asks for "sell", false for "buy", and an unset type leaves the side empty
    // so that no side is chosen.
    std::optional<QString> side;
    if (type) side = *type ? QStringLiteral("sell") : QStringLiteral("buy");
    return record<AuctionListingsResponse>(
        {.verb = "GET",
         .path = "api/v7/auctions/listings/page/" + api::segment(page) +
                 api::query({{"uid", uid},
                             {"isDev", QStringLiteral("false")},
                             {"type", side},
                             {"category", unlessEmpty(category)}}),
         .decode = api::Decode::bodyFirst},
        auctionPage(feedPage, "Failed to load auctions"));
}

QCoro::Task<AuctionListingsResponse> VornApiService::getEndingSoonAuctions(QString uid) {
    return record<AuctionListingsResponse>(
        {.verb = "GET",
         .path =
             "api/v7/auctions/ending-soon" + api::query({{"uid", uid},
                                                         {"limit", QStringLiteral("10")},
                                                         {"hoursRemaining", QStringLiteral("24")}}),
         .decode = api::Decode::bodyFirst},
        auctionPage(endingSoonPage, "Failed to load ending soon"));
}

QCoro::Task<AuctionListingsResponse> VornApiService::getMyAuctions(int page, QString status,
                                                                   QString uid) {
    // The page number travels in the query here, while getAuctions puts it in the path.
    return record<AuctionListingsResponse>(
        {.verb = "GET",
         .path = "api/v7/auctions/my-auctions" + api::query({{"uid", uid},
                                                             {"page", QString::number(page)},
                                                             {"status", unlessEmpty(status)}}),
         .decode = api::Decode::bodyFirst},
        auctionPage(myAuctionsPage, "Failed to load my auctions"));
}

QCoro::Task<ApiResponse> VornApiService::getAuctionDetails(QString id, QString uid) {
    return apiResponse({.verb = "GET",
                        .path = listingPath(id) + api::query({{"uid", uid}}),
                        .test = ok200Object,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed("Failed to load auction details")},
                       listingOrWholeReply());
}

// The test looks at the status alone, since replyOrBids copes with a body that is not an object;
// getAuctionDetails has to insist on one.
QCoro::Task<ApiResponse> VornApiService::getBidHistory(QString id, QString uid) {
    return apiResponse({.verb = "GET",
                        .path = listingPath(id) + "/bids" + api::query({{"uid", uid}}),
                        .test = api::ok200,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed("Failed to load bid history")},
                       replyOrBids());
}

QCoro::Task<ApiResponse> VornApiService::placeBid(QString auctionID, QString bidderID,
                                                  double amount) {
    return record<ApiResponse>({.verb = "POST",
                                .path = "api/v7/auctions/place",
                                .body =
                                    [=] {
                                        // The method is no coroutine, so its parameters end when
                                        // it returns the task. The body may be built after that,
                                        // hence the copies; capturing by reference could dangle.
                                        return Json{{"auctionID", toStd(auctionID)},
                                                    {"amount", amount},
                                                    {"bidderID", toStd(bidderID)}};
                                    },
                                .decode = api::Decode::bodyFirst},
                               statusOnly(api::ok200, api::errorOr("Failed to place bid")));
}

QCoro::Task<ApiResponse> VornApiService::withdrawBid(QString auctionBidID, QString auctionID,
                                                     QString userID) {
    return record<ApiResponse>({.verb = "POST",
                                .path = "api/v7/auctions/withdraw",
                                .body =
                                    [=] {
                                        return Json{{"auctionID", toStd(auctionID)},
                                                    {"auctionBidID", toStd(auctionBidID)},
                                                    {"userID", toStd(userID)}};
                                    },
                                .decode = api::Decode::bodyFirst},
                               flagRule(api::errorOr("Failed to withdraw bid", "Failed")));
}

QCoro::Task<ApiResponse> VornApiService::markDirectDeal(QString auctionID, QString winnerID) {
    return record<ApiResponse>(
        {.verb = "POST",
         .path = "api/v7/auctions/mark-direct",
         .body =
             [=] {
                 return Json{{"auctionID", toStd(auctionID)}, {"winnerID", toStd(winnerID)}};
             },
         .decode = api::Decode::bodyFirst},
        flagRule(api::errorOr("Failed to mark direct deal", "Failed")));
}

QCoro::Task<ApiResponse> VornApiService::getAuctionWinnerInfo(QString id, QString uid) {
    return record<ApiResponse>(
        {.verb = "GET",
         .path = "api/v7/auctions/winner/" + api::segment(id) + api::query({{"uid", uid}}),
         .decode = api::Decode::bodyFirst},
        winnerRule(api::errorOr("Failed to load winner info", "Failed")));
}

QCoro::Task<ApiResponse> VornApiService::createBuyNowOrder(QString auctionID, QString buyerID) {
    return apiResponse({.verb = "POST",
                        .path = "api/v7/auctions/buy-now/order",
                        .body =
                            [=] {
                                // Besides the ids the body carries two constants: each order made
                                // here goes out as "card" with adminTestMode off, and callers
                                // cannot choose otherwise.
                                return Json{{"auctionID", toStd(auctionID)},
                                            {"buyerID", toStd(buyerID)},
                                            {"adminTestMode", false},
                                            {"paymentMethod", "card"}};
                            },
                        .test = api::successNotFalseOnObject,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::errorOr("Failed to create order", "Failed")});
}

// Takes the same two ids as createBuyNowOrder; nothing from that call's reply is passed along.
QCoro::Task<ApiResponse> VornApiService::submitBuyNowPayment(QString auctionID, QString buyerID) {
    return apiResponse(
        {.verb = "POST",
         .path = "api/v7/auctions/buy-now/pay",
         .body =
             [=] {
                 return Json{{"auctionID", toStd(auctionID)}, {"buyerID", toStd(buyerID)}};
             },
         .test = api::successNotFalseOnObject,
         .decode = api::Decode::bodyFirst,
         .refusal = api::errorOr("Failed to submit payment", "Failed")});
}

// Accepts 201 beside 200, unlike the other operations judged by statusOnly. The body function
// returns a copy of its captured Json, so calling it again would give the same body.
QCoro::Task<ApiResponse> VornApiService::createAuction(Json auction) {
    return record<ApiResponse>(
        {.verb = "POST",
         .path = "api/v7/auctions/listings",
         .body = [auction = std::move(auction)] { return auction; },
         .decode = api::Decode::bodyFirst},
        statusOnly(api::ok200or201, api::errorOr("Failed to create auction")));
}

// Names no fallback text of its own, but a reply with "success" false still supplies its "error"
// through statusOnly.
QCoro::Task<ApiResponse> VornApiService::updateAuction(QString id, Json changes) {
    return record<ApiResponse>({.verb = "PATCH",
                                .path = listingPath(id),
                                .body = [changes = std::move(changes)] { return changes; },
                                .decode = api::Decode::bodyFirst},
                               statusOnly(api::ok200, api::Refusal{}));
}

// The lister goes in the query, as this request has no body. Adding bodyFirst would demand a JSON
// reply before the status is judged, though no data is wanted from it.
QCoro::Task<ApiResponse> VornApiService::cancelAuction(QString id, QString listerID) {
    return apiResponse({.verb = "DELETE",
                        .path = listingPath(id) + api::query({{"listerID", listerID}}),
                        .test = api::ok200,
                        .refusal = api::Refusal{}},
                       api::noData());
}

// Sends a flag to the address updateAuction uses and no date: the new end is not worked out on
// this side. setAuctionTo1Min works the same way.
QCoro::Task<ApiResponse> VornApiService::resetAuctionEndDate(QString listerID, QString id) {
    return record<ApiResponse>(
        {.verb = "PATCH",
         .path = listingPath(id),
         .body =
             [=] {
                 return Json{{"listerID", toStd(listerID)}, {"resetEndDate", true}};
             },
         .decode = api::Decode::bodyFirst},
        statusOnly(api::ok200, api::errorOr("Failed to reset end date", "Failed")));
}

QCoro::Task<ApiResponse> VornApiService::setAuctionTo1Min(QString listerID, QString id) {
    return record<ApiResponse>(
        {.verb = "PATCH",
         .path = listingPath(id),
         .body =
             [=] {
                 return Json{{"listerID", toStd(listerID)}, {"setEndTo1Min", true}};
             },
         .decode = api::Decode::bodyFirst},
        statusOnly(api::ok200, api::errorOr("Failed to update auction", "Failed")));
}

QCoro::Task<ApiResponse> VornApiService::endAuctionAdmin(QString adminID, QString auctionID) {
    return record<ApiResponse>(
        {.verb = "POST",
         .path = "api/admin/auctions/end",
         .body =
             [=] {
                 return Json{{"auctionID", toStd(auctionID)},
                             {"adminID", toStd(adminID)},
                             {"reason", "Admin force-ended"}};
             },
         .decode = api::Decode::bodyFirst},
        statusOnly(api::ok200, api::errorOr("Failed to end auction", "Failed")));
}

QCoro::Task<ApiResponse> VornApiService::triggerAuctionHousekeeping() {
    // The client may be destroyed while the first request is awaited, and the second _send is a
    // member call on it. The guarded pointer makes that visible after the wait.
    QPointer<VornApiService> self(this);
    try {
        api::Operation endRow{
            .verb = "POST", .path = "api/v7/housekeeping/endAuctions", .jsonContentType = true};
        const std::optional<api::Reply> ended = co_await _send(std::move(endRow));
        // Stops before the second request, either because no session token was held or because the
        // client is gone.
        if (!ended || !self) co_return ApiResponse::failed(api::notAuthenticatedText());
        // Sent whatever the first status was.
        api::Operation relistRow{.verb = "POST",
                                 .path = "api/v7/housekeeping/autoRelistAuctions",
                                 .jsonContentType = true};
        const std::optional<api::Reply> relisted = co_await _send(std::move(relistRow));
        // The token can vanish between the two calls. The first request has been sent by then, so
        // this failure does not mean that nothing happened. No check of self is needed, as no
        // member is used from here on.
        if (!relisted) co_return ApiResponse::failed(api::notAuthenticatedText());
        const bool success = ended->status() == 200 && relisted->status() == 200;
        // Data is filled on failure too: a 200 with {"processed":3} followed by a 500 with {}
        // gives success false, the fixed text, and {"processed":3,"relisted":null}.
        ApiResponse response{
            success, success ? std::nullopt : std::optional<QString>("Housekeeping request failed"),
            Json{{"processed", *memberOrNull(*ended, "processed")},
                 {"relisted", *memberOrNull(*relisted, "relisted")}}};
        co_return response;
    } catch (const std::exception& failure) {
        // This method calls _send directly and not through a result family, so it must turn
        // exceptions into a result itself. A failure of the second request also lands here, and
        // the first one's "processed" is then lost.
        co_return ApiResponse::failed(api::networkError(failure));
    }
}

}  // namespace vornex
