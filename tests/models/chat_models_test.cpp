/*
 * Checks how users, chats, messages and calls are read from Firestore maps, written back, and, for
 * chats, built from a deal. The reader helpers pass in a fixed document id and a clock set to
 * test::readingTime, so fallback dates can be compared exactly. A key that is absent or null gives
 * a fallback, while many values of the wrong kind throw ModelReadError, and the tables show where
 * that border lies for each field. Written forms are compared down to their null keys and date
 * text, because the readers must be able to rebuild the same object from them.
 */
#include <gtest/gtest.h>

#include "core/utils/iso_date.h"
#include "data/models/call_model.h"
#include "data/models/chat_member_model.h"
#include "data/models/chat_model.h"
#include "data/models/message_model.h"
#include "data/models/pactora_group.h"
#include "data/models/user_model.h"
#include "reading_time.h"

using namespace vornex;
using firestore::List;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

namespace {

// The id comes in beside the map, as uid1, and the clock supplies the time for creation and update
// dates the map does not give.
UserModel readUser(const Map& data) {
    const ManualClock clock(test::readingTime);
    return UserModel::fromFirestore(data, QStringLiteral("uid1"), clock);
}

// Works as readUser does, with call1 as the id; a missing start time is taken from the clock.
CallModel readCall(const Map& data) {
    const ManualClock clock(test::readingTime);
    return CallModel::fromFirestore(data, QStringLiteral("call1"), clock);
}

// A deal with a list price but no agreed price, image address, seller id or per-user data, so a
// test sees the fallbacks for whatever it does not add. The three dates lie a day apart, so a
// mix-up between them shows in the chat entry.
PactoraGroup frameKitDeal() {
    PactoraGroup g;
    g.id = QStringLiteral("1042");
    g.paID = 1042;
    g.productTitle = QStringLiteral("Frame kit");
    g.buyerCallSign = QStringLiteral("skyhawk");
    g.sellerCallSign = QStringLiteral("fpvking");
    g.buyerMongoId = QStringLiteral("b1");
    g.productPrice = 4999.5;
    g.step = 3;
    g.status = QStringLiteral("active");
    g.createdAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0));
    g.updatedAt = QDateTime(QDate(2025, 1, 2), QTime(9, 0));
    g.lastMessageAt = QDateTime(QDate(2025, 1, 3), QTime(9, 0));
    return g;
}

}  // namespace

// Integers and texts of integers are taken, with outer spaces ignored and hex allowed: 0x1F gives
// 1 * 16 + 15 = 31. Other kinds give 0 without failing, even 2.0, which is a double although its
// value is whole.
TEST(UserModel, TypeAcceptsIntegersAndWholeNumberTexts) {
    const struct {
        std::optional<Value> value;  // none: key absent
        qint64 type;
    } cases[] = {
        {{}, 0},       {Value("3"), 3},       {Value(2.0), 0},
        {Value(5), 5}, {Value(" 0x1F "), 31}, {Value(true), 0},
        {Value(), 0},  {Value("3.5"), 0},     {Value("-2"), -2},
    };
    for (const auto& c : cases) {
        Map data;
        // An empty optional leaves the key out, while Value() stores an explicit null, so both
        // ways of having no type are covered.
        if (c.value) data[QStringLiteral("type")] = *c.value;
        EXPECT_EQ(readUser(data).type, c.type) << c.type;
    }
}

