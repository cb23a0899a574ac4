#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "platform/async/alive_token.h"
#include "platform/async/subscription.h"

namespace vornex {

namespace platform {
class AppLinks;
}

using LinkHandler = std::function<void(const QString& id)>;

// The home screen's handlers of the link destinations other than deals.
struct MarketDeepLinkHandlers {
    LinkHandler onListing;
    LinkHandler onAuction;
    LinkHandler onSellerStore;
    LinkHandler onReview;
    LinkHandler onProfile;
    LinkHandler onPost;
};

// Routes the app links to the home screen's handlers by the link's path alone
// ("/pactora/1234", "/listing/42", "/SkyPilot"). Links whose handler is not
// registered wait, in arrival order, until it is. Ids are checked before they
// reach a handler, since they end up in document and request paths: a deal id
// is decimal digits, any other id (and a pilot's handle) 1 to 128 ASCII
// letters, digits, "-", "_", ".", "~" or "@", other than "." and "..". Links
// outside this grammar are dropped.
class DeepLinkHandler {
public:
    // The app's one handler. Start-up installs it before anything uses it.
    static DeepLinkHandler& instance();
    static void setInstance(DeepLinkHandler* handler);

    // Without a source, start() has nothing to follow.
    explicit DeepLinkHandler(platform::AppLinks* source);
    DeepLinkHandler(const DeepLinkHandler&) = delete;
    DeepLinkHandler& operator=(const DeepLinkHandler&) = delete;

    // Handles the launching link, then follows the later ones. Runs once.
    QCoro::Task<> start();

    // Each registration replays the waiting links.
    void registerPaHandler(LinkHandler handler);
    void registerMarketHandlers(MarketDeepLinkHandlers handlers);
    void unregisterPaHandler();
    void unregisterMarketHandlers();

    int pendingLinks() const { return static_cast<int>(_pending.size()); }

private:
    void _handle(const QUrl& link);
    void _handleGuarded(const QUrl& link);
    void _replayPending();

    platform::AppLinks* _source;
    bool _started = false;
    Subscription _subscription;
    std::vector<QUrl> _pending;
    LinkHandler _paHandler;
    std::optional<MarketDeepLinkHandlers> _marketHandlers;
    AliveGuard _alive;
};

}  // namespace vornex
