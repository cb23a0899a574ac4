/*
 * Plays the backend's side of sign-in, token refresh, push-token registration and message sync,
 * and writes deals and messages into the local Firestore. acceptUsers and storeSyncedMessages only
 * install handlers on the fake backend; the work happens when a request arrives and a handler
 * reads the users and the clock kept in the fixture. The custom token handed out at sign-in
 * carries the claims by which _syncMessage later knows the sender. That clock is set by
 * acceptUsers alone, so call it before a message is synced.
 */
#include "support/backend_fixture.h"

#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/json/jwt.h"

namespace vornex::test {
namespace {

// JSON Web Tokens use the URL alphabet without padding: a single byte gives two characters, not
// two and "==".
QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

FakeReply refusal(const char* code, const char* error) {
    return FakeReply::json(401, {{"success", false}, {"error", error}, {"code", code}});
}

// A missing key and a value that is not a string both give an empty QString, so callers need only
// test isEmpty().
QString text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

}  // namespace

BackendFixture::BackendFixture(FakeBackend& backend, firestore::LocalFirestore& store)
    : _backend(backend), _store(store) {}

QString BackendFixture::sessionToken(const BackendUser& user, const QDateTime& expiry) {
    const Json claims{{"id", toStd(user.id)},
                      {"email", toStd(user.email)},
                      {"callSign", toStd(user.callSign)},
                      {"type", user.type},
                      {"exp", expiry.toSecsSinceEpoch()}};
    // Three parts joined by dots, as a JSON Web Token needs; the last is the plain word "unsigned"
    // where a signature would stand, so no key is involved.
    return base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' + base64Url(dumpJson(claims)) +
           QStringLiteral(".unsigned");
}

QString BackendFixture::customToken(const BackendUser& user) {
    // The id goes in twice, as the uid and as the claim "mongoUserId", and _syncMessage reads the
    // claim.
    return firebase::LocalFirebaseAuth::createCustomToken(
        user.id, {{QStringLiteral("mongoUserId"), user.id},
                  {QStringLiteral("callSign"), user.callSign},
                  {QStringLiteral("role"), user.role}});
}

void BackendFixture::acceptUsers(QList<BackendUser> users, const QDateTime& now) {
    // Users and clock are members because the handlers below read them at each request; a second
    // call replaces both for the handlers already installed.
    _users = std::move(users);
    _now = now;
    // The handlers hold `this`, so the fixture must outlive the requests they answer.
    _backend.on("POST", signInPath.toByteArray(),
                [this](const RecordedRequest& request) { return _signIn(request); });
    _backend.on("POST", refreshPath.toByteArray(), [this](const RecordedRequest&) {
        // The refresh looks at neither the request nor its token: the first user in the list gets
        // the new session, whoever signed in. A test of refresh with several users must put the
        // expected one first. An empty list plays a lost session.
        if (_users.isEmpty()) return FakeReply::json(401, {{"error", "no session"}});
        return FakeReply::json(200,
                               {{"token", toStd(sessionToken(_users.first(), _now.addSecs(3600)))},
                                {"refreshToken", "refresh-next"}});
    });
    // One scripted reply is enough, since the last of a list is repeated for further requests.
    for (const QByteArrayView path : {registerTokenPath, unregisterTokenPath})
        _backend.on("POST", path.toByteArray(), {FakeReply::json(200, {{"success", true}})});
}

FakeReply BackendFixture::_signIn(const RecordedRequest& request) const {
    const std::optional<Json> body = parseJson(request.body);
    if (!body || !body->is_object()) return FakeReply::json(400, {{"error", "bad request"}});
    const QString email = text(*body, "email");
    const QString password = text(*body, "password");
    // The first user with the e-mail decides: its letter case is ignored, while the password must
    // match exactly. A wrong password ends the search, so a later user with the same e-mail is not
    // tried.
    for (const BackendUser& user : _users) {
        if (user.email.compare(email, Qt::CaseInsensitive) != 0) continue;
        if (user.password != password) return refusal("INVALID_PASSWORD", "Incorrect password");
        const Json profile{{"id", toStd(user.id)},
                           {"email", toStd(user.email)},
                           {"callSign", toStd(user.callSign)},
                           {"displayName", toStd(user.displayName)},
                           {"dpURL", ""},
                           {"phone", ""},
                           {"type", user.type},
                           {"level", "Pro"},
                           {"slug", toStd(user.callSign.toLower())}};
        // The session token expires 3600 seconds after the clock given to acceptUsers, not after
        // the real time: with a clock of 12:00 it carries 13:00, however late the request comes.
        return FakeReply::json(200, {{"success", true},
                                     {"token", toStd(sessionToken(user, _now.addSecs(3600)))},
                                     {"refreshToken", "refresh-1"},
                                     {"firebaseToken", toStd(customToken(user))},
                                     {"user", profile}});
    }
    return refusal("USER_NOT_FOUND", "No account with this e-mail");
}

void BackendFixture::storeSyncedMessages() {
    _backend.on("POST", syncMessagePath.toByteArray(),
                [this](const RecordedRequest& request) { return _syncMessage(request); });
}

FakeReply BackendFixture::_syncMessage(const RecordedRequest& request) {
    // The sender is whoever the Firebase ID token names.
    const QByteArray bearer = request.header("Authorization").value_or(QByteArray());
    // Skips the seven characters of "Bearer ", so "Bearer abc" leaves "abc", whose payload holds
    // the claims.
    const std::optional<Json> claims =
        jwtPayload(QString::fromLatin1(bearer.mid(QByteArrayView("Bearer ").size())));
    const std::optional<Json> body = parseJson(request.body);
    if (!claims || !body || !body->is_object())
        return FakeReply::json(401, {{"success", false}, {"error", "Not authenticated"}});
    const QString sender = text(*claims, "mongoUserId");
    const QString messageId = text(*body, "messageId");
    // The null default makes a missing "paID" fail the integer test below, as the string "7" or
    // the number 7.0 does; the reply is then 400 and nothing is stored.
    const auto paID = body->value("paID", Json());
    if (sender.isEmpty() || messageId.isEmpty() || !paID.is_number_integer())
        return FakeReply::json(400, {{"success", false}, {"error", "Invalid message"}});

    // For paID 7 and message "m1" the document is "pactora_groups/7/messages/m1". The path comes
    // from the client's message id, so the same message sent twice goes to the same document.
    const QString deal = dealPath(paID.get<qint64>());
    // Here "paID" is text, "7", whereas seedDeal writes it into the deal as a number. The
    // timestamp is the fixture's clock, so messages synced under one acceptUsers call share it and
    // cannot be told apart by time.
    _store.serverSet(deal + QStringLiteral("/messages/") + messageId,
                     {{QStringLiteral("paID"), QString::number(paID.get<qint64>())},
                      {QStringLiteral("senderId"), sender},
                      {QStringLiteral("senderCallSign"), text(*claims, "callSign")},
                      {QStringLiteral("senderType"), QStringLiteral("buyer")},
                      {QStringLiteral("content"), text(*body, "content")},
                      {QStringLiteral("type"), text(*body, "type")},
                      {QStringLiteral("mediaUrls"), firestore::List{}},
                      {QStringLiteral("timestamp"), firestore::Timestamp::fromDateTime(_now)},
                      {QStringLiteral("status"), QStringLiteral("sent")},
                      {QStringLiteral("isEdited"), false},
                      {QStringLiteral("isDeleted"), false},
                      {QStringLiteral("reactions"), firestore::Map{}},
                      {QStringLiteral("mentions"), firestore::List{}}});
    // The deal keeps a copy of the latest content and time beside the messages; both writes
    // precede the reply, so they are made before the client hears of success.
    _store.serverUpdate(
        deal, {{QStringLiteral("lastMessageContent"), text(*body, "content")},
               {QStringLiteral("lastMessageAt"), firestore::Timestamp::fromDateTime(_now)}});
    return FakeReply::json(200, {{"success", true}});
}

void BackendFixture::seedDeal(qint64 paID, const BackendUser& buyer, const BackendUser& seller,
                              const QString& productTitle, const QDateTime& date) {
    // One moment fills the four time fields as a Firestore timestamp, while "lastActivityAt" takes
    // it as milliseconds since 1970: one second after the epoch is 1000 there. Keep the two forms
    // apart when adding a field.
    const firestore::Value when = firestore::Timestamp::fromDateTime(date);
    _store.serverSet(dealPath(paID),
                     {{QStringLiteral("paID"), paID},
                      {QStringLiteral("buyerMongoId"), buyer.id},
                      {QStringLiteral("sellerMongoId"), seller.id},
                      {QStringLiteral("buyerCallSign"), buyer.callSign},
                      {QStringLiteral("sellerCallSign"), seller.callSign},
                      {QStringLiteral("productMongoId"), QStringLiteral("product-%1").arg(paID)},
                      {QStringLiteral("productTitle"), productTitle},
                      {QStringLiteral("productPrice"), 15000.0},
                      {QStringLiteral("productImageUrl"), QString()},
                      {QStringLiteral("step"), 1},
                      {QStringLiteral("status"), QStringLiteral("active")},
                      {QStringLiteral("isExchange"), false},
                      {QStringLiteral("createdAt"), when},
                      {QStringLiteral("date"), when},
                      {QStringLiteral("updatedAt"), when},
                      {QStringLiteral("lastActivityAt"), date.toMSecsSinceEpoch()},
                      {QStringLiteral("members"), firestore::List{buyer.id, seller.id}},
                      {QStringLiteral("unreadCounts"), firestore::Map{}},
                      {QStringLiteral("closed"), false},
                      {QStringLiteral("complete"), false},
                      {QStringLiteral("deletionBy"), firestore::List{}},
                      {QStringLiteral("mutedBy"), firestore::List{}},
                      {QStringLiteral("pinnedMessageIds"), firestore::List{}}});
}

}  // namespace vornex::test
