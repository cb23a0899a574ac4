/*
 * Checks how a list of deal messages is folded into bubbles: photos of one sender that follow each
 * other closely share a bubble, and other messages stand alone. The tests build messages from one
 * template, change a single property, and compare the resulting runs of ids. Between them they pin
 * the time limit, the sender match and the order of messages and media within a bubble.
 */
#include <gtest/gtest.h>

#include <functional>

#include "features/pactoras/utils/grouped_messages.h"
#include "printing.h"

using namespace vornex;

namespace {

// The media address derives from the id, so "a" carries "a.jpg" and an expected media list shows
// which message each entry came from.
PactoraMessage photo(const QString& id, QTime at) {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("7");
    m.senderId = QStringLiteral("u1");
    m.senderType = QStringLiteral("buyer");
    m.type = QStringLiteral("image");
    m.mediaUrls = {id + QStringLiteral(".jpg")};
    m.timestamp = QDateTime(QDate(2025, 6, 1), at);
    return m;
}

// One string for each bubble, its message ids joined by a plus: a and b together followed by a
// lone t give "a+b", "t".
QStringList bubbleIds(const QList<GroupedMessage>& bubbles) {
    QStringList ids;
    for (const auto& b : bubbles) {
        QStringList run;
        for (const auto& m : b.messages) run << m.id;
        ids << run.join(u'+');
    }
    return ids;
}

// The gaps are 2:30 each, but a and c lie five minutes apart. One bubble therefore proves that the
// limit applies between neighbours, not from the first photo.
TEST(GroupedMessages, PhotosInQuickSuccessionShareOneBubble) {
    auto second = photo(QStringLiteral("b"), QTime(10, 2, 30));
    second.mediaUrls << QStringLiteral("b2.jpg");
    const QList<PactoraMessage> messages = {photo(QStringLiteral("a"), QTime(10, 0, 0)), second,
                                            photo(QStringLiteral("c"), QTime(10, 5, 0))};

    const auto bubbles = groupConsecutiveImageMessages(messages);

    ASSERT_EQ(bubbles.size(), 1);
    EXPECT_TRUE(bubbles[0].isGrouped());
    EXPECT_EQ(bubbles[0].primaryMessage, messages[0]);
    EXPECT_EQ(bubbles[0].messages, messages);
    EXPECT_EQ(bubbles[0].allMediaUrls, QStringList({"a.jpg", "b.jpg", "b2.jpg", "c.jpg"}));
}

TEST(GroupedMessages, OnlyPhotosOfOneSenderWithinThreeMinutesGroup) {
    struct Case {
        const char* name;
        std::function<void(PactoraMessage&)> change;  // applied to the second photo
        bool grouped;
    };
    // The limit is exclusive: 179 seconds still group and 180 do not. The distance counts in both
    // directions, so a second photo dated earlier than the first can join it too.
    const Case cases[] = {
        {"2 min 59 s later", [](auto& m) { m.timestamp = m.timestamp.addSecs(179); }, true},
        {"3 min later", [](auto& m) { m.timestamp = m.timestamp.addSecs(180); }, false},
        {"2 min 59 s earlier", [](auto& m) { m.timestamp = m.timestamp.addSecs(-179); }, true},
        {"same id, other sender type", [](auto& m) { m.senderType = QStringLiteral("seller"); },
         false},
        {"other sender", [](auto& m) { m.senderId = QStringLiteral("u2"); }, false},
        {"a text", [](auto& m) { m.type = QStringLiteral("text"); }, false},
        {"a photo without media", [](auto& m) { m.mediaUrls.clear(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto second = photo(QStringLiteral("b"), QTime(10, 0, 0));
        c.change(second);
        const auto bubbles =
            groupConsecutiveImageMessages({photo(QStringLiteral("a"), QTime(10, 0, 0)), second});
        EXPECT_EQ(bubbleIds(bubbles), c.grouped ? QStringList({"a+b"}) : QStringList({"a", "b"}));
    }
}

// Photos b and c are only 20 seconds apart, well within the limit, so it is the text between them
// that starts a new bubble.
TEST(GroupedMessages, AnythingElseBetweenPhotosEndsTheRun) {
    auto text = photo(QStringLiteral("t"), QTime(10, 0, 20));
    text.type = QStringLiteral("text");
    text.mediaUrls.clear();
    const auto bubbles = groupConsecutiveImageMessages(
        {photo(QStringLiteral("a"), QTime(10, 0, 0)), photo(QStringLiteral("b"), QTime(10, 0, 10)),
         text, photo(QStringLiteral("c"), QTime(10, 0, 30))});

    EXPECT_EQ(bubbleIds(bubbles), QStringList({"a+b", "t", "c"}));
    EXPECT_FALSE(bubbles[1].isGrouped());
    EXPECT_EQ(bubbles[1].primaryMessage, text);
    EXPECT_TRUE(bubbles[1].allMediaUrls.isEmpty());
    EXPECT_EQ(bubbles[2].allMediaUrls, QStringList({"c.jpg"}));
    EXPECT_TRUE(groupConsecutiveImageMessages({}).isEmpty());
}

}  // namespace
