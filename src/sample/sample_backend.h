#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/json/jwt.h"
#include "sample/http/http_server.h"
#include "sample/sample_tokens.h"
#include "sample/sample_world.h"
#include "sample/server_commit.h"

namespace vornex::sample {

class SampleAcademy;
struct SamplePilot;
struct SamplePost;

// The REST service of the sample world on 127.0.0.1: the operations the
// built screens call, answered as the real service answers them, with the
// world's deals and messages written into the document store as the
// real service writes them. Any other operation answers 501.
class SampleBackend : public QObject {
public:
    struct Settings {
        // Signs the session tokens and the Firebase custom tokens, and checks
        // the ID tokens, which the local identity service signs with it too.
        // A setting, never kept in the sources; the service makes a fresh one
        // per start.
        QByteArray signingKey;
        // The ID tokens come from the Authentication emulator, which signs
        // nothing; only their form, expiry and user can be checked.
        bool unsignedIdTokens = false;
        std::chrono::seconds sessionTokenLifetime{3600};
        std::chrono::seconds customTokenLifetime{3600};
        // How long a deal marked for deletion waits before it is removed.
        std::chrono::milliseconds deletionGrace{6 * 3600 * 1000};
        // How long the other party of a deal types before it answers a message.
        std::chrono::milliseconds peerTypingTime{2000};
        HttpServer::Limits limits;
        // Sign-ups one client may ask for within the window; more are refused
        // with 429 until the oldest leaves it.
        int signUpsPerWindow = 10;
        std::chrono::milliseconds signUpWindow{60'000};
        // The world's pictures, answered to GET picturesPath + <file name>;
        // none when empty.
        QString picturesFolder;
    };

    // Where the pictures are served, after the base URL.
    static constexpr auto picturesPath = "sample/pictures/";
    // Where the public copies of the zone files are served without
    // authorisation, as a CDN serves them: airspacePath + <zone>.geojson.
    static constexpr auto airspacePath = "sample/airspace/";
    // The gateway's hosted checkout page, as the browser opens it, with its
    // one button posting to checkoutPath + "/confirm".
    static constexpr auto checkoutPath = "sample/checkout";

    // Throws std::runtime_error when 127.0.0.1 cannot be listened on.
    SampleBackend(SampleWorld& world, ServerCommit commit, Clock& clock, Settings settings,
                  QObject* parent = nullptr);
    ~SampleBackend() override;

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;

    // Writes every document of the world into the store and schedules the
    // removal of the deals already marked for deletion.
    void seed();

    // The push tokens a user has registered.
    QSet<QString> pushTokensOf(const QString& userId) const { return _pushTokens.value(userId); }

    // The signer of the session, custom and ID tokens (tests forge with another key).
    const JwtSigner& signer() const { return _signer; }

    struct Call;
    using Operation = HttpResponse (SampleBackend::*)(Call&);

private:
    void handle(const HttpRequest& request, const HttpExchange& exchange);
    bool servesHost(const HttpRequest& request) const;
    // The answer to the request; nothing when the exchange is answered later
    // (an upload, once its picture is decoded).
    std::optional<HttpResponse> dispatch(const HttpRequest& request, const HttpExchange& exchange);
    HttpResponse picture(const QByteArray& name) const;
    HttpResponse publicZoneFile(const QByteArray& file) const;
    const SamplePilot* tokenCaller(const HttpRequest& request, const char* userClaim,
                                   bool signed_) const;

