/*
 * Turns failed HTTP replies into FirebaseException values, which the functions return, leaving the
 * throw to the caller. authRefusal takes its code from the error text in the reply body and falls
 * back on the status, while storageRefusal goes by the status alone. isRefusedSession picks out
 * some of the codes authRefusal yields, so its list and the values of the code table must change
 * together.
 */
#include "platform/firebase/firebase_rest_errors.h"

#include <QHash>

#include "platform/json/json.h"

namespace vornex::firebase {

FirebaseException authRefusal(int status, const QByteArray& body) {
    static const QHash<QString, QString> codes = {
        {"INVALID_CUSTOM_TOKEN", "invalid-custom-token"},
        {"CREDENTIAL_MISMATCH", "custom-token-mismatch"},
        {"MISSING_CUSTOM_TOKEN", "internal-error"},
        {"USER_DISABLED", "user-disabled"},
        {"USER_NOT_FOUND", "user-not-found"},
        {"TOKEN_EXPIRED", "user-token-expired"},
        {"INVALID_REFRESH_TOKEN", "invalid-user-token"},
        {"INVALID_ID_TOKEN", "invalid-user-token"},
        {"MISSING_REFRESH_TOKEN", "internal-error"},
        {"INVALID_GRANT_TYPE", "internal-error"},
        {"TOO_MANY_ATTEMPTS_TRY_LATER", "too-many-requests"},
        {"QUOTA_EXCEEDED", "quota-exceeded"},
        {"INVALID_API_KEY", "invalid-api-key"},
        {"CONFIGURATION_NOT_FOUND", "configuration-not-found"},
        {"PROJECT_NOT_FOUND", "configuration-not-found"},
        {"OPERATION_NOT_ALLOWED", "operation-not-allowed"},
        {"ADMIN_ONLY_OPERATION", "admin-restricted-operation"},
    };
    // A body that does not parse, or has no error text, leaves the message empty, and the code
    // then rests on the status.
    const std::optional<Json> json = parseJson(body);
    const Json* error = json ? jsonMember(*json, "error") : nullptr;
    const QString message =
        error ? jsonText(*error, "message").value_or(QString()).trimmed() : QString();
    // Without a " : " the whole message counts as the code.
    const QString serverCode = message.section(QStringLiteral(" : "), 0, 0).trimmed();

    // The status is consulted last: a 429 whose body names a code keeps that code. An unlisted
    // "SOME_NEW_CODE : detail" becomes "some-new-code".
    QString code;
    // This refusal comes as a sentence, not as a code, so it is matched by its beginning; further
    // down it would turn into a code starting with "api-key-not-valid".
    if (serverCode.startsWith(QLatin1String("API key not valid")))
        code = QStringLiteral("invalid-api-key");
    else if (auto known = codes.find(serverCode); known != codes.end())
        code = *known;
    else if (!serverCode.isEmpty())
        code = serverCode.toLower()
                   .replace(QLatin1Char('_'), QLatin1Char('-'))
                   .simplified()
                   .replace(QLatin1Char(' '), QLatin1Char('-'));
    else if (status == 429)
        code = QStringLiteral("too-many-requests");
    else
        code = QStringLiteral("internal-error");
    return FirebaseException(
        code,
        message.isEmpty()
            ? QStringLiteral("The identity service refused the request (HTTP %1).").arg(status)
            : QStringLiteral("The identity service refused the request: %1").arg(message));
}

bool isRefusedSession(const QString& code) {
    return code == QLatin1String("user-disabled") || code == QLatin1String("user-not-found") ||
           code == QLatin1String("user-token-expired") ||
           code == QLatin1String("invalid-user-token");
}

FirebaseException storageRefusal(int status, const QString& path) {
    switch (status) {
        case 401:
            return FirebaseException(
                QStringLiteral("unauthenticated"),
                QStringLiteral("User is not authenticated, please authenticate and try again."));
        case 403:
            return FirebaseException(
                QStringLiteral("unauthorized"),
                QStringLiteral("User does not have permission to access '%1'.").arg(path));
        case 404:
            return FirebaseException(QStringLiteral("object-not-found"),
                                     QStringLiteral("Object '%1' does not exist.").arg(path));
        case 402:
            return FirebaseException(QStringLiteral("quota-exceeded"),
                                     QStringLiteral("Quota for the bucket has been exceeded."));
        default:
            // The path goes in last, so a percent sign followed by a digit in an object's name is
            // not taken for a placeholder.
            return FirebaseException(
                QStringLiteral("unknown"),
                QStringLiteral("Cloud Storage answered HTTP %1 for '%2'.").arg(status).arg(path));
    }
}

}  // namespace vornex::firebase
