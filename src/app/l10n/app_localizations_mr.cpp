/*
 * Supplies the Marathi interface text as one constant table. Private rows of Key and text go
 * through makeTable, with `english` beside them, and come out as textsMr. Marathi shares
 * Devanagari with the Hindi, Konkani and Nepali lists, but the wording and punctuation differ, so
 * a row copied across from one of those needs translating even though it displays correctly.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// bidCountOne and bidCountOther hold the same text, since the Marathi word does not change here
// between one and many: "1 बोली" and "5 बोली". Both rows are still needed, because the two are
// separate keys and a row gives text to its own key alone. Sentences end in a full stop and not in
// the danda used for Hindi. In minIncrementLabel the %1 marks where the amount goes, so a value of
// 50 would give "किमान वाढ: 50"; dropping the marker would leave the amount no place in the label.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"तुमचा ईमेल टाका"},
    {Key::authPasswordHint, u"तुमचा पासवर्ड टाका"},
    {Key::authForgotPassword, u"पासवर्ड विसरलात?"},
    {Key::authSignIn, u"साइन इन करा"},
    {Key::authNoAccount, u"खाते नाही?"},
    {Key::authSignUp, u"साइन अप करा"},

    {Key::navAcademy, u"अकादमी"},
    {Key::homeAppBarAcademy, u"अकादमी"},
    {Key::homeAppBarProfile, u"प्रोफाइल"},
    {Key::homeSearchHint, u"चॅट शोधा..."},
    {Key::homeTooltipNewPactora, u"नवीन Pactora"},
    {Key::homeTooltipMyStore, u"माझे स्टोअर"},
    {Key::homeTooltipCreateListing, u"लिस्टिंग तयार करा"},
    {Key::homeDesktopSelectPaTitle, u"एक Pactora निवडा"},
    {Key::homeDesktopSelectPaBody, u"चॅट आणि टाइमलाइन पाहण्यासाठी यादीतून एक व्यवहार निवडा."},
    {Key::homeTabActive, u"सक्रिय"},
    {Key::homeTabComplete, u"पूर्ण"},
    {Key::homeEmptyActive, u"कोणतेही सक्रिय आयटम नाहीत"},
    {Key::homeEmptyComplete, u"कोणतेही पूर्ण झालेले Pactora नाहीत"},
    {Key::homeEmptySearchResults, u"कोणतेही परिणाम आढळले नाहीत"},
    {Key::homeStatPaid, u"भरलेले"},
    {Key::homeStatProfit, u"नफा"},
    {Key::homeStatSales, u"विक्री"},
    {Key::homeStatPurchases, u"खरेदी"},
    {Key::homeStatActive, u"सक्रिय"},
    {Key::homeMenuSettings, u"सेटिंग्ज"},
    {Key::marketFeedPullToRetry, u"पुन्हा प्रयत्न करण्यासाठी खाली ओढा."},

    {Key::marketSectionEndingSoon, u"लवकरच संपणारे"},
    {Key::marketSectionBrowse, u"ZerudiZer ब्राउझ करा"},
    {Key::marketFeedEmptyAllTitle, u"अद्याप कोणतेही आयटम नाहीत"},
    {Key::marketFeedEmptyAllHint, u"दुसरी श्रेणी वापरून पहा किंवा नंतर परत या."},
    {Key::marketFeedEmptyListingsTitle, u"तुमच्या फिल्टरशी जुळणारी कोणतीही लिस्टिंग नाही"},
    {Key::marketFeedEmptyListingsHint, u"दुसरी श्रेणी निवडा किंवा विक्री/खरेदी बदला."},
    {Key::marketFeedEmptyAuctionsTitle, u"सध्या कोणतेही थेट लिलाव नाहीत"},
    {Key::marketFeedEmptyAuctionsHint, u"लवकरच परत पहा — किंवा स्वतःचा लिलाव सुरू करा."},
    {Key::marketFeedEmptyVezazazevTitle, u"अद्याप कोणतीही VezazAzev लिस्टिंग नाही"},
    {Key::marketFeedEmptyVezazazevHint, u"सत्यापित विक्रेते येथे पोस्ट करतात. लवकरच परत पहा."},

    {Key::auctionNoBidsYet, u"अद्याप कोणतीही बोली नाही"},
    {Key::auctionBidderAnonymous, u"अनामिक"},
    {Key::auctionLeadingBadge, u"आघाडीवर"},
    {Key::auctionWithdrawnLabel, u"मागे घेतली"},
    {Key::auctionAutoBidBadge, u"ऑटो"},

    {Key::profileEditButton, u"संपादित करा"},
    {Key::profileSectionAccount, u"खाते"},
    {Key::profileSectionAppearance, u"स्वरूप"},
    {Key::profileSectionPreferences, u"प्राधान्ये"},
    {Key::profileRowNotifications, u"सूचना"},
    {Key::profileRowNotificationsSummary, u"चॅट, Pactoras, AI सूचना"},
    {Key::profileRowLanguage, u"भाषा"},
    {Key::profileThemeRowTitle, u"थीम"},
    {Key::profileThemeSystem, u"सिस्टम"},
    {Key::profileThemeLight, u"लाइट"},
    {Key::profileThemeDark, u"डार्क"},
    {Key::profileSignOut, u"साइन आउट करा"},
    {Key::profileSignOutDialogTitle, u"साइन आउट करा"},
    {Key::profileSignOutDialogBody, u"तुम्हाला नक्की साइन आउट करायचे आहे का?"},
    {Key::commonCancel, u"रद्द करा"},
    {Key::languagePickerTitle, u"भाषा निवडा"},
    {Key::languagePickerSearchHint, u"भाषा शोधा"},
    {Key::languagePickerEmpty, u"कोणतीही भाषा जुळत नाही"},
    {Key::languagePickerSystemDefault, u"सिस्टम डीफॉल्ट"},

    {Key::commonRetry, u"पुन्हा प्रयत्न करा"},
    {Key::chatUnableToOpenFile, u"फाइल उघडता आली नाही"},

    {Key::comingSoonSuffix, u" · लवकरच येत आहे"},
    {Key::bidCountOne, u" बोली"},
    {Key::bidCountOther, u" बोली"},
    {Key::bidHistoryTitle, u"बोली इतिहास"},
    {Key::viewAllBidsBefore, u"सर्व "},
    {Key::viewAllBidsAfter, u" बोली पहा"},
    {Key::minIncrementLabel, u"किमान वाढ: %1"},
};

}  // namespace

// This line has to come after the array, since a name must be declared before it is used, and it
// sits outside the unnamed namespace so that textsMr belongs to vornex::l10n. The airspace choice
// matches a list that translates navAcademy but has no row for navAirspace; keep the two in step
// when either changes.
constinit const Table textsMr = makeTable(entries, english, KeptInEnglish::airspace);

}  // namespace vornex::l10n
