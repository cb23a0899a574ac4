/*
 * Feeds deal lists, single deals and a deal's messages to listeners, showing what the local SQL
 * cache holds first and then following Firestore. Each stream has a feed object, held by the
 * stream's hooks, through which results and errors reach the listener; once the feed is cancelled
 * or its controller is closed, they are dropped. Live deals go straight to the listener and are in
 * part written back to the cache, while live messages go into the cache and reach the listener
 * through a watch on its table. The coroutines check after their waits whether the repository and
 * listener still exist. The last part fills in missing last-message previews.
 */
#include <QSet>
#include <algorithm>
#include <chrono>
#include <exception>

#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "data/database/app_database.h"
#include "data/repositories/pactora_mappers.h"
#include "data/repositories/pactora_repository.h"
#include "platform/async/clock.h"
#include "platform/async/debouncer.h"
#include "platform/async/next_turn.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/firestore.h"
#include "platform/sql/background_connection.h"

namespace vornex {

using namespace std::chrono_literals;
using Deals = std::vector<PactoraGroup>;
using Messages = std::vector<PactoraMessage>;
using PactoraPage = PactoraRepository::PactoraPage;

namespace {

const QString dealsCollection = QStringLiteral("pactora_groups");
const QString messagesCollection = QStringLiteral("messages");
const QString unknownFailure = QStringLiteral("unknown error");

// Upper bound on the cached deals read to seed the shared list, before the live query answers.
constexpr qint64 realtimeSeedSize = 100;
constexpr int realtimeQueryLimit = 100;
// Delay given to the shared list's debouncer, so that a burst of snapshots need not cause one
// cache write each.
constexpr auto cacheWriteDebounce = 500ms;
// Bounds only the live Firestore query. The local watch reads all cached rows of the deal, so
// messages older than this window still show if they were cached before.
constexpr int liveMessageWindow = 50;
// How long a message stream holds back an empty result, to give Firestore time to deliver messages
// the cache lacks.
constexpr auto emptyMessagesGrace = 1500ms;
constexpr size_t cachedListSize = 50;
// Number of preview fetches, and later of cache writes, that run at the same time. With 45 deals
// to fetch the batches hold 20, 20 and 5.
constexpr qsizetype previewChunk = 20;

// Matches on the text of the failure, and case matters: "index" and "INDEX" count, "Index" does
// not. Firestore reports a query that lacks its composite index as failed-precondition, so that
// code counts as well.
bool isIndexError(const QString& text) {
    return text.contains(QLatin1String("index")) || text.contains(QLatin1String("INDEX")) ||
           text.contains(QLatin1String("failed-precondition"));
}

void logMessageStreamError(const LoggerService& logger, const QString& paID, const QString& uid,
                           const std::exception_ptr& error) {
    const QString text = codedFailureMessage(error, unknownFailure);
    const auto has = [&](const char* a, const char* b) {
        return text.contains(QLatin1String(a)) || text.contains(QLatin1String(b));
    };
    // The first match decides, so a text that mentions both an index and a denied permission is
    // logged as an index problem. Both spellings of a code are tried because the match is
    // case-sensitive.
    if (isIndexError(text)) {
        logger.error(QStringLiteral("Messages of Pactora ") + paID +
                     QStringLiteral(" need a Firestore index: ") + text);
    } else if (has("permission-denied", "PERMISSION_DENIED")) {
        logger.error(QStringLiteral("Firestore permission denied for messages in ") + paID +
                     QStringLiteral(". User: ") + uid);
    } else if (has("not-found", "NOT_FOUND")) {
        logger.error(QStringLiteral("Pactora group ") + paID + QStringLiteral(" not found"));
    } else {
        logger.error(QStringLiteral("Messages stream error for ") + paID +
                     QStringLiteral(". User: ") + uid + QStringLiteral(": ") + text);
    }
}

// The one line a deal row shows of its last message; none for a file or audio.
std::optional<QString> previewOf(const PactoraMessage& message) {
    if (message.type == QLatin1String("text")) return message.content;
    if (message.type == QLatin1String("image")) return QStringLiteral("📷 Photo");
    if (message.type == QLatin1String("video")) return QStringLiteral("🎥 Video");
    return std::nullopt;
}

// Uses no repository state, which lets the local watch run it on the store's thread. Nothing is
// caught per row, unlike in _toDomain: if one row's conversion throws, the whole list is lost.
Messages toMessages(const std::vector<db::PactoraMessage>& rows) {
    Messages messages;
    messages.reserve(rows.size());
    for (const db::PactoraMessage& row : rows)
        messages.push_back(DomainMessageMapper::toDomain(row));
    return messages;
}

}  // namespace

// A stream of one listener: its work starts when it listens and stops when it
// cancels.
template <typename T>
struct PactoraRepository::Feed {
    explicit Feed(typename StreamController<T>::Weak out) : out(std::move(out)) {}

