#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

#include "data/models/market_listing.h"
#include "data/models/wallet_details.h"

namespace vornex {

// One page of market listings.
struct MarketListingsResponse {
    bool success = false;
    std::optional<QList<MarketListing>> listings;  // absent on failure
    bool hasMore = false;                          // false on every failure
    std::optional<QString> error;                  // absent on success

    static MarketListingsResponse failed(std::optional<QString> error) {
        return {false, std::nullopt, false, std::move(error)};
    }
};

// One market listing.
struct MarketListingResponse {
    bool success = false;
    std::optional<MarketListing> listing;  // absent on failure
    std::optional<QString> error;          // absent on success

    static MarketListingResponse failed(std::optional<QString> error) {
        return {false, std::nullopt, std::move(error)};
    }
};

// The outcome of a bookmark change.
struct BookmarkToggleResponse {
    bool success = false;
    std::optional<QString> error;  // absent on success

    static BookmarkToggleResponse failed(std::optional<QString> error) {
        return {false, std::move(error)};
    }
};

// The service turned down one field of a profile update. A type of its own so
// that callers can tell a refused field from every other failure.
class ProfileUpdateException : public std::runtime_error {
public:
    ProfileUpdateException(QString field, QString message)
        : std::runtime_error(textForm(field, message).toStdString()),
          _field(std::move(field)),
          _message(std::move(message)) {}

    const QString& field() const { return _field; }
    const QString& message() const { return _message; }
    QString toString() const { return textForm(_field, _message); }

private:
    static QString textForm(const QString& field, const QString& message) {
        return QStringLiteral("ProfileUpdateException(") + field + QStringLiteral("): ") + message;
    }

    QString _field;
    QString _message;
};

}  // namespace vornex
