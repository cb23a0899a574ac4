/*
 * Walks the messages once, growing a run while each photo fits the one before it and closing the
 * run into a bubble when the next message does not.
 */
#include "features/pactoras/utils/grouped_messages.h"

#include <cstdlib>
#include <utility>

namespace vornex {

namespace {

constexpr qint64 groupingWindowMs = 3 * 60 * 1000;

bool isPhoto(const PactoraMessage& m) {
    return m.type == QLatin1String("image") && !m.mediaUrls.isEmpty();
}

GroupedMessage bubble(QList<PactoraMessage> run) {
    if (run.size() == 1) return GroupedMessage::single(run.front());
    QStringList media;
    for (const PactoraMessage& m : run) media += m.mediaUrls;
    PactoraMessage first = run.front();
    return {std::move(first), std::move(run), std::move(media)};
}

}  // namespace

bool joinsRun(const PactoraMessage& last, const PactoraMessage& next) {
    // The gap is taken without its sign, so photos slightly out of order still join; a gap of
    // exactly 180000 ms does not. Photos at 0:00, 2:00 and 4:00 make one bubble, each gap being 2
    // minutes.
    return isPhoto(last) && isPhoto(next) && last.senderId == next.senderId &&
           last.senderType == next.senderType &&
           std::llabs(last.timestamp.msecsTo(next.timestamp)) < groupingWindowMs;
}

GroupedMessage GroupedMessage::single(const PactoraMessage& message) {
    return {message, {message}, message.mediaUrls};
}

QList<GroupedMessage> groupConsecutiveImageMessages(const QList<PactoraMessage>& messages) {
    QList<GroupedMessage> bubbles;
    QList<PactoraMessage> run;
    for (const PactoraMessage& m : messages) {
        if (!run.isEmpty() && !joinsRun(run.back(), m))
            bubbles.append(bubble(std::exchange(run, {})));
        run.append(m);
    }
    // The last run has no following message to close it, so it is closed here; an empty list
    // leaves nothing to close.
    if (!run.isEmpty()) bubbles.append(bubble(std::move(run)));
    return bubbles;
}

}  // namespace vornex
