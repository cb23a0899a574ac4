/*
 * Runs profile edits, presence, sign-up and the chat list against a scripted backend, a document
 * store, a Firebase account and the local database, then reads each place back to see what the
 * call changed. Calls made through a notifier are also checked on its published state, while calls
 * made straight on the repository show their result or failure to the test. Each test prepares the
 * stores first, since which of them hold the user decides which ones a call writes.
 */
#include <gtest/gtest.h>

#include "auth/session_fixture.h"
#include "firebase/recorder.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The scripted reply and the lookup of sent requests have to use the same path, or the lookup
// would find nothing.
const QByteArray signUpPath = "api/v7/auth/signupapp";

// Every field but the two that a change names and the time of the change.
firestore::Map without(firestore::Map fields, const char* changed) {
    // The parameter is a copy, so the caller's snapshot keeps both fields for the checks made on
    // it directly.
    fields.erase(changed);
    fields.erase("updatedAt");
    return fields;
}

}  // namespace

TEST_F(SessionTest, AProfilePhotoGoesToTheBackendFirebaseTheDocumentAndTheRow) {
    signInAndSettle();
    backend.on("PATCH", "api/v7/users/m1", {FakeReply::json(200, {{"ok", true}})});
    // Taken before the update, so that the later comparison can show which fields of the document
    // moved.
    const firestore::Map before = document().data;
    const QString photo = QStringLiteral("https://cdn.example/p.jpg");

    await(notifier().updateProfile({.photoUrl = photo}));

    const auto patches = backend.requestsTo("PATCH", "api/v7/users/m1");
    ASSERT_EQ(patches.size(), 1);
    // The backend calls the photo dpURL, while the document and the row call it photoUrl.
    // Comparing the whole body also proves that no other profile field is sent along.
    EXPECT_EQ(patches[0].json(), (Json{{"dpURL", toStd(photo)}}));
    EXPECT_EQ(auth.currentUser()->photoURL, photo);
    EXPECT_EQ(auth.reloads, 1);
    const firestore::Map after = document().data;
    EXPECT_EQ(after.at("photoUrl"), firestore::Value(photo));
    // The two changed fields are checked by name and the rest as a whole, so an update that
    // replaced the document instead of merging into it would fail on the next line.
    EXPECT_FALSE(after.at("updatedAt") == before.at("updatedAt"));
    EXPECT_TRUE(without(after, "photoUrl") == without(before, "photoUrl"));
    EXPECT_EQ(row()->photoUrl, photo);
    EXPECT_EQ(state().user->photoUrl, photo);
    // The call sign was not part of the update, so the published user must still have it.
    EXPECT_EQ(state().user->callSign, "HAWK");
    EXPECT_FALSE(state().isLoading);
}

TEST_F(SessionTest, AProfileWithoutABackendIdSkipsTheBackend) {
    signInToFirebase();
    // The row has no backend id, so there is no user path to patch. The account, the document and
    // the row must still take the new name.
    cachedRow(std::nullopt);
    firestore.serverSet(userDocument, {{"displayName", "Asha"}});

    const UserModel updated = await(users->updateProfile({.displayName = "Kestrel"}));

    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(updated.displayName, "Kestrel");
    EXPECT_EQ(auth.currentUser()->displayName, "Kestrel");
    EXPECT_EQ(document().data.at("displayName"), firestore::Value("Kestrel"));
    EXPECT_EQ(row()->displayName, "Kestrel");
}

TEST_F(SessionTest, AProfileUpdateNeedsASignedInUserWithAProfile) {
    // This call has to come before the sign-in below, as it covers the case of no user at all.
    EXPECT_EQ(failureOf(users->updateProfile({.displayName = "X"})), "Not authenticated");
    signInToFirebase();
    // Now there is a user, but reading the profile document fails and this test has cached no row.
    // The caller gets the text of that failure, not the "Not authenticated" of the first call.
    firestore.injectFailure(
        {userDocument, firestore::LocalFirestore::InjectedFailure::Get, "unavailable", "offline"});
    EXPECT_EQ(failureOf(users->updateProfile({.displayName = "X"})), "offline");
}

