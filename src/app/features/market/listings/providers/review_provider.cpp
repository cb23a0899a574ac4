#include "features/market/listings/providers/review_provider.h"

#include <QDebug>
#include <exception>

#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "data/models/model_reading.h"

namespace vornex {
namespace {

// A full page; fewer means the last one.
constexpr qsizetype pageSize = 10;

bool nonEmpty(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

QList<Review> ReviewNotifier::reviewsFromResponse(const Json& map, const Clock& clock) {
    const Json* list = map.is_object() && map.contains("docs")      ? &map["docs"]
                       : map.is_object() && map.contains("reviews") ? &map["reviews"]
                                                                    : nullptr;
    QList<Review> reviews;
    if (!list || !list->is_array()) return reviews;
    reviews.reserve(qsizetype(list->size()));
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        try {
            reviews << Review::fromJson(item, clock);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[ReviewNotifier] review left out: ") +
                                        QString::fromUtf8(e.what());
        }
    }
    return reviews;
}

QCoro::Task<std::optional<QString>> ReviewNotifier::_resolveRatedID() {
    if (nonEmpty(_ratedID)) {
        std::optional<QString> known = _ratedID;  // a copy: co_return would move the member
        co_return known;
    }
    const AliveToken alive = aliveToken();
    ApiResponse user;
    try {
        user = co_await ref().read(vornApiServiceProvider)->getUserFromSlug(_slug);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!alive || !user.success || !user.data) co_return std::nullopt;
    const Json* id = modelread::present(*user.data, "ratedID");
    if (!id) id = modelread::present(*user.data, "_id");
    const std::optional<QString> resolved = id ? modelread::textForm(*id) : std::nullopt;
    if (!nonEmpty(_ratedID)) _ratedID = resolved;
    co_return resolved;
}

QCoro::Task<std::optional<QString>> ReviewNotifier::resolveRatedID() {
    return _resolveRatedID();
}

QCoro::Task<> ReviewNotifier::loadReviews(std::optional<QString> ratedID) {
    if (nonEmpty(ratedID)) _ratedID = ratedID;
    const quint64 generation = ++_generation;
    const AliveToken alive = aliveToken();
    setState(state().copyWith({.isLoading = true}));

    const std::optional<QString> id = co_await _resolveRatedID();
    if (!alive || generation != _generation) co_return;
    if (!nonEmpty(id)) {
        setState(
            state().copyWith({.isLoading = false, .error = QStringLiteral("Seller not found")}));
        co_return;
    }
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->getReviews(0, *id);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive || generation != _generation) co_return;
    if (reply.success && reply.data && reply.data->is_object()) {
        QList<Review> reviews = reviewsFromResponse(*reply.data, ref().clock());
        const bool more = reviews.size() >= pageSize;
        setState(state().copyWith({.reviews = std::move(reviews),
                                   .stats = ReviewStats::fromJson(*reply.data),
                                   .isLoading = false,
                                   .isLoadingMore = false,
                                   .currentPage = 0,
                                   .hasMore = more}));
    } else {
        setState(state().copyWith({.isLoading = false, .error = reply.error}));
    }
}

QCoro::Task<> ReviewNotifier::loadMore() {
    if (state().isLoadingMore || !state().hasMore) co_return;
    const quint64 generation = _generation;
    const AliveToken alive = aliveToken();
    const std::optional<QString> id = co_await _resolveRatedID();
    if (!alive || generation != _generation || !nonEmpty(id)) co_return;
    if (state().isLoadingMore) co_return;
    const qint64 page = state().currentPage + 1;
    const quint64 request = ++_furtherPages;
    setState(state().copyWith({.isLoadingMore = true, .error = state().error}));
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->getReviews(int(page), *id);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!alive) co_return;
    // A refresh started meanwhile owns the list now; this page belongs to the old one.
    if (generation != _generation) {
        // Still the last further page asked for: a refresh that failed left
        // the flag up, and nothing else would take it down.
        if (request == _furtherPages && state().isLoadingMore)
            setState(state().copyWith({.isLoadingMore = false, .error = state().error}));
        co_return;
    }
    if (reply.success && reply.data && reply.data->is_object()) {
        const QList<Review> more = reviewsFromResponse(*reply.data, ref().clock());
        QList<Review> reviews = state().reviews;
        reviews << more;
        setState(state().copyWith({.reviews = std::move(reviews),
                                   .isLoadingMore = false,
                                   .error = state().error,
                                   .currentPage = page,
                                   .hasMore = more.size() >= pageSize}));
    } else {
        setState(state().copyWith({.isLoadingMore = false, .error = state().error}));
    }
}

QCoro::Task<bool> ReviewNotifier::createReview(Json body) {
    const AliveToken alive = aliveToken();
    ApiResponse reply;
    try {
        reply = co_await ref().read(vornApiServiceProvider)->createReview(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
    if (!alive) co_return reply.success;
    if (reply.success) co_await loadReviews();
    co_return reply.success;
}

const NotifierProviderFamily<QString, ReviewNotifier> reviewProvider(ProviderOptions{
    .autoDispose = true});

}  // namespace vornex
