/*
 * Defines the Tamil table, with nearly the whole interface translated and only the brand names and
 * the error and offline texts left in English. Data moves one way: from the entry list into slots
 * chosen by key, then from the english table into the kept slots that remain. All of it happens in
 * the compiler, so the program starts with the finished array in place. The english table must
 * itself be usable in constant expressions, because makeTable reads its slots during that
 * evaluation.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Several keys share a wording, such as homeTabActive with homeStatActive and profileSignOut with
// profileSignOutDialogTitle. Each still needs its own entry, because a slot never falls back to a
// related key. Case endings are joined to Latin-letter names with a hyphen, so changing such a
// name means checking the ending after it. The bid counts start with a space because they follow
// the number: 1 gives "1 ஏலக்கேள்வி" and 4 gives "4 ஏலக்கேள்விகள்".
constexpr Entry entries[] = {
    {Key::authEmailHint, u"உங்கள் மின்னஞ்சலை உள்ளிடவும்"},
    {Key::authPasswordHint, u"உங்கள் கடவுச்சொல்லை உள்ளிடவும்"},
    {Key::authForgotPassword, u"கடவுச்சொல் மறந்துவிட்டதா?"},
    {Key::authSignIn, u"உள்நுழைக"},
    {Key::authNoAccount, u"கணக்கு இல்லையா?"},
    {Key::authSignUp, u"பதிவு செய்க"},

    {Key::navAcademy, u"அகாடமி"},
    {Key::navAirspace, u"வான்வெளி"},
    {Key::homeAppBarAcademy, u"அகாடமி"},
    {Key::homeAppBarProfile, u"சுயவிவரம்"},
    {Key::homeSearchHint, u"அரட்டைகளைத் தேடுக..."},
    {Key::homeTooltipNewPactora, u"புதிய Pactora"},
    {Key::homeTooltipMyStore, u"எனது கடை"},
    {Key::homeTooltipCreateListing, u"பட்டியலை உருவாக்கு"},
    {Key::homeDesktopSelectPaTitle, u"ஒரு Pactora-வைத் தேர்ந்தெடுக்கவும்"},
    {Key::homeDesktopSelectPaBody,
     u"அரட்டையையும் காலவரிசையையும் காண பட்டியலிலிருந்து ஒரு பரிவர்த்தனையைத் தேர்ந்தெடுக்கவும்."},
    {Key::homeTabActive, u"செயலில்"},
    {Key::homeTabComplete, u"முடிந்தவை"},
    {Key::homeEmptyActive, u"செயலில் உள்ள உருப்படிகள் இல்லை"},
    {Key::homeEmptyComplete, u"முடிந்த Pactora-க்கள் இல்லை"},
    {Key::homeEmptySearchResults, u"முடிவுகள் எதுவும் இல்லை"},
    {Key::homeStatPaid, u"செலுத்தியது"},
    {Key::homeStatProfit, u"லாபம்"},
    {Key::homeStatSales, u"விற்பனை"},
    {Key::homeStatPurchases, u"கொள்முதல்"},
    {Key::homeStatActive, u"செயலில்"},
    {Key::homeMenuSettings, u"அமைப்புகள்"},
    {Key::marketFeedPullToRetry, u"மீண்டும் முயல கீழே இழுக்கவும்."},

    {Key::marketSectionEndingSoon, u"விரைவில் முடிகிறது"},
    {Key::marketSectionBrowse, u"ZerudiZer-ஐ உலாவுக"},
    {Key::marketFeedEmptyAllTitle, u"இன்னும் உருப்படிகள் இல்லை"},
    {Key::marketFeedEmptyAllHint, u"வேறு வகையை முயற்சிக்கவும் அல்லது பின்னர் மீண்டும் வரவும்."},
    {Key::marketFeedEmptyListingsTitle, u"உங்கள் வடிப்பான்களுக்குப் பொருந்தும் பட்டியல்கள் இல்லை"},
    {Key::marketFeedEmptyListingsHint, u"வேறு வகையைத் தேர்ந்தெடுக்கவும் அல்லது விற்க/வாங்க என்பதை மாற்றவும்."},
    {Key::marketFeedEmptyAuctionsTitle, u"இப்போது நேரலை ஏலங்கள் இல்லை"},
    {Key::marketFeedEmptyAuctionsHint,
     u"விரைவில் மீண்டும் பாருங்கள் — அல்லது உங்கள் சொந்த ஏலத்தைத் தொடங்குங்கள்."},
    {Key::marketFeedEmptyVezazazevTitle, u"இன்னும் VezazAzev பட்டியல்கள் இல்லை"},
    {Key::marketFeedEmptyVezazazevHint,
     u"சரிபார்க்கப்பட்ட விற்பனையாளர்கள் இங்கே பதிவிடுவார்கள். விரைவில் மீண்டும் பாருங்கள்."},

    {Key::auctionNoBidsYet, u"இன்னும் ஏலக்கேள்விகள் இல்லை"},
    {Key::auctionBidderAnonymous, u"அநாமதேயர்"},
    {Key::auctionLeadingBadge, u"முன்னணியில்"},
    {Key::auctionWithdrawnLabel, u"திரும்பப் பெறப்பட்டது"},
    {Key::auctionAutoBidBadge, u"தானியங்கி"},

    {Key::profileEditButton, u"திருத்து"},
    {Key::profileSectionAccount, u"கணக்கு"},
    {Key::profileSectionAppearance, u"தோற்றம்"},
    {Key::profileSectionPreferences, u"விருப்பங்கள்"},
    {Key::profileRowNotifications, u"அறிவிப்புகள்"},
    {Key::profileRowNotificationsSummary, u"அரட்டைகள், Pactoras, AI எச்சரிக்கைகள்"},
    {Key::profileRowLanguage, u"மொழி"},
    {Key::profileThemeRowTitle, u"தீம்"},
    {Key::profileThemeSystem, u"சிஸ்டம்"},
    {Key::profileThemeLight, u"வெளிர்"},
    {Key::profileThemeDark, u"இருள்"},
    {Key::profileSignOut, u"வெளியேறு"},
    {Key::profileSignOutDialogTitle, u"வெளியேறு"},
    {Key::profileSignOutDialogBody, u"நிச்சயமாக வெளியேற விரும்புகிறீர்களா?"},
    {Key::commonCancel, u"ரத்துசெய்"},
    {Key::languagePickerTitle, u"மொழியைத் தேர்ந்தெடுக்கவும்"},
    {Key::languagePickerSearchHint, u"மொழிகளைத் தேடுக"},
    {Key::languagePickerEmpty, u"பொருந்தும் மொழிகள் இல்லை"},
    {Key::languagePickerSystemDefault, u"சிஸ்டம் இயல்புநிலை"},

    {Key::commonRetry, u"மீண்டும் முயல்க"},
    {Key::chatUnableToOpenFile, u"கோப்பைத் திறக்க முடியவில்லை"},

    {Key::comingSoonSuffix, u" · விரைவில் வருகிறது"},
    {Key::bidCountOne, u" ஏலக்கேள்வி"},
    {Key::bidCountOther, u" ஏலக்கேள்விகள்"},
    {Key::bidHistoryTitle, u"ஏல வரலாறு"},
    {Key::viewAllBidsBefore, u"அனைத்து "},
    {Key::viewAllBidsAfter, u" ஏலக்கேள்விகளையும் காண்க"},
    {Key::minIncrementLabel, u"குறைந்தபட்ச உயர்வு: %1"},
};

}  // namespace

// A const variable at namespace scope would normally have internal linkage; the extern declaration
// of textsTa in catalogue.h is what lets other translation units link to this one. Keep the name
// and type in step with that declaration. The array size N is deduced from the list, so adding or
// removing an entry needs no count to be updated, but the result has 78 slots whatever N is.
constinit const Table textsTa = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
