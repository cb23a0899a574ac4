#pragma once

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/firebase/firestore.h"
#include "platform/json/json.h"
#include "sample/sample_newsfeed.h"

namespace vornex::sample {

// A fault in the sample data files: they are ours, so it stops the start.
class SampleDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SamplePilot {
    QString key;  // the data files' name for the pilot: "buyer", "seller", "admin", ...
    QString id;   // the backend user id, also the Firebase uid
    QString email;
    QString displayName;
    QString callSign;
    QString slug;
    QString phone;
    QString level;
    qint64 type = 1;
    bool admin = false;
    bool hasAccount = false;  // may sign in
    QString password;         // set when the service starts
    QColor colour;
    QString photoUrl;  // drawn at start
};

struct SampleMessage {
    QString id;
    QString senderId;
    QString senderCallSign;
    QString senderType;  // "buyer", "seller" or "admin"
    QString content;
    QString type = QStringLiteral("text");
    QStringList mediaUrls;
    QDateTime timestamp;
    std::optional<QString> replyTo;  // the quoted message's id
    std::map<QString, QStringList> reactions;
    QStringList mentions;
    bool isEdited = false;
};

// A deal as the backend keeps it. Amounts are rupees.
struct SampleDeal {
    qint64 paID = 0;
    QString buyerId;
    QString sellerId;
    QString productId;
    QString productTitle;
    double productPrice = 0;
    QString productImageUrl;
    bool isExchange = false;
    qint64 step = 0;
    QString status = QStringLiteral("active");
    std::optional<double> agreedPrice;
    std::optional<double> agreedShipping;
    bool closed = false;
    bool complete = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::map<QString, qint64> unreadCounts;
    QStringList mutedBy;
    QStringList deletionBy;
    std::optional<QDateTime> deletionAt;
    std::optional<QString> returnStatus;
    std::optional<qint64> returnStep;
    std::optional<QString> returnReason;
    std::optional<QString> returnTracking;
    std::optional<QString> returnInitiatedBy;
    std::optional<QString> returnRejectReason;
    QStringList pinnedMessageIds;
    std::vector<SampleMessage> messages;    // oldest first
    std::map<QString, QString> lastReadBy;  // user id → id of the newest message read

    QStringList members() const { return {buyerId, sellerId}; }
    bool isMember(const QString& userId) const { return userId == buyerId || userId == sellerId; }
    // Cancelled deals count for nothing.
    bool isCancelled() const { return closed && !complete; }
    // The buyer's payment (a sale) or both collaterals (an exchange) reached the service.
    bool isPaid() const { return agreedPrice && step >= 4 && !isCancelled(); }
    bool isDeletionPending() const { return !deletionBy.isEmpty(); }
    const SampleMessage* message(const QString& id) const;
};

// The sample pilots and their deals, as the backend keeps them, and the
// documents through which the app sees them.
class SampleWorld {
public:
    // The world of the data files under src/sample/data, news feed included,
    // with its times counted back from `now`, its images drawn into
    // `imagesFolder`. Throws SampleDataError.
    static SampleWorld load(const QDateTime& now, const QString& imagesFolder);
    static SampleWorld fromJson(const Json& pilots, const Json& deals, const QDateTime& now,
                                const QString& imagesFolder);

    std::vector<SamplePilot>& pilots() { return _pilots; }
    const std::vector<SamplePilot>& pilots() const { return _pilots; }
    std::vector<SampleDeal>& deals() { return _deals; }
    const std::vector<SampleDeal>& deals() const { return _deals; }

    const SamplePilot* pilotById(const QString& id) const;
    const SamplePilot* pilotByKey(const QString& key) const;
    // Case-insensitive, as people type addresses.
    const SamplePilot* pilotByEmail(const QString& email) const;
    const SamplePilot* pilotByCallSign(const QString& callSign) const;
    SampleNewsfeed& newsfeed() { return _newsfeed; }
    const SampleNewsfeed& newsfeed() const { return _newsfeed; }
    SampleDeal* deal(qint64 paID);
    const SampleDeal* deal(qint64 paID) const;
    void removeDeal(qint64 paID);

    // "buyer", "seller" or "admin": how a user takes part in a deal.
    static QString roleIn(const SampleDeal& deal, const QString& userId);
    // The line a deal list shows for a message.
    static QString previewOf(const SampleMessage& message);
    // Takes the deal's last-message fields and times from its messages.
    static void touch(SampleDeal& deal, const QDateTime& now);

    // Gives the pictures drawn into `folder` their addresses under `address`,
    // where the service answers them: the app loads no picture from a file.
    void servePicturesAt(const QString& folder, const QString& address);

    // Draws a picture into `folder` as `name` (JPEG or PNG by its extension)
    // and gives its file address; drawn once per recipe and process.
    static QString saveImage(const QString& folder, const QString& name, const QString& recipe,
                             const std::function<QImage()>& draw);

    static QString dealPath(qint64 paID);
    static QString messagePath(qint64 paID, const QString& messageId);

    // Documents as the backend writes them.
    firestore::Map dealDocument(const SampleDeal& deal) const;
    firestore::Map messageDocument(const SampleDeal& deal, const SampleMessage& message) const;
    // Every document of the world: the pilots' profiles, the deals, their
    // messages and read receipts.
    std::vector<firestore::Write> documents(const QDateTime& now) const;

private:
    std::vector<SamplePilot> _pilots;
    std::vector<SampleDeal> _deals;
    SampleNewsfeed _newsfeed;
};

}  // namespace vornex::sample
