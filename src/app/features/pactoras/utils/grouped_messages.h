#pragma once

#include <QList>
#include <QStringList>

#include "data/models/pactora_message.h"

namespace vornex {

// One chat bubble: a run of consecutive messages shown together.
struct GroupedMessage {
    PactoraMessage primaryMessage;   // the first of the run
    QList<PactoraMessage> messages;  // the run, in timeline order
    QStringList allMediaUrls;        // the media of every message of the run, in order

    static GroupedMessage single(const PactoraMessage& message);

    bool isGrouped() const { return messages.size() > 1; }

    bool operator==(const GroupedMessage&) const = default;
};

// Folds runs of photos that one sender sent within 3 minutes of each other
// into one bubble; every other message is a bubble of its own. Each message
// is compared with the last of its run, so a run may span longer in all.
QList<GroupedMessage> groupConsecutiveImageMessages(const QList<PactoraMessage>& messages);

// Whether `next`, coming right after `last`, goes into the bubble `last` is
// in. Runs are decided pair by pair, so a change regroups only its neighbours.
bool joinsRun(const PactoraMessage& last, const PactoraMessage& next);

}  // namespace vornex