    // The single test for whether anything may still be sent; add, addError and close all go
    // through it and do nothing when it gives none. The returned controller is a locked one, so it
    // cannot vanish between the test and its use.
    std::optional<StreamController<T>> openOut() const {
        if (cancelled) return std::nullopt;
        auto controller = out.lock();
        if (!controller || controller->isClosed()) return std::nullopt;
        return controller;
    }
    bool isOpen() const { return openOut().has_value(); }
    void add(T value) const {
        if (auto controller = openOut()) controller->add(std::move(value));
    }
    void addError(std::exception_ptr error) const {
        if (auto controller = openOut()) controller->addError(std::move(error));
    }
    void close() const {
        if (auto controller = openOut()) controller->close();
    }
    // The flag is set before the subscription is cancelled, so an event that arrives during the
    // cancelling is already dropped. After this close() does nothing either, so whoever wants the
    // stream closed must do that first or hold the controller itself.
    void cancel() {
        cancelled = true;
        live.cancel();
    }

    // Weak because the controller's hooks own the feed: a strong reference back would make the two
    // keep each other alive.
    typename StreamController<T>::Weak out;
    Subscription live;
    bool cancelled = false;
};

// The shared live deal list, owned by its stream's hooks: it lives while the
// stream can still be listened to.
struct PactoraRepository::RealtimeList : Feed<Deals> {
    RealtimeList(StreamController<Deals>::Weak out, Clock& clock)
        : Feed<Deals>(std::move(out)), debounce(clock, cacheWriteDebounce) {}

    Debouncer debounce;
    std::optional<Deals> last;  // what the stream gave last, none before its first list
};

struct PactoraRepository::MessageFeed : Feed<Messages> {
    MessageFeed(QString paID, std::optional<QString> uid, StreamController<Messages>::Weak out)
        : Feed<Messages>(std::move(out)), paID(std::move(paID)), uid(std::move(uid)) {}

    // Stops what only the stream's listener needs; the deal's live listener stays.
    void stop() {
        cancelled = true;
        grace.cancel();
        localWatch.cancel();
    }

