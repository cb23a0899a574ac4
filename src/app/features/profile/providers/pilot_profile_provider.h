#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <optional>
#include <stdexcept>

#include "core/providers/app_services_provider.h"
#include "platform/json/json.h"
#include "platform/state/provider.h"

namespace vornex {

class VornApiService;

// Another pilot's public profile as the service describes it, read
// tolerantly: each value under the first of several keys that gives one,
// numbers as numbers or numeric texts.
struct PilotProfile {
    QString name;
    QString slug;
    QString photo;
    QString about;
    QString location;  // city, region and country, the non-empty ones joined with ", "
    QString youtube;
    QString instagram;
    std::optional<double> points;
    std::optional<double> listings;
    std::optional<double> averageRating;
    std::optional<double> ratingCount;
    std::optional<double> sellerLevel;

    // The pilot object of a reply: its "user", else its "data", else the
    // reply itself; none when that is not an object.
    static std::optional<PilotProfile> fromReply(const Json& reply);

    // The first of `keys` whose value's text form is not blank, untrimmed;
    // empty when none.
    static QString text(const Json& object, std::initializer_list<const char*> keys);
    // The first of `keys` holding a finite number, or a text that reads as a
    // whole or a decimal number.
    static std::optional<double> number(const Json& object,
                                        std::initializer_list<const char*> keys);

    friend bool operator==(const PilotProfile&, const PilotProfile&) = default;
};

// What the profile view shows of the numbers.
namespace pilot_profile_text {
// The whole part, or "—".
QString count(const std::optional<double>& value);
// One decimal, halves up; "—" when absent or 0.
QString rating(const std::optional<double>& value);
// "Rating (n)", or "Rating" when the count is absent or 0.
QString ratingLabel(const std::optional<double>& count);
// "Seller L" and the level's whole part; none unless the level is above 0.
std::optional<QString> sellerBadge(const std::optional<double>& level);
}  // namespace pilot_profile_text

// Where a pilot's social value may take the user: an http or https address
// with a host, the scheme added when the value has none; an Instagram name
// (a leading "@" dropped) becomes its profile page. Anything else, such as
// "javascript:" or "file:" addresses from another user's profile, gives
// none, so it is never handed to the system.
std::optional<QUrl> youtubeAddress(const QString& value);
std::optional<QUrl> instagramAddress(const QString& value);

// The pilot's profile could not be read: the service's own error text, or
// "User not found" when its reply held no pilot.
class PilotProfileUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asks the service once for the slug's pilot; throws PilotProfileUnavailable
// or what the request threw.
QCoro::Task<PilotProfile> loadPilotProfile(VornApiService* api, QString slug);

// Keyed by slug; read while a screen watches it. Invalidating it asks again, and
// the reply of the request it replaced is dropped.
inline const FutureProviderFamily<QString, PilotProfile> pilotProfileProvider(
    [](Ref& ref, const QString& slug) {
        return loadPilotProfile(ref.watch(vornApiServiceProvider), slug);
    },
    {.autoDispose = true});

}  // namespace vornex
