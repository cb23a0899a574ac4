/*
 * Supplies the Meitei interface text, written in Bengali script, as the constant table textsMni.
 * The rows feed makeTable together with `english` and the commonWords choice. The list is one of
 * the shorter ones, with the same keys as the Konkani, Kashmiri and Nepali lists, so those are the
 * ones to compare when a key is added or removed.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Text is Meitei and not Bengali, although the script is the same, so wording cannot be borrowed
// from a Bengali translation. The spelling also uses ৱ, as in "পাসৱার্ড", a letter that standard
// Bengali does without and that a font has to provide. comingSoonSuffix opens with a space and a
// middle dot because it is appended to another label: after "Store" it gives "Store · থুনা
// লাকগনি".
constexpr Entry entries[] = {
    {Key::authEmailHint, u"নহাক্কী email ইবীয়ু"},
    {Key::authPasswordHint, u"নহাক্কী password ইবীয়ু"},
    {Key::authForgotPassword, u"পাসৱার্ড কাউখ্রবরা?"},
    {Key::authNoAccount, u"একাউন্ট লৈতবরা?"},

    {Key::homeSearchHint, u"চ্যাটশিং থিবীয়ু..."},
    {Key::homeTooltipNewPactora, u"অনৌবা Pactora"},
    {Key::homeTooltipMyStore, u"ঐগী Store"},
    {Key::homeTooltipCreateListing, u"Listing শেম্বীয়ু"},
    {Key::homeDesktopSelectPaTitle, u"Pactora অমা খনবীয়ু"},
    {Key::homeDesktopSelectPaBody, u"চ্যাট অমসুং টাইমলাইন য়েংনবা লিস্টতগী লেনদেন অমা খনবীয়ু।"},
    {Key::homeTabActive, u"এক্টিভ"},
    {Key::homeTabComplete, u"মপুং ফাখ্রবা"},
    {Key::homeEmptyActive, u"এক্টিভ অইবা পোৎ অমত্তা লৈতে"},
    {Key::homeEmptyComplete, u"মপুং ফাখ্রবা Pactora অমত্তা লৈতে"},
    {Key::homeEmptySearchResults, u"মহৈ অমত্তা ফংদ্রে"},
    {Key::homeStatPaid, u"শেল পীখ্রবা"},
    {Key::homeStatProfit, u"কান্নবা"},
    {Key::homeStatSales, u"য়োনবা"},
    {Key::homeStatPurchases, u"লৈবা"},
    {Key::homeStatActive, u"এক্টিভ"},
    {Key::marketFeedPullToRetry, u"অমুক হন্না হোৎনবগীদমক মখাদা চিংবীয়ু।"},

    {Key::marketSectionEndingSoon, u"থুনা লোইরগদবা"},
    {Key::marketSectionBrowse, u"ZERUDIZER য়েংবীয়ু"},
    {Key::marketFeedEmptyAllTitle, u"হৌজিক ফাওবা পোৎ অমত্তা লৈতে"},
    {Key::marketFeedEmptyAllHint, u"অতোপ্পা কেটেগোরি অমা হোৎনবীয়ু নত্রগা মতুংদা হন্না লাকপীয়ু।"},
    {Key::marketFeedEmptyListingsTitle, u"নহাক্কী ফিল্টরগা চান্নবা Listing অমত্তা লৈতে"},
    {Key::marketFeedEmptyListingsHint, u"অতোপ্পা কেটেগোরি অমা খনবীয়ু নত্রগা Sell/Buy হোংদোকপীয়ু।"},
    {Key::marketFeedEmptyAuctionsTitle, u"হৌজিক live auction অমত্তা লৈতে"},
    {Key::marketFeedEmptyAuctionsHint, u"থুনা হন্না য়েংবীয়ু — নত্রগা নসামক্কী লিলাম হৌদোকপীয়ু।"},
    {Key::marketFeedEmptyVezazazevTitle, u"হৌজিক ফাওবা VezazAzev Listing অমত্তা লৈতে"},
    {Key::marketFeedEmptyVezazazevHint, u"চেকশিনখ্রবা য়োনবশিংনা মসিদা পোস্ট তৌই। থুনা হন্না য়েংবীয়ু।"},

    {Key::auctionNoBidsYet, u"হৌজিক ফাওবা bid অমত্তা লৈতে"},

    {Key::profileEditButton, u"শেমদোকপা"},
    {Key::profileSectionAccount, u"একাউন্ট"},
    {Key::profileSectionAppearance, u"মওং মতৌ"},
    {Key::profileSectionPreferences, u"পাম্বশিং"},
    {Key::profileRowNotifications, u"খংহনবশিং"},
    {Key::profileRowNotificationsSummary, u"চ্যাটশিং, Pactoras, AI খংহনবশিং"},
    {Key::profileRowLanguage, u"লোল"},
    {Key::profileSignOutDialogBody, u"নহাক্না তশেংনা sign out তৌবা পাম্বরা?"},
    {Key::commonCancel, u"কাক্থত্পা"},
    {Key::languagePickerTitle, u"লোল খনবীয়ু"},
    {Key::languagePickerSearchHint, u"লোলশিং থিবীয়ু"},
    {Key::languagePickerEmpty, u"চান্নবা লোল অমত্তা লৈতে"},

    {Key::commonRetry, u"অমুক হন্না হোৎনবীয়ু"},
    {Key::chatUnableToOpenFile, u"File হাংদোকপা ঙমদ্রে"},

    {Key::comingSoonSuffix, u" · থুনা লাকগনি"},
    {Key::viewAllBidsBefore, u"পুম্নমক "},
    {Key::viewAllBidsAfter, u" bids য়েংবীয়ু"},
    {Key::minIncrementLabel, u"খ্বাইদগী হন্থবা হেনগৎপা: %1"},
};

}  // namespace

// Keys such as bidCountOne, bidCountOther and bidHistoryTitle have no row above, which is why code
// that needs a text for them cannot rely on the rows alone; makeTable is given `english` and
// commonWords as well. Both must be usable during compilation, or constinit rejects this
// definition.
constinit const Table textsMni = makeTable(entries, english, KeptInEnglish::commonWords);

}  // namespace vornex::l10n
