/*
 * Supplies the Hindi interface text as one constant table. Rows that pair a Key with a UTF-16
 * literal go, together with `english` and a KeptInEnglish choice, into makeTable, and its result
 * is textsHi. The work happens during compilation, so using the table does not depend on the order
 * in which source files are initialised at startup. The rows sit in an unnamed namespace, which
 * lets the other language files reuse the name `entries` without a clash at link time.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// The array length comes from the initialiser, so adding a row needs no count changed, but the
// array itself would accept the same key twice. Spaces at the edges of the last rows belong to the
// text, because those rows are fragments set around a number: with 12, viewAllBidsBefore and
// viewAllBidsAfter read "सभी 12 बोलियाँ देखें", and trimmed they would run together as
// "सभी12बोलियाँ देखें". The %1 in minIncrementLabel is a placeholder and has to survive any
// rewording.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"अपना ईमेल दर्ज करें"},
    {Key::authPasswordHint, u"अपना पासवर्ड दर्ज करें"},
    {Key::authForgotPassword, u"पासवर्ड भूल गए?"},
    {Key::authSignIn, u"साइन इन करें"},
    {Key::authNoAccount, u"खाता नहीं है?"},
    {Key::authSignUp, u"साइन अप करें"},

    {Key::navAcademy, u"अकादमी"},
    {Key::navAirspace, u"हवाई क्षेत्र"},
    {Key::homeAppBarAcademy, u"अकादमी"},
    {Key::homeAppBarProfile, u"प्रोफ़ाइल"},
    {Key::homeSearchHint, u"चैट खोजें..."},
    {Key::homeTooltipNewPactora, u"नया Pactora"},
    {Key::homeTooltipMyStore, u"मेरा स्टोर"},
    {Key::homeTooltipCreateListing, u"लिस्टिंग बनाएँ"},
    {Key::homeDesktopSelectPaTitle, u"एक Pactora चुनें"},
    {Key::homeDesktopSelectPaBody, u"चैट और टाइमलाइन देखने के लिए सूची से कोई लेन-देन चुनें।"},
    {Key::homeTabActive, u"सक्रिय"},
    {Key::homeTabComplete, u"पूर्ण"},
    {Key::homeEmptyActive, u"कोई सक्रिय आइटम नहीं"},
    {Key::homeEmptyComplete, u"कोई पूर्ण Pactora नहीं"},
    {Key::homeEmptySearchResults, u"कोई परिणाम नहीं मिला"},
    {Key::homeStatPaid, u"भुगतान किया"},
    {Key::homeStatProfit, u"लाभ"},
    {Key::homeStatSales, u"बिक्री"},
    {Key::homeStatPurchases, u"खरीदारी"},
    {Key::homeStatActive, u"सक्रिय"},
    {Key::homeMenuSettings, u"सेटिंग्स"},
    {Key::marketFeedPullToRetry, u"फिर से कोशिश करने के लिए नीचे खींचें।"},

    {Key::marketSectionEndingSoon, u"जल्द समाप्त"},
    {Key::marketSectionBrowse, u"ZerudiZer ब्राउज़ करें"},
    {Key::marketFeedEmptyAllTitle, u"अभी कोई आइटम नहीं"},
    {Key::marketFeedEmptyAllHint, u"कोई दूसरी श्रेणी आज़माएँ या बाद में फिर आएँ।"},
    {Key::marketFeedEmptyListingsTitle, u"आपके फ़िल्टर से कोई लिस्टिंग मेल नहीं खाती"},
    {Key::marketFeedEmptyListingsHint, u"कोई दूसरी श्रेणी चुनें या बेचें/खरीदें बदलें।"},
    {Key::marketFeedEmptyAuctionsTitle, u"अभी कोई लाइव नीलामी नहीं"},
    {Key::marketFeedEmptyAuctionsHint, u"जल्द ही फिर देखें — या अपनी नीलामी शुरू करें।"},
    {Key::marketFeedEmptyVezazazevTitle, u"अभी कोई VezazAzev लिस्टिंग नहीं"},
    {Key::marketFeedEmptyVezazazevHint, u"सत्यापित विक्रेता यहाँ पोस्ट करते हैं। जल्द ही फिर देखें।"},

    {Key::auctionNoBidsYet, u"अभी कोई बोली नहीं"},
    {Key::auctionBidderAnonymous, u"गुमनाम"},
    {Key::auctionLeadingBadge, u"सबसे आगे"},
    {Key::auctionWithdrawnLabel, u"वापस ली गई"},
    {Key::auctionAutoBidBadge, u"ऑटो"},

    {Key::profileEditButton, u"संपादित करें"},
    {Key::profileSectionAccount, u"खाता"},
    {Key::profileSectionAppearance, u"दिखावट"},
    {Key::profileSectionPreferences, u"प्राथमिकताएँ"},
    {Key::profileRowNotifications, u"सूचनाएँ"},
    {Key::profileRowNotificationsSummary, u"चैट, Pactoras, AI अलर्ट"},
    {Key::profileRowLanguage, u"भाषा"},
    {Key::profileThemeRowTitle, u"थीम"},
    {Key::profileThemeSystem, u"सिस्टम"},
    {Key::profileThemeLight, u"लाइट"},
    {Key::profileThemeDark, u"डार्क"},
    {Key::profileSignOut, u"साइन आउट करें"},
    {Key::profileSignOutDialogTitle, u"साइन आउट करें"},
    {Key::profileSignOutDialogBody, u"क्या आप वाकई साइन आउट करना चाहते हैं?"},
    {Key::commonCancel, u"रद्द करें"},
    {Key::languagePickerTitle, u"भाषा चुनें"},
    {Key::languagePickerSearchHint, u"भाषाएँ खोजें"},
    {Key::languagePickerEmpty, u"कोई भाषा मेल नहीं खाती"},
    {Key::languagePickerSystemDefault, u"सिस्टम डिफ़ॉल्ट"},

    {Key::commonRetry, u"फिर से कोशिश करें"},
    {Key::chatUnableToOpenFile, u"फ़ाइल नहीं खुल सकी"},

    {Key::comingSoonSuffix, u" · जल्द आ रहा है"},
    {Key::bidCountOne, u" बोली"},
    {Key::bidCountOther, u" बोलियाँ"},
    {Key::bidHistoryTitle, u"बोली इतिहास"},
    {Key::viewAllBidsBefore, u"सभी "},
    {Key::viewAllBidsAfter, u" बोलियाँ देखें"},
    {Key::minIncrementLabel, u"न्यूनतम वृद्धि: %1"},
};

}  // namespace

// constinit makes the build fail if this initialiser cannot be evaluated at compile time, so
// makeTable and whatever it reads from `english` must stay usable in constant expressions. The
// rows above include navAirspace, and the choice passed here is brandsAndErrors, not the airspace
// choice used for Kannada, Malayalam and Marathi.
constinit const Table textsHi = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
