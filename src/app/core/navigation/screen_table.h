#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace vornex {

class ChatListRows;
class ProviderContainer;

// The screens that one feature opens and another builds. Each feature's
// registration function (register<Feature>Screens, called by composeApp)
// puts its real screens here; until then an entry builds an empty page named
// after the screen that keeps its arguments as properties, and a real screen
// keeps that name and those properties. So a feature opens another's screens
// without its headers: of another feature it includes only the providers.
struct ScreenTable {
    using Plain = std::function<QWidget*(ProviderContainer&)>;
    using ById = std::function<QWidget*(ProviderContainer&, const QString&)>;

    // The signed-in user's home, which the auth wrapper shows.
    Plain home;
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
    // The listing in a QVariant: a MarketListing as the REST service gave it
    // from the home screen's listing link, of which the market's factory makes
    // its MarketListingItem, or the MarketListingItem the market's own lists hold.
    std::function<QWidget*(ProviderContainer&, const QVariant& listing)> marketListingDetail;
    ById sellerStore;  // seller slug
    // The seller's slug, call sign and rated id; a review link gives only the slug.
    std::function<QWidget*(ProviderContainer&, const QString& slug, const QString& callSign,
                           const QString& ratedID)>
        review;
    ById auctionDetail;  // auction id
    // The market's own pages. The search scope is a MarketTab in a QVariant.
    std::function<QWidget*(ProviderContainer&, const QVariant& tab)> unifiedSearch;
    Plain myStore;
    Plain bookmarks;
    std::function<QWidget*(ProviderContainer&, bool isSell, bool isExchange)> newListing;
    // The MarketListing to edit, as the REST service gave it.
    std::function<QWidget*(ProviderContainer&, const QVariant& listing)> editListing;
    ById sellerLevels;  // the level text; empty when there is none
    // The auctions' pages, and the banner of the user's ended auctions that
    // the market hub places (it takes no space while it has nothing to say).
    Plain newAuction;
    std::function<QWidget*(ProviderContainer&, const QVariant& auction)>
        editAuction;  // an AuctionPublicView
    Plain myAuctions;
    Plain pendingAuctionsBanner;
    std::function<QWidget*(ProviderContainer&, const QString& chatId, const QString& title)> chat;
    // The painted rows of the chat list's direct and group entries inside
    // another feature's list. Not a screen: without it (none by default) such
    // entries are drawn as the list draws its own.
    std::function<std::unique_ptr<ChatListRows>(ProviderContainer&)> chatListRows;
    Plain themeStudio;
    Plain settings;
    Plain profileEdit;
    std::function<QWidget*(ProviderContainer&, const QString& paID, bool embedded)> pactoraDetail;
    // Full-screen pictures: their addresses, the one shown first and the prefix
    // of the tags that tie each picture to its thumbnail.
    std::function<QWidget*(ProviderContainer&, const QStringList& urls, int initialIndex,
                           const QString& tagPrefix)>
        imageViewer;

    // The process's table; features replace entries before the first screen opens.
    static ScreenTable& shared();
    // Every entry as an empty place, as before any feature registered (tests
    // of other screens put it back with this).
    static ScreenTable defaults();
};

}  // namespace vornex
