#pragma once

#include <QString>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/json/json.h"

namespace vornex {

// A seller's payout details.
struct WalletDetails {
    QString firstName;
    QString lastName;
    QString phone;
    QString address;
    QString city;
    QString pinCode;
    std::optional<QString> upiId;
    std::optional<QString> acctName;
    std::optional<QString> acctNum;
    std::optional<QString> ifsc;

    // Every key must be text when present (ModelReadError otherwise).
    static WalletDetails fromJson(const Json& map);
    // The last four keys only when set; an empty text is set.
    Json toJson() const;

    // What a copy replaces; an optional field cannot be cleared through a copy.
    struct Changes {
        std::optional<QString> firstName;
        std::optional<QString> lastName;
        std::optional<QString> phone;
        std::optional<QString> address;
        std::optional<QString> city;
        std::optional<QString> pinCode;
        std::optional<QString> upiId;
        std::optional<QString> acctName;
        std::optional<QString> acctNum;
        std::optional<QString> ifsc;
    };
    WalletDetails copyWith(const Changes& changes) const;

    bool operator==(const WalletDetails&) const = default;
};

}  // namespace vornex
