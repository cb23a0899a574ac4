/*
 * Supplies the Kannada interface text as one constant table. The private rows are handed to
 * makeTable along with `english`, and the finished result is published as textsKn. Its keys are
 * the same as in the Malayalam and Marathi lists, so a key added to one of the three is worth
 * checking in the other two. Product names such as Pactora and VezazAzev stay in Latin letters
 * inside the Kannada sentences.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

constexpr Entry entries[] = {
    {Key::authEmailHint, u"ನಿಮ್ಮ ಇಮೇಲ್ ನಮೂದಿಸಿ"},
    {Key::authPasswordHint,
     u"ನಿಮ್ಮ ಪಾಸ್‌ವರ್ಡ್ ನಮೂದಿಸಿ"},
    {Key::authForgotPassword, u"ಪಾಸ್‌ವರ್ಡ್ ಮರೆತಿರಾ?"},
    {Key::authSignIn, u"ಸೈನ್ ಇನ್ ಮಾಡಿ"},
    {Key::authNoAccount, u"ಖಾತೆ ಇಲ್ಲವೇ?"},
    {Key::authSignUp, u"ಸೈನ್ ಅಪ್ ಮಾಡಿ"},

    {Key::navAcademy, u"ಅಕಾಡೆಮಿ"},
    {Key::homeAppBarAcademy, u"ಅಕಾಡೆಮಿ"},
    {Key::homeAppBarProfile, u"ಪ್ರೊಫೈಲ್"},
    {Key::homeSearchHint, u"ಚಾಟ್‌ಗಳನ್ನು ಹುಡುಕಿ..."},
    {Key::homeTooltipNewPactora, u"ಹೊಸ Pactora"},
    {Key::homeTooltipMyStore, u"ನನ್ನ ಸ್ಟೋರ್"},
    {Key::homeTooltipCreateListing, u"ಲಿಸ್ಟಿಂಗ್ ರಚಿಸಿ"},
    {Key::homeDesktopSelectPaTitle, u"ಒಂದು Pactora ಆಯ್ಕೆಮಾಡಿ"},
    {Key::homeDesktopSelectPaBody,
     u"ಚಾಟ್ ಮತ್ತು ಟೈಮ್‌ಲೈನ್ ನೋಡಲು "
     u"ಪಟ್ಟಿಯಿಂದ "
     u"ಒಂದು "
     u"ವಹಿವಾಟನ್ನು "
     u"ಆಯ್ಕೆಮಾಡಿ."},
    {Key::homeTabActive, u"ಸಕ್ರಿಯ"},
    {Key::homeTabComplete, u"ಪೂರ್ಣಗೊಂಡಿದೆ"},
    {Key::homeEmptyActive, u"ಯಾವುದೇ ಸಕ್ರಿಯ ಐಟಂಗಳಿಲ್ಲ"},
    {Key::homeEmptyComplete, u"ಯಾವುದೇ ಪೂರ್ಣಗೊಂಡ Pactora ಗಳಿಲ್ಲ"},
    {Key::homeEmptySearchResults, u"ಯಾವುದೇ ಫಲಿತಾಂಶಗಳು ಸಿಗಲಿಲ್ಲ"},
    {Key::homeStatPaid, u"ಪಾವತಿಸಲಾಗಿದೆ"},
    {Key::homeStatProfit, u"ಲಾಭ"},
    {Key::homeStatSales, u"ಮಾರಾಟ"},
    {Key::homeStatPurchases, u"ಖರೀದಿಗಳು"},
    {Key::homeStatActive, u"ಸಕ್ರಿಯ"},
    {Key::homeMenuSettings, u"ಸೆಟ್ಟಿಂಗ್‌ಗಳು"},
    {Key::marketFeedPullToRetry, u"ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಲು ಕೆಳಗೆ ಎಳೆಯಿರಿ."},

    {Key::marketSectionEndingSoon, u"ಶೀಘ್ರದಲ್ಲೇ ಮುಕ್ತಾಯ"},
    {Key::marketSectionBrowse, u"ZerudiZer ಬ್ರೌಸ್ ಮಾಡಿ"},
    {Key::marketFeedEmptyAllTitle, u"ಇನ್ನೂ ಯಾವುದೇ ಐಟಂಗಳಿಲ್ಲ"},
    {Key::marketFeedEmptyAllHint, u"ಬೇರೆ ವರ್ಗವನ್ನು ಪ್ರಯತ್ನಿಸಿ ಅಥವಾ ನಂತರ ಮತ್ತೆ ಬನ್ನಿ."},
    {Key::marketFeedEmptyListingsTitle,
     u"ನಿಮ್ಮ ಫಿಲ್ಟರ್‌ಗಳಿಗೆ ಹೊಂದುವ "
     u"ಯಾವುದೇ "
     u"ಲಿಸ್ಟಿಂಗ್‌ಗಳಿಲ್ಲ"},
    {Key::marketFeedEmptyListingsHint, u"ಬೇರೆ ವರ್ಗವನ್ನು ಆರಿಸಿ ಅಥವಾ ಮಾರಾಟ/ಖರೀದಿ ಬದಲಿಸಿ."},
    {Key::marketFeedEmptyAuctionsTitle, u"ಸದ್ಯಕ್ಕೆ ಯಾವುದೇ ಲೈವ್ ಹರಾಜುಗಳಿಲ್ಲ"},
    {Key::marketFeedEmptyAuctionsHint, u"ಶೀಘ್ರದಲ್ಲೇ ಮತ್ತೆ ನೋಡಿ — ಅಥವಾ ನಿಮ್ಮದೇ ಹರಾಜು ಪ್ರಾರಂಭಿಸಿ."},
    {Key::marketFeedEmptyVezazazevTitle,
     u"ಇನ್ನೂ ಯಾವುದೇ VezazAzev "
     u"ಲಿಸ್ಟಿಂಗ್‌ಗಳಿಲ್ಲ"},
    {Key::marketFeedEmptyVezazazevHint, u"ಪರಿಶೀಲಿತ ಮಾರಾಟಗಾರರು ಇಲ್ಲಿ ಪೋಸ್ಟ್ ಮಾಡುತ್ತಾರೆ. ಶೀಘ್ರದಲ್ಲೇ ಮತ್ತೆ ನೋಡಿ."},

    {Key::auctionNoBidsYet,
     u"ಇನ್ನೂ ಯಾವುದೇ ಬಿಡ್‌ಗಳಿಲ್ಲ"},
    {Key::auctionBidderAnonymous, u"ಅನಾಮಧೇಯ"},
    {Key::auctionLeadingBadge, u"ಮುಂಚೂಣಿಯಲ್ಲಿ"},
    {Key::auctionWithdrawnLabel, u"ಹಿಂಪಡೆಯಲಾಗಿದೆ"},
    {Key::auctionAutoBidBadge, u"ಸ್ವಯಂ"},

    {Key::profileEditButton, u"ಸಂಪಾದಿಸಿ"},
    {Key::profileSectionAccount, u"ಖಾತೆ"},
    {Key::profileSectionAppearance, u"ಗೋಚರತೆ"},
    {Key::profileSectionPreferences, u"ಆದ್ಯತೆಗಳು"},
    {Key::profileRowNotifications, u"ಅಧಿಸೂಚನೆಗಳು"},
    {Key::profileRowNotificationsSummary,
     u"ಚಾಟ್‌ಗಳು, Pactoras, AI ಎಚ್ಚರಿಕೆಗಳು"},
    {Key::profileRowLanguage, u"ಭಾಷೆ"},
    {Key::profileThemeRowTitle, u"ಥೀಮ್"},
    {Key::profileThemeSystem, u"ಸಿಸ್ಟಮ್"},
    {Key::profileThemeLight, u"ಲೈಟ್"},
    {Key::profileThemeDark, u"ಡಾರ್ಕ್"},
    {Key::profileSignOut, u"ಸೈನ್ ಔಟ್ ಮಾಡಿ"},
    {Key::profileSignOutDialogTitle, u"ಸೈನ್ ಔಟ್ ಮಾಡಿ"},
    {Key::profileSignOutDialogBody, u"ನೀವು ಖಚಿತವಾಗಿ ಸೈನ್ ಔಟ್ ಮಾಡಲು ಬಯಸುವಿರಾ?"},
    {Key::commonCancel, u"ರದ್ದುಮಾಡಿ"},
    {Key::languagePickerTitle, u"ಭಾಷೆ ಆಯ್ಕೆಮಾಡಿ"},
    {Key::languagePickerSearchHint, u"ಭಾಷೆಗಳನ್ನು ಹುಡುಕಿ"},
    {Key::languagePickerEmpty, u"ಯಾವುದೇ ಭಾಷೆ ಹೊಂದುತ್ತಿಲ್ಲ"},
    {Key::languagePickerSystemDefault, u"ಸಿಸ್ಟಮ್ ಡೀಫಾಲ್ಟ್"},

    {Key::commonRetry, u"ಮತ್ತೆ ಪ್ರಯತ್ನಿಸಿ"},
    {Key::chatUnableToOpenFile, u"ಫೈಲ್ ತೆರೆಯಲು ಸಾಧ್ಯವಾಗಲಿಲ್ಲ"},

    {Key::comingSoonSuffix, u" · ಶೀಘ್ರದಲ್ಲೇ ಬರಲಿದೆ"},
    {Key::bidCountOne, u" ಬಿಡ್"},
    {Key::bidCountOther, u" ಬಿಡ್‌ಗಳು"},
    {Key::bidHistoryTitle, u"ಬಿಡ್ ಇತಿಹಾಸ"},
    {Key::viewAllBidsBefore, u"ಎಲ್ಲಾ "},
    {Key::viewAllBidsAfter, u" ಬಿಡ್‌ಗಳನ್ನು ವೀಕ್ಷಿಸಿ"},
    {Key::minIncrementLabel, u"ಕನಿಷ್ಠ ಹೆಚ್ಚಳ: %1"},
};

}  // namespace

// KeptInEnglish::airspace goes with a list that has no navAirspace row; the Hindi list has that
// row and passes a different choice. Anyone adding a Kannada text for that key should look at this
// argument in the same change. A const object at namespace scope is local to its file unless an
// earlier declaration says extern, so code elsewhere can link to textsKn only while such a
// declaration is visible here.
constinit const Table textsKn = makeTable(entries, english, KeptInEnglish::airspace);

}  // namespace vornex::l10n