    QString paID;
    std::optional<QString> uid;  // the Firebase user when the stream was made
    // Set once the local watch has given at least one message, and not reset. From then on an
    // empty list is real news, for instance after the last message was deleted, and is passed on
    // at once.
    bool hasData = false;
    // True once an empty deal may be shown as empty: either the grace time ran out or the first
    // Firestore snapshot had no documents.
    bool graceExpired = false;
    // Lets only the first Firestore snapshot decide that a deal is empty; later ones reach the
    // listener through the cache alone.
    bool firstSnapshotSeen = false;
    Subscription localWatch;
    Subscription grace;
};

// What _fetchLastMessage hands to _writeLastMessage for one deal. The content is none when the
// message is of a type that previewOf has no line for.
struct PactoraRepository::LastMessage {
    QString paID;
    std::optional<QString> content;
    QString senderType;
    QDateTime at;
};

// Keeps the order of the rows and skips those that fail with CacheRowError; other exceptions go to
// the caller. The limit counts converted deals, not rows read. With closed = false, limit = 2 and
// the rows closed, open, unreadable, open, open, it returns the second and fourth and stops at the
// fifth. A limit of 0 gives an empty list.
Deals PactoraRepository::_toDomain(const std::vector<db::PactoraGroup>& rows,
                                   std::optional<bool> closed, std::optional<size_t> limit) const {
    Deals deals;
    for (const db::PactoraGroup& row : rows) {
        if (limit && deals.size() >= *limit) break;
        if (closed && row.closed != *closed) continue;
        try {
            deals.push_back(DomainGroupMapper::toDomain(row));
        } catch (const CacheRowError& e) {
            _logger.warning(QStringLiteral("Skipped a cached Pactora: ") + codedFailureMessage(e));
        }
    }
    return deals;
}

// Callers share one broadcast stream and so one Firestore query. The cancel hook and
// teardownForSignOut reset the member, after which the next call builds a new stream.
Stream<Deals> PactoraRepository::watchUserPactorasRealtime() {
    if (!_realtimeStream.isValid()) _realtimeStream = _buildRealtimeStream();
    return _realtimeStream;
}

// For a listener that joins late, since the broadcast stream does not repeat its last list. None
// means no list has been recorded or the stream has ended; an empty list means the last snapshot
// gave no deals.
std::optional<Deals> PactoraRepository::lastRealtimePactoras() const {
    const std::shared_ptr<RealtimeList> list = _realtimeList.lock();
    if (!list || !list->isOpen()) return std::nullopt;
    return list->last;
}

Stream<Deals> PactoraRepository::_buildRealtimeStream() {
    auto out = StreamController<Deals>::broadcast();
    auto list = std::make_shared<RealtimeList>(out.weak(), _clock);
    _realtimeList = list;
    // This hook holds the lasting strong reference to the list, as _realtimeList is only weak.
    // _initRealtime holds another while it runs.
    out.setOnCancel([this, alive = _alive.token(), list] {
        const std::optional<StreamController<Deals>> controller = list->out.lock();
        list->cancel();
        list->debounce.cancel();  // a pending cache write is dropped
        list->last.reset();
        // Resets the member only if it still refers to this stream. After a sign-out a new stream
        // may already stand there, and a late cancel of the old one must not remove it.
        if (alive && controller && _realtimeStream == controller->stream()) _realtimeStream = {};
    });
    FutureExtensions::logIgnored(_initRealtime(list), QStringLiteral("watchUserPactorasRealtime"),
                                 _logger);
    return out.stream();
}

void PactoraRepository::teardownForSignOut() {
    // Each subscription cancels its listener as it goes.
    _messageSubscriptions.clear();
    // The shared list follows the old user's deals: it ends for whoever still
    // listens, with its query and any cache write it had pending.
    if (const std::shared_ptr<RealtimeList> list = _realtimeList.lock()) {
        // The controller is fetched before the list is cancelled and then closed directly, because
        // the list's own close() does nothing once it is cancelled. Dropping the last list keeps
        // the old user's deals from being handed out or written to the cache.
        std::optional<StreamController<Deals>> controller = list->out.lock();
        list->cancel();
        list->debounce.cancel();
        list->last.reset();
        if (controller) controller->close();
    }
    _realtimeList.reset();
    _realtimeStream = {};
}

QCoro::Task<> PactoraRepository::_initRealtime(std::shared_ptr<RealtimeList> list) {
    const AliveToken alive = _alive.token();
    // Wanted until its last listener leaves; a stream nobody can listen to any
    // more is not.
    const auto wanted = [&] { return alive && list->isOpen(); };

    // The caller listens once the call has returned, and the stream keeps
    // nothing for a listener that comes later.
    co_await nextTurn();
    if (!wanted()) co_return;
    try {
        const std::optional<QString> uid = _uid();
        if (!uid) {
            list->add({});
            co_return;
        }
        const Identity identity = co_await _identity();
        // Each wait may end after the listener has left. By then cancel() has already run on an
        // empty subscription, so a query started afterwards would have nobody to stop it. The same
        // holds for the check after the cache read.
        if (!wanted()) co_return;

        // The cache is searched by the backend id, so without one there is no seed and the first
        // list comes from Firestore. A failed cache read is logged and the live query still
        // starts.
        if (identity.mongoUserId) {
            try {
                const std::vector<db::PactoraGroup> rows =
                    co_await _database.getCachedPactoraGroupsForUser(*identity.mongoUserId,
                                                                     realtimeSeedSize);
                Deals seed = _toDomain(rows);
                // An empty seed is not sent: it may only mean that nothing is cached yet, and a
                // listener would take it for a user without deals.
                if (wanted() && !seed.empty()) {
                    list->last = seed;
                    list->add(std::move(seed));
                }
            } catch (const std::exception& e) {
                _logger.warning(QStringLiteral("Cache load failed: ") + codedFailureMessage(e));
            }
            if (!wanted()) co_return;
        }

        // Admins follow the deals of all users; others only those that name their uid among
        // "members".
        firestore::Query query = _firestore.collection(dealsCollection);
        if (!identity.isAdmin)
            query = query.where(QStringLiteral("members"), firestore::FilterOperator::ArrayContains,
                                *uid);
        query = query.orderBy(QStringLiteral("date"), true).limit(realtimeQueryLimit);
        // The list owns the subscription, and the subscription's callbacks refer to the list. A
        // strong pointer in them could keep the list alive after its stream is gone.
        const std::weak_ptr<RealtimeList> weak = list;
        list->live = query.snapshots().listen(
            [this, alive, weak](const firestore::QuerySnapshot& snapshot) {
                if (const auto l = weak.lock(); l && alive) _onRealtimeSnapshot(*l, snapshot);
            },
            [this, alive, weak](const std::exception_ptr& error) {
                const auto l = weak.lock();
                if (!l || !alive || !l->isOpen()) return;
                const QString text = codedFailureMessage(error, unknownFailure);
                _logger.error((isIndexError(text)
                                   ? QStringLiteral("Live Pactora list needs a Firestore index: ")
                                   : QStringLiteral("Live Pactora list failed: ")) +
                              text);
                // The last known deals are sent again ahead of the error, so a listener has the
                // list at hand when the failure arrives.
                if (l->last && !l->last->empty()) l->add(*l->last);
                l->addError(error);
            });
    } catch (...) {
        // A failed identity lookup or query setup ends here and reaches the listener as a stream
        // error, unlike in _followByClosed, which goes on without the identity.
        list->addError(std::current_exception());
    }
}

void PactoraRepository::_onRealtimeSnapshot(RealtimeList& list,
                                            const firestore::QuerySnapshot& snapshot) {
    if (!list.isOpen()) return;
    try {
        Deals deals;
        deals.reserve(snapshot.docs.size());
        for (const firestore::DocumentSnapshot& document : snapshot.docs) {
            // Caught per document, so one that cannot be parsed is left out and the rest of the
            // list still shows.
            try {
                deals.push_back(PactoraGroup::fromFirestore(document, _clock));
            } catch (const std::exception& e) {
                _logger.warning(QStringLiteral("Failed to parse Pactora ") + document.id +
                                QStringLiteral(": ") + codedFailureMessage(e));
            }
        }
        // Copied before the list is moved into the stream below, so that a listener calling
        // lastRealtimePactoras from its callback sees the same deals it was just given.
        list.last = deals;
        // The debouncer belongs to the list, so the list outlives the call.
        list.debounce.call([this, alive = _alive.token(), &list] {
            // Reads the list when the delay is over, not when the call was made, so the write
            // holds the newest deals. With an empty list nothing is written, and the cached rows
            // stay as they are.
            if (!alive || !list.last || list.last->empty()) return;
            std::vector<db::PactoraGroupsCompanion> rows;
            rows.reserve(list.last->size());
            for (const PactoraGroup& deal : *list.last)
                rows.push_back(PactoraGroupMapper::toCompanion(deal));
            FutureExtensions::logIgnored(_database.cachePactoraGroups(std::move(rows)),
                                         QStringLiteral("cachePactoraGroups-debounced"), _logger);
        });
        list.add(std::move(deals));
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Failed to handle the live Pactora list: ") +
                        codedFailureMessage(e));
    }
}

