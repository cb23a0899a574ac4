/*
 * Signs users in and up and manages push-token registration. Each call describes its request as an
 * api::Operation and hands it to record() with a reader for the reply, or to flag() where a bool
 * is the whole result. Sign-in has a second stage: readSignIn turns the entire reply into a
 * SignIn, and only then are its tokens passed to the service's setters, the auth token before the
 * refresh token.
 */
#include "core/services/vorn_api_service.h"

#include <QPointer>

#include "core/services/vorn_api_request.h"
#include "data/models/model_reading.h"

namespace vornex {
namespace {

// Stands in for a missing "user" member, so that VornUser::fromJson rejects it on the same path as
// a value of the wrong kind.
const Json nullJson;

// The accepted reply read whole, so that nothing is stored for a reply that
// turns out to be malformed.
struct SignIn {
    VornAuthResponse response;
    std::optional<QString> refreshToken;

    // No failed sign-in carries a refresh token, so nothing is left over that could be stored.
    static SignIn failed(std::optional<QString> error) {
        return {VornAuthResponse::failed(std::move(error)), std::nullopt};
    }
};

// The refusal is settled first, since a refused reply need not hold a user. In an accepted reply a
// missing or malformed user makes fromJson throw, before any SignIn is returned.
SignIn readSignIn(const api::Reply& reply) {
    if (!api::successTrue(reply)) {
        SignIn refused;
        refused.response.error =
            reply.text("error").value_or(QStringLiteral("Authentication failed"));
        refused.response.code = reply.text("code");
        return refused;
    }
    SignIn accepted;
    accepted.response.success = true;
    accepted.response.token = reply.text("token");
    accepted.refreshToken = reply.text("refreshToken");
    accepted.response.firebaseToken = reply.text("firebaseToken");
    const Json* user = reply.member("user");
    accepted.response.user = VornUser::fromJson(user ? *user : nullJson);
    return accepted;
}

// A refusal that is a JSON object is kept whole as field errors, with no error text; any other
// reply gets the fixed message.
SignUpAppResponse readSignUp(const api::Reply& reply) {
    if (api::okTrue(reply)) return {true, std::nullopt, std::nullopt};
    if (reply.isObject()) return {false, std::nullopt, reply.json()};
    return SignUpAppResponse::failed(QStringLiteral("Sign up failed"));
}

// The body is built by a lambda that can run after this function has returned, so it captures the
// token by value.
api::Operation pushTokenRow(const char* path, const QString& idToken, const QString& token) {
    return {.verb = "POST",
            .path = QString::fromLatin1(path),
            .bearer = api::Bearer::firebaseIdToken(idToken),
            .body =
                [token] {
                    return Json{{"token", toStd(token)}};
                },
            .test = api::ok200};
}

}  // namespace

VornUser VornUser::fromJson(const Json& json) {
    modelread::requireObject(json, "user");
    const auto text = [&](std::string_view key) {
        return modelread::optionalText(json, key).value_or(QString());
    };
    // A type that is not an integer gets a second try through its text form. With no text form the
    // word "null" is parsed instead, and what fails both tries ends as 0.
    const Json& rawType = modelread::valueOrNull(json, "type");
    std::optional<qint64> type = modelread::integerOf(rawType);
    if (!type)
        type = modelread::parseWholeNumber(
            modelread::textForm(rawType).value_or(QStringLiteral("null")), false);
    VornUser user;
    user.id = text("id");
    user.email = text("email");
    user.callSign = text("callSign");
    user.displayName = text("displayName");
    user.dpURL = text("dpURL");
    user.phone = text("phone");
    user.type = type.value_or(0);
    user.level = text("level");
    user.slug = text("slug");
    return user;
}

QCoro::Task<VornAuthResponse> VornApiService::authenticateForChat(QString email, QString password) {
    api::Operation row{.verb = "POST",
                       .path = QStringLiteral("api/v7/vornex/auth"),
                       .bearer = api::Bearer::none(),
                       .body =
                           [email, password] {
                               return Json{{"email", toStd(email)}, {"password", toStd(password)}};
                           },
                       .decode = api::Decode::bodyFirst};
    // The service may be destroyed while the reply is awaited; the pointer then turns null.
    QPointer<VornApiService> self(this);
    QCoro::Task<SignIn> sending = record<SignIn>(std::move(row), readSignIn);
    const SignIn signIn = co_await std::move(sending);
    VornAuthResponse response = signIn.response;
    // Without the service there is nowhere to store the tokens, but the caller still gets the
    // response.
    if (!response.success || !self) co_return response;
    try {
        co_await setAuthToken(response.token);
        // Storing the first token suspends again, hence the second look at self.
        if (self && signIn.refreshToken) co_await setRefreshToken(*signIn.refreshToken);
    } catch (const std::exception& failure) {
        // Replaces the whole response, so a caller never sees success, a token or a user when
        // storing threw.
        response = VornAuthResponse::failed(api::networkError(failure));
    }
    co_return response;
}

QCoro::Task<SignUpAppResponse> VornApiService::signUpApp(Json body) {
    // The lambda returns a copy of the body and keeps its own, so it can be called more than once.
    return record<SignUpAppResponse>({.verb = "POST",
                                      .path = QStringLiteral("api/v7/auth/signupapp"),
                                      .bearer = api::Bearer::none(),
                                      .body = [body = std::move(body)] { return body; },
                                      .decode = api::Decode::bodyFirst},
                                     readSignUp);
}

QCoro::Task<bool> VornApiService::registerFcmToken(QString idToken, QString token) {
    return flag(pushTokenRow("api/v7/vornex/notify/register-token", idToken, token));
}

QCoro::Task<bool> VornApiService::unregisterFcmToken(QString idToken, QString token) {
    return flag(pushTokenRow("api/v7/vornex/notify/unregister-token", idToken, token));
}

}  // namespace vornex