TEST(UserModel, ReadsDocumentsAndFailsOnWrongKinds) {
    const QDateTime seen(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC);
    // The id key holds a different id from the one passed beside the map, and the passed one has
    // to win. updatedAt is a plain number, which is not taken as a date here and gives the clock's
    // time without failing.
    const UserModel u = readUser({{"id", "other"},
                                  {"mongoUserId", "m1"},
                                  {"email", "a@b.example"},
                                  {"displayName", "Sky Hawk"},
                                  {"photoUrl", Value()},
                                  {"level", "gold"},
                                  {"lastSeen", Timestamp::fromDateTime(seen)},
                                  {"isOnline", true},
                                  {"createdAt", "2024-01-15T10:00:00Z"},
                                  {"updatedAt", 1700000000}});
    EXPECT_EQ(u.id, QStringLiteral("uid1"));
    EXPECT_EQ(u.mongoUserId, QStringLiteral("m1"));
    // A null photoUrl and the absent keys both end as an optional without a value, whereas the
    // absent callSign becomes an empty text.
    EXPECT_FALSE(u.photoUrl || u.phoneNumber || u.slug);
    EXPECT_TRUE(u.callSign.isEmpty());
    EXPECT_EQ(u.lastSeen, seen);
    EXPECT_TRUE(u.isOnline);
    EXPECT_EQ(u.createdAt, QDateTime(QDate(2024, 1, 15), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(u.updatedAt, test::readingTime);

    // A null lastSeen stays without a value; the clock's time would wrongly claim that the user
    // was just seen.
    const UserModel empty = readUser({{"lastSeen", Value()}});
    EXPECT_FALSE(empty.lastSeen);
    EXPECT_FALSE(empty.isOnline);
    EXPECT_EQ(empty.createdAt, test::readingTime);

    const struct {
        const char* key;
        Value value;
    } bad[] = {
        {"email", 5},         {"slug", true}, {"isOnline", "yes"}, {"createdAt", "not a date"},
        {"lastSeen", "soon"},
    };
    // Each map holds a single key, so the exception can come from that key alone. Text that is no
    // date fails, unlike the numeric updatedAt above.
    for (const auto& c : bad) EXPECT_THROW(readUser({{c.key, c.value}}), ModelReadError) << c.key;
}

// The date text depends on the time spec: local time is written without a suffix and UTC with a Z,
// both with three digits of milliseconds. Without the Z, a UTC time would be read back as local
// and could become another instant.
TEST(UserModel, DocumentFormWritesNullsAndIsoDates) {
    UserModel u;
    u.id = QStringLiteral("uid1");
    u.slug = QStringLiteral("sky");
    u.type = 2;
    u.createdAt = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9, 120), Qt::LocalTime);
    u.updatedAt = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9), Qt::UTC);
    const Map doc = u.toFirestore();
    // Unset optionals are written as null and still count as keys, so a field added to or dropped
    // from the document changes this number.
    EXPECT_EQ(doc.size(), 14u);
    EXPECT_EQ(doc.at("id"), Value("uid1"));
    EXPECT_TRUE(doc.at("lastSeen").isNull());
    EXPECT_TRUE(doc.at("mongoUserId").isNull());
    EXPECT_EQ(doc.at("slug"), Value("sky"));
    EXPECT_EQ(doc.at("type"), Value(2));
    EXPECT_EQ(doc.at("isOnline"), Value(false));
    EXPECT_EQ(doc.at("createdAt"), Value("2026-03-04T17:05:09.120"));
    EXPECT_EQ(doc.at("updatedAt"), Value("2026-03-04T17:05:09.000Z"));

    u.lastSeen = u.createdAt;
    EXPECT_EQ(u.toFirestore().at("lastSeen"), Value("2026-03-04T17:05:09.120"));
    // The round trip needs u.id to equal the id that readUser passes in. It also shows that
    // lastSeen can be read from ISO text, not just from a Timestamp.
    EXPECT_EQ(readUser(u.toFirestore()), u);
}

// Fields not named in the argument keep the source's value, so an empty argument gives an equal
// object.
TEST(UserModel, CopyReplacesGivenFieldsOnly) {
    UserModel u = readUser({{"phoneNumber", "+911234567890"}, {"email", "a@b.example"}});
    const UserModel copy = u.copyWith({.callSign = "sky", .photoUrl = "p.jpg", .type = 4});
    EXPECT_EQ(copy.callSign, QStringLiteral("sky"));
    EXPECT_EQ(copy.photoUrl, QStringLiteral("p.jpg"));
    EXPECT_EQ(copy.type, 4);
    EXPECT_EQ(copy.phoneNumber, u.phoneNumber);
    EXPECT_EQ(copy.email, u.email);
    EXPECT_EQ(u.copyWith({}), u);
}

