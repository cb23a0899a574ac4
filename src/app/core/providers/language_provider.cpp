#include "core/providers/language_provider.h"

#include <QSettings>
#include <QVariant>
#include <QWidget>
#include <stdexcept>

#include "core/utils/future_extensions.h"
#include "l10n/app_localizations.h"
#include "platform/async/next_turn.h"

namespace vornex {
namespace {

struct LocaleInfo {
    const char* name;
    const char* code;
    const char* nativeName;
    const char* englishName;
};

// In the order of AppLocale.
constexpr LocaleInfo locales[] = {
    {"system", "", "", ""},
    {"en", "en", "English", "English"},
    {"hi", "hi", "हिन्दी", "Hindi"},
    {"bn", "bn", "বাংলা", "Bengali"},
    {"ta", "ta", "தமிழ்", "Tamil"},
    {"te", "te", "తెలుగు", "Telugu"},
    {"mr", "mr", "मराठी", "Marathi"},
    {"gu", "gu", "ગુજરાતી", "Gujarati"},
    {"kn", "kn", "ಕನ್ನಡ", "Kannada"},
    {"ml", "ml", "മലയാളം", "Malayalam"},
    {"pa", "pa", "ਪੰਜਾਬੀ", "Punjabi"},
    {"ur", "ur", "اردو", "Urdu"},
    {"or", "or", "ଓଡ଼ିଆ", "Odia"},
    {"as", "as", "অসমীয়া", "Assamese"},
    {"sa", "sa", "संस्कृतम्", "Sanskrit"},
    {"ks", "ks", "کٲشُر", "Kashmiri"},
    {"sd", "sd", "سنڌي", "Sindhi"},
    {"kok", "kok", "कोंकणी", "Konkani"},
    {"mni", "mni", "মৈতৈলোন্", "Manipuri"},
    {"ne", "ne", "नेपाली", "Nepali"},
};
static_assert(std::size(locales) == appLocaleValues.size());

const LocaleInfo& info(AppLocale locale) {
    return locales[static_cast<int>(locale)];
}

}  // namespace

QString languageCode(AppLocale locale) {
    return QString::fromLatin1(info(locale).code);
}
QString nativeName(AppLocale locale) {
    return QString::fromUtf8(info(locale).nativeName);
}
QString englishName(AppLocale locale) {
    return QString::fromLatin1(info(locale).englishName);
}

std::optional<QLocale> toLocale(AppLocale locale) {
    if (locale == AppLocale::system) return std::nullopt;
    return QLocale(languageCode(locale));
}

QString toString(AppLocale locale) {
    return QStringLiteral("AppLocale.") + QString::fromLatin1(info(locale).name);
}

AppLocale appLocaleFromStored(const QVariant& stored) {
    bool isInteger = false;
    const int index = stored.toInt(&isInteger);
    if (!stored.isValid() || !isInteger || index < 0 || index >= int(appLocaleValues.size()))
        return AppLocale::system;
    return appLocaleValues[index];
}

LanguageNotifier::LanguageNotifier(PreferencesFactory preferences)
    : _preferences(std::move(preferences)) {}

LanguageState LanguageNotifier::build() {
    FutureExtensions::logIgnored(_loadLanguage(), QStringLiteral("_loadLanguage"), _logger);
    return LanguageState{};
}

QCoro::Task<> LanguageNotifier::_loadLanguage() {
    const AliveToken alive = aliveToken();
    // The starting state goes out first; the stored choice follows it.
    co_await nextTurn();
    if (!alive) co_return;
    const auto preferences = _preferences();
    setState(LanguageState{appLocaleFromStored(preferences->value(languagePreferenceKey))});
}

QCoro::Task<> LanguageNotifier::setLanguage(AppLocale locale) {
    const auto preferences = _preferences();
    preferences->setValue(languagePreferenceKey, static_cast<int>(locale));
    preferences->sync();
    if (preferences->status() != QSettings::NoError)
        throw std::runtime_error("The language choice could not be stored");
    setState(LanguageState{locale});
    co_return;
}

AppLocalizations installLanguage(QWidget& root, AppLocale chosen,
                                 const QStringList& systemPreferredLocales) {
    // An explicit choice is the only preferred locale; it is always supported.
    const QStringList preferred =
        chosen == AppLocale::system ? systemPreferredLocales : QStringList{languageCode(chosen)};
    AppLocalizations catalogue = lookupAppLocalizations(resolveLocale(preferred));
    AppLocalizations::install(root, catalogue);
    return catalogue;
}

}  // namespace vornex
