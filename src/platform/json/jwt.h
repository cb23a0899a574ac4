#pragma once

#include <QString>
#include <optional>

#include "platform/json/json.h"

namespace vornex {

// The payload of a JSON Web Token, read without a signature check. Nothing
// when the token is not three parts joined by "." or its middle part, padded
// with "=" and read as base64url, is not UTF-8 text of a JSON object. Never throws.
std::optional<Json> jwtPayload(const QString& token);

}  // namespace vornex
