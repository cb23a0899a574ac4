/*
 * Keeps the chat list's state in step with the repository's stream and creates direct chats.
 * loadChats opens one listener, shows its first non-empty list as a quick result marked as
 * syncing, and then lets _onList and _onError set the state from later events. Each load takes a
 * new generation number, so a continuation or event of an older load finds itself out of date and
 * changes nothing. A timer ends the syncing mark if no later list does.
 */
#include "features/chat/providers/chat_provider.h"

#include <exception>
#include <functional>
#include <memory>

#include "core/providers/repository_providers.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/app_exception.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/user_repository.h"
#include "platform/async/completer.h"
#include "platform/state/provider_container.h"

namespace vornex {

const NotifierProvider<ChatNotifier> chatProvider([](Ref& ref) {
    return std::make_unique<ChatNotifier>(*ref.read(userRepositoryProvider));
});

namespace {

// Must stay below chatProvider: objects in one file are initialised in order of definition, and
// this one takes the provider.
const UserScopedRegistration registration(UserScopedSlot::chatProvider, chatProvider);

}  // namespace

// One call of loadChats: a single listener serves its quick first read and
// then follows the list, so nothing arriving between the two is lost.
struct ChatNotifier::Load {
    using Chats = std::vector<ChatModel>;

    // While true, events after the first go into waiting instead of reaching the notifier.
    bool quickReading = true;
    // Guards the completer, which the listener and the time limit both try to complete; each of
    // them checks this first.
    bool quickAnswered = false;
    // The first list came from the quick read and the listener has not had one.
    bool pending = false;
    Completer<std::optional<Chats>> quick;  // none when the limit passed first
    std::vector<std::function<void(ChatNotifier&, Load&)>> waiting;

