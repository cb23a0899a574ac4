#include "core/services/vorn_api_service.h"

#include <QFileInfo>

#include "core/services/vorn_api_request.h"
#include "data/models/model_reading.h"

namespace vornex {
namespace {

using OptionalJsonList = std::optional<std::vector<Json>>;

OptionalJsonList objectsOf(const Json& array) {
    std::vector<Json> objects;
    for (const Json& element : array)
        if (element.is_object()) objects.push_back(element);
    return objects;
}

OptionalJsonList academyList(const Json& reply) {
    if (reply.is_array()) return std::vector<Json>(reply.begin(), reply.end());
    if (!reply.is_object()) return std::nullopt;
    for (const char* key : {"lessons", "leaderboard", "data", "items"})
        if (const Json* value = jsonMember(reply, key); value && value->is_array())
            return std::vector<Json>(value->begin(), value->end());
    for (const Json& value : reply)
        if (value.is_array()) return std::vector<Json>(value.begin(), value.end());
    return std::nullopt;
}

// The airspace replies: the "data" object of a successful reply, or the
// reply's own "error" (any kind of value but null) as the failure.
const Json& airspaceData(const api::Reply& reply, const QString& invalidText,
                         const QString& refusedText) {
    const Json& json = reply.json();
    if (api::successTrue(reply)) {
        const Json* data = jsonMember(json, "data");
        if (!data || !data->is_object()) throw ApiException(invalidText);
        return *data;
    }
    const Json* error = json.is_object() ? modelread::present(json, "error") : nullptr;
    throw ApiException(error ? modelread::textForm(*error).value_or(refusedText) : refusedText);
}

}  // namespace

QCoro::Task<std::optional<std::vector<Json>>> VornApiService::getNewsfeedPage(int page,
                                                                              QString uid) {
    return value<OptionalJsonList>(
        {.verb = "PATCH",
         .path = "api/v7/newsfeed/posts/page/" + api::segment(page),
         .bearer = api::Bearer::sessionWhenHeld(),
         .body =
             [=] {
                 return Json{{"uid", toStd(uid)}, {"web", false}, {"appv", api::appVersion}};
             },
         .test = api::ok200},
        [](const api::Reply& reply) -> OptionalJsonList {
            const Json& json = reply.json();
            const Json* posts = json.is_object() ? jsonMember(json, "res") : &json;
            if (!posts || !posts->is_array()) return std::nullopt;
            return objectsOf(*posts);
        });
}

QCoro::Task<ApiResponse> VornApiService::getNewsfeedPost(QString id, std::optional<QString> uid) {
    return apiResponse({.verb = "POST",
                        .path = "api/v7/newsfeed/posts/" + api::segment(id),
                        .body =
                            [=] {
                                Json body = Json::object();
                                if (uid) body["uid"] = toStd(*uid);
                                return body;
                            },
                        .test = api::noErrorKeys({"error", "e"}),
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed("Post not found")});
}

QCoro::Task<ApiResponse> VornApiService::createNewsfeedPost(QString author, QString callSign,
                                                            QString content, QString dpURL,
                                                            QStringList images, QString slug) {
    api::Operation row{
        .verb = "PATCH",
        .path = QStringLiteral("api/v7/newsfeed/posts"),
        .body =
            [=] {
                Json body{{"author", toStd(author)},
                          {"callSign", toStd(callSign)},
                          {"content", toStd(content)}};
                if (!slug.isEmpty()) body["slug"] = toStd(slug);
                if (!dpURL.isEmpty()) body["dpURL"] = toStd(dpURL);
                if (!images.isEmpty()) {
                    Json list = Json::array();
                    for (const QString& image : images) list.push_back(toStd(image));
                    body["images"] = std::move(list);
                }
                return body;
            },
    };
    try {
        const std::optional<api::Reply> reply = co_await _send(std::move(row));
        if (!reply) co_return ApiResponse::failed(api::notAuthenticatedText());
        if (api::ok200or201(*reply)) co_return ApiResponse{true, std::nullopt, std::nullopt};
        const std::optional<Json> refusal = parseJson(reply->body());
        std::optional<QString> error;
        if (refusal && refusal->is_object()) error = jsonText(*refusal, "error");
        co_return ApiResponse::failed(
            error.value_or(QStringLiteral("Could not post (%1)").arg(reply->status())));
    } catch (const std::exception&) {
        co_return ApiResponse::failed(QStringLiteral("Network error"));
    }
}

QCoro::Task<QString> VornApiService::uploadNewsfeedImage(QString file) {
    return throwing<QString>(
        {.verb = "POST",
         .path = QStringLiteral("api/v7/ip/pupload"),
         .file = api::uploadPart(QStringLiteral("post"), file)},
        [](const api::Reply& reply) {
            if (reply.status() != 200)
                throw ApiException(QStringLiteral("Image upload failed (%1)").arg(reply.status()));
            const Json& json = reply.json();
            const std::optional<QString> url =
                json.is_object() ? jsonText(json, "url") : std::nullopt;
            if (!url || url->isEmpty())
                throw ApiException(QStringLiteral("Upload response missing url"));
            return *url;
        });
}

QCoro::Task<ApiResponse> VornApiService::likeNewsfeedPost(bool like, QString postId, QString uid) {
    return apiResponse(
        {.verb = "PATCH",
         .path = "api/v7/newsfeed/posts/like/" + api::segment(postId),
         .body =
             [=] {
                 return Json{{"uid", toStd(uid)}, {"like", like ? 1 : 0}};
             },
         .test = [](const api::Reply& reply) { return reply.status() == 200 && reply.isObject(); },
         .decode = api::Decode::bodyFirst,
         .refusal = api::fixed("Failed to update like")});
}

QCoro::Task<ApiResponse> VornApiService::commentOnNewsfeedPost(QString callSign, QString comment,
                                                               QString dpURL, QString owner,
                                                               QString postId, QString uid) {
    return apiResponse({.verb = "PATCH",
                        .path = "api/v7/newsfeed/comment/posts/" + api::segment(postId),
                        .body =
                            [=] {
                                Json body{{"uid", toStd(uid)},
                                          {"owner", toStd(owner)},
                                          {"callSign", toStd(callSign)}};
                                if (!dpURL.isEmpty()) body["dpURL"] = toStd(dpURL);
                                body["comment"] = toStd(comment);
                                return body;
                            },
                        .test = api::noErrorKeys({"err", "error"}),
                        .decode = api::Decode::bodyFirst,
                        .refusal = api::fixed("Failed to post comment")});
}

QCoro::Task<std::optional<std::vector<Json>>> VornApiService::learnGetLessons(
    std::optional<QString> userId) {
    return _learnGetList("api/v7/learn/lessons" +
                         api::query({{"userId", userId}, {"slim", QStringLiteral("true")}}));
}

QCoro::Task<std::optional<Json>> VornApiService::learnGetLesson(QString id,
                                                                std::optional<QString> userId) {
    return _learnGetMap("api/v7/learn/lessons/" + api::segment(id) +
                        api::query({{"userId", userId}}));
}

QCoro::Task<std::optional<Json>> VornApiService::learnGetProgress(QString userId) {
    return _learnGetMap("api/v7/learn/progress/" + api::segment(userId));
}

QCoro::Task<std::optional<std::vector<Json>>> VornApiService::learnGetCategories() {
    return _learnGetList(QStringLiteral("api/v7/learn/categories"));
}

// The timeframe is encoded like any query value, so that it cannot add
// parameters of its own.
QCoro::Task<std::optional<std::vector<Json>>> VornApiService::learnGetLeaderboard(
    std::optional<QString> timeframe) {
    return _learnGetList("api/v7/learn/leaderboard" + api::query({{"timeframe", timeframe}}));
}

QCoro::Task<bool> VornApiService::learnCompleteLesson(QString lessonId, QString userId) {
    return _learnSend(
        Json{{"userId", toStd(userId)}, {"lessonId", toStd(lessonId)}, {"passed", true}});
}

QCoro::Task<std::optional<std::vector<Json>>> VornApiService::_learnGetList(QString path) {
    return value<OptionalJsonList>(
        {.verb = "GET", .path = path, .test = api::ok200},
        [](const api::Reply& reply) { return academyList(reply.json()); });
}

QCoro::Task<std::optional<Json>> VornApiService::_learnGetMap(QString path) {
    return value<std::optional<Json>>({.verb = "GET", .path = path, .test = api::ok200},
                                      [](const api::Reply& reply) -> std::optional<Json> {
                                          if (reply.isObject()) return reply.json();
                                          return std::nullopt;
                                      });
}

QCoro::Task<bool> VornApiService::_learnSend(Json body) {
    return flag({.verb = "POST",
                 .path = QStringLiteral("api/v7/learn/complete-lesson"),
                 .body = [body = std::move(body)] { return body; },
                 .test = api::ok2xx});
}

QCoro::Task<MapboxConfig> VornApiService::getAirspaceConfig() {
    return throwing<MapboxConfig>({.verb = "GET",
                                   .path = QStringLiteral("api/v7/airspace/config"),
                                   .bearer = api::Bearer::none(),
                                   .decode = api::Decode::bodyFirst},
                                  [](const api::Reply& reply) {
                                      return MapboxConfig::fromJson(airspaceData(
                                          reply, QStringLiteral("Invalid map config response"),
                                          QStringLiteral("Map config unavailable")));
                                  });
}

QCoro::Task<ZonesManifest> VornApiService::getAirspaceZones() {
    if (!_token) throw ApiException(api::notAuthenticatedText());
    const api::Reply reply = co_await _authorizedGet(_url(QStringLiteral("api/v7/airspace/zones")));
    co_return ZonesManifest::fromJson(airspaceData(reply, QStringLiteral("Invalid zones response"),
                                                   QStringLiteral("Failed to load zones")));
}

QCoro::Task<QString> VornApiService::getAirspaceZoneGeoJson(QString zone) {
    if (!_token) throw ApiException(api::notAuthenticatedText());
    const api::Reply reply = co_await _authorizedGet(
        _url("api/v7/airspace/zones-file/" + api::segment(zone)), _limits().zoneFile);
    if (reply.status() != 200)
        throw ApiException(QStringLiteral("Failed to load %1 zones (%2)")
                               .arg(zone, QString::number(reply.status())));
    co_return reply.bodyText();
}

}  // namespace vornex
