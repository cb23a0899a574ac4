#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/services/vorn_api_auction_types.h"
#include "core/services/vorn_api_chat_types.h"
#include "core/services/vorn_api_community_types.h"
#include "core/services/vorn_api_market_types.h"
#include "core/services/vorn_api_pactora_types.h"
#include "core/services/vorn_api_session_types.h"
#include "platform/async/completer.h"
#include "platform/json/json.h"

namespace vornex {

class Clock;
namespace firebase {
class FirebaseAuth;
}
namespace platform {
class HttpClient;
class SecureStorage;
}  // namespace platform
namespace api {
struct Operation;
struct DataRule;
class Reply;
}  // namespace api

// The result record of most market, listing, auction, review, news-feed,
// wallet and order operations.
struct ApiResponse {
    bool success = false;
    std::optional<QString> error;  // only on failure
    std::optional<Json> data;      // a JSON object

    static ApiResponse failed(std::optional<QString> error) {
        return {false, std::move(error), {}};
    }
};

// The failure that the throwing operations and the authorised read raise with a
// message; callers that show it as text write toString().
class ApiException : public std::runtime_error {
public:
    explicit ApiException(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
    QString toString() const { return QStringLiteral("Exception: ") + message(); }
};

// Every time limit of the client; tests shrink them.
struct VornApiLimits {
    std::chrono::milliseconds request{30000};
    std::chrono::milliseconds zoneFile{120000};
    std::chrono::milliseconds authReady{5000};
    std::chrono::milliseconds storageRead{5000};
};

// What restoreToken found under one key of the secure store. A caller that
// would wipe local data on "nothing stored" must not do so on a failed read.
enum class StoredTokenRead { notRead, found, notStored, failed };

struct RestoredTokens {
    StoredTokenRead session = StoredTokenRead::notRead;
    StoredTokenRead refresh = StoredTokenRead::notRead;

    bool storageFailed() const {
        return session == StoredTokenRead::failed || refresh == StoredTokenRead::failed;
    }
};

// The one client of the backend REST service: holds the session's token pair,
// holds authorised reads back while the session settles, refreshes the
// session token one refresh at a time, and gives every operation its request
// form, bearer, success test and result family (see vorn_api_request.h).
// Operations are members, defined by group in vorn_api_service_*.cpp.
class VornApiService : public QObject {
public:
    struct Collaborators {
        platform::HttpClient& http;
        platform::SecureStorage& secureStorage;
        firebase::FirebaseAuth& auth;
        Clock& clock;
        QString baseUrl;  // ends in "/"
        VornApiLimits limits = {};
    };

    explicit VornApiService(Collaborators collaborators, QObject* parent = nullptr);
    ~VornApiService() override;

    // The app's one client. Start-up installs it before anything uses it.
    static VornApiService& instance();
    static void setInstance(VornApiService* service);

    // The service's address, ending in "/".
    const QString& baseUrl() const { return _baseUrl; }
    const std::optional<QString>& token() const { return _token; }

    // Token pair: memory changes at once; each completes when the store has.
    QCoro::Task<> setAuthToken(std::optional<QString> token);
    QCoro::Task<> setRefreshToken(QString token);
    QCoro::Task<> clearToken();
    QCoro::Task<> clearRefreshToken();
    QCoro::Task<> clearAllTokens();
    // Forgets both tokens in memory; the store keeps them.
    void wipeSessionMemory();
    // Loads the stored pair into memory at start. Never throws.
    QCoro::Task<RestoredTokens> restoreToken();

    // The auth-loading gate, raised until the session controller first lowers it.
    void setAuthLoading(bool loading);
    // Completes when the gate is down, or at the latest after the gate limit.
    QCoro::Task<> waitForAuthReady();

    // Single flight: every caller during a refresh shares its one result.
    QCoro::Task<std::optional<QString>> refreshMobileAccessToken();
    QCoro::Task<bool> refreshAccessTokenFromSession();
    QCoro::Task<bool> refreshAccessToken(QString userId);

