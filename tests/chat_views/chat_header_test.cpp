/*
 * Checks the bar at the top of a chat: how it names the other user, what its menu opens and how it
 * clears the chat. The texts for each loading state are tested through the static viewOf, without
 * a window, while the other tests put a real bar on a page and wait until its title settles. A
 * message picked in the search page comes back through the menu action and the bar's callback into
 * `selected`. Signing in must come before the bar is made, since the other user is found relative
 * to the current one.
 */
#include <gtest/gtest.h>

#include "chat_views/chat_views_fixture.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/screens/chat_search_screen.h"
#include "features/chat/widgets/chat_app_bar.h"

namespace vornex::test {
namespace {

using Kind = ChatAvatar::Kind;
using Other = AsyncValue<std::optional<UserModel>>;

class ChatHeader : public ChatViewTest {
protected:
    // Each call pushes a new page with its own bar, so one test can compare several chats. Widgets
    // are owned by the page, which goes with the navigator's stack.
    ChatAppBar* header(std::optional<QString> chatName = std::nullopt,
                       const QString& chatId = QStringLiteral("direct_a_b")) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* bar = new ChatAppBar(*container, chatId, std::move(chatName),
                                   [this](const QString& id) { selected << id; });
        column->addWidget(bar);
        // Takes up the spare height, so the bar keeps its own height at the top of the page.
        column->addStretch(1);
        push(page);
        return bar;
    }
    // Returns false if the title does not arrive in time, so callers must check the result before
    // they read the rest of the view.
    bool named(ChatAppBar* bar, const QString& title) {
        return QTest::qWaitFor([&] {
            settle();
            return bar->view().title == title;
        });
    }