// A one-time read of the cache that does not ask Firestore for deals. Admins are tested first and
// get deals of all users, even if they have a backend id of their own. No user, no usable id and a
// failed read all give an empty list.
QCoro::Task<Deals> PactoraRepository::getCachedPactoras() {
    if (!_uid()) co_return Deals{};
    try {
        const Identity identity = co_await _identity();
        if (identity.isAdmin) {
            const std::vector<db::PactoraGroup> rows =
                co_await _database.getCachedAllPactoraGroups();
            // The admin query takes no limit, so the cut to the list size happens during
            // conversion; for other users the database applies it.
            co_return _toDomain(rows, std::nullopt, cachedListSize);
        }
        if (identity.mongoUserId) {
            const std::vector<db::PactoraGroup> rows =
                co_await _database.getCachedPactoraGroupsForUser(*identity.mongoUserId,
                                                                 qint64(cachedListSize));
            co_return _toDomain(rows);
        }
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Cached Pactoras unavailable: ") + codedFailureMessage(e));
    }
    co_return Deals{};
}

Stream<PactoraPage> PactoraRepository::watchActivePactoras(int limit) {
    return _watchByClosed(false, limit);
}

Stream<PactoraPage> PactoraRepository::watchCompletedPactoras(int limit) {
    return _watchByClosed(true, limit);
}

// Nothing is read until somebody listens: the listen hook starts _followByClosed and the cancel
// hook stops it. If the repository is gone by then, the stream just closes without a page.
Stream<PactoraPage> PactoraRepository::_watchByClosed(bool closed, int limit) {
    StreamController<PactoraPage> out;
    auto feed = std::make_shared<Feed<PactoraPage>>(out.weak());
    out.setOnListen([this, alive = _alive.token(), feed, closed, limit] {
        if (!alive) return feed->close();
        FutureExtensions::logIgnored(_followByClosed(feed, closed, limit),
                                     QStringLiteral("watchByClosed"), _logger);
    });
    out.setOnCancel([feed] { feed->cancel(); });
    return out.stream();
}

