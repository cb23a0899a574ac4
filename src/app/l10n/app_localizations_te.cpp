/*
 * Creates the Telugu table in the compiler from a list of key and text pairs. makeTable rejects a
 * repeated key, an empty text, a text for a key kept in English and a translated key without a
 * text, then returns an array with one view per key. Since a successful build implies those checks
 * passed, code that indexes the table with a real key gets a text and needs no fallback of its
 * own. Key::count is not such a key: it equals the array size and lies one past the end.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

constexpr Entry entries[] = {
    {Key::authEmailHint,
     u"మీ ఈమెయిల్‌ను నమోదు చేయండి"},
    {Key::authPasswordHint,
     u"మీ పాస్‌వర్డ్‌ను నమోదు చేయండి"},
    {Key::authForgotPassword, u"పాస్‌వర్డ్ మర్చిపోయారా?"},
    {Key::authSignIn, u"సైన్ ఇన్ చేయండి"},
    {Key::authNoAccount, u"ఖాతా లేదా?"},
    {Key::authSignUp, u"సైన్ అప్ చేయండి"},

    {Key::navAcademy, u"అకాడమీ"},
    {Key::navAirspace, u"గగనతలం"},
    {Key::homeAppBarAcademy, u"అకాడమీ"},
    {Key::homeAppBarProfile, u"ప్రొఫైల్"},
    {Key::homeSearchHint, u"చాట్‌లను వెతకండి..."},
    {Key::homeTooltipNewPactora, u"కొత్త Pactora"},
    {Key::homeTooltipMyStore, u"నా స్టోర్"},
    {Key::homeTooltipCreateListing,
     u"లిస్టింగ్‌ను సృష్టించండి"},
    {Key::homeDesktopSelectPaTitle, u"ఒక Pactoraను ఎంచుకోండి"},
    {Key::homeDesktopSelectPaBody,
     u"చాట్ మరియు టైమ్‌లైన్ చూడటానికి "
     u"జాబితా "
     u"నుండి "
     u"ఒక "
     u"లావాదేవీని "
     u"ఎంచుకోండి."},
    {Key::homeTabActive, u"యాక్టివ్"},
    {Key::homeTabComplete, u"పూర్తయినవి"},
    {Key::homeEmptyActive, u"యాక్టివ్ అంశాలు లేవు"},
    {Key::homeEmptyComplete, u"పూర్తయిన Pactoras లేవు"},
    {Key::homeEmptySearchResults, u"ఫలితాలు ఏవీ కనుగొనబడలేదు"},
    {Key::homeStatPaid, u"చెల్లించినవి"},
    {Key::homeStatProfit, u"లాభం"},
    {Key::homeStatSales, u"అమ్మకాలు"},
    {Key::homeStatPurchases, u"కొనుగోళ్లు"},
    {Key::homeStatActive, u"యాక్టివ్"},
    {Key::homeMenuSettings, u"సెట్టింగ్‌లు"},
    {Key::marketFeedPullToRetry, u"మళ్లీ ప్రయత్నించడానికి కిందికి లాగండి."},

    {Key::marketSectionEndingSoon, u"త్వరలో ముగుస్తున్నవి"},
    {Key::marketSectionBrowse, u"ZerudiZerను బ్రౌజ్ చేయండి"},
    {Key::marketFeedEmptyAllTitle, u"ఇంకా అంశాలు లేవు"},
    {Key::marketFeedEmptyAllHint, u"వేరే వర్గాన్ని ప్రయత్నించండి లేదా తర్వాత మళ్లీ రండి."},
    {Key::marketFeedEmptyListingsTitle,
     u"మీ ఫిల్టర్‌లకు సరిపోయే "
     u"లిస్టింగ్‌లు "
     u"లేవు"},
    {Key::marketFeedEmptyListingsHint, u"వేరే వర్గాన్ని ఎంచుకోండి లేదా అమ్మకం/కొనుగోలు మార్చండి."},
    {Key::marketFeedEmptyAuctionsTitle, u"ప్రస్తుతం లైవ్ వేలాలు లేవు"},
    {Key::marketFeedEmptyAuctionsHint, u"త్వరలో మళ్లీ చూడండి — లేదా మీ స్వంత వేలం ప్రారంభించండి."},
    {Key::marketFeedEmptyVezazazevTitle,
     u"ఇంకా VezazAzev లిస్టింగ్‌లు లేవు"},
    {Key::marketFeedEmptyVezazazevHint, u"ధృవీకరించబడిన విక్రేతలు ఇక్కడ పోస్ట్ చేస్తారు. త్వరలో మళ్లీ చూడండి."},

    {Key::auctionNoBidsYet, u"ఇంకా బిడ్‌లు లేవు"},
    {Key::auctionBidderAnonymous, u"అజ్ఞాత వ్యక్తి"},
    {Key::auctionLeadingBadge, u"ముందంజలో"},
    {Key::auctionWithdrawnLabel, u"ఉపసంహరించబడింది"},
    {Key::auctionAutoBidBadge, u"ఆటో"},

    {Key::profileEditButton, u"సవరించు"},
    {Key::profileSectionAccount, u"ఖాతా"},
    {Key::profileSectionAppearance, u"రూపం"},
    {Key::profileSectionPreferences, u"ప్రాధాన్యతలు"},
    {Key::profileRowNotifications, u"నోటిఫికేషన్‌లు"},
    {Key::profileRowNotificationsSummary,
     u"చాట్‌లు, Pactoras, AI హెచ్చరికలు"},
    {Key::profileRowLanguage, u"భాష"},
    {Key::profileThemeRowTitle, u"థీమ్"},
    {Key::profileThemeSystem, u"సిస్టమ్"},
    {Key::profileThemeLight, u"లైట్"},
    {Key::profileThemeDark, u"డార్క్"},
    {Key::profileSignOut, u"సైన్ అవుట్ చేయండి"},
    {Key::profileSignOutDialogTitle, u"సైన్ అవుట్ చేయండి"},
    {Key::profileSignOutDialogBody, u"మీరు ఖచ్చితంగా సైన్ అవుట్ చేయాలనుకుంటున్నారా?"},
    {Key::commonCancel, u"రద్దు చేయండి"},
    {Key::languagePickerTitle, u"భాషను ఎంచుకోండి"},
    {Key::languagePickerSearchHint, u"భాషలను వెతకండి"},
    {Key::languagePickerEmpty, u"సరిపోలే భాషలు లేవు"},
    {Key::languagePickerSystemDefault, u"సిస్టమ్ డిఫాల్ట్"},

    {Key::commonRetry, u"మళ్లీ ప్రయత్నించండి"},
    {Key::chatUnableToOpenFile,
     u"ఫైల్‌ను తెరవడం సాధ్యం కాలేదు"},

    {Key::comingSoonSuffix, u" · త్వరలో వస్తోంది"},
    {Key::bidCountOne, u" బిడ్"},
    {Key::bidCountOther, u" బిడ్‌లు"},
    {Key::bidHistoryTitle, u"బిడ్ చరిత్ర"},
    {Key::viewAllBidsBefore, u"అన్ని "},
    {Key::viewAllBidsAfter, u" బిడ్‌లను చూడండి"},
    {Key::minIncrementLabel, u"కనీస పెంపు: %1"},
};

}  // namespace

// The arguments divide the keys between them: 71 come from entries and seven from english. Those
// seven are copied views, so they point at the same characters as the English table, and a change
// to that wording reaches this table at the next build without an edit here.
constinit const Table textsTe = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