// A name of several words gives the first letters of its first and last word in upper case: anna
// maria lopez gives AL, and the double space does not count as a word. The emoji takes two UTF-16
// units in a QString, so taking one QChar would cut it in half.
TEST(UserModel, Initials) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"sky hawk", "SH"}, {"anna  maria lopez", "AL"}, {"maverick", "M"}, {"", "?"},
        {"  goose", " "},   {"  ice man  ", "IM"},       {"😀 x", "😀X"},
    };
    for (const auto& c : cases) {
        UserModel u;
        u.displayName = QString::fromUtf8(c.name);
        EXPECT_EQ(u.initials().toStdString(), c.initials) << c.name;
    }
}

TEST(ChatModel, DealEntryForOneUser) {
    PactoraGroup deal = frameKitDeal();
    const ChatModel c = ChatModel::fromPactoraGroup(deal, std::nullopt);
    EXPECT_EQ(c.id, QStringLiteral("pa_1042"));
    EXPECT_EQ(c.name, QStringLiteral("PA 1042 - Frame kit"));
    EXPECT_EQ(c.description, QStringLiteral("skyhawk ↔ fpvking"));
    // No agreed price is set, so the total is the list price as it stands, without fee or
    // rounding.
    EXPECT_EQ(c.totalAmount, 4999.5);
    EXPECT_EQ(c.paID, QStringLiteral("1042"));
    EXPECT_EQ(c.type, ChatType::group);
    EXPECT_EQ(c.createdBy, QStringLiteral("system"));
    EXPECT_EQ(c.createdAt, deal.createdAt);
    EXPECT_EQ(c.updatedAt, deal.updatedAt);
    EXPECT_EQ(c.lastMessageAt, deal.lastMessageAt);
    // An empty image address on the deal gives no photoUrl, while productImageUrl below keeps the
    // empty text.
    EXPECT_FALSE(c.lastMessageId || c.photoUrl || c.lastMessageContent || c.lastMessageSenderType);
    EXPECT_EQ(c.productImageUrl, QString(""));
    EXPECT_EQ(c.paStep, 3);
    EXPECT_EQ(c.buyerMongoId, QStringLiteral("b1"));
    EXPECT_EQ(c.sellerMongoId, QString(""));
    EXPECT_TRUE(c.isPactora);
    EXPECT_FALSE(c.isPinned || c.isArchived || c.isMuted || c.isPendingDeletion);
    EXPECT_EQ(c.unreadCount, 0);

    // Now b1 is the viewer. Unread count and muting are looked up under b1, but the deletion was
    // asked for by s1 and still marks b1's entry as pending.
    deal.productImageUrl = QStringLiteral("https://cdn.example/a.jpg");
    deal.unreadCounts = {{"b1", 4}};
    deal.mutedBy = {"b1"};
    deal.deletionBy = {"s1"};
    const ChatModel mine = ChatModel::fromPactoraGroup(
        deal, QStringLiteral("b1"), QStringLiteral("hi"), QStringLiteral("buyer"));
    EXPECT_EQ(mine.photoUrl, deal.productImageUrl);
    EXPECT_EQ(mine.unreadCount, 4);
    EXPECT_TRUE(mine.isMuted && mine.isPendingDeletion);
    EXPECT_EQ(mine.lastMessageContent, QStringLiteral("hi"));
    EXPECT_EQ(mine.lastMessageSenderType, QStringLiteral("buyer"));
    EXPECT_EQ(ChatModel::fromPactoraGroup(deal, QStringLiteral("s1")).unreadCount, 0);
}

