#include <QPointer>
#include <functional>
#include <optional>
#include <utility>

#include "core/constants/trending_searches.h"
#include "core/services/vorn_api_request.h"
#include "core/services/vorn_api_service.h"
#include "data/models/model_reading.h"

namespace vornex {
namespace {

constexpr int pageFullSize = 10;
constexpr int trendingLimit = 10;

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

Json boolOrNull(std::optional<bool> value) {
    return value ? Json(*value) : Json(nullptr);
}

bool objectAt200(const api::Reply& reply) {
    return reply.status() == 200 && reply.isObject();
}

bool arrayAt200(const api::Reply& reply) {
    return reply.status() == 200 && reply.json().is_array();
}

MarketListingsResponse listingsPage(const api::Reply& reply) {
    QList<MarketListing> listings;
    for (const Json& element : reply.json()) listings << MarketListing::fromJson(element);
    const bool hasMore = listings.size() >= pageFullSize;
    return {true, std::move(listings), hasMore, std::nullopt};
}

// The listing pages share their reply rule; only the row differs.
api::Operation listingsRow(QString path, std::function<Json()> body, QString refusal) {
    return {.verb = "PATCH",
            .path = std::move(path),
            .body = std::move(body),
            .test = arrayAt200,
            .decode = api::Decode::bodyFirst,
            .refusal = api::fixed(std::move(refusal))};
}

ApiResponse combinedFeedPage(const api::Reply& reply) {
    const Json& json = reply.json();
    const auto page = [](Json items, bool hasMore) {
        return ApiResponse{true, std::nullopt,
                           Json{{"items", std::move(items)}, {"hasMore", hasMore}}};
    };
    const auto fullPage = [](const Json& items) {
        return items.is_array() && items.size() >= pageFullSize;
    };
    if (reply.status() == 404) return page(Json::array(), false);
    if (reply.status() == 200 && json.is_array()) return page(json, fullPage(json));
    if (reply.status() != 200 || !json.is_object())
        return ApiResponse::failed(QStringLiteral("Failed to load combined feed"));

    const Json* items = modelread::present(json, "items");
    if (!items) items = modelread::present(json, "listings");
    const Json itemsOrEmpty = items ? *items : Json::array();
    const Json* pagination = jsonMember(json, "pagination");
    if (!pagination || !pagination->is_object()) return page(itemsOrEmpty, fullPage(itemsOrEmpty));
    const Json* hasMore = modelread::present(*pagination, "hasMore");
    if (hasMore && !hasMore->is_boolean())
        throw api::ReplyError("TypeError: \"pagination\".\"hasMore\" is not a truth value");
    return page(itemsOrEmpty, hasMore && hasMore->get<bool>());
}

}  // namespace

QCoro::Task<ApiResponse> VornApiService::getCombinedFeed(bool isAdmin, int page,
                                                         std::optional<QString> search, QString uid,
                                                         std::optional<bool> type,
                                                         std::optional<QString> category) {
    const QString query = search.value_or(QString()).trimmed();
    const bool searching = !query.isEmpty();
    const bool filtering = !category.value_or(QString()).trimmed().isEmpty();
    const QString base = QStringLiteral("api/v9/market/combined");
    if (searching && !filtering) {
        return record<ApiResponse>(
            {.verb = "PATCH",
             .path = base + QStringLiteral("/search/page/") + api::segment(page),
             .body =
                 [=] {
                     return Json{{"uid", toStd(uid)},        {"q", toStd(query)},
                                 {"type", boolOrNull(type)}, {"category", textOrNull(category)},
                                 {"appv", api::appVersion},  {"isDev", false},
                                 {"isAdmin", isAdmin}};
                 },
             .decode = api::Decode::bodyFirst},
            combinedFeedPage);
    }
    return record<ApiResponse>(
        {.verb = "PATCH",
         .path = base + (filtering ? QStringLiteral("/search/filter/") : QStringLiteral("/page/")) +
                 api::segment(page),
         .body =
             [=] {
                 return Json{{"uid", toStd(uid)},
                             {"type", boolOrNull(type)},
                             {"category", textOrNull(category)},
                             {"search", toStd(search.value_or(QString()))},
                             {"appv", api::appVersion},
                             {"isDev", false},
                             {"isAdmin", isAdmin}};
             },
         .decode = api::Decode::bodyFirst},
        combinedFeedPage);
}

QCoro::Task<MarketListingsResponse> VornApiService::getMarketListings(
    int page, std::optional<QString> search, bool vezazAzev, QString uid, std::optional<bool> type,
    std::optional<QString> category) {
    QString path;
    if (!search.value_or(QString()).isEmpty() || !category.value_or(QString()).isEmpty())
        path = QStringLiteral("api/v7/market/search/filter/");
    else if (!type)
        path = QStringLiteral("api/v7/market/listings/all/page/");
    else
        path = QStringLiteral("api/v7/market/listings/page/");
    return record<MarketListingsResponse>(listingsRow(
                                              path + api::segment(page),
                                              [=] {
                                                  return Json{
                                                      {"uid", toStd(uid)},
                                                      {"type", boolOrNull(type)},
                                                      {"search", toStd(search.value_or(QString()))},
                                                      {"category", textOrNull(category)},
                                                      {"vezazAzev", vezazAzev},
                                                      {"appv", api::appVersion},
                                                      {"isDev", false},
                                                      {"isAdmin", false}};
                                              },
                                              QStringLiteral("Failed to load listings")),
                                          listingsPage);
}

QCoro::Task<MarketListingsResponse> VornApiService::getBookmarkedListings(int page, QString uid) {
    return record<MarketListingsResponse>(
        listingsRow(
            QStringLiteral("api/v7/bookmark/market/page/") + api::segment(page),
            [=] {
                return Json{{"uid", toStd(uid)}};
            },
            QStringLiteral("Failed to load bookmarks")),
        listingsPage);
}

QCoro::Task<MarketListingsResponse> VornApiService::getMyStoreActive(QString uid) {
    return record<MarketListingsResponse>(
        listingsRow(
            QStringLiteral("api/v7/market/store/active/page/") + api::segment(1),
            [=] {
                return Json{{"uid", toStd(uid)}, {"appv", api::appVersion}};
            },
            QStringLiteral("Failed to load active listings")),
        listingsPage);
}

QCoro::Task<MarketListingsResponse> VornApiService::getMyStoreInactive(QString uid) {
    return record<MarketListingsResponse>(
        listingsRow(
            QStringLiteral("api/v7/market/store/inactive/page/") + api::segment(1),
            [=] {
                return Json{{"uid", toStd(uid)}, {"appv", api::appVersion}};
            },
            QStringLiteral("Failed to load inactive listings")),
        listingsPage);
}

QCoro::Task<MarketListingsResponse> VornApiService::getSellerStoreListings(int page, QString slug,
                                                                           QString uid) {
    return record<MarketListingsResponse>(
        listingsRow(
            QStringLiteral("api/v7/market/store/listings/slug/page/") + api::segment(page),
            [=] {
                return Json{{"uid", toStd(uid)}, {"slug", toStd(slug)}, {"appv", api::appVersion}};
            },
            QStringLiteral("Failed to load seller listings")),
        listingsPage);
}

QCoro::Task<MarketListingResponse> VornApiService::getMarketListing(QString id, QString uid) {
    return record<MarketListingResponse>(
        {.verb = "PATCH",
         .path = QStringLiteral("api/v7/market/listings/") + api::segment(id),
         .body =
             [=] {
                 return Json{{"uid", toStd(uid)}};
             },
         .decode = api::Decode::bodyFirst},
        // The reply's "e" names a refusal; a null "e" is none.
        [](const api::Reply& reply) {
            if (!api::noErrorKeys({"e"})(reply)) {
                const Json* object = reply.decodedObject();
                return MarketListingResponse::failed(
                    (object ? jsonText(*object, "e") : std::nullopt)
                        .value_or(QStringLiteral("Listing not found")));
            }
            return MarketListingResponse{true, MarketListing::fromJson(reply.json()), std::nullopt};
        });
}

QCoro::Task<BookmarkToggleResponse> VornApiService::toggleBookmark(bool bookmark, QString postID,
                                                                   QString uid) {
    return record<BookmarkToggleResponse>(
        {.verb = "PATCH",
         .path = QStringLiteral("api/v7/bookmark/market/") + api::segment(uid),
         .body =
             [=] {
                 return Json{{"bookmark", bookmark}, {"postID", toStd(postID)}};
             },
         .test = api::sD,
         .decode = api::Decode::bodyFirst,
         .refusal = api::errorOr(QStringLiteral("Failed to update bookmark"))},
        [](const api::Reply&) {
            return BookmarkToggleResponse{true, std::nullopt};
        });
}

QCoro::Task<ApiResponse> VornApiService::createListing(Json listing) {
    return apiResponse({.verb = "POST",
                        .path = QStringLiteral("api/v7/market/listings"),
                        .body = [=] { return listing; },
                        .test = api::ok200or201,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::errorOr(QStringLiteral("Failed to create listing"))},
                       api::replyObjectAlways());
}

QCoro::Task<ApiResponse> VornApiService::editListing(QString id, Json changes) {
    return apiResponse({.verb = "PATCH",
                        .path = QStringLiteral("api/v7/market/listings/") + api::segment(id),
                        .body = [=] { return changes; },
                        // A 200 that says {"success": false} is a refusal too.
                        .test = api::successNotFalse,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::errorOr(QStringLiteral("Failed to edit listing"))},
                       api::replyObjectAlways());
}

QCoro::Task<ApiResponse> VornApiService::markListingSold(QString id, bool sold, QString uid) {
    return editListing(std::move(id), Json{{"uid", toStd(uid)}, {"sold", sold}});
}

QCoro::Task<ApiResponse> VornApiService::repostListing(QString id) {
    return apiResponse({.verb = "PATCH",
                        .path = QStringLiteral("api/v7/market/listings/repost/") + api::segment(id),
                        .test = api::ok200},
                       api::noData());
}

QCoro::Task<ApiResponse> VornApiService::deleteListing(QString id) {
    return apiResponse({.verb = "DELETE",
                        .path = QStringLiteral("api/v7/market/listings/") + api::segment(id),
                        .test = api::ok200},
                       api::noData());
}

QCoro::Task<ApiResponse> VornApiService::getReviews(int page, QString ratedID) {
    return apiResponse({.verb = "PATCH",
                        .path = QStringLiteral("api/v7/market/reviews/page/") + api::segment(page),
                        .body =
                            [=] {
                                return Json{{"ratedID", toStd(ratedID)}};
                            },
                        .test = objectAt200,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed(QStringLiteral("Failed to load reviews"))});
}

QCoro::Task<ApiResponse> VornApiService::getUserFromSlug(QString slug) {
    return apiResponse({.verb = "GET",
                        .path = QStringLiteral("api/v7/users/slug/") + api::segment(slug),
                        .test = objectAt200,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed(QStringLiteral("User not found"))});
}

QCoro::Task<ApiResponse> VornApiService::getSellerReviews(QString slug) {
    QPointer<VornApiService> self(this);
    const ApiResponse user = co_await getUserFromSlug(std::move(slug));
    if (!self) co_return ApiResponse::failed(std::nullopt);
    if (!user.success) co_return ApiResponse::failed(user.error);
    const Json* ratedID = user.data ? modelread::present(*user.data, "ratedID") : nullptr;
    const QString id = ratedID ? modelread::textForm(*ratedID).value_or(QString()) : QString();
    if (id.isEmpty()) co_return ApiResponse::failed(QStringLiteral("User not found"));
    co_return co_await getReviews(0, id);
}

QCoro::Task<ApiResponse> VornApiService::createReview(Json review) {
    return apiResponse({.verb = "POST",
                        .path = QStringLiteral("api/v7/market/review"),
                        .body = [=] { return review; },
                        .test = api::ok200or201,
                        .decode = api::Decode::bodyFirst},
                       api::replyObjectAlways());
}

QCoro::Task<Json> VornApiService::updateUserProfile(QString userId, Json changes) {
    return throwing<Json>({.verb = "PATCH",
                           .path = QStringLiteral("api/v7/users/") + api::segment(userId),
                           .body = [=] { return changes; },
                           .decode = api::Decode::bodyFirst},
                          [](const api::Reply& reply) {
                              if (reply.status() != 200 || !reply.isObject())
                                  throw ApiException(QStringLiteral("Update failed (") +
                                                     QString::number(reply.status()) +
                                                     QStringLiteral("): ") + reply.bodyText());
                              const QString conflict = QStringLiteral("Email already exists");
                              if (jsonText(reply.json(), "email") == conflict)
                                  throw ProfileUpdateException(QStringLiteral("email"), conflict);
                              return reply.json();
                          });
}

QCoro::Task<QString> VornApiService::uploadProfilePicture(QString file) {
    return throwing<QString>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/ip/dpupload"),
         .file = api::uploadPart(QStringLiteral("photo"), file)},
        [](const api::Reply& reply) {
            if (reply.status() != 200)
                throw ApiException(QStringLiteral("Upload failed (") +
                                   QString::number(reply.status()) + QStringLiteral("): ") +
                                   reply.bodyText());
            const std::optional<QString> location =
                reply.isObject() ? jsonText(reply.json(), "Location") : std::nullopt;
            if (!location || location->isEmpty())
                throw ApiException(QStringLiteral("Upload response missing Location: ") +
                                   reply.bodyText());
            return *location;
        });
}