    // Deals as a whole, and the payment gateway's order of a deal payment.
    QCoro::Task<NewPactoraResponse> createPactora(QString buyerID, QString initiatorID,
                                                  std::optional<double> price, QString productID,
                                                  QString sellerID, NewPactoraOptions options = {});
    // paID is decimal text; text that is not a number sends nothing and gives false.
    QCoro::Task<bool> setPactoraStep(QString paID, qint64 newStep, QString uid,
                                     PactoraStepOptions options = {});
    QCoro::Task<SettlementResult> settlePayment(qint64 amount, bool force, bool isAdminOverride,
                                                qint64 paID, std::optional<QString> settlementNote,
                                                QString settlementType, QString userType);
    QCoro::Task<std::optional<PaTotalsResponse>> getPaTotals(QString uid);
    // Empty on every failure.
    QCoro::Task<QList<PactoraGroup>> searchPactoras(QString firebaseIdToken, QString query,
                                                    QString uid);
    QCoro::Task<bool> recordPactoraJoin(QString firebaseIdToken, qint64 paID);
    QCoro::Task<bool> markPactoraRead(QString paID, QString uid);
    QCoro::Task<bool> mutePactora(bool muted, QString paID);
    QCoro::Task<bool> closePactora(bool complete, qint64 paID);
    QCoro::Task<bool> deletePactora(qint64 paID, QString uid);
    QCoro::Task<bool> resumePactora(qint64 paID, QString uid);
    QCoro::Task<bool> adminDeletePactora(qint64 paID);
    QCoro::Task<bool> checkPactoraId(qint64 paID, QString uid);
    QCoro::Task<ReturnActionResponse> initiateReturn(qint64 paID, QString reason, QString uid);
    QCoro::Task<ReturnActionResponse> advanceReturnStep(qint64 paID, qint64 returnStep,
                                                        std::optional<QString> tracking,
                                                        QString uid);
    QCoro::Task<ReturnActionResponse> rejectReturn(qint64 paID, QString rejectReason, QString uid);
    QCoro::Task<ReturnActionResponse> approveReturn(qint64 paID, QString uid);
    // amount in rupees; the order is made for it in paise.
    QCoro::Task<RazorpayOrderResponse> createRazorpayOrder(QString callSign, QString email,
                                                           QString uid, bool test, QString paID,
                                                           double amount);

    // Auction operations
    QCoro::Task<AuctionListingsResponse> getAuctions(QString category, int page,
                                                     std::optional<bool> type, QString uid);
    QCoro::Task<AuctionListingsResponse> getEndingSoonAuctions(QString uid);
    QCoro::Task<AuctionListingsResponse> getMyAuctions(int page, QString status, QString uid);
    QCoro::Task<ApiResponse> getAuctionDetails(QString id, QString uid);
    QCoro::Task<ApiResponse> getBidHistory(QString id, QString uid);
    QCoro::Task<ApiResponse> placeBid(QString auctionID, QString bidderID, double amount);
    QCoro::Task<ApiResponse> withdrawBid(QString auctionBidID, QString auctionID, QString userID);
    QCoro::Task<ApiResponse> markDirectDeal(QString auctionID, QString winnerID);
    QCoro::Task<ApiResponse> getAuctionWinnerInfo(QString id, QString uid);
    QCoro::Task<ApiResponse> createBuyNowOrder(QString auctionID, QString buyerID);
    QCoro::Task<ApiResponse> submitBuyNowPayment(QString auctionID, QString buyerID);
    QCoro::Task<ApiResponse> createAuction(Json auction);
    QCoro::Task<ApiResponse> updateAuction(QString id, Json changes);
    QCoro::Task<ApiResponse> cancelAuction(QString id, QString listerID);
    QCoro::Task<ApiResponse> resetAuctionEndDate(QString listerID, QString id);
    QCoro::Task<ApiResponse> setAuctionTo1Min(QString listerID, QString id);
    QCoro::Task<ApiResponse> endAuctionAdmin(QString adminID, QString auctionID);
    QCoro::Task<ApiResponse> triggerAuctionHousekeeping();

