/*
 * Follows a chat entry on its way to a visible list row. The first tests give entries and
 * ready-made row data to a static mapping that yields the texts and flags to show; the next one
 * fills that data from the database through the row loader. The last three cover the two holders
 * of loaded data, the rows of a whole list and a single widget, which show a loading text until
 * their load ends and must not load the same chat twice.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "chat/chat_fixture.h"
#include "features/chat/widgets/chat_list_item.h"

namespace vornex::test {
namespace {

using View = ChatListItem::View;

// The step counts from zero while the chip counts from one, so dealEntry(2) shows "3/11".
ChatModel dealEntry(qint64 step) {
    ChatModel e;
    e.id = QStringLiteral("pa_1042");
    e.isPactora = true;
    e.type = ChatType::group;
    e.paID = QStringLiteral("1042");
    e.paStep = step;
    e.productTitle = QStringLiteral("Mini 4 Pro");
    // The viewer's backend id is compared with these two to tell which party is looking; the call
    // signs name the party that is not.
    e.buyerMongoId = QStringLiteral("m-buyer");
    e.sellerMongoId = QStringLiteral("m-seller");
    e.buyerCallSign = QStringLiteral("SkyWren");
    e.sellerCallSign = QStringLiteral("RotorVik");
    return e;
}

// The entry has no name of its own, so the title of a direct chat can come only from the loaded
// other member.
ChatModel directEntry(const QString& id) {
    ChatModel e;
    e.id = id;
    e.type = ChatType::direct;
    return e;
}

// Row data counts as loading by default, so this value stands for a load that has ended and found
// neither a user nor a message.
const ChatListRowData loaded{.isLoading = false};

// Puts users and members straight into the store and reads them back through the repositories, so
// that load runs the real row loader.
class ChatListItemTest : public ChatTest {
protected:
    void user(const QString& id, const QString& name, bool online = false) {
        await(store->insertOrUpdateUser({.id = id,
                                         .email = id + QStringLiteral("@example.in"),
                                         .displayName = name,
                                         .mongoUserId = std::optional<QString>(),
                                         .photoUrl = std::optional<QString>(),
                                         .phoneNumber = std::optional<QString>(),
                                         .lastSeen = std::optional<QDateTime>(),
                                         .isOnline = online,
                                         .createdAt = at(-60),
                                         .updatedAt = at(-60)}));
    }
    void member(const QString& chatId, const QString& userId) {
        await(store->addChatMember({.chatId = chatId,
                                    .userId = userId,
                                    .role = QStringLiteral("member"),
                                    .joinedAt = at(-60),
                                    .lastReadAt = std::optional<QDateTime>(),
                                    .hasLeft = false,
                                    .leftAt = std::optional<QDateTime>()}));
    }
    // The viewer is "a" throughout, so a test has to add "a" as a member and gets the other member
    // back.
    ChatListRowData load(const ChatModel& chat) {
        return await(chatRowLoader(*chats, *users)(chat, QStringLiteral("a")));
    }
    View view(const ChatModel& chat, const ChatListRowData& data = loaded,
              std::optional<QString> mongoId = std::nullopt) {
        return ChatListItem::viewOf(chat, data, mongoId, false, clock);
    }
};

TEST_F(ChatListItemTest, DealsShowTheirStepAndLastMessage) {
    // Covers both sides of each change: step 9 is still dim, step 10 is the last numbered one and
    // already bright, and from 11 on the chip says "Complete", also for a step well past the end.
    const struct {
        qint64 step;
        const char* chip;
        bool bright;  // voltage, else voltageDeep
    } steps[] = {{0, "1/11", false},
                 {9, "10/11", false},
                 {10, "11/11", true},
                 {11, "Complete", true},
                 {14, "Complete", true}};
    for (const auto& s : steps) {
        const View v = view(dealEntry(s.step));
        EXPECT_EQ(v.stepChip, s.chip) << s.step;
        EXPECT_EQ(v.brightStep, s.bright) << s.step;
    }

    ChatModel entry = dealEntry(3);
    EXPECT_EQ(view(entry).title, "PA 1042 - Mini 4 Pro");
    EXPECT_EQ(view(entry).kind, ChatListItem::Kind::deal);
    EXPECT_EQ(view(entry).preview, "No messages yet");
    // An empty text counts as no message, just like a missing one.
    entry.lastMessageContent = QStringLiteral("");
    EXPECT_EQ(view(entry).preview, "No messages yet");
    entry.lastMessageContent = QStringLiteral("Shipped today");
    // The buyer sent the message, so the viewer with the buyer's id reads "You" and the seller
    // reads the buyer's call sign.
    entry.lastMessageSenderType = QStringLiteral("buyer");
    EXPECT_EQ(view(entry, loaded, QStringLiteral("m-buyer")).preview, "You: Shipped today");
    EXPECT_EQ(view(entry, loaded, QStringLiteral("m-seller")).preview, "SkyWren: Shipped today");
    // A direct chat would show "99+" for this count.
    entry.unreadCount = 120;
    EXPECT_TRUE(view(entry).badge.isEmpty()) << "a deal's marker is its step";
    // Title number and product have separate fallbacks, and both apply here.
    entry.paID.reset();
    entry.productTitle.reset();
    EXPECT_EQ(view(entry).title, "PA N/A - Pactora");
}

TEST_F(ChatListItemTest, DirectAndGroupChatsShowTheirStateAndLastMessage) {
    // The limit lies between 99, shown in full, and 100, shown as "99+". The first pair is spelled
    // out because it fixes the type for the rest of the list.
    for (const auto& [count, badge] : {std::pair{qint64(100), "99+"}, {99, "99"}, {1, "1"}}) {
        ChatModel entry = directEntry("c");
        entry.unreadCount = count;
        EXPECT_EQ(view(entry).badge, badge);
        EXPECT_TRUE(view(entry).unread);
    }
    EXPECT_TRUE(view(directEntry("c")).badge.isEmpty());

    // Empty row data means still loading, which must read differently from a finished load that
    // found no user.
    EXPECT_EQ(view(directEntry("c"), {}).title, "Loading...");
    EXPECT_EQ(view(directEntry("c"), {}).preview, "Loading...");
    EXPECT_EQ(view(directEntry("c")).title, "Unknown User");
    EXPECT_EQ(view(directEntry("c")).preview, "No messages yet");
    // A group needs no other member for its title, so it never waits for the load: it shows its
    // name, or a general title without one.
    ChatModel group = directEntry("g");
    group.type = ChatType::group;
    EXPECT_EQ(view(group, {}).title, "Group Chat");
    group.name = QStringLiteral("Night flyers");
    EXPECT_EQ(view(group).title, "Night flyers");

    // Media kinds get a fixed label when they have no text. A system message prefers its own text
    // to the label, and a text message without content gives an empty preview, not "No messages
    // yet".
    const struct {
        MessageType type;
        std::optional<QString> content;
        const char* preview;
    } messages[] = {
        {MessageType::text, QStringLiteral("See you at the field"), "See you at the field"},
        {MessageType::text, std::nullopt, ""},
        {MessageType::image, std::nullopt, "📷 Photo"},
        {MessageType::video, std::nullopt, "🎥 Video"},
        {MessageType::audio, std::nullopt, "🎵 Audio"},
        {MessageType::file, std::nullopt, "📎 File"},
        {MessageType::contact, std::nullopt, "👤 Contact"},
        {MessageType::system, std::nullopt, "System message"},
        {MessageType::system, QStringLiteral("Chat created"), "Chat created"},
        {MessageType::call, std::nullopt, "📞 Call"},
    };
    for (const auto& m : messages) {
        ChatListRowData data = loaded;
        data.lastMessage = MessageModel{.type = m.type, .content = m.content};
        EXPECT_EQ(view(directEntry("c"), data).preview, QString::fromUtf8(m.preview));
    }
}

TEST_F(ChatListItemTest, TheRowLoadsTheOtherMemberAndTheLastMessage) {
    user("b", "Bea Kapoor", true);
    member("direct_a_b", "a");
    member("direct_a_b", "b");
    // The entry names no last message at first, so the loader has to pick the later of these two
    // by time.
    await(store->insertMessage(chatMessage("old", "direct_a_b", "first", at(-30))));
    await(store->insertMessage(chatMessage("new", "direct_a_b", "latest", at(-10))));

    ChatModel chat = directEntry("direct_a_b");
    ChatListRowData data = load(chat);
    EXPECT_FALSE(data.isLoading);
    ASSERT_TRUE(data.otherUser);
    EXPECT_EQ(data.otherUser->id, "b");
    EXPECT_EQ(data.lastMessage->id, "new");
    const View v = view(chat, data);
    EXPECT_EQ(v.title, "Bea Kapoor");
    EXPECT_EQ(v.initials, "BK");
    EXPECT_TRUE(v.online);
    EXPECT_EQ(v.preview, "latest");

    // An id named by the chat wins even though a newer message exists.
    chat.lastMessageId = QStringLiteral("old");
    EXPECT_EQ(load(chat).lastMessage->id, "old") << "the chat's own last message first";

    // Only the current user among the members: no other user, loading ends.
    member("direct_a_z", "a");
    data = load(directEntry("direct_a_z"));
    EXPECT_FALSE(data.isLoading);
    EXPECT_FALSE(data.otherUser);
    EXPECT_EQ(view(directEntry("direct_a_z"), data).title, "Unknown User");
}

TEST_F(ChatListItemTest, ListRowsKeepEachChatsOwnData) {
    user("b", "Bea Kapoor");
    user("c", "Cal Mehta");
    // The viewer is in both chats and only the other member differs, so a title taken from the
    // wrong chat would show.
    for (const auto& [chat, other] : {std::pair{"direct_a_b", "b"}, {"direct_a_c", "c"}}) {
        member(chat, "a");
        member(chat, other);
    }
    ChatListItemRows rows(
        chatRowLoader(*chats, *users),
        [] {
            return ChatListItemRows::Viewer{"a", std::nullopt};
        },
        clock);
    QStringList changed;
    rows.setOnRowChanged([&](const QString& id) { changed << id; });

    // The row at one place shows one chat, then another.
    rows.setEntries({directEntry("direct_a_b")});
    // Asking for the view starts the load and returns the loading text at once; the callback then
    // tells when to ask again.
    EXPECT_EQ(rows.viewOf(directEntry("direct_a_b")).title, "Loading...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.contains("direct_a_b"); }));
    EXPECT_EQ(rows.viewOf(directEntry("direct_a_b")).title, "Bea Kapoor");

    rows.setEntries({directEntry("direct_a_c")});
    EXPECT_FALSE(rows.rowData("direct_a_b")) << "what left the list is not kept";
    // The new chat must not borrow the name that was just shown in the same place.
    EXPECT_EQ(rows.viewOf(directEntry("direct_a_c")).title, "Loading...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.contains("direct_a_c"); }));
    EXPECT_EQ(rows.viewOf(directEntry("direct_a_c")).title, "Cal Mehta");
    EXPECT_EQ(changed.count("direct_a_b"), 1) << "loaded once";
}

TEST_F(ChatListItemTest, ALateAnswerForAnEntryThatLeftIsDropped) {
    // Holds the load open, so that the entry can leave the list before the answer comes. The
    // lambda refers to the gate and the counter, so both are declared before the rows.
    Completer<> gate;
    int loads = 0;
    ChatListItemRows rows(
        [&](ChatModel, QString) -> QCoro::Task<ChatListRowData> {
            ++loads;
            co_await gate.future();
            co_return ChatListRowData{.otherUser = UserModel{.displayName = "Bea"},
                                      .isLoading = false};
        },
        [] {
            return ChatListItemRows::Viewer{"a", std::nullopt};
        },
        clock);
    QStringList changed;
    rows.setOnRowChanged([&](const QString& id) { changed << id; });
    rows.setEntries({directEntry("x")});
    rows.viewOf(directEntry("x"));
    // The first request is still waiting, and a second view of the same chat must join it instead
    // of starting another.
    rows.viewOf(directEntry("x"));
    EXPECT_EQ(loads, 1);
    rows.setEntries({directEntry("y")});
    gate.complete();
    // Waiting for an unrelated read lets the released load finish. Without it the checks below
    // could pass merely because the answer had not come yet.
    await(store->getChatById("-"));  // the answer's turn
    EXPECT_FALSE(rows.rowData("x"));
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(rows.viewOf(dealEntry(2)).stepChip, "3/11") << "deals need no data";
    // Neither the deal nor "y", which was listed but never viewed, has started a load.
    EXPECT_EQ(loads, 1);
}

TEST_F(ChatListItemTest, TheWidgetLoadsOnceAndTaps) {
    user("b", "Bea Kapoor");
    member("direct_a_b", "a");
    member("direct_a_b", "b");
    int taps = 0;
    ChatListItem item(directEntry("direct_a_b"), "a", std::nullopt, [&] { ++taps; });
    item.resize(360, item.sizeHint().height());
    EXPECT_EQ(item.view().title, "Loading...");
    item.load(chatRowLoader(*chats, *users));
    // The loader given here must not run at all, as the item has already begun its one load.
    item.load([](ChatModel, QString) -> QCoro::Task<ChatListRowData> {
        ADD_FAILURE() << "loaded twice";
        co_return ChatListRowData{};
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !item.rowData().isLoading; }));
    EXPECT_EQ(item.view().title, "Bea Kapoor");
    EXPECT_GE(item.sizeHint().height(), 40 + 2 * 12);

    item.show();
    QTest::mouseClick(&item, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    item.setSelected(true);
    EXPECT_TRUE(item.view().selected);
    // Grabbing renders the widget into a pixmap, so the paint code runs here in the selected
    // state.
    EXPECT_FALSE(item.grab().isNull());
}

}  // namespace
}  // namespace vornex::test