// Sends up to two cached pages, then one page per Firestore snapshot. The flag in a page is false
// for a cached seed and true for a live result, so a listener can tell a provisional page from a
// confirmed one.
QCoro::Task<> PactoraRepository::_followByClosed(std::shared_ptr<Feed<PactoraPage>> feed,
                                                 bool closed, int limit) {
    const AliveToken alive = _alive.token();
    const auto wanted = [&] { return alive && feed->isOpen(); };
    const std::optional<QString> uid = _uid();
    if (!uid) {
        // Without a user there is nothing to wait for, so the empty page is marked as final and
        // the stream ends.
        feed->add({{}, true});
        feed->close();
        co_return;
    }

    // Stays at its default value if the lookup fails. The failure is only logged, and the live
    // query can still be made with the uid.
    Identity identity;
    try {
        identity = co_await _identity();
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("watchByClosed claims fetch failed: ") +
                        codedFailureMessage(e));
    }
    if (!wanted()) co_return;

    // Cached rows hold backend ids, so the user's own seed looks up the
    // backend id; the live query below matches the uid among "members".
    const size_t pageSize = size_t(std::max(limit, 0));
    if (identity.mongoUserId) {
        try {
            const std::vector<db::PactoraGroup> rows =
                co_await _database.getCachedPactoraGroupsForUser(*identity.mongoUserId);
            Deals seed = _toDomain(rows, closed, pageSize);
            if (wanted() && !seed.empty()) feed->add({std::move(seed), false});
        } catch (const std::exception& e) {
            _logger.warning(QStringLiteral("watchByClosed instant cache seed failed: ") +
                            codedFailureMessage(e));
        }
        if (!wanted()) co_return;
    }
    // An admin with a backend id can get two seeds in a row: first the admin's own deals, then
    // those of all users.
    if (identity.isAdmin) {
        try {
            const std::vector<db::PactoraGroup> rows =
                co_await _database.getCachedAllPactoraGroups();
            Deals seed = _toDomain(rows, closed, pageSize);
            if (wanted() && !seed.empty()) feed->add({std::move(seed), false});
        } catch (const std::exception& e) {
            _logger.warning(QStringLiteral("watchByClosed admin cache seed failed: ") +
                            codedFailureMessage(e));
        }
        if (!wanted()) co_return;
    }

    firestore::Query query = _firestore.collection(dealsCollection);
    if (!identity.isAdmin)
        query =
            query.where(QStringLiteral("members"), firestore::FilterOperator::ArrayContains, *uid);
    // The "closed" filter combined with the order by "lastActivityAt" needs a composite index in
    // Firestore. Changing a field here means changing that index too; otherwise the query fails
    // and the error callback below reports it.
    query = query.where(QStringLiteral("closed"), firestore::FilterOperator::EqualTo, closed)
                .orderBy(QStringLiteral("lastActivityAt"), true)
                .limit(limit);
    const std::weak_ptr<Feed<PactoraPage>> weak = feed;
    feed->live = query.snapshots().listen(
        [this, alive, weak](const firestore::QuerySnapshot& snapshot) {
            const auto f = weak.lock();
            if (!f || !alive) return;
            Deals deals;
            deals.reserve(snapshot.docs.size());
            for (const firestore::DocumentSnapshot& document : snapshot.docs) {
                try {
                    deals.push_back(PactoraGroup::fromFirestore(document, _clock));
                } catch (const std::exception& e) {
                    _logger.warning(QStringLiteral("Failed to parse PA ") + document.id +
                                    QStringLiteral(": ") + codedFailureMessage(e));
                }
            }
            f->add({std::move(deals), true});
        },
        // The list stops loading and shows the failure; the seed stays valid.
        [this, alive, weak, closed](const std::exception_ptr& error) {
            const auto f = weak.lock();
            if (!f) return;
            // Only the logging needs the repository. The error itself goes to the feed in either
            // case, which is why this callback does not return early when the repository is gone.
            if (alive) {
                _logger.error(QStringLiteral("watchByClosed(closed:") +
                              (closed ? QStringLiteral("true") : QStringLiteral("false")) +
                              QStringLiteral(") error: ") +
                              codedFailureMessage(error, unknownFailure));
            }
            f->addError(error);
        },
        [weak] {
            if (const auto f = weak.lock()) f->close();
        });
}

Stream<std::optional<PactoraGroup>> PactoraRepository::watchPactoraGroup(QString paID) {
    StreamController<std::optional<PactoraGroup>> out;
    auto feed = std::make_shared<Feed<std::optional<PactoraGroup>>>(out.weak());
    out.setOnListen([this, alive = _alive.token(), feed, paID = std::move(paID)] {
        if (!alive) return feed->close();
        FutureExtensions::logIgnored(_followPactoraGroup(feed, paID),
                                     QStringLiteral("watchPactoraGroup"), _logger);
    });
    out.setOnCancel([feed] { feed->cancel(); });
    return out.stream();
}

