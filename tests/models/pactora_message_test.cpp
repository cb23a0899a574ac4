/*
 * Checks how a PactoraMessage is built from a Firestore document: which fallbacks stand in for
 * absent keys, which stored shapes are converted or ignored, and which make the read throw
 * ModelReadError. Messages come from readMessage, which wraps a field map as document m1 and reads
 * it with a clock fixed at test::readingTime, so a fallback timestamp can be compared exactly. The
 * closing tests cover copyWith and the JSON form of ReplyToSnapshot.
 */
#include <gtest/gtest.h>

#include "data/models/pactora_message.h"
#include "reading_time.h"

using namespace vornex;
using firestore::List;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

namespace {

PactoraMessage readMessage(Map data) {
    const ManualClock clock(test::readingTime);
    return PactoraMessage::fromFirestore(
        {QStringLiteral("m1"), QStringLiteral("pactora_groups/7/messages/m1"), true,
         std::move(data)},
        clock);
}

}  // namespace

TEST(PactoraMessageDocument, EmptyDocumentGivesTheFallbacks) {
    const PactoraMessage m = readMessage({});
    EXPECT_EQ(m.id, QStringLiteral("m1"));
    EXPECT_TRUE(m.paID.isEmpty() && m.content.isEmpty());
    EXPECT_EQ(m.senderId, QStringLiteral("unknown"));
    EXPECT_EQ(m.senderCallSign, QStringLiteral("Unknown"));
    EXPECT_EQ(m.senderType, QStringLiteral("admin"));
    EXPECT_EQ(m.type, QStringLiteral("text"));
    EXPECT_EQ(m.status, QStringLiteral("sent"));
    EXPECT_EQ(m.timestamp, test::readingTime);
    EXPECT_FALSE(m.isOptimistic || m.isEdited || m.isForwarded || m.isDeleted ||
                 m.syncedToWhatsApp || m.syncedFromWhatsApp || m.isAILawyer());
    EXPECT_FALSE(m.replyTo || m.confidence || m.fileName || m.fileSize || m.whatsappMessageId);
    EXPECT_TRUE(m.reactions.empty() && m.mentions.isEmpty() && m.mediaUrls.isEmpty());

    // A server timestamp still to be filled in carries no instant, so it reads as the clock's
    // time, just as a missing key does.
    EXPECT_EQ(readMessage({{"timestamp", Value::serverTimestamp()}}).timestamp, test::readingTime);
    // The stored isOptimistic is not taken over: true in the document still reads as false.
    EXPECT_FALSE(readMessage({{"status", "failed"}, {"isOptimistic", true}}).isOptimistic);
}

TEST(PactoraMessageDocument, ReadsEveryKey) {
    const QDateTime at(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const PactoraMessage m = readMessage({
        {"paID", "7"},
        {"senderId", "u1"},
        {"senderType", "ai_lawyer"},
        {"content", "hello"},
        {"type", "file"},
        {"mediaUrls", List{"a", "b"}},
        {"timestamp", Timestamp::fromDateTime(at)},
        {"whatsappMessageId", "wa1"},
        {"syncedToWhatsApp", true},
        {"confidence", 1},
        {"status", "failed"},
        {"isEdited", true},
        {"isForwarded", true},
        {"replyTo", Map{{"messageId", "m0"}, {"contentPreview", "hi"}}},
        {"mentions", List{"u2"}},
        {"fileName", "a.pdf"},
        {"fileSize", 2048},
        {"mimeType", "application/pdf"},
        {"thumbnailUrl", "t.jpg"},
    });
    EXPECT_EQ(m.paID, QStringLiteral("7"));
    EXPECT_TRUE(m.isAILawyer());
    EXPECT_EQ(m.mediaUrls, (QStringList{"a", "b"}));
    // QDateTime equality compares instants, so this holds whichever time zone the read value is
    // expressed in.
    EXPECT_EQ(m.timestamp, at);
    // Stored as the integer 1: a whole number is accepted where a fraction is expected.
    EXPECT_EQ(m.confidence, 1.0);
    EXPECT_EQ(m.status, QStringLiteral("failed"));
    EXPECT_TRUE(m.syncedToWhatsApp && !m.syncedFromWhatsApp && m.isEdited && m.isForwarded);
    // Only messageId and contentPreview were stored. The other texts come back empty, except type,
    // which falls back to "text".
    EXPECT_EQ(m.replyTo, (ReplyToSnapshot{"m0", "", "", "hi", "text"}));
    EXPECT_EQ(m.fileSize, 2048);
    EXPECT_EQ(m.thumbnailUrl, QStringLiteral("t.jpg"));
}

// Spacing needs the "+91" prefix and enough digits after it: ten or eleven are split after the
// fifth, so 12345678901 becomes 12345 and 678901. Three digits, another country code, a missing
// plus sign or a plain name leave the text as stored.
TEST(PactoraMessageDocument, CallSignsOfIndianNumbersAreSpaced) {
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"+911234567890", "+91 12345 67890"},   {"+9112345678901", "+91 12345 678901"},
        {"+44123456789012", "+44123456789012"}, {"+91123", "+91123"},
        {"91123456789012", "91123456789012"},   {"skyhawk", "skyhawk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readMessage({{"senderCallSign", c.stored}}).senderCallSign.toStdString(),
                  c.shown);
}

