#include "features/market/providers/ending_soon_provider.h"

#include <QtDebug>

#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "features/auth/providers/auth_provider.h"

namespace vornex {

QCoro::Task<AuctionListingsResponse> EndingSoonNotifier::fetch(QString uid) {
    if (_fetch) co_return co_await _fetch(std::move(uid));
    co_return co_await ref().read(vornApiServiceProvider)->getEndingSoonAuctions(std::move(uid));
}

QCoro::Task<> EndingSoonNotifier::load() {
    const quint64 generation = ++_generation;
    setState({.auctions = {}, .isLoading = true});
    const AuthState auth = ref().read(authProvider);
    if (!auth.user) {
        setState({});
        co_return;
    }
    const AliveToken alive = aliveToken();
    AuctionListingsResponse reply;
    try {
        reply = co_await fetch(auth.user->id);
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[Market] ending soon failed: ") + error.what();
        reply = AuctionListingsResponse::failed(QString::fromUtf8(error.what()));
    }
    // A later load owns the state now.
    if (!alive || generation != _generation) co_return;
    if (!reply.success || !reply.auctions) {
        setState({});
        co_return;
    }
    const Clock& clock = ref().clock();
    QList<AuctionPublicView> auctions;
    for (const Json& document : *reply.auctions) {
        try {
            auctions << AuctionPublicView::fromJson(document, clock);
        } catch (const std::exception& error) {
            // One unreadable auction does not cost the others their place.
            qWarning().noquote() << QStringLiteral("[Market] skipped unreadable auction: ") +
                                        QString::fromUtf8(error.what());
        }
    }
    setState({.auctions = std::move(auctions), .isLoading = false});
}

void EndingSoonNotifier::changeAuction(const QString& auctionId,
                                       const AuctionPublicView::Changes& changes) {
    QList<AuctionPublicView> auctions = state().auctions;
    bool changed = false;
    for (AuctionPublicView& auction : auctions) {
        if (auction.id != auctionId) continue;
        auction = auction.copyWith(changes);
        changed = true;
    }
    if (changed) setState({.auctions = std::move(auctions), .isLoading = state().isLoading});
}

}  // namespace vornex
