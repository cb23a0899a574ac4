#pragma once

#include <QString>
#include <optional>

#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firestore_value.h"
#include "platform/json/json.h"

// What the Firebase Authentication clients read from and write to JSON: claims
// with their value kinds, and the user as a saved session keeps it.
namespace vornex::firebase {

// {"uid", "email", "displayName", "photoURL", "phoneNumber"}, absent fields left out.
Json authUserToJson(const AuthUser& user);
// Nothing without a non-empty "uid".
std::optional<AuthUser> authUserFromJson(const Json& json);

// The token with the claims of its payload; nothing when it is no JSON Web Token.
std::optional<IdTokenResult> readIdToken(const QString& token);

}  // namespace vornex::firebase
