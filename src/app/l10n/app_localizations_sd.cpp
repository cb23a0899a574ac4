/*
 * Assembles the Sindhi table at compile time, combining translated sentences with English for the
 * shared interface words. The entries settle which slots are Sindhi, the level passed to makeTable
 * settles which are English, and the two sets must not overlap or leave a gap. Both kinds of slot
 * are views of static strings, so the table needs no clean-up.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// The script runs right to left, but literals are stored in reading order, so a leading space
// comes first in the string even where an editor draws it elsewhere. viewAllBidsBefore ends with a
// space and viewAllBidsAfter begins with one; they keep a count such as 12 apart from the words on
// both sides. In minIncrementLabel the amount replaces "%1".
constexpr Entry entries[] = {
    {Key::authEmailHint, u"پنهنجي email داخل ڪريو"},
    {Key::authPasswordHint, u"پنهنجو password داخل ڪريو"},
    {Key::authForgotPassword, u"پاسورڊ وسري ويو؟"},
    {Key::authNoAccount, u"اڪائونٽ ناهي؟"},

    {Key::homeSearchHint, u"چيٽون ڳوليو..."},
    {Key::homeTooltipNewPactora, u"نئون Pactora"},
    {Key::homeTooltipMyStore, u"منهنجو Store"},
    {Key::homeTooltipCreateListing, u"Listing ٺاهيو"},
    {Key::homeDesktopSelectPaTitle, u"هڪ Pactora چونڊيو"},
    {Key::homeDesktopSelectPaBody, u"چيٽ ۽ ٽائيم لائين ڏسڻ لاءِ فهرست مان هڪ لين دين چونڊيو."},
    {Key::homeTabActive, u"سرگرم"},
    {Key::homeTabComplete, u"مڪمل"},
    {Key::homeEmptyActive, u"ڪا به سرگرم شيءِ ناهي"},
    {Key::homeEmptyComplete, u"ڪو به مڪمل Pactora ناهي"},
    {Key::homeEmptySearchResults, u"ڪو به نتيجو نه مليو"},
    {Key::homeStatPaid, u"ادا ٿيل"},
    {Key::homeStatProfit, u"نفعو"},
    {Key::homeStatSales, u"وڪرو"},
    {Key::homeStatPurchases, u"خريداري"},
    {Key::homeStatActive, u"سرگرم"},
    {Key::marketFeedPullToRetry, u"ٻيهر ڪوشش ڪرڻ لاءِ هيٺ ڇڪيو."},

    {Key::marketSectionEndingSoon, u"جلد ختم ٿيندڙ"},
    {Key::marketSectionBrowse, u"ZERUDIZER براؤز ڪريو"},
    {Key::marketFeedEmptyAllTitle, u"اڃا ڪا به شيءِ ناهي"},
    {Key::marketFeedEmptyAllHint, u"ٻي ڪيٽيگري آزمايو يا پوءِ ٻيهر اچو."},
    {Key::marketFeedEmptyListingsTitle, u"توهان جي فلٽرن سان ڪا به Listing نٿي ملي"},
    {Key::marketFeedEmptyListingsHint, u"ٻي ڪيٽيگري چونڊيو يا Sell/Buy تبديل ڪريو."},
    {Key::marketFeedEmptyAuctionsTitle, u"هن وقت ڪا به live auction ناهي"},
    {Key::marketFeedEmptyAuctionsHint, u"جلد ٻيهر ڏسو — يا پنهنجي نيلامي شروع ڪريو."},
    {Key::marketFeedEmptyVezazazevTitle, u"اڃا ڪا به VezazAzev Listing ناهي"},
    {Key::marketFeedEmptyVezazazevHint, u"تصديق ٿيل وڪڻندڙ هتي پوسٽ ڪن ٿا. جلد ٻيهر ڏسو."},

    {Key::auctionNoBidsYet, u"اڃا ڪا به bid ناهي"},

    {Key::profileEditButton, u"ترميم"},
    {Key::profileSectionAccount, u"اڪائونٽ"},
    {Key::profileSectionAppearance, u"ظاهري صورت"},
    {Key::profileSectionPreferences, u"ترجيحون"},
    {Key::profileRowNotifications, u"اطلاعون"},
    {Key::profileRowNotificationsSummary, u"چيٽون، Pactoras، AI الرٽون"},
    {Key::profileRowLanguage, u"ٻولي"},
    {Key::profileSignOutDialogBody, u"ڇا توهان واقعي sign out ڪرڻ چاهيو ٿا؟"},
    {Key::commonCancel, u"رد ڪريو"},
    {Key::languagePickerTitle, u"ٻولي چونڊيو"},
    {Key::languagePickerSearchHint, u"ٻوليون ڳوليو"},
    {Key::languagePickerEmpty, u"ڪا به ٻولي نٿي ملي"},

    {Key::commonRetry, u"ٻيهر ڪوشش ڪريو"},
    {Key::chatUnableToOpenFile, u"File کولي نه سگهجي"},

    {Key::comingSoonSuffix, u" · جلد اچي رهيو آهي"},
    {Key::viewAllBidsBefore, u"سڀ "},
    {Key::viewAllBidsAfter, u" bids ڏسو"},
    {Key::minIncrementLabel, u"گهٽ ۾ گهٽ واڌارو: %1"},
};

}  // namespace

// bidCountOne, bidCountOther and bidHistoryTitle are absent from the list because this level
// copies them from english. Giving one of them a Sindhi text here would fail with "a key kept in
// English has a text", since isKept is tested for each entry before its text is stored.
constinit const Table textsSd = makeTable(entries, english, KeptInEnglish::commonWords);

}  // namespace vornex::l10n
