/*
 * Supplies the Gujarati interface texts for the code "gu", in the form of a private list of keys
 * and texts that makeTable merges with the English table into textsGu. Catalogues for "gu" point
 * at that table, and the accessors pick texts from it by key.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Eight English keys are absent: navMarket, navPactoras, navAirspace, homeAppBarPactoras and the
// four error and offline texts. Unlike the Assamese and Bengali nouns, the bid nouns here begin
// with a space, as the word stands apart from the number: 3 gives "3 બોલી", and 7 in the longer
// text gives "બધી 7 બોલી જુઓ". Singular and plural are the same, so it makes no visible difference
// that 0 and 1 take bidCountOne.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"તમારો ઇમેઇલ દાખલ કરો"},
    {Key::authPasswordHint, u"તમારો પાસવર્ડ દાખલ કરો"},
    {Key::authForgotPassword, u"પાસવર્ડ ભૂલી ગયા?"},
    {Key::authSignIn, u"સાઇન ઇન કરો"},
    {Key::authNoAccount, u"એકાઉન્ટ નથી?"},
    {Key::authSignUp, u"સાઇન અપ કરો"},

    {Key::navAcademy, u"એકેડમી"},
    {Key::homeAppBarAcademy, u"એકેડમી"},
    {Key::homeAppBarProfile, u"પ્રોફાઇલ"},
    {Key::homeSearchHint, u"ચેટ શોધો..."},
    {Key::homeTooltipNewPactora, u"નવું Pactora"},
    {Key::homeTooltipMyStore, u"મારો સ્ટોર"},
    {Key::homeTooltipCreateListing, u"લિસ્ટિંગ બનાવો"},
    {Key::homeDesktopSelectPaTitle, u"એક Pactora પસંદ કરો"},
    {Key::homeDesktopSelectPaBody, u"ચેટ અને ટાઇમલાઇન જોવા માટે યાદીમાંથી એક વ્યવહાર પસંદ કરો."},
    {Key::homeTabActive, u"સક્રિય"},
    {Key::homeTabComplete, u"પૂર્ણ"},
    {Key::homeEmptyActive, u"કોઈ સક્રિય આઇટમ નથી"},
    {Key::homeEmptyComplete, u"કોઈ પૂર્ણ થયેલ Pactora નથી"},
    {Key::homeEmptySearchResults, u"કોઈ પરિણામ મળ્યું નથી"},
    {Key::homeStatPaid, u"ચૂકવેલ"},
    {Key::homeStatProfit, u"નફો"},
    {Key::homeStatSales, u"વેચાણ"},
    {Key::homeStatPurchases, u"ખરીદી"},
    {Key::homeStatActive, u"સક્રિય"},
    {Key::homeMenuSettings, u"સેટિંગ્સ"},
    {Key::marketFeedPullToRetry, u"ફરી પ્રયાસ કરવા માટે નીચે ખેંચો."},

    {Key::marketSectionEndingSoon, u"ટૂંક સમયમાં સમાપ્ત"},
    {Key::marketSectionBrowse, u"ZerudiZer બ્રાઉઝ કરો"},
    {Key::marketFeedEmptyAllTitle, u"હજી કોઈ આઇટમ નથી"},
    {Key::marketFeedEmptyAllHint, u"બીજી શ્રેણી અજમાવો અથવા પછીથી પાછા આવો."},
    {Key::marketFeedEmptyListingsTitle, u"તમારા ફિલ્ટર સાથે કોઈ લિસ્ટિંગ મેળ ખાતી નથી"},
    {Key::marketFeedEmptyListingsHint, u"બીજી શ્રેણી પસંદ કરો અથવા વેચો/ખરીદો બદલો."},
    {Key::marketFeedEmptyAuctionsTitle, u"અત્યારે કોઈ લાઇવ હરાજી નથી"},
    {Key::marketFeedEmptyAuctionsHint, u"ટૂંક સમયમાં ફરી તપાસો — અથવા તમારી પોતાની હરાજી શરૂ કરો."},
    {Key::marketFeedEmptyVezazazevTitle, u"હજી કોઈ VezazAzev લિસ્ટિંગ નથી"},
    {Key::marketFeedEmptyVezazazevHint, u"ચકાસાયેલ વિક્રેતાઓ અહીં પોસ્ટ કરે છે. ટૂંક સમયમાં ફરી તપાસો."},

    {Key::auctionNoBidsYet, u"હજી કોઈ બોલી નથી"},
    {Key::auctionBidderAnonymous, u"અનામી"},
    {Key::auctionLeadingBadge, u"આગળ"},
    {Key::auctionWithdrawnLabel, u"પાછી ખેંચી"},
    {Key::auctionAutoBidBadge, u"ઓટો"},

    {Key::profileEditButton, u"ફેરફાર કરો"},
    {Key::profileSectionAccount, u"એકાઉન્ટ"},
    {Key::profileSectionAppearance, u"દેખાવ"},
    {Key::profileSectionPreferences, u"પસંદગીઓ"},
    {Key::profileRowNotifications, u"સૂચનાઓ"},
    {Key::profileRowNotificationsSummary, u"ચેટ, Pactoras, AI ચેતવણીઓ"},
    {Key::profileRowLanguage, u"ભાષા"},
    {Key::profileThemeRowTitle, u"થીમ"},
    {Key::profileThemeSystem, u"સિસ્ટમ"},
    {Key::profileThemeLight, u"લાઇટ"},
    {Key::profileThemeDark, u"ડાર્ક"},
    {Key::profileSignOut, u"સાઇન આઉટ કરો"},
    {Key::profileSignOutDialogTitle, u"સાઇન આઉટ કરો"},
    {Key::profileSignOutDialogBody, u"શું તમે ખરેખર સાઇન આઉટ કરવા માંગો છો?"},
    {Key::commonCancel, u"રદ કરો"},
    {Key::languagePickerTitle, u"ભાષા પસંદ કરો"},
    {Key::languagePickerSearchHint, u"ભાષાઓ શોધો"},
    {Key::languagePickerEmpty, u"કોઈ ભાષા મેળ ખાતી નથી"},
    {Key::languagePickerSystemDefault, u"સિસ્ટમ ડિફૉલ્ટ"},

    {Key::commonRetry, u"ફરી પ્રયાસ કરો"},
    {Key::chatUnableToOpenFile, u"ફાઇલ ખોલી શકાઈ નથી"},

    {Key::comingSoonSuffix, u" · ટૂંક સમયમાં આવી રહ્યું છે"},
    {Key::bidCountOne, u" બોલી"},
    {Key::bidCountOther, u" બોલી"},
    {Key::bidHistoryTitle, u"બોલીનો ઇતિહાસ"},
    {Key::viewAllBidsBefore, u"બધી "},
    {Key::viewAllBidsAfter, u" બોલી જુઓ"},
    {Key::minIncrementLabel, u"ન્યૂનતમ વધારો: %1"},
};

}  // namespace

// The third argument differs from the Assamese and Bengali tables because navAirspace has no
// Gujarati text above and stays in English as well. Whoever adds or drops an entry should check
// that this choice still fits the gaps in the list. constinit keeps the merge at compile time, so
// a call that cannot be evaluated there stops the build instead of becoming start-up work.
constinit const Table textsGu = makeTable(entries, english, KeptInEnglish::airspace);

}  // namespace vornex::l10n
