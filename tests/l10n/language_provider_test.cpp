/*
 * Checks the language setting from its stored number to the texts installed on a widget tree. The
 * first tests cover the enum, its conversions and the installation. The rest run the language
 * holder in a provider container of their own, on a preferences file in a temporary folder, and
 * record every state it publishes. A holder first publishes the system language and then whatever
 * it loads, so the expected lists begin with those two entries. Starting again on the same file
 * stands for restarting the app.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include "core/providers/language_provider.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"
#include "support/async.h"

using namespace vornex;

TEST(AppLocale, StoredIndexReadsBack) {
    // A missing value, a number out of range and a text that is no number all read as the system
    // language. A number in text form is accepted, as an INI file holds text. 19 is the last valid
    // index, so 20 is the first one refused.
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
    // The index is what gets stored, so a value's place in the enum must not move: a language
    // inserted in the middle would turn earlier stored choices into other languages.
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
    // Both lists are sorted because only their contents matter here, not their order. A language
    // missing on either side, or listed twice, still fails.
    codes.sort();
    QStringList supported = AppLocalizations::supportedLocales();
    supported.sort();
    EXPECT_EQ(codes, supported);

    // The system entry stands for no language of its own, so it has neither a locale nor a code.
    EXPECT_FALSE(toLocale(AppLocale::system).has_value());
    EXPECT_TRUE(languageCode(AppLocale::system).isEmpty());
    // The enumerator has an underscore because "or" is a reserved word in C++; the printed name
    // leaves it out.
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
        // The returned catalogue and the one found from a child view must agree, and each pass
        // replaces the one before on the same root.
        EXPECT_EQ(AppLocalizations::of(view).localeName(), c.installed);
    }
}

namespace {

// The language holder of a fresh container (a fresh start of the app) on a
// preferences file of the test's own, and every state it publishes.
class LanguageHolder : public ::testing::Test {
protected:
    // The members are destroyed in reverse order, so the subscription ends before the list it
    // writes to and the container it watches.
    struct App {
        ProviderContainer container;
        QList<AppLocale> published;
        Subscription watch;
    };

    // Overrides the provider before listening, since the holder must be built on the test's file
    // from the start. The listener keeps a pointer to the published list, which stays valid
    // because App lives on the heap and only its owning pointer is handed on.
    std::unique_ptr<App> start(const QString& file) {
        auto app = std::make_unique<App>();
        app->container.overrideWith(languageProvider, [file](Ref&) {
            return std::make_unique<LanguageNotifier>(
                [file] { return std::make_unique<QSettings>(file, QSettings::IniFormat); });
        });
        app->watch = app->container.listen(
            languageProvider,
            [published = &app->published](const LanguageState*, const LanguageState& state) {
                *published << state.locale;
            },
            {.fireImmediately = true});
        return app;
    }

    // Started, and the stored choice has arrived.
    std::unique_ptr<App> startAndLoad(const QString& file) {
        auto app = start(file);
        // The event loop has not run yet, so the load cannot have added anything.
        EXPECT_EQ(app->published, QList<AppLocale>{AppLocale::system})
            << "published before the load";
        // A second entry is expected even when the load yields system again, which makes the size
        // a reliable sign that loading is over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->published.size() == 2; }));
        return app;
    }

    QVariant storedIn(const QString& file) const {
        return QSettings(file, QSettings::IniFormat).value(languagePreferenceKey);
    }

    QTemporaryDir dir;
    // Built from dir, which therefore has to be declared first.
    const QString file = dir.filePath("preferences.ini");
};

}  // namespace

TEST_F(LanguageHolder, StartsWithTheSystemThenPublishesTheStoredChoice) {
    const struct {
        QVariant stored;
        AppLocale loaded;
    } cases[] = {
        {QVariant(), AppLocale::system},   {QVariant(0), AppLocale::system},
        {QVariant(4), AppLocale::ta},      {QVariant(19), AppLocale::ne},
        {QVariant(20), AppLocale::system}, {QVariant(-1), AppLocale::system},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        {
            // The inner scope ends the settings object, and so writes the file, before the holder
            // reads it. Clearing removes what the previous case stored.
            QSettings settings(file, QSettings::IniFormat);
            settings.clear();
            if (c.stored.isValid()) settings.setValue(languagePreferenceKey, c.stored);
        }
        const auto app = startAndLoad(file);
        EXPECT_EQ(app->published, (QList<AppLocale>{AppLocale::system, c.loaded}));
        // A bad value is left alone until the next choice overwrites it.
        EXPECT_EQ(storedIn(file), c.stored.isValid() ? QVariant(c.stored.toString()) : QVariant());
    }
}

TEST_F(LanguageHolder, SetLanguageStoresTheIndexThenPublishesOnce) {
    {
        const auto app = startAndLoad(file);
        // The third entry is the choice itself, after the initial state and the loaded one.
        test::await(app->container.notifier(languageProvider).setLanguage(AppLocale::ta));
        EXPECT_EQ(app->published,
                  (QList<AppLocale>{AppLocale::system, AppLocale::system, AppLocale::ta}));
        EXPECT_EQ(storedIn(file).toInt(), 4);
        // Gives a second publication the chance to arrive before the size is checked again.
        QCoreApplication::processEvents();
        EXPECT_EQ(app->published.size(), 3);
    }
    // The first app is gone by now, so the choice can only come from the file.
    const auto restarted = startAndLoad(file);
    EXPECT_EQ(restarted->published.last(), AppLocale::ta);
}

TEST_F(LanguageHolder, AChoiceThatCannotBeStoredIsNotPublished) {
    // A folder that cannot be made: its parent is a file.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString unwritable = dir.filePath("blocker/preferences.ini");

    // Loading from a path that cannot exist still succeeds and yields the system language; only
    // storing fails.
    const auto app = startAndLoad(unwritable);
    EXPECT_THROW(test::await(app->container.notifier(languageProvider).setLanguage(AppLocale::hi)),
                 std::runtime_error);
    // Still only the initial and the loaded state: storing comes first, so a failure leaves the
    // published language as it was.
    EXPECT_EQ(app->published, (QList<AppLocale>{AppLocale::system, AppLocale::system}));

    // Nor does a later start find it.
    const auto restarted = startAndLoad(unwritable);
    EXPECT_EQ(restarted->published.last(), AppLocale::system);
}
