#include "features/market/auctions/providers/pending_auctions_provider.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/providers/firebase_providers.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/app_exception.h"
#include "data/models/auction_listing.h"
#include "features/auth/providers/auth_provider.h"
#include "platform/firebase/firestore.h"

namespace vornex {
namespace {

using firestore::DocumentSnapshot;
using firestore::QuerySnapshot;
using firestore::Value;

const UserScopedRegistration registration(UserScopedSlot::pendingAuctionsProvider,
                                          pendingAuctionsProvider);

// Tells its watchers only when the id itself changes: a profile edit or the
// loading flag must not restart the listeners.
const Provider<std::optional<QString>> followedUserIdProvider(
    [](Ref& ref) -> std::optional<QString> {
        const AuthState auth = ref.watch(authProvider);
        if (!auth.user) return std::nullopt;
        return auth.user->id;
    },
    {.autoDispose = true});

// A field of the wrong kind: the document is left out.
struct WrongKind : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<QString> optionalText(const DocumentSnapshot& doc, const char* key) {
    const Value* value = doc.field(QString::fromLatin1(key));
    if (!value || value->isNull()) return std::nullopt;
    if (const QString* text = value->get<QString>()) return *text;
    throw WrongKind(std::string("\"") + key + "\" is not text");
}

bool exactlyTrue(const DocumentSnapshot& doc, const char* key) {
    const Value* value = doc.field(QString::fromLatin1(key));
    const bool* flag = value ? value->get<bool>() : nullptr;
    return flag && *flag;
}

PendingAuctionsNotifier::StatusDoc readStatusDoc(const DocumentSnapshot& doc) {
    PendingAuctionsNotifier::StatusDoc s;
    s.id = doc.id;
    s.role = optionalText(doc, "role").value_or(QString());
    s.auctionName = optionalText(doc, "auctionName").value_or(QString());
    s.ended = auctionStatusFromString(optionalText(doc, "status")) == AuctionStatus::ended;
    if (const auto transaction = optionalText(doc, "transactionStatus"))
        s.transactionStatus = auctionTransactionStatusFromString(*transaction);
    s.updatedAt = PendingAuctionsNotifier::parseTimestamp(doc.field(QStringLiteral("updatedAt")));
    s.dismissed = exactlyTrue(doc, "dismissed");
    return s;
}

PendingAuctionsNotifier::AuctionDetailDoc readAuctionDoc(const DocumentSnapshot& doc) {
    PendingAuctionsNotifier::AuctionDetailDoc a;
    a.listingType = optionalText(doc, "listingType").value_or(QStringLiteral("sell"));
    if (const Value* bid = doc.field(QStringLiteral("winningBid")); bid && !bid->isNull()) {
        if (const qint64* whole = bid->get<qint64>()) {
            a.winningBid = double(*whole);
        } else if (const double* real = bid->get<double>()) {
            a.winningBid = *real;
        } else {
            throw WrongKind("\"winningBid\" is not a number");
        }
    }
    a.buyNowPending = exactlyTrue(doc, "buyNowPending");
    a.buyNowPAID = PendingAuctionsNotifier::dealNumber(doc.field(QStringLiteral("buyNowPAID")));
    return a;
}

bool waitsForUser(const PendingAuctionsNotifier::StatusDoc& s) {
    if (s.role != QLatin1String("winner") && s.role != QLatin1String("lister")) return false;
    if (!s.ended || s.dismissed) return false;
    return !s.transactionStatus || *s.transactionStatus == AuctionTransactionStatus::infoRevealed ||
           *s.transactionStatus == AuctionTransactionStatus::pactoraInitiated;
}

qint64 sortKey(const PendingAuctionsNotifier::StatusDoc& s) {
    return s.updatedAt ? s.updatedAt->toMSecsSinceEpoch() : 0;
}

}  // namespace

const NotifierProvider<PendingAuctionsNotifier> pendingAuctionsProvider;

const Provider<firestore::FirebaseFirestore*> pendingAuctionsFirestoreProvider([](Ref& ref) {
    return ref.read(firestoreProvider);
});

AuctionTransactionStatus auctionTransactionStatusFromString(const QString& text) {
    using S = AuctionTransactionStatus;
    static const std::pair<const char*, S> stored[] = {
        {"pending_admin_confirmation", S::pendingAdminConfirmation},
        {"info_revealed", S::infoRevealed},
        {"pactora_initiated", S::pactoraInitiated},
        {"direct_confirmed", S::directConfirmed},
        {"defaulted", S::defaulted},
        {"completed", S::completed},
    };
    for (const auto& [name, status] : stored)
        if (text == QLatin1String(name)) return status;
    return S::pendingAdminConfirmation;
}

QString determineAuctionRole(const QString& statusRole, const QString& listingType) {
    const bool sell = listingType == QLatin1String("sell");
    if (statusRole == QLatin1String("winner"))
        return sell ? QStringLiteral("buyer") : QStringLiteral("seller");
    return sell ? QStringLiteral("seller") : QStringLiteral("buyer");
}

const PendingAuctionsState& PendingAuctionsState::idle() {
    static const PendingAuctionsState state{};
    return state;
}

const PendingAuctionsState& PendingAuctionsState::starting() {
    static const PendingAuctionsState state{.loading = true};
    return state;
}

std::optional<QDateTime> PendingAuctionsNotifier::parseTimestamp(const Value* value) {
    if (!value) return std::nullopt;
    if (const auto* stamp = value->get<firestore::Timestamp>()) return stamp->toDateTime();
    if (const QString* text = value->get<QString>()) {
        QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (!parsed.isValid()) parsed = QDateTime::fromString(*text, Qt::ISODate);
        if (parsed.isValid()) return parsed;
    }
    return std::nullopt;
}

std::optional<qint64> PendingAuctionsNotifier::dealNumber(const Value* value) {
    if (!value) return std::nullopt;
    if (const qint64* whole = value->get<qint64>()) return *whole;
    const double* real = value->get<double>();
    // Beyond 2^53 a real holds no exact deal number.
    if (real && std::isfinite(*real) && std::trunc(*real) == *real && std::abs(*real) < 9.0e15)
        return qint64(*real);
    return std::nullopt;
}

PendingAuctionsNotifier::~PendingAuctionsNotifier() {
    _teardown();
}

PendingAuctionsState PendingAuctionsNotifier::build() {
    ref().onDispose([this] { _teardown(); });
    const std::optional<QString> uid = ref().watch(followedUserIdProvider);
    if (!uid) {
        _teardown();
        return PendingAuctionsState::idle();
    }
    _teardown();
    _uid = uid;
    _subscribe(*uid);
    return PendingAuctionsState::starting();
}

void PendingAuctionsNotifier::_subscribe(const QString& uid) {
    setState(PendingAuctionsState::starting());
    firestore::FirebaseFirestore* store = ref().read(pendingAuctionsFirestoreProvider);
    const firestore::Query query =
        store->collection(QStringLiteral("user_auction_status/%1/auctions").arg(uid))
            .where(QStringLiteral("role"), firestore::FilterOperator::In,
                   firestore::List{"winner", "lister"})
            .where(QStringLiteral("status"), firestore::FilterOperator::EqualTo, "ended");
    _statusSubscription = query.snapshots().listen(
        [this](const QuerySnapshot& snapshot) {
            std::vector<StatusDoc> docs;
            for (const DocumentSnapshot& doc : snapshot.docs) {
                try {
                    docs.push_back(readStatusDoc(doc));
                } catch (const std::exception& e) {
                    _logger.warning(QStringLiteral("[PendingAuctions] status document skipped"),
                                    {{QStringLiteral("id"), doc.id},
                                     {QStringLiteral("reason"), QString::fromUtf8(e.what())}});
                }
            }
            _onStatusDocs(docs);
        },
        [this](const std::exception_ptr& error) {
            setState({.items = {}, .loading = false, .error = describeFailure(error)});
        });
}

void PendingAuctionsNotifier::_onStatusDocs(const std::vector<StatusDoc>& docs) {
    _kept.clear();
    std::copy_if(docs.begin(), docs.end(), std::back_inserter(_kept), waitsForUser);
    std::stable_sort(_kept.begin(), _kept.end(), [](const StatusDoc& a, const StatusDoc& b) {
        return sortKey(a) > sortKey(b);
    });
    const auto kept = [this](const QString& id) {
        return std::any_of(_kept.begin(), _kept.end(),
                           [&](const StatusDoc& s) { return s.id == id; });
    };
    for (auto it = _auctionSubscriptions.begin(); it != _auctionSubscriptions.end();) {
        if (kept(it->first)) {
            ++it;
            continue;
        }
        _auctionDocs.erase(it->first);
        it = _auctionSubscriptions.erase(it);
    }
    firestore::FirebaseFirestore* store = ref().read(pendingAuctionsFirestoreProvider);
    for (const StatusDoc& s : _kept) {
        if (_auctionSubscriptions.count(s.id)) continue;
        const QString id = s.id;
        _auctionSubscriptions[id] =
            store->doc(QStringLiteral("auctions/") + id)
                .snapshots()
                .listen(
                    [this, id](const DocumentSnapshot& doc) {
                        if (!doc.exists) {
                            _auctionDocs.erase(id);
                        } else {
                            try {
                                _auctionDocs[id] = readAuctionDoc(doc);
                            } catch (const std::exception& e) {
                                _auctionDocs.erase(id);
                                _logger.warning(
                                    QStringLiteral("[PendingAuctions] auction document skipped"),
                                    {{QStringLiteral("id"), id},
                                     {QStringLiteral("reason"), QString::fromUtf8(e.what())}});
                            }
                        }
                        _publish();
                    },
                    [this, id](const std::exception_ptr& error) {
                        // The item keeps what it showed last.
                        _logger.warning(QStringLiteral("[PendingAuctions] auction listener failed"),
                                        {{QStringLiteral("id"), id},
                                         {QStringLiteral("reason"), describeFailure(error)}});
                    });
    }
    _publish();
}

void PendingAuctionsNotifier::_publish() {
    PendingAuctionsState next;
    for (const StatusDoc& s : _kept) {
        const auto found = _auctionDocs.find(s.id);
        if (found == _auctionDocs.end()) continue;
        const AuctionDetailDoc& a = found->second;
        next.items.push_back({.auctionId = s.id,
                              .role = determineAuctionRole(s.role, a.listingType),
                              .isLister = s.role == QLatin1String("lister"),
                              .auctionName = s.auctionName,
                              .winningBid = a.winningBid,
                              .buyNowPending = a.buyNowPending,
                              .buyNowPAID = a.buyNowPAID});
    }
    setState(std::move(next));
}

void PendingAuctionsNotifier::_teardown() {
    _statusSubscription.cancel();
    _auctionSubscriptions.clear();
    _auctionDocs.clear();
    _kept.clear();
    _uid.reset();
}

}  // namespace vornex
