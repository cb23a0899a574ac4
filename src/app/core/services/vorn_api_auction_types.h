#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace vornex {

// One page of auctions. The items stay as the service sent them: each caller
// reads them into its own auction record.
struct AuctionListingsResponse {
    bool success = false;
    std::optional<std::vector<Json>> auctions;  // absent on failure
    bool hasMore = false;                       // false on every failure
    std::optional<QString> error;               // absent on success

    static AuctionListingsResponse failed(std::optional<QString> error) {
        return {false, std::nullopt, false, std::move(error)};
    }
};

}  // namespace vornex