QCoro::Task<ApiResponse> VornApiService::getWalletDetails(QString userId) {
    return apiResponse({.verb = "GET",
                        .path = QStringLiteral("api/v7/wallet/") + api::segment(userId),
                        .test = objectAt200,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed(QStringLiteral("Failed to load wallet details"))});
}

QCoro::Task<ApiResponse> VornApiService::updateWalletDetails(WalletDetails details,
                                                             QString userId) {
    return apiResponse({.verb = "PATCH",
                        .path = QStringLiteral("api/v7/wallet/") + api::segment(userId),
                        .body = [=] { return details.toJson(); },
                        // A 200 that says {"success": false} is a refusal too.
                        .test = api::successNotFalse,
                        .decode = api::Decode::bodyFirst},
                       api::replyObjectAlways());
}

QCoro::Task<ApiResponse> VornApiService::getOrder(QString orderId) {
    return apiResponse({.verb = "GET",
                        .path = QStringLiteral("api/v7/orders/order_id/") + api::segment(orderId),
                        .test = objectAt200,
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed(QStringLiteral("Failed to load order"))});
}

QCoro::Task<QStringList> VornApiService::getTrendingSearches(QString scope) {
    const QStringList fixedTerms = TrendingSearches::forScope(scope);
    return value<QStringList>(
        {.verb = "GET",
         .path = QStringLiteral("api/v7/market/search/trending?scope=") +
                 api::queryComponent(scope) + QStringLiteral("&limit=") +
                 QString::number(trendingLimit),
         .bearer = api::Bearer::none(),
         .test = api::successTrue},
        [fixedTerms](const api::Reply& reply) {
            const Json* data = jsonMember(reply.json(), "data");
            const Json* queries =
                data && data->is_object() ? jsonMember(*data, "queries") : nullptr;
            if (!queries || !queries->is_array() || queries->empty()) return fixedTerms;
            QStringList terms;
            for (const Json& query : *queries) {
                if (terms.size() == trendingLimit) break;
                terms << modelread::textForm(query).value_or(QStringLiteral("null"));
            }
            return terms;
        },
        fixedTerms);
}

}  // namespace vornex
