#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <algorithm>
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
    // How the review service knows them as a seller; without one, their id.
    std::optional<QString> ratedID;
    QString phone;
    QString level;                       // as a pilot
    std::optional<QString> sellerLevel;  // as a seller: "gold", "Super Hero", ...
    qint64 type = 1;
    bool admin = false;
    bool hasAccount = false;  // may sign in
    bool online = false;      // their presence as the others see it
    QString password;         // set when the service starts
    QColor colour;
    QString photoUrl;  // drawn at start; empty for a pilot without a photo

    QString reviewKey() const { return ratedID.value_or(id); }
};

// A review of a seller, as the review service keeps it.
struct SampleReview {
    QString id;
    QString ratedID;  // the seller's review key
    QString raterId;
    qint64 rating = 5;
    std::optional<QString> comment;
    QString courierName;
    QString trackingNum;
    std::optional<QString> reply;
    QDateTime createdAt;
};

struct SampleMessage {
    QString id;
    QString senderId;
    QString senderCallSign;
    QString senderType;  // "buyer", "seller", "admin" or "ai_lawyer"
    QString content;
    QString type = QStringLiteral("text");  // also "join", "image", "video" and "file"
    QStringList mediaUrls;
    // A document's name, size in bytes and kind.
    std::optional<QString> fileName;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    QDateTime timestamp;
    std::optional<QString> replyTo;  // the quoted message's id
    std::map<QString, QStringList> reactions;
    QStringList mentions;
    bool isEdited = false;
    bool isForwarded = false;
    bool isDeleted = false;
    bool syncedToWhatsApp = false;
    bool syncedFromWhatsApp = false;
    std::optional<QString> whatsappMessageId;
    std::optional<double> confidence;  // of an AI lawyer's answer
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
    // What the step changes carried: the courier's, and a card payment.
    std::optional<QString> trackingNumber;
    std::optional<QString> carrier;
    std::optional<QString> trackingUrl;
    std::optional<bool> ccPaid;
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

// A market listing as the backend keeps it.
struct SampleListing {
    QString key;  // the data files' name for it
    QString id;
    QString sellerId;
    bool type = true;  // a sale; false: a buy request
    bool isExchange = false;
    bool vezazAzev = false;
    QString name;
    QString desc;
    Json price;  // a number, or a text such as "Negotiable"
    std::optional<qint64> qty;
    QString category;
    QString condition;
    QString location;
    QString shipping;
    bool sold = false;
    bool whatsApp = false;      // the seller's phone is given as its WhatsApp contact
    std::optional<QString> wa;  // a number of its own, given in the listing form
    bool allowDirectContact = true;
    bool moreFromSeller = false;  // the card stands for the seller's other listings too
    QStringList pictures;         // the first is the main picture
    QDateTime createdAt;
};

struct SampleBid {
    QString bidderId;
    double amount = 0;
    QDateTime at;
    QString id;
    bool withdrawn = false;
};

// An auction as the backend keeps it. Its times are set from the clock at
// start, so that it runs whenever the service starts. Amounts are rupees.
struct SampleAuction {
    QString key;
    QString id;
    QString sellerId;
    bool type = true;  // the seller sells; false: wants to buy
    QString name;
    QString desc;
    QString category;
    QString condition;
    QString location;
    QString shipping;
    std::optional<QString> wa;
    double startingPrice = 0;
    double minIncrement = 50;
    std::optional<double> buyNowPrice;
    QDateTime startDate;
    QDateTime endDate;
    QDateTime scheduledEndDate;  // as listed, before extensions and administrators' changes
    qint64 relistCount = 0;
    bool closed = false;  // the end-auctions job has dealt with its end
    bool extended = false;
    qint64 extensionCount = 0;
    bool vezazAzev = false;
    std::optional<bool> autoRelist;
    std::optional<qint64> maxRelists;
    QStringList pictures;
    std::vector<SampleBid> bids;  // oldest first, each higher than the last
    bool sold = false;            // settled after its end
    // Bought at the buy-now price: the deal the purchase opened.
    bool buyNowPending = false;
    std::optional<qint64> buyNowPAID;

    // The highest bid that was not withdrawn.
    const SampleBid* leadingBid() const {
        for (auto bid = bids.rbegin(); bid != bids.rend(); ++bid)
            if (!bid->withdrawn) return &*bid;
        return nullptr;
    }
    qint64 activeBidCount() const {
        return qint64(std::count_if(bids.begin(), bids.end(),
                                    [](const SampleBid& bid) { return !bid.withdrawn; }));
    }
    // "scheduled", "active", "ended" or "sold" at `now`.
    QString statusAt(const QDateTime& now) const {
        if (startDate > now) return QStringLiteral("scheduled");
        if (endDate > now) return QStringLiteral("active");
        return sold ? QStringLiteral("sold") : QStringLiteral("ended");
    }
};

// Several listings and auctions of one seller, shown as one card of the combined feed.
struct SampleSellerGroup {
    QString key;
    QString id;
    QString sellerId;
    qint64 stype = 0;   // 1: a carousel of the items
    QStringList items;  // the ids of the seller's listings and auctions, in order
    int position = 0;   // its place in the combined feed when nothing filters it
};

// The sample pilots and their deals and market, as the backend keeps them,
// and the documents through which the app sees them.
class SampleWorld {
public:
    // The world of the data files under src/sample/data, news feed included,
    // with its times counted back from `now`, its images drawn into
    // `imagesFolder`. Throws SampleDataError.
    static SampleWorld load(const QDateTime& now, const QString& imagesFolder);
    static SampleWorld fromJson(const Json& pilots, const Json& deals, const QDateTime& now,
                                const QString& imagesFolder, const Json& listings = Json::object(),
                                const Json& auctions = Json::object());

