/*
 * Supplies the Bengali interface texts for the code "bn". A private list pairs keys with texts,
 * and makeTable turns it, with the English table as second source, into textsBn. Nothing runs here
 * when the program starts: the table is a constant that catalogues point to and the accessors of
 * AppLocalizations read by key.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// The unnamed namespace lets each language file call its list entries without a clash at link
// time. The keys left out are the product names navMarket, navPactoras and homeAppBarPactoras, and
// the four error and offline texts. In the fragments at the end, the counting suffix joins the
// number directly: 0 and 1 take bidCountOne and 2 takes bidCountOther, and as both hold the same
// text they read "0টি বিড", "1টি বিড" and "2টি বিড".
constexpr Entry entries[] = {
    {Key::authEmailHint, u"আপনার ইমেল লিখুন"},
    {Key::authPasswordHint, u"আপনার পাসওয়ার্ড লিখুন"},
    {Key::authForgotPassword, u"পাসওয়ার্ড ভুলে গেছেন?"},
    {Key::authSignIn, u"সাইন ইন করুন"},
    {Key::authNoAccount, u"অ্যাকাউন্ট নেই?"},
    {Key::authSignUp, u"সাইন আপ করুন"},

    {Key::navAcademy, u"অ্যাকাডেমি"},
    {Key::navAirspace, u"আকাশসীমা"},
    {Key::homeAppBarAcademy, u"অ্যাকাডেমি"},
    {Key::homeAppBarProfile, u"প্রোফাইল"},
    {Key::homeSearchHint, u"চ্যাট খুঁজুন..."},
    {Key::homeTooltipNewPactora, u"নতুন Pactora"},
    {Key::homeTooltipMyStore, u"আমার স্টোর"},
    {Key::homeTooltipCreateListing, u"লিস্টিং তৈরি করুন"},
    {Key::homeDesktopSelectPaTitle, u"একটি Pactora বেছে নিন"},
    {Key::homeDesktopSelectPaBody, u"চ্যাট ও টাইমলাইন দেখতে তালিকা থেকে একটি লেনদেন বেছে নিন।"},
    {Key::homeTabActive, u"সক্রিয়"},
    {Key::homeTabComplete, u"সম্পন্ন"},
    {Key::homeEmptyActive, u"কোনো সক্রিয় আইটেম নেই"},
    {Key::homeEmptyComplete, u"কোনো সম্পন্ন Pactora নেই"},
    {Key::homeEmptySearchResults, u"কোনো ফলাফল পাওয়া যায়নি"},
    {Key::homeStatPaid, u"পরিশোধিত"},
    {Key::homeStatProfit, u"লাভ"},
    {Key::homeStatSales, u"বিক্রয়"},
    {Key::homeStatPurchases, u"ক্রয়"},
    {Key::homeStatActive, u"সক্রিয়"},
    {Key::homeMenuSettings, u"সেটিংস"},
    {Key::marketFeedPullToRetry, u"আবার চেষ্টা করতে নিচে টানুন।"},

    {Key::marketSectionEndingSoon, u"শীঘ্রই শেষ হচ্ছে"},
    {Key::marketSectionBrowse, u"ZerudiZer ব্রাউজ করুন"},
    {Key::marketFeedEmptyAllTitle, u"এখনও কোনো আইটেম নেই"},
    {Key::marketFeedEmptyAllHint, u"অন্য বিভাগ চেষ্টা করুন বা পরে আবার আসুন।"},
    {Key::marketFeedEmptyListingsTitle, u"আপনার ফিল্টারের সাথে কোনো লিস্টিং মেলেনি"},
    {Key::marketFeedEmptyListingsHint, u"অন্য বিভাগ বেছে নিন বা বিক্রি/কেনা পরিবর্তন করুন।"},
    {Key::marketFeedEmptyAuctionsTitle, u"এই মুহূর্তে কোনো লাইভ নিলাম নেই"},
    {Key::marketFeedEmptyAuctionsHint, u"শীঘ্রই আবার দেখুন — অথবা নিজের নিলাম শুরু করুন।"},
    {Key::marketFeedEmptyVezazazevTitle, u"এখনও কোনো VezazAzev লিস্টিং নেই"},
    {Key::marketFeedEmptyVezazazevHint, u"যাচাইকৃত বিক্রেতারা এখানে পোস্ট করেন। শীঘ্রই আবার দেখুন।"},

    {Key::auctionNoBidsYet, u"এখনও কোনো বিড নেই"},
    {Key::auctionBidderAnonymous, u"বেনামী"},
    {Key::auctionLeadingBadge, u"এগিয়ে"},
    {Key::auctionWithdrawnLabel, u"প্রত্যাহার করা হয়েছে"},
    {Key::auctionAutoBidBadge, u"অটো"},

    {Key::profileEditButton, u"সম্পাদনা"},
    {Key::profileSectionAccount, u"অ্যাকাউন্ট"},
    {Key::profileSectionAppearance, u"চেহারা"},
    {Key::profileSectionPreferences, u"পছন্দসমূহ"},
    {Key::profileRowNotifications, u"বিজ্ঞপ্তি"},
    {Key::profileRowNotificationsSummary, u"চ্যাট, Pactoras, AI সতর্কতা"},
    {Key::profileRowLanguage, u"ভাষা"},
    {Key::profileThemeRowTitle, u"থিম"},
    {Key::profileThemeSystem, u"সিস্টেম"},
    {Key::profileThemeLight, u"লাইট"},
    {Key::profileThemeDark, u"ডার্ক"},
    {Key::profileSignOut, u"সাইন আউট করুন"},
    {Key::profileSignOutDialogTitle, u"সাইন আউট করুন"},
    {Key::profileSignOutDialogBody, u"আপনি কি নিশ্চিত যে সাইন আউট করতে চান?"},
    {Key::commonCancel, u"বাতিল"},
    {Key::languagePickerTitle, u"ভাষা বেছে নিন"},
    {Key::languagePickerSearchHint, u"ভাষা খুঁজুন"},
    {Key::languagePickerEmpty, u"কোনো ভাষা মেলেনি"},
    {Key::languagePickerSystemDefault, u"সিস্টেম ডিফল্ট"},

    {Key::commonRetry, u"আবার চেষ্টা করুন"},
    {Key::chatUnableToOpenFile, u"ফাইল খোলা যায়নি"},

    {Key::comingSoonSuffix, u" · শীঘ্রই আসছে"},
    {Key::bidCountOne, u"টি বিড"},
    {Key::bidCountOther, u"টি বিড"},
    {Key::bidHistoryTitle, u"বিডের ইতিহাস"},
    {Key::viewAllBidsBefore, u"সব "},
    {Key::viewAllBidsAfter, u"টি বিড দেখুন"},
    {Key::minIncrementLabel, u"ন্যূনতম বৃদ্ধি: %1"},
};

}  // namespace

// Catalogues keep a bare pointer to this table's data, and constantText hands out strings that
// borrow its characters, so both the table and the literals behind it must last as long as the
// program. Static storage gives them that. A key that gains a Bengali text above is no longer one
// kept in English, so the list and the brandsAndErrors argument have to be looked at together.
constinit const Table textsBn = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
