#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

namespace vornex {

// Every fromJson below throws ModelReadError when a key holds a value of
// another kind than the one it must hold; only the fields said to be tolerant
// take anything.

enum class AuctionStatus { scheduled, active, ended, sold, cancelled, expired };

// Case-insensitive; none and unknown texts give `active`.
AuctionStatus auctionStatusFromString(const std::optional<QString>& text);
// The lower-case value name, as stored.
QString storedString(AuctionStatus status);

struct AuctionImage {
    QString uri;

    // From the object under "picture" when the key is there (null included),
    // else from the image's own "uri". A "cpr" must be a truth value.
    static AuctionImage fromJson(const Json& map);
    bool operator==(const AuctionImage&) const = default;
};

// One entry of an auction's bid history.
struct AuctionBid {
    QString id;
    QString bidderCallSign = QStringLiteral("Anonymous");
    std::optional<QString> bidderDP;
    double amount = 0;
    QDateTime timestamp;
    bool isAutoBid = false;
    bool isHighest = false;         // "isHighest" or "isWinning" exactly true
    std::optional<QString> status;  // "active" or "withdrawn"; none counts as active
    bool isOwnBid = false;          // for the user the request named

    static AuctionBid fromJson(const Json& map, const Clock& clock = Clock::system());
    bool operator==(const AuctionBid&) const = default;
};

// The one record of an auction in the client. Money is rupees.
struct AuctionPublicView {
    QString id;
    QString listerID;
    QString listerCallSign;
    QString listerSlug;
    std::optional<QString> listerDpURL;
    bool type = true;  // true: the lister sells; false: the lister wants to buy
    QString name;
    QString desc;
    std::optional<QString> imgURL;
    std::optional<QList<AuctionImage>> images;
    double startingPrice = 0;
    std::optional<double> currentBid;  // none while nobody has bid
    qint64 bidCount = 0;
    std::optional<double> buyNowPrice;
    bool buyNowAvailable = false;
    bool buyNowPending = false;
    double minIncrement = 50;
    QString category = QStringLiteral("Other");
    QString condition = QStringLiteral("Used");
    QString location;
    QString shipping;
    AuctionStatus status = AuctionStatus::active;
    QDateTime startDate;
    QDateTime endDate;
    bool extended = false;
    qint64 extensionCount = 0;
    std::optional<QString> sellerLevel;
    std::optional<bool> vezazAzev;
    std::optional<QString> wa;
    QDateTime createdAt;
    bool isCurrentLeadingBidder = false;  // for the user the request named
    std::optional<bool> autoRelist;
    std::optional<qint64> maxRelists;

    // Missing dates, and dates whose text does not parse, are the clock's now.
    static AuctionPublicView fromJson(const Json& map, const Clock& clock = Clock::system());

    // What the live auction document may change; a field left out keeps its value.
    struct Changes {
        std::optional<qint64> bidCount;
        std::optional<bool> buyNowAvailable;
        std::optional<bool> buyNowPending;
        std::optional<double> currentBid;
        std::optional<QDateTime> endDate;
        std::optional<bool> extended;
        std::optional<qint64> extensionCount;
        std::optional<bool> isCurrentLeadingBidder;
        std::optional<AuctionStatus> status;
    };
    AuctionPublicView copyWith(const Changes& changes) const;

    // Active and not yet at its end.
    bool isBiddable(const Clock& clock = Clock::system()) const;
    // The current bid, or the starting price without one, plus the increment.
    double minimumBid() const;
    // Zero once the end has passed.
    std::chrono::milliseconds timeRemaining(const Clock& clock = Clock::system()) const;
    // `imgURL` when not empty, then every image's address that is not empty;
    // duplicates stay.
    QStringList allImageUrls() const;

    bool operator==(const AuctionPublicView&) const = default;
};

}  // namespace vornex
