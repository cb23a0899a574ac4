/*
 * Turns the service's loosely shaped reply into a PilotProfile, its numbers into display texts and
 * its social values into web addresses. loadPilotProfile makes the request and hands the reply to
 * fromReply, which reads every field through text() or number(); a failed request or a reply
 * without a pilot object leaves as an exception. A missing field is no failure: it stays an empty
 * string or an empty optional, and the functions in pilot_profile_text decide what is shown for
 * such a number.
 */
#include "features/profile/providers/pilot_profile_provider.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "core/services/vorn_api_service.h"
#include "core/utils/number_format.h"
#include "data/models/model_reading.h"

namespace vornex {

namespace {

const QString dash = QStringLiteral("—");

// Chooses by presence, not by type: a "user" that is a text is still chosen over a "data" object,
// and fromReply then gives none. The pointer leads into the reply, which must outlive it.
const Json* userObjectOf(const Json& reply) {
    if (const Json* user = modelread::present(reply, "user")) return user;
    if (const Json* data = modelread::present(reply, "data")) return data;
    return &reply;
}

std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// An http or https address with a host, as typed; none for anything else.
std::optional<QUrl> webAddress(const QString& text) {
    // Strict mode refuses malformed text instead of repairing it, so what passes is what the user
    // typed.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    return url;
}

bool hasScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(text).hasMatch();
}

}  // namespace

QString PilotProfile::text(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const Json* value = modelread::present(object, key);
        if (!value) continue;
        const QString form = modelread::textForm(*value).value_or(QString());
        // Trimming serves the test alone. With {"callSign": " ", "name": "Asha"} the blank first
        // value is passed over and "Asha" is returned.
        if (!form.trimmed().isEmpty()) return form;
    }
    return {};
}

std::optional<double> PilotProfile::number(const Json& object,
                                           std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const Json* value = modelread::present(object, key);
        if (value && value->is_number()) {
            // A number that is not finite counts as missing, and the search goes on with the next
            // key.
            if (auto n = finite(value->get<double>())) return n;
            continue;
        }
        const QString form =
            value ? modelread::textForm(*value).value_or(QString()).trimmed() : QString();
        if (form.isEmpty()) continue;
        // Whole numbers are tried before decimals. A text that reads as neither ends this key
        // only, so a later spelling of the key can still supply the value.
        if (auto whole = modelread::parseWholeNumber(form, true)) return double(*whole);
        if (auto decimal = modelread::parseDecimal(form))
            if (auto n = finite(*decimal)) return n;
    }
    return std::nullopt;
}

std::optional<PilotProfile> PilotProfile::fromReply(const Json& reply) {
    const Json* user = userObjectOf(reply);
    if (!user->is_object()) return std::nullopt;
    const Json& u = *user;
    PilotProfile p;
    p.name = text(u, {"callSign", "callsign", "name"});
    p.slug = text(u, {"slug"});
    p.photo = text(u, {"dpURL", "dpUrl", "photoUrl"});
    p.about = text(u, {"about", "bio"});
    QStringList place;
    // The order here is the order shown. A city "Pune" and a country "India" without a region give
    // "Pune, India", with no empty place between the commas.
    for (const QString& part :
         {text(u, {"city"}), text(u, {"region", "state"}), text(u, {"country"})})
        if (!part.isEmpty()) place << part;
    p.location = place.join(QStringLiteral(", "));
    p.youtube = text(u, {"youtube"});
    p.instagram = text(u, {"instagram"});
    p.points = number(u, {"points"});
    p.listings = number(u, {"listing_cnt", "listingCnt", "listings"});
    p.averageRating = number(u, {"avg_rating", "avgRating"});
    p.ratingCount = number(u, {"total_ratings", "totalRatings"});
    p.sellerLevel = number(u, {"seller_level", "sellerLevel"});
    return p;
}

namespace pilot_profile_text {

// Cuts the fraction off, so 12.9 shows as "12". Unlike rating(), a count of 0 is shown as "0".
QString count(const std::optional<double>& value) {
    if (!value) return dash;
    return QString::number(modelread::truncateToInteger(*value));
}

QString rating(const std::optional<double>& value) {
    if (!value || *value == 0) return dash;
    // Works in whole tenths: 4.25 becomes 42.5, rounds to 43 and is written as "4.3".
    const qint64 tenths = numbers::roundHalfAway(*value * 10);
    // The sign is kept apart because -5 tenths divided by 10 is 0, which would lose the minus of
    // "-0.5".
    const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
    const qint64 magnitude = tenths < 0 ? -tenths : tenths;
    return sign + QString::number(magnitude / 10) + u'.' + QString::number(magnitude % 10);
}

QString ratingLabel(const std::optional<double>& count) {
    if (!count || *count == 0) return QStringLiteral("Rating");
    return QStringLiteral("Rating (%1)").arg(modelread::truncateToInteger(*count));
}

std::optional<QString> sellerBadge(const std::optional<double>& level) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!level || !(*level > 0)) return std::nullopt;
    return QStringLiteral("Seller L%1").arg(modelread::truncateToInteger(*level));
}

}  // namespace pilot_profile_text

std::optional<QUrl> youtubeAddress(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return webAddress(hasScheme(text) ? text : QStringLiteral("https://") + text);
}

std::optional<QUrl> instagramAddress(const QString& value) {
    const QString text = value.trimmed();
    if (text.startsWith(QLatin1String("http"), Qt::CaseInsensitive)) return webAddress(text);
    const QString name = text.startsWith(u'@') ? text.mid(1) : text;
    if (name.isEmpty()) return std::nullopt;
    // Percent-encoding keeps the name a single path segment under the fixed host: "a/b?c" becomes
    // "a%2Fb%3Fc" and cannot add a path or a query.
    return QUrl::fromEncoded(
        QByteArrayLiteral("https://www.instagram.com/") + QUrl::toPercentEncoding(name),
        QUrl::StrictMode);
}

// The slug is taken by value because the coroutine still uses its own copy after the caller's
// reference may be gone. The service is a bare pointer and must live until the reply arrives.
QCoro::Task<PilotProfile> loadPilotProfile(VornApiService* api, QString slug) {
    const ApiResponse reply = co_await api->getUserFromSlug(slug);
    // A reply marked successful but without data is treated as a failure as well, so the
    // dereference below always has a value.
    if (!reply.success || !reply.data)
        throw PilotProfileUnavailable(
            reply.error.value_or(QStringLiteral("User not found")).toStdString());
    std::optional<PilotProfile> profile = PilotProfile::fromReply(*reply.data);
    if (!profile) throw PilotProfileUnavailable("User not found");
    co_return *profile;
}

}  // namespace vornex
