#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "platform/firebase/firebase_core.h"

namespace vornex {

// The Firebase emulators the app uses in place of a project's services, as
// "http://host:port"; empty for none. Plain http carries the session's tokens,
// so only an emulator on this machine is taken.
struct FirebaseEmulators {
    QString auth;     // FIREBASE_AUTH_EMULATOR_HOST
    QString storage;  // FIREBASE_STORAGE_EMULATOR_HOST
    bool operator==(const FirebaseEmulators&) const = default;
};

// The web map library the airspace page runs on.
struct AirspaceMapLibrary {
    enum class Kind {
        vendor,   // the map vendor's library and dark style, from the vendor's servers
        offline,  // our own adapter on Leaflet with a vector base map, all inside the page
    };
    Kind kind = Kind::offline;
    // The vendor's: script and style sheet, each with its Subresource
    // Integrity hash, and the style's identifier.
    QString scriptUrl;
    QString scriptIntegrity;
    QString styleSheetUrl;
    QString styleSheetIntegrity;
    QString styleId;

    bool operator==(const AirspaceMapLibrary&) const = default;
};

// Every deployment-specific value, from one place. Built-in defaults are
// placeholders under the reserved ".example" domain; a settings file and then
// environment variables override them (README, "Configuration").
struct AppConfig {
    QString backendUrl;   // REST service origin
    QString imageCdnUrl;  // image CDN that resizes by URL
    firebase::FirebaseOptions firebase;
    QString upiHelpVideoUrl;  // help video on paying by UPI
    QString upiPayeeAddress;  // the UPI address deal payments go to
    QString supportEmail;     // support address for auctions
    QString publicWebUrl;     // the service's public web address (app links)
    // The service's public review pages, ending in "/": a deal's is
    // "review/" and its number under it.
    QString reviewPageUrl;
    QString appStorePageUrl;  // the app's store page (invitations)
    // WhatsApp's click-to-chat address, ending in "/": a phone's digits follow it.
    QString whatsappChatUrl;
    QString razorpayKeyIdTest;
    QString razorpayKeyIdLive;
    QString razorpayCheckoutUrl;    // the gateway's hosted checkout page
    QString buyNowUpiPayeeAddress;  // the UPI address buy-now purchases are paid to
    // The airspace page's map library: "vendor" or "offline", and the vendor's files.
    QString airspaceMapLibrary;
    QString airspaceMapScriptUrl;
    QString airspaceMapScriptIntegrity;
    QString airspaceMapStyleSheetUrl;
    QString airspaceMapStyleSheetIntegrity;
    QString airspaceMapStyleId;
    // From the environment only, as the Firebase tools set them.
    FirebaseEmulators firebaseEmulators;

    // Whether the Firebase options name a project of their own rather than the
    // built-in placeholder: the app then uses that project's services.
    bool namesFirebaseProject() const;
    AirspaceMapLibrary airspaceMap() const;

    // Loaded once per process from VORNEX_CONFIG_FILE (or "vornex.ini" in the
    // app's configuration folder) and the environment.
    static const AppConfig& instance();

    // Values that fail validation keep their default and are reported in `problems`.
    static AppConfig load(const QString& settingsFile, const QProcessEnvironment& environment,
                          QStringList* problems = nullptr);
    static AppConfig defaults();
};

// https for every host; plain http only for loopback hosts, so that tokens
// never cross a network in the clear.
bool isAcceptableServiceUrl(const QString& url);

}  // namespace vornex
