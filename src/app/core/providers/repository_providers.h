#pragma once

#include "data/repositories/chat_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/state/provider.h"

namespace vornex {

// The app's user repository; composeApp puts its own behind it, tests theirs.
inline const Provider<UserRepository*> userRepositoryProvider([](Ref&) {
    return &UserRepository::instance();
});

// The app's direct-chat repository; composeApp puts its own behind it, tests theirs.
inline const Provider<ChatRepository*> chatRepositoryProvider([](Ref&) {
    return &ChatRepository::instance();
});

}  // namespace vornex
