/*
 * Turns a language code into a catalogue of constant texts and ties it to a widget tree.
 * resolveLocale picks a code, lookupAppLocalizations pairs it with that language's table, and
 * install hangs a copy on a root widget, where find meets it by climbing up from the asking view.
 * The accessors read through text, an index into the table, and texts with a count or a name are
 * joined from fragments around the value. Catalogue and layout direction belong to one root, while
 * Qt's own translator is shared by the whole application.
 */
#include "l10n/app_localizations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <stdexcept>

#include "l10n/app_localizations_en.h"
#include "l10n/catalogue.h"

namespace vornex {
namespace {

using l10n::Key;

// Holds only a view of a literal and the address of a table, so the list below can be constexpr
// without reading the tables themselves.
struct Language {
    QStringView code;
    const l10n::Table* texts;
};

// In the order in which locale resolution tries them.
constexpr Language languages[] = {
    {u"en", &l10n::english},   {u"as", &l10n::textsAs}, {u"bn", &l10n::textsBn},
    {u"gu", &l10n::textsGu},   {u"hi", &l10n::textsHi}, {u"kn", &l10n::textsKn},
    {u"kok", &l10n::textsKok}, {u"ks", &l10n::textsKs}, {u"ml", &l10n::textsMl},
    {u"mni", &l10n::textsMni}, {u"mr", &l10n::textsMr}, {u"ne", &l10n::textsNe},
    {u"or", &l10n::textsOr},   {u"pa", &l10n::textsPa}, {u"sa", &l10n::textsSa},
    {u"sd", &l10n::textsSd},   {u"ta", &l10n::textsTa}, {u"te", &l10n::textsTe},
    {u"ur", &l10n::textsUr},
};

// Compares exactly, case included, so callers pass a bare lower-case code. The result points into
// the static list and stays valid; null means the language is not served.
const Language* findLanguage(QStringView code) {
    for (const Language& language : languages)
        if (language.code == code) return &language;
    return nullptr;
}

// The language subtag of a locale name, lower-cased: "hi-IN", "hi_IN.UTF-8"
// and "HI" all give "hi".
QString languageOf(QStringView localeName) {
    // Stops at the first non-letter, so "kok_IN" yields all of "kok". An empty name, or one that
    // starts with a non-letter, yields an empty code, which matches no language.
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end].isLetter()) ++end;
    return localeName.first(end).toString().toLower();
}

// The returned string borrows the characters instead of owning them, so only text with static
// storage may be passed in. Changing the string later makes it copy first.
QString constantText(QStringView text) {
    // The tables are static, so the text needs no copy.
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.utf16()), text.size());
}

enum class Plural { one, other };

// The CLDR cardinal rules of the served languages, for whole numbers (whose
// plural operands are taken from the absolute value).
Plural cardinalPlural(QStringView language, int count) {
    // Settles 1 before the language is looked at, so that kok, ks, mni, sa and sd, which otherwise
    // end at other, still get the singular for it.
    if (count == 1) return Plural::one;
    // Widened before taking the absolute value, because that of the smallest int does not fit in
    // an int. With n, 0 is one in "hi" but other in "en".
    const qint64 n = qAbs(static_cast<qint64>(count));
    // as, bn, gu, hi, kn: "i = 0 or n = 1"; pa: "n = 0..1". Alike for whole numbers.
    for (QStringView code : {u"as", u"bn", u"gu", u"hi", u"kn", u"pa"})
        if (language == code) return n <= 1 ? Plural::one : Plural::other;
    // en, ur: "i = 1 and v = 0"; ml, mr, ne, or, ta, te: "n = 1".
    for (QStringView code : {u"en", u"ur", u"ml", u"mr", u"ne", u"or", u"ta", u"te"})
        if (language == code) return n == 1 ? Plural::one : Plural::other;
    // kok, ks, mni, sa, sd: the locale data has no rule for them.
    return Plural::other;
}

// Carries a catalogue as a child object of a widget: the parent link is both how installedOn finds
// it and what destroys it together with the widget.
class InstalledCatalogue final : public QObject {
public:
    InstalledCatalogue(QWidget* owner, const AppLocalizations& catalogue)
        : QObject(owner), catalogue(catalogue) {}
    const AppLocalizations catalogue;
};

// Looks at direct children only; climbing to the ancestors is left to find. The class has no
// Q_OBJECT macro, hence dynamic_cast rather than qobject_cast.
InstalledCatalogue* installedOn(const QWidget* widget) {
    for (QObject* child : widget->children())
        if (auto* installed = dynamic_cast<InstalledCatalogue*>(child)) return installed;
    return nullptr;
}