// Sends the cached deal if there is one, then follows the document. A cache miss sends nothing, so
// an empty value from this stream means that Firestore has no such document, not that the cache
// lacks it. paID is taken by value because the coroutine needs it after its first wait, when the
// caller's string may be gone.
QCoro::Task<> PactoraRepository::_followPactoraGroup(
    std::shared_ptr<Feed<std::optional<PactoraGroup>>> feed, QString paID) {
    const AliveToken alive = _alive.token();
    try {
        const std::optional<db::PactoraGroup> row = co_await _database.getCachedPactoraGroup(paID);
        if (row && alive) feed->add(DomainGroupMapper::toDomain(*row));
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Cache lookup failed for Pactora ") + paID +
                        QStringLiteral(": ") + codedFailureMessage(e));
    }
    if (!alive || !feed->isOpen()) co_return;

    const firestore::DocumentReference document = _firestore.collection(dealsCollection).doc(paID);
    const std::weak_ptr<Feed<std::optional<PactoraGroup>>> weak = feed;
    feed->live = document.snapshots().listen(
        [this, alive, weak](const firestore::DocumentSnapshot& snapshot) {
            const auto f = weak.lock();
            if (!f || !alive) return;
            if (!snapshot.exists) return f->add(std::nullopt);
            try {
                PactoraGroup group = PactoraGroup::fromFirestore(snapshot, _clock);
                // The cache row is built before the deal is moved into the stream below. The write
                // is not waited for, and a failure of it does not reach the listener.
                FutureExtensions::logIgnored(
                    _database.cachePactoraGroup(PactoraGroupMapper::toCompanion(group)),
                    QStringLiteral("cachePactoraGroup-stream"), _logger);
                f->add(std::move(group));
            } catch (...) {
                // With a single deal there is nothing to fall back on, so a document that cannot
                // be parsed becomes a stream error instead of being skipped as in the lists. The
                // live listener stays, and a later good snapshot is shown as usual.
                f->addError(std::current_exception());
            }
        },
        [weak](const std::exception_ptr& error) {
            if (const auto f = weak.lock()) f->addError(error);
        },
        [weak] {
            if (const auto f = weak.lock()) f->close();
        });
}

Stream<Messages> PactoraRepository::watchMessages(QString paID) {
    StreamController<Messages> out;
    // The user is read when the stream is made, not when it is listened to, and decides later
    // whether a live query is started at all.
    auto feed = std::make_shared<MessageFeed>(std::move(paID), _uid(), out.weak());
    out.setOnListen([this, alive = _alive.token(), feed] {
        if (!alive) return feed->close();
        _followMessages(feed);
    });
    out.setOnCancel([feed] { feed->stop(); });
    return out.stream();
}

// Starts two independent sources: a Firestore listener that only fills the cache, and a watch on
// the cached rows that feeds the listener. Without a user, or if the query cannot be set up, the
// cached messages still show.
void PactoraRepository::_followMessages(const std::shared_ptr<MessageFeed>& feed) {
    const AliveToken alive = _alive.token();
    const QString& paID = feed->paID;

    // One live listener per deal: the newest stream's.
    _messageSubscriptions.erase(paID);
    if (feed->uid) {
        try {
            const firestore::Query query = _firestore.collection(dealsCollection)
                                               .doc(paID)
                                               .collection(messagesCollection)
                                               .orderBy(QStringLiteral("timestamp"), true)
                                               .limit(liveMessageWindow);
            _messageSubscriptions[paID] = query.snapshots().listen(
                [this, alive, feed](const firestore::QuerySnapshot& snapshot) {
                    if (alive) _onMessageSnapshot(*feed, snapshot);
                },
                [this, alive, paID, uid = *feed->uid](const std::exception_ptr& error) {
                    if (alive) logMessageStreamError(_logger, paID, uid, error);
                });
        } catch (const std::exception& e) {
            _logger.error(QStringLiteral("Failed to initialize Firestore stream for Pactora ") +
                          paID + QStringLiteral(": ") + codedFailureMessage(e));
        }
    } else {
        _logger.warning(QStringLiteral("Cannot watch messages for ") + paID +
                        QStringLiteral(": User not authenticated"));
    }

    // The local watch's first read is the cache's seed, so the deal's
    // messages are read once to show them and again only after a change.
    try {
        const std::weak_ptr<MessageFeed> weak = feed;
        // Read and converted on the store's thread; writes through another
        // connection show on the next re-read. Each list is handed on, not
        // copied: this watch has no other listener.
        using Shared = std::shared_ptr<Messages>;
        // The query captures its own copy of paID, since it runs on another thread and runs again
        // for later changes, when the feed may be gone.
        const Stream<Shared> local = _database.connection().watch<Shared>(
            {QStringLiteral("pactora_messages")}, [paID](platform::Database& db) {
                platform::Statement s =
                    db.query(QStringLiteral("SELECT * FROM pactora_messages WHERE pa_i_d = ? "
                                            "ORDER BY timestamp ASC"),
                             paID);
                return std::make_shared<Messages>(toMessages(db::readAll<db::PactoraMessage>(s)));
            });
        feed->localWatch = local.listen(
            [weak](const Shared& messages) {
                const auto f = weak.lock();
                if (!f) return;
                // An empty deal is shown only once it is known to be empty.
                if (!messages->empty()) f->hasData = true;
                // With an empty cache the first read sends nothing. If messages are cached after
                // 400 ms, the next read shows them and the timer at 1500 ms does nothing. If none
                // come, the timer sends the empty list, or an empty first snapshot does so
                // earlier.
                if (!messages->empty() || f->hasData || f->graceExpired)
                    f->add(std::move(*messages));
            },
            [weak](const std::exception_ptr& error) {
                if (const auto f = weak.lock()) f->addError(error);
            });
        feed->grace = _clock.schedule(emptyMessagesGrace, [this, alive, weak] {
            const auto f = weak.lock();
            if (!f) return;
            f->graceExpired = true;
            if (f->hasData) return;
            if (alive) {
                _logger.info(QStringLiteral("Surfacing empty messages state for ") + f->paID +
                             QStringLiteral(" after grace window"));
            }
            f->add({});
        });
    } catch (const std::exception& e) {
        _logger.error(QStringLiteral("Pactora messages table not available for streaming: ") +
                      codedFailureMessage(e));
        // The order matters: stop() marks the feed as cancelled, and both the empty list and the
        // close would be dropped after it.
        feed->add({});
        feed->close();
        feed->stop();
    }
}