    void answer(std::optional<Chats> chats) {
        // Set before completing, so code run by the completion already sees the read as answered.
        quickAnswered = true;
        quick.complete(std::move(chats));
    }
};

ChatNotifier::ChatNotifier(UserRepository& users) : _chats(nullptr), _users(users) {}

ChatNotifier::ChatNotifier(ChatRepository& chats, UserRepository& users)
    : _chats(&chats), _users(users) {}

ChatNotifier::~ChatNotifier() = default;

ChatRepository& ChatNotifier::_repository() {
    // Looked up on first use unless the second constructor was given a repository.
    if (!_chats) _chats = ref().read(chatRepositoryProvider);
    return *_chats;
}

QCoro::Task<> ChatNotifier::loadChats() {
    const AliveToken alive = aliveToken();
    const quint64 generation = ++_generation;
    // Checked after each wait, since the notifier may be gone or a newer loadChats may have
    // started meanwhile.
    const auto current = [this, alive, generation] { return alive && generation == _generation; };
    _firstListFromQuickRead = false;
    _cancelSyncingBackstop();
    setState(state().copyWith({}, true, false));

    std::exception_ptr failure;
    try {
        const std::optional<UserModel> user = co_await _users.getCurrentUser();
        if (!current()) co_return;
        if (!user) {
            setState(state().copyWith(std::vector<ChatModel>{}, false));
            co_return;
        }

        // The listener's handlers own the call's state; the timer does not.
        auto load = std::make_shared<Load>();
        // The timer holds only a weak pointer, so it can't keep the call's state alive.
        const std::weak_ptr<Load> weak = load;
        const auto deliver = [this, current,
                              load](std::function<void(ChatNotifier&, Load&)> event) {
            if (!current()) return;
            if (load->quickReading)
                load->waiting.push_back(std::move(event));
            else
                event(*this, *load);
        };
        Subscription listener = _repository().chatsStream().listen(
            [deliver, load](const Load::Chats& chats) {
                if (load->quickReading && !load->quickAnswered) return load->answer(chats);
                deliver([chats](ChatNotifier& n, Load& l) { n._onList(l, chats); });
            },
            [deliver, load](const std::exception_ptr& error) {
                // The quick read's failure is its own: the listener starts afresh.
                if (load->quickReading && !load->quickAnswered) {
                    load->quickAnswered = true;
                    return load->quick.completeError(error);
                }
                deliver([error](ChatNotifier& n, Load&) { n._onError(error); });
            },
            [load] {
                if (load->quickReading && !load->quickAnswered) load->answer(std::nullopt);
            });

        std::optional<Load::Chats> first;
        {
            const Subscription limit = ref().clock().schedule(quickReadLimit, [weak] {
                if (const auto l = weak.lock(); l && !l->quickAnswered) l->answer(std::nullopt);
            });
            try {
                first = co_await load->quick.future();
            } catch (const std::exception& e) {
                // A failed quick read is only logged and the same listener goes on. An exception
                // not derived from std::exception passes to the outer catch and becomes the error
                // state.
                _logger.warning(QStringLiteral("Quick chat read failed: ") +
                                QString::fromUtf8(e.what()));
            }
        }
        if (!current()) co_return;
        // With no answer within the limit, loading stays on until the listener's next list.
        if (first && !first->empty()) {
            _firstListFromQuickRead = true;
            setState(state().copyWith(std::move(*first), false, true));
            _startSyncingBackstop();
        }

        // The listener replaces the previous call's from here on.
        load->pending = _firstListFromQuickRead;
        // pending is set first because the replayed events read it in _onList; the replay comes
        // last and keeps their order.
        load->quickReading = false;
        _subscription = std::move(listener);
        for (auto& event : std::exchange(load->waiting, {})) event(*this, *load);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current()) co_return;
    _cancelSyncingBackstop();
    setState(state().copyWith({}, false, false, describeFailure(failure)));
}

void ChatNotifier::_onList(Load& load, const std::vector<ChatModel>& chats) {
    // Only the first list after a quick result gets here. If it is empty, syncing stays on and the
    // timer keeps running; a second empty list is taken as final.
    if (std::exchange(load.pending, false)) {
        const bool syncing = chats.empty();
        setState(state().copyWith(chats, false, syncing));
        if (!syncing) _cancelSyncingBackstop();
        return;
    }
    _cancelSyncingBackstop();
    setState(state().copyWith(chats, false, false));
}

void ChatNotifier::_onError(const std::exception_ptr& error) {
    _cancelSyncingBackstop();
    setState(state().copyWith({}, false, false, describeFailure(error)));
}

void ChatNotifier::_startSyncingBackstop() {
    _cancelSyncingBackstop();
    _syncingBackstop = ref().clock().schedule(syncingBackstop, [this, alive = aliveToken()] {
        // The timer may fire after the notifier is gone, so this comes before any member is used.
        if (!alive) return;
        const ChatState& now = state();
        if (now.isSyncing || now.isLoading) setState(now.copyWith({}, false, false));
    });
}

void ChatNotifier::_cancelSyncingBackstop() {
    _syncingBackstop.cancel();
}

QCoro::Task<> ChatNotifier::updatePresence(QString uid, bool isOnline) {
    // Its own copy: the notifier may be gone when the update ends.
    const LoggerService logger = _logger;
    try {
        // After this wait no member is touched. A failure is logged and leaves the chat state
        // unchanged.
        co_await _users.updateUserPresence(uid, isOnline);
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("updatePresence failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<std::optional<ChatModel>> ChatNotifier::createDirectChat(QString otherUserId) {
    const AliveToken alive = aliveToken();
    std::exception_ptr failure;
    try {
        const std::optional<UserModel> user = co_await _users.getCurrentUser();
        if (!alive) co_return std::nullopt;
        if (!user) throw AppException(QStringLiteral("Not authenticated"));
        ChatModel chat = co_await _repository().createDirectChat(user->id, otherUserId);
        // The chat already exists by now, so it is returned even when the notifier is gone; only
        // the reload is skipped.
        if (!alive) co_return chat;
        // loadChats turns its own failures into state, so a failed reload still returns the new
        // chat.
        co_await loadChats();
        co_return chat;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) setState(state().copyWith({}, {}, {}, describeFailure(failure)));
    co_return std::nullopt;
}

}  // namespace vornex
