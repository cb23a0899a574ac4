#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "composition_root.h"
#include "platform/firebase/firebase_core.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/firebase/rest_firebase_auth.h"
#include "platform/firebase/rest_firebase_storage.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"
#include "support/async.h"
#include "support/auth_emulator.h"
#include "support/local_plugins.h"

using namespace vornex;
using test::await;

namespace {

constexpr auto apiKey = "test-api-key";

// The host's plug-ins, with a secure store in memory that the test fills.
class FirebaseSelection : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        registerPlugins(registry, {{QString::fromLatin1(platform::channels::secureStorage),
                                    [](platform::PluginRegistry&) {
                                        return std::make_unique<test::MemorySecureStoragePlugin>();
                                    }}});
        environment.dataFolder = data.path();
        environment.preferencesFile = data.filePath(QStringLiteral("preferences.ini"));
        environment.baseUrl = QStringLiteral("http://127.0.0.1:1/");
        environment.firebaseOptions.apiKey = QString::fromLatin1(apiKey);
        environment.firebaseOptions.storageBucket = QStringLiteral("vornex-test.appspot.com");
    }

    QTemporaryDir data;
    platform::PluginRegistry registry;
    AppEnvironment environment;
};

}  // namespace

TEST_F(FirebaseSelection, TheStandInsServeUnlessAnEmulatorOrAProjectIsNamed) {
    {
        auto services = composeApp(registry, environment);
        EXPECT_TRUE(dynamic_cast<firebase::LocalFirebaseAuth*>(&services->auth()));
        EXPECT_TRUE(dynamic_cast<firebase::LocalFirebaseStorage*>(services->storage()));
    }
    environment.useFirebaseProject = true;
    auto services = composeApp(registry, environment);
    EXPECT_TRUE(dynamic_cast<firebase::RestFirebaseAuth*>(&services->auth()));
    EXPECT_TRUE(dynamic_cast<firebase::RestFirebaseStorage*>(services->storage()));
}

TEST_F(FirebaseSelection, WithTheEmulatorTheHostRestoresTheSavedSessionAtInitialisation) {
    test::AuthEmulator& emulator = test::AuthEmulator::shared();
    emulator.clearAccounts();
    // An earlier process signed in and left its session in the store.
    auto* store = registry.get<platform::SecureStorage>(
        QString::fromLatin1(platform::channels::secureStorage));
    {
        firebase::RestFirebaseAuth earlier(
            firebase::RestFirebaseAuth::Options::emulator(emulator.origin(), apiKey),
            [store] { return store; });
        await(earlier.signInWithCustomToken(
            firebase::LocalFirebaseAuth::createCustomToken("uid-1", {{"callSign", "HAWK"}})));
    }

    environment.firebaseEmulators = {emulator.origin(), QStringLiteral("http://127.0.0.1:9199")};
    auto services = composeApp(registry, environment);
    ASSERT_TRUE(dynamic_cast<firebase::RestFirebaseAuth*>(&services->auth()));
    ASSERT_TRUE(dynamic_cast<firebase::RestFirebaseStorage*>(services->storage()));
    EXPECT_EQ(services->auth().currentUser(), std::nullopt);

    await(services->firebaseCore()->initializeApp(environment.firebaseOptions));
    ASSERT_TRUE(services->auth().currentUser());
    EXPECT_EQ(services->auth().currentUser()->uid, "uid-1");
    EXPECT_EQ(await(services->auth().getIdTokenResult()).textClaim("callSign"), "HAWK");
}
