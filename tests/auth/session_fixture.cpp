#include "auth/session_fixture.h"
#include "core/providers/app_services_provider.h"
#include "platform/firebase/rest_firebase_auth.h"
#include "support/auth_emulator.h"

namespace vornex::test {

void SessionTest::SetUp() {
    StoreTest::SetUp();
    await(databaseService.initialize());
    api = std::make_unique<VornApiService>(VornApiService::Collaborators{
        http, storage, auth, clock, backend.baseUrl(), {.request = 5s}});
    pactoras = std::make_unique<PactoraRepository>(
        PactoraRepository::Collaborators{firestore, auth, *store, *api, retryQueue, clock});
    users = std::make_unique<UserRepository>(
        UserRepository::Collaborators{auth, firestore, databaseService, *api, *pactoras, clock});
    notifications = std::make_unique<NotificationService>(
        NotificationService::Collaborators{&messaging, &localNotifications, &auth, *api, clock});
    await(notifications->initialize());

    backend.on("POST", registerPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    backend.on("POST", unregisterPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});

    container = std::make_unique<ProviderContainer>(clock);
    container->overrideWith(authProvider, [this](Ref&) {
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{*users, *api, *notifications});
    });
    container->overrideWith(vornApiServiceProvider, [this](Ref&) { return api.get(); });
    container->overrideWith(chatProvider,
                            [this](Ref&) { return std::make_unique<ChatNotifier>(*users); });
    container->overrideWith(quickLaunchProvider, [this](Ref&) {
        return std::make_unique<QuickLaunchNotifier>([this] {
            return std::make_unique<QSettings>(preferencesDir.filePath("preferences.ini"),
                                               QSettings::IniFormat);
        });
    });
}

void SessionTest::TearDown() {
    stateRecording.cancel();
    container.reset();
}

QString SessionTest::sessionToken(const Json& claims) {
    const auto encode = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return encode(R"({"alg":"HS256","typ":"JWT"})") + '.' + encode(dumpJson(claims)) +
           QStringLiteral(".signature");
}

Json SessionTest::acceptedSignIn(Json user) const {
    Json backendUser{{"id", "m1"},         {"email", "asha@example.in"},
                     {"callSign", "HAWK"}, {"displayName", "Asha"},
                     {"dpURL", ""},        {"phone", "+919800000000"},
                     {"type", 2},          {"level", "Pro"},
                     {"slug", "asha"}};
    for (const auto& [key, value] : user.items()) backendUser[key] = value;
    const firestore::Map claims{{"mongoUserId", "m1"}, {"callSign", "HAWK"}};
    return {{"success", true},
            {"token", toStd(sessionToken())},
            {"refreshToken", "refresh-1"},
            {"firebaseToken", toStd(firebase::LocalFirebaseAuth::createCustomToken(uid, claims))},
            {"user", backendUser}};
}

void SessionTest::answerSignIn(QList<FakeReply> replies) {
    backend.on("POST", signInPath.toByteArray(), std::move(replies));
}

void SessionTest::signInAndSettle() {
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    ASSERT_TRUE(await(notifier().signInWithEmail("asha@example.in", "secret")));
    // Two online marks: the sign-in's and the profile load's.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return log.lines.count("✅ updateUserPresence completed") == 2 &&
               log.lines.contains("✅ registerCurrentToken completed");
    }));
    events.clear();
}

void SessionTest::signInToFirebase(firestore::Map claims) {
    await(auth.signInWithCustomToken(
        firebase::LocalFirebaseAuth::createCustomToken(uid, std::move(claims))));
}

void SessionTest::storeTokens(const QString& session, const QString& refresh) {
    await(storage.InMemorySecureStorage::write(sessionKey, session));
    await(storage.InMemorySecureStorage::write(refreshKey, refresh));
}

std::optional<db::User> SessionTest::row(const QString& id) {
    return await(store->getUserById(id));
}

firestore::DocumentSnapshot SessionTest::document(const QString& path) {
    return await(firestore.LocalFirestore::getDocument(path));
}

void SessionTest::cachedRow(std::optional<QString> mongoUserId) {
    await(store->insertOrUpdateUser({.id = QStringLiteral("uid-1"),
                                     .email = QStringLiteral("asha@example.in"),
                                     .displayName = QStringLiteral("Asha"),
                                     .mongoUserId = mongoUserId,
                                     .photoUrl = std::optional<QString>(),
                                     .phoneNumber = std::optional<QString>(),
                                     .lastSeen = std::optional<QDateTime>(),
                                     .isOnline = false,
                                     .createdAt = at(-3600),
                                     .updatedAt = at(-3600)}));
}

void SessionTest::recordStates() {
    states.clear();
    stateRecording = container->listen(
        authProvider, [this](const AuthState*, const AuthState& next) { states.push_back(next); });
}

std::string firebaseAuthName(const ::testing::TestParamInfo<FirebaseAuthKind>& info) {
    return info.param == FirebaseAuthKind::standIn ? "StandIn" : "Emulator";
}

std::unique_ptr<firebase::FirebaseAuth> emulatorFirebaseAuth(Clock& clock) {
    AuthEmulator& emulator = AuthEmulator::shared();
    emulator.clearAccounts();
    return std::make_unique<firebase::RestFirebaseAuth>(
        firebase::RestFirebaseAuth::Options::emulator(emulator.origin(),
                                                      QStringLiteral("test-api-key")),
        [] { return nullptr; }, clock);
}

bool SessionTest::printedStartingWith(const QString& start) const {
    return std::any_of(console.lines.begin(), console.lines.end(),
                       [&](const QString& line) { return line.startsWith(start); });
}

}  // namespace vornex::test
