#include "core/config/app_config.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "platform/http/http_client.h"

namespace vornex {
namespace {

// A Folder is a Url that ends in "/" (one is added when it does not).
enum class Kind { Text, Url, Folder, MapLibrary };

constexpr auto vendorLibrary = "vendor";
constexpr auto offlineLibrary = "offline";

struct Entry {
    const char* settingsKey;
    const char* environmentVariable;
    QString AppConfig::*field;
    Kind kind;
};

struct FirebaseEntry {
    const char* settingsKey;
    const char* environmentVariable;
    QString firebase::FirebaseOptions::*field;
};

constexpr Entry entries[] = {
    {"backend/url", "VORNEX_BACKEND_URL", &AppConfig::backendUrl, Kind::Url},
    {"images/cdnUrl", "VORNEX_IMAGE_CDN_URL", &AppConfig::imageCdnUrl, Kind::Url},
    {"pages/upiHelpVideoUrl", "VORNEX_UPI_HELP_VIDEO_URL", &AppConfig::upiHelpVideoUrl, Kind::Url},
    {"payments/upiPayeeAddress", "VORNEX_UPI_PAYEE_ADDRESS", &AppConfig::upiPayeeAddress,
     Kind::Text},
    {"pages/supportEmail", "VORNEX_SUPPORT_EMAIL", &AppConfig::supportEmail, Kind::Text},
    {"pages/publicWebUrl", "VORNEX_PUBLIC_WEB_URL", &AppConfig::publicWebUrl, Kind::Url},
    {"pages/reviewPageUrl", "VORNEX_REVIEW_PAGE_URL", &AppConfig::reviewPageUrl, Kind::Folder},
    {"pages/appStorePageUrl", "VORNEX_APP_STORE_PAGE_URL", &AppConfig::appStorePageUrl, Kind::Url},
    {"pages/whatsappChatUrl", "VORNEX_WHATSAPP_CHAT_URL", &AppConfig::whatsappChatUrl,
     Kind::Folder},
    {"razorpay/keyIdTest", "VORNEX_RAZORPAY_KEY_ID_TEST", &AppConfig::razorpayKeyIdTest,
     Kind::Text},
    {"razorpay/keyIdLive", "VORNEX_RAZORPAY_KEY_ID_LIVE", &AppConfig::razorpayKeyIdLive,
     Kind::Text},
    {"razorpay/checkoutUrl", "VORNEX_RAZORPAY_CHECKOUT_URL", &AppConfig::razorpayCheckoutUrl,
     Kind::Url},
    {"payments/buyNowUpiPayeeAddress", "VORNEX_BUY_NOW_UPI_PAYEE_ADDRESS",
     &AppConfig::buyNowUpiPayeeAddress, Kind::Text},
    {"airspace/mapLibrary", "VORNEX_AIRSPACE_MAP_LIBRARY", &AppConfig::airspaceMapLibrary,
     Kind::MapLibrary},
    {"airspace/mapScriptUrl", "VORNEX_AIRSPACE_MAP_SCRIPT_URL", &AppConfig::airspaceMapScriptUrl,
     Kind::Url},
    {"airspace/mapScriptIntegrity", "VORNEX_AIRSPACE_MAP_SCRIPT_INTEGRITY",
     &AppConfig::airspaceMapScriptIntegrity, Kind::Text},
    {"airspace/mapStyleSheetUrl", "VORNEX_AIRSPACE_MAP_STYLE_SHEET_URL",
     &AppConfig::airspaceMapStyleSheetUrl, Kind::Url},
    {"airspace/mapStyleSheetIntegrity", "VORNEX_AIRSPACE_MAP_STYLE_SHEET_INTEGRITY",
     &AppConfig::airspaceMapStyleSheetIntegrity, Kind::Text},
    {"airspace/mapStyleId", "VORNEX_AIRSPACE_MAP_STYLE_ID", &AppConfig::airspaceMapStyleId,
     Kind::Text},
};

constexpr FirebaseEntry firebaseEntries[] = {
    {"firebase/apiKey", "VORNEX_FIREBASE_API_KEY", &firebase::FirebaseOptions::apiKey},
    {"firebase/appId", "VORNEX_FIREBASE_APP_ID", &firebase::FirebaseOptions::appId},
    {"firebase/messagingSenderId", "VORNEX_FIREBASE_MESSAGING_SENDER_ID",
     &firebase::FirebaseOptions::messagingSenderId},
    {"firebase/projectId", "VORNEX_FIREBASE_PROJECT_ID", &firebase::FirebaseOptions::projectId},
    {"firebase/storageBucket", "VORNEX_FIREBASE_STORAGE_BUCKET",
     &firebase::FirebaseOptions::storageBucket},
};

struct EmulatorEntry {
    const char* environmentVariable;
    QString FirebaseEmulators::*field;
};

constexpr EmulatorEntry emulatorEntries[] = {
    {"FIREBASE_AUTH_EMULATOR_HOST", &FirebaseEmulators::auth},
    {"FIREBASE_STORAGE_EMULATOR_HOST", &FirebaseEmulators::storage},
};

// "host:port" of a loopback host as "http://host:port"; nothing otherwise.
std::optional<QString> emulatorOrigin(const QString& hostAndPort) {
    const QUrl url(QStringLiteral("http://") + hostAndPort, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.path().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() ||
        !platform::isLoopbackHost(url.host()))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

QString configFilePath(const QProcessEnvironment& environment) {
    const QString explicitPath = environment.value(QStringLiteral("VORNEX_CONFIG_FILE"));
    if (!explicitPath.isEmpty()) return explicitPath;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("vornex.ini"));
}

}  // namespace

bool isAcceptableServiceUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && platform::isLoopbackHost(url.host());
}