// The figures fit a fee of 2 percent, at least 20, and a total rounded to a whole amount. For 500
// the 2 percent would be 10, so 20 is added. For 1250 with 99.75 shipping the fee is 25, and
// 1374.75 rounds to 1375. In the last row there is no agreed price, so the shipping is left out
// and the list price remains.
TEST(ChatModel, DealTotalFollowsTheFeeRule) {
    const struct {
        std::optional<double> price;
        std::optional<double> shipping;
        double total;
    } cases[] = {
        {500, {}, 520.0},
        {1250, 99.75, 1375.0},
        {2512.5, 0, 2563.0},
        {{}, 10, 4999.5},
    };
    for (const auto& c : cases) {
        PactoraGroup deal = frameKitDeal();
        deal.agreedPrice = c.price;
        deal.agreedShipping = c.shipping;
        EXPECT_EQ(ChatModel::fromPactoraGroup(deal, std::nullopt).totalAmount, c.total) << c.total;
    }
}

TEST(ChatModel, DirectChatDocument) {
    ChatModel chat;
    chat.id = QStringLiteral("c1");
    chat.name = QStringLiteral("Pilots");
    chat.type = ChatType::group;
    chat.createdBy = QStringLiteral("uid1");
    chat.createdAt = chat.updatedAt = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9, 120));
    const Map doc = chat.toFirestore();
    // Counts the null keys too. A deal field such as paStep that began to be written here would
    // raise the number.
    EXPECT_EQ(doc.size(), 10u);
    EXPECT_EQ(doc.at("type"), Value("group"));
    EXPECT_EQ(doc.at("name"), Value("Pilots"));
    EXPECT_TRUE(doc.at("description").isNull() && doc.at("photoUrl").isNull() &&
                doc.at("lastMessageId").isNull() && doc.at("lastMessageAt").isNull());
    EXPECT_EQ(doc.at("createdAt"), Value("2026-03-04T17:05:09.120"));
}

// Matching is case-sensitive, and an unknown text gives the type's default instead of an error. A
// change to a stored text would therefore not fail on old documents but turn their values into the
// default.
TEST(ChatEnums, FromStringMatchesExactlyOrGivesTheDefault) {
    EXPECT_EQ(chatTypeFromString("group"), ChatType::group);
    EXPECT_EQ(chatTypeFromString("Group"), ChatType::direct);
    EXPECT_EQ(messageStatusFromString("read"), MessageStatus::read);
    EXPECT_EQ(messageStatusFromString(QString()), MessageStatus::sending);
    EXPECT_EQ(messageTypeFromString("call"), MessageType::call);
    EXPECT_EQ(messageTypeFromString("sticker"), MessageType::text);
    EXPECT_EQ(userRoleFromString("admin"), UserRole::admin);
    EXPECT_EQ(userRoleFromString("owner"), UserRole::member);
    EXPECT_EQ(callTypeFromString("video"), CallType::video);
    EXPECT_EQ(callStatusFromString("missed"), CallStatus::missed);
    EXPECT_EQ(callStatusFromString("MISSED"), CallStatus::initiating);
    EXPECT_EQ(callDirectionFromString("incoming"), CallDirection::incoming);
    EXPECT_EQ(callDirectionFromString(""), CallDirection::outgoing);

    // Ties the written text to the parser. initiating is also the default, so it is connected and
    // failed that prove the match.
    for (auto s : {CallStatus::initiating, CallStatus::connected, CallStatus::failed})
        EXPECT_EQ(callStatusFromString(storedString(s)), s);
    EXPECT_EQ(storedString(MessageType::contact), QStringLiteral("contact"));
    EXPECT_EQ(storedString(MessageStatus::delivered), QStringLiteral("delivered"));
}

