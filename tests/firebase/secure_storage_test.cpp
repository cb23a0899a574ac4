/*
 * Checks when KeychainSecureStorage uses the keychain and when it keeps values in memory. The
 * first request decides: if no keychain answers it, the values live in memory from then on and one
 * warning says so. Once a keychain has answered, even with an error, later errors fail the call
 * they belong to and nothing moves to memory. The first test uses a session bus that does not
 * exist; the others script the answers of a fake keychain.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QStandardPaths>

#include "platform/secure_storage/keychain_secure_storage.h"
#include "recorder.h"
#include "support/console_capture.h"
#include "support/fake_keychain.h"

using namespace vornex;
using namespace vornex::platform;
using test::await;
using test::ConsoleCapture;
using test::FakeKeychain;
using Kind = KeychainAnswer::Kind;

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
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
    // Set before the storage is created, so that its first request already looks for the missing
    // bus. The variable stays set for the rest of the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vornex-test-bus");
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);

    KeychainSecureStorage storage(QStringLiteral("com.halvorwick.vornex.tests"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);
    await(storage.write("vorn_auth_token", "secret-token-value"));
    await(storage.write("vorn_refresh_token", "secret-refresh-value"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), "secret-token-value");
    await(storage.remove("vorn_auth_token"));
    // Removing a value that is no longer there must not fail.
    await(storage.remove("vorn_auth_token"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);
    // Put back before the checks, since a failing ASSERT leaves the test and would leave collect()
    // installed.
    qInstallMessageHandler(previous);

    EXPECT_TRUE(storage.keepsValuesInMemory());
    ASSERT_EQ(warnings.filter("[SecureStorage]").size(), 1) << warnings.join("\n").toStdString();
    // Both secrets end in "-value", so this one search covers them.
    EXPECT_FALSE(warnings.join("\n").contains("-value")) << warnings.join("\n").toStdString();

    // Looks for the refresh value because it was never removed: had the storage written its values
    // to a file, this one would still be there.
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

TEST(KeychainSecureStorage, OnceAKeychainHasAnsweredAnErrorFailsOnlyItsOwnCall) {
    struct Case {
        const char* name;
        Kind firstAnswer;  // to the write that comes first
        Kind error;        // to one later read, write and remove each
    };
    // The last case is the boundary: a first answer of failed still proves that a keychain exists,
    // so a later noKeychain must not switch to memory.
    const Case cases[] = {
        {"keychain gone later", Kind::done, Kind::noKeychain},
        {"keychain refuses later", Kind::done, Kind::failed},
        {"keychain refuses first", Kind::failed, Kind::noKeychain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<FakeKeychain>();
        // The storage takes ownership of the fake; the reference stays usable as long as the
        // storage lives.
        FakeKeychain& keychain = *owned;
        KeychainSecureStorage storage(std::move(owned));
        ConsoleCapture console;

        keychain.scripted = {c.firstAnswer};
        if (c.firstAnswer == Kind::done) {
            await(storage.write("vorn_auth_token", "kept"));
        } else {
            // The refused write is lost, and the same write succeeds when it is repeated.
            EXPECT_THROW(await(storage.write("vorn_auth_token", "lost")), SecureStorageError);
            await(storage.write("vorn_auth_token", "kept"));
        }

        keychain.scripted = {c.error};
        EXPECT_THROW(await(storage.read("vorn_auth_token")), SecureStorageError);
        // The script held a single answer, so this read reaches the working keychain again.
        EXPECT_EQ(await(storage.read("vorn_auth_token")), "kept");
        keychain.scripted = {c.error};
        EXPECT_THROW(await(storage.write("vorn_auth_token", "other")), SecureStorageError);
        keychain.scripted = {c.error};
        EXPECT_THROW(await(storage.remove("vorn_auth_token")), SecureStorageError);
        // Neither the failed write nor the failed remove may have changed the stored value.
        EXPECT_EQ(keychain.values.value("vorn_auth_token"), "kept");

        await(storage.remove("vorn_auth_token"));
        EXPECT_TRUE(keychain.values.isEmpty());
        EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);
        EXPECT_FALSE(storage.keepsValuesInMemory());
        EXPECT_TRUE(console.lines.filter("[SecureStorage]").isEmpty());
    }
}

TEST(KeychainSecureStorage, WhenNoKeychainAnswersTheFirstRequestValuesLiveInMemory) {
    auto owned = std::make_unique<FakeKeychain>();
    FakeKeychain& keychain = *owned;
    // Only the first request goes unanswered. The fake would serve later ones, so its empty values
    // at the end show that the storage did not go back to it.
    keychain.scripted = {Kind::noKeychain};
    KeychainSecureStorage storage(std::move(owned));
    ConsoleCapture console;

    EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);
    await(storage.write("vorn_auth_token", "secret-token-value"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), "secret-token-value");
    await(storage.remove("vorn_auth_token"));
    EXPECT_EQ(await(storage.read("vorn_auth_token")), std::nullopt);

    EXPECT_TRUE(storage.keepsValuesInMemory());
    EXPECT_TRUE(keychain.values.isEmpty()) << "decided once, for the whole process";
    EXPECT_EQ(console.lines.filter("[SecureStorage]").size(), 1)
        << console.lines.join("\n").toStdString();
    EXPECT_FALSE(console.lines.join("\n").contains("-value"));
}
