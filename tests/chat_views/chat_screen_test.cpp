/*
 * Checks the chat page from the timeline's date and avatar rules up to whole interactions:
 * sending, editing, paging, jumping, opening long texts and moving the focus. Messages enter the
 * store through the fixture, the screen loads them into the state of messageProvider, and the
 * tests read the outcome from that state, the screen's model, its widgets or painted pixels. The
 * provider's list runs newest first while the model's rows run oldest first, so one message has a
 * different index in each. Loads, sends and layouts finish in the event loop, so a test settles or
 * waits for a condition before it looks. The highlight's time runs on the fixture's clock, which
 * the tests advance by hand.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVariantAnimation>

#include "chat_views/chat_views_fixture.h"
#include "core/navigation/screen_table.h"
#include "core/theme/app_theme.h"
#include "core/theme/list_text_cut.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/chat_screens.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_wallpaper.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/widgets/chat_app_bar.h"
#include "features/chat/widgets/chat_timeline.h"
#include "features/chat/widgets/message_input.h"
#include "support/desktop_input.h"
#include "support/long_texts.h"
#include "support/recording_clipboard.h"

namespace vornex::test {
namespace {

namespace ct = chat_timeline;
namespace cs = chat_style;
using Shown = ChatScreen::Shown;

// Fills in just what the date and avatar rules are tested on; the other fields keep the defaults
// of MessageModel.
MessageModel at(const QString& id, const QString& sender, const QDateTime& when) {
    MessageModel m;
    m.id = id;
    m.senderId = sender;
    m.timestamp = when;
    return m;
}

TEST(ChatTimelineRules, DateSeparatorsAndTheirText) {
    // Half past midnight makes calendar days and elapsed time disagree: 23 hours later is 23:30 of
    // the same day, while one hour earlier is already 7 March.
    const QDateTime morning(QDate(2025, 3, 8), QTime(0, 30));
    // Newest first: two of one day 23 hours apart, then one of the day before.
    const std::vector<MessageModel> messages{at("c", "b", morning.addSecs(23 * 3600)),
                                             at("b", "b", morning),
                                             at("a", "b", morning.addSecs(-3600))};
    // Each message is compared with the next older one, at index + 1. The last index has no older
    // neighbour and gets its separator for that reason.
    EXPECT_FALSE(ct::shouldShowDateSeparator(0, messages)) << "same day, 23 hours apart";
    EXPECT_TRUE(ct::shouldShowDateSeparator(1, messages)) << "first of its day";
    EXPECT_TRUE(ct::shouldShowDateSeparator(2, messages)) << "the oldest loaded";

    // With noon as now, 23:59 of the day before is just 12 hours and 1 minute old and still has to
    // read "Yesterday". Older dates are written day first without leading zeros, so 5 March gives
    // "5/3/2025".
    const QDateTime now(QDate(2025, 3, 8), QTime(12, 0));
    EXPECT_EQ(ct::formatDate(now.addSecs(-3600), now), "Today");
    EXPECT_EQ(ct::formatDate(QDateTime(QDate(2025, 3, 7), QTime(23, 59)), now), "Yesterday");
    EXPECT_EQ(ct::formatDate(QDateTime(QDate(2025, 3, 5), QTime(10, 0)), now), "5/3/2025");
}

// Index 0 is the newest message, so a run of one sender ends at its lowest index, and that is
// where the avatar goes.
TEST(ChatTimelineRules, AvatarMarksTheLastOfARun) {
    const QDateTime t(QDate(2025, 3, 8), QTime(10, 0));
    // The gap counts in whole minutes: 359 seconds are 5 minutes and keep the run together, 360
    // seconds are 6 and split it, so the older message shows an avatar too.
    struct Case {
        int gapSeconds;
        bool olderShowsAvatar;
    } cases[] = {{5 * 60, false}, {5 * 60 + 59, false}, {6 * 60, true}};
    for (const Case& c : cases) {
        const std::vector<MessageModel> messages{at("2", "b", t.addSecs(c.gapSeconds)),
                                                 at("1", "b", t)};
        EXPECT_TRUE(ct::shouldShowAvatar(0, messages, false)) << c.gapSeconds;
        EXPECT_EQ(ct::shouldShowAvatar(1, messages, false), c.olderShowsAvatar) << c.gapSeconds;
    }
    // Ten seconds apart would be one run if the sender were the same, so here it is the change of
    // sender alone that ends it. The third argument marks the user's own message and wins over the
    // position.
    const std::vector<MessageModel> mixed{at("2", "a", t.addSecs(10)), at("1", "b", t)};
    EXPECT_TRUE(ct::shouldShowAvatar(1, mixed, false)) << "the next newer is another sender's";
    EXPECT_FALSE(ct::shouldShowAvatar(0, mixed, true)) << "own messages never";
}

// Runs each test as user "a" in the chat "direct_a_b" with "b". The window opens on the first call
// of open(), so a test can store messages or preferences before a screen exists.
class ChatScreenTest : public ChatViewTest {
protected:
    // The base fixture comes first, because signing in and creating the chat work on what it sets
    // up.
    void SetUp() override {
        ChatViewTest::SetUp();
        signInAs(QStringLiteral("a"));
        directChat();
    }
    void TearDown() override {
        // The sends' drain ends before the store; then the repository goes
        // first, so nothing it left running resumes into a closed store.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Each poll lets queued work run and then asks the store again. A send that stays
            // pending makes the expectation fail when the wait times out, instead of hanging the
            // teardown.
            settle();
            return await(store->getPendingOutboundMessages()).empty();
        }));
        window.reset();
        settle();
        // The answer is thrown away. The lookup is awaited as one more round trip through the
        // repository before that is destroyed.
        await(chats->getMessageById(QStringLiteral("none")));
        settle();
        chats.reset();
        ChatViewTest::TearDown();
    }
    // Keeps a window that is already open, so a test can push a page of its own first and have the
    // chat cover it. It returns after the first load has ended, so callers can read the model at
    // once.
    ChatScreen* open(const QString& chatId = QStringLiteral("direct_a_b")) {
        if (!window) openWindow();
        auto* screen = push(new ChatScreen(*container, chatId, std::nullopt));
        loaded(screen);
        return screen;
    }
    void loaded(ChatScreen* screen) {
        // Both conditions are needed: the screen has to have left its loading view, and the
        // provider, which the screens share, has to have finished its own load.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            settle();
            return screen->shown() != Shown::loading && !container->read(messageProvider).isLoading;
        }));
    }
    // `count` text messages of b, a minute apart, the newest a minute ago.
    void conversation(int count, const QString& chatId = QStringLiteral("direct_a_b")) {
        // The index is padded to three digits and grows from oldest to newest: conversation(30)
        // makes direct_a_b-000, 1800 seconds old, up to direct_a_b-029, 60 seconds old. Later
        // tests look rows up by these ids.
        for (int i = 0; i < count; ++i)
            message(QStringLiteral("%1-%2").arg(chatId).arg(i, 3, 10, QLatin1Char('0')),
                    MessageType::text, QStringLiteral("hello %1").arg(i), 60 * (count - i), chatId);
    }
    // Returns a copy, newest first, so a message taken from it keeps its old content after the
    // provider's state changes.
    std::vector<MessageModel> held() { return container->read(messageProvider).messages; }
    // Waits for an exact count and returns false on timeout. Callers wrap it in ASSERT_TRUE, since
    // they go on to read held().front().
    bool arrived(int count) {
        return QTest::qWaitFor([&] {
            settle();
            return int(held().size()) == count;
        });
    }
};

TEST_F(ChatScreenTest, RegisteredAsTheChatEntryWithItsPlaceName) {
    ScreenTable table = ScreenTable::defaults();
    registerChatScreens(table);
    // The page made by the table is not pushed onto a navigator, so the test owns it and deletes
    // it through the unique_ptr.
    std::unique_ptr<QWidget> screen(table.chat(*container, QStringLiteral("direct_a_b"), "Ravi"));
    ASSERT_TRUE(qobject_cast<ChatScreen*>(screen.get()));
    EXPECT_EQ(screen->objectName(), "ChatScreen");
    // Properties are looked up by name at run time. An unknown name would give an invalid
    // QVariant, whose empty string fails the comparison.
    EXPECT_EQ(screen->property("chatId").toString(), "direct_a_b");
    EXPECT_EQ(screen->property("title").toString(), "Ravi");
}

// The direct chat's widgets are known to Qt by their own types.
TEST_F(ChatScreenTest, ItsPartsAreFoundByTheirTypes) {
    ChatScreen* screen = open();
    // A class without Q_OBJECT would report its base's name here, and findChild would then match
    // by the base type and could return some other child.
    EXPECT_STREQ(screen->metaObject()->className(), "vornex::ChatScreen");
    EXPECT_EQ(screen->findChild<ChatAppBar*>(), screen->header());
    EXPECT_EQ(screen->findChild<ChatTimelineView*>(), screen->list());
    EXPECT_EQ(screen->findChild<MessageInput*>(), screen->input());
    EXPECT_EQ(screen->findChild<ChatTimelineModel*>(), screen->model());
}

TEST_F(ChatScreenTest, ShowsEmptyThenTheMessagesOldestFirst) {
    // Opened before any message exists, so the empty view is seen first; loadMessages then brings
    // in the three rows stored afterwards.
    ChatScreen* screen = open();
    EXPECT_EQ(screen->shown(), Shown::empty);
    conversation(3);
    loadMessages();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return screen->shown() == Shown::list;
    }));
    ASSERT_EQ(screen->model()->rowCount(), 3);
    // Each page shown stays under the header, whose buttons take the clicks.
    for (QWidget* button : {static_cast<QWidget*>(screen->header()->menuButton()),
                            static_cast<QWidget*>(screen->header()->titleArea())}) {
        // childAt returns the deepest child under the point, so a part inside the button counts as
        // a hit too. A page lying over the header would be returned instead and fail the check.
        const QPoint centre = button->mapTo(screen, button->rect().center());
        QWidget* hit = screen->childAt(centre);
        EXPECT_TRUE(hit == button || button->isAncestorOf(hit));
    }
    // Row 0 is the oldest message although the provider's list begins with the newest. Row 2 comes
    // from "b" while "a" is signed in, so it is not the user's own.
    EXPECT_EQ(screen->model()->itemAt(0)->bubble.message.id, "direct_a_b-000");
    EXPECT_TRUE(screen->model()->itemAt(0)->separator) << "the oldest loaded";
    EXPECT_FALSE(screen->model()->itemAt(2)->bubble.isMe);
}

TEST_F(ChatScreenTest, LoginRequiredWithoutAUserAndNothingSends) {
    ChatScreen* screen = open();
    AuthState state = container->read(authProvider);
    // The user goes away while the screen is open, so the screen has to react to the change of
    // state and not just check at opening.
    state.user.reset();
    notifier().setState(state);
    settle();
    settle();
    EXPECT_EQ(screen->shown(), Shown::loginRequired);
    // The text is put into the field to show that a refused send leaves it there; a successful one
    // empties the field, as the next test checks.
    screen->controller()->setText(QStringLiteral("hi"));
    screen->_sendMessage(QStringLiteral("hi"));
    screen->_sendMediaMessage(QStringLiteral("/tmp/p.png"), MessageType::image);
    settle();
    EXPECT_TRUE(held().empty());
    EXPECT_EQ(screen->controller()->text(), "hi");
}

TEST_F(ChatScreenTest, SendingEditingAndTheBars) {
    ChatScreen* screen = open();
    TextEditingController* field = screen->controller();

    // Text of spaces counts as empty: the send stops before it stores anything and before it
    // clears the field.
    field->setText(QStringLiteral("   "));
    screen->_sendMessage(field->text());
    settle();
    EXPECT_EQ(field->text(), "   ") << "nothing sent, the field as it was";
    EXPECT_TRUE(held().empty());

    // The text sent is the argument, not the field's content. It is stored trimmed, and the field,
    // which still held three spaces, is emptied.
    screen->_sendMessage(QStringLiteral("  first  "));
    ASSERT_TRUE(arrived(1));
    // A copy taken before the edit. It still says "first" later on, which is the text _handleEdit
    // puts into the field further down.
    const MessageModel first = held().front();
    EXPECT_EQ(first.content, "first");
    EXPECT_TRUE(field->text().isEmpty());

    // A reply target and an edit target can be set together. Both bars show then, and the edit
    // decides what happens to the next text.
    screen->_handleReply(first);
    screen->_handleEdit(first);
    settle();
    EXPECT_EQ(field->text(), "first");
    ASSERT_TRUE(screen->replyBar() && screen->editBar());
    // With an edit target set, the send changes that message in place and clears the target. The
    // reply target is left for the next new message.
    screen->_sendMessage(QStringLiteral("first, edited"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return held().front().content == QStringLiteral("first, edited");
    }));
    EXPECT_EQ(held().size(), 1u) << "an edit, not a new message";
    EXPECT_FALSE(screen->editTarget());
    ASSERT_TRUE(screen->replyTarget()) << "the reply target stays";

    // Closing the two bars differs: the reply bar leaves a draft alone, while the edit bar clears
    // the field, because its text came from the message being edited.
    field->setText(QStringLiteral("draft"));
    screen->_closeReply();
    EXPECT_EQ(field->text(), "draft") << "closing the reply bar keeps the field";
    screen->_handleEdit(first);
    screen->_closeEdit();
    EXPECT_TRUE(field->text().isEmpty()) << "closing the edit bar empties it";

    // Both targets are set again to show that media passes the edit by: it arrives as a second
    // message and takes the reply target with it.
    screen->_handleReply(first);
    screen->_handleEdit(first);
    // Moves the clock on so that the picture gets a later time than the first message.
    clock.advance(std::chrono::seconds(1));
    screen->_sendMediaMessage(QStringLiteral("/tmp/picture.png"), MessageType::image);
    ASSERT_TRUE(arrived(2));
    // Picks the message that is not the first one by its id, so the check does not rest on the
    // order of the two.
    const MessageModel media = held().front().id == first.id ? held().back() : held().front();
    EXPECT_EQ(media.type, MessageType::image);
    EXPECT_EQ(media.replyToId, first.id);
    EXPECT_FALSE(media.content);
    EXPECT_FALSE(screen->replyTarget());
    // The reply target is gone once the media message has arrived, but the bar is checked after
    // another turn of the event loop.
    settle();
    EXPECT_FALSE(screen->replyBar());
}

TEST_F(ChatScreenTest, OlderPagesLoadOnceAndKeepTheRowsInView) {
    // With pages of 50, 120 messages give a first load of 50, a second page of 50 and 20 left
    // over.
    conversation(120);
    ChatScreen* screen = open();
    ASSERT_EQ(screen->model()->rowCount(), 50);
    ChatTimelineView* list = screen->list();
    QScrollBar* bar = list->verticalScrollBar();
    // Forces the pending layout now, so the scroll bar has its full range before positions are
    // measured from its minimum.
    list->executeDelayedItemsLayout();
    const int resets = screen->model()->resets();
    // 300 px from the top is still outside the 200 px in which older messages are asked for, so
    // this scroll must start no load.
    bar->setValue(bar->minimum() + 300);
    settle();
    EXPECT_FALSE(screen->isLoadingMore()) << "farther than 200 px";
    // The row to follow is remembered by its id, because its row number grows by 50 when the older
    // page goes in above it.
    const QModelIndex anchor = list->indexAt(QPoint(1, 40));
    ASSERT_TRUE(anchor.isValid());
    const QString anchorId = anchor.data(Qt::UserRole).toString();
    const int anchorY = list->visualRect(anchor).top();

    // At 150 px the load starts. Scrolling up by 150 px moves the rows down by the same amount,
    // which is why y has to equal anchorY + 150.
    bar->setValue(bar->minimum() + 150);
    const int y = list->visualRect(screen->model()->index(screen->model()->rowOf(anchorId))).top();
    EXPECT_TRUE(screen->isLoadingMore());
    EXPECT_TRUE(screen->loadMoreLoader()->isVisible());
    // Also inside the 200 px, so it would ask for another page if a running load did not hold it
    // back. It moves the rows down by 50 px more.
    bar->setValue(bar->minimum() + 100);  // a second scroll during the load
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return !screen->isLoadingMore();
    }));
    settle();
    // A second page would have added the last 20 messages and made this 120.
    EXPECT_EQ(held().size(), 100u) << "one page, not two";
    EXPECT_EQ(screen->model()->rowCount(), 100);
    EXPECT_EQ(screen->model()->resets(), resets) << "rows inserted, never rebuilt";
    EXPECT_FALSE(screen->loadMoreLoader()->isVisible());
    // Rows inserted above push the anchor down by their height unless the scroll value is raised
    // to match. With that done, just the 50 px of the second scroll remain.
    const int after =
        list->visualRect(screen->model()->index(screen->model()->rowOf(anchorId))).top();
    EXPECT_EQ(y, anchorY + 150);
    EXPECT_EQ(after, y + 50) << "the row stays where the second scroll left it";
}

// Each new list reaches the view as the rows it changed, never as a reset:
// one inserted row for a new message, one changed row for an edit or a read
// mark, one removed row for a message that went.
TEST_F(ChatScreenTest, EachNewListReachesTheViewAsTheSmallestChange) {
    conversation(5);
    ChatScreen* screen = open();
    ChatTimelineModel* model = screen->model();
    ASSERT_EQ(model->rowCount(), 5);
    MessageNotifier& notifier = container->notifier(messageProvider);
    // The cases edit this copy, which is newest first. In a list of n messages, index k is row n -
    // 1 - k of the model.
    std::vector<MessageModel> list = notifier.state().messages;  // newest first

    struct Signals {
        // Holds the first row of each signal received. An extra signal of the same kind makes the
        // list longer and fails the comparison.
        QList<int> inserted, removed, changed;  // first rows
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        Signals expected;
    } cases[] = {
        {"a new message of mine",
         [&] {
             // A copy of the newest message, 30 seconds younger, put at the front. It lands behind
             // the five existing rows, as row 5.
             MessageModel mine = list.front();
             mine.id = QStringLiteral("mine");
             mine.senderId = QStringLiteral("a");
             mine.timestamp = mine.timestamp.addSecs(30);
             list.insert(list.begin(), mine);
         },
         {{5}, {}, {}}},
        {"an edit",
         [&] {
             // Index 3 of the six messages is row 6 - 1 - 3 = 2.
             list[3].content = QStringLiteral("Edited");
             list[3].isEdited = true;
         },
         {{}, {}, {2}}},
        // Direct messages carry no reactions: what else marks one without
        // editing it is its read mark.
        {"a read mark",
         [&] {
             // Switches to whichever of the two states the message does not have, so the list
             // differs for certain. Index 0 of six is row 5.
             list[0].status = list[0].status == MessageStatus::read ? MessageStatus::delivered
                                                                    : MessageStatus::read;
         },
         {{}, {}, {5}}},
        {"a deletion", [&] { list.erase(list.begin() + 4); }, {{}, {1}, {}}},
    };
    // The cases build on each other and must keep their order: 5 messages become 6, stay at 6 for
    // the edit and the read mark, and the deletion of index 4, which is row 1, leaves 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // New spies for each case, so signals of an earlier change are not counted again.
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(model, &QAbstractItemModel::modelReset);
        c.apply();
        // Starts from the current state and replaces just the messages, so the rest of the state
        // gives the view nothing else to react to.
        MessageState state = notifier.state();
        state.messages = list;
        notifier.setState(std::move(state));
        settle();
        Signals got;
        // rowsInserted and rowsRemoved carry parent, first and last, so argument 1 is the first
        // row; dataChanged has the top left index as argument 0.
        for (const auto& s : inserted) got.inserted << s[1].toInt();
        for (const auto& s : removed) got.removed << s[1].toInt();
        for (const auto& s : changed) got.changed << s[0].toModelIndex().row();
        EXPECT_EQ(got.inserted, c.expected.inserted);
        EXPECT_EQ(got.removed, c.expected.removed);
        EXPECT_EQ(got.changed, c.expected.changed);
        EXPECT_EQ(reset.size(), 0);
    }
    // Five messages, one added and one removed. Deleting row 1 moved the edited message from row 2
    // to row 1 and the new one from row 5 to row 4.
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->itemAt(1)->bubble.message.content, "Edited");
    EXPECT_EQ(model->itemAt(4)->bubble.message.id, "mine");
}

TEST_F(ChatScreenTest, JumpHighlightsForTwoSecondsAndAClosedScreenIsLeftAlone) {
    conversation(30);
    loadMessages();
    ChatScreen* screen = open();
    // An id that is not in the list leaves the highlight empty, so there is no mark without a row.
    screen->scrollToMessage(QStringLiteral("nowhere"));
    EXPECT_TRUE(screen->highlightedId().isEmpty());

    const QString target = QStringLiteral("direct_a_b-002");
    screen->scrollToMessage(target);
    EXPECT_EQ(screen->highlightedId(), target);
    EXPECT_TRUE(screen->model()->itemAt(screen->model()->rowOf(target))->bubble.isHighlighted);
    // Puts the animation at its end, so the test need not wait for it in real time.
    screen->scrollAnimation()->setCurrentTime(screen->scrollAnimation()->duration());
    settle();
    const QRect row =
        screen->list()->visualRect(screen->model()->index(screen->model()->rowOf(target)));
    EXPECT_TRUE(screen->list()->viewport()->rect().intersects(row)) << "in view";
    // One millisecond short of two seconds and then the last one, which pins the limit from both
    // sides.
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(screen->highlightedId(), target);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(screen->highlightedId().isEmpty());
    EXPECT_FALSE(screen->model()->itemAt(screen->model()->rowOf(target))->bubble.isHighlighted);

    // The second jump comes 1000 ms after the first, so when the first one's two seconds are over,
    // the second message has been marked for just 1000 ms and loses its mark as well.
    screen->scrollToMessage(target);
    clock.advance(std::chrono::milliseconds(1000));
    screen->scrollToMessage(QStringLiteral("direct_a_b-010"));
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_TRUE(screen->highlightedId().isEmpty()) << "the first jump's timer clears the second";

    // The page is closed with the highlight still running. The screen pointer is not used after
    // the pop, as the page may be gone by then.
    screen->scrollToMessage(target);
    navigator->pop();
    settle();
    clock.advance(std::chrono::milliseconds(2000));  // under asan: no use after free
}

TEST_F(ChatScreenTest, WallpaperPaintsTheBase) {
    // Stored under the chat's id before the screen opens. The value is a QRgb, alpha first, so it
    // can be compared directly with rgba() and with the pixel.
    chat_wallpaper::store(container->read(appPreferencesProvider), QStringLiteral("direct_a_b"),
                          0xFFE3F2FD);
    ChatScreen* screen = open();
    EXPECT_EQ(screen->baseColour().rgba(), 0xFFE3F2FDu);
    const QImage shot = screen->grab().toImage();
    // The pixel is near the left edge at half height, in a chat without messages, where the base
    // colour shows.
    EXPECT_EQ(shot.pixel(2, shot.height() / 2), 0xFFE3F2FDu);
    // A chat with no stored wallpaper falls back to the theme's colour. Nothing waits for it to
    // load, because just its base colour is read.
    auto* plain = push(new ChatScreen(*container, QStringLiteral("other"), std::nullopt));
    EXPECT_EQ(plain->baseColour(), appTheme(plain).colorScheme.surfaceContainerLowest.color());
}

TEST_F(ChatScreenTest, ShownAgainItLoadsItsOwnChat) {
    conversation(3);
    // The second chat has to exist beside the one from SetUp, with a different number of messages,
    // so the row counts tell the two apart.
    await(chats->createDirectChat(QStringLiteral("a"), QStringLiteral("c")));
    conversation(2, QStringLiteral("direct_a_c"));
    ChatScreen* first = open();
    ASSERT_EQ(first->model()->rowCount(), 3);
    ChatScreen* second = open(QStringLiteral("direct_a_c"));
    ASSERT_EQ(second->model()->rowCount(), 2);
    // Both screens read the same messageProvider, which now holds the other chat. The covered
    // screen has to show no rows instead of that chat's two.
    EXPECT_EQ(first->model()->rowCount(), 0) << "never another chat's messages";
    navigator->pop();
    // Coming back starts a new load of the first chat, so its three rows return after a wait and
    // not at once.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return first->model()->rowCount() == 3;
    }));
    EXPECT_EQ(container->notifier(messageProvider).currentChatId(), "direct_a_b");
    // Three loaded messages and the new one make four. The chat id proves that the send went to
    // the chat on show and not to the one just closed.
    first->_sendMessage(QStringLiteral("back home"));
    ASSERT_TRUE(arrived(4));
    EXPECT_EQ(held().front().chatId, "direct_a_b");
}

// However long its text, a message's row is never taller than the list shows
// at once: the text gets all the room the rest of the bubble leaves, cut by
// the kit's piece, and "Read more" under it, in the bubble's accent, opens
// the whole text.
TEST_F(ChatScreenTest, ALongMessageIsCutToTheChatWithReadMoreThatOpensTheWhole) {
    const std::vector<LongText> texts = longTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        message(QStringLiteral("long-%1").arg(i), MessageType::text, texts[i].text,
                60 * qint64(10 - i));
    ChatScreen* screen = open();
    ChatTimelineView* list = screen->list();
    auto* delegate = static_cast<ChatTimelineDelegate*>(list->itemDelegate());
    // Finds the row by the message's id each time it is called, so callers need not know the order
    // of the rows.
    const auto indexOf = [&](std::size_t i) {
        return screen->model()->index(screen->model()->rowOf(QStringLiteral("long-%1").arg(i)));
    };
    const QColor accent = appTheme(list).colorScheme.primary.color();
    // The width decides where lines break and the height how many of them fit, so a cut that suits
    // one size could be wrong at the other.
    for (const QSize size : {QSize(900, 600), QSize(1280, 820)}) {
        window->resize(size);
        settle();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << texts[i].name << " at " << size.width() << " × " << size.height());
            const QModelIndex index = indexOf(i);
            // The rows are laid out again after the resize, so the height is polled until it fits
            // the viewport.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return list->visualRect(index).height() <= list->viewport()->height();
            })) << list->visualRect(index).height()
                << " in " << list->viewport()->height();
            const bubble_painting::Layout layout = delegate->bubbles().layoutAt(index);
            EXPECT_TRUE(layout.cut);
            ASSERT_TRUE(layout.text);
            const ListTextCut& cut = *layout.text;
            // What the bubble needs besides its text. The viewport less a date separator and less
            // this rest is the height the text may take.
            const qreal rest = layout.height - cut.height();
            const int area = list->viewport()->height() - int(cs::separatorHeight);
            // Cuts the same text again with the kit's piece, in the same style and width. Equal
            // length and line count show that the bubble wastes no line and adds none.
            const ListTextCut kit =
                ListTextCut::of(texts[i].text, cut.style(), cut.width(), area - rest);
            EXPECT_EQ(cut.shownLength(), kit.shownLength());
            EXPECT_EQ(cut.lineCount(), kit.lineCount());

            // Brings the row to the top, so that the "Read more" box, given in viewport
            // coordinates, lies inside the viewport and can be grabbed.
            list->scrollTo(index, QAbstractItemView::PositionAtTop);
            settle();
            EXPECT_TRUE(layout.bubble.contains(layout.more));
            const QRectF more = delegate->readMoreBox(index);
            ASSERT_TRUE(QRectF(list->viewport()->rect()).contains(more));
            const QImage shot = list->viewport()->grab(more.toAlignedRect()).toImage();
            int inked = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    // The sum is formed before the comparison, so each pixel adds 1 or 0. It
                    // counts as accent when its red, green and blue differ from it by less than 24
                    // together, which leaves out the paler edges of smoothed letters.
                    inked += std::abs(c.red() - accent.red()) +
                                 std::abs(c.green() - accent.green()) +
                                 std::abs(c.blue() - accent.blue()) <
                             24;
                }
            EXPECT_GT(inked, 20) << "\"Read more\" is drawn in the accent";
        }
    }

    // The loop left the list at the last text, so the first one is scrolled back into view before
    // its box is clicked.
    list->scrollTo(indexOf(0), QAbstractItemView::PositionAtTop);
    settle();
    EXPECT_EQ(host->topOverlay(), nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      delegate->readMoreBox(indexOf(0)).center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->topOverlay() != nullptr; }));
    EXPECT_EQ(host->topOverlay()->objectName(), "fullTextSheet");
    auto* whole = host->topOverlay()->findChild<QPlainTextEdit*>("fullText");
    ASSERT_NE(whole, nullptr);
    // Comparing the first 40 characters is enough to tell which message's text has been opened.
    EXPECT_TRUE(whole->toPlainText().startsWith(texts[0].text.left(40)));
}

// "Read more" opens the whole text under the name of whoever wrote it: the
// other member, named as the header names them, or the user.
TEST_F(ChatScreenTest, ReadMoreIsTitledWithTheSendersName) {
    people[QStringLiteral("b")] = person(QStringLiteral("b"), QStringLiteral("Bea Rao"));
    AuthState state = container->read(authProvider);
    // Changes a copy of the state, which takes effect once it is set on the notifier in the next
    // line.
    state.user->displayName = QStringLiteral("Asha Iyer");
    notifier().setState(state);
    // 18 characters times 200 make 3600, long enough for the bubble to be cut and to offer "Read
    // more".
    const QString text = QStringLiteral("rotor blade pitch ").repeated(200);
    const struct {
        const char* id;
        const char* sender;
        const char* title;
    } cases[] = {{"theirs", "b", "Bea Rao"}, {"mine", "a", "Asha Iyer"}};
    for (const auto& c : cases) {
        // Builds the row by hand so that the sender can be set, which makes one message the user's
        // own. The at(-60) here is not the three-argument helper above.
        db::MessagesCompanion row =
            chatMessage(QString::fromLatin1(c.id), QStringLiteral("direct_a_b"), text, at(-60));
        row.senderId = QString::fromLatin1(c.sender);
        await(store->insertMessage(row));
    }
    ChatScreen* screen = open();
    // The other member's name comes from a provider that loads on its own, so the test waits for
    // its value before it opens a title.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return container->read(otherUserProvider(QStringLiteral("direct_a_b"))).hasValue();
    }));
    auto* delegate = static_cast<ChatTimelineDelegate*>(screen->list()->itemDelegate());
    // Through the message's options, and through "Read more" under the bubble.
    for (const bool fromOptions : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.id << (fromOptions ? " from the options" : ""));
            const int row = screen->model()->rowOf(QString::fromLatin1(c.id));
            ASSERT_GE(row, 0);
            const QModelIndex index = screen->model()->index(row);
            if (fromOptions) {
                // Calls the list's options hook directly with the index, so this way does not
                // depend on where a pointer would land.
                screen->list()->onOptions(index);
                ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
                click(host->topOverlay()->findChild<QWidget*>(QStringLiteral("Read more")));
            } else {
                screen->list()->scrollTo(index, QAbstractItemView::PositionAtTop);
                settle();
                QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {},
                                  delegate->readMoreBox(index).center().toPoint());
            }
            ZuvaText* title = nullptr;
            // After the option is clicked, the options sheet can still be on top for a moment. The
            // wait goes on until the top overlay has the title in it.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                QWidget* top = host->topOverlay();
                title = top ? top->findChild<ZuvaText*>(QStringLiteral("fullTextTitle")) : nullptr;
                return title != nullptr;
            }));
            EXPECT_EQ(title->text(), c.title);
            EXPECT_TRUE(title->isVisibleTo(host->topOverlay()));
            // The sheet has to be closed completely, since the next round waits for openCount() to
            // be 1 and would otherwise count this one.
            host->dismissTop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        }
}

// A press held on a message opens its options, as a right-click does; its
// release clicks nothing under it. A click opens nothing.
TEST_F(ChatScreenTest, ALongPressOnAMessageOpensItsOptions) {
    conversation(3);
    ChatScreen* screen = open();
    ASSERT_TRUE(arrived(3));
    ChatTimelineView* list = screen->list();
    // The point is taken once and used for the click, the press and the release, so the three
    // differ just in how long the button is held.
    const QPoint newest = list->visualRect(screen->model()->index(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, newest);
    settle();
    EXPECT_EQ(host->openCount(), 0);
    // No release follows yet: the wait is what gives the press the time to become a long one.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, newest);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    // The release comes with the sheet already open. A count that stays at 1 shows that it neither
    // closes the sheet nor opens another.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, newest);
    settle();
    EXPECT_EQ(host->openCount(), 1);
    host->dismissTop();
}

// Back from the chat (Esc, the header's back arrow) to the page it covered:
// the keys go back to that page's field that had them, never to the first
// button of its focus chain, and typed text lands in the field.
TEST_F(ChatScreenTest, BackFromTheChatTheKeysGoBackToTheFieldTheyCameFrom) {
    const std::pair<const char*, std::function<void(ChatScreen*)>> ways[] = {
        {"Esc", [](ChatScreen*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the back arrow",
         [](ChatScreen* screen) {
             click(screen->findChild<QWidget*>(QStringLiteral("chatBack")));
         }},
    };
    openWindow();
    // The button is put before the field, so focus that fell back to the start of the chain would
    // land on it and be noticed.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* hub = new ZuvaButton(QStringLiteral("Hub"), [] {});
    column->addWidget(hub);
    auto* field = new QLineEdit;
    column->addWidget(field);
    push(page);
    // Both ways run over the same page, so the field is emptied and focused again each time.
    for (const auto& [way, back] : ways) {
        SCOPED_TRACE(way);
        field->clear();
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        ChatScreen* screen = open();
        // Moves the focus into the composer, so the page's field has really lost it before the way
        // back is tried.
        click(screen->input()->input()->editor());
        ASSERT_TRUE(screen->input()->input()->editor()->hasFocus());
        back(screen);
        settle();
        ASSERT_EQ(navigator->currentPage(), page);
        EXPECT_TRUE(field->hasFocus());
        EXPECT_FALSE(hub->hasFocus());
        typeIntoFocus(QStringLiteral("thanks"));
        EXPECT_EQ(field->text(), "thanks");
    }
}

// The user right-clicks a message, dismisses its options with a click
// outside and types: the text goes to the composer and the list stays where
// it was (no letter moves it to a message starting with it). Return opens
// options only for a message the user chose, not for the one the list makes
// current as it takes the focus.
TEST_F(ChatScreenTest, TypingAfterAMessagesOptionsAreDismissedGoesToTheComposer) {
    conversation(30);
    // This text and "tested" begin with the letter that is typed first below, so a list view's
    // keyboard search would have somewhere to jump. At 1230 seconds the message falls between two
    // of the conversation.
    message(QStringLiteral("thanks"), MessageType::text, QStringLiteral("thanks for the props"),
            60 * 20 + 30);
    message(QStringLiteral("tested"), MessageType::text, QStringLiteral("tested the arms"),
            60 * 10 + 30);
    ChatScreen* screen = open();
    ASSERT_TRUE(arrived(32));
    ChatTimelineView* list = screen->list();
    QWidget* composer = screen->input()->input()->editor();

    // Taking focus with no current item makes a Qt item view pick one by itself. Return then acts
    // on a current message that the user did not choose.
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    EXPECT_EQ(host->openCount(), 0) << "the list made its first message current";

    // The composer has the focus before the options open, so it is the place to which the keys
    // should return.
    composer->setFocus();
    const int newest = screen->model()->rowCount() - 1;
    rightClick(list->viewport(), list->visualRect(screen->model()->index(newest)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    // A point in the corner of the overlay, outside the sheet itself.
    QTest::mouseClick(host->findChild<QWidget*>(QStringLiteral("sheetOverlay")), Qt::LeftButton, {},
                      QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    settle();

    // Measured after the options are gone and before typing, so a change found below can come just
    // from the keys.
    const int scroll = list->verticalScrollBar()->value();
    const int current = list->currentIndex().row();
    typeIntoFocus(QStringLiteral("thanks"));
    settle();
    EXPECT_EQ(screen->controller()->text(), "thanks");
    EXPECT_TRUE(composer->hasFocus());
    EXPECT_EQ(list->verticalScrollBar()->value(), scroll);
    EXPECT_EQ(list->currentIndex().row(), current);
    EXPECT_EQ(host->openCount(), 0);
}

// A right-click opens the options of the message under the pointer, which
// the list's room above its rows leaves where the click's point says.
TEST_F(ChatScreenTest, ARightClickOpensTheOptionsOfTheMessageUnderThePointer) {
    RecordingClipboard clipboard;
    conversation(30);
    ChatScreen* screen = open();
    ASSERT_TRUE(arrived(30));
    ChatTimelineView* list = screen->list();
    QWidget* viewport = list->viewport();
    const int newest = screen->model()->rowCount() - 1;
    const QRect row = list->visualRect(screen->model()->index(newest));
    // 4 px under the row's top edge rather than its centre: a point shifted by a small offset
    // would hit the row above and copy "hello 28".
    rightClick(viewport, QPoint(row.center().x(), row.top() + 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    click(host->topOverlay()->findChild<QWidget*>(QStringLiteral("Copy")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard.texts.isEmpty(); }));
    EXPECT_EQ(clipboard.texts, QStringList{"hello 29"});
}

// A long send ends with the list at the new message, and while the composer
// grows the list moves up with it, the newest message above the composer.
TEST_F(ChatScreenTest, TheNewestMessageStaysInViewAfterALongSendAndAsTheComposerGrows) {
    conversation(30);
    ChatScreen* screen = open();
    window->resize(900, 600);
    settle();
    ChatTimelineView* list = screen->list();
    QScrollBar* bar = list->verticalScrollBar();
    // True when the scrolling has stopped, the bar is at its maximum and the last row ends inside
    // the viewport. A running animation is turned down first, because it could still move the list
    // away.
    const auto atNewest = [&] {
        settle();
        if (screen->scrollAnimation()->state() == QAbstractAnimation::Running) return false;
        const QModelIndex last = screen->model()->index(screen->model()->rowCount() - 1);
        return bar->value() == bar->maximum() &&
               list->visualRect(last).bottom() <= list->viewport()->height();
    };
    ASSERT_TRUE(QTest::qWaitFor(atNewest));

    QString text;
    while (text.size() < 1500) text += QStringLiteral("rotor blade pitch ");
    // The long text makes the composer tall and the send empties it again, so the list's height
    // changes while it scrolls to the new message.
    screen->controller()->setText(text);
    settle();
    screen->_sendMessage(text);
    ASSERT_TRUE(arrived(31));
    EXPECT_TRUE(QTest::qWaitFor(atNewest)) << bar->value() << " of " << bar->maximum();

    // The height with an empty composer. The test first waits for the viewport to shrink below it,
    // as atNewest could otherwise pass on the layout from before the four lines.
    const int before = list->viewport()->height();
    screen->controller()->setText(QStringLiteral("one\ntwo\nthree\nfour"));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return list->viewport()->height() < before;
    }));
    EXPECT_TRUE(QTest::qWaitFor(atNewest)) << bar->value() << " of " << bar->maximum();
}

}  // namespace
}  // namespace vornex::test
