/*
 * Runs the sample program inside the test process and checks the direct chat it seeds, on three
 * levels. The fixture starts the app with its window and menu, then signs in by role; a test must
 * sign in the buyer and wait for the seeding before it reads the chat. One test follows the
 * conversation from the menu through the screen, the document store and the call history. Another
 * signs in and out repeatedly and counts what the local database holds. The last builds the seed
 * data alone, under a fixed clock, and checks messages and files.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "core/widgets/zuva/text_editing_controller.h"
#include "data/database/app_database.h"
#include "data/database/database_service.h"
#include "data/models/call_model.h"
#include "data/repositories/chat_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/screens/call_history_screen.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/widgets/call_history_rows.h"
#include "features/chat/widgets/chat_timeline.h"
#include "features/home/screens/home_screen.h"
#include "main.h"
#include "main_window.h"
#include "platform/async/manual_clock.h"
#include "platform/firebase/local_firestore.h"
#include "platform/plugins/channels.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"
#include "sample/sample_direct_chat.h"
#include "sample/sample_service.h"
#include "sample/sample_world.h"
#include "support/async.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The sample program in this process, offscreen, with its "Sample" menu.
class SampleDirectChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<sample::SampleApp>();
        sample::addSampleMenu(window, *app);
        // The size is set before the app runs, so the first layout already has the program's own
        // dimensions.
        window.resize(MainWindow::initialContentSize);
        await(runApp(window, app->services()));
    }

    void signIn(const QString& role) {
        const sample::SampleAccount account = app->service().account(role);
        ASSERT_TRUE(await(app->services()
                              .container()
                              .notifier(authProvider)
                              .signInWithEmail(account.email, account.password)));
        // A successful sign-in does not mean the window has caught up, so events are processed
        // until the home screen both exists and is visible. Callers can then use the window at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto* home = window.findChild<HomeScreen*>();
            return home && home->isVisible();
        }));
    }

    QAction* entry(const QString& key) {
        auto* menu = window.findChild<QMenu*>(QStringLiteral("sampleMenu"));
        if (!menu) return nullptr;
        // Emitting the signal by hand runs whatever is connected to it without opening a popup. It
        // comes before the lookup so that the action returned reflects the present sign-in, which
        // is why tests call this again after signing in instead of keeping the earlier pointer.
        emit menu->aboutToShow();
        return menu->findChild<QAction*>(QStringLiteral("openDirectChat-") + key);
    }

    firestore::LocalFirestore& store() {
        return *app->registry().get<firestore::LocalFirestore>(
            QString::fromLatin1(platform::channels::firestore));
    }

    // Members are destroyed in reverse order of declaration, so this has to stay above the window.
    std::unique_ptr<sample::SampleApp> app;
    MainWindow window;  // goes before the services it shows
};

}  // namespace

TEST_F(SampleDirectChatTest, TheBuyerOpensTheSeededChatFromTheMenuAndSends) {
    QAction* vikram = entry(QStringLiteral("seller"));
    ASSERT_TRUE(vikram);
    EXPECT_FALSE(vikram->isEnabled());  // nobody signed in yet
    EXPECT_FALSE(app->directChatSeeded());

    signIn(QStringLiteral("buyer"));
    // A visible home screen says nothing about the seeding, so that is waited for by itself before
    // the chat or its calls are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->directChatSeeded(); }));
    EXPECT_TRUE(entry(QStringLiteral("seller"))->isEnabled());
    EXPECT_FALSE(entry(QStringLiteral("buyer"))->isVisible());  // not with herself

    const sample::SampleAccount buyer = app->service().account(QStringLiteral("buyer"));
    const sample::SampleAccount seller = app->service().account(QStringLiteral("seller"));
    const QString chatId = ChatRepository::directChatId(buyer.userId, seller.userId);

    // The calls the buyer placed in the chat, as the history reads them.
    std::vector<CallModel> calls;
    for (const auto& doc : await(store().collection(QStringLiteral("calls")).get()).docs)
        calls.push_back(CallModel::fromFirestore(doc.data, doc.id));
    ASSERT_EQ(calls.size(), 4u);
    std::map<qint64, CallModel> byDuration;
    for (const CallModel& call : calls) {
        EXPECT_EQ(call.chatId, chatId);
        EXPECT_EQ(call.callerId, buyer.userId);
        EXPECT_EQ(call.receiverId, seller.userId);
        EXPECT_EQ(call.direction, CallDirection::outgoing);
        // An empty optional compares as less than 0, so a call without a duration stays out of the
        // map and the dereference happens only when there is a value.
        if (call.duration > 0) byDuration.emplace(*call.duration, call);
    }
    // Asserted, because at() throws for a missing key in the checks that follow.
    ASSERT_TRUE(byDuration.contains(3725));
    EXPECT_EQ(byDuration.at(3725).type, CallType::voice);
    EXPECT_EQ(byDuration.at(3725).status, CallStatus::ended);
    const auto count = [&](CallType type, CallStatus status) {
        return std::count_if(calls.begin(), calls.end(), [&](const CallModel& call) {
            return call.type == type && call.status == status;
        });
    };
    EXPECT_EQ(count(CallType::video, CallStatus::missed), 1);
    EXPECT_EQ(count(CallType::voice, CallStatus::declined), 1);
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const CallModel& call) {
        // Accepts a call that began about an hour ago, with less than two minutes of leeway either
        // way: 3500 seconds ago differs by 100 and passes, 3720 differs by 120 and fails.
        return std::abs(call.startTime.secsTo(now) - 3600) < 120;
    }));

    // The menu opens the seeded conversation: its newest page, oldest first.
    entry(QStringLiteral("seller"))->trigger();
    ChatScreen* screen = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Found by its place's name: the screen has no meta-object of its own.
        screen =
            dynamic_cast<ChatScreen*>(window.findChild<QWidget*>(QStringLiteral("ChatScreen")));
        // Waiting for the list state as well as visibility keeps the model from being read before
        // the screen has rows to show.
        return screen && screen->isVisible() && screen->shown() == ChatScreen::Shown::list;
    }));
    EXPECT_EQ(screen->chatId(), chatId);
    ChatTimelineModel* model = screen->model();
    ASSERT_GE(model->rowCount(), ChatRepository::pageSize);
    // Reads the last row afresh at each call, so the same lambda later sees the sent message. With
    // 40 rows it takes index 39; the row count asserted above keeps the index from becoming -1.
    const auto newest = [&] { return model->itemAt(model->rowCount() - 1)->bubble.message; };
    EXPECT_EQ(newest().content, "Appreciated, happy flying!");
    EXPECT_EQ(newest().senderId, seller.userId);

    // A message sent here turns "sent" once the drain wrote its document.
    screen->controller()->setText(QStringLiteral("It landed safely, thank you!"));
    screen->_sendMessage(screen->controller()->text());
    // Both conditions are needed: until the new row arrives, the last row is still the seeded
    // message, whose status would say nothing about this send.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return newest().content == QStringLiteral("It landed safely, thank you!") &&
               newest().status == MessageStatus::sent;
    }));
    // The row's message id doubles as the document's id, which ties what the screen shows to what
    // was stored.
    const auto document = await(store().doc(QStringLiteral("messages/") + newest().id).get());
    ASSERT_TRUE(document.exists);
    EXPECT_EQ(document.data.at(QStringLiteral("chatId")), firestore::Value(chatId));
    EXPECT_EQ(document.data.at(QStringLiteral("senderId")), firestore::Value(buyer.userId));

    // The chat's info page reads the store the conversation is in.
    DatabaseService* chatStore = app->services().container().read(chatDatabaseServiceProvider);
    EXPECT_EQ(await(chatStore->database().getChatMembers(chatId)).size(), 2u);

    // The chat's call history lists the seeded calls, newest first.
    CallHistoryScreen history(app->services().container(), chatId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.shown() == CallHistoryScreen::Shown::list; }));
    // Asserted, because index 3 below needs a fourth row.
    ASSERT_EQ(history.model()->rowCount(), 4);
    EXPECT_GE(history.model()->callAt(0).startTime, history.model()->callAt(3).startTime);
}

// The app empties its store at each sign-out: the buyer finds her
// conversation whole at every sign-in, and a seller's sign-in between hers
// changes nothing of it.
TEST_F(SampleDirectChatTest, TheBuyerFindsHerChatWholeAtEachSignIn) {
    const sample::SampleAccount buyer = app->service().account(QStringLiteral("buyer"));
    const sample::SampleAccount seller = app->service().account(QStringLiteral("seller"));
    const QString chatId = ChatRepository::directChatId(buyer.userId, seller.userId);
    AppDatabase& db = app->services().databaseService().database();
    // The limit is far above the seeded count so that duplicates would show: 60 messages stored
    // twice would count as 120, not be cut back to 60.
    const auto stored = [&] { return await(db.getMessagesForChat(chatId, 1000)).size(); };
    QTemporaryDir pictures;
    // The expected count comes from building the seed data a second time, apart from the app, so a
    // change to the number of messages needs no change here.
    const std::size_t seeded =
        sample::SampleDirectChat::of(app->service().world(), QDateTime::currentDateTime(),
                                     pictures.path(), QStringLiteral("http://127.0.0.1:1/"))
            .messages.size();

    // The order covers a return after another account and a return straight after the buyer's own
    // sign-out.
    for (const char* role : {"buyer", "seller", "buyer", "buyer"}) {
        SCOPED_TRACE(role);
        signIn(QString::fromLatin1(role));
        if (QLatin1String(role) == QLatin1String("buyer")) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return app->directChatSeeded(); }));
            EXPECT_TRUE(await(db.getChatById(chatId)).has_value());
            EXPECT_EQ(stored(), seeded) << "all of it, once";
        } else {
            // The pass before this one left the flag true, so false here shows that it does not
            // carry over to another account.
            EXPECT_FALSE(app->directChatSeeded());
        }
        await(app->services().container().notifier(authProvider).signOut());
        EXPECT_FALSE(await(db.getChatById(chatId)).has_value()) << "emptied at sign-out";
    }
}

TEST(SampleDirectChatData, SixtyMessagesOverFourDaysWithEveryKindAndTheirFiles) {
    // A fixed evening time keeps the count of calendar days below independent of when the test
    // runs. The clock is declared before the store and the service that are given it, so it
    // outlives both.
    ManualClock clock(QDateTime(QDate(2025, 3, 8), QTime(18, 0)));
    firestore::LocalFirestore documents{clock};
    sample::SampleService service{documents, {.clock = &clock}};
    QTemporaryDir pictures;
    // The closing slash matters: cutting this prefix off an address must leave a bare file name.
    const QString address = QStringLiteral("http://127.0.0.1:1/sample/pictures/");
    const sample::SampleDirectChat seeded =
        sample::SampleDirectChat::of(service.world(), clock.now(), pictures.path(), address);

    const auto& messages = seeded.messages;
    EXPECT_GE(messages.size(), 55u);
    EXPECT_LE(messages.size(), 65u);
    QSet<QDate> days;
    QSet<QString> ids;
    std::map<MessageType, int> kinds;
    int edited = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        const MessageModel& m = messages[i];
        EXPECT_EQ(m.chatId, seeded.chat.id);
        EXPECT_TRUE(seeded.members.contains(m.senderId));
        // The comparison is strict, so two messages with the same time fail too.
        if (i > 0) EXPECT_LT(messages[i - 1].timestamp, m.timestamp);  // oldest first
        EXPECT_LT(m.timestamp, clock.now());
        // The set holds only the messages already passed, and this one is added afterwards, so
        // quoting itself or a later message fails.
        if (m.replyToId) EXPECT_TRUE(ids.contains(*m.replyToId)) << "quotes an older message";
        ids.insert(m.id);
        days.insert(m.timestamp.date());
        ++kinds[m.type];
        edited += m.isEdited;
        // Every picture, clip and document is served by the sample service.
        QStringList addresses;
        // Images carry a list of addresses in their metadata, while the other kinds that are not
        // text carry a single one as their content. Text adds none.
        if (m.type == MessageType::image)
            for (const Json& url : m.metadata->extra["imageUrls"])
                addresses << QString::fromStdString(url.get<std::string>());
        else if (m.type != MessageType::text)
            addresses << *m.content;
        for (const QString& url : addresses) {
            // Asserted before the cut below, which gives a file name only if the prefix is there:
            // the address followed by "a.jpg" becomes "a.jpg" in the pictures folder.
            ASSERT_TRUE(url.startsWith(address)) << url.toStdString();
            EXPECT_TRUE(QFileInfo::exists(pictures.filePath(url.mid(address.size()))));
        }
    }
    EXPECT_EQ(days.size(), 4);
    EXPECT_EQ(edited, 1);
    EXPECT_GE(kinds[MessageType::image], 2);
    EXPECT_EQ(kinds[MessageType::video], 1);
    EXPECT_EQ(kinds[MessageType::audio], 1);
    // Asserted, because the search that follows is dereferenced without comparing it to end().
    ASSERT_EQ(kinds[MessageType::file], 1);
    const auto file = std::find_if(messages.begin(), messages.end(), [](const MessageModel& m) {
        return m.type == MessageType::file;
    });
    EXPECT_EQ(file->metadata->fileName, "battery-report.pdf");
    // A missing size counts as 0 and so fails as well.
    EXPECT_GT(file->metadata->fileSize.value_or(0), 0);
    EXPECT_EQ(seeded.chat.lastMessageId, messages.back().id);
    EXPECT_EQ(seeded.calls.size(), 4u);
}
