/*
 * Supplies the Konkani interface text, in Devanagari, as one constant table named textsKok. It
 * covers fewer keys than the Hindi or Marathi lists: sign-in and sign-up labels, theme names and
 * bid counts, among others, have no row. `english` and KeptInEnglish::commonWords are passed to
 * makeTable with the rows.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// English words inside the sentences, such as "email", "password", "Listing" and "Sell/Buy", are
// part of the translation and not leftovers to be filled in. viewAllBidsAfter follows the same
// style and starts with a space, so around the number 12 the two halves read "सगळे 12 bids पळयात".
// Sentences here end in a full stop, where the Hindi rows use a danda.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"तुमचो email घालात"},
    {Key::authPasswordHint, u"तुमचो password घालात"},
    {Key::authForgotPassword, u"password विसरलो?"},
    {Key::authNoAccount, u"खातें ना?"},

    {Key::homeSearchHint, u"चॅट सोदात..."},
    {Key::homeTooltipNewPactora, u"नवो Pactora"},
    {Key::homeTooltipMyStore, u"म्हजो Store"},
    {Key::homeTooltipCreateListing, u"Listing तयार करात"},
    {Key::homeDesktopSelectPaTitle, u"एक Pactora वेंचात"},
    {Key::homeDesktopSelectPaBody, u"चॅट आनी टायमलायन पळोवपाक वळेरेंतल्यान एक व्यवहार वेंचात."},
    {Key::homeTabActive, u"सक्रीय"},
    {Key::homeTabComplete, u"पुराय"},
    {Key::homeEmptyActive, u"सक्रीय वस्तू नात"},
    {Key::homeEmptyComplete, u"पुराय जाल्ले Pactora नात"},
    {Key::homeEmptySearchResults, u"कसलोच परिणाम मेळ्ळो ना"},
    {Key::homeStatPaid, u"भरिल्लें"},
    {Key::homeStatProfit, u"फायदो"},
    {Key::homeStatSales, u"विक्री"},
    {Key::homeStatPurchases, u"खरेदी"},
    {Key::homeStatActive, u"सक्रीय"},
    {Key::marketFeedPullToRetry, u"परतून यत्न करपाक सकयल ओडात."},

    {Key::marketSectionEndingSoon, u"बेगोबेग सोंपता"},
    {Key::marketSectionBrowse, u"ZERUDIZER ब्राउज करात"},
    {Key::marketFeedEmptyAllTitle, u"अजून वस्तू नात"},
    {Key::marketFeedEmptyAllHint, u"दुसरो वर्ग यत्न करात वा मागीर परत येयात."},
    {Key::marketFeedEmptyListingsTitle, u"तुमच्या फिल्टरांक जुळपी Listing ना"},
    {Key::marketFeedEmptyListingsHint, u"दुसरो वर्ग वेंचात वा Sell/Buy बदलात."},
    {Key::marketFeedEmptyAuctionsTitle, u"आतां एकूय live auction ना"},
    {Key::marketFeedEmptyAuctionsHint, u"बेगोबेग परत पळयात — वा तुमचो स्वताचो लिलांव सुरू करात."},
    {Key::marketFeedEmptyVezazazevTitle, u"अजून VezazAzev Listing नात"},
    {Key::marketFeedEmptyVezazazevHint, u"पडताळिल्ले विकपी हांगा पोस्ट करतात. बेगोबेग परत पळयात."},

    {Key::auctionNoBidsYet, u"अजून एकूय bid ना"},

    {Key::profileEditButton, u"बदल करात"},
    {Key::profileSectionAccount, u"खातें"},
    {Key::profileSectionAppearance, u"रूप"},
    {Key::profileSectionPreferences, u"आवडी"},
    {Key::profileRowNotifications, u"सूचोवण्यो"},
    {Key::profileRowNotificationsSummary, u"चॅट, Pactoras, AI सूचोवण्यो"},
    {Key::profileRowLanguage, u"भास"},
    {Key::profileSignOutDialogBody, u"तुमकां खरेंच sign out करपाचें आसा?"},
    {Key::commonCancel, u"रद्द करात"},
    {Key::languagePickerTitle, u"भास वेंचात"},
    {Key::languagePickerSearchHint, u"भासो सोदात"},
    {Key::languagePickerEmpty, u"खंयचीच भास जुळना"},

    {Key::commonRetry, u"परतून यत्न करात"},
    {Key::chatUnableToOpenFile, u"File उगडूंक जायना"},

    {Key::comingSoonSuffix, u" · बेगोबेग येता"},
    {Key::viewAllBidsBefore, u"सगळे "},
    {Key::viewAllBidsAfter, u" bids पळयात"},
    {Key::minIncrementLabel, u"किमान वाड: %1"},
};

}  // namespace

// The commonWords choice is shared with the Kashmiri, Meitei and Nepali tables, whose lists hold
// exactly the same keys as this one. If a row is added here for a key the four leave out, such as
// authSignIn, check whether this argument still fits the list.
constinit const Table textsKok = makeTable(entries, english, KeptInEnglish::commonWords);

}  // namespace vornex::l10n
