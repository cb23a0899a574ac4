/*
 * Picks what a user sends under, field by field, with a second choice or an empty text for what is
 * missing.
 */
#include "features/newsfeed/models/newsfeed_sender.h"

#include "data/models/user_model.h"

namespace vornex {

std::optional<NewsfeedSender> NewsfeedSender::of(const std::optional<UserModel>& user) {
    if (!user) return std::nullopt;
    // An id that is set but empty counts as missing.
    const bool hasBackendId = user->mongoUserId && !user->mongoUserId->isEmpty();
    return NewsfeedSender{
        .id = hasBackendId ? *user->mongoUserId : user->id,
        .callSign = user->callSign.isEmpty() ? user->displayName : user->callSign,
        .photo = user->photoUrl.value_or(QString()),
        .slug = user->slug.value_or(QString()),
    };
}

}  // namespace vornex
