/*
 * Checks where the application's addresses come from and which of them are accepted.
 * AppConfig::load layers its sources, with environment variables over the settings file over the
 * built-in defaults. An address that breaks the rules is replaced by the default and reported in
 * an optional list of problems. The tests pass their own QProcessEnvironment and temporary file,
 * so the machine's real settings play no part in those loads.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include "core/config/app_config.h"
#include "core/config/environment_config.h"
#include "support/log_capture.h"

using namespace vornex;

TEST(EnvironmentConfig, BaseUrlIsStableEndsInSlashAndIsLogged) {
    // Has to exist before the first baseUrl call, since it can only hold lines logged during its
    // lifetime.
    test::LogCapture log;
    const QString first = EnvironmentConfig::baseUrl();
    const QString second = EnvironmentConfig::baseUrl();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.endsWith('/'));
    EXPECT_FALSE(first.endsWith(QStringLiteral("//")));
    // Two calls give two lines: the environment is logged on every call, not just on the first.
    ASSERT_EQ(log.lines.size(), 2);
    EXPECT_EQ(log.lines[0], QStringLiteral("🌍 Using PRODUCTION environment"));
    // The address travels in the line's context and not in its text, so a change to the message
    // alone would not lose it.
    EXPECT_EQ(log.contexts[0].value(QStringLiteral("url")).toString(), first);
    EXPECT_EQ(toString(EnvironmentConfig::current()), QStringLiteral("Environment.production"));
}

TEST(AppConfig, EnvironmentOverridesFileAndFileOverridesDefaults) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vornex.ini"));
    {
        // The inner block ends the QSettings object's life, which writes the file out. Without it,
        // load could read a file that is not there yet.
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("backend/url"), QStringLiteral("https://file.example"));
        s.setValue(QStringLiteral("images/cdnUrl"), QStringLiteral("https://cdn-file.example"));
    }
    QProcessEnvironment env;
    // Only the backend address is set in both places. The image address is in the file alone and
    // the support address in neither, so one load shows all three levels.
    env.insert(QStringLiteral("VORNEX_BACKEND_URL"), QStringLiteral("http://127.0.0.1:8080"));

    const AppConfig c = AppConfig::load(file, env);
    EXPECT_EQ(c.backendUrl, QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(c.imageCdnUrl, QStringLiteral("https://cdn-file.example"));
    EXPECT_EQ(c.supportEmail, AppConfig::defaults().supportEmail);
}

TEST(AppConfig, TheUpiPayeeAddressesComeFromTheFileOrTheEnvironment) {
    // The pointer to member lets one loop check both settings, each with its own file key,
    // variable and field.
    const struct {
        const char* key;
        const char* variable;
        QString AppConfig::*field;
    } cases[] = {
        {"payments/upiPayeeAddress", "VORNEX_UPI_PAYEE_ADDRESS", &AppConfig::upiPayeeAddress},
        {"payments/buyNowUpiPayeeAddress", "VORNEX_BUY_NOW_UPI_PAYEE_ADDRESS",
         &AppConfig::buyNowUpiPayeeAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE((AppConfig::defaults().*c.field).endsWith(QStringLiteral(".example")));
        // A new folder for each case keeps the previous case's key out of the file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("vornex.ini"));
        {
            QSettings s(file, QSettings::IniFormat);
            s.setValue(QString::fromLatin1(c.key), QStringLiteral("vorn@file"));
        }
        EXPECT_EQ(AppConfig::load(file, {}).*c.field, QStringLiteral("vorn@file"));
        QProcessEnvironment env;
        env.insert(QString::fromLatin1(c.variable), QStringLiteral("vorn@env"));
        // The file still holds vorn@file at this point, so getting vorn@env proves the precedence.
        EXPECT_EQ(AppConfig::load(file, env).*c.field, QStringLiteral("vorn@env"));
    }
}

TEST(AppConfig, DefaultsArePlaceholdersUnderReservedDomain) {
    const AppConfig c = AppConfig::defaults();
    // The host is tested, not the whole address, so a path that happens to end in .example would
    // not pass. That ending is reserved by RFC 2606, so a default cannot lead to someone's real
    // site.
    for (const QString& url : {c.backendUrl, c.imageCdnUrl, c.publicWebUrl, c.appStorePageUrl,
                               c.razorpayCheckoutUrl, c.whatsappChatUrl})
        EXPECT_TRUE(QUrl(url).host().endsWith(QStringLiteral(".example"))) << url.toStdString();
}

TEST(AppConfig, PlainHttpOnlyForLoopback) {
    const struct {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://api.vornex.example", true}, {"http://127.0.0.1:9000", true},
        {"http://localhost:1234/", true},     {"http://[::1]:80", true},
        {"http://api.vornex.example", false}, {"http://10.0.0.1", false},
        {"ftp://127.0.0.1", false},           {"not a url", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAcceptableServiceUrl(QString::fromLatin1(c.url)), c.ok) << c.url;

    QProcessEnvironment env;
    env.insert(QStringLiteral("VORNEX_BACKEND_URL"), QStringLiteral("http://api.vornex.example"));
    QStringList problems;
    // An empty file path leaves the environment as the only source besides the defaults.
    const AppConfig config = AppConfig::load({}, env, &problems);
    EXPECT_EQ(config.backendUrl, AppConfig::defaults().backendUrl);
    // One refused value gives one problem, which names the variable so that the user can find what
    // to correct.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("VORNEX_BACKEND_URL")));
}

TEST(AppConfig, FirebaseEmulatorsOnlyOnThisMachineAndARealProjectOnlyWhenNamed) {
    // The value must be exactly a loopback host and a port. A missing port, a path or a user name
    // makes it unacceptable, and an accepted value gains the http scheme to become an origin.
    const struct {
        const char* value;
        const char* origin;  // empty when refused
    } cases[] = {
        {"localhost:9099", "http://localhost:9099"},
        {"127.0.0.1:9199", "http://127.0.0.1:9199"},
        {"[::1]:9099", "http://[::1]:9099"},
        {"emulators.example:9099", ""},
        {"10.0.0.2:9099", ""},
        {"127.0.0.1", ""},
        {"127.0.0.1:9099/path", ""},
        {"user@127.0.0.1:9099", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QProcessEnvironment env;
        env.insert(QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST"), QString::fromLatin1(c.value));
        // Both variables get the same value, so the two emulator origins must match and a refused
        // value is reported twice.
        env.insert(QStringLiteral("FIREBASE_STORAGE_EMULATOR_HOST"), QString::fromLatin1(c.value));
        QStringList problems;
        const AppConfig config = AppConfig::load({}, env, &problems);
        EXPECT_EQ(config.firebaseEmulators, (FirebaseEmulators{QString::fromLatin1(c.origin),
                                                               QString::fromLatin1(c.origin)}));
        // Reads the first character of the expected origin: the terminating zero of an empty
        // string means refused, hence two problems.
        EXPECT_EQ(problems.size(), *c.origin ? 0 : 2);
    }

    // The default project id does not count as naming a project; only an id that was set does.
    EXPECT_FALSE(AppConfig::defaults().namesFirebaseProject());
    QProcessEnvironment env;
    env.insert(QStringLiteral("VORNEX_FIREBASE_PROJECT_ID"), QStringLiteral("vornex-prod"));
    EXPECT_TRUE(AppConfig::load({}, env).namesFirebaseProject());
}

TEST(AppConfig, TheStorePageIsAnAddressLikeTheOthers) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vornex.ini"));
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("pages/appStorePageUrl"),
                   QStringLiteral("https://store.example/vornex"));
    }
    EXPECT_EQ(AppConfig::load(file, {}).appStorePageUrl, "https://store.example/vornex");

    QProcessEnvironment env;
    env.insert(QStringLiteral("VORNEX_APP_STORE_PAGE_URL"),
               QStringLiteral("https://env.example/app"));
    EXPECT_EQ(AppConfig::load(file, env).appStorePageUrl, "https://env.example/app");

    // Inserting under the same name replaces the earlier value. The file is left out of the next
    // load, so the fallback seen there can only be the default.
    env.insert(QStringLiteral("VORNEX_APP_STORE_PAGE_URL"), QStringLiteral("http://store.example"));
    QStringList problems;
    EXPECT_EQ(AppConfig::load({}, env, &problems).appStorePageUrl,
              AppConfig::defaults().appStorePageUrl);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("VORNEX_APP_STORE_PAGE_URL")));
}

TEST(AppConfig, TheReviewPagesAreAFolderAddress) {
    EXPECT_EQ(AppConfig::defaults().reviewPageUrl, "https://reviews.vornex.example/");
    // A missing final slash is added, because relative addresses resolve against the last slash:
    // without it, "pages" would be replaced and not kept as a folder. A plain http address is
    // dropped whole in favour of the default, not upgraded to https.
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"https://pactora.example/", "https://pactora.example/"},
                 {"https://pactora.example/pages", "https://pactora.example/pages/"},
                 {"http://pactora.example/", "https://reviews.vornex.example/"}};
    for (const auto& c : cases) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("VORNEX_REVIEW_PAGE_URL"), QString::fromLatin1(c.given));
        EXPECT_EQ(AppConfig::load({}, env).reviewPageUrl, c.kept) << c.given;
    }
}

TEST(AppConfig, TheChatLinkIsAFolderAddressTheDigitsFollow) {
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {{"https://wa.me/", "https://wa.me/"},
                 {"https://wa.me", "https://wa.me/"},
                 {"http://wa.me/", "https://chat.vornex.example/"}};
    for (const auto& c : cases) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("VORNEX_WHATSAPP_CHAT_URL"), QString::fromLatin1(c.given));
        EXPECT_EQ(AppConfig::load({}, env).whatsappChatUrl, c.kept) << c.given;
    }
}
