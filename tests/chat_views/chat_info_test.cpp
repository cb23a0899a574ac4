/*
 * Checks the chat's information page against rows in the local store and a table of known people.
 * A test writes the chat and its members, adds people for those who should have a name, and then
 * opens the page, which reads the store while it loads. Names arrive separately after loading, so
 * they are polled for. The last test swaps in a database service that was not opened, to see what
 * the page shows when its reads fail.
 */
#include <gtest/gtest.h>

#include "chat_views/chat_views_fixture.h"
#include "features/chat/screens/chat_info_screen.h"

namespace vornex::test {
namespace {

class ChatInfo : public ChatViewTest {
protected:
    // Every test here looks at the chat as user "a", and the window is ready before a page is
    // pushed.
    void SetUp() override {
        ChatViewTest::SetUp();
        signInAs(QStringLiteral("a"));
        openWindow();
    }
    // Only the type varies between tests. The creation date is fixed, with a day and month that
    // differ, so that their order can be seen in the text.
    void chatRow(const QString& type = QStringLiteral("direct")) {
        const QDateTime created(QDate(2025, 3, 5), QTime(9, 30));
        await(store->insertOrUpdateChat({.id = QStringLiteral("direct_a_b"),
                                         .name = std::optional<QString>(),
                                         .description = std::optional<QString>(),
                                         .photoUrl = std::optional<QString>(),
                                         .type = type,
                                         .createdBy = QStringLiteral("a"),
                                         .createdAt = created,
                                         .updatedAt = created,
                                         .lastMessageId = std::optional<QString>(),
                                         .lastMessageAt = std::optional<QDateTime>(),
                                         .unreadCount = 3,
                                         .isMuted = false,
                                         .isPinned = false,
                                         .isArchived = false}));
    }
    // The row holds the id and role but no name. The name comes from people, so a member without
    // an entry there is one whose user is unknown.
    void member(const QString& userId, const QString& role = QStringLiteral("member")) {
        await(store->addChatMember({.chatId = QStringLiteral("direct_a_b"),
                                    .userId = userId,
                                    .role = role,
                                    .joinedAt = at(-60),
                                    .lastReadAt = std::optional<QDateTime>(),
                                    .hasLeft = false,
                                    .leftAt = std::optional<QDateTime>()}));
    }
    // Waits until the page has stopped loading, which does not yet mean that the members' names
    // are there.
    ChatInfoScreen* open() {
        auto* page =
            push(new ChatInfoScreen(*container, QStringLiteral("direct_a_b"), std::nullopt));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            settle();
            return !page->isLoading();
        }));
        return page;
    }
    using Texts = std::vector<std::tuple<QString, QString, bool>>;
    // Turns the member entries into tuples, which can be compared with an expected list in one
    // step, order included.
    static Texts texts(const ChatInfoScreen* page) {
        Texts out;
        for (const auto& m : page->memberTexts()) out.emplace_back(m.name, m.role, m.shield);
        return out;
    }
};

TEST_F(ChatInfo, ShowsADirectChatWithBothMembers) {
    chatRow();
    member(QStringLiteral("a"));
    member(QStringLiteral("b"));
    people[QStringLiteral("a")] = person(QStringLiteral("a"), QStringLiteral("Asha"));
    people[QStringLiteral("b")] = person(QStringLiteral("b"), QStringLiteral("Bea"));
    ChatInfoScreen* page = open();
    EXPECT_EQ(page->detailValue(QStringLiteral("Type")), "Direct Chat");
    // The row was created on 5 March 2025, so the day comes first and neither number is padded
    // with a zero.
    EXPECT_EQ(page->detailValue(QStringLiteral("Created")), "5/3/2025");
    EXPECT_EQ(page->detailValue(QStringLiteral("Members")), "2");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        settle();
        return texts(page) == Texts{{"Asha", "Member", false}, {"Bea", "Member", false}};
    }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->headerTitle() == "Bea"; }));
    // The header and the member list both need "a" or "b", yet the lookup is not repeated for the
    // list.
    EXPECT_EQ(lookups[QStringLiteral("a")], 1) << "each member is looked up once";
}

TEST_F(ChatInfo, MarksAdministratorsAndNamesUnknownUsers) {
    chatRow(QStringLiteral("group"));
    member(QStringLiteral("a"), QStringLiteral("admin"));
    // "c" has no entry in people, but is still listed, under a placeholder name.
    member(QStringLiteral("c"));
    people[QStringLiteral("a")] = person(QStringLiteral("a"), QStringLiteral("Asha"));
    ChatInfoScreen* page = open();
    EXPECT_EQ(page->detailValue(QStringLiteral("Type")), "Group Chat");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        settle();
        return texts(page) == Texts{{"Asha", "Admin", true}, {"Unknown User", "Member", false}};
    }));
    EXPECT_EQ(page->headerTitle(), "Chat") << "a group has no other user";
}

TEST_F(ChatInfo, AStoreFailureShowsTheDefaults) {
    DatabaseService unopened([this]() -> AppDatabase& { return *store; }, clock);
    // The page takes its database from this pointer, so it must be changed before the page is
    // opened.
    databaseSource = &unopened;
    ChatInfoScreen* page = open();
    EXPECT_EQ(page->detailValue(QStringLiteral("Type")), "Direct Chat");
    EXPECT_EQ(page->detailValue(QStringLiteral("Created")), "Unknown");
    EXPECT_EQ(page->detailValue(QStringLiteral("Members")), "0");
    EXPECT_TRUE(page->memberTexts().empty());
    // The replaced service is a local variable. The window and its page must be gone before it
    // leaves scope, as they may still refer to it.
    window.reset();
    settle();
}

}  // namespace
}  // namespace vornex::test
