#pragma once

#include <functional>

#include <QString>
#include <QVariant>

class QWidget;

namespace vornex {

class ProviderContainer;

// The screens the shell opens that belong to other features. Each feature
// puts its own factory here when it lands; until then an entry builds an
// empty page named after the screen that keeps its arguments as properties.
// The shell never includes those features' headers.
struct ScreenTable {
    using Plain = std::function<QWidget*(ProviderContainer&)>;
    using ById = std::function<QWidget*(ProviderContainer&, const QString&)>;

    Plain zerudiZer;
    Plain academyHub;
    Plain airspaceMap;
    Plain newsfeedHub;
    Plain profile;
    ById pilotProfile;  // slug or handle
    Plain leaderboard;
    Plain aiTutor;
    Plain adminDashboard;
    ById newsfeedPost;  // post id
    // The listing as the REST service gave it (a MarketListing in a QVariant);
    // the market's factory makes its MarketListingItem from it.
    std::function<QWidget*(ProviderContainer&, const QVariant& listing)> marketListingDetail;
    ById sellerStore;    // seller slug
    ById review;         // seller slug
    ById auctionDetail;  // auction id
    std::function<QWidget*(ProviderContainer&, const QString& chatId, const QString& title)> chat;
    Plain themeStudio;
    std::function<QWidget*(ProviderContainer&, const QString& paID, bool embedded)> pactoraDetail;

    // The process's table; features replace entries before the first screen opens.
    static ScreenTable& shared();
    // Every entry as it is before any feature replaced it (tests put it back with this).
    static ScreenTable defaults();
};

}  // namespace vornex
