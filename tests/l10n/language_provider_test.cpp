#include <gtest/gtest.h>

#include <QVariant>
#include <QWidget>

#include "core/providers/language_provider.h"
#include "l10n/app_localizations.h"

using namespace vornex;

TEST(AppLocale, StoredIndexReadsBack) {
    const struct {
        QVariant stored;
        AppLocale locale;
    } cases[] = {
        {QVariant(), AppLocale::system},   {QVariant(0), AppLocale::system},
        {QVariant(1), AppLocale::en},      {QVariant(4), AppLocale::ta},
        {QVariant("4"), AppLocale::ta},    {QVariant(12), AppLocale::or_},
        {QVariant(19), AppLocale::ne},     {QVariant(20), AppLocale::system},
        {QVariant(-1), AppLocale::system}, {QVariant("tamil"), AppLocale::system},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appLocaleFromStored(c.stored), c.locale) << c.stored.toString().toStdString();
    for (std::size_t i = 0; i < appLocaleValues.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(appLocaleValues[i]), i);
}

TEST(AppLocale, EveryLanguageHasItsCatalogue) {
    QStringList codes;
    for (AppLocale locale : appLocaleValues) {
        if (locale == AppLocale::system) continue;
        SCOPED_TRACE(toString(locale).toStdString());
        codes << languageCode(locale);
        EXPECT_FALSE(nativeName(locale).isEmpty());
        EXPECT_FALSE(englishName(locale).isEmpty());
        ASSERT_TRUE(toLocale(locale).has_value());
        EXPECT_EQ(toLocale(locale)->bcp47Name(), languageCode(locale));
        EXPECT_EQ(lookupAppLocalizations(languageCode(locale)).localeName(), languageCode(locale));
    }
    codes.sort();
    QStringList supported = AppLocalizations::supportedLocales();
    supported.sort();
    EXPECT_EQ(codes, supported);

    EXPECT_FALSE(toLocale(AppLocale::system).has_value());
    EXPECT_TRUE(languageCode(AppLocale::system).isEmpty());
    EXPECT_EQ(toString(AppLocale::or_), "AppLocale.or");
    EXPECT_EQ(toString(AppLocale::system), "AppLocale.system");
    EXPECT_EQ(nativeName(AppLocale::ks), "کٲشُر");
    EXPECT_EQ(englishName(AppLocale::mni), "Manipuri");
}

TEST(AppLocale, InstallsTheChosenOrTheSystemLanguage) {
    const struct {
        AppLocale chosen;
        QStringList systemPreferred;
        const char* installed;
    } cases[] = {
        {AppLocale::system, {"hi-IN"}, "hi"},    {AppLocale::system, {"fr-FR"}, "en"},
        {AppLocale::system, {"fr", "mr"}, "mr"}, {AppLocale::system, {}, "en"},
        {AppLocale::ta, {"hi-IN"}, "ta"},        {AppLocale::kok, {"en-US"}, "kok"},
        {AppLocale::en, {"hi-IN"}, "en"},
    };
    QWidget root;
    auto* view = new QWidget(&root);
    for (const auto& c : cases) {
        const AppLocalizations installed = installLanguage(root, c.chosen, c.systemPreferred);
        EXPECT_EQ(installed.localeName(), c.installed) << toString(c.chosen).toStdString();
        EXPECT_EQ(AppLocalizations::of(view).localeName(), c.installed);
    }
}