    // Session and deal-chat message operations: vorn_api_service_session.cpp, _chat.cpp.
    // The sign-in stores the backend's token pair only when it succeeds.
    QCoro::Task<VornAuthResponse> authenticateForChat(QString email, QString password);
    // The body goes out unchanged, as the sign-up form built it.
    QCoro::Task<SignUpAppResponse> signUpApp(Json body);
    QCoro::Task<bool> registerFcmToken(QString idToken, QString token);
    QCoro::Task<bool> unregisterFcmToken(QString idToken, QString token);
    QCoro::Task<bool> syncChatMessage(QString idToken, QString content,
                                      std::optional<QStringList> mediaUrls, QString messageId,
                                      qint64 paID, QString type,
                                      std::optional<QString> replyToMessageId = std::nullopt,
                                      std::optional<QStringList> mentions = std::nullopt);
    QCoro::Task<bool> editPactoraMessage(QString idToken, QString content, QString messageId,
                                         qint64 paID);
    QCoro::Task<bool> forwardPactoraMessages(QString idToken, QStringList messageIds,
                                             qint64 sourcePaID, qint64 targetPaID);
    // None: the call failed.
    QCoro::Task<std::optional<PactoraBatchDeleteResult>> deletePactoraMessagesBatch(
        QString idToken, QStringList messageIds, qint64 paID);
    // The deal's new pinned list, possibly empty; none: the call failed.
    QCoro::Task<std::optional<QStringList>> pinPactoraMessage(QString idToken, QString messageId,
                                                              bool pinned, qint64 paID);
    // The message's new reactions; none: the call failed.
    QCoro::Task<std::optional<PactoraReactionMap>> togglePactoraReaction(QString idToken,
                                                                         QString emoji,
                                                                         QString messageId,
                                                                         qint64 paID);

    // Market, listing, review, profile and wallet operations
    QCoro::Task<ApiResponse> getCombinedFeed(bool isAdmin, int page, std::optional<QString> search,
                                             QString uid, std::optional<bool> type = {},
                                             std::optional<QString> category = {});
    QCoro::Task<MarketListingsResponse> getMarketListings(int page, std::optional<QString> search,
                                                          bool vezazAzev, QString uid,
                                                          std::optional<bool> type = {},
                                                          std::optional<QString> category = {});
    QCoro::Task<MarketListingsResponse> getBookmarkedListings(int page, QString uid);
    QCoro::Task<MarketListingsResponse> getMyStoreActive(QString uid);
    QCoro::Task<MarketListingsResponse> getMyStoreInactive(QString uid);
    QCoro::Task<MarketListingsResponse> getSellerStoreListings(int page, QString slug, QString uid);
    QCoro::Task<MarketListingResponse> getMarketListing(QString id, QString uid);
    QCoro::Task<BookmarkToggleResponse> toggleBookmark(bool bookmark, QString postID, QString uid);
    QCoro::Task<ApiResponse> createListing(Json listing);
    QCoro::Task<ApiResponse> editListing(QString id, Json changes);
    QCoro::Task<ApiResponse> markListingSold(QString id, bool sold, QString uid);
    QCoro::Task<ApiResponse> repostListing(QString id);
    QCoro::Task<ApiResponse> deleteListing(QString id);
    QCoro::Task<ApiResponse> getReviews(int page, QString ratedID);
    QCoro::Task<ApiResponse> getUserFromSlug(QString slug);
    QCoro::Task<ApiResponse> getSellerReviews(QString slug);
    QCoro::Task<ApiResponse> createReview(Json review);
    // Throws ProfileUpdateException for a refused field, ApiException otherwise.
    QCoro::Task<Json> updateUserProfile(QString userId, Json changes);
    // The stored picture's address; throws ApiException.
    QCoro::Task<QString> uploadProfilePicture(QString file);
    QCoro::Task<ApiResponse> getWalletDetails(QString userId);
    QCoro::Task<ApiResponse> updateWalletDetails(WalletDetails details, QString userId);
    QCoro::Task<ApiResponse> getOrder(QString orderId);
    // Never fails: the scope's fixed terms stand in for an unusable reply.
    QCoro::Task<QStringList> getTrendingSearches(QString scope);

    // News feed, academy and airspace.