// Writes the parsed messages to the cache rather than to the listener, who gets them from the
// local watch. The one list sent from here is the empty one for a deal without messages, as that
// causes no cache write the watch could react to.
void PactoraRepository::_onMessageSnapshot(MessageFeed& feed,
                                           const firestore::QuerySnapshot& snapshot) {
    try {
        Messages messages;
        messages.reserve(snapshot.docs.size());
        for (const firestore::DocumentSnapshot& document : snapshot.docs) {
            try {
                PactoraMessage message = PactoraMessage::fromFirestore(document, _clock);
                // Taken from the feed and not from the document, so that the message belongs to
                // the deal whose rows the local watch selects.
                message.paID = feed.paID;
                messages.push_back(std::move(message));
            } catch (const std::exception& e) {
                _logger.warning(QStringLiteral("Failed to parse message ") + document.id +
                                QStringLiteral(" for ") + feed.paID + QStringLiteral(": ") +
                                codedFailureMessage(e));
            }
        }

        const QDateTime now = _clock.now();
        // An override counts up to and including its end time: one that ends at 12:00:05 still
        // applies to a snapshot handled at exactly that moment and is removed by a later one.
        // Expired entries must go before the loop below, which applies whatever is left.
        std::erase_if(_reactionOverrides,
                      [&](const auto& entry) { return entry.second.until < now; });
        if (!_reactionOverrides.empty()) {
            for (PactoraMessage& message : messages) {
                // Done before the rows are built, so the override also reaches the cache and,
                // through the watch, the listener. Otherwise a snapshot that does not yet hold the
                // new reactions would bring back the old ones.
                const auto found = _reactionOverrides.find(message.id);
                if (found != _reactionOverrides.end()) message.reactions = found->second.reactions;
            }
        }

        if (!messages.empty()) {
            std::vector<db::PactoraMessagesCompanion> rows;
            rows.reserve(messages.size());
            for (const PactoraMessage& message : messages) {
                db::PactoraMessagesCompanion row =
                    PactoraMessageMapper::toCompanion(message, _clock);
                // The document is the whole truth of its reactions: none left
                // clears what the cache held.
                if (message.reactions.empty()) row.reactionsJson = std::optional<QString>();
                rows.push_back(std::move(row));
            }
            FutureExtensions::logIgnored(_database.cachePactoraMessages(std::move(rows)),
                                         QStringLiteral("cachePactoraMessages-stream"), _logger);
        }

        if (!feed.firstSnapshotSeen) {
            feed.firstSnapshotSeen = true;
            // Tests the snapshot itself and not the parsed messages: a deal whose documents all
            // fail to parse is not reported as empty here. Marking the grace time as over lets
            // later empty reads through as well.
            if (snapshot.empty() && !feed.hasData && feed.isOpen()) {
                feed.graceExpired = true;
                feed.add({});
            }
        }
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Failed to process Firestore messages for ") + feed.paID +
                        QStringLiteral(": ") + codedFailureMessage(e));
    }
}