// Qt's own translations of its widgets' texts, for the language last installed.
void loadToolkitTexts(const QString& languageCode) {
    // The translator is a child of the application object, which may delete it first; QPointer
    // then turns null instead of dangling. It is also null after a failed load, so the next call
    // has nothing to remove.
    static QPointer<QTranslator> current;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    // Where Qt has no translation for the language, nothing is installed and
    // its texts stay in English.
    if (translator->load(QLocale(languageCode), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        current = translator;
    } else {
        delete translator;
    }
}

}  // namespace

// Accepts full locale names too: "hi-IN" is cut to "hi", and that short code becomes localeName,
// the form cardinalPlural compares with.
AppLocalizations lookupAppLocalizations(const QString& languageCode) {
    const QString code = languageOf(languageCode);
    if (const Language* language = findLanguage(code)) return {code, language->texts->data()};
    throw std::invalid_argument(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". "
                       "This is likely an issue with the catalogue generator; please report "
                       "it to its makers.")
            .arg(languageCode)
            .toStdString());
}

// The user's order decides: for "fr-FR", "mr_IN", "hi" the first finds nothing and the second
// gives "mr". Whatever comes back is a code that lookupAppLocalizations accepts.
QString resolveLocale(const QStringList& preferredLocales) {
    for (const QString& preferred : preferredLocales)
        if (const Language* language = findLanguage(languageOf(preferred)))
            return language->code.toString();
    return QStringLiteral("en");
}

const QStringList& AppLocalizations::supportedLocales() {
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const QStringList codes = [] {
        QStringList list;
        for (const Language& language : languages) list << language.code.toString();
        return list;
    }();
    return codes;
}

bool AppLocalizations::isSupported(const QLocale& locale) {
    return findLanguage(QLocale::languageToCode(locale.language())) != nullptr;
}

AppLocalizations AppLocalizations::of(const QWidget* context) {
    if (std::optional<AppLocalizations> catalogue = find(context)) return *catalogue;
    throw std::logic_error("AppLocalizations.of: no catalogue is installed above this view");
}

// The nearest catalogue wins, and a null context gives none. The caller gets a copy, so a view
// that keeps it stays in the old language after a new install until it asks again.
std::optional<AppLocalizations> AppLocalizations::find(const QWidget* context) {
    for (const QWidget* widget = context; widget; widget = widget->parentWidget())
        if (const InstalledCatalogue* installed = installedOn(widget)) return installed->catalogue;
    return std::nullopt;
}

void AppLocalizations::install(QWidget& root, const AppLocalizations& catalogue) {
    // The old holder must go before the new one is added: installedOn returns the first match
    // among the children, so a leftover would hide its successor. Deleting null is harmless on a
    // first install.
    delete installedOn(&root);
    new InstalledCatalogue(&root, catalogue);
    // Comes after the catalogue is in place, so that handlers of the resulting change events
    // already find the new texts. "ur" gives right to left, "hi" left to right.
    root.setLayoutDirection(QLocale(catalogue.localeName()).textDirection());
    loadToolkitTexts(catalogue.localeName());
}

// The key's number is the position in the table, with no range check, so it must be one of the
// declared Key values.
QString AppLocalizations::text(Key key) const {
    return constantText(_texts[static_cast<std::size_t>(key)]);
}

// One name serves as both the accessor and the Key value, so a text listed below needs a
// declaration in the class and an enumerator, or it does not compile.
#define VORNEX_CATALOGUE_TEXT(name)          \
    QString AppLocalizations::name() const { \
        return text(Key::name);              \
    }

