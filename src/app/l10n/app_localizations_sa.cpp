/*
 * Produces the Sanskrit table from a shorter list of texts, leaving common interface words in
 * English. Whatever the list omits must be a key that the commonWords level keeps, and makeTable
 * enforces this in both directions while compiling. A reader of the finished table cannot tell the
 * two sources apart, as each slot is a plain view of constant text.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// 50 entries suffice: of the 78 keys, 28 are kept in English (seven, one and twenty from the three
// key lists). Keeping works by whole key, not by word, so a text that mixes in "email" or "bids"
// still counts as translated and must be listed. With a count of 12, the viewAllBids pieces read
// "सर्वान् 12 bids पश्यतु".
constexpr Entry entries[] = {
    {Key::authEmailHint, u"स्वस्य email लिखतु"},
    {Key::authPasswordHint, u"स्वस्य password लिखतु"},
    {Key::authForgotPassword, u"गूढशब्दः विस्मृतः किम्?"},
    {Key::authNoAccount, u"भवतः खाता नास्ति किम्?"},

    {Key::homeSearchHint, u"वार्तालापान् अन्विष्यतु..."},
    {Key::homeTooltipNewPactora, u"नूतनः Pactora"},
    {Key::homeTooltipMyStore, u"मम आपणः"},
    {Key::homeTooltipCreateListing, u"सूचीं रचयतु"},
    {Key::homeDesktopSelectPaTitle, u"एकं Pactora चिनोतु"},
    {Key::homeDesktopSelectPaBody, u"वार्तालापं कालरेखां च द्रष्टुं सूच्याः एकं व्यवहारं चिनोतु।"},
    {Key::homeTabActive, u"सक्रियम्"},
    {Key::homeTabComplete, u"सम्पूर्णम्"},
    {Key::homeEmptyActive, u"सक्रियाणि वस्तूनि न सन्ति"},
    {Key::homeEmptyComplete, u"सम्पूर्णाः Pactora न सन्ति"},
    {Key::homeEmptySearchResults, u"किमपि फलं न प्राप्तम्"},
    {Key::homeStatPaid, u"दत्तम्"},
    {Key::homeStatProfit, u"लाभः"},
    {Key::homeStatSales, u"विक्रयः"},
    {Key::homeStatPurchases, u"क्रयः"},
    {Key::homeStatActive, u"सक्रियम्"},
    {Key::marketFeedPullToRetry, u"पुनः प्रयत्नाय अधः कर्षतु।"},

    {Key::marketSectionEndingSoon, u"शीघ्रं समाप्यमानम्"},
    {Key::marketSectionBrowse, u"ZERUDIZER अवलोकयतु"},
    {Key::marketFeedEmptyAllTitle, u"अद्यापि वस्तूनि न सन्ति"},
    {Key::marketFeedEmptyAllHint, u"अन्यं वर्गं प्रयततु अथवा पश्चात् पुनः आगच्छतु।"},
    {Key::marketFeedEmptyListingsTitle, u"भवतः शोधकैः सह काचित् सूची न मेलति"},
    {Key::marketFeedEmptyListingsHint, u"अन्यं वर्गं चिनोतु अथवा Sell/Buy परिवर्तयतु।"},
    {Key::marketFeedEmptyAuctionsTitle, u"इदानीं कोऽपि live auction नास्ति"},
    {Key::marketFeedEmptyAuctionsHint, u"शीघ्रं पुनः पश्यतु — अथवा स्वकीयं नीलामम् आरभताम्।"},
    {Key::marketFeedEmptyVezazazevTitle, u"अद्यापि VezazAzev सूचयः न सन्ति"},
    {Key::marketFeedEmptyVezazazevHint, u"प्रमाणिताः विक्रेतारः अत्र प्रकाशयन्ति। शीघ्रं पुनः पश्यतु।"},

    {Key::auctionNoBidsYet, u"अद्यापि कोऽपि bid नास्ति"},

    {Key::profileEditButton, u"सम्पादयतु"},
    {Key::profileSectionAccount, u"खाता"},
    {Key::profileSectionAppearance, u"रूपम्"},
    {Key::profileSectionPreferences, u"अभिरुचयः"},
    {Key::profileRowNotifications, u"सूचनाः"},
    {Key::profileRowNotificationsSummary, u"वार्तालापाः, Pactoras, AI सूचनाः"},
    {Key::profileRowLanguage, u"भाषा"},
    {Key::profileSignOutDialogBody, u"किं भवान् निश्चयेन sign out कर्तुम् इच्छति?"},
    {Key::commonCancel, u"निरस्यतु"},
    {Key::languagePickerTitle, u"भाषां चिनोतु"},
    {Key::languagePickerSearchHint, u"भाषाः अन्विष्यतु"},
    {Key::languagePickerEmpty, u"काचिदपि भाषा न मेलति"},

    {Key::commonRetry, u"पुनः प्रयततु"},
    {Key::chatUnableToOpenFile, u"File उद्घाटयितुं न शक्यते"},

    {Key::comingSoonSuffix, u" · शीघ्रम् आगमिष्यति"},
    {Key::viewAllBidsBefore, u"सर्वान् "},
    {Key::viewAllBidsAfter, u" bids पश्यतु"},
    {Key::minIncrementLabel, u"न्यूनतमा वृद्धिः: %1"},
};

}  // namespace

// commonWords takes in the two lower levels as well, so navAirspace and the brand names come from
// english too. Lowering it to airspace would leave twenty slots null, and the build would stop at
// the first of them, authSignIn in slot 3. To translate a single kept word, adding an entry is not
// enough: the key must also stop being kept at this level.
constinit const Table textsSa = makeTable(entries, english, KeptInEnglish::commonWords);

}  // namespace vornex::l10n
