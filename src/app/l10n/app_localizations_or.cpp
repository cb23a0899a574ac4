/*
 * Builds the Odia text table while compiling, so nothing is merged or allocated at run time. Each
 * entry pairs a key with its wording; makeTable puts that wording in the slot numbered by the key,
 * then fills the slots of the keys kept in English from the english table. The entry list stays
 * private to this translation unit, and only the finished table is visible outside it. The table
 * holds views, not copies, which is sound because the strings behind them are literals that live
 * as long as the program.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// There are 71 entries: the 78 keys less the seven in brandsAndErrorsKeys. bidCountOne and
// bidCountOther carry the same wording, yet both must be present, since neither is kept in English
// at this level. The spaces at the edges of the joined pieces matter: with a count of 5, the two
// viewAllBids pieces give "ସମସ୍ତ 5 ଡାକ ଦେଖନ୍ତୁ", and without those spaces the number would run
// into the words.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"ଆପଣଙ୍କ ଇମେଲ୍ ଲେଖନ୍ତୁ"},
    {Key::authPasswordHint,
     u"ଆପଣଙ୍କ ପାସ୍‌ୱାର୍ଡ ଲେଖନ୍ତୁ"},
    {Key::authForgotPassword, u"ପାସ୍‌ୱାର୍ଡ ଭୁଲିଗଲେ?"},
    {Key::authSignIn, u"ସାଇନ୍ ଇନ୍ କରନ୍ତୁ"},
    {Key::authNoAccount, u"ଆକାଉଣ୍ଟ ନାହିଁ କି?"},
    {Key::authSignUp, u"ସାଇନ୍ ଅପ୍ କରନ୍ତୁ"},

    {Key::navAcademy, u"ଏକାଡେମୀ"},
    {Key::navAirspace, u"ଆକାଶସୀମା"},
    {Key::homeAppBarAcademy, u"ଏକାଡେମୀ"},
    {Key::homeAppBarProfile, u"ପ୍ରୋଫାଇଲ୍"},
    {Key::homeSearchHint, u"ଚାଟ୍ ଖୋଜନ୍ତୁ..."},
    {Key::homeTooltipNewPactora, u"ନୂଆ Pactora"},
    {Key::homeTooltipMyStore, u"ମୋ ଷ୍ଟୋର୍"},
    {Key::homeTooltipCreateListing, u"ଲିଷ୍ଟିଂ ତିଆରି କରନ୍ତୁ"},
    {Key::homeDesktopSelectPaTitle, u"ଏକ Pactora ବାଛନ୍ତୁ"},
    {Key::homeDesktopSelectPaBody, u"ଚାଟ୍ ଓ ଟାଇମଲାଇନ୍ ଦେଖିବା ପାଇଁ ତାଲିକାରୁ ଏକ କାରବାର ବାଛନ୍ତୁ।"},
    {Key::homeTabActive, u"ସକ୍ରିୟ"},
    {Key::homeTabComplete, u"ସମ୍ପୂର୍ଣ୍ଣ"},
    {Key::homeEmptyActive, u"କୌଣସି ସକ୍ରିୟ ଆଇଟମ୍ ନାହିଁ"},
    {Key::homeEmptyComplete, u"କୌଣସି ସମ୍ପୂର୍ଣ୍ଣ Pactora ନାହିଁ"},
    {Key::homeEmptySearchResults, u"କୌଣସି ଫଳାଫଳ ମିଳିଲା ନାହିଁ"},
    {Key::homeStatPaid, u"ପଇଠ"},
    {Key::homeStatProfit, u"ଲାଭ"},
    {Key::homeStatSales, u"ବିକ୍ରି"},
    {Key::homeStatPurchases, u"କ୍ରୟ"},
    {Key::homeStatActive, u"ସକ୍ରିୟ"},
    {Key::homeMenuSettings, u"ସେଟିଂସ୍"},
    {Key::marketFeedPullToRetry, u"ପୁଣି ଚେଷ୍ଟା କରିବାକୁ ତଳକୁ ଟାଣନ୍ତୁ।"},

    {Key::marketSectionEndingSoon, u"ଶୀଘ୍ର ଶେଷ ହେଉଛି"},
    {Key::marketSectionBrowse, u"ZERUDIZER ବ୍ରାଉଜ୍ କରନ୍ତୁ"},
    {Key::marketFeedEmptyAllTitle, u"ଏପର୍ଯ୍ୟନ୍ତ କୌଣସି ଆଇଟମ୍ ନାହିଁ"},
    {Key::marketFeedEmptyAllHint, u"ଅନ୍ୟ ଏକ ବର୍ଗ ଚେଷ୍ଟା କରନ୍ତୁ କିମ୍ବା ପରେ ପୁଣି ଆସନ୍ତୁ।"},
    {Key::marketFeedEmptyListingsTitle, u"ଆପଣଙ୍କ ଫିଲ୍ଟର ସହ କୌଣସି ଲିଷ୍ଟିଂ ମେଳ ଖାଉନାହିଁ"},
    {Key::marketFeedEmptyListingsHint, u"ଅନ୍ୟ ଏକ ବର୍ଗ ବାଛନ୍ତୁ କିମ୍ବା ବିକ୍ରି/କିଣା ବଦଳାନ୍ତୁ।"},
    {Key::marketFeedEmptyAuctionsTitle, u"ବର୍ତ୍ତମାନ କୌଣସି ଲାଇଭ୍ ନିଲାମ ନାହିଁ"},
    {Key::marketFeedEmptyAuctionsHint, u"ଶୀଘ୍ର ପୁଣି ଦେଖନ୍ତୁ — କିମ୍ବା ନିଜର ନିଲାମ ଆରମ୍ଭ କରନ୍ତୁ।"},
    {Key::marketFeedEmptyVezazazevTitle, u"ଏପର୍ଯ୍ୟନ୍ତ କୌଣସି VezazAzev ଲିଷ୍ଟିଂ ନାହିଁ"},
    {Key::marketFeedEmptyVezazazevHint, u"ଯାଞ୍ଚ ହୋଇଥିବା ବିକ୍ରେତାମାନେ ଏଠାରେ ପୋଷ୍ଟ କରନ୍ତି। ଶୀଘ୍ର ପୁଣି ଦେଖନ୍ତୁ।"},

    {Key::auctionNoBidsYet, u"ଏପର୍ଯ୍ୟନ୍ତ କୌଣସି ଡାକ ନାହିଁ"},
    {Key::auctionBidderAnonymous, u"ଅଜ୍ଞାତ"},
    {Key::auctionLeadingBadge, u"ଆଗରେ"},
    {Key::auctionWithdrawnLabel, u"ପ୍ରତ୍ୟାହୃତ"},
    {Key::auctionAutoBidBadge, u"ଅଟୋ"},

    {Key::profileEditButton, u"ସମ୍ପାଦନା"},
    {Key::profileSectionAccount, u"ଆକାଉଣ୍ଟ"},
    {Key::profileSectionAppearance, u"ଦୃଶ୍ୟ"},
    {Key::profileSectionPreferences, u"ପସନ୍ଦ"},
    {Key::profileRowNotifications, u"ବିଜ୍ଞପ୍ତି"},
    {Key::profileRowNotificationsSummary, u"ଚାଟ୍, Pactoras, AI ସତର୍କତା"},
    {Key::profileRowLanguage, u"ଭାଷା"},
    {Key::profileThemeRowTitle, u"ଥିମ୍"},
    {Key::profileThemeSystem, u"ସିଷ୍ଟମ୍"},
    {Key::profileThemeLight, u"ଲାଇଟ୍"},
    {Key::profileThemeDark, u"ଡାର୍କ"},
    {Key::profileSignOut, u"ସାଇନ୍ ଆଉଟ୍ କରନ୍ତୁ"},
    {Key::profileSignOutDialogTitle, u"ସାଇନ୍ ଆଉଟ୍ କରନ୍ତୁ"},
    {Key::profileSignOutDialogBody, u"ଆପଣ ନିଶ୍ଚିତ ଭାବେ ସାଇନ୍ ଆଉଟ୍ କରିବାକୁ ଚାହାଁନ୍ତି କି?"},
    {Key::commonCancel, u"ବାତିଲ୍"},
    {Key::languagePickerTitle, u"ଭାଷା ବାଛନ୍ତୁ"},
    {Key::languagePickerSearchHint, u"ଭାଷା ଖୋଜନ୍ତୁ"},
    {Key::languagePickerEmpty, u"କୌଣସି ଭାଷା ମେଳ ଖାଉନାହିଁ"},
    {Key::languagePickerSystemDefault, u"ସିଷ୍ଟମ୍ ଡିଫଲ୍ଟ"},

    {Key::commonRetry, u"ପୁଣି ଚେଷ୍ଟା କରନ୍ତୁ"},
    {Key::chatUnableToOpenFile, u"ଫାଇଲ୍ ଖୋଲିହେଲା ନାହିଁ"},

    {Key::comingSoonSuffix, u" · ଶୀଘ୍ର ଆସୁଛି"},
    {Key::bidCountOne, u" ଡାକ"},
    {Key::bidCountOther, u" ଡାକ"},
    {Key::bidHistoryTitle, u"ଡାକ ଇତିହାସ"},
    {Key::viewAllBidsBefore, u"ସମସ୍ତ "},
    {Key::viewAllBidsAfter, u" ଡାକ ଦେଖନ୍ତୁ"},
    {Key::minIncrementLabel, u"ସର୍ବନିମ୍ନ ବୃଦ୍ଧି: %1"},
};

}  // namespace

// The level has to agree with the list above. At brandsAndErrors, navAirspace counts as
// translated, so its entry is accepted; at airspace the same entry would stop the build with "a
// key kept in English has a text". constinit rules out start-up initialisation, so static
// initialisers elsewhere can read the table and find it already filled.
constinit const Table textsOr = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
