/*
 * Turns a list of Punjabi texts in Gurmukhi script into a constant array that is read by key.
 * makeTable does the work during compilation: it places the entries first, and only then walks all
 * the slots, copying English into the kept ones and rejecting any other slot that is still null. A
 * missing or doubled translation therefore shows up as a build error and not as a blank label on
 * screen.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Slots follow the Key values, not the order of this list. authEmailHint is key 0 and lands in
// slot 0; navAcademy is the seventh entry but key 8, because navMarket and navPactoras take 6 and
// 7 and are kept in English. The two bid counts differ here, so a count of 1 reads "1 ਬੋਲੀ" and a
// count of 3 reads "3 ਬੋਲੀਆਂ". Keep the "%1" in minIncrementLabel, since makeTable checks only
// that a text is not empty.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"ਆਪਣੀ ਈਮੇਲ ਦਰਜ ਕਰੋ"},
    {Key::authPasswordHint, u"ਆਪਣਾ ਪਾਸਵਰਡ ਦਰਜ ਕਰੋ"},
    {Key::authForgotPassword, u"ਪਾਸਵਰਡ ਭੁੱਲ ਗਏ?"},
    {Key::authSignIn, u"ਸਾਈਨ ਇਨ ਕਰੋ"},
    {Key::authNoAccount, u"ਖਾਤਾ ਨਹੀਂ ਹੈ?"},
    {Key::authSignUp, u"ਸਾਈਨ ਅੱਪ ਕਰੋ"},

    {Key::navAcademy, u"ਅਕੈਡਮੀ"},
    {Key::navAirspace, u"ਹਵਾਈ ਖੇਤਰ"},
    {Key::homeAppBarAcademy, u"ਅਕੈਡਮੀ"},
    {Key::homeAppBarProfile, u"ਪ੍ਰੋਫਾਈਲ"},
    {Key::homeSearchHint, u"ਚੈਟਾਂ ਖੋਜੋ..."},
    {Key::homeTooltipNewPactora, u"ਨਵਾਂ Pactora"},
    {Key::homeTooltipMyStore, u"ਮੇਰਾ ਸਟੋਰ"},
    {Key::homeTooltipCreateListing, u"ਲਿਸਟਿੰਗ ਬਣਾਓ"},
    {Key::homeDesktopSelectPaTitle, u"ਇੱਕ Pactora ਚੁਣੋ"},
    {Key::homeDesktopSelectPaBody, u"ਚੈਟ ਅਤੇ ਟਾਈਮਲਾਈਨ ਦੇਖਣ ਲਈ ਸੂਚੀ ਵਿੱਚੋਂ ਇੱਕ ਲੈਣ-ਦੇਣ ਚੁਣੋ।"},
    {Key::homeTabActive, u"ਸਰਗਰਮ"},
    {Key::homeTabComplete, u"ਪੂਰੇ"},
    {Key::homeEmptyActive, u"ਕੋਈ ਸਰਗਰਮ ਆਈਟਮ ਨਹੀਂ"},
    {Key::homeEmptyComplete, u"ਕੋਈ ਪੂਰਾ ਹੋਇਆ Pactora ਨਹੀਂ"},
    {Key::homeEmptySearchResults, u"ਕੋਈ ਨਤੀਜਾ ਨਹੀਂ ਮਿਲਿਆ"},
    {Key::homeStatPaid, u"ਭੁਗਤਾਨ ਕੀਤਾ"},
    {Key::homeStatProfit, u"ਮੁਨਾਫ਼ਾ"},
    {Key::homeStatSales, u"ਵਿਕਰੀ"},
    {Key::homeStatPurchases, u"ਖਰੀਦਦਾਰੀ"},
    {Key::homeStatActive, u"ਸਰਗਰਮ"},
    {Key::homeMenuSettings, u"ਸੈਟਿੰਗਾਂ"},
    {Key::marketFeedPullToRetry, u"ਦੁਬਾਰਾ ਕੋਸ਼ਿਸ਼ ਕਰਨ ਲਈ ਹੇਠਾਂ ਖਿੱਚੋ।"},

    {Key::marketSectionEndingSoon, u"ਜਲਦੀ ਖਤਮ ਹੋ ਰਹੇ"},
    {Key::marketSectionBrowse, u"ZERUDIZER ਬ੍ਰਾਊਜ਼ ਕਰੋ"},
    {Key::marketFeedEmptyAllTitle, u"ਅਜੇ ਕੋਈ ਆਈਟਮ ਨਹੀਂ"},
    {Key::marketFeedEmptyAllHint, u"ਕੋਈ ਹੋਰ ਸ਼੍ਰੇਣੀ ਅਜ਼ਮਾਓ ਜਾਂ ਬਾਅਦ ਵਿੱਚ ਵਾਪਸ ਆਓ।"},
    {Key::marketFeedEmptyListingsTitle, u"ਤੁਹਾਡੇ ਫਿਲਟਰਾਂ ਨਾਲ ਕੋਈ ਲਿਸਟਿੰਗ ਮੇਲ ਨਹੀਂ ਖਾਂਦੀ"},
    {Key::marketFeedEmptyListingsHint, u"ਕੋਈ ਹੋਰ ਸ਼੍ਰੇਣੀ ਚੁਣੋ ਜਾਂ ਵੇਚੋ/ਖਰੀਦੋ ਬਦਲੋ।"},
    {Key::marketFeedEmptyAuctionsTitle, u"ਇਸ ਵੇਲੇ ਕੋਈ ਲਾਈਵ ਨਿਲਾਮੀ ਨਹੀਂ"},
    {Key::marketFeedEmptyAuctionsHint, u"ਜਲਦੀ ਦੁਬਾਰਾ ਦੇਖੋ — ਜਾਂ ਆਪਣੀ ਨਿਲਾਮੀ ਸ਼ੁਰੂ ਕਰੋ।"},
    {Key::marketFeedEmptyVezazazevTitle, u"ਅਜੇ ਕੋਈ VezazAzev ਲਿਸਟਿੰਗ ਨਹੀਂ"},
    {Key::marketFeedEmptyVezazazevHint, u"ਪ੍ਰਮਾਣਿਤ ਵਿਕਰੇਤਾ ਇੱਥੇ ਪੋਸਟ ਕਰਦੇ ਹਨ। ਜਲਦੀ ਦੁਬਾਰਾ ਦੇਖੋ।"},

    {Key::auctionNoBidsYet, u"ਅਜੇ ਕੋਈ ਬੋਲੀ ਨਹੀਂ"},
    {Key::auctionBidderAnonymous, u"ਗੁਮਨਾਮ"},
    {Key::auctionLeadingBadge, u"ਸਭ ਤੋਂ ਅੱਗੇ"},
    {Key::auctionWithdrawnLabel, u"ਵਾਪਸ ਲਈ ਗਈ"},
    {Key::auctionAutoBidBadge, u"ਆਟੋ"},

    {Key::profileEditButton, u"ਸੋਧੋ"},
    {Key::profileSectionAccount, u"ਖਾਤਾ"},
    {Key::profileSectionAppearance, u"ਦਿੱਖ"},
    {Key::profileSectionPreferences, u"ਤਰਜੀਹਾਂ"},
    {Key::profileRowNotifications, u"ਸੂਚਨਾਵਾਂ"},
    {Key::profileRowNotificationsSummary, u"ਚੈਟਾਂ, Pactoras, AI ਚਿਤਾਵਨੀਆਂ"},
    {Key::profileRowLanguage, u"ਭਾਸ਼ਾ"},
    {Key::profileThemeRowTitle, u"ਥੀਮ"},
    {Key::profileThemeSystem, u"ਸਿਸਟਮ"},
    {Key::profileThemeLight, u"ਲਾਈਟ"},
    {Key::profileThemeDark, u"ਡਾਰਕ"},
    {Key::profileSignOut, u"ਸਾਈਨ ਆਊਟ ਕਰੋ"},
    {Key::profileSignOutDialogTitle, u"ਸਾਈਨ ਆਊਟ ਕਰੋ"},
    {Key::profileSignOutDialogBody, u"ਕੀ ਤੁਸੀਂ ਪੱਕਾ ਸਾਈਨ ਆਊਟ ਕਰਨਾ ਚਾਹੁੰਦੇ ਹੋ?"},
    {Key::commonCancel, u"ਰੱਦ ਕਰੋ"},
    {Key::languagePickerTitle, u"ਭਾਸ਼ਾ ਚੁਣੋ"},
    {Key::languagePickerSearchHint, u"ਭਾਸ਼ਾਵਾਂ ਖੋਜੋ"},
    {Key::languagePickerEmpty, u"ਕੋਈ ਭਾਸ਼ਾ ਮੇਲ ਨਹੀਂ ਖਾਂਦੀ"},
    {Key::languagePickerSystemDefault, u"ਸਿਸਟਮ ਡਿਫੌਲਟ"},

    {Key::commonRetry, u"ਦੁਬਾਰਾ ਕੋਸ਼ਿਸ਼ ਕਰੋ"},
    {Key::chatUnableToOpenFile, u"ਫ਼ਾਈਲ ਖੋਲ੍ਹੀ ਨਹੀਂ ਜਾ ਸਕੀ"},

    {Key::comingSoonSuffix, u" · ਜਲਦੀ ਆ ਰਿਹਾ ਹੈ"},
    {Key::bidCountOne, u" ਬੋਲੀ"},
    {Key::bidCountOther, u" ਬੋਲੀਆਂ"},
    {Key::bidHistoryTitle, u"ਬੋਲੀ ਇਤਿਹਾਸ"},
    {Key::viewAllBidsBefore, u"ਸਾਰੀਆਂ "},
    {Key::viewAllBidsAfter, u" ਬੋਲੀਆਂ ਦੇਖੋ"},
    {Key::minIncrementLabel, u"ਘੱਟੋ-ਘੱਟ ਵਾਧਾ: %1"},
};

}  // namespace

// At this level slot 6 (navMarket) is still null after the entries are placed, isKept returns true
// for it, and it takes english[6]. If the commonRetry entry were removed, slot 69 would be null
// too, but isKept returns false there and the build would stop. A call to detail::tableError has
// that effect because the function is not constexpr and so cannot run inside a consteval one.
constinit const Table textsPa = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