    // Collects the message ids in the order in which the bars report them; an empty list means
    // that nothing was picked.
    QStringList selected;
};

TEST_F(ChatHeader, ShowsTheOtherUserByItsState) {
    const auto view = [](const Other& other, std::optional<QString> name = std::nullopt) {
        return ChatAppBar::viewOf(other, name);
    };
    EXPECT_EQ(view(Other::loading()).avatar.kind, Kind::loader);
    EXPECT_EQ(view(Other::loading()).title, "Loading...");
    EXPECT_TRUE(view(Other::loading()).subtitle.isEmpty());
    // A failed lookup is shown as a plain "Chat", or as the passed name if there is one, and the
    // error text does not reach the user.
    const Other failed = Other::error(std::make_exception_ptr(std::runtime_error("no store")));
    EXPECT_EQ(view(failed).title, "Chat");
    EXPECT_EQ(view(failed, QStringLiteral("Night flyers")).title, "Night flyers");
    EXPECT_EQ(view(failed).avatar.kind, Kind::person);
    EXPECT_TRUE(view(failed).subtitle.isEmpty());

    UserModel user = person(QStringLiteral("b"), QStringLiteral("skyhawk"));
    ChatAppBar::View v = view(Other::data(user));
    EXPECT_EQ(v.avatar.kind, Kind::initial);
    // The name is stored as "skyhawk"; the initial is put in upper case while the title keeps its
    // spelling.
    EXPECT_EQ(v.avatar.initial, "S");
    EXPECT_EQ(v.title, "skyhawk");
    EXPECT_TRUE(v.boldTitle);
    EXPECT_EQ(v.subtitle, "Offline");
    // A date years back still gives "recently": what counts is that a time is known. Without one
    // the text was "Offline".
    user.lastSeen = QDateTime(QDate(2019, 1, 1), QTime(0, 0));
    EXPECT_EQ(view(Other::data(user)).subtitle, "Last seen recently") << "whatever the time";
    // lastSeen is still set at this point, so this also shows that being online takes precedence
    // over it.
    user.isOnline = true;
    v = view(Other::data(user));
    EXPECT_EQ(v.subtitle, "Online");
    EXPECT_TRUE(v.subtitleBold && v.subtitleAccent && v.avatar.online);
    user.photoUrl = QStringLiteral("https://cdn.example.invalid/b.png");
    EXPECT_EQ(view(Other::data(user)).avatar.kind, Kind::photo);
    EXPECT_EQ(view(Other::data(user)).avatar.photoUrl, "https://cdn.example.invalid/b.png");
    // Without a photo the avatar goes back to an initial, and an empty name has none to give,
    // hence "?".
    user.photoUrl = QString();
    user.displayName.clear();
    EXPECT_EQ(view(Other::data(user)).avatar.initial, "?");
    EXPECT_EQ(view(Other::data(user)).title, "Unknown User");
}

TEST_F(ChatHeader, FindsTheOtherMemberOfAStoredDirectChat) {
    signInAs(QStringLiteral("a"));
    directChat();
    people[QStringLiteral("b")] = person(QStringLiteral("b"), QStringLiteral("skyhawk"),
                                         QStringLiteral("https://x.invalid/b.png"));
    openWindow();
    ChatAppBar* bar = header();
    // Read before any queued work has run, so the lookup cannot have finished yet.
    EXPECT_EQ(bar->view().title, "Loading...");
    ASSERT_TRUE(named(bar, QStringLiteral("skyhawk")));
    EXPECT_EQ(bar->view().avatar.kind, Kind::photo);

    // A chat not in the store: the passed name, "Online" and the group icon.
    ChatAppBar* missing = header(QStringLiteral("Night flyers"), QStringLiteral("direct_x_y"));
    ASSERT_TRUE(named(missing, QStringLiteral("Night flyers")));
    EXPECT_EQ(missing->view().subtitle, "Online");
    EXPECT_EQ(missing->view().avatar.kind, Kind::group);
    // With neither a stored chat nor a passed name, the title falls back to "Chat".
    ChatAppBar* unnamed = header(std::nullopt, QStringLiteral("direct_x_z"));
    EXPECT_TRUE(named(unnamed, QStringLiteral("Chat")));
}

TEST_F(ChatHeader, TheOtherUserIsForgottenAtSignOut) {
    people[QStringLiteral("a")] = person(QStringLiteral("a"), QStringLiteral("Asha"));
    people[QStringLiteral("b")] = person(QStringLiteral("b"), QStringLiteral("Bea"));
    signInAs(QStringLiteral("a"));
    directChat();
    openWindow();
    ASSERT_TRUE(named(header(), QStringLiteral("Bea")));
    // Removes the first bar before the account changes, so the next one is built from nothing
    // under the new user.
    navigator->popToRoot();
    settle();

    await(notifier().signOut());
    signInAs(QStringLiteral("b"));
    // The same two people and so the same chat id, now seen from the other side. An answer kept
    // from the first session would show "Bea" again.
    await(chats->createDirectChat(QStringLiteral("b"), QStringLiteral("a")));
    EXPECT_TRUE(named(header(), QStringLiteral("Asha")));
}

TEST_F(ChatHeader, MenuOpensThePagesAndSearchHandsBackItsPick) {
    signInAs(QStringLiteral("a"));
    openWindow();
    ChatAppBar* bar = header();
    EXPECT_EQ(ChatAppBar::menuLabels(),
              (QStringList{"Chat Info", "Media & Files", "Search", "Wallpaper", "Clear Chat"}));
    EXPECT_EQ(ChatAppBar::menuValues(),
              (QStringList{"info", "media", "search", "wallpaper", "clear"}));
    // The future is kept without waiting, since it completes only after the search page opened
    // from the menu has been left.
    auto menu = bar->openMenu();
    settle();
    QWidget* card = host->topOverlay();
    ASSERT_TRUE(card);
    const QList<ZuvaInkWell*> rows = card->findChildren<ZuvaInkWell*>();
    QStringList labels;
    for (ZuvaInkWell* row : rows) labels << row->accessibleName();
    EXPECT_EQ(labels, ChatAppBar::menuLabels());
    // The divider stands between "Wallpaper" and "Clear Chat".
    EXPECT_GT(rows[4]->geometry().top() - rows[3]->geometry().bottom(), 1);
    // QRect::bottom() is the last row of pixels inside the rectangle, so two rows that touch
    // differ by exactly 1. A greater gap, as between the last two rows, means that something
    // stands between them.
    EXPECT_EQ(rows[2]->geometry().top() - rows[1]->geometry().bottom(), 1);
    click(rows[2]);
    settle();
    auto* search = qobject_cast<QWidget*>(navigator->currentPage());
    ASSERT_EQ(search->objectName(), "ChatSearchScreen");
    // Plays the part of a tap on a search result: the page closes and hands "m7" back to the
    // waiting menu action.
    static_cast<ChatSearchScreen*>(search)->navigate(QStringLiteral("m7"));
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu.isReady(); }));
    EXPECT_EQ(selected, QStringList{"m7"});

    // Calls the action directly, without the menu, to test leaving the search by its back button.
    auto again = bar->handleMenuAction(QStringLiteral("search"));
    settle();
    click(static_cast<ChatSearchScreen*>(navigator->currentPage())->backButton());
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.isReady(); }));
    EXPECT_EQ(selected, QStringList{"m7"}) << "leaving without a pick does nothing";

    // These actions complete while their page is still open, so they can be awaited first and
    // popped afterwards. The search could not be awaited like this.
    for (const auto& [value, page] : {std::pair{"info", "ChatInfoScreen"},
                                      {"media", "MediaGalleryScreen"},
                                      {"wallpaper", "WallpaperSelectionScreen"}}) {
        await(bar->handleMenuAction(QString::fromLatin1(value)));
        settle();
        EXPECT_EQ(navigator->currentPage()->objectName(), page);
        navigator->pop();
        settle();
    }
}

TEST_F(ChatHeader, ClearingAsksFirstAndEmptiesTheTimeline) {
    signInAs(QStringLiteral("a"));
    directChat();
    message(QStringLiteral("t1"), MessageType::text, QStringLiteral("Hello"));
    message(QStringLiteral("t2"), MessageType::text, QStringLiteral("Again"));
    // Brings the two stored messages into the provider, so that both the timeline and the table
    // have something to lose.
    loadMessages();
    ASSERT_EQ(container->read(messageProvider).messages.size(), 2u);
    openWindow();
    ChatAppBar* bar = header();

    // Cancel has to come first: it must leave both messages in place for Clear to remove.
    for (const char* answer : {"Cancel", "Clear"}) {
        auto dialog = bar->showClearChatDialog();
        settle();
        ASSERT_TRUE(host->topOverlay());
        EXPECT_EQ(host->topOverlay()->objectName(), "clearChatDialog");
        // The dialog's buttons carry their label as object name, so the answer itself finds the
        // button.
        click(host->topOverlay()->findChild<QWidget*>(QString::fromLatin1(answer)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isReady(); }));
        if (QLatin1String(answer) == QLatin1String("Cancel")) {
            // Gives a wrongly started deletion the chance to run before the counts are read.
            settle();
            EXPECT_EQ(container->read(messageProvider).messages.size(), 2u);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM messages")), 2);
        }
    }
    // The timeline is waited for, and then the table is counted, so emptying the screen alone
    // would not pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return container->read(messageProvider).messages.empty(); }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM messages")), 0);
}

}  // namespace
}  // namespace vornex::test
