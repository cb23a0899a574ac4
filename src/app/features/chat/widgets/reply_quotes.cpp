#include "features/chat/widgets/reply_quotes.h"

#include <QSet>

namespace vornex {

ReplyQuotes::ReplyQuotes(Lookup lookup, std::function<void()> changed)
    : _lookup(std::move(lookup)), _changed(std::move(changed)) {}

void ReplyQuotes::setMessages(const std::vector<MessageModel>& messages) {
    const quint64 generation = ++_generation;
    QSet<QString> wanted;
    for (const MessageModel& m : messages)
        if (m.replyToId && !m.replyToId->isEmpty()) wanted.insert(*m.replyToId);
    // Quotes no message of the list asks for any more are dropped; the others
    // stay shown until their new lookup answers.
    for (auto it = _quotes.begin(); it != _quotes.end();)
        it = wanted.contains(it.key()) ? std::next(it) : _quotes.erase(it);
    for (const QString& id : wanted) _lookUp(id, generation);
}

std::optional<QString> ReplyQuotes::quote(const QString& messageId) const {
    const auto it = _quotes.find(messageId);
    return it == _quotes.end() ? std::nullopt : *it;
}

QCoro::Task<> ReplyQuotes::_lookUp(QString messageId, quint64 generation) {
    const AliveToken alive = _alive.token();
    ++_lookups;
    std::optional<QString> text;
    try {
        const std::optional<MessageModel> quoted = co_await _lookup(messageId);
        if (quoted && quoted->content && !quoted->content->isEmpty()) text = quoted->content;
    } catch (...) {
        // A quote that cannot be read shows as one not stored.
    }
    if (!alive || generation != _generation) co_return;
    // The same answer again changes no row: every list asks again.
    const auto held = _quotes.constFind(messageId);
    if (held != _quotes.constEnd() && *held == text) co_return;
    _quotes.insert(messageId, text);
    if (_changed) _changed();
}

}  // namespace vornex
