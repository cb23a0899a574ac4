#include <gtest/gtest.h>

#include <QDirIterator>
#include <QStandardPaths>

#include "platform/secure_storage/keychain_secure_storage.h"
#include "recorder.h"

using namespace vornex;
using namespace vornex::platform;
using test::await;

namespace {

QStringList warnings;

void collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) warnings << message;
}

}  // namespace

// No keychain answers here: the session bus this test names does not exist.
TEST(KeychainSecureStorage, WithoutAKeychainKeepsValuesInMemoryAndSaysSoOnce) {
#ifdef Q_OS_MACOS
    GTEST_SKIP() << "the system keychain does not go through a session bus";
#endif
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vornex-test-bus");
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);

    KeychainSecureStorage storage(QStringLiteral("com.halvorwick.vornex.tests"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);
    await(storage.write("vorn_auth_token", "secret-token-value"));
    await(storage.write("vorn_refresh_token", "secret-refresh-value"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), "secret-token-value");
    await(storage.remove("vorn_auth_token"));
    await(storage.remove("vorn_auth_token"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(storage.keepsValuesInMemory());
    ASSERT_EQ(warnings.filter("[SecureStorage]").size(), 1) << warnings.join("\n").toStdString();
    EXPECT_FALSE(warnings.join("\n").contains("-value")) << warnings.join("\n").toStdString();

    for (auto location : {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation,
                          QStandardPaths::GenericConfigLocation}) {
        QDirIterator it(QStandardPaths::writableLocation(location), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains("secret-refresh-value"))
                << file.fileName().toStdString();
        }
    }
}
