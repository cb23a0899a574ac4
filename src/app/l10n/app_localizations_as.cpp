/*
 * Supplies the Assamese interface texts, which lookupAppLocalizations serves for the code "as".
 * The entries stay private to this file, and makeTable combines them with the English table into
 * textsAs, the one object used from outside. The language list in app_localizations.cpp holds its
 * address, and from there the accessors read single texts by key.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Seven English keys have no entry here: navMarket, navPactoras, homeAppBarPactoras and the title
// and message of both the error and the offline state. The last seven entries are fragments for
// the built texts, where spaces count. The bid nouns start without one, so 3 gives "3টা বিড",
// while viewAllBidsBefore ends with one, so 7 gives "সকলো 7টা বিড চাওক". Both bid nouns are equal,
// so the plural choice does not show.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"আপোনাৰ ইমেইল লিখক"},
    {Key::authPasswordHint, u"আপোনাৰ পাছৱৰ্ড লিখক"},
    {Key::authForgotPassword, u"পাছৱৰ্ড পাহৰিলে নেকি?"},
    {Key::authSignIn, u"ছাইন ইন কৰক"},
    {Key::authNoAccount, u"একাউণ্ট নাই নেকি?"},
    {Key::authSignUp, u"ছাইন আপ কৰক"},

    {Key::navAcademy, u"একাডেমী"},
    {Key::navAirspace, u"আকাশসীমা"},
    {Key::homeAppBarAcademy, u"একাডেমী"},
    {Key::homeAppBarProfile, u"প্ৰফাইল"},
    {Key::homeSearchHint, u"চেট সন্ধান কৰক..."},
    {Key::homeTooltipNewPactora, u"নতুন Pactora"},
    {Key::homeTooltipMyStore, u"মোৰ দোকান"},
    {Key::homeTooltipCreateListing, u"তালিকাভুক্তি সৃষ্টি কৰক"},
    {Key::homeDesktopSelectPaTitle, u"এটা Pactora বাছনি কৰক"},
    {Key::homeDesktopSelectPaBody, u"চেট আৰু সময়ৰেখা চাবলৈ তালিকাৰ পৰা এটা লেনদেন বাছনি কৰক।"},
    {Key::homeTabActive, u"সক্ৰিয়"},
    {Key::homeTabComplete, u"সম্পূৰ্ণ"},
    {Key::homeEmptyActive, u"কোনো সক্ৰিয় বস্তু নাই"},
    {Key::homeEmptyComplete, u"কোনো সম্পূৰ্ণ Pactora নাই"},
    {Key::homeEmptySearchResults, u"কোনো ফলাফল পোৱা নগ'ল"},
    {Key::homeStatPaid, u"পৰিশোধিত"},
    {Key::homeStatProfit, u"লাভ"},
    {Key::homeStatSales, u"বিক্ৰী"},
    {Key::homeStatPurchases, u"ক্ৰয়"},
    {Key::homeStatActive, u"সক্ৰিয়"},
    {Key::homeMenuSettings, u"ছেটিংছ"},
    {Key::marketFeedPullToRetry, u"পুনৰ চেষ্টা কৰিবলৈ তললৈ টানক।"},

    {Key::marketSectionEndingSoon, u"সোনকালে শেষ হ'ব"},
    {Key::marketSectionBrowse, u"ZERUDIZER ব্ৰাউজ কৰক"},
    {Key::marketFeedEmptyAllTitle, u"এতিয়ালৈকে কোনো বস্তু নাই"},
    {Key::marketFeedEmptyAllHint, u"অন্য শ্ৰেণী চেষ্টা কৰক বা পিছত আকৌ আহক।"},
    {Key::marketFeedEmptyListingsTitle, u"আপোনাৰ ফিল্টাৰৰ সৈতে কোনো তালিকাভুক্তি মিলা নাই"},
    {Key::marketFeedEmptyListingsHint, u"অন্য শ্ৰেণী বাছনি কৰক বা বিক্ৰী/ক্ৰয় সলনি কৰক।"},
    {Key::marketFeedEmptyAuctionsTitle, u"এই মুহূৰ্তত কোনো লাইভ নিলাম নাই"},
    {Key::marketFeedEmptyAuctionsHint, u"সোনকালে আকৌ চাওক — নতুবা নিজৰ নিলাম আৰম্ভ কৰক।"},
    {Key::marketFeedEmptyVezazazevTitle, u"এতিয়ালৈকে কোনো VezazAzev তালিকাভুক্তি নাই"},
    {Key::marketFeedEmptyVezazazevHint, u"সত্যাপিত বিক্ৰেতাসকলে ইয়াত পোষ্ট কৰে। সোনকালে আকৌ চাওক।"},

    {Key::auctionNoBidsYet, u"এতিয়ালৈকে কোনো বিড নাই"},
    {Key::auctionBidderAnonymous, u"বেনামী"},
    {Key::auctionLeadingBadge, u"আগস্থানত"},
    {Key::auctionWithdrawnLabel, u"প্ৰত্যাহাৰ কৰা হৈছে"},
    {Key::auctionAutoBidBadge, u"স্বয়ংক্ৰিয়"},

    {Key::profileEditButton, u"সম্পাদনা"},
    {Key::profileSectionAccount, u"একাউণ্ট"},
    {Key::profileSectionAppearance, u"ৰূপ"},
    {Key::profileSectionPreferences, u"পছন্দসমূহ"},
    {Key::profileRowNotifications, u"জাননী"},
    {Key::profileRowNotificationsSummary, u"চেট, Pactoras, AI সতৰ্কবাণী"},
    {Key::profileRowLanguage, u"ভাষা"},
    {Key::profileThemeRowTitle, u"থিম"},
    {Key::profileThemeSystem, u"ছিষ্টেম"},
    {Key::profileThemeLight, u"পোহৰ"},
    {Key::profileThemeDark, u"আন্ধাৰ"},
    {Key::profileSignOut, u"ছাইন আউট কৰক"},
    {Key::profileSignOutDialogTitle, u"ছাইন আউট কৰক"},
    {Key::profileSignOutDialogBody, u"আপুনি নিশ্চিতনে যে ছাইন আউট কৰিব বিচাৰে?"},
    {Key::commonCancel, u"বাতিল কৰক"},
    {Key::languagePickerTitle, u"ভাষা বাছনি কৰক"},
    {Key::languagePickerSearchHint, u"ভাষা সন্ধান কৰক"},
    {Key::languagePickerEmpty, u"কোনো ভাষা মিলা নাই"},
    {Key::languagePickerSystemDefault, u"ছিষ্টেম ডিফল্ট"},

    {Key::commonRetry, u"পুনৰ চেষ্টা কৰক"},
    {Key::chatUnableToOpenFile, u"ফাইল খুলিব পৰা নগ'ল"},

    {Key::comingSoonSuffix, u" · সোনকালে আহি আছে"},
    {Key::bidCountOne, u"টা বিড"},
    {Key::bidCountOther, u"টা বিড"},
    {Key::bidHistoryTitle, u"বিডৰ ইতিহাস"},
    {Key::viewAllBidsBefore, u"সকলো "},
    {Key::viewAllBidsAfter, u"টা বিড চাওক"},
    {Key::minIncrementLabel, u"নিম্নতম বৃদ্ধি: %1"},
};

}  // namespace

// With constinit the build fails unless the table can be computed at compile time, so it is
// complete before any start-up code could ask for a text. The const needs an earlier extern
// declaration in view: without one it would be local to this file and the language list could not
// refer to it. brandsAndErrors goes with the seven keys left out above.
constinit const Table textsAs = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
