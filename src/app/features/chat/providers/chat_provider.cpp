#include "features/chat/providers/chat_provider.h"

#include <exception>

#include "data/repositories/user_repository.h"
#include "features/auth/providers/session_invalidation.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::chatProvider, chatProvider);

}  // namespace

ChatNotifier::ChatNotifier() : ChatNotifier(UserRepository::instance()) {}

ChatNotifier::ChatNotifier(UserRepository& users) : _users(users) {}

QCoro::Task<> ChatNotifier::loadChats() {
    setState(state().copyWith(std::vector<ChatModel>{}, false, false));
    co_return;
}

QCoro::Task<> ChatNotifier::updatePresence(QString uid, bool isOnline) {
    // Its own copy: the notifier may be gone when the update ends.
    const LoggerService logger = _logger;
    try {
        co_await _users.updateUserPresence(uid, isOnline);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("updatePresence failed: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace vornex
