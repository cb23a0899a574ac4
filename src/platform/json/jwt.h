#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/json/json.h"

namespace vornex {

// The payload of a JSON Web Token, read without a signature check. Nothing
// when the token is not three parts joined by "." or its middle part, padded
// with "=" and read as base64url, is not UTF-8 text of a JSON object. Never throws.
std::optional<Json> jwtPayload(const QString& token);

// Signs and checks JSON Web Tokens (HS256) under one key.
class JwtSigner {
public:
    explicit JwtSigner(QByteArray key);

    QString sign(const Json& payload) const;
    // The payload of a token signed with this key; nothing for any other token.
    // Expiry is the caller's to judge.
    std::optional<Json> verify(const QString& token) const;

private:
    QByteArray _key;
};

}  // namespace vornex
