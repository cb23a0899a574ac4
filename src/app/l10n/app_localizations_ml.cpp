/*
 * Supplies the Malayalam interface text as one constant table, textsMl. Rows of Key and UTF-16
 * text stay private to the file; makeTable takes them with `english` and yields the object that is
 * meant for use elsewhere. Everything is settled at compile time, so there is no load step to call
 * first and no failure to handle at run time.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

constexpr Entry entries[] = {
    {Key::authEmailHint, u"നിങ്ങളുടെ ഇമെയിൽ നൽകുക"},
    {Key::authPasswordHint,
     u"നിങ്ങളുടെ പാസ്‌വേഡ് നൽകുക"},
    {Key::authForgotPassword, u"പാസ്‌വേഡ് മറന്നോ?"},
    {Key::authSignIn, u"സൈൻ ഇൻ ചെയ്യുക"},
    {Key::authNoAccount, u"അക്കൗണ്ട് ഇല്ലേ?"},
    {Key::authSignUp, u"സൈൻ അപ്പ് ചെയ്യുക"},

    {Key::navAcademy, u"അക്കാദമി"},
    {Key::homeAppBarAcademy, u"അക്കാദമി"},
    {Key::homeAppBarProfile, u"പ്രൊഫൈൽ"},
    {Key::homeSearchHint, u"ചാറ്റുകൾ തിരയുക..."},
    {Key::homeTooltipNewPactora, u"പുതിയ Pactora"},
    {Key::homeTooltipMyStore, u"എന്റെ സ്റ്റോർ"},
    {Key::homeTooltipCreateListing, u"ലിസ്റ്റിംഗ് സൃഷ്ടിക്കുക"},
    {Key::homeDesktopSelectPaTitle, u"ഒരു Pactora തിരഞ്ഞെടുക്കുക"},
    {Key::homeDesktopSelectPaBody, u"ചാറ്റും ടൈംലൈനും കാണാൻ ലിസ്റ്റിൽ നിന്ന് ഒരു ഇടപാട് തിരഞ്ഞെടുക്കുക."},
    {Key::homeTabActive, u"സജീവം"},
    {Key::homeTabComplete, u"പൂർത്തിയായി"},
    {Key::homeEmptyActive, u"സജീവമായ ഇനങ്ങളൊന്നുമില്ല"},
    {Key::homeEmptyComplete, u"പൂർത്തിയായ Pactora-കളൊന്നുമില്ല"},
    {Key::homeEmptySearchResults, u"ഫലങ്ങളൊന്നും കണ്ടെത്തിയില്ല"},
    {Key::homeStatPaid, u"അടച്ചത്"},
    {Key::homeStatProfit, u"ലാഭം"},
    {Key::homeStatSales, u"വിൽപ്പന"},
    {Key::homeStatPurchases, u"വാങ്ങലുകൾ"},
    {Key::homeStatActive, u"സജീവം"},
    {Key::homeMenuSettings, u"ക്രമീകരണങ്ങൾ"},
    {Key::marketFeedPullToRetry, u"വീണ്ടും ശ്രമിക്കാൻ താഴേക്ക് വലിക്കുക."},

    {Key::marketSectionEndingSoon, u"ഉടൻ അവസാനിക്കുന്നു"},
    {Key::marketSectionBrowse, u"ZerudiZer ബ്രൗസ് ചെയ്യുക"},
    {Key::marketFeedEmptyAllTitle, u"ഇതുവരെ ഇനങ്ങളൊന്നുമില്ല"},
    {Key::marketFeedEmptyAllHint, u"മറ്റൊരു വിഭാഗം പരീക്ഷിക്കുക അല്ലെങ്കിൽ പിന്നീട് വീണ്ടും വരിക."},
    {Key::marketFeedEmptyListingsTitle, u"നിങ്ങളുടെ ഫിൽട്ടറുകളുമായി പൊരുത്തപ്പെടുന്ന ലിസ്റ്റിംഗുകളൊന്നുമില്ല"},
    {Key::marketFeedEmptyListingsHint, u"മറ്റൊരു വിഭാഗം തിരഞ്ഞെടുക്കുക അല്ലെങ്കിൽ വിൽക്കുക/വാങ്ങുക മാറ്റുക."},
    {Key::marketFeedEmptyAuctionsTitle, u"ഇപ്പോൾ തത്സമയ ലേലങ്ങളൊന്നുമില്ല"},
    {Key::marketFeedEmptyAuctionsHint, u"ഉടൻ വീണ്ടും നോക്കുക — അല്ലെങ്കിൽ സ്വന്തമായി ഒന്ന് ആരംഭിക്കുക."},
    {Key::marketFeedEmptyVezazazevTitle, u"ഇതുവരെ VezazAzev ലിസ്റ്റിംഗുകളൊന്നുമില്ല"},
    {Key::marketFeedEmptyVezazazevHint,
     u"പരിശോധിച്ചുറപ്പിച്ച വിൽപ്പനക്കാർ ഇവിടെ പോസ്റ്റ് ചെയ്യുന്നു. ഉടൻ വീണ്ടും നോക്കുക."},

    {Key::auctionNoBidsYet, u"ഇതുവരെ ബിഡുകളൊന്നുമില്ല"},
    {Key::auctionBidderAnonymous, u"അജ്ഞാതൻ"},
    {Key::auctionLeadingBadge, u"മുന്നിൽ"},
    {Key::auctionWithdrawnLabel, u"പിൻവലിച്ചു"},
    {Key::auctionAutoBidBadge, u"ഓട്ടോ"},

    {Key::profileEditButton, u"എഡിറ്റ്"},
    {Key::profileSectionAccount, u"അക്കൗണ്ട്"},
    {Key::profileSectionAppearance, u"രൂപഭാവം"},
    {Key::profileSectionPreferences, u"മുൻഗണനകൾ"},
    {Key::profileRowNotifications, u"അറിയിപ്പുകൾ"},
    {Key::profileRowNotificationsSummary, u"ചാറ്റുകൾ, Pactoras, AI മുന്നറിയിപ്പുകൾ"},
    {Key::profileRowLanguage, u"ഭാഷ"},
    {Key::profileThemeRowTitle, u"തീം"},
    {Key::profileThemeSystem, u"സിസ്റ്റം"},
    {Key::profileThemeLight, u"ലൈറ്റ്"},
    {Key::profileThemeDark, u"ഡാർക്ക്"},
    {Key::profileSignOut, u"സൈൻ ഔട്ട് ചെയ്യുക"},
    {Key::profileSignOutDialogTitle, u"സൈൻ ഔട്ട് ചെയ്യുക"},
    {Key::profileSignOutDialogBody, u"നിങ്ങൾക്ക് സൈൻ ഔട്ട് ചെയ്യണമെന്ന് ഉറപ്പാണോ?"},
    {Key::commonCancel, u"റദ്ദാക്കുക"},
    {Key::languagePickerTitle, u"ഭാഷ തിരഞ്ഞെടുക്കുക"},
    {Key::languagePickerSearchHint, u"ഭാഷകൾ തിരയുക"},
    {Key::languagePickerEmpty, u"പൊരുത്തപ്പെടുന്ന ഭാഷകളൊന്നുമില്ല"},
    {Key::languagePickerSystemDefault, u"സിസ്റ്റം ഡിഫോൾട്ട്"},

    {Key::commonRetry, u"വീണ്ടും ശ്രമിക്കുക"},
    {Key::chatUnableToOpenFile, u"ഫയൽ തുറക്കാനായില്ല"},

    {Key::comingSoonSuffix, u" · ഉടൻ വരുന്നു"},
    {Key::bidCountOne, u" ബിഡ്"},
    {Key::bidCountOther, u" ബിഡുകൾ"},
    {Key::bidHistoryTitle, u"ബിഡ് ചരിത്രം"},
    {Key::viewAllBidsBefore, u"എല്ലാ "},
    {Key::viewAllBidsAfter, u" ബിഡുകളും കാണുക"},
    {Key::minIncrementLabel, u"കുറഞ്ഞ വർദ്ധന: %1"},
};

}  // namespace

// The array is passed by its own name, with no separate length, so makeTable takes in added rows
// without an edit on this line. The third argument does need attention: airspace is used by the
// lists that have no navAirspace row, this one included, so adding that row calls for a fresh look
// at the choice. constinit only demands constant initialisation; it is the const beside it that
// prevents later writes to the table.
constinit const Table textsMl = makeTable(entries, english, KeptInEnglish::airspace);

}  // namespace vornex::l10n