AppConfig AppConfig::defaults() {
    AppConfig c;
    c.backendUrl = QStringLiteral("https://api.vornex.example");
    c.imageCdnUrl = QStringLiteral("https://images.vornex.example");
    c.firebase = {QStringLiteral("placeholder-api-key"),
                  QStringLiteral("1:000000000000:macos:0000"),
                  QStringLiteral("000000000000"),
                  QStringLiteral("vornex-placeholder"),
                  QStringLiteral("vornex-placeholder.example"),
                  QStringLiteral("com.halvorwick.vornex")};
    c.upiHelpVideoUrl = QStringLiteral("https://video.vornex.example/pay-by-upi");
    c.upiPayeeAddress = QStringLiteral("payments@vornex.example");
    c.supportEmail = QStringLiteral("support@vornex.example");
    c.publicWebUrl = QStringLiteral("https://vornex.example");
    c.reviewPageUrl = QStringLiteral("https://reviews.vornex.example/");
    c.appStorePageUrl = QStringLiteral("https://play.vornex.example/store/apps/vornex");
    c.whatsappChatUrl = QStringLiteral("https://chat.vornex.example/");
    c.razorpayKeyIdTest = QStringLiteral("rzp_test_placeholder");
    c.razorpayKeyIdLive = QStringLiteral("rzp_live_placeholder");
    c.razorpayCheckoutUrl =
        QStringLiteral("https://checkout.payments.example/v1/checkout/embedded");
    c.buyNowUpiPayeeAddress = QStringLiteral("buynow@vornex.example");
    // The vendor's build of its web map library 3.6.0, as its npm package
    // mapbox-gl@3.6.0 holds it (dist/mapbox-gl.js and dist/mapbox-gl.css).
    c.airspaceMapLibrary = QString::fromLatin1(vendorLibrary);
    c.airspaceMapScriptUrl =
        QStringLiteral("https://api.mapbox.com/mapbox-gl-js/v3.6.0/mapbox-gl.js");
    c.airspaceMapScriptIntegrity =
        QStringLiteral("sha384-TmJWW+PnOuP/1K/pvN0A7ml6DLXEHNL/Wpxdbm6RiS8yBg3XWOiuWwk46Jf7F59u");
    c.airspaceMapStyleSheetUrl =
        QStringLiteral("https://api.mapbox.com/mapbox-gl-js/v3.6.0/mapbox-gl.css");
    c.airspaceMapStyleSheetIntegrity =
        QStringLiteral("sha384-u+wVUwl2ZXoPOrUMU3wYTEFmS6t764q435vp50Tj0SzRboIuzorj6aGCzOsK/YyR");
    c.airspaceMapStyleId = QStringLiteral("mapbox://styles/mapbox/dark-v11");
    return c;
}