TEST(MessageMetadata, KeepsUnknownKeysAndDropsNullKnownOnes) {
    const Json json = *parseJson(
        R"({"fileName": "a.pdf", "page": 3, "mimeType": null, "note": null, "width": 640})");
    // A null under a known key means unset and is dropped, but a null under an unknown key is kept
    // in extra, so data this model does not understand survives a rewrite.
    const MessageMetadata m = MessageMetadata::fromJson(json);
    EXPECT_EQ(m.fileName, QStringLiteral("a.pdf"));
    EXPECT_EQ(m.width, 640);
    EXPECT_FALSE(m.mimeType);
    EXPECT_EQ(dumpJson(m.extra), QByteArray(R"({"page":3,"note":null})"));
    // Known keys come first and the extra ones follow, so width moves ahead of page although the
    // input had them the other way round.
    EXPECT_EQ(dumpJson(m.toJson()),
              QByteArray(R"({"fileName":"a.pdf","width":640,"page":3,"note":null})"));
    EXPECT_EQ(MessageMetadata::fromJsonString(m.toJsonString()), m);

    // The text reader reports bad input as an empty optional, while fromJson below throws for the
    // same fileSize. Numbers are not converted: a text 12 and the double 2.0 are both refused.
    for (const char* bad : {"", "[]", "not json", R"({"fileSize": "12"})", R"({"height": 2.0})",
                            R"({"waveform": [1]})"})
        EXPECT_FALSE(MessageMetadata::fromJsonString(QString::fromUtf8(bad))) << bad;
    EXPECT_THROW(MessageMetadata::fromJson(*parseJson(R"({"fileSize": "12"})")), ModelReadError);
}

TEST(MessageModel, DocumentFormTakesTheServerTimeFromTheClock) {
    MessageModel m;
    m.id = QStringLiteral("m1");
    m.chatId = QStringLiteral("c1");
    m.senderId = QStringLiteral("uid1");
    m.type = MessageType::image;
    m.timestamp = QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9, 120));
    // Has to be ignored: the document takes serverTimestamp from the clock passed to toFirestore,
    // in milliseconds since the epoch.
    m.serverTimestamp = 5;
    m.status = MessageStatus::failed;
    m.localPath = QStringLiteral("/tmp/a.jpg");
    m.metadata = MessageMetadata{.fileName = "a.jpg"};
    m.isDeleted = true;
    m.deletedAt = m.timestamp;
    const ManualClock clock(test::readingTime);
    // The bytes are compared whole, so the order of keys counts as well. status and localPath are
    // set above but are not part of the document.
    EXPECT_EQ(
        dumpJson(m.toFirestore(clock)),
        QByteArray(R"({"id":"m1","chatId":"c1","senderId":"uid1","replyToId":null,"type":"image",)"
                   R"("content":null,"metadata":{"fileName":"a.jpg"},)"
                   R"("timestamp":"2026-03-04T17:05:09.120","serverTimestamp":)") +
            QByteArray::number(test::readingTime.toMSecsSinceEpoch()) +
            QByteArray(R"(,"isEdited":false,"editedAt":null,"isDeleted":true,)"
                       R"("deletedAt":"2026-03-04T17:05:09.120"})"));
}

TEST(CallModel, ReadsTheHistoryDocument) {
    const CallModel c = readCall({{"chatId", "c1"},
                                  {"type", "conference"},
                                  {"status", "missed"},
                                  {"startTime", "2025-05-01T08:00:00Z"},
                                  {"duration", 42},
                                  {"webrtcSessionId", "w1"},
                                  {"metadata", Map{{"codec", "opus"}}}});
    EXPECT_EQ(c.id, QStringLiteral("call1"));
    EXPECT_EQ(c.chatId, QStringLiteral("c1"));
    EXPECT_TRUE(c.callerId.isEmpty());
    // conference is an unknown text and falls back to voice, whereas the number 2 in the table
    // below fails, being no text at all.
    EXPECT_EQ(c.type, CallType::voice);
    EXPECT_EQ(c.status, CallStatus::missed);
    EXPECT_EQ(c.direction, CallDirection::outgoing);
    EXPECT_EQ(c.startTime, QDateTime(QDate(2025, 5, 1), QTime(8, 0), Qt::UTC));
    EXPECT_FALSE(c.endTime);
    EXPECT_EQ(c.duration, 42);
    EXPECT_EQ(readCall({}).startTime, test::readingTime);

    const struct {
        const char* key;
        Value value;
    } bad[] = {
        {"chatId", 1},        {"type", 2},       {"duration", 4.5},
        {"endTime", "later"}, {"metadata", "x"}, {"webrtcSessionId", List{}},
    };
    for (const auto& c : bad) EXPECT_THROW(readCall({{c.key, c.value}}), ModelReadError) << c.key;
}
