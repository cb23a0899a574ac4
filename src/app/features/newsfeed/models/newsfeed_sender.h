#pragma once

#include <QString>
#include <optional>

namespace vornex {

struct UserModel;

// Who comments and posts from this device. Not the feed's user id: a user
// without a backend id still sends as their Firebase uid.
struct NewsfeedSender {
    QString id;        // the backend user id, else the Firebase uid
    QString callSign;  // the call sign, else the display name
    QString photo;     // the photo address, or ""
    QString slug;      // the profile handle, or ""

    // None without a user.
    static std::optional<NewsfeedSender> of(const std::optional<UserModel>& user);

    bool operator==(const NewsfeedSender&) const = default;
};

}  // namespace vornex
