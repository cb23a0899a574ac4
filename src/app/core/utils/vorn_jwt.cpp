/*
 * Turns a session token's claims into typed optional fields. The parsed JSON object goes through
 * textClaim, which makes text of any kind of value, and typeClaim reads its integer from that
 * text. A number and the same digits in quotes therefore give the same type.
 */
#include "core/utils/vorn_jwt.h"

#include <QRegularExpression>
#include <exception>

#include "core/utils/number_format.h"
#include "platform/json/jwt.h"

namespace vornex {
namespace {

// The claim as text, whatever its kind; none when absent or null.
std::optional<QString> textClaim(const Json& claims, const char* name) {
    const auto it = claims.find(name);
    if (it == claims.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return toQString(it->get_ref<const std::string&>());
    if (it->is_number_float()) return numbers::realText(it->get<double>());
    return QString::fromUtf8(dumpJson(*it));
}

std::optional<qint64> typeClaim(const Json& claims) {
    const std::optional<QString> text = textClaim(claims, "type");
    if (!text || text->isEmpty() || *text == u"0") return std::nullopt;
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text->trimmed();
    // A float claim of 5 arrives as "5.0" and is refused here.
    if (!integer.match(trimmed).hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Digits alone are not enough: 9223372036854775808 matches the pattern but overflows qint64.
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Json> vornJwtClaims(const QString& token) {
    return jwtPayload(token);
}

std::optional<VornJwtPayload> decodeVornJwt(const QString& token) {
    const std::optional<Json> claims = vornJwtClaims(token);
    if (!claims) return std::nullopt;
    try {
        return VornJwtPayload{textClaim(*claims, "email"), textClaim(*claims, "callSign"),
                              typeClaim(*claims)};
    } catch (const std::exception&) {
        // A throw from any one claim drops the whole payload, not just its field.
        return std::nullopt;
    }
}

}  // namespace vornex