AppConfig AppConfig::load(const QString& settingsFile, const QProcessEnvironment& environment,
                          QStringList* problems) {
    AppConfig config = defaults();
    std::optional<QSettings> settings;
    if (!settingsFile.isEmpty() && QFileInfo::exists(settingsFile))
        settings.emplace(settingsFile, QSettings::IniFormat);

    // The environment wins over the file, the file over the defaults.
    auto lookup = [&](const char* key, const char* variable) -> std::optional<QString> {
        const QString fromEnvironment = environment.value(QString::fromLatin1(variable));
        if (!fromEnvironment.isEmpty()) return fromEnvironment;
        if (settings) {
            const QString fromFile = settings->value(QString::fromLatin1(key)).toString();
            if (!fromFile.isEmpty()) return fromFile;
        }
        return std::nullopt;
    };

    for (const Entry& e : entries) {
        auto value = lookup(e.settingsKey, e.environmentVariable);
        if (!value) continue;
        if (e.kind == Kind::MapLibrary && *value != QLatin1String(vendorLibrary) &&
            *value != QLatin1String(offlineLibrary)) {
            if (problems)
                *problems << QStringLiteral("%1 ignored: give \"vendor\" or \"offline\"")
                                 .arg(QString::fromLatin1(e.environmentVariable));
            continue;
        }
        if ((e.kind == Kind::Url || e.kind == Kind::Folder) && !isAcceptableServiceUrl(*value)) {
            if (problems)
                *problems << QStringLiteral(
                                 "%1 ignored: use an https address (http only for loopback hosts)")
                                 .arg(QString::fromLatin1(e.environmentVariable));
            continue;
        }
        if (e.kind == Kind::Folder && !value->endsWith(u'/')) value->append(u'/');
        config.*e.field = *value;
    }
    for (const FirebaseEntry& e : firebaseEntries)
        if (auto value = lookup(e.settingsKey, e.environmentVariable))
            config.firebase.*e.field = *value;
    for (const EmulatorEntry& e : emulatorEntries) {
        const QString value = environment.value(QString::fromLatin1(e.environmentVariable));
        if (value.isEmpty()) continue;
        if (const auto origin = emulatorOrigin(value)) {
            config.firebaseEmulators.*e.field = *origin;
        } else if (problems) {
            *problems << QStringLiteral(
                             "%1 ignored: give host:port of an emulator on this "
                             "machine (localhost, 127.0.0.1 or [::1])")
                             .arg(QString::fromLatin1(e.environmentVariable));
        }
    }
    return config;
}

bool AppConfig::namesFirebaseProject() const {
    return !firebase.projectId.isEmpty() && firebase.projectId != defaults().firebase.projectId;
}

AirspaceMapLibrary AppConfig::airspaceMap() const {
    return {airspaceMapLibrary == QLatin1String(offlineLibrary) ? AirspaceMapLibrary::Kind::offline
                                                                : AirspaceMapLibrary::Kind::vendor,
            airspaceMapScriptUrl,
            airspaceMapScriptIntegrity,
            airspaceMapStyleSheetUrl,
            airspaceMapStyleSheetIntegrity,
            airspaceMapStyleId};
}

const AppConfig& AppConfig::instance() {
    static const AppConfig config = [] {
        const auto environment = QProcessEnvironment::systemEnvironment();
        QStringList problems;
        AppConfig loaded = load(configFilePath(environment), environment, &problems);
        for (const QString& problem : problems) qWarning().noquote() << "[AppConfig]" << problem;
        return loaded;
    }();
    return config;
}

}  // namespace vornex
