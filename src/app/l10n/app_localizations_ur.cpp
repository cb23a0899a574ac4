/*
 * Compiles the Urdu texts into a fixed array with one slot per key. The entry list covers what is
 * translated, and the English table fills the brand names and the load-failure and offline texts.
 * Adding a value to Key enlarges the array, so this table stops building until the new key either
 * gets an entry here or joins the keys kept at this level. That makes the enumeration the one
 * place from which gaps in a translation are detected.
 */
#include "l10n/app_localizations_en.h"

namespace vornex::l10n {
namespace {

// Text is stored in reading order although it is displayed from right to left, so judge spaces and
// "%1" by their place in the string and not by how an editor draws the line. For an amount of
// "₹500", minIncrementLabel becomes "کم از کم اضافہ: ₹500". bidCountOne and bidCountOther differ
// ("بولی" and "بولیاں"), and both open with the space that separates them from the number before
// them.
constexpr Entry entries[] = {
    {Key::authEmailHint, u"اپنا ای میل درج کریں"},
    {Key::authPasswordHint, u"اپنا پاس ورڈ درج کریں"},
    {Key::authForgotPassword, u"پاس ورڈ بھول گئے؟"},
    {Key::authSignIn, u"سائن ان کریں"},
    {Key::authNoAccount, u"اکاؤنٹ نہیں ہے؟"},
    {Key::authSignUp, u"سائن اپ کریں"},

    {Key::navAcademy, u"اکیڈمی"},
    {Key::navAirspace, u"فضائی حدود"},
    {Key::homeAppBarAcademy, u"اکیڈمی"},
    {Key::homeAppBarProfile, u"پروفائل"},
    {Key::homeSearchHint, u"چیٹس تلاش کریں..."},
    {Key::homeTooltipNewPactora, u"نیا Pactora"},
    {Key::homeTooltipMyStore, u"میرا اسٹور"},
    {Key::homeTooltipCreateListing, u"لسٹنگ بنائیں"},
    {Key::homeDesktopSelectPaTitle, u"ایک Pactora منتخب کریں"},
    {Key::homeDesktopSelectPaBody,
     u"چیٹ اور ٹائم لائن دیکھنے کے لیے فہرست سے ایک لین دین منتخب کریں۔"},
    {Key::homeTabActive, u"فعال"},
    {Key::homeTabComplete, u"مکمل"},
    {Key::homeEmptyActive, u"کوئی فعال آئٹم نہیں"},
    {Key::homeEmptyComplete, u"کوئی مکمل Pactora نہیں"},
    {Key::homeEmptySearchResults, u"کوئی نتیجہ نہیں ملا"},
    {Key::homeStatPaid, u"ادا شدہ"},
    {Key::homeStatProfit, u"منافع"},
    {Key::homeStatSales, u"فروخت"},
    {Key::homeStatPurchases, u"خریداری"},
    {Key::homeStatActive, u"فعال"},
    {Key::homeMenuSettings, u"ترتیبات"},
    {Key::marketFeedPullToRetry, u"دوبارہ کوشش کرنے کے لیے نیچے کھینچیں۔"},

    {Key::marketSectionEndingSoon, u"جلد ختم ہونے والے"},
    {Key::marketSectionBrowse, u"ZERUDIZER براؤز کریں"},
    {Key::marketFeedEmptyAllTitle, u"ابھی کوئی آئٹم نہیں"},
    {Key::marketFeedEmptyAllHint, u"کوئی دوسری کیٹیگری آزمائیں یا بعد میں دوبارہ آئیں۔"},
    {Key::marketFeedEmptyListingsTitle, u"آپ کے فلٹرز سے کوئی لسٹنگ میل نہیں کھاتی"},
    {Key::marketFeedEmptyListingsHint, u"کوئی دوسری کیٹیگری چنیں یا بیچیں/خریدیں تبدیل کریں۔"},
    {Key::marketFeedEmptyAuctionsTitle, u"اس وقت کوئی لائیو نیلامی نہیں"},
    {Key::marketFeedEmptyAuctionsHint, u"جلد دوبارہ دیکھیں — یا اپنی نیلامی شروع کریں۔"},
    {Key::marketFeedEmptyVezazazevTitle, u"ابھی کوئی VezazAzev لسٹنگ نہیں"},
    {Key::marketFeedEmptyVezazazevHint,
     u"تصدیق شدہ فروخت کنندگان یہاں پوسٹ کرتے ہیں۔ جلد دوبارہ دیکھیں۔"},

    {Key::auctionNoBidsYet, u"ابھی کوئی بولی نہیں"},
    {Key::auctionBidderAnonymous, u"گمنام"},
    {Key::auctionLeadingBadge, u"سب سے آگے"},
    {Key::auctionWithdrawnLabel, u"واپس لے لی گئی"},
    {Key::auctionAutoBidBadge, u"آٹو"},

    {Key::profileEditButton, u"ترمیم"},
    {Key::profileSectionAccount, u"اکاؤنٹ"},
    {Key::profileSectionAppearance, u"ظاہری شکل"},
    {Key::profileSectionPreferences, u"ترجیحات"},
    {Key::profileRowNotifications, u"اطلاعات"},
    {Key::profileRowNotificationsSummary, u"چیٹس، Pactoras، AI الرٹس"},
    {Key::profileRowLanguage, u"زبان"},
    {Key::profileThemeRowTitle, u"تھیم"},
    {Key::profileThemeSystem, u"سسٹم"},
    {Key::profileThemeLight, u"لائٹ"},
    {Key::profileThemeDark, u"ڈارک"},
    {Key::profileSignOut, u"سائن آؤٹ کریں"},
    {Key::profileSignOutDialogTitle, u"سائن آؤٹ کریں"},
    {Key::profileSignOutDialogBody, u"کیا آپ واقعی سائن آؤٹ کرنا چاہتے ہیں؟"},
    {Key::commonCancel, u"منسوخ کریں"},
    {Key::languagePickerTitle, u"زبان منتخب کریں"},
    {Key::languagePickerSearchHint, u"زبانیں تلاش کریں"},
    {Key::languagePickerEmpty, u"کوئی زبان میل نہیں کھاتی"},
    {Key::languagePickerSystemDefault, u"سسٹم ڈیفالٹ"},

    {Key::commonRetry, u"دوبارہ کوشش کریں"},
    {Key::chatUnableToOpenFile, u"فائل نہیں کھل سکی"},

    {Key::comingSoonSuffix, u" · جلد آ رہا ہے"},
    {Key::bidCountOne, u" بولی"},
    {Key::bidCountOther, u" بولیاں"},
    {Key::bidHistoryTitle, u"بولیوں کی تاریخ"},
    {Key::viewAllBidsBefore, u"تمام "},
    {Key::viewAllBidsAfter, u" بولیاں دیکھیں"},
    {Key::minIncrementLabel, u"کم از کم اضافہ: %1"},
};

}  // namespace

// Placing comes before filling, and the order matters: a slot that is not null during the first
// loop can only mean a repeated key, because no English text has been copied yet. The anonymous
// namespace around entries lets the other language sources use the same name without a clash,
// while textsUr sits outside it so that it can be linked from elsewhere.
constinit const Table textsUr = makeTable(entries, english, KeptInEnglish::brandsAndErrors);

}  // namespace vornex::l10n
