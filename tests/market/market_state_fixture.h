#pragma once

#include <string>

#include "auth/session_fixture.h"
#include "core/providers/app_services_provider.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/browse/providers/auction_feed_provider.h"
#include "features/market/browse/providers/zerudi_zer_provider.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/market_provider.h"

namespace vornex::test {

inline QCoro::Task<bool> answerAdmin(bool value) {
    co_return value;
}

// A listing as the REST service sends it.
inline Json listingJson(const std::string& id, Json extra = Json::object()) {
    Json listing{{"_id", id}, {"author", "seller-1"}, {"name", "Item " + id}, {"price", 1500}};
    listing.update(extra);
    return listing;
}

inline Json listingPage(int count, const std::string& prefix = "L") {
    Json page = Json::array();
    for (int i = 0; i < count; ++i) page.push_back(listingJson(prefix + std::to_string(i)));
    return page;
}

// A page of the combined feed holding `count` listings.
inline Json combinedReply(int count, bool hasMore, const std::string& prefix = "C") {
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string id = prefix + std::to_string(i);
        items.push_back({{"itemType", "listing"}, {"_id", id}, {"data", listingJson(id)}});
    }
    return {{"items", items}, {"pagination", {{"hasMore", hasMore}}}};
}

// An auction as the REST service sends it.
inline Json auctionJson(const std::string& id, Json extra = Json::object()) {
    Json auction{{"_id", id},
                 {"name", "Auction " + id},
                 {"startingPrice", 500},
                 {"endDate", "2030-01-01T10:00:00Z"}};
    auction.update(extra);
    return auction;
}

// The market's state holders over the fake backend, with the local Firebase
// stand-ins behind the session and the manual clock. The session's user and
// the administrator flag are set by the test.
class MarketStateTest : public SessionTest {
protected:
    static constexpr QByteArrayView allListingsPage1 = "api/v7/market/listings/all/page/1";
    static constexpr QByteArrayView combinedPage1 = "api/v9/market/combined/page/1";
    static constexpr QByteArrayView combinedPage2 = "api/v9/market/combined/page/2";
    static constexpr QByteArrayView auctionsPage1 = "api/v7/auctions/listings/page/1";

    void SetUp() override {
        SessionTest::SetUp();
        container->overrideWith(isAdminProvider, [this](Ref&) { return answerAdmin(isAdmin); });
        await(api->setAuthToken(QStringLiteral("session")));
        api->setAuthLoading(false);
    }

    // The session as the auth wrapper publishes it once someone signed in.
    void signIn(const QString& id = QStringLiteral("uid-1")) {
        UserModel user;
        user.id = id;
        container->notifier(authProvider).setState({.user = user});
    }

    MarketNotifier& market() { return container->notifier(marketProvider); }
    CombinedFeedNotifier& feed() { return container->notifier(combinedFeedProvider); }
    CombinedFeedState feedState() { return container->read(combinedFeedProvider); }

    // The states the provider publishes from now on.
    template <typename P>
    Subscription record(const P& provider, std::vector<typename P::Value>& into) {
        return container->listen(provider,
                                 [&into](const auto*, const auto& next) { into.push_back(next); });
    }

    qsizetype sentTo(const QByteArray& method, QByteArrayView path) const {
        return backend.requestsTo(method, path.toByteArray()).size();
    }

    bool isAdmin = false;
};

}  // namespace vornex::test