TEST_F(SessionTest, PresenceWritesTheDocumentAndTheRowOrOnlyTheRow) {
    signInToFirebase();
    cachedRow();
    struct Case {
        const char* name;
        bool online;
        bool documentExists;
    };
    const Case cases[] = {{"online", true, true},
                          {"offline", false, true},
                          {"offline without a document", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document starts with the opposite flag and a text as lastSeen, so a skipped write
        // cannot pass. For online = true it starts as false and "2025" and must end as true and
        // null.
        if (c.documentExists)
            firestore.serverSet(userDocument, {{"isOnline", !c.online}, {"lastSeen", "2025"}});
        else
            firestore.serverDelete(userDocument);
        // Each round gets its own time. Without this step, an updatedAt left by the round before
        // would equal the expected one.
        clock.advance(1min);

        await(users->updateUserPresence("uid-1", c.online));

        const db::User cached = *row();
        EXPECT_EQ(cached.isOnline, c.online);
        // Going online clears lastSeen, and going offline stamps it with the current time.
        EXPECT_EQ(cached.lastSeen, c.online ? std::nullopt : std::optional(clock.now()));
        EXPECT_EQ(cached.updatedAt, clock.now());
        const firestore::DocumentSnapshot doc = document();
        EXPECT_EQ(doc.exists, c.documentExists);
        // A missing document must stay missing: presence does not create one, and there are no
        // fields left to check in this round.
        if (!doc.exists) continue;
        EXPECT_EQ(doc.data.at("isOnline"), firestore::Value(c.online));
        EXPECT_EQ(doc.data.at("lastSeen").isNull(), c.online);
        EXPECT_EQ(doc.data.at("lastSeen").is<firestore::Timestamp>(), !c.online);
        EXPECT_TRUE(doc.data.at("updatedAt").is<firestore::Timestamp>());
    }
}

TEST_F(SessionTest, SignUpSendsTheFormInOrderAndSignsNobodyIn) {
    backend.on("POST", signUpPath, {FakeReply::json(200, {{"ok", true}})});
    // Designated initialisers must follow the declaration order of the struct, which is not the
    // order of the sent keys: address is first here but tenth in the expected body.
    const VornSignUpDetails form{.address = "12 Hill Road",
                                 .callSign = "HAWK",
                                 .city = "Pune",
                                 .country = "India",
                                 .dob = "1990-04-01",
                                 .email = "asha@example.in",
                                 .exp = "3",
                                 .fName = "Asha",
                                 .gender = "female",
                                 .lName = "Rao",
                                 .level = "Pro",
                                 .password = "pw",
                                 .passwordConfirmation = "pw",
                                 .phone = "9800000000",
                                 .region = "Maharashtra",
                                 .zip = "411001"};

    // An empty optional means the sign-up was accepted; a refusal would come back as a map.
    EXPECT_EQ(await(notifier().signUpWithVorn(form)), std::nullopt);

    const auto sent = backend.requestsTo("POST", signUpPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
    // Gender, region and country travel as a list of one object with a value key, the other form
    // fields as plain text. The last two keys, appID and os, are not in the form and are added on
    // the way out.
    const Json expected{{"fName", "Asha"},
                        {"lName", "Rao"},
                        {"callSign", "HAWK"},
                        {"email", "asha@example.in"},
                        {"password", "pw"},
                        {"passwordConfirmation", "pw"},
                        {"dob", "1990-04-01"},
                        {"gender", Json::array({{{"value", "female"}}})},
                        {"phone", "9800000000"},
                        {"address", "12 Hill Road"},
                        {"city", "Pune"},
                        {"region", Json::array({{{"value", "Maharashtra"}}})},
                        {"country", Json::array({{{"value", "India"}}})},
                        {"zip", "411001"},
                        {"level", "Pro"},
                        {"exp", "3"},
                        {"appID", "com.halvorwick.vornex"},
                        {"os", "macos"}};
    EXPECT_EQ(dumpJson(sent[0].json()), dumpJson(expected));  // the key order too
    EXPECT_FALSE(auth.currentUser());
    EXPECT_FALSE(api->token());
    EXPECT_EQ(state().isLoading, false);
}

TEST_F(SessionTest, ARefusedSignUpTellsTheFieldsOrAGeneralReason) {
    struct Case {
        const char* name;
        FakeReply reply;
        QString message;  // the start of it for a transport failure
    };
    // Only fields with a non-empty text reach the message, as "field: text" joined by line breaks.
    // In the first case the empty phone entry is left out; in the third neither "" nor the number
    // 5 counts, so the general reason is used.
    const Case cases[] = {
        {"a field error", FakeReply::json(422, {{"email", "Email already exists"}, {"phone", ""}}),
         "email: Email already exists"},
        {"two field errors", FakeReply::json(422, {{"callSign", "Taken"}, {"email", "Bad"}}),
         "callSign: Taken\nemail: Bad"},
        {"no usable text", FakeReply::json(422, {{"email", ""}, {"phone", 5}}), "Sign up failed"},
        {"not an object", FakeReply::json(500, Json::array({"oops"})), "Sign up failed"},
        {"transport failure", FakeReply::drop(), "Network error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", signUpPath, {c.reply});
        // An empty form is still sent, so the message depends on the scripted reply alone.
        const std::optional<QVariantMap> refusal = await(notifier().signUpWithVorn({}));
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->keys(), QStringList{"message"});
        EXPECT_TRUE(refusal->value("message").toString().startsWith(c.message))
            << refusal->value("message").toString().toStdString();
        EXPECT_FALSE(state().isLoading);
    }
}

TEST_F(SessionTest, TheChatListLoadsEmptyAndPresenceIgnoresFailures) {
    ChatNotifier& chats = container->notifier(chatProvider);
    await(chats.loadChats());
    EXPECT_EQ(container->read(chatProvider), (ChatState{.isLoading = false}));

    cachedRow();
    firestore.serverSet(userDocument, {{"isOnline", false}});
    await(chats.updatePresence("uid-1", true));
    EXPECT_EQ(document().data.at("isOnline"), firestore::Value(true));

    // With the table gone, any work on the row fails in SQL. A failure that got out of the
    // notifier would be thrown by the await below and end the test.
    sql("DROP TABLE users;");
    await(chats.updatePresence("uid-1", false));  // neither the document nor the row: no failure
}
