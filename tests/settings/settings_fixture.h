/*
 * Sets up the settings screen over real notifiers and repositories, so that a click in a test
 * travels through the settings notifier to the chat and user data. SetUp replaces the preference,
 * theme and settings providers of the container with ones bound to this fixture. Tests steer the
 * clearing of chat data through chatClearFailure, holdClear and clearGate, which are read when the
 * clearing runs and so can be set after SetUp. A test signs in if it needs a user, opens the
 * screen, and then finds widgets by their object names.
 */
#pragma once

#include <QSettings>

#include "core/navigation/screen_table.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/theme_provider.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/repositories/chat_repository.h"
#include "features/settings/providers/settings_provider.h"
#include "features/settings/screens/settings_screen.h"
#include "platform/firebase/local_firebase_auth.h"
#include "profile/profile_fixture.h"
#include "support/recording_clipboard.h"

namespace vornex::test {

// The settings over the session's world: the preferences on a temporary
// file, the real chat and user repositories over the test's store (the chat
// data's clearing can be made to fail or wait), and a window.
class SettingsTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The table is shared beyond one test, so it is put back to its defaults in case an
        // earlier test changed it.
        ScreenTable::shared() = ScreenTable::defaults();
        container->overrideWith(appPreferencesProvider, [this](Ref&) {
            return PreferencesFactory([this] { return openPreferences(); });
        });
        container->overrideWith(themeProvider, [this](Ref&) {
            return std::make_unique<ThemeNotifier>([this] { return openPreferences(); });
        });
        deals = ChatRepository::dealsOf(*pactoras);
        // The generated ids run m1, m2 and so on, starting again for each test; the clear-cache
        // test relies on this when it holds the write of messages/m1.
        chats = std::make_unique<ChatRepository>(
            ChatRepository::Collaborators{databaseService, firestore, auth, *deals, clock,
                                          [this] { return QStringLiteral("m%1").arg(++_ids); }});
        container->overrideWith(settingsProvider, [this](Ref&) {
            return std::make_unique<SettingsNotifier>(SettingsNotifier::Collaborators{
                {},
                {.clearChatCache = [this] { return chats->clearCache(); },
                 .clearChatData = [this]() -> QCoro::Task<> {
                     // The wait comes first, so a test can keep the clearing pending. A set
                     // failure is then thrown before the repository is reached, leaving the chat
                     // data untouched.
                     if (holdClear) co_await clearGate.future();
                     if (chatClearFailure)
                         throw std::runtime_error(chatClearFailure->toStdString());
                     co_await chats->clearAllData();
                 },
                 .clearUserData = [this] { return users->clearAllData(); }}});
        });
    }
    void TearDown() override {
        ProfileTest::TearDown();
        // Released only after the base has been torn down, because the callbacks given to the
        // settings notifier go through this pointer.
        chats.reset();
    }

    // Each call opens the same file anew, so providers and tests share values through the file
    // rather than through one object.
    std::unique_ptr<QSettings> openPreferences() const {
        return std::make_unique<QSettings>(preferencesPath, QSettings::IniFormat);
    }
    // The stored text of a key; empty when absent.
    QString storedText(const char* key) const { return openPreferences()->value(key).toString(); }
    bool hasKey(const char* key) const { return openPreferences()->contains(key); }
    void store(const char* key, const QString& value) const {
        auto preferences = openPreferences();
        preferences->setValue(key, value);
        preferences->sync();
    }

    SettingsNotifier& settings() { return container->notifier(settingsProvider); }
    SettingsState settingsState() { return container->read(settingsProvider); }
    bool testMode() { return container->read(razorpayTestModeProvider); }

    // Signed in through the backend, as an administrator or a member, with
    // the administrator check resolved.
    void signInAs(bool admin) {
        // The role claim in the custom token is what makes the administrator; a member keeps the
        // token of the standard reply.
        Json reply = acceptedSignIn();
        if (admin)
            reply["firebaseToken"] = toStd(firebase::LocalFirebaseAuth::createCustomToken(
                uid, {{"mongoUserId", "m1"}, {"role", "admin"}}));
        answerSignIn({FakeReply::json(200, reply)});
        ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
        ASSERT_TRUE(adminResolved(admin));
    }
    // Waits for a finished check with the wanted answer. Testing for false alone would not do,
    // since a check still loading has no answer yet.
    bool adminResolved(bool admin) {
        return QTest::qWaitFor([&] {
            const AsyncValue<bool> value = container->read(isAdminProvider);
            return !value.isLoading() && value.valueOrNull() && *value.valueOrNull() == admin;
        });
    }

    // Returns once the version has replaced its loading text, so subtitles can be compared
    // straight away.
    SettingsScreen* openSettings() {
        openWindow();
        auto* screen = push(new SettingsScreen(*container));
        // The loads that start after the first frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->versionText() != "Loading..."; }));
        settle();
        return screen;
    }
    // Gives null when no descendant has both this name and this type. The helpers below use the
    // result unchecked, so they need a row that exists.
    template <typename W = QWidget>
    static W* find(QWidget* root, const char* name) {
        return root->findChild<W*>(QString::fromLatin1(name));
    }
    static settings_parts::SettingsRow* row(QWidget* root, const char* name) {
        return find<settings_parts::SettingsRow>(root, name);
    }
    static QString subtitleOf(QWidget* root, const char* name) {
        return row(root, name)->subtitle()->text();
    }
    // The search starts at the row because the switches of all rows share one object name.
    static ZuvaSwitch* switchOf(QWidget* root, const char* name) {
        return find<ZuvaSwitch>(row(root, name), "switch");
    }
    // Waits out a burst of provider changes.
    static void refreshed() {
        for (int i = 0; i < 3; ++i) settle();
    }

    // Declared before chats, which is built from it, so that it is destroyed after it.
    std::unique_ptr<ChatDealSource> deals;
    std::unique_ptr<ChatRepository> chats;
    QString preferencesPath = preferencesDir.filePath("settings.ini");
    std::optional<QString> chatClearFailure;
    bool holdClear = false;
    Completer<> clearGate;
    RecordingClipboard clipboard;

private:
    int _ids = 0;
};

}  // namespace vornex::test
