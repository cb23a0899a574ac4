#include "core/utils/vorn_jwt.h"

#include "platform/json/jwt.h"

namespace vornex {

std::optional<Json> vornJwtClaims(const QString& token) {
    return jwtPayload(token);
}

std::optional<VornJwtPayload> decodeVornJwt(const QString& token) {
    if (!vornJwtClaims(token)) return std::nullopt;
    return VornJwtPayload{};
}

}  // namespace vornex
