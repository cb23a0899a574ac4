/*
 * Converts a user profile to and from its Firestore document, makes changed copies of it and
 * derives the avatar initials. Reading fills gaps with defaults, while writing puts out every
 * field, with null for the unset ones. The document id is passed in separately and becomes the
 * profile's id.
 */
#include "data/models/user_model.h"

#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"

namespace vornex {

using firestore::Map;
using firestore::Value;
using namespace modelread;

namespace {

// Integers are kept; anything else counts only when its text form is a whole number.
qint64 parseType(const Map& data) {
    const auto it = data.find(QStringLiteral("type"));
    if (it == data.end()) return 0;
    if (auto i = it->second.get<qint64>()) return *i;
    // Text "7" gives 7, while "abc" ends as 0, the same result as a missing key.
    return parseWholeNumber(textForm(it->second), true).value_or(0);
}

Value textOrNull(const std::optional<QString>& text) {
    return text ? Value(*text) : Value();
}

// The first character as a whole code point, upper-cased.
QString firstLetter(const QString& text) {
    // Characters outside the basic plane, such as emoji, take two UTF-16 units in a QString.
    // Taking one unit would cut such a character in half.
    const qsizetype length = text.size() > 1 && text[0].isHighSurrogate() ? 2 : 1;
    return text.left(length).toUpper();
}

}  // namespace

UserModel UserModel::fromFirestore(const Map& data, const QString& id, const Clock& clock) {
    // Read once, so that all the dates below are parsed against the same instant.
    const QDateTime now = clock.now();
    UserModel u;
    u.id = id;
    u.mongoUserId = optionalText(data, QStringLiteral("mongoUserId"));
    u.email = optionalText(data, QStringLiteral("email")).value_or(QString());
    u.displayName = optionalText(data, QStringLiteral("displayName")).value_or(QString());
    u.callSign = optionalText(data, QStringLiteral("callSign")).value_or(QString());
    u.photoUrl = optionalText(data, QStringLiteral("photoUrl"));
    u.phoneNumber = optionalText(data, QStringLiteral("phoneNumber"));
    u.slug = optionalText(data, QStringLiteral("slug"));
    u.type = parseType(data);
    u.level = optionalText(data, QStringLiteral("level")).value_or(QString());
    // An absent "lastSeen" stays unset. The two dates further down are not optional, so for them
    // parseTimestamp is called even with a null pointer.
    if (const Value* lastSeen = present(data, QStringLiteral("lastSeen")))
        u.lastSeen = parseTimestamp(lastSeen, now);
    u.isOnline = optionalBool(data, QStringLiteral("isOnline")).value_or(false);
    u.createdAt = parseTimestamp(present(data, QStringLiteral("createdAt")), now);
    u.updatedAt = parseTimestamp(present(data, QStringLiteral("updatedAt")), now);
    return u;
}

Map UserModel::toFirestore() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("mongoUserId"), textOrNull(mongoUserId)},
        {QStringLiteral("email"), email},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("callSign"), callSign},
        {QStringLiteral("photoUrl"), textOrNull(photoUrl)},
        {QStringLiteral("phoneNumber"), textOrNull(phoneNumber)},
        {QStringLiteral("slug"), textOrNull(slug)},
        {QStringLiteral("type"), type},
        {QStringLiteral("level"), level},
        {QStringLiteral("lastSeen"), lastSeen ? Value(isodate::write(*lastSeen)) : Value()},
        {QStringLiteral("isOnline"), isOnline},
        {QStringLiteral("createdAt"), isodate::write(createdAt)},
        {QStringLiteral("updatedAt"), isodate::write(updatedAt)},
    };
}

// The id, slug, level, creation date and presence fields have no counterpart in Changes and carry
// over unchanged. updatedAt does not advance by itself; the caller has to pass the new time.
UserModel UserModel::copyWith(const Changes& changes) const {
    UserModel copy = *this;
    if (changes.email) copy.email = *changes.email;
    if (changes.callSign) copy.callSign = *changes.callSign;
    if (changes.displayName) copy.displayName = *changes.displayName;
    if (changes.phoneNumber) copy.phoneNumber = changes.phoneNumber;
    if (changes.photoUrl) copy.photoUrl = changes.photoUrl;
    if (changes.type) copy.type = *changes.type;
    if (changes.updatedAt) copy.updatedAt = *changes.updatedAt;
    return copy;
}

QString UserModel::initials() const {
    // Trimming first means that, with two or more parts, the first and last are not empty. Double
    // spaces inside the name yield only empty middle parts, which are not used: "red  big fox"
    // gives "RF".
    const QStringList parts = displayName.trimmed().split(QLatin1Char(' '));
    if (parts.size() < 2)
        return displayName.isEmpty() ? QStringLiteral("?") : firstLetter(displayName);
    return firstLetter(parts.first()) + firstLetter(parts.last());
}

}  // namespace vornex
