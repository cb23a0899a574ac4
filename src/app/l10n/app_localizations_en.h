/*
 * Defines the English table, which serves the code "en" and also backs the other languages.
 * Language files include this header to pass english to makeTable, and the language list in
 * app_localizations.cpp takes its address. A change to a text here therefore also reaches each
 * language that keeps that key in English, such as the error messages in Assamese and Bengali.
 */
#pragma once

#include "l10n/catalogue.h"

// English: the reference texts, and the texts of every key that another
// language keeps in English.
namespace vornex::l10n {

// Each key that an AppLocalizations accessor reads has an entry here, including the ones other
// languages leave out. The last seven are fragments, not whole sentences: their outer spaces and
// the %1 are part of the text. " bid" and " bids" follow the number directly, "View all " and "
// bids" close around it, and comingSoonSuffix carries its own separator because it is appended
// straight to the feature's name.
inline constexpr Entry englishEntries[] = {
    {Key::authEmailHint, u"Enter your email"},
    {Key::authPasswordHint, u"Enter your password"},
    {Key::authForgotPassword, u"Forgot Password?"},
    {Key::authSignIn, u"Sign In"},
    {Key::authNoAccount, u"Don't have an account?"},
    {Key::authSignUp, u"Sign Up"},

    {Key::navMarket, u"ZerudiZer"},
    {Key::navPactoras, u"Pactoras"},
    {Key::navAcademy, u"Academy"},
    {Key::navAirspace, u"Airspace"},
    {Key::homeAppBarPactoras, u"Pactoras"},
    {Key::homeAppBarAcademy, u"Academy"},
    {Key::homeAppBarProfile, u"Profile"},
    {Key::homeSearchHint, u"Search chats..."},
    {Key::homeTooltipNewPactora, u"New Pactora"},
    {Key::homeTooltipMyStore, u"My Store"},
    {Key::homeTooltipCreateListing, u"Create Listing"},
    {Key::homeDesktopSelectPaTitle, u"Select a Pactora"},
    {Key::homeDesktopSelectPaBody,
     u"Choose a transaction from the list to see its chat and timeline."},
    {Key::homeTabActive, u"Active"},
    {Key::homeTabComplete, u"Complete"},
    {Key::homeEmptyActive, u"No active items"},
    {Key::homeEmptyComplete, u"No completed Pactoras"},
    {Key::homeEmptySearchResults, u"No results found"},
    {Key::homeStatPaid, u"Paid"},
    {Key::homeStatProfit, u"Profit"},
    {Key::homeStatSales, u"Sales"},
    {Key::homeStatPurchases, u"Purchases"},
    {Key::homeStatActive, u"Active"},
    {Key::homeMenuSettings, u"Settings"},
    {Key::marketFeedPullToRetry, u"Pull down to retry."},

    {Key::marketSectionEndingSoon, u"ENDING SOON"},
    {Key::marketSectionBrowse, u"BROWSE ZERUDIZER"},
    {Key::marketFeedEmptyAllTitle, u"No items yet"},
    {Key::marketFeedEmptyAllHint, u"Try a different category or come back later."},
    {Key::marketFeedEmptyListingsTitle, u"No listings match your filters"},
    {Key::marketFeedEmptyListingsHint, u"Pick a different category or change Sell/Buy."},
    {Key::marketFeedEmptyAuctionsTitle, u"No live auctions right now"},
    {Key::marketFeedEmptyAuctionsHint, u"Check back soon — or start your own."},
    {Key::marketFeedEmptyVezazazevTitle, u"No VezazAzev listings yet"},
    {Key::marketFeedEmptyVezazazevHint, u"Verified sellers post here. Check back soon."},

    {Key::auctionNoBidsYet, u"No bids yet"},
    {Key::auctionBidderAnonymous, u"Anonymous"},
    {Key::auctionLeadingBadge, u"LEADING"},
    {Key::auctionWithdrawnLabel, u"Withdrawn"},
    {Key::auctionAutoBidBadge, u"Auto"},

    {Key::profileEditButton, u"EDIT"},
    {Key::profileSectionAccount, u"ACCOUNT"},
    {Key::profileSectionAppearance, u"APPEARANCE"},
    {Key::profileSectionPreferences, u"PREFERENCES"},
    {Key::profileRowNotifications, u"Notifications"},
    {Key::profileRowNotificationsSummary, u"Chats, Pactoras, AI alerts"},
    {Key::profileRowLanguage, u"Language"},
    {Key::profileThemeRowTitle, u"Theme"},
    {Key::profileThemeSystem, u"System"},
    {Key::profileThemeLight, u"Light"},
    {Key::profileThemeDark, u"Dark"},
    {Key::profileSignOut, u"Sign Out"},
    {Key::profileSignOutDialogTitle, u"Sign out"},
    {Key::profileSignOutDialogBody, u"Are you sure you want to sign out?"},
    {Key::commonCancel, u"Cancel"},
    {Key::languagePickerTitle, u"Choose Language"},
    {Key::languagePickerSearchHint, u"Search languages"},
    {Key::languagePickerEmpty, u"No languages match"},
    {Key::languagePickerSystemDefault, u"System default"},

    {Key::commonErrorTitle, u"Something went wrong"},
    {Key::commonErrorMessage, u"We couldn't load this. Please try again."},
    {Key::commonOfflineTitle, u"You're offline"},
    {Key::commonOfflineMessage, u"Check your connection and try again."},
    {Key::commonRetry, u"Retry"},
    {Key::chatUnableToOpenFile, u"Unable to open file"},

    {Key::comingSoonSuffix, u" · coming soon"},
    {Key::bidCountOne, u" bid"},
    {Key::bidCountOther, u" bids"},
    {Key::bidHistoryTitle, u"Bid History"},
    {Key::viewAllBidsBefore, u"View all "},
    {Key::viewAllBidsAfter, u" bids"},
    {Key::minIncrementLabel, u"Min increment: %1"},
};

// Built from its own entries alone, as there is no further language to fall back on. It has to be
// constexpr, not merely const, because the constinit tables of the other languages read it while
// they are computed at compile time. Being inline, it is one object with one address, however many
// source files include the header.
inline constexpr Table english = makeTable(englishEntries);

}  // namespace vornex::l10n
