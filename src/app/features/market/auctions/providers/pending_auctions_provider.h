#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/utils/logger_service.h"
#include "platform/async/subscription.h"
#include "platform/state/notifier.h"
#include "platform/state/provider.h"

namespace vornex {

namespace firestore {
class FirebaseFirestore;
class Value;
}  // namespace firestore

// The state of what follows an ended auction, as the backend stores it.
enum class AuctionTransactionStatus {
    pendingAdminConfirmation,
    infoRevealed,
    pactoraInitiated,
    directConfirmed,
    defaulted,
    completed,
};

// Exact stored texts; any other text is pendingAdminConfirmation.
AuctionTransactionStatus auctionTransactionStatusFromString(const QString& text);

// One ended auction that waits for the user's next step.
struct PendingAuction {
    QString auctionId;
    QString role;           // "buyer" or "seller"
    bool isLister = false;  // the user listed the auction; otherwise the user won it
    QString auctionName;
    std::optional<double> winningBid;
    bool buyNowPending = false;
    std::optional<qint64> buyNowPAID;  // the deal a buy-now payment opened

    bool operator==(const PendingAuction&) const = default;
};

struct PendingAuctionsState {
    QList<PendingAuction> items;
    bool loading = false;
    std::optional<QString> error;  // of the status query

    static const PendingAuctionsState& idle();      // no items, not loading
    static const PendingAuctionsState& starting();  // no items, loading

    bool operator==(const PendingAuctionsState&) const = default;
};

// Follows the signed-in user's auction status documents live, keeps those
// that wait for the user, joins each with its live auction document and
// publishes the list, the most recently updated first.
class PendingAuctionsNotifier : public Notifier<PendingAuctionsState> {
public:
    ~PendingAuctionsNotifier() override;

    // A document timestamp, a date, or an ISO-8601 text; anything else none.
    static std::optional<QDateTime> parseTimestamp(const firestore::Value* value);
    // An integer, or a real without a fraction; anything else none.
    static std::optional<qint64> dealNumber(const firestore::Value* value);

    struct StatusDoc {
        QString id;
        QString role;
        QString auctionName;
        bool ended = false;
        std::optional<AuctionTransactionStatus> transactionStatus;
        std::optional<QDateTime> updatedAt;
        bool dismissed = false;
    };
    struct AuctionDetailDoc {
        QString listingType = QStringLiteral("sell");
        std::optional<double> winningBid;
        bool buyNowPending = false;
        std::optional<qint64> buyNowPAID;
    };

protected:
    PendingAuctionsState build() override;

private:
    void _subscribe(const QString& uid);
    void _onStatusDocs(const std::vector<StatusDoc>& docs);
    void _publish();
    void _teardown();

    LoggerService _logger;
    std::optional<QString> _uid;
    Subscription _statusSubscription;
    std::vector<StatusDoc> _kept;
    std::map<QString, Subscription> _auctionSubscriptions;
    std::map<QString, AuctionDetailDoc> _auctionDocs;
};

// User-scoped: sign-out resets it, and its disposal cancels every listener.
extern const NotifierProvider<PendingAuctionsNotifier> pendingAuctionsProvider;

// The document store followed; tests put their own behind it.
extern const Provider<firestore::FirebaseFirestore*> pendingAuctionsFirestoreProvider;

// "buyer" or "seller": a winner buys what a sell auction offers and sells
// into a buy auction; the lister the other way round.
QString determineAuctionRole(const QString& statusRole, const QString& listingType);

}  // namespace vornex
