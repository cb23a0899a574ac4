#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"

namespace vornex {

// Every fromJson below throws ModelReadError when a key holds a value of
// another kind than the one it must hold.

struct PictureInfo {
    QString uri;

    static PictureInfo fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const PictureInfo&) const = default;
};

struct ImageProps {
    std::optional<qint64> width;
    std::optional<qint64> height;
    std::optional<double> aspectRatio;

    static ImageProps fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const ImageProps&) const = default;
};

struct ListingImage {
    PictureInfo picture;
    std::optional<ImageProps> props;
    std::optional<bool> cpr;  // carried for the REST service, not interpreted here

    static ListingImage fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const ListingImage&) const = default;
};

// The listing stands for further listings of the same seller.
struct MoreFromSellerMarker {
    qint64 count = 0;
    QString sellerID;
    QString callSign;
    QString slug;

    static MoreFromSellerMarker fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const MoreFromSellerMarker&) const = default;
};

// One market listing as the REST service returns it.
struct MarketListing {
    QString id;
    QString author;
    QString callSign;
    QString slug;
    std::optional<QString> dpURL;
    bool type = true;  // true: a sale; false: a buy request
    std::optional<bool> isExchange;
    std::optional<bool> vezazAzev;
    QString name;
    QString desc;
    std::optional<QString> imgURL;
    std::optional<QList<ListingImage>> images;
    QString price = QStringLiteral("0");  // as the service writes it
    std::optional<qint64> qty;
    QString category = QStringLiteral("Other");
    QString condition = QStringLiteral("Used");
    QString location;
    QString shipping;
    bool sold = false;
    bool bookmarked = false;
    std::optional<QString> wa;
    std::optional<QString> phone;
    std::optional<QString> sellerLevel;
    std::optional<double> avgRating;
    std::optional<qint64> totalRatings;
    std::optional<bool> allowDirectContact;
    std::optional<bool> test;
    QDateTime date;
    std::optional<QDateTime> updatedAt;
    std::optional<MoreFromSellerMarker> moreFromSeller;

    static MarketListing fromJson(const Json& map, const Clock& clock = Clock::system());
    // The rating figures are not written back.
    Json toJson() const;
    // `imgURL` and then every image's address, empty ones left out.
    QStringList allImageUrls() const;

    bool operator==(const MarketListing&) const = default;
};

// A listing's date from an epoch number (seconds below 10^11, milliseconds from
// there), a whole-number text or ISO-8601 text, in local time; none when the
// value gives no date. Throws ModelReadError outside the date range.
std::optional<QDateTime> parseListingDate(const Json& value);

}  // namespace vornex
