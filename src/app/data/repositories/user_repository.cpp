#include "data/repositories/user_repository.h"

#include <exception>
#include <stdexcept>

#include "core/services/vorn_api_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/iso_date.h"
#include "core/utils/vorn_auth_exception.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/repositories/pactora_repository.h"
#include "platform/async/clock.h"
#include "platform/async/time_limit.h"
#include "platform/firebase/firestore.h"

namespace vornex {
namespace {

using firestore::Map;
using firestore::Value;

UserRepository* installed = nullptr;

const QString permissionDenied = QStringLiteral("permission-denied");

QString userPath(const QString& uid) {
    return QStringLiteral("users/") + uid;
}

QString failureText(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

// Thrown into work that resumes after the repository is gone.
class RepositoryGone : public std::runtime_error {
public:
    RepositoryGone() : std::runtime_error("The user repository is gone") {}
};

void ensureAlive(const AliveToken& alive) {
    if (!alive) throw RepositoryGone();
}

std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

VornAuthErrorCode errorCodeOf(const std::optional<QString>& code) {
    if (code == u"USER_NOT_FOUND") return VornAuthErrorCode::userNotFound;
    if (code == u"INVALID_PASSWORD") return VornAuthErrorCode::invalidPassword;
    return VornAuthErrorCode::unknown;
}

Json selectOf(const QString& value) {
    return Json::array({Json{{"value", toStd(value)}}});
}

Json signUpBody(const VornSignUpDetails& d) {
    Json body = Json::object();
    body["fName"] = toStd(d.fName);
    body["lName"] = toStd(d.lName);
    body["callSign"] = toStd(d.callSign);
    body["email"] = toStd(d.email);
    body["password"] = toStd(d.password);
    body["passwordConfirmation"] = toStd(d.passwordConfirmation);
    body["dob"] = toStd(d.dob);
    body["gender"] = selectOf(d.gender);
    body["phone"] = toStd(d.phone);
    body["address"] = toStd(d.address);
    body["city"] = toStd(d.city);
    body["region"] = selectOf(d.region);
    body["country"] = selectOf(d.country);
    body["zip"] = toStd(d.zip);
    body["level"] = toStd(d.level);
    body["exp"] = toStd(d.exp);
    body["appID"] = UserRepository::appID;
    body["os"] = "macos";
    return body;
}

// One line per field whose message is a non-empty text, in the reply's order.
QString fieldErrorLines(const Json& errors) {
    QStringList lines;
    if (errors.is_object()) {
        for (const auto& [field, message] : errors.items()) {
            if (!message.is_string() || message.get_ref<const std::string&>().empty()) continue;
            lines << toQString(field) + QStringLiteral(": ") +
                         toQString(message.get_ref<const std::string&>());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

UserRepository::UserRepository(Collaborators c)
    : _auth(c.auth),
      _firestore(c.firestore),
      _databaseService(c.databaseService),
      _api(c.api),
      _pactoras(c.pactoras),
      _clock(c.clock) {}

UserRepository::~UserRepository() {
    if (installed == this) installed = nullptr;
}

UserRepository& UserRepository::instance() {
    if (!installed) throw std::logic_error("UserRepository used before start-up installed it");
    return *installed;
}

void UserRepository::setInstance(UserRepository* repository) {
    installed = repository;
}

std::optional<firebase::AuthUser> UserRepository::currentFirebaseUser() const {
    return _auth.currentUser();
}

bool UserRepository::_isSignedIn(const QString& uid) const {
    const std::optional<firebase::AuthUser> user = _auth.currentUser();
    return user && user->uid == uid;
}

AppDatabase& UserRepository::_db() const {
    return _databaseService.database();
}

QCoro::Task<UserModel> UserRepository::signInWithVornCredentials(QString email, QString password) {
    const AliveToken alive = _alive.token();
    const VornAuthResponse response = co_await _api.authenticateForChat(email, password);
    ensureAlive(alive);
    const bool hasFirebaseToken = response.firebaseToken && !response.firebaseToken->isEmpty();
    if (!response.success || !hasFirebaseToken) {
        // An accepted reply has stored the backend's token pair already.
        if (response.success) co_await _abandonSignIn();
        throw VornAuthException(
            errorCodeOf(response.code),
            response.error.value_or(QStringLiteral("Vorn authentication failed")));
    }

    const LoggerService logger = _logger;
    QString failure;
    try {
        const firebase::AuthUser signedIn =
            co_await _auth.signInWithCustomToken(*response.firebaseToken);
        ensureAlive(alive);
        if (signedIn.uid.isEmpty())
            throw AppException(QStringLiteral("Firebase authentication failed"));
        (void)co_await _auth.getIdTokenResult(false);
        ensureAlive(alive);

        const VornUser backendUser = response.user.value_or(VornUser{});
        const std::optional<firebase::AuthUser> current = _auth.currentUser();
        if (current && current->displayName.value_or(QString()).isEmpty()) {
            try {
                co_await _auth.updateDisplayName(backendUser.displayName);
            } catch (const std::exception& e) {
                logger.warning(QStringLiteral("Could not set the display name: ") + failureText(e));
            }
            ensureAlive(alive);
        }

        const QDateTime now = _clock.now();
        UserModel model;
        model.id = signedIn.uid;
        model.mongoUserId = backendUser.id;
        model.email = backendUser.email;
        model.displayName = backendUser.displayName;
        model.callSign = backendUser.callSign;
        model.photoUrl = unlessEmpty(backendUser.dpURL);
        model.phoneNumber = unlessEmpty(backendUser.phone);
        model.slug = unlessEmpty(backendUser.slug);
        model.type = backendUser.type;
        model.level = backendUser.level;
        model.lastSeen = now;
        model.isOnline = true;
        model.createdAt = now;
        model.updatedAt = now;

        co_await _storeUser(model);
        co_return model;
    } catch (const RepositoryGone&) {
        throw;
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    co_await _abandonSignIn();
    throw AppException(QStringLiteral("Sign in failed: ") + failure);
}

QCoro::Task<> UserRepository::_abandonSignIn() {
    const AliveToken alive = _alive.token();
    const LoggerService logger = _logger;
    _stopUserSync();
    if (_auth.currentUser()) {
        try {
            co_await _auth.signOut();
        } catch (const std::exception& e) {
            logger.error(QStringLiteral("Firebase sign-out after a failed sign-in: ") +
                         failureText(e));
        }
        if (!alive) co_return;
    }
    try {
        co_await _api.clearAllTokens();
    } catch (const std::exception& e) {
        logger.error(QStringLiteral("Clearing the tokens after a failed sign-in: ") +
                     failureText(e));
    }
}

QCoro::Task<> UserRepository::signUpWithVorn(VornSignUpDetails details) {
    Json body = signUpBody(details);
    const SignUpAppResponse response = co_await _api.signUpApp(std::move(body));
    if (response.success) co_return;
    QString message;
    if (response.fieldErrors) {
        message = fieldErrorLines(*response.fieldErrors);
    } else if (response.error) {
        message = *response.error;
    }
    if (message.isEmpty()) message = QStringLiteral("Sign up failed");
    throw AppException(message);
}

QCoro::Task<std::optional<UserModel>> UserRepository::getCurrentUser() {
    const std::optional<firebase::AuthUser> user = _auth.currentUser();
    if (!user) co_return std::nullopt;
    const AliveToken alive = _alive.token();
    const std::optional<db::User> row = co_await _db().getUserById(user->uid);
    ensureAlive(alive);
    if (row) co_return _userToModel(*row);

    try {
        const firestore::DocumentReference document = _firestore.doc(userPath(user->uid));
        const firestore::DocumentSnapshot snapshot = co_await document.get();
        ensureAlive(alive);
        // A read that ends after a sign-out must not bring the user back to disk.
        if (!_isSignedIn(user->uid)) co_return std::nullopt;
        if (snapshot.exists) {
            const UserModel model = UserModel::fromFirestore(snapshot.data, user->uid, _clock);
            co_await _saveUser(model);
            co_return model;
        }
    } catch (const firebase::FirebaseException& e) {
        if (e.code() != permissionDenied) throw;
    }
    ensureAlive(alive);
    const UserModel created = co_await ensureUserDocument(*user);
    co_return created;
}

QCoro::Task<UserModel> UserRepository::ensureUserDocument(firebase::AuthUser user) {
    const AliveToken alive = _alive.token();
    const firebase::IdTokenResult token = co_await _auth.getIdTokenResult(false);
    ensureAlive(alive);
    const QString callSign = token.textClaim(QStringLiteral("callSign")).value_or(QString());
    const QString mongoUserId = token.textClaim(QStringLiteral("mongoUserId")).value_or(user.uid);

    const QString firebaseName = user.displayName.value_or(QString());
    const QDateTime now = _clock.now();
    UserModel model;
    model.id = user.uid;
    model.mongoUserId = mongoUserId;
    model.email = user.email.value_or(QString());
    model.displayName = !firebaseName.isEmpty() ? firebaseName
                        : !callSign.isEmpty()   ? callSign
                                                : QStringLiteral("User");
    model.callSign = callSign;
    model.photoUrl = user.photoURL;
    model.phoneNumber = user.phoneNumber;
    model.lastSeen = now;
    model.isOnline = true;
    model.createdAt = now;
    model.updatedAt = now;

    co_await _storeUser(model);
    co_return model;
}

QCoro::Task<std::optional<UserModel>> UserRepository::getUserById(QString id) {
    const AliveToken alive = _alive.token();
    const LoggerService logger = _logger;
    const std::optional<db::User> row = co_await _db().getUserById(id);
    ensureAlive(alive);
    if (row) co_return _userToModel(*row);

    std::optional<UserModel> found;
    try {
        const firestore::DocumentReference document = _firestore.doc(userPath(id));
        const firestore::DocumentSnapshot snapshot = co_await document.get();
        ensureAlive(alive);
        if (snapshot.exists) {
            const UserModel model = UserModel::fromFirestore(snapshot.data, id, _clock);
            co_await _saveUser(model);
            found = model;
        }
    } catch (const RepositoryGone&) {
        throw;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Could not read user ") + id + QStringLiteral(": ") +
                       failureText(e));
    }
    co_return found;
}

QCoro::Task<UserModel> UserRepository::updateProfile(ProfileChanges changes) {
    const std::optional<firebase::AuthUser> user = _auth.currentUser();
    if (!user) throw AppException(QStringLiteral("Not authenticated"));
    const AliveToken alive = _alive.token();
    const std::optional<UserModel> current = co_await getCurrentUser();
    ensureAlive(alive);
    if (!current) throw AppException(QStringLiteral("User not found"));

    const QString mongoUserId = current->mongoUserId.value_or(QString());
    if (!mongoUserId.isEmpty()) {
        Json backendChanges = Json::object();
        if (changes.displayName) backendChanges["displayName"] = toStd(*changes.displayName);
        if (changes.phoneNumber) backendChanges["phone"] = toStd(*changes.phoneNumber);
        if (changes.photoUrl) backendChanges["dpURL"] = toStd(*changes.photoUrl);
        if (changes.email) backendChanges["email"] = toStd(*changes.email);
        if (!backendChanges.empty()) {
            (void)co_await _api.updateUserProfile(mongoUserId, backendChanges);
            ensureAlive(alive);
        }
    }

    if (changes.displayName) {
        co_await _auth.updateDisplayName(*changes.displayName);
        ensureAlive(alive);
    }
    if (changes.photoUrl) {
        co_await _auth.updatePhotoURL(*changes.photoUrl);
        ensureAlive(alive);
    }
    if (changes.displayName || changes.photoUrl) {
        co_await _auth.reload();
        ensureAlive(alive);
    }

    const QDateTime now = _clock.now();
    const UserModel updated = current->copyWith({.email = changes.email,
                                                 .displayName = changes.displayName,
                                                 .phoneNumber = changes.phoneNumber,
                                                 .photoUrl = changes.photoUrl,
                                                 .updatedAt = now});

    Map fields;
    if (changes.displayName) fields[QStringLiteral("displayName")] = *changes.displayName;
    if (changes.email) fields[QStringLiteral("email")] = *changes.email;
    if (changes.phoneNumber) fields[QStringLiteral("phoneNumber")] = *changes.phoneNumber;
    if (changes.photoUrl) fields[QStringLiteral("photoUrl")] = *changes.photoUrl;
    fields[QStringLiteral("updatedAt")] = isodate::write(now);
    const firestore::DocumentReference document = _firestore.doc(userPath(user->uid));
    co_await document.update(std::move(fields));
    ensureAlive(alive);
    co_await _saveUser(updated);
    co_return updated;
}

QCoro::Task<> UserRepository::updateUserPresence(QString uid, bool online) {
    const QDateTime now = _clock.now();
    const AliveToken alive = _alive.token();
    const LoggerService logger = _logger;
    try {
        const firestore::DocumentReference document = _firestore.doc(userPath(uid));
        Map fields{
            {QStringLiteral("isOnline"), online},
            {QStringLiteral("lastSeen"), online ? Value() : Value::serverTimestamp()},
            {QStringLiteral("updatedAt"), Value::serverTimestamp()},
        };
        co_await document.update(std::move(fields));
        ensureAlive(alive);
        co_await _writePresenceRow(uid, online, now);
        co_return;
    } catch (const RepositoryGone&) {
        throw;
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Presence kept locally only: ") + failureText(e));
    }
    ensureAlive(alive);
    co_await _writePresenceRow(uid, online, now);
}

QCoro::Task<> UserRepository::_writePresenceRow(QString uid, bool online, QDateTime now) {
    const AliveToken alive = _alive.token();
    const std::optional<db::User> row = co_await _db().getUserById(uid);
    ensureAlive(alive);
    if (!row) co_return;
    db::UsersCompanion presence{
        .id = row->id,
        .email = row->email,
        .displayName = row->displayName,
        .mongoUserId = row->mongoUserId,
        .photoUrl = row->photoUrl,
        .phoneNumber = row->phoneNumber,
        .lastSeen = online ? std::optional<QDateTime>() : std::optional(now),
        .isOnline = online,
        .createdAt = row->createdAt,
        .updatedAt = now,
    };
    co_await _db().insertOrUpdateUser(std::move(presence));
}

QCoro::Task<> UserRepository::signOut() {
    const std::optional<firebase::AuthUser> user = _auth.currentUser();
    // Before anything is cleared, so that no snapshot writes the row back.
    _stopUserSync();
    try {
        _pactoras.teardownForSignOut();
    } catch (const std::exception& e) {
        _logger.error(QStringLiteral("Deal listeners teardown failed: ") + failureText(e));
    }
    // The offline mark needs the identity that the Firebase sign-out ends.
    const AliveToken alive = _alive.token();
    if (user) co_await _markOfflineBeforeSignOut(user->uid);
    ensureAlive(alive);

    _api.wipeSessionMemory();
    std::optional<QString> firstFailure;
    try {
        co_await _api.clearAllTokens();
    } catch (const std::exception& e) {
        firstFailure = failureText(e);
    }
    ensureAlive(alive);
    try {
        co_await _auth.signOut();
    } catch (const std::exception& e) {
        if (!firstFailure) firstFailure = failureText(e);
    }
    ensureAlive(alive);
    try {
        co_await _db().clearAllData();
    } catch (const std::exception& e) {
        if (!firstFailure) firstFailure = failureText(e);
    }
    if (firstFailure) throw AppException(QStringLiteral("Sign out incomplete: ") + *firstFailure);
}

QCoro::Task<> UserRepository::_markOfflineBeforeSignOut(QString uid) {
    const LoggerService logger = _logger;
    try {
        const bool done =
            co_await withinLimit(updateUserPresence(uid, false), _clock, offlineMarkLimit);
        if (!done)
            logger.warning(QStringLiteral("Offline mark still running after 3s; signing out"));
    } catch (const std::exception& e) {
        logger.warning(QStringLiteral("Offline mark failed: ") + failureText(e));
    }
}

QCoro::Task<> UserRepository::clearAllData() {
    co_await _db().clearAllData();
}

// Writes the user's document merged, so that fields others keep there (the
// payout details) survive, then the local row, and follows the document.
QCoro::Task<> UserRepository::_storeUser(UserModel model) {
    const AliveToken alive = _alive.token();
    const firestore::DocumentReference document = _firestore.doc(userPath(model.id));
    const firestore::SetOptions merged{.merge = true};
    Map fields = model.toFirestore();
    co_await document.set(std::move(fields), merged);
    ensureAlive(alive);
    co_await _saveUser(model);
    ensureAlive(alive);
    _startUserSync(model.id);
}

QCoro::Task<> UserRepository::_saveUser(UserModel user) {
    db::UsersCompanion row{
        .id = user.id,
        .email = user.email,
        .displayName = user.displayName,
        .mongoUserId = user.mongoUserId,
        .photoUrl = user.photoUrl,
        .phoneNumber = user.phoneNumber,
        .lastSeen = user.lastSeen,
        .isOnline = user.isOnline,
        .createdAt = user.createdAt,
        .updatedAt = user.updatedAt,
    };
    co_await _db().insertOrUpdateUser(std::move(row));
}

UserModel UserRepository::_userToModel(const db::User& row) const {
    UserModel model;
    model.id = row.id;
    model.mongoUserId = row.mongoUserId;
    model.email = row.email;
    model.displayName = row.displayName;
    model.photoUrl = row.photoUrl;
    model.phoneNumber = row.phoneNumber;
    model.lastSeen = row.lastSeen;
    model.isOnline = row.isOnline;
    model.createdAt = row.createdAt;
    model.updatedAt = row.updatedAt;
    return model;
}

void UserRepository::_startUserSync(const QString& uid) {
    if (_userSync.isActive() && _syncedUid == uid) return;
    _stopUserSync();
    _syncedUid = uid;
    _userSync = _firestore.doc(userPath(uid))
                    .snapshots()
                    .listen(
                        [this, uid](const firestore::DocumentSnapshot& snapshot) {
                            if (!snapshot.exists) return;
                            try {
                                const UserModel model =
                                    UserModel::fromFirestore(snapshot.data, uid, _clock);
                                FutureExtensions::logIgnored(_saveUser(model),
                                                             QStringLiteral("_saveUser"), _logger);
                            } catch (const std::exception& e) {
                                _logger.warning(QStringLiteral("Unreadable user document: ") +
                                                failureText(e));
                            }
                        },
                        [this](const std::exception_ptr& error) {
                            _logger.warning(QStringLiteral("User document listener ended: ") +
                                            failureMessage(error));
                        });
}

void UserRepository::_stopUserSync() {
    _userSync.cancel();
    _syncedUid.clear();
}

}  // namespace vornex