// Reactions are read leniently. The number 7 in a list becomes "7", an entry whose value is not a
// list is dropped, an empty list keeps its key, and a value that is no map gives no reactions
// instead of an error.
TEST(PactoraMessageDocument, ReactionsKeepListsAsTexts) {
    using Reactions = PactoraMessage::Reactions;
    const struct {
        Value value;
        Reactions expected;
    } cases[] = {
        {Map{{"👍", List{"u1", 7}}, {"x", "y"}}, Reactions{{"👍", {"u1", "7"}}}},
        {Map{{"❤", List{}}}, Reactions{{"❤", {}}}},
        {List{"👍"}, Reactions{}},
        {"👍", Reactions{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readMessage({{"reactions", c.value}}).reactions, c.expected);
}

// A stored isDeleted decides even when it is false. deletedForEveryone counts only when isDeleted
// is absent or holds an empty Value().
TEST(PactoraMessageDocument, DeletedFlagPrefersIsDeleted) {
    const struct {
        Map data;
        bool deleted;
    } cases[] = {
        {{{"deletedForEveryone", true}}, true},
        {{{"isDeleted", false}, {"deletedForEveryone", true}}, false},
        {{{"isDeleted", true}}, true},
        {{{"isDeleted", Value()}, {"deletedForEveryone", true}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(readMessage(c.data).isDeleted, c.deleted);
}

// Unlike reactions, these keys get no conversion: 1 is not true, 2.5 is no file size, and one
// number among mediaUrls fails the whole read.
TEST(PactoraMessageDocument, ValuesOfAnotherKindFailTheRead) {
    const struct {
        const char* key;
        Value value;
    } cases[] = {
        {"content", 5},
        {"senderCallSign", qint64(919876543210)},
        {"mediaUrls", List{"a", 1}},
        {"timestamp", "2025-01-02T03:04:05Z"},
        {"syncedToWhatsApp", "true"},
        {"confidence", "high"},
        {"isDeleted", 1},
        {"fileSize", 2.5},
        {"replyTo", Map{{"messageId", 3}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(readMessage({{c.key, c.value}}), ModelReadError) << c.key;

    // A replyTo that is not a map means no reply, whereas a map with a wrongly typed member
    // throws, as in the last case above.
    EXPECT_FALSE(readMessage({{"replyTo", "m0"}}).replyTo);
}

TEST(PactoraMessage, CopyReplacesOnlyWhatItIsGiven) {
    const PactoraMessage original = readMessage({{"paID", "7"}, {"content", "hi"}});
    // Members left out of the braces keep the original's values. Designated initializers must
    // follow the declaration order of the argument struct, so isOptimistic has to come before
    // status.
    const PactoraMessage sent = original.copyWith({.isOptimistic = true, .status = "sending"});
    EXPECT_TRUE(sent.isOptimistic);
    EXPECT_EQ(sent.status, QStringLiteral("sending"));
    EXPECT_EQ(sent.paID, QStringLiteral("7"));

    // Comparing whole messages also shows that no other compared field changed along with
    // reactions.
    PactoraMessage expected = original;
    expected.reactions = {{"👍", {"u1"}}};
    EXPECT_EQ(original.copyWith({.reactions = expected.reactions}), expected);
    EXPECT_EQ(original.copyWith({}), original);
}

TEST(ReplyToSnapshot, MapFormRoundTrips) {
    const ReplyToSnapshot snapshot{"m0", "skyhawk", "buyer", "hi there", "image"};
    const Json map = snapshot.toMap();
    // The comparison is byte for byte, so it fixes the order of the keys as well as their values.
    EXPECT_EQ(dumpJson(map),
              QByteArray(R"({"messageId":"m0","senderCallSign":"skyhawk",)"
                         R"("senderType":"buyer","contentPreview":"hi there","type":"image"})"));
    EXPECT_EQ(ReplyToSnapshot::fromMap(map), snapshot);
    EXPECT_EQ(ReplyToSnapshot::fromMap(Json::object()), (ReplyToSnapshot{"", "", "", "", "text"}));
    EXPECT_THROW(ReplyToSnapshot::fromMap(*parseJson(R"({"type": 1})")), ModelReadError);
}
