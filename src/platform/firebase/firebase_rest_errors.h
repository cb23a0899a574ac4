#pragma once

#include <QByteArray>
#include <QString>

#include "platform/firebase/firebase_exception.h"

// The refusals of Firebase's REST services, as the clients report them: with
// the codes the Firebase SDKs give the same refusals.
namespace vornex::firebase {

// A reply of the Identity Toolkit or Secure Token service other than 200, whose
// body is {"error": {"code", "message": "CODE : detail"}}: "invalid-custom-token",
// "user-disabled", "too-many-requests", ...; an unknown code in lower case with
// dashes, as the SDKs do.
FirebaseException authRefusal(int status, const QByteArray& body);

// The codes by which the service says the session is over: the user was
// deleted or disabled, or the refresh token revoked or unknown.
bool isRefusedSession(const QString& code);

// A refusal of Cloud Storage for the object at `path`: "unauthenticated",
// "unauthorized", "object-not-found", "quota-exceeded", or else "unknown".
FirebaseException storageRefusal(int status, const QString& path);

}  // namespace vornex::firebase
