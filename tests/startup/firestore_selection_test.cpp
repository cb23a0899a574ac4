#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/config/app_config.h"
#include "platform/firebase/module_firestore.h"
#include "support/loaded_libraries.h"

using namespace vornex;
using namespace vornex::test;

namespace {

TEST(FirestoreSelection, TheEmulatorOrAConfiguredProjectNamesTheServiceElseTheStandInStays) {
    const firebase::FirebaseOptions placeholders = AppConfig::defaults().firebase;
    firebase::FirebaseOptions project = placeholders;
    project.projectId = "vornex-prod";
    project.apiKey = "a-real-key";
    firebase::FirebaseOptions projectWithoutKey = project;
    projectWithoutKey.apiKey = placeholders.apiKey;

    const struct {
        const char* name;
        firebase::FirebaseOptions options;
        QString emulator;
        std::optional<QString> host;  // nothing: the stand-in
        QString projectId;
        bool plaintext;
    } cases[] = {
        {"placeholders", placeholders, {}, std::nullopt, {}, false},
        {"a project without its key", projectWithoutKey, {}, std::nullopt, {}, false},
        {"a project", project, {}, "firestore.googleapis.com:443", "vornex-prod", false},
        {"the emulator", placeholders, "127.0.0.1:8080", "127.0.0.1:8080", "demo-vornex", true},
        {"the emulator with a project", project, "localhost:9000", "localhost:9000", "vornex-prod",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppEnvironment environment;
        environment.firebaseOptions = c.options;
        environment.firestoreEmulatorHost = c.emulator;
        const auto endpoint = environment.firestoreEndpoint();
        ASSERT_EQ(endpoint.has_value(), c.host.has_value());
        if (!endpoint) continue;
        EXPECT_EQ(endpoint->host, *c.host);
        EXPECT_EQ(endpoint->projectId, c.projectId);
        EXPECT_EQ(endpoint->emulator, c.plaintext);
        EXPECT_FALSE(endpoint->asEmulatorOwner);
    }
}

TEST(FirestoreSelection, TheInstalledAppReadsTheEmulatorFromTheEnvironment) {
    qputenv("FIRESTORE_EMULATOR_HOST", " 127.0.0.1:8181 ");
    const AppEnvironment environment = AppEnvironment::fromConfiguration();
    qunsetenv("FIRESTORE_EMULATOR_HOST");
    EXPECT_EQ(environment.firestoreEmulatorHost, "127.0.0.1:8181");
    EXPECT_TRUE(AppEnvironment::fromConfiguration().firestoreEmulatorHost.isEmpty());
}

// With the emulator named, the app's store is the gRPC client, whose module
// start-up leaves unloaded: nothing reaches the store before a user signs in.
class EmulatorSelected : public AppTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        plugins = registerLocalPlugins(registry, clock, folder.filePath(QStringLiteral("uploads")));
        AppEnvironment environment;
        environment.baseUrl = backend.baseUrl();
        environment.dataFolder = folder.filePath(QStringLiteral("data"));
        environment.preferencesFile = folder.filePath(QStringLiteral("preferences.ini"));
        environment.clock = &clock;
        environment.firestoreEmulatorHost = QStringLiteral("127.0.0.1:1");
        services = composeApp(registry, environment);
    }
};

TEST_F(EmulatorSelected, StartUpLeavesTheGrpcModuleUnloaded) {
    auto* store = dynamic_cast<firestore::ModuleFirestore*>(&services->firestore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->endpoint().host, "127.0.0.1:1");
    EXPECT_EQ(&firestore::FirebaseFirestore::instance(), store);
    start();
    EXPECT_EQ(store->settings().persistenceEnabled, std::optional<bool>(true));
    EXPECT_FALSE(loaded("libvornex_firestore"));
}

}  // namespace
