#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "platform/json/json.h"

namespace vornex {

// The payload of a backend session token. The signature is never checked: the
// app only needs to know that the token decodes and what it claims.
struct VornJwtPayload {
    std::optional<QString> email;
    std::optional<QString> callSign;
    // None also for an empty, zero or non-integer claim.
    std::optional<qint64> type;

    bool operator==(const VornJwtPayload&) const = default;
};

// Nothing when the token is not three parts joined by "." or its middle part,
// padded with "=" and read as base64url, is not UTF-8 text of a JSON object.
// Never throws.
std::optional<VornJwtPayload> decodeVornJwt(const QString& token);

// The token's claims, the JSON object that decodeVornJwt reads; nothing under
// the same conditions.
std::optional<Json> vornJwtClaims(const QString& token);

}  // namespace vornex