VORNEX_CATALOGUE_TEXT(authEmailHint)
VORNEX_CATALOGUE_TEXT(authPasswordHint)
VORNEX_CATALOGUE_TEXT(authForgotPassword)
VORNEX_CATALOGUE_TEXT(authSignIn)
VORNEX_CATALOGUE_TEXT(authNoAccount)
VORNEX_CATALOGUE_TEXT(authSignUp)
VORNEX_CATALOGUE_TEXT(navMarket)
VORNEX_CATALOGUE_TEXT(navPactoras)
VORNEX_CATALOGUE_TEXT(navAcademy)
VORNEX_CATALOGUE_TEXT(navAirspace)
VORNEX_CATALOGUE_TEXT(homeAppBarPactoras)
VORNEX_CATALOGUE_TEXT(homeAppBarAcademy)
VORNEX_CATALOGUE_TEXT(homeAppBarProfile)
VORNEX_CATALOGUE_TEXT(homeSearchHint)
VORNEX_CATALOGUE_TEXT(homeTooltipNewPactora)
VORNEX_CATALOGUE_TEXT(homeTooltipMyStore)
VORNEX_CATALOGUE_TEXT(homeTooltipCreateListing)
VORNEX_CATALOGUE_TEXT(homeDesktopSelectPaTitle)
VORNEX_CATALOGUE_TEXT(homeDesktopSelectPaBody)
VORNEX_CATALOGUE_TEXT(homeTabActive)
VORNEX_CATALOGUE_TEXT(homeTabComplete)
VORNEX_CATALOGUE_TEXT(homeEmptyActive)
VORNEX_CATALOGUE_TEXT(homeEmptyComplete)
VORNEX_CATALOGUE_TEXT(homeEmptySearchResults)
VORNEX_CATALOGUE_TEXT(homeStatPaid)
VORNEX_CATALOGUE_TEXT(homeStatProfit)
VORNEX_CATALOGUE_TEXT(homeStatSales)
VORNEX_CATALOGUE_TEXT(homeStatPurchases)
VORNEX_CATALOGUE_TEXT(homeStatActive)
VORNEX_CATALOGUE_TEXT(homeMenuSettings)
VORNEX_CATALOGUE_TEXT(marketFeedPullToRetry)
VORNEX_CATALOGUE_TEXT(marketSectionEndingSoon)
VORNEX_CATALOGUE_TEXT(marketSectionBrowse)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyAllTitle)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyAllHint)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyListingsTitle)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyListingsHint)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyAuctionsTitle)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyAuctionsHint)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyVezazazevTitle)
VORNEX_CATALOGUE_TEXT(marketFeedEmptyVezazazevHint)
VORNEX_CATALOGUE_TEXT(auctionNoBidsYet)
VORNEX_CATALOGUE_TEXT(auctionBidderAnonymous)
VORNEX_CATALOGUE_TEXT(auctionLeadingBadge)
VORNEX_CATALOGUE_TEXT(auctionWithdrawnLabel)
VORNEX_CATALOGUE_TEXT(auctionAutoBidBadge)
VORNEX_CATALOGUE_TEXT(profileEditButton)
VORNEX_CATALOGUE_TEXT(profileSectionAccount)
VORNEX_CATALOGUE_TEXT(profileSectionAppearance)
VORNEX_CATALOGUE_TEXT(profileSectionPreferences)
VORNEX_CATALOGUE_TEXT(profileRowNotifications)
VORNEX_CATALOGUE_TEXT(profileRowNotificationsSummary)
VORNEX_CATALOGUE_TEXT(profileRowLanguage)
VORNEX_CATALOGUE_TEXT(profileThemeRowTitle)
VORNEX_CATALOGUE_TEXT(profileThemeSystem)
VORNEX_CATALOGUE_TEXT(profileThemeLight)
VORNEX_CATALOGUE_TEXT(profileThemeDark)
VORNEX_CATALOGUE_TEXT(profileSignOut)
VORNEX_CATALOGUE_TEXT(profileSignOutDialogTitle)
VORNEX_CATALOGUE_TEXT(profileSignOutDialogBody)
VORNEX_CATALOGUE_TEXT(commonCancel)
VORNEX_CATALOGUE_TEXT(languagePickerTitle)
VORNEX_CATALOGUE_TEXT(languagePickerSearchHint)
VORNEX_CATALOGUE_TEXT(languagePickerEmpty)
VORNEX_CATALOGUE_TEXT(languagePickerSystemDefault)
VORNEX_CATALOGUE_TEXT(commonErrorTitle)
VORNEX_CATALOGUE_TEXT(commonErrorMessage)
VORNEX_CATALOGUE_TEXT(commonOfflineTitle)
VORNEX_CATALOGUE_TEXT(commonOfflineMessage)
VORNEX_CATALOGUE_TEXT(commonRetry)
VORNEX_CATALOGUE_TEXT(chatUnableToOpenFile)

#undef VORNEX_CATALOGUE_TEXT

QString AppLocalizations::comingSoon(const QString& feature) const {
    return feature + text(Key::comingSoonSuffix);
}

// The noun fragment brings its own leading space where the language wants one. For 0, English
// takes bidCountOther and gives "0 bids", while Hindi takes bidCountOne.
QString AppLocalizations::auctionBidCount(int count) const {
    const Key noun =
        cardinalPlural(_localeName, count) == Plural::one ? Key::bidCountOne : Key::bidCountOther;
    return QString::number(count) + text(noun);
}

QString AppLocalizations::auctionBidHistoryTitle(int count) const {
    return text(Key::bidHistoryTitle) + QStringLiteral(" (") + QString::number(count) +
           QLatin1Char(')');
}

// Two fragments surround the number so that each language can place it by its own word order.
QString AppLocalizations::auctionViewAllBids(int count) const {
    return text(Key::viewAllBidsBefore) + QString::number(count) + text(Key::viewAllBidsAfter);
}

// Each language's label has to contain %1, since arg puts the amount there and would leave it out
// of a label without the marker.
QString AppLocalizations::auctionMinIncrement(const QString& amount) const {
    // One pass: whatever the amount text holds is put in unread.
    return text(Key::minIncrementLabel).arg(amount);
}

}  // namespace vornex
