#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

#include "platform/json/json.h"

namespace vornex {

// The backend user of the sign-in reply.
struct VornUser {
    QString id;
    QString email;
    QString callSign;
    QString displayName;
    QString dpURL;
    QString phone;
    qint64 type = 0;
    QString level;
    QString slug;

    // Texts absent or null read as "", a "type" that is no number as 0. Throws
    // when the value is not an object or a text field holds another kind.
    static VornUser fromJson(const Json& json);

    bool operator==(const VornUser&) const = default;
};

struct VornAuthResponse {
    bool success = false;
    std::optional<QString> token;
    std::optional<QString> firebaseToken;
    std::optional<VornUser> user;
    std::optional<QString> error;
    std::optional<QString> code;  // the backend's reason for a refusal, e.g. "USER_NOT_FOUND"

    static VornAuthResponse failed(std::optional<QString> error) {
        VornAuthResponse response;
        response.error = std::move(error);
        return response;
    }
};

struct SignUpAppResponse {
    bool success = false;
    std::optional<QString> error;     // none when field errors are given
    std::optional<Json> fieldErrors;  // the whole refusal object, in the reply's key order

    static SignUpAppResponse failed(std::optional<QString> error) {
        return {false, std::move(error), std::nullopt};
    }
};

}  // namespace vornex
