#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "data/models/model_read_error.h"
#include "platform/async/clock.h"
#include "platform/firebase/firestore_value.h"
#include "platform/json/json.h"

namespace vornex {

// The platform fee on a price: 2 %, never below 20 rupees.
double vornFeeOn(double price);
// The fee of a deal's agreed price; none when the price is no amount
// (numbers::isAmount), as no fee is worked out from it.
std::optional<double> vornFee(double agreedPrice);
// The buyer's total of an agreed deal: price + shipping + fee, rounded to whole
// rupees with halves away from zero; none when the price or the shipping is no
// amount.
std::optional<double> agreedDealTotal(double agreedPrice, double agreedShipping);

// The image CDN's address for public images, ending in "/"; relative image
// addresses of deals are read against it.
QString publicImageBaseUrl();

// One escrow deal, as the document store and the deal search deliver it.
// Amounts are rupees.
struct PactoraGroup {
    QString id;  // the deal number as decimal text
    qint64 paID = 0;
    QString buyerMongoId;
    QString sellerMongoId;
    QString buyerCallSign;
    QString sellerCallSign;
    QString productMongoId;
    QString productTitle;
    double productPrice = 0.0;
    QString productImageUrl;
    qint64 step = 0;
    QString status;
    QDateTime createdAt;
    QDateTime lastMessageAt;
    QDateTime updatedAt;
    std::optional<QString> lastMessageContent;
    std::optional<QString> lastMessageSenderType;
    std::optional<double> agreedPrice;
    std::optional<double> agreedShipping;
    QStringList members;
    std::map<QString, qint64> unreadCounts;
    bool closed = false;
    bool complete = false;
    std::optional<QDateTime> deletionAt;
    QStringList deletionBy;
    QStringList mutedBy;
    std::optional<QString> returnStatus;
    std::optional<qint64> returnStep;
    std::optional<QString> returnReason;
    std::optional<QString> returnTracking;
    std::optional<QString> returnInitiatedBy;
    std::optional<QString> returnRejectReason;
    bool isExchange = false;
    QStringList pinnedMessageIds;
    std::optional<QDateTime> lastActivityAt;
    // Read from the local cache, which keeps no exchange flag, deletion
    // requests or mutes: until the deal's document arrives it may be stale.
    bool fromCache = false;

    // A deal document; unusable values fall back, but a key that must hold a
    // text, a list of texts or a number and holds something else throws
    // ModelReadError, as does a document without data.
    static PactoraGroup fromFirestore(const firestore::DocumentSnapshot& snapshot,
                                      const Clock& clock = Clock::system());
    // One item of the REST deal search; throws ModelReadError for id lists that
    // are not lists of texts and for times outside the date range.
    static PactoraGroup fromApiDoc(const Json& item, const Clock& clock = Clock::system());

    // The closing copy of a deal.
    PactoraGroup copyWith(bool complete, const QString& status) const;

    qint64 getUnreadCountFor(const QString& userId) const;
    bool isMutedFor(const QString& userId) const;
    // The product price while no price is agreed, else the agreed total with
    // the fee; none when that is no amount, or is worked out from one.
    std::optional<double> totalAgreedPrice() const;
    bool hasAnyReturn() const;

    bool operator==(const PactoraGroup&) const = default;
};

}  // namespace vornex