// Works in three steps: find the deals without a cached preview, fetch the last message of each,
// then write the previews. A deal that fails in one step is logged and does not stop the others.
// The list is taken by value because the coroutine outlives the call.
QCoro::Task<> PactoraRepository::batchFetchLastMessages(QStringList paIDs) {
    if (paIDs.isEmpty()) co_return;
    // Nobody waits for the previews: the repository may go while they load.
    const AliveToken alive = _alive.token();
    // A copy, since a failed cache check may be logged after the repository is gone.
    const LoggerService logger = _logger;

    // The deals whose cached row has no preview, in the given order; a failed
    // read counts as no row.
    std::vector<QCoro::Task<std::optional<db::PactoraGroup>>> checks;
    checks.reserve(size_t(paIDs.size()));
    // A QCoro task starts running when it is created, so these reads are all under way before the
    // first is awaited. Only the later steps are split into batches.
    for (const QString& paID : paIDs) checks.push_back(_database.getCachedPactoraGroup(paID));
    QStringList candidates;
    for (qsizetype i = 0; i < paIDs.size(); ++i) {
        std::optional<db::PactoraGroup> row;
        try {
            row = co_await checks[size_t(i)];
        } catch (const std::exception& e) {
            logger.warning(QStringLiteral("Cache check failed for ") + paIDs[i] +
                           QStringLiteral(": ") + codedFailureMessage(e));
        }
        if (!row || !row->lastMessageContent || row->lastMessageContent->isEmpty())
            candidates << paIDs[i];
    }
    if (!alive) co_return;

    std::vector<LastMessage> found;
    for (qsizetype start = 0; start < candidates.size(); start += previewChunk) {
        // All fetches of a batch start here and are awaited in order; the next batch starts after
        // the slowest has finished. Deals without any message give no result and are left out.
        std::vector<QCoro::Task<std::optional<LastMessage>>> fetches;
        for (const QString& paID : candidates.mid(start, previewChunk))
            fetches.push_back(_fetchLastMessage(paID));
        for (auto& fetch : fetches) {
            std::optional<LastMessage> last = co_await fetch;
            if (last) found.push_back(std::move(*last));
        }
        if (!alive) co_return;
    }

    for (size_t start = 0; start < found.size(); start += size_t(previewChunk)) {
        std::vector<QCoro::Task<>> writes;
        // Deals without a result are missing from the found list, so it is split afresh and the
        // last batch may be short: 23 entries are written as 20 and 3.
        const size_t end = std::min(found.size(), start + size_t(previewChunk));
        for (size_t i = start; i < end; ++i) writes.push_back(_writeLastMessage(found[i]));
        for (auto& write : writes) co_await write;
        if (!alive) co_return;
    }
}

// Takes the newest cached message and asks Firestore only if the deal has none cached. Standard
// exceptions are logged and give none, so that one deal's failure does not end the batch awaiting
// it.
QCoro::Task<std::optional<PactoraRepository::LastMessage>> PactoraRepository::_fetchLastMessage(
    QString paID) {
    const AliveToken alive = _alive.token();
    const LoggerService logger = _logger;
    try {
        auto read = _database.connection().run([paID](platform::Database& db) {
            platform::Statement s =
                db.query(QStringLiteral("SELECT * FROM pactora_messages WHERE pa_i_d = ? "
                                        "ORDER BY timestamp DESC LIMIT 1"),
                         paID);
            return db::readFirst<db::PactoraMessage>(s);
        });
        const std::optional<db::PactoraMessage> cached = co_await std::move(read);
        if (!alive) co_return std::nullopt;

        PactoraMessage newest;
        if (cached) {
            newest = DomainMessageMapper::toDomain(*cached);
        } else {
            const firestore::Query query = _firestore.collection(dealsCollection)
                                               .doc(paID)
                                               .collection(messagesCollection)
                                               .orderBy(QStringLiteral("timestamp"), true)
                                               .limit(1);
            const firestore::QuerySnapshot snapshot = co_await query.get();
            // The repository is checked again after this wait because the lines below use its
            // clock and database.
            if (snapshot.empty() || !alive) co_return std::nullopt;
            newest = PactoraMessage::fromFirestore(snapshot.docs.front(), _clock);
            newest.paID = paID;
            // The fetched message is stored as well, so the next lookup for this deal can be
            // answered from the cache. Nothing waits for this write.
            std::vector<db::PactoraMessagesCompanion> rows{
                PactoraMessageMapper::toCompanion(newest, _clock)};
            FutureExtensions::logIgnored(_database.cachePactoraMessages(std::move(rows)),
                                         QStringLiteral("cacheLastMessage-stream"), _logger);
        }
        LastMessage last{paID, previewOf(newest), newest.senderType, newest.timestamp};
        co_return last;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Failed to fetch last message for ") + paID +
                       QStringLiteral(": ") + codedFailureMessage(e));
    }
    co_return std::nullopt;
}

// Handles its own failure, because awaiting a task rethrows its exception: without the catch, one
// failed write would end batchFetchLastMessages and the batches after it would not be written.
QCoro::Task<> PactoraRepository::_writeLastMessage(LastMessage last) {
    try {
        co_await _database.updatePactoraLastMessage(last.paID, last.at, last.content,
                                                    last.senderType);
    } catch (const std::exception& e) {
        _logger.warning(QStringLiteral("Failed to update cache for ") + last.paID +
                        QStringLiteral(": ") + codedFailureMessage(e));
    }
}

}  // namespace vornex