    // Session: sample_backend.cpp.
    HttpResponse signIn(Call& call);
    HttpResponse signUp(Call& call);
    // Refuses a client over the sign-up limit; counts the sign-up otherwise.
    void limitSignUps(const QString& client);
    bool isCallSignTaken(const QString& callSign) const;
    HttpResponse refreshMobile(Call& call);
    HttpResponse exchangeToken(Call& call);
    HttpResponse registerPushToken(Call& call);
    HttpResponse unregisterPushToken(Call& call);
    // Deals and their chat: sample_backend_deals.cpp.
    HttpResponse syncMessage(Call& call);
    HttpResponse editMessage(Call& call);
    HttpResponse deleteMessages(Call& call);
    HttpResponse forwardMessages(Call& call);
    HttpResponse pinMessage(Call& call);
    HttpResponse reactToMessage(Call& call);
    HttpResponse totals(Call& call);
    HttpResponse search(Call& call);
    HttpResponse markRead(Call& call);
    HttpResponse requestDeletion(Call& call);
    HttpResponse setStep(Call& call);
    HttpResponse resumeDeletion(Call& call);
    HttpResponse openClose(Call& call);
    HttpResponse adminDelete(Call& call);
    HttpResponse mute(Call& call);
    HttpResponse recordJoin(Call& call);
    HttpResponse requestReturn(Call& call);
    HttpResponse moveReturn(Call& call);
    HttpResponse checkPactoraId(Call& call);
    HttpResponse createPactora(Call& call);
    // Card payments and payouts: sample_backend_payments.cpp.
    HttpResponse createRazorpayOrder(Call& call);
    HttpResponse checkoutPage(const HttpRequest& request) const;
    HttpResponse confirmCheckout(const HttpRequest& request);
    bool isFromOwnPage(const HttpRequest& request) const;
    QString newCheckoutOrder();
    HttpResponse settle(Call& call);
    // The market's feeds: sample_backend_market.cpp.
    HttpResponse combinedFeed(Call& call);
    HttpResponse marketListings(Call& call);
    HttpResponse auctionListings(Call& call);
    HttpResponse endingSoonAuctions(Call& call);
    HttpResponse trendingSearches(Call& call);
    HttpResponse bookmarkPage(Call& call);
    HttpResponse sellerStorePage(Call& call);
    HttpResponse toggleBookmark(Call& call);
    HttpResponse createListing(Call& call);
    HttpResponse editListing(Call& call);
    // The owner's and the administrator's operations: sample_backend_store.cpp.
    HttpResponse marketListing(Call& call);
    HttpResponse repostListing(Call& call);
    HttpResponse deleteListing(Call& call);
    HttpResponse myStoreActive(Call& call);
    HttpResponse myStoreInactive(Call& call);
    HttpResponse auctionDetails(Call& call);
    HttpResponse createAuction(Call& call);
    HttpResponse changeAuction(Call& call);
    HttpResponse cancelAuction(Call& call);
    HttpResponse myAuctions(Call& call);
    HttpResponse endAuctionAdmin(Call& call);
    HttpResponse endAuctions(Call& call);
    HttpResponse autoRelistAuctions(Call& call);
    // Buy-now purchases, their gateway orders and the users' auction status
    // documents (also of an auction housekeeping sold): sample_backend_buy_now.cpp.
    HttpResponse buyNowOrder(Call& call);
    HttpResponse buyNowPay(Call& call);
    HttpResponse orderById(Call& call);
    bool isBuyNowOrder(const QString& orderId) const { return _buyNowOrders.count(orderId) > 0; }
    HttpResponse confirmBuyNowOrder(const QString& orderId);
    void seedAuctionStatus();
    void writeSaleStatus(const SampleAuction& auction);
    SampleAuction& buyableAuction(const Call& call, const SamplePilot& buyer);
    qint64 openBuyNowDeal(SampleAuction& auction, const SamplePilot& buyer);
    // Payout details and settling a won auction: sample_backend_auctions.cpp.
    HttpResponse walletDetails(Call& call);
    HttpResponse updateWalletDetails(Call& call);
    HttpResponse auctionWinnerInfo(Call& call);
    HttpResponse markDirectDeal(Call& call);
    // An auction's bids, placing and withdrawing one: sample_backend_auctions.cpp.
    HttpResponse auctionBids(Call& call);
    HttpResponse placeBid(Call& call);
    HttpResponse withdrawBid(Call& call);
    // The live fields of `auctions/<id>` after a change.
    void publishAuction(const SampleAuction& auction);
    // Sellers' reviews: sample_backend_market.cpp.
    HttpResponse reviewPage(Call& call);
    HttpResponse createReview(Call& call);
    // The airspace map's data: sample_backend_airspace.cpp.
    HttpResponse airspaceConfig(Call& call);
    HttpResponse airspaceZones(Call& call);
    HttpResponse airspaceZoneFile(Call& call);
    HttpResponse airspaceCheck(Call& call);
    // The news feed: sample_backend_newsfeed.cpp.
    HttpResponse newsfeedPage(Call& call);
    HttpResponse newsfeedPost(Call& call);
    HttpResponse likeNewsfeedPost(Call& call);
    HttpResponse commentOnNewsfeedPost(Call& call);
    HttpResponse createNewsfeedPost(Call& call);
    HttpResponse uploadNewsfeedImage(Call& call);
    // The picture of a multipart upload's "file" part, kept among the served
    // pictures once it decodes, away from the window's thread; `answer` then
    // gives the reply from its address. The operation's own reply is not sent.
    using PictureAnswer = std::function<HttpResponse(const QString& address)>;
    void keepUploadedPicture(Call& call, PictureAnswer answer);
    QString storeUploadedPicture(const QByteArray& bytes, const QString& format);
    QCoro::Task<> finishUpload(QByteArray bytes, QString format, PictureAnswer answer,
                               HttpExchange exchange);
    // The academy's learning endpoints: sample_backend_academy.cpp.
    HttpResponse learnLessons(Call& call);
    HttpResponse learnLesson(Call& call);
    HttpResponse learnProgress(Call& call);
    HttpResponse learnCategories(Call& call);
    HttpResponse learnLeaderboard(Call& call);
    HttpResponse completeLesson(Call& call);
    // Public profiles and the signed-in user's own: sample_backend_profile.cpp.
    HttpResponse userBySlug(Call& call);
    HttpResponse updateUser(Call& call);
    HttpResponse uploadProfilePicture(Call& call);

