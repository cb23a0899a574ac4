#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/json/json.h"

namespace vornex::sample {

// Signs and checks JSON Web Tokens (HS256) under one key.
class TokenSigner {
public:
    explicit TokenSigner(QByteArray key);

    QString sign(const Json& payload) const;
    // The payload of a token signed with this key; nothing for any other token.
    // Expiry is the caller's to judge.
    std::optional<Json> verify(const QString& token) const;

private:
    QByteArray _key;
};

// Random bytes from the system's secure source, for keys and opaque tokens.
QByteArray randomBytes(int count);
// base64url without padding.
QString randomToken(int bytes = 32);

}  // namespace vornex::sample
