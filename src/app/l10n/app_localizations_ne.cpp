/*
 * Supplies the Nepali interface text as the constant table textsNe, built during compilation from
 * the private rows, `english` and the commonWords choice. Its keys are those of the shorter lists,
 * yet it translates more of the words within them than Konkani does: email, password, store and
 * listing are all written in Devanagari.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// A few English words remain on purpose within translated rows, namely "Sell/Buy", "sign out" and
// the "bids" of viewAllBidsAfter, so the joined text for 12 reads "सबै 12 bids हेर्नुहोस्". Both
// halves carry their own space next to the number. marketSectionBrowse writes the name as
// ZERUDIZER, as the other commonWords lists do, while the longer lists use ZerudiZer, so a search
// for the name should ignore case.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"आफ्नो इमेल लेख्नुहोस्"},
    {Key::authPasswordHint, u"आफ्नो पासवर्ड लेख्नुहोस्"},
    {Key::authForgotPassword, u"पासवर्ड बिर्सनुभयो?"},
    {Key::authNoAccount, u"खाता छैन?"},

    {Key::homeSearchHint, u"च्याटहरू खोज्नुहोस्..."},
    {Key::homeTooltipNewPactora, u"नयाँ Pactora"},
    {Key::homeTooltipMyStore, u"मेरो स्टोर"},
    {Key::homeTooltipCreateListing, u"लिस्टिङ बनाउनुहोस्"},
    {Key::homeDesktopSelectPaTitle, u"एउटा Pactora छान्नुहोस्"},
    {Key::homeDesktopSelectPaBody, u"च्याट र टाइमलाइन हेर्न सूचीबाट एउटा कारोबार छान्नुहोस्।"},
    {Key::homeTabActive, u"सक्रिय"},
    {Key::homeTabComplete, u"पूरा भएका"},
    {Key::homeEmptyActive, u"कुनै सक्रिय वस्तु छैन"},
    {Key::homeEmptyComplete, u"कुनै पूरा भएको Pactora छैन"},
    {Key::homeEmptySearchResults, u"कुनै नतिजा भेटिएन"},
    {Key::homeStatPaid, u"भुक्तानी गरिएको"},
    {Key::homeStatProfit, u"नाफा"},
    {Key::homeStatSales, u"बिक्री"},
    {Key::homeStatPurchases, u"खरिद"},
    {Key::homeStatActive, u"सक्रिय"},
    {Key::marketFeedPullToRetry, u"फेरि प्रयास गर्न तल तान्नुहोस्।"},

    {Key::marketSectionEndingSoon, u"छिट्टै सकिँदै"},
    {Key::marketSectionBrowse, u"ZERUDIZER ब्राउज गर्नुहोस्"},
    {Key::marketFeedEmptyAllTitle, u"अहिलेसम्म कुनै वस्तु छैन"},
    {Key::marketFeedEmptyAllHint, u"अर्को श्रेणी प्रयास गर्नुहोस् वा पछि फेरि आउनुहोस्।"},
    {Key::marketFeedEmptyListingsTitle, u"तपाईंको फिल्टरसँग मिल्ने कुनै लिस्टिङ छैन"},
    {Key::marketFeedEmptyListingsHint, u"अर्को श्रेणी छान्नुहोस् वा Sell/Buy बदल्नुहोस्।"},
    {Key::marketFeedEmptyAuctionsTitle, u"अहिले कुनै लाइभ लिलामी छैन"},
    {Key::marketFeedEmptyAuctionsHint, u"छिट्टै फेरि हेर्नुहोस् — वा आफ्नै लिलामी सुरु गर्नुहोस्।"},
    {Key::marketFeedEmptyVezazazevTitle, u"अहिलेसम्म कुनै VezazAzev लिस्टिङ छैन"},
    {Key::marketFeedEmptyVezazazevHint, u"प्रमाणित बिक्रेताहरूले यहाँ पोस्ट गर्छन्। छिट्टै फेरि हेर्नुहोस्।"},

    {Key::auctionNoBidsYet, u"अहिलेसम्म कुनै बोली छैन"},

    {Key::profileEditButton, u"सम्पादन"},
    {Key::profileSectionAccount, u"खाता"},
    {Key::profileSectionAppearance, u"रूप"},
    {Key::profileSectionPreferences, u"प्राथमिकताहरू"},
    {Key::profileRowNotifications, u"सूचनाहरू"},
    {Key::profileRowNotificationsSummary, u"च्याटहरू, Pactoras, AI अलर्टहरू"},
    {Key::profileRowLanguage, u"भाषा"},
    {Key::profileSignOutDialogBody, u"के तपाईं साँच्चै sign out गर्न चाहनुहुन्छ?"},
    {Key::commonCancel, u"रद्द गर्नुहोस्"},
    {Key::languagePickerTitle, u"भाषा छान्नुहोस्"},
    {Key::languagePickerSearchHint, u"भाषाहरू खोज्नुहोस्"},
    {Key::languagePickerEmpty, u"कुनै भाषा मिलेन"},

    {Key::commonRetry, u"फेरि प्रयास गर्नुहोस्"},
    {Key::chatUnableToOpenFile, u"फाइल खोल्न सकिएन"},

    {Key::comingSoonSuffix, u" · छिट्टै आउँदैछ"},
    {Key::viewAllBidsBefore, u"सबै "},
    {Key::viewAllBidsAfter, u" bids हेर्नुहोस्"},
    {Key::minIncrementLabel, u"न्यूनतम वृद्धि: %1"},
};

}  // namespace

// The choice passed here describes the list as a whole and not a single row, so it is easy to
// overlook when rows change. Sign-in, sign-out and theme labels are among the keys with no Nepali
// row, and adding them would bring this list closer to Marathi, which passes airspace instead.
constinit const Table textsNe = makeTable(entries, english, KeptInEnglish::commonWords);

}  // namespace vornex::l10n
