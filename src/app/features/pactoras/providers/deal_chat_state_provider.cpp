/*
 * Keeps a deal chat's unsent work and scroll place as one value. Each setter copies the current
 * state, changes its own part and passes the whole to setState, so the other parts carry over.
 */
#include "features/pactoras/providers/deal_chat_state_provider.h"

#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/realtime_providers.h"

namespace vornex {

namespace {

// Takes the state by value, so the notifier's own state is untouched until setState. T is deduced
// from both the field and the value, so their types must match exactly.
template <typename T>
DealChatState with(DealChatState state, T DealChatState::*field, T value) {
    state.*field = std::move(value);
    return state;
}

}  // namespace

DealChatState DealChatStateNotifier::build() {
    // Another user's drafts are not this one's.
    ref().watch(currentUserIdProvider);
    keepAliveForRecentlyViewed(ref());
    return {};
}

// Text and selection go in with one setState, so watchers do not see a new text with the old
// caret.
void DealChatStateNotifier::setComposer(const QString& text, TextSelection selection) {
    DealChatState next = state();
    next.composerText = text;
    next.composerSelection = selection;
    setState(std::move(next));
}

void DealChatStateNotifier::setEditingMessage(std::optional<PactoraMessage> message) {
    setState(with(state(), &DealChatState::editingMessage, std::move(message)));
}

void DealChatStateNotifier::setReplyingTo(std::optional<PactoraMessage> message) {
    setState(with(state(), &DealChatState::replyingTo, std::move(message)));
}

void DealChatStateNotifier::setMentionedUids(QStringList uids) {
    setState(with(state(), &DealChatState::mentionedUids, std::move(uids)));
}

void DealChatStateNotifier::setScrollAnchor(std::optional<DealChatScrollAnchor> anchor) {
    setState(with(state(), &DealChatState::scrollAnchor, std::move(anchor)));
}

const NotifierProviderFamily<QString, DealChatStateNotifier> dealChatStateProvider(ProviderOptions{
    .autoDispose = true});

}  // namespace vornex