    std::vector<SamplePilot>& pilots() { return _pilots; }
    const std::vector<SamplePilot>& pilots() const { return _pilots; }
    std::vector<SampleDeal>& deals() { return _deals; }
    const std::vector<SampleDeal>& deals() const { return _deals; }

    std::vector<SampleListing>& listings() { return _listings; }
    const std::vector<SampleListing>& listings() const { return _listings; }
    std::vector<SampleAuction>& auctions() { return _auctions; }
    const std::vector<SampleAuction>& auctions() const { return _auctions; }
    std::vector<SampleSellerGroup>& sellerGroups() { return _sellerGroups; }
    const std::vector<SampleSellerGroup>& sellerGroups() const { return _sellerGroups; }
    std::vector<SampleReview>& reviews() { return _reviews; }
    const std::vector<SampleReview>& reviews() const { return _reviews; }

    const SamplePilot* pilotById(const QString& id) const;
    const SamplePilot* pilotByKey(const QString& key) const;
    // Case-insensitive, as people type addresses.
    const SamplePilot* pilotByEmail(const QString& email) const;
    // Case-insensitive, as slugs arrive from links.
    const SamplePilot* pilotBySlug(const QString& slug) const;
    const SamplePilot* pilotByReviewKey(const QString& ratedID) const;
    // The listings a user bookmarked, the latest first, by id.
    QStringList& bookmarksOf(const QString& userId) { return _bookmarks[userId]; }
    QStringList bookmarksOf(const QString& userId) const;
    // A user's payout details as the wallet operations keep them: their JSON
    // form, made from the pilot's profile on the first read.
    Json& walletOf(const SamplePilot& pilot);
    // How each ended auction was settled: "direct_confirmed" or "pactora_initiated".
    std::map<QString, QString>& settlements() { return _settlements; }
    SampleNewsfeed& newsfeed() { return _newsfeed; }
    const SampleNewsfeed& newsfeed() const { return _newsfeed; }
    SampleDeal* deal(qint64 paID);
    const SampleDeal* deal(qint64 paID) const;
    void removeDeal(qint64 paID);

    // "buyer", "seller" or "admin": how a user takes part in a deal.
    static QString roleIn(const SampleDeal& deal, const QString& userId);
    // The line a deal list shows for a message.
    static QString previewOf(const SampleMessage& message);
    // The newest message with a line to show, if any: a notice without one
    // (a "join") leaves the deal's last message as it was.
    static const SampleMessage* lastShown(const SampleDeal& deal);
    // A message of the service's own bot in a deal's chat.
    static SampleMessage botMessage(const QString& id, const QString& content, const QDateTime& at);
    // Takes the deal's last-message fields and times from its messages.
    static void touch(SampleDeal& deal, const QDateTime& now);

    // Gives the pictures drawn into `folder` their addresses under `address`,
    // where the service answers them: the app loads no picture from a file.
    void servePicturesAt(const QString& folder, const QString& address);

    static QString dealPath(qint64 paID);
    static QString messagePath(qint64 paID, const QString& messageId);

    // Documents as the backend writes them.
    firestore::Map dealDocument(const SampleDeal& deal) const;
    firestore::Map messageDocument(const SampleDeal& deal, const SampleMessage& message) const;
    // Every document of the world: the pilots' profiles, the deals, their
    // messages and read receipts.
    std::vector<firestore::Write> documents(const QDateTime& now) const;

    // The market's objects as the REST service writes them: sample_world_market.cpp.
    // "bookmarked" is the viewer's own (false without one).
    Json listingJson(const SampleListing& listing, const QString& viewerId = {}) const;
    // Whether the viewer leads the bidding is the viewer's own; the status follows the clock.
    Json auctionJson(const SampleAuction& auction, const QString& viewerId,
                     const QDateTime& now) const;
    Json sellerGroupJson(const SampleSellerGroup& group) const;

    // Reviews: sample_world_reviews.cpp. A seller's newest first.
    void readReviews(const Json& reviews, const QDateTime& now);
    std::vector<const SampleReview*> reviewsOf(const QString& ratedID) const;
    Json reviewJson(const SampleReview& review) const;
    // "avgRating", "totalRatings" and "ratingBreakdown" of a seller's reviews.
    Json reviewStatsJson(const QString& ratedID) const;

private:
    void readMarket(const Json& listings, const Json& auctions, const QDateTime& now,
                    const QString& imagesFolder);
    void moveMarketPictures(const std::function<void(QString&)>& move);

    std::vector<SamplePilot> _pilots;
    std::vector<SampleDeal> _deals;
    std::vector<SampleListing> _listings;
    std::vector<SampleAuction> _auctions;
    std::vector<SampleSellerGroup> _sellerGroups;
    std::vector<SampleReview> _reviews;
    std::map<QString, QStringList> _bookmarks;  // user id → listing ids, the latest first
    std::map<QString, Json> _wallets;           // user id → payout details
    std::map<QString, QString> _settlements;    // auction id → how it was settled
    SampleNewsfeed _newsfeed;
};

}  // namespace vornex::sample
