/*
 * Reads one claim of a decoded ID token as text, keeping a missing claim apart from one of another
 * kind.
 */
#include "platform/firebase/firebase_auth.h"

namespace vornex::firebase {

std::optional<QString> IdTokenResult::textClaim(const QString& name) const {
    auto it = claims.find(name);
    // A claim present but null counts as absent.
    if (it == claims.end() || it->second.isNull()) return std::nullopt;
    if (const QString* text = it->second.get<QString>()) return *text;
    throw FirebaseException(QStringLiteral("invalid-claim"),
                            QStringLiteral("claim \"%1\" is not text").arg(name));
}

}  // namespace vornex::firebase
