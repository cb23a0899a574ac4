/*
 * Answers the sample backend's deal requests: chat messages, search, steps, returns, deletion and
 * closing. A typical handler finds its deal through dealFor, refuses what does not fit, changes
 * the deal held in _world, and passes _commit the documents built from the changed state before it
 * answers in JSON. So the change in memory must come before the document is built, or listeners
 * would be given the old state. Two kinds of work run later on _clock and are kept per deal
 * number: the removal after a deletion's grace period in _removals, and the other party's answer
 * in _peerAnswers.
 */
#include <algorithm>

#include "data/models/pactora_group.h"
#include "data/models/pactora_step_info.h"
#include "features/pactoras/utils/quick_replies.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_limits.h"

namespace vornex::sample {

using firestore::Write;

namespace {

constexpr qsizetype maxPins = 5;

// Starts from an explicit array, so that an empty list is answered as [] and not as null.
Json jsonTexts(const QStringList& texts) {
    Json array = Json::array();
    for (const QString& t : texts) array.push_back(toStd(t));
    return array;
}
// Return steps run from 0, set on approval, to this one; moveReturn refuses a step beyond it.
constexpr qint64 lastReturnStep = 4;
// A return may be asked for once the buyer has the product.
constexpr qint64 firstReturnableStep = 8;

// What the other party answers: the first quick reply of its step that fits
// the deal as it stands, so that no answer speaks of a tracking number before
// one was given (the tracking step opens with the packing video, before it).
QString peerReply(const SampleDeal& deal, const QString& role) {
    // A tracking number that is present but empty counts as none, since setStep can store a
    // trimmed text.
    const bool tracked = deal.trackingNumber && !deal.trackingNumber->isEmpty();
    const auto fits = [&](const QString& reply) {
        // Replies are told apart by their wording: "tracking" anywhere in any case, or "Shipped"
        // at the very start. A change to the quick replies' texts must keep to these words, or an
        // answer could speak of a number nobody gave.
        const bool aboutTracking = reply.contains(QLatin1String("tracking"), Qt::CaseInsensitive) ||
                                   reply.startsWith(QLatin1String("Shipped"));
        return tracked || !aboutTracking;
    };
    // Kept in a local because the iterators below point into it; searching a temporary list would
    // leave them dangling.
    const QStringList replies = quickReplySuggestions(role, deal.step);
    const auto fitting = std::find_if(replies.begin(), replies.end(), fits);
    // When the step has no reply, or none that fits, the first suggestion for no role and step -1
    // is used; value(0) gives an empty text if that list is empty too.
    return fitting != replies.end() ? *fitting : quickReplySuggestions({}, -1).value(0);
}

// A deal with no return status, or with a rejected return, gives false here, which is what lets
// the buyer ask again in requestReturn.
bool isReturnUnderWay(const SampleDeal& deal) {
    const QString status = deal.returnStatus.value_or(QString());
    return status == QLatin1String("pending_approval") || status == QLatin1String("initiated") ||
           status == QLatin1String("in_progress");
}

// Builds one search hit from the deal as it stands. A pilot the world does not know gets an empty
// call sign, so the item still has all its keys.
Json searchItem(const SampleDeal& deal, const SampleWorld& world) {
    const auto callSign = [&](const QString& id) {
        const SamplePilot* pilot = world.pilotById(id);
        return toStd(pilot ? pilot->callSign : QString());
    };
    // An explicit object, so that a deal without counts gives {} and not null.
    Json unread = Json::object();
    for (const auto& [user, count] : deal.unreadCounts) unread[toStd(user)] = count;
    Json item{{"paID", deal.paID},
              {"buyerID", toStd(deal.buyerId)},
              {"sellerID", toStd(deal.sellerId)},
              {"buyerCallSign", callSign(deal.buyerId)},
              {"sellerCallSign", callSign(deal.sellerId)},
              {"productID", toStd(deal.productId)},
              {"listingName", toStd(deal.productTitle)},
              {"listingImgURL", toStd(deal.productImageUrl)},
              {"step", deal.step},
              {"status", toStd(deal.status)},
              {"unreadCounts", unread},
              {"closed", deal.closed},
              {"deletionBy", jsonTexts(deal.deletionBy)},
              {"mutedBy", jsonTexts(deal.mutedBy)},
              {"isExchange", deal.isExchange},
              {"created", deal.createdAt.toMSecsSinceEpoch()},
              {"date", deal.updatedAt.toMSecsSinceEpoch()},
              {"lastActivityAt", deal.updatedAt.toMSecsSinceEpoch()}};
    // The "agreed" key is there only once a price is agreed; shipping that was never recorded is
    // then given as 0.
    if (deal.agreedPrice)
        item["agreed"] = {{"price", *deal.agreedPrice},
                          {"shipping", deal.agreedShipping.value_or(0.0)}};
    return item;
}

}  // namespace

// A deal the caller takes no part in answers as one that does not exist, so
// that nobody learns which deal numbers are in use.
SampleDeal& SampleBackend::dealFor(const Call& call, const char* key) {
    SampleDeal* deal = _world.deal(call.integer(key));
    // An unknown number and a stranger's deal share one refusal. The code relies on refuse not
    // returning, as the pointer is dereferenced right after. An administrator passes for any deal
    // that exists, so handlers meant for the parties alone check membership again.
    if (!deal || (!call.caller->admin && !deal->isMember(call.caller->id)))
        refuse(404, QStringLiteral("Pactora not found"));
    return *deal;
}

// Writes the deal's own document only. Messages, read receipts and typing marks are documents
// beneath it and are written where they change. Call it after the last change to the deal.
void SampleBackend::publish(const SampleDeal& deal) {
    _commit({{Write::Kind::Set, SampleWorld::dealPath(deal.paID), _world.dealDocument(deal)}});
}

// Needs deletionAt to be set, as it is dereferenced here. The task captures the deal's number and
// not the reference, because the deal may be gone by the time it runs.
void SampleBackend::scheduleRemoval(const SampleDeal& deal) {
    const qint64 paID = deal.paID;
    // The time left is counted from the request and not from now. With a grace of 60000 ms, a
    // request made 20000 ms ago leaves 40000; one made 90000 ms ago gives -30000, which the max
    // below turns into 0.
    const qint64 due =
        _clock.now().msecsTo(deal.deletionAt->addMSecs(_settings.deletionGrace.count()));
    _removals[paID] = _clock.schedule(std::chrono::milliseconds(std::max<qint64>(due, 0)),
                                      [this, paID] { remove(paID); });
}

// The end of the grace period: the deal goes with everything under it.
void SampleBackend::remove(qint64 paID) {
    // This drops the scheduled task that may be the very caller of this method. paID is passed by
    // value, so it outlives that task. For adminDelete it cancels a removal still waiting.
    _removals.erase(paID);
    const SampleDeal* deal = _world.deal(paID);
    if (!deal) return;
    const QString path = SampleWorld::dealPath(paID);
    // The documents beneath the deal are listed one by one, as deleting a Firestore document
    // leaves its subcollections in place.
    std::vector<Write> writes{{Write::Kind::Delete, path, {}}};
    for (const SampleMessage& m : deal->messages)
        writes.push_back({Write::Kind::Delete, SampleWorld::messagePath(paID, m.id), {}});
    for (const QString& member : deal->members()) {
        writes.push_back(
            {Write::Kind::Delete, path + QStringLiteral("/readReceipts/") + member, {}});
        writes.push_back({Write::Kind::Delete, path + QStringLiteral("/typing/") + member, {}});
    }
    _commit(std::move(writes));
    // Comes last, because the writes above are gathered from the deal's messages and members
    // through a pointer that is dead after this.
    _world.removeDeal(paID);
}

// Stores the message under the id the app chose, so that the app's live
// listener replaces its optimistic copy; a send repeated with the same id
// replaces the stored message.
HttpResponse SampleBackend::syncMessage(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& sender = *call.caller;
    const QString messageId = call.nonEmptyText("messageId");
    // The id becomes the last part of a document path: a slash would split it into further parts,
    // and Firestore does not accept "." or ".." as an id.
    if (messageId.contains(QLatin1Char('/')) || messageId == QLatin1String(".") ||
        messageId == QLatin1String(".."))
        refuse(400, QStringLiteral("\"messageId\" is not a usable id"));
    const QString content = call.text("content");
    const QString type = call.nonEmptyText("type");
    const QStringList media = call.optionalTextList("mediaUrls").value_or(QStringList());
    const std::optional<QString> replyTo = call.optionalText("replyTo");
    const QStringList mentions = call.optionalTextList("mentions").value_or(QStringList());
    // Text of spaces alone counts as no text, but the content is stored untrimmed. A message with
    // media may have empty text.
    if (content.trimmed().isEmpty() && media.isEmpty())
        refuse(400, QStringLiteral("A message needs text or media"));
    if (std::any_of(media.begin(), media.end(), [](const QString& url) { return url.isEmpty(); }))
        refuse(400, QStringLiteral("\"mediaUrls\" holds an empty address"));
    if (replyTo && !deal.message(*replyTo))
        refuse(400, QStringLiteral("\"replyTo\" names no message of this Pactora"));

    // Looks for an earlier send with this id. Only its own sender may replace it, so one party
    // cannot overwrite the other's message by reusing its id.
    auto existing = std::find_if(deal.messages.begin(), deal.messages.end(),
                                 [&](const SampleMessage& m) { return m.id == messageId; });
    if (existing != deal.messages.end() && existing->senderId != sender.id)
        refuse(409, QStringLiteral("Another message has this id"));

    const QDateTime now = _clock.now();
    SampleMessage message;
    message.id = messageId;
    message.senderId = sender.id;
    message.senderCallSign = sender.callSign;
    message.senderType = SampleWorld::roleIn(deal, sender.id);
    message.content = content;
    message.type = type;
    message.mediaUrls = media;
    message.timestamp = now;
    message.replyTo = replyTo;
    message.mentions = mentions;
    if (existing != deal.messages.end()) {
        // The new message is built afresh from the request, so the reactions others left are
        // carried over by hand. They must be copied before the erase, which invalidates the
        // iterator.
        message.reactions = existing->reactions;
        deal.messages.erase(existing);
    } else {
        // Counted only for a new id, so a repeated send does not raise the unread number twice. A
        // sender who is no member, such as an administrator, raises it for both parties.
        for (const QString& member : deal.members())
            if (member != sender.id) ++deal.unreadCounts[member];
    }
    // A replaced message also goes to the end of the list with the new time; editMessage is the
    // way to change a text in place.
    deal.messages.push_back(std::move(message));
    SampleWorld::touch(deal, now);

    _commit({{Write::Kind::Set, SampleWorld::messagePath(deal.paID, messageId),
              _world.messageDocument(deal, deal.messages.back())},
             {Write::Kind::Set, SampleWorld::dealPath(deal.paID), _world.dealDocument(deal)}});
    // Comes after the commit, so that the user's message is written before the other party is seen
    // typing.
    peerReads(deal, sender.id, messageId);
    return HttpResponse::json(200, Json{{"success", true}});
}

// Only the sender may change a message's text; the message keeps its place.
HttpResponse SampleBackend::editMessage(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& sender = *call.caller;
    const QString messageId = call.nonEmptyText("messageId");
    const QString content = call.text("content");
    if (content.trimmed().isEmpty()) refuse(400, QStringLiteral("A message needs text"));
    auto message = std::find_if(deal.messages.begin(), deal.messages.end(),
                                [&](const SampleMessage& m) { return m.id == messageId; });
    if (message == deal.messages.end())
        refuse(404, QStringLiteral("\"messageId\" names no message of this Pactora"));
    if (message->senderId != sender.id)
        refuse(403, QStringLiteral("Only its sender can edit a message"));
    if (message->isDeleted) refuse(409, QStringLiteral("A deleted message cannot be edited"));
    message->content = content;
    message->isEdited = true;
    // Only the message's document is written: the deal is not touched and no unread count changes,
    // so an edit does not count as new activity.
    _commit({{Write::Kind::Set, SampleWorld::messagePath(deal.paID, messageId),
              _world.messageDocument(deal, *message)}});
    return HttpResponse::json(200, Json{{"success", true}});
}

// The caller's own messages, or any for an administrator, are marked
// deleted (their text and media gone); the ids it may not delete or that name
// no message of the deal are reported as not deleted.
HttpResponse SampleBackend::deleteMessages(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& caller = *call.caller;
    const QStringList ids = call.optionalTextList("messageIds").value_or(QStringList());
    if (ids.isEmpty()) refuse(400, QStringLiteral("\"messageIds\" must not be empty"));
    const QString role = SampleWorld::roleIn(deal, caller.id);
    QStringList deleted;
    QStringList skipped;
    std::vector<Write> writes;
    for (const QString& id : ids) {
        auto message = std::find_if(deal.messages.begin(), deal.messages.end(),
                                    [&](const SampleMessage& m) { return m.id == id; });
        // The test against end() must stay first, since the later parts dereference the iterator.
        // A message also counts as the caller's when it carries the caller's role in this deal.
        const bool allowed =
            message != deal.messages.end() &&
            (caller.admin || message->senderId == caller.id || message->senderType == role);
        if (!allowed) {
            skipped << id;
            continue;
        }
        // The message stays in the list as an emptied entry, so its id can still be found.
        // Deleting it again succeeds and reports it as deleted once more.
        message->isDeleted = true;
        message->content.clear();
        message->mediaUrls.clear();
        deleted << id;
        writes.push_back({Write::Kind::Set, SampleWorld::messagePath(deal.paID, id),
                          _world.messageDocument(deal, *message)});
    }
    // If all ids were skipped there is nothing to write, and the answer is still a success with an
    // empty deletedIds.
    if (!writes.empty()) _commit(std::move(writes));
    return HttpResponse::json(200, Json{{"success", true},
                                        {"deletedIds", jsonTexts(deleted)},
                                        {"skippedIds", jsonTexts(skipped)}});
}

// Copies the messages, in the order given, into the target deal under new
// ids, marked forwarded and sent by the caller; deleted ones are left out.
HttpResponse SampleBackend::forwardMessages(Call& call) {
    // The caller must have access to both deals, as each goes through dealFor.
    const SampleDeal& source = dealFor(call, "sourcePaID");
    SampleDeal& target = dealFor(call, "targetPaID");
    const SamplePilot& caller = *call.caller;
    // Also keeps the pointers gathered below valid: they point into the source's messages while
    // copies are added to the target's, and adding to the same list could move the messages they
    // point to.
    if (source.paID == target.paID)
        refuse(400, QStringLiteral("Messages are forwarded to another Pactora"));
    const QStringList ids = call.optionalTextList("messageIds").value_or(QStringList());
    if (ids.isEmpty()) refuse(400, QStringLiteral("\"messageIds\" must not be empty"));
    std::vector<const SampleMessage*> originals;
    // All ids are resolved before the first copy is made, so one unknown id refuses the whole
    // request and leaves the target unchanged. Deleted messages and join notices are passed over
    // without a refusal.
    for (const QString& id : ids) {
        const SampleMessage* original = source.message(id);
        if (!original)
            refuse(404, QStringLiteral("\"messageIds\" names no message of this Pactora"));
        if (!original->isDeleted && original->type != QLatin1String("join"))
            originals.push_back(original);
    }
    if (originals.empty()) refuse(400, QStringLiteral("Nothing to forward"));

    const QDateTime now = _clock.now();
    std::vector<Write> writes;
    for (const SampleMessage* original : originals) {
        SampleMessage copy;
        // The counter belongs to the backend and not to the deal, so copying one message twice
        // gives two ids, such as fwd-104-1 and fwd-104-2.
        copy.id = QStringLiteral("fwd-%1-%2").arg(target.paID).arg(++_forwardedMessages);
        copy.senderId = caller.id;
        copy.senderCallSign = caller.callSign;
        copy.senderType = SampleWorld::roleIn(target, caller.id);
        // Only text, type and media are taken over. Reactions, mentions and the replied-to id are
        // left behind, the last because it names a message of the source deal.
        copy.content = original->content;
        copy.type = original->type;
        copy.mediaUrls = original->mediaUrls;
        // A millisecond apart, so that the copies keep their order.
        copy.timestamp = now.addMSecs(qint64(writes.size()));
        copy.isForwarded = true;
        target.messages.push_back(copy);
        writes.push_back({Write::Kind::Set, SampleWorld::messagePath(target.paID, copy.id),
                          _world.messageDocument(target, target.messages.back())});
    }
    // Raised once by the number of copies: three forwarded messages add 3 for each member other
    // than the caller.
    for (const QString& member : target.members())
        if (member != caller.id) target.unreadCounts[member] += qint64(originals.size());
    SampleWorld::touch(target, now);
    // The deal's document is built after the counts and the touch, so that it carries both.
    writes.push_back(
        {Write::Kind::Set, SampleWorld::dealPath(target.paID), _world.dealDocument(target)});
    _commit(std::move(writes));
    return HttpResponse::json(200, Json{{"success", true}});
}

// At most maxPins pins per deal: a further one drops the oldest. Answers the
// list, oldest first.
HttpResponse SampleBackend::pinMessage(Call& call) {
    SampleDeal& deal = dealFor(call);
    const QString messageId = call.nonEmptyText("messageId");
    const bool pinned = call.boolean("pinned");
    const SampleMessage* message = deal.message(messageId);
    // Only pinning needs a living message. Unpinning skips the test, so the pin of a message
    // deleted since can still be taken off.
    if (pinned && (!message || message->isDeleted))
        refuse(404, QStringLiteral("\"messageId\" names no message of this Pactora"));
    // Removing the id first keeps it in the list at most once and moves a repeated pin to the
    // newest place. With a, b, c, d, e pinned, pinning b again gives a, c, d, e, b and drops
    // nothing; pinning f instead gives b, c, d, e, f.
    deal.pinnedMessageIds.removeAll(messageId);
    if (pinned) deal.pinnedMessageIds << messageId;
    while (deal.pinnedMessageIds.size() > maxPins) deal.pinnedMessageIds.removeFirst();
    publish(deal);
    return HttpResponse::json(
        200, Json{{"success", true}, {"pinnedMessageIds", jsonTexts(deal.pinnedMessageIds)}});
}

// One reaction per user: the same emoji again takes it back, another one
// replaces it. Answers the message's reactions.
HttpResponse SampleBackend::reactToMessage(Call& call) {
    SampleDeal& deal = dealFor(call);
    const QString userId = call.caller->id;
    const QString messageId = call.nonEmptyText("messageId");
    const QString emoji = call.nonEmptyText("emoji");
    auto message = std::find_if(deal.messages.begin(), deal.messages.end(),
                                [&](const SampleMessage& m) { return m.id == messageId; });
    if (message == deal.messages.end() || message->isDeleted)
        refuse(404, QStringLiteral("\"messageId\" names no message of this Pactora"));
    auto& reactions = message->reactions;
    // Must be read before the loop below takes the user out of all lists. Testing contains first
    // keeps the index from adding an empty entry for a new emoji.
    const bool hadIt = reactions.contains(emoji) && reactions[emoji].contains(userId);
    // Removes the user from whatever emoji they had chosen and drops an emoji nobody holds any
    // more. A user who had a thumb and sends a heart loses the thumb here and gains the heart
    // below; sending the thumb again only loses it.
    for (auto it = reactions.begin(); it != reactions.end();) {
        it->second.removeAll(userId);
        it = it->second.isEmpty() ? reactions.erase(it) : std::next(it);
    }
    if (!hadIt) reactions[emoji] << userId;
    _commit({{Write::Kind::Set, SampleWorld::messagePath(deal.paID, messageId),
              _world.messageDocument(deal, *message)}});
    Json map = Json::object();
    for (const auto& [key, users] : reactions) map[toStd(key)] = jsonTexts(users);
    return HttpResponse::json(200, Json{{"success", true}, {"reactions", map}});
}

// The other party of the deal types for a moment, reads the user's message
// and answers with a quick reply of its step. A further message meanwhile is
// read and answered instead, once.
void SampleBackend::peerReads(const SampleDeal& deal, const QString& senderId,
                              const QString& messageId) {
    // No answer comes in a closed deal, nor to a sender who is not one of its two parties, such as
    // an administrator, for whom there is no other party.
    if (deal.closed || !deal.isMember(senderId)) return;
    const QString peerId = senderId == deal.buyerId ? deal.sellerId : deal.buyerId;
    const SamplePilot* peer = _world.pilotById(peerId);
    if (!peer) return;
    const qint64 paID = deal.paID;
    // The index creates the entry on first use, so a deal has at most one answer waiting.
    PeerAnswer& answer = _peerAnswers[paID];
    // The typing mark is written only when no answer is waiting, as a further message finds it
    // already shown.
    if (!answer.due.isActive()) {
        _commit(
            {{Write::Kind::Set, SampleWorld::dealPath(paID) + QStringLiteral("/typing/") + peerId,
              firestore::Map{{QStringLiteral("callSign"), peer->callSign},
                             {QStringLiteral("timestamp"),
                              firestore::Timestamp::fromDateTime(_clock.now())}}}});
    }
    // Overwritten by each further message, so the read receipt names the latest one.
    answer.peerId = peerId;
    answer.messageId = messageId;
    // Replaces the earlier schedule, so the typing time starts again. With a typing time of 2 s,
    // messages at 0 s and 1 s get one answer, at 3 s.
    answer.due = _clock.schedule(_settings.peerTypingTime, [this, paID] { peerAnswers(paID); });
}

// Runs when the typing time is over: takes the mark away, records the read receipt and sends the
// reply, all in one commit.
void SampleBackend::peerAnswers(qint64 paID) {
    const auto pending = _peerAnswers.find(paID);
    if (pending == _peerAnswers.end()) return;
    // Copied out because the entry is erased before they are used.
    const QString peerId = pending->second.peerId;
    const QString readId = pending->second.messageId;
    // Erasing cancels the subscription that runs this: nothing of it is used after.
    _peerAnswers.erase(pending);
    // Looked up afresh, since the deal may have been removed or closed while the other party was
    // typing.
    SampleDeal* deal = _world.deal(paID);
    const SamplePilot* peer = _world.pilotById(peerId);
    const QString dealPath = SampleWorld::dealPath(paID);
    std::vector<Write> writes{
        {Write::Kind::Delete, dealPath + QStringLiteral("/typing/") + peerId, {}}};
    // Even when no answer can be given the typing mark must go, or the peer would seem to type for
    // good.
    if (!deal || !peer || deal->closed) return _commit(std::move(writes));

    const QDateTime now = _clock.now();
    deal->lastReadBy[peerId] = readId;
    // The peer has read up to the user's message, so its own count returns to 0; the reply then
    // raises the count of the other member.
    deal->unreadCounts[peerId] = 0;
    writes.push_back(
        {Write::Kind::Set, dealPath + QStringLiteral("/readReceipts/") + peerId,
         firestore::Map{{QStringLiteral("lastReadMessageId"), readId},
                        {QStringLiteral("timestamp"), firestore::Timestamp::fromDateTime(now)}}});
    const QString role = SampleWorld::roleIn(*deal, peerId);
    SampleMessage reply;
    reply.id = QStringLiteral("peer-%1-%2").arg(paID).arg(++_peerMessages);
    reply.senderId = peerId;
    reply.senderCallSign = peer->callSign;
    reply.senderType = role;
    // Chosen by the deal's step and tracking number at this moment, not those at the time the user
    // wrote.
    reply.content = peerReply(*deal, role);
    reply.timestamp = now;
    deal->messages.push_back(reply);
    for (const QString& member : deal->members())
        if (member != peerId) ++deal->unreadCounts[member];
    SampleWorld::touch(*deal, now);
    writes.push_back({Write::Kind::Set, SampleWorld::messagePath(paID, reply.id),
                      _world.messageDocument(*deal, deal->messages.back())});
    // Built last, so that the deal's document has the reset count, the raised count and the new
    // activity time.
    writes.push_back({Write::Kind::Set, dealPath, _world.dealDocument(*deal)});
    _commit(std::move(writes));
}

// Over the deals of a pilot (every deal for an administrator): the value of
// the paid sales, what was paid as buyer with the fee, and the fees earned,
// with the counts of open and closed deals.
HttpResponse SampleBackend::totals(Call& call) {
    const SamplePilot& user = call.actingFor("uid", _world);
    double sales = 0, paid = 0, fees = 0;
    qint64 active = 0, closed = 0;
    for (const SampleDeal& deal : _world.deals()) {
        if (!user.admin && !deal.isMember(user.id)) continue;
        // The conditional yields one of the two counters itself, so the increment lands on the
        // right one. Unpaid deals are counted here too, before the next line leaves them out of
        // the sums.
        ++(deal.closed ? closed : active);
        if (!deal.isPaid()) continue;
        // Dereferenced without a test, so isPaid must hold only for deals with an agreed price.
        const double price = *deal.agreedPrice;
        const double shipping = deal.agreedShipping.value_or(0.0);
        // For a price of 100 and shipping of 10 the seller's sales grow by 110, while the buyer's
        // paid sum grows by what agreedDealTotal gives for the two. An administrator gets both.
        if (user.admin || deal.sellerId == user.id) sales += price + shipping;
        // The sample's deals hold amounts only: each has its total and fee.
        if (user.admin || deal.buyerId == user.id)
            paid += agreedDealTotal(price, shipping).value_or(0.0);
        // Worked out on the price without shipping, and added for either party. A fee that cannot
        // be worked out adds 0.
        fees += vornFee(price).value_or(0.0);
    }
    return HttpResponse::json(200, Json{{"dealTotal", sales},
                                        {"dealPaidTotal", paid},
                                        {"profitTotal", fees},
                                        {"activeCount", active},
                                        {"closedCount", closed}});
}

// Finds the user's deals whose number, title or call signs contain the query, in any case, latest
// activity first. An administrator searches all deals.
HttpResponse SampleBackend::search(Call& call) {
    const SamplePilot& user = call.actingFor("uid", _world);
    const QString query = call.text("q").trimmed();
    std::vector<const SampleDeal*> hits;
    for (const SampleDeal& deal : _world.deals()) {
        // An empty query, or one of spaces alone, finds nothing rather than everything.
        if (query.isEmpty() || (!user.admin && !deal.isMember(user.id))) continue;
        const SamplePilot* buyer = _world.pilotById(deal.buyerId);
        const SamplePilot* seller = _world.pilotById(deal.sellerId);
        // The parts are joined into one line, so that "pa 10" finds deal 104 as well as 10. The
        // three texts go in with a single arg call, so a "%3" inside a title is not taken for a
        // placeholder.
        const QString haystack = QStringLiteral("PA %1 %2 %3 %4")
                                     .arg(deal.paID)
                                     .arg(deal.productTitle, buyer ? buyer->callSign : QString(),
                                          seller ? seller->callSign : QString());
        if (haystack.contains(query, Qt::CaseInsensitive)) hits.push_back(&deal);
    }
    // Deals with the same activity time keep the order they have in the world.
    std::stable_sort(hits.begin(), hits.end(), [](const SampleDeal* a, const SampleDeal* b) {
        return a->updatedAt > b->updatedAt;
    });
    Json data = Json::array();
    for (const SampleDeal* deal : hits) data.push_back(searchItem(*deal, _world));
    return HttpResponse::json(200, Json{{"data", data}});
}

// Sets the unread count of the user named by "uid" to 0. It does not touch the deal, so reading
// does not move it up in the search order.
HttpResponse SampleBackend::markRead(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& user = call.actingFor("uid", _world);
    // dealFor checked the caller; this checks the user acted for, who can be another when an
    // administrator calls. It answers with the same 404.
    if (!deal.isMember(user.id)) refuse(404, QStringLiteral("Pactora not found"));
    deal.unreadCounts[user.id] = 0;
    publish(deal);
    return HttpResponse::json(200, Json{{"success", true}});
}

// Whether a deal number is one of the user's deals, as the write-review
// sheet asks before a review naming the escrow service as its courier.
HttpResponse SampleBackend::checkPactoraId(Call& call) {
    const qint64 paID = call.integer("paID");
    const SamplePilot& user = call.actingFor("uid", _world);
    const SampleDeal* deal = _world.deal(paID);
    // An unknown number and a stranger's deal both give 0. Membership alone counts, so an
    // administrator who takes no part in the deal gets 0 as well.
    return HttpResponse::json(200, Json{{"s", deal && deal->isMember(user.id) ? 1 : 0}});
}

// A new deal between a listing's author and the user who answers it (or the
// winner of an auction and its seller): the next deal number, at step 0,
// written where both members' live lists and the deal room read it.
HttpResponse SampleBackend::createPactora(Call& call) {
    const SamplePilot& initiator = call.actingFor("initiatorID", _world);
    const QString buyerId = call.nonEmptyText("buyerID");
    const QString sellerId = call.nonEmptyText("sellerID");
    if (!_world.pilotById(buyerId) || !_world.pilotById(sellerId))
        refuse(404, QStringLiteral("No such user"));
    if (buyerId == sellerId)
        refuse(400, QStringLiteral("You cannot create a Pactora with yourself"));
    if (initiator.id != buyerId && initiator.id != sellerId && !call.caller->admin)
        refuse(403, QStringLiteral("Only the buyer or the seller can create a Pactora"));
    // Called for its refusal only: a bad price is turned away before anything is stored. An absent
    // or null price means that the listing's or auction's own is used.
    const Json* price = jsonMember(call.body, "price");
    if (price && !price->is_null()) checkedAmount(price, QStringLiteral("price"));
    const Json* exchange = jsonMember(call.body, "isExchange");
    const Json* auction = jsonMember(call.body, "fromAuction");

    SampleDeal deal;
    deal.buyerId = buyerId;
    deal.sellerId = sellerId;
    deal.isExchange = exchange && exchange->is_boolean() && exchange->get<bool>();
    if (auction && auction->is_boolean() && auction->get<bool>()) {
        const SampleAuction& won =
            auctionFor(call.optionalText("auctionID").value_or(call.nonEmptyText("productID")));
        // One auction leads to one deal. The mark is set after the last check that can refuse, so
        // a refused request does not leave the auction marked.
        if (_world.settlements().count(won.id)) refuse(409, QStringLiteral("Already initiated"));
        _world.settlements()[won.id] = QStringLiteral("pactora_initiated");
        deal.productId = won.id;
        deal.productTitle = won.name;
        deal.productImageUrl = won.pictures.value(0);
        // The leading bid is the price won; without a bid the starting price stands in.
        deal.productPrice = won.leadingBid() ? won.leadingBid()->amount : won.startingPrice;
    } else {
        const QString productId = call.nonEmptyText("productID");
        const auto& listings = _world.listings();
        const auto found = std::find_if(listings.begin(), listings.end(),
                                        [&](const SampleListing& l) { return l.id == productId; });
        if (found == listings.end()) refuse(404, QStringLiteral("Listing not found"));
        if (found->sold) refuse(409, QStringLiteral("Listing closed"));
        // The author sells what they list, or buys what they asked for.
        if (found->sellerId != (found->type ? sellerId : buyerId))
            refuse(400, QStringLiteral("The listing's author must take part"));
        deal.productId = found->id;
        deal.productTitle = found->name;
        deal.productImageUrl = found->pictures.value(0);
        // A listing's price is kept as JSON and need not be a number; then the deal starts at 0
        // unless the request names a price.
        deal.productPrice = found->price.is_number() ? found->price.get<double>() : 0;
    }
    // A price in the request wins over the one taken from the listing or auction.
    if (price && price->is_number()) deal.productPrice = price->get<double>();
    // Takes the highest number in use or ever given here. With deals 101 and 104 the next is 105;
    // if 105 is then removed the next is 106, so a number is not given out twice.
    for (const SampleDeal& other : _world.deals()) _lastPaID = std::max(_lastPaID, other.paID);
    deal.paID = ++_lastPaID;
    deal.createdAt = deal.updatedAt = _clock.now();
    deal.unreadCounts = {{buyerId, 0}, {sellerId, 0}};
    _world.deals().push_back(deal);
    publish(deal);
    return HttpResponse::json(200, {{"s", 1}, {"paID", deal.paID}});
}

// Starts the grace period. The deal stays usable until scheduleRemoval's task runs, and
// resumeDeletion can call it off before then.
HttpResponse SampleBackend::requestDeletion(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& user = call.actingFor("uid", _world);
    if (!deal.isMember(user.id))
        refuse(403, QStringLiteral("Only the buyer or the seller can delete a Pactora"));
    // A second request is refused rather than accepted, so the time already running is not
    // extended.
    if (deal.isDeletionPending()) refuse(409, QStringLiteral("Deletion is already requested"));
    const QDateTime now = _clock.now();
    // The requester, the time and the scheduled removal belong together: resumeDeletion and close
    // clear all three.
    deal.deletionBy = {user.id};
    deal.deletionAt = now;
    SampleWorld::touch(deal, now);
    publish(deal);
    scheduleRemoval(deal);
    return HttpResponse::json(200, Json{{"s", 1}, {"message", "Deletion requested"}});
}

// The deal's step, absolute as the service keeps it, with what the step
// carried. A party moves the deal on by one step or records the agreed terms
// at the step it stands at; an administrator sets any step of the list, and
// only an administrator may mark it as an override. The step just past the
// list, from its last step, is the deal done: it closes complete, as an
// administrator's close marks it.
HttpResponse SampleBackend::setStep(Call& call) {
    // A stranger's deal answers as one that does not exist, as every deal route does.
    SampleDeal* deal = &dealFor(call);
    // The one acted for must be a party, while the freedom to set any step follows from the caller
    // being an administrator.
    const SamplePilot& user = call.actingFor("uid", _world);
    const bool admin = call.caller->admin;
    if (!admin && !deal->isMember(user.id))
        refuse(403, QStringLiteral("Only the buyer, the seller or an administrator can change "
                                   "the step"));
    const Json* override = jsonMember(call.body, "isAdminOverride");
    if (override && override->is_boolean() && override->get<bool>() && !admin)
        refuse(403, QStringLiteral("Admin only"));
    const qint64 step = call.integer("step");
    // The exchange list and the ordinary one may differ in length, so the end is taken from the
    // deal's own kind.
    const qint64 steps = (deal->isExchange ? pactoraExchangeSteps() : pactoraSteps()).size();
    const bool completes = step == steps;
    // With a list of 12 steps, 0 to 11 are steps and 12 means done. 12 is accepted only from step
    // 11, for administrators too.
    if (step < 0 || step > steps || (completes && deal->step != steps - 1))
        refuse(400, QStringLiteral("No such step"));
    if (completes && deal->closed) refuse(409, QStringLiteral("This Pactora is closed"));
    // A party at step 5 may send 5, to record terms, or 6; sending 4 or 7 is refused and told the
    // current step.
    if (!admin && step != deal->step && step != deal->step + 1)
        refuse(409, QStringLiteral("The Pactora is at step %1").arg(deal->step));

    // Both amounts are checked before the price is stored, and shipping is stored only once its
    // own check has passed, so a refused amount leaves the agreed terms as they were.
    if (const Json* agreed = jsonMember(call.body, "agreed"); agreed && agreed->is_object()) {
        const double price =
            checkedAmount(jsonMember(*agreed, "price"), QStringLiteral("agreed.price"));
        // Free shipping is a shipping charge of 0.
        const Json* shipping = jsonMember(*agreed, "shipping");
        deal->agreedShipping =
            shipping && !shipping->is_null()
                ? checkedAmount(shipping, QStringLiteral("agreed.shipping"), true)
                : 0.0;
        deal->agreedPrice = price;
    }
    // Overwrites a field only when the request gives a value, so a step sent without tracking
    // details keeps those recorded earlier.
    const auto text = [&](const char* key, std::optional<QString>& into) {
        if (const std::optional<QString> value = call.optionalText(key)) into = value->trimmed();
    };
    text("trackingNumber", deal->trackingNumber);
    text("carrier", deal->carrier);
    text("trackingUrl", deal->trackingUrl);
    // Anything but a true or false is ignored, and the stored value stays.
    if (const Json* paid = jsonMember(call.body, "ccPaid"); paid && paid->is_boolean())
        deal->ccPaid = paid->get<bool>();
    deal->step = step;
    // Must come before the deal's document is built, so that the last step and the closed state
    // are written together. It also calls off a waiting removal.
    if (completes) close(*deal, true);
    const QDateTime now = _clock.now();
    std::vector<Write> writes;
    // The bot passes the courier's number on in the deal's chat, where the
    // receiving party reads it: the deal room shows no tracking of its own.
    const std::optional<QString> tracking = call.optionalText("trackingNumber");
    // A blank number gets no message. The same number sent again gets another one, as the counter
    // gives it a new id.
    if (tracking && !tracking->trimmed().isEmpty()) {
        deal->messages.push_back(SampleWorld::botMessage(
            QStringLiteral("tracking-%1-%2").arg(deal->paID).arg(++_botMessages),
            QStringLiteral("Tracking number: %1").arg(tracking->trimmed()), now));
        // The party who gave the number is not told of it; an administrator acting under an own id
        // raises the count for both parties.
        for (const QString& member : deal->members())
            if (member != user.id) ++deal->unreadCounts[member];
        writes.push_back({Write::Kind::Set,
                          SampleWorld::messagePath(deal->paID, deal->messages.back().id),
                          _world.messageDocument(*deal, deal->messages.back())});
    }
    SampleWorld::touch(*deal, now);
    writes.push_back(
        {Write::Kind::Set, SampleWorld::dealPath(deal->paID), _world.dealDocument(*deal)});
    _commit(std::move(writes));
    return HttpResponse::json(200, Json{{"success", true}, {"step", step}});
}

// Calls off a pending deletion. Either party may do so, not just the one who asked, and so may an
// administrator.
HttpResponse SampleBackend::resumeDeletion(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& user = call.actingFor("uid", _world);
    if (!deal.isMember(user.id) && !call.caller->admin)
        refuse(403, QStringLiteral("Only the buyer or the seller can resume a Pactora"));
    if (!deal.isDeletionPending()) refuse(409, QStringLiteral("No deletion is pending"));
    // Dropping the entry cancels the scheduled removal. Without this the deal would still vanish
    // at the end of the grace period.
    _removals.erase(deal.paID);
    deal.deletionBy.clear();
    deal.deletionAt.reset();
    SampleWorld::touch(deal, _clock.now());
    publish(deal);
    return HttpResponse::json(200, Json{{"s", 1}, {"success", true}});
}

// An administrator's close of a deal: marked complete, or cancelled.
HttpResponse SampleBackend::openClose(Call& call) {
    SampleDeal& deal = dealFor(call);
    if (!call.caller->admin) refuse(403, QStringLiteral("Admin only"));
    if (!call.boolean("closed")) refuse(400, QStringLiteral("A Pactora is only closed here"));
    const bool complete = call.boolean("complete");
    // A closed deal cannot be closed again, so a completed one does not turn into a cancelled one
    // here.
    if (deal.closed) refuse(409, QStringLiteral("This Pactora is closed"));
    close(deal, complete);
    SampleWorld::touch(deal, _clock.now());
    publish(deal);
    return HttpResponse::json(200, Json{{"s", 1}, {"status", toStd(deal.status)}});
}

// Changes the deal in memory only. The callers, openClose and setStep, first refuse a deal that is
// already closed and afterwards touch it and write its document.
void SampleBackend::close(SampleDeal& deal, bool complete) {
    // A closed deal is kept: the scheduled removal goes together with the two fields that record
    // the request.
    _removals.erase(deal.paID);
    deal.deletionBy.clear();
    deal.deletionAt.reset();
    deal.closed = true;
    deal.complete = complete;
    deal.status = complete ? QStringLiteral("completed") : QStringLiteral("cancelled");
}

// An administrator's deletion: the deal and its messages go at once.
HttpResponse SampleBackend::adminDelete(Call& call) {
    const SampleDeal& deal = dealFor(call);
    if (!call.caller->admin) refuse(403, QStringLiteral("Admin only"));
    // The reference to the deal is dead after this call, so the answer below must not read from
    // it.
    remove(deal.paID);
    return HttpResponse::json(200, Json{{"s", 1}, {"message", "Pactora deleted"}});
}

// The caller's own notifications: their backend id joins or leaves the deal's
// mutedBy.
HttpResponse SampleBackend::mute(Call& call) {
    SampleDeal& deal = dealFor(call);
    const bool muted = call.boolean("muted");
    const SamplePilot& user = *call.caller;
    // Removing before adding keeps the id in the list at most once, so muting twice needs only one
    // unmuting.
    deal.mutedBy.removeAll(user.id);
    if (muted) deal.mutedBy.append(user.id);
    publish(deal);
    return HttpResponse::json(200, Json{{"success", true}, {"muted", muted}});
}

// A user's first opening of a deal's chat leaves a "join" notice in it; later
// ones change nothing.
HttpResponse SampleBackend::recordJoin(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& user = *call.caller;
    // Built from the user's id, which gives one notice per user in a deal and makes the lookup
    // below enough to recognise a later opening.
    const QString id = QStringLiteral("join-") + user.id;
    if (deal.message(id)) return HttpResponse::json(200, Json{{"success", true}});
    SampleMessage notice;
    notice.id = id;
    notice.senderId = user.id;
    notice.senderCallSign = user.callSign;
    notice.senderType = SampleWorld::roleIn(deal, user.id);
    notice.type = QStringLiteral("join");
    notice.timestamp = _clock.now();
    // Neither raises unread counts nor touches the deal: opening a chat is not news for the other
    // party.
    deal.messages.push_back(notice);
    _commit({{Write::Kind::Set, SampleWorld::messagePath(deal.paID, id),
              _world.messageDocument(deal, deal.messages.back())}});
    return HttpResponse::json(200, Json{{"success", true}});
}

// Opens a return for the buyer of a deal still open, from step 8 on. It then waits for an
// administrator's approval in moveReturn.
HttpResponse SampleBackend::requestReturn(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& user = call.actingFor("uid", _world);
    const QString reason = call.nonEmptyText("reason");
    if (user.id != deal.buyerId) refuse(403, QStringLiteral("Only the buyer can ask for a return"));
    if (deal.closed) refuse(409, QStringLiteral("This Pactora is closed"));
    if (deal.step < firstReturnableStep)
        refuse(409, QStringLiteral("A return can be asked for once the product has arrived"));
    if (isReturnUnderWay(deal)) refuse(409, QStringLiteral("A return is already under way"));
    deal.returnStatus = QStringLiteral("pending_approval");
    deal.returnReason = reason;
    deal.returnInitiatedBy = user.id;
    // Clears what an earlier, rejected return may have left, so the new request does not show an
    // old step, tracking number or reason.
    deal.returnStep.reset();
    deal.returnTracking.reset();
    deal.returnRejectReason.reset();
    SampleWorld::touch(deal, _clock.now());
    publish(deal);
    return HttpResponse::json(200, Json{{"success", true}});
}

// An administrator's approval or rejection, or the next return step by the
// party whose turn it is: the buyer packs and ships, the seller receives, an
// administrator queues the refund (and may act at any step).
HttpResponse SampleBackend::moveReturn(Call& call) {
    SampleDeal& deal = dealFor(call);
    const SamplePilot& user = call.actingFor("uid", _world);
    const bool admin = call.caller->admin;
    const std::optional<QString> action = call.optionalText("action");
    const QString status = deal.returnStatus.value_or(QString());

    // Comparing an absent optional with a text gives false, so a request without an action falls
    // through to the step branch at the end.
    if (action == QLatin1String("approve") || action == QLatin1String("reject")) {
        if (!admin) refuse(403, QStringLiteral("Admin only"));
        if (status != QLatin1String("pending_approval"))
            refuse(409, QStringLiteral("No return is waiting for approval"));
        if (action == QLatin1String("approve")) {
            deal.returnStatus = QStringLiteral("initiated");
            deal.returnStep = 0;
        } else {
            // The reason is read before the status changes, so a request refused for lacking one
            // leaves the return waiting for approval.
            deal.returnRejectReason = call.nonEmptyText("rejectReason");
            deal.returnStatus = QStringLiteral("rejected");
        }
    } else if (action) {
        refuse(400, QStringLiteral("Unknown return action"));
    } else {
        const qint64 next = call.integer("returnStep");
        const std::optional<QString> tracking = call.optionalText("tracking");
        // A return still waiting for approval, or rejected, cannot move; approval must have set it
        // to "initiated" first.
        if (status != QLatin1String("initiated") && status != QLatin1String("in_progress"))
            refuse(409, QStringLiteral("No return is in progress"));
        const qint64 current = deal.returnStep.value_or(0);
        // Exactly one step at a time, for administrators too: from step 1 only 2 is accepted, and
        // from step 4 nothing is.
        if (next != current + 1 || next > lastReturnStep)
            refuse(409, QStringLiteral("The return is at step %1").arg(current));
        // Steps 1 and 2 are the buyer's and step 3 the seller's. Step 4 belongs to neither, which
        // leaves it to an administrator.
        const bool buyerTurn = next <= 2 && user.id == deal.buyerId;
        const bool sellerTurn = next == 3 && user.id == deal.sellerId;
        if (!admin && !buyerTurn && !sellerTurn)
            refuse(403, QStringLiteral("It is not your turn in this return"));
        // Step 2 is the shipping, so it needs a number even when an administrator makes the move.
        if (next == 2 && tracking.value_or(QString()).trimmed().isEmpty())
            refuse(400, QStringLiteral("A tracking number is required"));
        // A number may come with other steps as well and replaces the stored one; a blank one
        // leaves it alone.
        if (tracking && !tracking->trimmed().isEmpty()) deal.returnTracking = tracking->trimmed();
        deal.returnStatus = QStringLiteral("in_progress");
        deal.returnStep = next;
    }
    SampleWorld::touch(deal, _clock.now());
    publish(deal);
    return HttpResponse::json(200, Json{{"success", true}});
}

}  // namespace vornex::sample
