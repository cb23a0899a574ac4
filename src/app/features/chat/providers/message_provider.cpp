#include "features/chat/providers/message_provider.h"

#include <algorithm>
#include <exception>
#include <set>

#include "core/providers/repository_providers.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/app_exception.h"
#include "data/repositories/chat_repository.h"

namespace vornex {
namespace {

const UserScopedRegistration registration(UserScopedSlot::messageProvider, messageProvider);

class RepositoryMessages final : public ChatMessages {
public:
    explicit RepositoryMessages(ChatRepository& repository) : _repository(repository) {}

    QCoro::Task<std::vector<MessageModel>> getMessages(QString chatId, int offset) override {
        return _repository.getMessages(std::move(chatId), offset);
    }
    Stream<std::vector<MessageModel>> messagesStream(const QString& chatId) override {
        return _repository.messagesStream(chatId);
    }
    QCoro::Task<MessageModel> sendMessage(QString chatId, std::optional<QString> content,
                                          std::optional<QString> localPath,
                                          std::optional<QString> replyToId, QString senderId,
                                          MessageType type) override {
        return _repository.sendMessage(std::move(chatId), std::move(content), std::move(localPath),
                                       std::move(replyToId), std::move(senderId), type);
    }
    QCoro::Task<> editMessage(QString messageId, QString newContent) override {
        return _repository.editMessage(std::move(messageId), std::move(newContent));
    }
    QCoro::Task<> deleteMessage(QString messageId) override {
        return _repository.deleteMessage(std::move(messageId));
    }
    QCoro::Task<std::optional<MessageModel>> getMessageById(QString messageId) override {
        return _repository.getMessageById(std::move(messageId));
    }

private:
    ChatRepository& _repository;
};

}  // namespace

std::unique_ptr<ChatMessages> ChatMessages::of(ChatRepository& repository) {
    return std::make_unique<RepositoryMessages>(repository);
}

MessageNotifier::MessageNotifier() = default;

MessageNotifier::MessageNotifier(std::unique_ptr<ChatMessages> messages)
    : _source(std::move(messages)) {}

MessageNotifier::~MessageNotifier() = default;

ChatMessages& MessageNotifier::_messages() {
    if (!_source) _source = ChatMessages::of(*ref().read(chatRepositoryProvider));
    return *_source;
}

void MessageNotifier::_fail(const std::exception_ptr& failure) {
    const QString text = describeFailure(failure);
    _logger.error(QStringLiteral("Message operation failed: ") + text);
    setState(state().copyWith({}, {}, {}, text));
}

QCoro::Task<> MessageNotifier::loadMessages(QString chatId) {
    if (state().isLoading && _currentChatId == chatId) co_return;

    const AliveToken alive = aliveToken();
    const quint64 generation = ++_generation;
    const auto current = [this, alive, generation] { return alive && generation == _generation; };
    _currentChatId = chatId;
    setState(state().copyWith({}, true));

    std::exception_ptr failure;
    try {
        std::vector<MessageModel> page = co_await _messages().getMessages(chatId, 0);
        if (!current()) co_return;
        _loadedCount = static_cast<int>(page.size());
        const bool full = page.size() == ChatMessages::pageSize;
        setState(state().copyWith(std::move(page), false, full));

        _subscription = _messages().messagesStream(chatId).listen(
            [this, current](const std::vector<MessageModel>& messages) {
                if (!current()) return;
                _loadedCount = static_cast<int>(messages.size());
                setState(state().copyWith(messages));
            },
            [this, current](const std::exception_ptr& error) {
                if (!current()) return;
                setState(state().copyWith({}, false, {}, describeFailure(error)));
            });
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current()) co_return;
    _logger.error(QStringLiteral("Loading messages failed: ") + describeFailure(failure));
    setState(state().copyWith({}, false, {}, describeFailure(failure)));
}

QCoro::Task<> MessageNotifier::loadMoreMessages() {
    if (state().isLoading || !state().hasMore || !_currentChatId) co_return;

    const AliveToken alive = aliveToken();
    const quint64 generation = _generation;
    const auto current = [this, alive, generation] { return alive && generation == _generation; };
    std::exception_ptr failure;
    try {
        const std::vector<MessageModel> page =
            co_await _messages().getMessages(*_currentChatId, _loadedCount);
        if (!current()) co_return;
        if (page.empty()) {
            setState(state().copyWith({}, {}, false));
            co_return;
        }
        std::vector<MessageModel> messages = state().messages;
        std::set<QString> held;
        for (const MessageModel& m : messages) held.insert(m.id);
        int appended = 0;
        for (const MessageModel& m : page) {
            if (!held.insert(m.id).second) continue;
            messages.push_back(m);
            ++appended;
        }
        _loadedCount += appended;
        const bool full = page.size() == ChatMessages::pageSize;
        setState(state().copyWith(std::move(messages), {}, full));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (current()) _fail(failure);
}

QCoro::Task<std::optional<MessageModel>> MessageNotifier::sendMessage(
    QString chatId, std::optional<QString> content, std::optional<QString> replyToId,
    QString senderId, MessageType type, std::optional<QString> localPath) {
    const AliveToken alive = aliveToken();
    std::exception_ptr failure;
    try {
        MessageModel sent = co_await _messages().sendMessage(
            std::move(chatId), std::move(content), std::move(localPath), std::move(replyToId),
            std::move(senderId), type);
        co_return sent;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) _fail(failure);
    co_return std::nullopt;
}

QCoro::Task<> MessageNotifier::editMessage(QString messageId, QString newContent) {
    const AliveToken alive = aliveToken();
    std::exception_ptr failure;
    try {
        co_await _messages().editMessage(std::move(messageId), std::move(newContent));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) _fail(failure);
}

QCoro::Task<> MessageNotifier::deleteMessage(QString messageId) {
    const AliveToken alive = aliveToken();
    std::exception_ptr failure;
    try {
        co_await _messages().deleteMessage(std::move(messageId));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive) _fail(failure);
}

}  // namespace vornex
