#pragma once

#include <QByteArray>
#include <QString>

namespace vornex::sample {

// Random bytes from the system's secure source, for keys and opaque tokens.
QByteArray randomBytes(int count);
// base64url without padding.
QString randomToken(int bytes = 32);

}  // namespace vornex::sample
