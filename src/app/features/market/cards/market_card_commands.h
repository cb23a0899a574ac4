#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "platform/state/provider_container.h"

namespace vornex {

// The commands of a card's menu that belong to the user's store and the
// user's auctions. Each runs with the signed-in user's id, when there is one
// (the store or the auctions keep it for their later loads), and answers
// whether it went through. The areas that own them fill them in where they
// register their screens (registerMarketScreens, registerAuctionScreens), so
// the cards include neither area; the app refuses to start with one left
// empty (unfilled).
struct MarketCardCommands {
    using UserId = std::optional<QString>;
    template <typename... Args>
    using Command = std::function<QCoro::Task<bool>(ProviderContainer&, const UserId&, Args...)>;

    // The store's, on a listing id.
    Command<QString, bool> markListingSold;
    Command<QString> repostListing;
    Command<QString> deleteListing;
    // The auctions', on an auction id but the last.
    Command<QString> deleteAuction;
    Command<QString> endAuctionAdmin;
    Command<QString> setAuctionTo1Min;
    Command<QString> resetAuctionEndDate;
    Command<> triggerAuctionHousekeeping;

    // The app's commands, which the store's and the auctions' screen
    // registrations fill.
    static MarketCardCommands& shared();

    // The names of the commands still empty, in the order above.
    QStringList unfilled() const;

    // A command that runs `method` on the notifier of `provider`, which
    // takes the user's id first.
    template <auto method, typename... Args, typename Provider>
    static Command<Args...> on(const Provider& provider) {
        return [&provider](ProviderContainer& container, const UserId& userId, Args... args) {
            auto& notifier = container.notifier(provider);
            if (userId) notifier.userId = userId;
            return (notifier.*method)(std::move(args)...);
        };
    }
};

}  // namespace vornex