    QString sessionToken(const SamplePilot& pilot) const;
    QString customToken(const SamplePilot& pilot) const;
    QString issueRefreshToken(const SamplePilot& pilot);
    Json userJson(const SamplePilot& pilot) const;

    // The deal the body names under `key`.
    SampleDeal& dealFor(const Call& call, const char* key = "paID");
    void publish(const SampleDeal& deal);
    void scheduleRemoval(const SampleDeal& deal);
    // Ends the deal, marked complete or cancelled; a pending deletion ends with it.
    void close(SampleDeal& deal, bool complete);
    void remove(qint64 paID);
    void peerReads(const SampleDeal& deal, const QString& senderId, const QString& messageId);
    void peerAnswers(qint64 paID);
    SamplePost& newsfeedPostFor(const Call& call);
    SampleListing& ownListing(const Call& call);
    SampleAuction& auctionFor(const QString& id);

    SampleWorld& _world;
    ServerCommit _commit;
    Clock& _clock;
    Settings _settings;
    JwtSigner _signer;
    HttpServer* _server;
    QHash<QString, QString> _refreshTokens;  // refresh token → user id
    QHash<QString, QSet<QString>> _pushTokens;
    // The times of each client's sign-ups within the window, the oldest first.
    QHash<QString, std::deque<QDateTime>> _signUps;
    std::map<qint64, Subscription> _removals;
    // The other party of a deal typing its answer to the user's last message.
    struct PeerAnswer {
        QString peerId;
        QString messageId;  // the one it read
        Subscription due;
    };
    std::map<qint64, PeerAnswer> _peerAnswers;
    qint64 _peerMessages = 0;
    qint64 _lastPaID = 0;  // the last deal number given out
    qint64 _forwardedMessages = 0;
    qint64 _botMessages = 0;
    std::unique_ptr<SampleAcademy> _academy;
    QHash<QString, qint64> _orders;  // gateway order id → deal number, until paid
    // Gateway order id → the token its checkout page's form carries.
    QHash<QString, QString> _checkoutTokens;
    QSet<QString> _payouts;  // "<paID>/<userType>" paid out
    struct BuyNowOrder {
        QString auctionId;
        QString buyerId;
        qint64 amount = 0;  // whole rupees
        QString status;     // "created", then "paid"
    };
    std::map<QString, BuyNowOrder> _buyNowOrders;  // gateway order id → order
};

}  // namespace vornex::sample