    // The page is read with or without a session; nothing on any failure.
    QCoro::Task<std::optional<std::vector<Json>>> getNewsfeedPage(int page, QString uid);
    QCoro::Task<ApiResponse> getNewsfeedPost(QString id, std::optional<QString> uid);
    // Empty dpURL, images and slug are left out of the post.
    QCoro::Task<ApiResponse> createNewsfeedPost(QString author, QString callSign, QString content,
                                                QString dpURL = {}, QStringList images = {},
                                                QString slug = {});
    // The stored image's address; throws.
    QCoro::Task<QString> uploadNewsfeedImage(QString file);
    QCoro::Task<ApiResponse> likeNewsfeedPost(bool like, QString postId, QString uid);
    QCoro::Task<ApiResponse> commentOnNewsfeedPost(QString callSign, QString comment, QString dpURL,
                                                   QString owner, QString postId, QString uid);
    // The academy never fails outwardly: nothing, or false.
    QCoro::Task<std::optional<std::vector<Json>>> learnGetLessons(std::optional<QString> userId);
    QCoro::Task<std::optional<Json>> learnGetLesson(QString id, std::optional<QString> userId);
    QCoro::Task<std::optional<Json>> learnGetProgress(QString userId);
    QCoro::Task<std::optional<std::vector<Json>>> learnGetCategories();
    QCoro::Task<std::optional<std::vector<Json>>> learnGetLeaderboard(
        std::optional<QString> timeframe);
    QCoro::Task<bool> learnCompleteLesson(QString lessonId, QString userId);
    // The airspace reads throw every failure.
    QCoro::Task<MapboxConfig> getAirspaceConfig();
    QCoro::Task<ZonesManifest> getAirspaceZones();
    QCoro::Task<QString> getAirspaceZoneGeoJson(QString zone);

protected:
    QCoro::Task<std::optional<std::vector<Json>>> _learnGetList(QString path);
    QCoro::Task<std::optional<Json>> _learnGetMap(QString path);
    QCoro::Task<bool> _learnSend(Json body);

public:
protected:
    QCoro::Task<std::optional<QString>> _doRefreshMobileAccessToken();
    QList<std::pair<QByteArray, QByteArray>> _bearerHeaders() const;
    bool _isTokenExpiringSoon(const QString& token) const;
    // Any status comes back; throws ApiException "Not authenticated" without a
    // session token, and transport failures as they are.
    QCoro::Task<api::Reply> _authorizedGet(QString url,
                                           std::optional<std::chrono::milliseconds> timeout = {},
                                           bool retried = false);

    // The base URL followed by a path such as "api/v7/pactora/step".
    QString _url(const QString& path) const;
    const VornApiLimits& _limits() const { return _timeLimits; }

    // The request of one operation: nothing, and nothing sent, when the
    // operation needs a session token and none is held; the reply of any
    // status otherwise (decoded already when the body comes first). Throws on
    // a transport failure, a body that cannot be built or is not JSON.
    QCoro::Task<std::optional<api::Reply>> _send(api::Operation operation);

    // The result families (vorn_api_request.h): each runs the operation's row
    // and turns every outcome into the family's result.
    QCoro::Task<bool> flag(api::Operation operation);
    template <typename T>
    QCoro::Task<T> value(api::Operation operation, std::function<T(const api::Reply&)> read,
                         T fallback = T());
    template <typename R>
    QCoro::Task<R> record(api::Operation operation, std::function<R(const api::Reply&)> map);
    QCoro::Task<ApiResponse> apiResponse(api::Operation operation, api::DataRule data);
    QCoro::Task<ApiResponse> apiResponse(api::Operation operation);
    template <typename T>
    QCoro::Task<T> throwing(api::Operation operation, std::function<T(const api::Reply&)> map);

private:
    QCoro::Task<std::optional<QString>> _readStored(QString key);

    platform::HttpClient& _http;
    platform::SecureStorage& _storage;
    firebase::FirebaseAuth& _auth;
    Clock& _clock;
    QString _baseUrl;
    VornApiLimits _timeLimits;

    std::optional<QString> _token;
    std::optional<QString> _refreshToken;
    bool _authLoading = true;
    std::optional<Completer<std::optional<QString>>> _inFlightRefresh;
    std::vector<Completer<>> _waiters;
    // Moves on whenever the pair is cleared, so that a refresh that was
    // running then cannot bring the old session back.
    quint64 _pairGeneration = 0;
};

}  // namespace vornex
