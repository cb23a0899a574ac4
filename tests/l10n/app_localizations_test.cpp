/*
 * Checks the app's texts in all 19 languages: the plain ones by key, the built ones with their
 * arguments and plural forms, the choice of a locale, and the installation on a widget tree. The
 * tables at the top state which texts are expected to remain English and in which languages. The
 * first test holds the catalogues to them in both directions, so translating a listed text fails
 * until the table is changed as well. Later tests reuse the same language lists.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QWidget>
#include <set>
#include <stdexcept>

#include "l10n/app_localizations.h"
#include "l10n/catalogue.h"

using vornex::AppLocalizations;
using vornex::lookupAppLocalizations;
using vornex::resolveLocale;
using vornex::l10n::Key;

namespace {

// The order counts, because the list is compared directly with supportedLocales(): English first,
// then the others sorted by code.
const QStringList allCodes = {"en", "as", "bn", "gu", "hi", "kn", "kok", "ks", "ml", "mni",
                              "mr", "ne", "or", "pa", "sa", "sd", "ta",  "te", "ur"};
// These languages show navAirspace in English.
const QStringList airspaceInEnglish = {"gu",  "kn", "kok", "ks", "ml",
                                       "mni", "mr", "ne",  "sa", "sd"};
// These languages keep a further set of common words in English, along with their bid counts and
// history title. Each of them is also listed for navAirspace above.
const QStringList mostlyEnglish = {"kok", "ks", "mni", "ne", "sa", "sd"};

// Seven keys whose text is the English one in every language.
const std::set<Key> keptByAll = {
    Key::commonErrorTitle,     Key::commonErrorMessage, Key::commonOfflineTitle,
    Key::commonOfflineMessage, Key::navMarket,          Key::navPactoras,
    Key::homeAppBarPactoras,
};
// Seventeen more keys, which stay English only in the mostly English languages.
const std::set<Key> keptByMostlyEnglish = {
    Key::authSignIn,
    Key::authSignUp,
    Key::homeAppBarAcademy,
    Key::navAcademy,
    Key::homeAppBarProfile,
    Key::homeMenuSettings,
    Key::languagePickerSystemDefault,
    Key::profileThemeRowTitle,
    Key::profileThemeSystem,
    Key::profileThemeLight,
    Key::profileThemeDark,
    Key::profileSignOut,
    Key::profileSignOutDialogTitle,
    Key::auctionBidderAnonymous,
    Key::auctionLeadingBadge,
    Key::auctionWithdrawnLabel,
    Key::auctionAutoBidBadge,
};

// Combines the three tables. For "as" it holds for 7 keys, for "gu" for 8 with navAirspace, and
// for "kok" for 7 + 1 + 17 = 25.
bool keptInEnglish(const QString& code, Key key) {
    return keptByAll.count(key) || (key == Key::navAirspace && airspaceInEnglish.contains(code)) ||
           (mostlyEnglish.contains(code) && keptByMostlyEnglish.count(key));
}

}  // namespace

TEST(AppLocalizations, EveryLanguageAnswersEveryKeyAndKeepsExactlyTheEnglishKeys) {
    const AppLocalizations en = lookupAppLocalizations("en");
    // The number of keys with a text of the language's own, out of 76.
    const QMap<QString, int> ownTexts = {
        {"as", 69}, {"bn", 69}, {"en", 76},  {"gu", 68}, {"hi", 69}, {"kn", 68}, {"kok", 49},
        {"ks", 49}, {"ml", 68}, {"mni", 49}, {"mr", 68}, {"ne", 49}, {"or", 69}, {"pa", 69},
        {"sa", 49}, {"sd", 49}, {"ta", 69},  {"te", 69}, {"ur", 69},
    };
    EXPECT_EQ(AppLocalizations::supportedLocales(), allCodes);

    for (const QString& code : allCodes) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations l10n = lookupAppLocalizations(code);
        EXPECT_EQ(l10n.localeName(), code);
        int own = 0;
        // Walks the keys by number, which relies on the plain keys being numbered from 0 without
        // gaps.
        for (std::size_t i = 0; i < vornex::l10n::plainTextCount; ++i) {
            const auto key = static_cast<Key>(i);
            const QString text = l10n.text(key);
            EXPECT_FALSE(text.trimmed().isEmpty()) << "key " << i;
            if (code == "en") {
                ++own;
            } else if (keptInEnglish(code, key)) {
                EXPECT_EQ(text, en.text(key)) << "key " << i;
            } else {
                // A text equal to the English one fails here unless the tables list it, so a
                // forgotten translation cannot pass unnoticed.
                EXPECT_NE(text, en.text(key)) << "key " << i;
                ++own;
            }
        }

        // The built texts: the bid counts and the history title are English
        // where the common words are; the other three are always translated.
        const bool english = code == "en";
        const bool countsTranslated = !english && !mostlyEnglish.contains(code);
        for (int count : {0, 1, 2, 5, 1200}) {
            // Comparing the inequality with a flag checks both directions at once: translated
            // texts must differ from English, and the others must match it for each count.
            EXPECT_EQ(l10n.auctionBidCount(count) != en.auctionBidCount(count), countsTranslated);
            EXPECT_EQ(l10n.auctionBidHistoryTitle(count) != en.auctionBidHistoryTitle(count),
                      countsTranslated);
        }
        EXPECT_EQ(l10n.comingSoon("X") != en.comingSoon("X"), !english);
        EXPECT_EQ(l10n.auctionViewAllBids(3) != en.auctionViewAllBids(3), !english);
        EXPECT_EQ(l10n.auctionMinIncrement("9") != en.auctionMinIncrement("9"), !english);
        // Counts all five built texts, or only the three that are always translated.
        own += (countsTranslated || english) ? 5 : 3;
        EXPECT_EQ(own, ownTexts.value(code));
    }
}

// Some words appear in two places under separate keys, and these pairs must not drift apart when
// one of them is edited.
TEST(AppLocalizations, PairedKeysShareTheirText) {
    for (const QString& code : allCodes) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations l10n = lookupAppLocalizations(code);
        EXPECT_EQ(l10n.navPactoras(), l10n.homeAppBarPactoras());
        EXPECT_EQ(l10n.navAcademy(), l10n.homeAppBarAcademy());
        EXPECT_EQ(l10n.homeTabActive(), l10n.homeStatActive());
        // In English the button and the dialog title differ in one capital, so the pair is equal
        // only where the words are translated.
        if (code == "en" || mostlyEnglish.contains(code)) {
            EXPECT_EQ(l10n.profileSignOut(), "Sign Out");
            EXPECT_EQ(l10n.profileSignOutDialogTitle(), "Sign out");
        } else {
            EXPECT_EQ(l10n.profileSignOut(), l10n.profileSignOutDialogTitle());
        }
    }
}

TEST(AppLocalizations, BrandNamesStayInLatinLetters) {
    // Languages that write the name in capitals in this heading; English does too and is added in
    // the condition below. The search is case-sensitive, so the two spellings cannot stand in for
    // each other.
    const QStringList browseInCapitals = {"as", "ks", "kok", "mni", "ne",
                                          "or", "pa", "sa",  "sd",  "ur"};
    for (const QString& code : allCodes) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations l10n = lookupAppLocalizations(code);
        for (const QString& text :
             {l10n.homeDesktopSelectPaTitle(), l10n.homeEmptyComplete(),
              l10n.homeTooltipNewPactora(), l10n.profileRowNotificationsSummary()})
            EXPECT_TRUE(text.contains("Pactora")) << text.toStdString();
        EXPECT_TRUE(l10n.profileRowNotificationsSummary().contains("AI"));
        EXPECT_TRUE(l10n.marketFeedEmptyVezazazevTitle().contains("VezazAzev"));
        EXPECT_TRUE(l10n.marketSectionBrowse().contains(
            browseInCapitals.contains(code) || code == "en" ? "ZERUDIZER" : "ZerudiZer"));
    }
}

TEST(AppLocalizations, EnglishBuiltTexts) {
    const AppLocalizations en = lookupAppLocalizations("en");
    EXPECT_EQ(en.comingSoon("Notifications"), "Notifications · coming soon");
    // An empty argument is simply put in place, and the separator stays.
    EXPECT_EQ(en.comingSoon(""), " · coming soon");
    EXPECT_EQ(en.auctionBidHistoryTitle(7), "Bid History (7)");
    EXPECT_EQ(en.auctionViewAllBids(7), "View all 7 bids");
    // The amount comes as shown, sign and all, or the words for no amount.
    EXPECT_EQ(en.auctionMinIncrement("₹500"), "Min increment: ₹500");
    EXPECT_EQ(en.auctionMinIncrement("Invalid amount"), "Min increment: Invalid amount");
    // An argument that looks like a placeholder or a tag must come out unchanged. The two spaces
    // are the template's own and the argument's first character.
    EXPECT_EQ(en.auctionMinIncrement(" %1 <b>"), "Min increment:  %1 <b>");
    const struct {
        int count;
        // Zero takes the plural in English, and 1200 is written without a grouping comma.
        const char* text;
    } counts[] = {{1, "1 bid"}, {2, "2 bids"}, {0, "0 bids"}, {1200, "1200 bids"}};
    for (const auto& c : counts) EXPECT_EQ(en.auctionBidCount(c.count), c.text);
}

TEST(AppLocalizations, BuiltTextsKeepTheArgumentInPlaceInEveryLanguage) {
    for (const QString& code : allCodes) {
        SCOPED_TRACE(code.toStdString());
        const AppLocalizations l10n = lookupAppLocalizations(code);
        EXPECT_TRUE(l10n.comingSoon("Feature").startsWith("Feature · "));
        EXPECT_TRUE(l10n.auctionMinIncrement("₹1,500").endsWith(": ₹1,500"));
        EXPECT_TRUE(l10n.auctionMinIncrement("Invalid amount").endsWith(": Invalid amount"));
        // Seven digits show that the count is not grouped in any language, and make it easy to
        // find in the text.
        EXPECT_TRUE(l10n.auctionBidHistoryTitle(1234567).endsWith(" (1234567)"));
        EXPECT_TRUE(l10n.auctionBidCount(1234567).startsWith("1234567"));
        const QString viewAll = l10n.auctionViewAllBids(1234567);
        const qsizetype at = viewAll.indexOf("1234567");
        // Stops the test here if the count is missing or comes first, because the character before
        // it is read next.
        ASSERT_GT(at, 0);
        // "all" and a space before the count; the noun after it, joined
        // without a space only by Bengali and Assamese.
        EXPECT_EQ(viewAll[at - 1], ' ');
        // The count is seven characters long, so at + 7 is the character right behind it.
        EXPECT_EQ(viewAll[at + 7] == ' ', code != "bn" && code != "as");
    }
    EXPECT_EQ(lookupAppLocalizations("hi").auctionViewAllBids(7), "सभी 7 बोलियाँ देखें");
    EXPECT_EQ(lookupAppLocalizations("bn").auctionViewAllBids(7), "সব 7টি বিড দেখুন");
}

TEST(AppLocalizations, BidCountFollowsThePluralRuleOfTheLanguage) {
    EXPECT_EQ(lookupAppLocalizations("hi").auctionBidCount(0), "0 बोली");
    EXPECT_EQ(lookupAppLocalizations("hi").auctionBidCount(1), "1 बोली");
    EXPECT_EQ(lookupAppLocalizations("hi").auctionBidCount(2), "2 बोलियाँ");
    // Bengali uses a single form for every count, 1 and 21 included.
    for (int count : {0, 1, 2, 21})
        EXPECT_EQ(lookupAppLocalizations("bn").auctionBidCount(count),
                  QString::number(count) + "টি বিড");
    // The bid count is English in these languages, and so is its plural rule: zero takes "bids".
    for (const char* code : {"sd", "sa", "kok", "ks", "mni"}) {
        EXPECT_EQ(lookupAppLocalizations(code).auctionBidCount(0), "0 bids") << code;
        EXPECT_EQ(lookupAppLocalizations(code).auctionBidCount(1), "1 bid") << code;
    }

    // Zero takes the form of one where the language's rule says so.
    const QStringList zeroIsOne = {"as", "bn", "gu", "hi", "kn", "pa"};
    for (const QString& code : allCodes) {
        const AppLocalizations l10n = lookupAppLocalizations(code);
        // Cutting off the one-digit count leaves the bare form of the noun, which can then be
        // joined to other counts.
        const QString one = l10n.auctionBidCount(1).mid(1);
        const QString other = l10n.auctionBidCount(2).mid(1);
        EXPECT_EQ(l10n.auctionBidCount(0), "0" + (zeroIsOne.contains(code) ? one : other))
            << code.toStdString();
        // Eleven takes the general form everywhere, so the rule does not go by the last digit:
        // Hindi has "1 बोली" but "11 बोलियाँ".
        EXPECT_EQ(l10n.auctionBidCount(11), "11" + other) << code.toStdString();
    }
}

TEST(AppLocalizations, LookupServesOnlyTheSupportedLanguages) {
    // The region is dropped, and the catalogue goes by the bare language code.
    EXPECT_EQ(lookupAppLocalizations("hi-IN").localeName(), "hi");
    try {
        lookupAppLocalizations("fr");
        // Reached only when nothing was thrown; without it a lookup that quietly succeeded would
        // pass.
        FAIL() << "no error for an unsupported language";
    } catch (const std::invalid_argument& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            "AppLocalizations.delegate failed to load unsupported locale \"fr\"."))
            << e.what();
    }
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale("hi_IN")));
    EXPECT_TRUE(AppLocalizations::isSupported(QLocale("mni")));
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale("fr_FR")));
    // The C locale names no language and does not count as English here.
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale::c()));
}

TEST(AppLocalizations, ResolvesThePreferredLocales) {
    const struct {
        QStringList preferred;
        const char* resolved;
    } cases[] = {
        {{}, "en"},
        {{"fr", "mr"}, "mr"},
        {{"fr"}, "en"},
        {{"hi-IN"}, "hi"},
        {{"mr_IN.UTF-8"}, "mr"},
        {{"en-GB", "hi"}, "en"},
        {{"kok-IN", "hi"}, "kok"},
        {{"pa-Guru-IN"}, "pa"},
        {{"C"}, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveLocale(c.preferred), c.resolved) << c.preferred.join(',').toStdString();
}

TEST(AppLocalizations, OfFindsTheCatalogueInstalledAboveTheView) {
    QWidget root;
    auto* page = new QWidget(&root);
    auto* label = new QWidget(page);
    // Asking before anything is installed is an error and does not fall back to English.
    EXPECT_THROW(AppLocalizations::of(label), std::logic_error);

    // Installed on the root only; the label two levels below must find it through its parents.
    AppLocalizations::install(root, lookupAppLocalizations("hi"));
    EXPECT_EQ(AppLocalizations::of(label).localeName(), "hi");
    EXPECT_EQ(AppLocalizations::of(label).navAirspace(), "हवाई क्षेत्र");
    EXPECT_EQ(root.layoutDirection(), Qt::LeftToRight);
    // Qt has no translation of its own texts for Hindi: they stay English.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");

    const struct {
        const char* code;
        Qt::LayoutDirection direction;
    } cases[] = {{"ur", Qt::RightToLeft},
                 {"ks", Qt::RightToLeft},
                 {"sd", Qt::RightToLeft},
                 {"mni", Qt::LeftToRight},
                 {"en", Qt::LeftToRight}};
    // Each pass replaces the catalogue on the same root. The left-to-right languages come last, so
    // they also show that the direction is set back after the right-to-left ones.
    for (const auto& c : cases) {
        AppLocalizations::install(root, lookupAppLocalizations(c.code));
        EXPECT_EQ(AppLocalizations::of(label).localeName(), c.code);
        // Checked on the label and not on the root, as children have to inherit the direction.
        EXPECT_EQ(label->layoutDirection(), c.direction) << c.code;
    }
}
