#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "features/market/models/market_listing_item.h"
#include "platform/state/notifier.h"

namespace vornex {

// The signed-in user's bookmarked listings, page by page.
struct BookmarksState {
    QList<MarketListingItem> listings;
    bool isLoading = false;
    bool isLoadingMore = false;
    bool hasMore = true;
    int currentPage = 1;  // the last page applied, from 1
    std::optional<QString> error;

    // A field left out keeps its value, except `error`, which every copy
    // replaces (left out: cleared).
    struct Changes {
        std::optional<QList<MarketListingItem>> listings;
        std::optional<bool> isLoading;
        std::optional<bool> isLoadingMore;
        std::optional<bool> hasMore;
        std::optional<int> currentPage;
        std::optional<QString> error;
    };
    BookmarksState copyWith(Changes changes) const;

    bool operator==(const BookmarksState&) const = default;
};

// Where the bookmark pages come from.
class BookmarksApiClient {
public:
    virtual ~BookmarksApiClient() = default;
    virtual QCoro::Task<MarketListingsResponse> getBookmarkedListings(int page, QString uid) = 0;
};

// The pages of the shared REST client.
class VornBookmarksApiClient : public BookmarksApiClient {
public:
    explicit VornBookmarksApiClient(VornApiService& api) : _api(api) {}
    QCoro::Task<MarketListingsResponse> getBookmarkedListings(int page, QString uid) override;

private:
    VornApiService& _api;
};

inline const Provider<std::shared_ptr<BookmarksApiClient>> bookmarksApiClientProvider(
    [](Ref& ref) -> std::shared_ptr<BookmarksApiClient> {
        return std::make_shared<VornBookmarksApiClient>(*ref.read(vornApiServiceProvider));
    });

// Loads the bookmark pages for `userId`, which the screen stores before each
// load; without one nothing is loaded. Nothing is thrown: a failed first page
// ends in `error`, a failed further page only ends its loading. A reply of a
// load that a later `load` overtook (first or further page) changes nothing.
class BookmarksNotifier : public Notifier<BookmarksState> {
public:
    std::optional<QString> userId;

    // Page 1 in place of the list, which is dropped at once.
    QCoro::Task<> load();
    // The next page, unless one loads already or the last said there is no more.
    QCoro::Task<> loadMore();

protected:
    BookmarksState build() override { return {}; }

private:
    std::optional<QString> _userId() const;
    QCoro::Task<MarketListingsResponse> _page(int page, QString uid);

    quint64 _generation = 0;  // of the load started last
};

// Lives as long as the app; sign-out and a bookmark toggle reset it.
inline const NotifierProvider<BookmarksNotifier> bookmarksProvider;

}  // namespace vornex
