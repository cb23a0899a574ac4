/*
 * Supplies the Kashmiri interface text in Perso-Arabic script as the constant table textsKs.
 * Unlike the other languages alongside it, this one is written right to left, with Latin words and
 * product names mixed in. The rows pass through makeTable with `english` during compilation, and
 * nothing here changes afterwards.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Characters are stored in reading order, and the display reverses the right-to-left runs, so an
// editor may show a row in a different order from its bytes. In minIncrementLabel the %1 is last
// in storage but appears at the left end of a right-to-left line. Rows such as
// homeTooltipCreateListing begin with a Latin word, so guessing the direction from the first
// strong letter would give left to right for them.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"پنُن email درج کٔرِو"},
    {Key::authPasswordHint, u"پنُن password درج کٔرِو"},
    {Key::authForgotPassword, u"پاس ورڈ مۄشِتھ گوٚو؟"},
    {Key::authNoAccount, u"اکاؤنٹ چھُنہٕ؟"},

    {Key::homeSearchHint, u"چیٹ ژھانڈِو..."},
    {Key::homeTooltipNewPactora, u"نوٚو Pactora"},
    {Key::homeTooltipMyStore, u"میون Store"},
    {Key::homeTooltipCreateListing, u"Listing بنٲوِو"},
    {Key::homeDesktopSelectPaTitle, u"اکھ Pactora ژٲرِو"},
    {Key::homeDesktopSelectPaBody, u"چیٹ تہٕ ٹائم لائن وُچھنہٕ خٲطرٕ لِسٹہِ منٛزٕ اکھ لین دین ژٲرِو۔"},
    {Key::homeTabActive, u"فعال"},
    {Key::homeTabComplete, u"مکمل"},
    {Key::homeEmptyActive, u"کانٛہہ فعال چیز چھُنہٕ"},
    {Key::homeEmptyComplete, u"کانٛہہ مکمل Pactora چھُنہٕ"},
    {Key::homeEmptySearchResults, u"کانٛہہ نتیجہ میول نہٕ"},
    {Key::homeStatPaid, u"ادا کوٚرمُت"},
    {Key::homeStatProfit, u"فایدٕ"},
    {Key::homeStatSales, u"فروخت"},
    {Key::homeStatPurchases, u"خریداری"},
    {Key::homeStatActive, u"فعال"},
    {Key::marketFeedPullToRetry, u"دوبارٕ کوشش کرنہٕ خٲطرٕ بۄن کُن لمِو۔"},

    {Key::marketSectionEndingSoon, u"جلد ختم گژھن وٲلۍ"},
    {Key::marketSectionBrowse, u"ZERUDIZER براؤز کٔرِو"},
    {Key::marketFeedEmptyAllTitle, u"وُنہِ کانٛہہ چیز چھُنہٕ"},
    {Key::marketFeedEmptyAllHint, u"بیاکھ کیٹیگری آزماوِو یا پتہٕ واپس یِیِو۔"},
    {Key::marketFeedEmptyListingsTitle, u"تُہٕنٛدِس فِلٹرس سٍتۍ میلان کانٛہہ Listing چھےٚ نہٕ"},
    {Key::marketFeedEmptyListingsHint, u"بیاکھ کیٹیگری ژٲرِو یا Sell/Buy بدلٲوِو۔"},
    {Key::marketFeedEmptyAuctionsTitle, u"وُنۍ چھُنہٕ کانٛہہ live auction"},
    {Key::marketFeedEmptyAuctionsHint, u"جلد واپس وُچھِو — یا پنُن نیلام شروع کٔرِو۔"},
    {Key::marketFeedEmptyVezazazevTitle, u"وُنہِ کانٛہہ VezazAzev Listing چھےٚ نہٕ"},
    {Key::marketFeedEmptyVezazazevHint, u"تصدیق شدہ کِنن وٲلۍ چھِ یتہِ پوسٹ کران۔ جلد واپس وُچھِو۔"},

    {Key::auctionNoBidsYet, u"وُنہِ کانٛہہ bid چھُنہٕ"},

    {Key::profileEditButton, u"ترمیم"},
    {Key::profileSectionAccount, u"اکاؤنٹ"},
    {Key::profileSectionAppearance, u"شکل"},
    {Key::profileSectionPreferences, u"ترجیحات"},
    {Key::profileRowNotifications, u"اطلاعات"},
    {Key::profileRowNotificationsSummary, u"چیٹ، Pactoras، AI الرٹ"},
    {Key::profileRowLanguage, u"زبان"},
    {Key::profileSignOutDialogBody, u"کیا توٚہۍ چھِوا واقعی sign out کرُن یژھان؟"},
    {Key::commonCancel, u"منسوخ کٔرِو"},
    {Key::languagePickerTitle, u"زبان ژٲرِو"},
    {Key::languagePickerSearchHint, u"زبانہٕ ژھانڈِو"},
    {Key::languagePickerEmpty, u"کانٛہہ زبان چھےٚ نہٕ میلان"},

    {Key::commonRetry, u"دوبارٕ کوشش کٔرِو"},
    {Key::chatUnableToOpenFile, u"File ہیچ نہٕ کھُلِتھ"},

    {Key::comingSoonSuffix, u" · جلد یِوان"},
    {Key::viewAllBidsBefore, u"سٲری "},
    {Key::viewAllBidsAfter, u" bids وُچھِو"},
    {Key::minIncrementLabel, u"کم از کم اضافہٕ: %1"},
};

}  // namespace

// No row above covers authSignUp, profileSignOut or the theme names, and the choice passed is
// commonWords, as for the other lists with this same set of keys. Because of constinit, a row or
// argument that forced work at run time would stop the build here instead of adding startup code.
constinit const Table textsKs = makeTable(entries, english, KeptInEnglish::commonWords);

}  // namespace vornex::l10n
