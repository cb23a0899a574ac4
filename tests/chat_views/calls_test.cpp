#include <gtest/gtest.h>

#include <QPointer>

#include "chat_views/chat_views_fixture.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/call_service.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_provider.h"
#include "features/chat/screens/call_history_screen.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/screens/incoming_call_screen.h"
#include "features/chat/screens/outgoing_call_screen.h"
#include "features/chat/widgets/call_format.h"
#include "features/chat/widgets/call_history_rows.h"
#include "features/chat/widgets/call_manager.h"
#include "features/chat/widgets/chat_app_bar.h"

namespace vornex::test {
namespace {

namespace st = chat_style;

// The desktop's call service, counting what the screens ask of it.
class CountingCalls : public CallService {
public:
    using CallService::CallService;

    // The counter goes up before anything else in each override, so a start that then throws is
    // still counted.
    int initializations = 0, starts = 0, answers = 0, declines = 0, ends = 0;
    // Read on every startCall, so a test can flip it between two clicks on the same bar.
    bool failStart = false;

    // Counts and then runs the real initialization, so the call manager meets the same start-up as
    // in the app.
    QCoro::Task<> initialize() override {
        ++initializations;
        co_await CallService::initialize();
    }
    // This is a coroutine, so the exception is kept in the task and comes out where the task is
    // awaited, not at the call itself. Without failStart the request goes on to the real service,
    // which prints the line the tests wait for.
    QCoro::Task<> startCall(QString chatId, QString otherUserId) override {
        ++starts;
        if (failStart) throw std::runtime_error("no line");
        co_await CallService::startCall(chatId, otherUserId);
    }
    // Answering, declining and ending stop at the counter and do not reach the base class. The
    // call's status therefore stays as it was until a test sets it with setCallForTesting.
    QCoro::Task<> answerCall() override {
        ++answers;
        co_return;
    }
    QCoro::Task<> declineCall() override {
        ++declines;
        co_return;
    }
    QCoro::Task<> endCall() override {
        ++ends;
        co_return;
    }
};

// The local store, remembering the queries asked of it.
class QueryRecordingFirestore : public firestore::LocalFirestore {
public:
    using LocalFirestore::LocalFirestore;
    std::vector<firestore::QueryDescription> queries;
    // The query is copied into the list first and then moved into the base call. In the other
    // order the list would hold a moved-from query.
    QCoro::Task<firestore::QuerySnapshot> getQuery(firestore::QueryDescription query) override {
        queries.push_back(query);
        co_return co_await LocalFirestore::getQuery(std::move(query));
    }
};

// This printed line stands for the step to the active call. Tests expect it after a call is
// accepted or connected, and expect it to be absent after a decline or a closing status.
const QString activeCallLine =
    QStringLiteral("[CallManager] /active-call has no screen on this platform");
// Waiting for this line shows that a request went through the counting override and reached the
// real startCall.
const QString notSupported = QStringLiteral("CallService.startCall: not supported on macOS");

class Calls : public ChatViewTest {
protected:
    // Both overrides are set before a test opens a window or builds a screen, so the screens find
    // the counting service from their first read. The provider hands out a plain pointer, and the
    // fixture keeps ownership of the service.
    void SetUp() override {
        ChatViewTest::SetUp();
        container->overrideWith(callServiceProvider, [this](Ref&) { return &calls; });
        container->overrideWith(
            chatProvider, [this](Ref&) { return std::make_unique<ChatNotifier>(*chats, *users); });
        people[QStringLiteral("b")] = person(QStringLiteral("b"), QStringLiteral("Bea"));
    }
    // The window goes first, while the call service and the base fixture are still alive, because
    // its screens hold on to both. Settling then lets deferred deletions and queued work finish
    // before the base is taken down.
    void TearDown() override {
        window.reset();
        settle();
        ChatViewTest::TearDown();
    }

    // Signed in as uid-1 to Firebase and to the app, with its users row.
    void signInAsCaller() {
        // The Firebase user supplies the callerId that the history query filters on, while the app
        // sign-in names the current user for the chat providers. Both use the same uid, so
        // documents written by callDocument belong to this user.
        signInToFirebase();
        cachedRow();
        signInAs(QString::fromLatin1(uid));
    }
    // A calls document as the service would have written it.
    void callDocument(const QString& id, firestore::Map fields) {
        firestore::Map data{{"chatId", "chat-1"},
                            {"callerId", uid},
                            {"receiverId", "b"},
                            {"type", "voice"},
                            {"status", "ended"},
                            {"direction", "outgoing"},
                            {"startTime", "2025-03-06T10:00:00Z"}};
        // Given fields are laid over the defaults by key: a "duration" is added, while a
        // "startTime" replaces the one above. Passing an empty map stores the defaults as they
        // stand.
        for (auto& [k, v] : fields) data[k] = v;
        firestore.serverSet(QStringLiteral("calls/") + id, data);
    }
    // The call runs from "b" to "a" unless another caller is named. The status is not set here;
    // tests set it on the model or pass it to setCallForTesting.
    static CallModel call(CallType type = CallType::voice, const QString& callerId = "b") {
        CallModel c;
        c.id = QStringLiteral("call-1");
        c.chatId = QStringLiteral("direct_a_b");
        c.callerId = callerId;
        c.receiverId = QStringLiteral("a");
        c.type = type;
        return c;
    }
    // Gives an empty string while no bar is shown, so it can be polled before the message has
    // appeared.
    QString snack() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }
    // Returns once the page has left its loading state, which may be with a list or with the empty
    // state; the caller checks which. The wait is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    CallHistoryScreen* history() {
        auto* page = push(new CallHistoryScreen(*container, QStringLiteral("chat-1")));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            settle();
            return page->shown() != CallHistoryScreen::Shown::loading;
        }));
        return page;
    }
    // Searches all widgets of the application for the object name, such as "callDetails_callBack",
    // so it needs no pointer to the sheet. The details must already be open and settled when this
    // is called.
    static void clickDetails(const char* result) {
        QWidget* sheet = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("callDetails_") + QLatin1String(result))
                sheet = w;
        click(sheet);
    }

    // As a member of the derived fixture it is built after the base members it refers to and
    // destroyed before them.
    CountingCalls calls{{firestore, auth, clock}};
};

TEST_F(Calls, TheHeaderCallButtonsOnlyReportThatCallsAreNotSupported) {
    directChat();
    signInAs(QStringLiteral("a"));
    openWindow();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* bar = new ChatAppBar(*container, QStringLiteral("direct_a_b"), std::nullopt, {});
    column->addWidget(bar);
    push(page);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return bar->view().title == "Bea";
    }));
    // Taken just before the click, so that only pages opened by the call button could change it.
    const int depth = navigator->depth();
    click(bar->voiceCallButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed(notSupported); }));
    settle();
    EXPECT_EQ(navigator->depth(), depth) << "the service holds no call, so nothing opens";

    // The same bar now gets a failing service. The text of the exception, "no line", must come out
    // behind "Call failed: " in the snack bar.
    calls.failStart = true;
    click(bar->videoCallButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return snack() == "Call failed: no line"; }));

    // A chat without another user: the buttons do nothing.
    auto* lone = new ChatAppBar(*container, QStringLiteral("not-stored"), std::nullopt, {});
    column->addWidget(lone);
    // The fallback title shows that the lookup has finished without a user. A click made before
    // that would not tell a missing user from one still loading.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return lone->view().title == "Chat";
    }));
    // The two earlier clicks make this 2, one of them from the start that threw, and it has to
    // stay there.
    const int starts = calls.starts;
    click(lone->voiceCallButton());
    settle();
    EXPECT_EQ(calls.starts, starts);
}

TEST_F(Calls, TheHistoryIsTheSignedInCallersCallsOfTheChatNewestFirst) {
    // A store and service local to this test, so that the recorded queries come from
    // getCallHistory and not from a screen.
    QueryRecordingFirestore store(clock);
    CallService service({store, auth, clock});
    const auto put = [&](const char* id, const char* chat, const char* caller, const char* start) {
        store.serverSet(
            QStringLiteral("calls/") + id,
            {{"chatId", chat}, {"callerId", caller}, {"receiverId", "b"}, {"startTime", start}});
    };
    // "old" and "new" match on both chat and caller; the other two each differ in one of these.
    // Both strays start later than "new", so if a filter were dropped they would take the first
    // place in the result.
    put("old", "chat-1", uid, "2025-03-01T10:00:00Z");
    put("new", "chat-1", uid, "2025-03-07T10:00:00Z");
    put("other-chat", "chat-2", uid, "2025-03-07T11:00:00Z");
    put("theirs", "chat-1", "b", "2025-03-07T12:00:00Z");

    // Without a signed-in user the service returns an empty list and prints the error instead of
    // throwing to its caller.
    EXPECT_TRUE(await(service.getCallHistory(QStringLiteral("chat-1"))).empty())
        << "nobody signed in";
    EXPECT_TRUE(printedStartingWith(QStringLiteral("Error getting call history: ")));

    signInToFirebase();
    // Leaves only the query of the signed-in read to be counted below.
    store.queries.clear();
    const std::vector<CallModel> history = await(service.getCallHistory(QStringLiteral("chat-1")));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].id, "new");
    EXPECT_EQ(history[1].id, "old");
    ASSERT_EQ(store.queries.size(), 1u);
    const firestore::QueryDescription& q = store.queries[0];
    EXPECT_EQ(q.collectionPath, "calls");
    ASSERT_EQ(q.filters.size(), 2u);
    EXPECT_EQ(q.filters[0].field, "callerId");
    EXPECT_EQ(q.filters[0].value, firestore::Value(QString::fromLatin1(uid)));
    EXPECT_EQ(q.filters[1].field, "chatId");
    EXPECT_EQ(q.filters[1].value, firestore::Value(QStringLiteral("chat-1")));
    ASSERT_EQ(q.orderings.size(), 1u);
    EXPECT_EQ(q.orderings[0].field, "startTime");
    // Descending order puts 7 March before 1 March, and together with the limit it means that the
    // most recent hundred calls are the ones kept.
    EXPECT_TRUE(q.orderings[0].descending);
    EXPECT_EQ(q.limit, 100);

    // One faulty document empties the whole history.
    console.lines.clear();
    // 12.5 is a fraction where the other durations in these tests are whole seconds. Only "old" is
    // changed, yet "new" must vanish from the result as well. The console was emptied first
    // because the signed-out read had already printed the same error.
    store.serverUpdate(QStringLiteral("calls/old"), {{"duration", 12.5}});
    EXPECT_TRUE(await(service.getCallHistory(QStringLiteral("chat-1"))).empty());
    EXPECT_TRUE(printedStartingWith(QStringLiteral("Error getting call history: ")));
}

TEST_F(Calls, RowTexts) {
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds. Below an hour the hours part
    // is left out, so 59 gives "00:59" and not "00:00:59".
    EXPECT_EQ(call_format::duration(3725), "01:02:05");
    EXPECT_EQ(call_format::duration(59), "00:59");
    EXPECT_EQ(call_format::elapsed(65), "01:05");
    CallModel c = call();
    c.status = CallStatus::ended;
    EXPECT_EQ(call_format::typeText(c), "Voice call • Completed");
    c.type = CallType::video;
    c.status = CallStatus::missed;
    EXPECT_EQ(call_format::typeText(c), "Video call • Missed");
    c.status = CallStatus::ringing;
    // Ringing is not a way for a call to end, so it has no outcome text of its own.
    EXPECT_EQ(call_format::outcome(c.status), "Unknown");

    // A fixed moment is passed in, so the expected texts do not depend on the day the test runs.
    const QDateTime now(QDate(2025, 3, 8), QTime(12, 0));
    // Seconds back from noon on 8 March: 300 gives "5m ago" and 10800 gives "3h ago", while 172800
    // is two full days and is shown as the date, 6 March.
    const std::pair<qint64, const char*> times[] = {
        {30, "Just now"}, {5 * 60, "5m ago"}, {3 * 3600, "3h ago"}, {2 * 86400, "Mar 6, 2025"}};
    for (const auto& [ago, text] : times)
        EXPECT_EQ(call_format::callTime(now.addSecs(-ago), now), text) << ago;

    // The status icon: outgoing calls always show the made-call arrow.
    c.direction = CallDirection::outgoing;
    // For an outgoing call the status changes only the colour: the arrow stays, but a declined
    // call paints it red.
    c.status = CallStatus::declined;
    EXPECT_EQ(call_format::statusIcon(c).icon, st::callMadeIcon);
    EXPECT_EQ(call_format::statusIcon(c).colour, st::callRed);
    // Only the direction changes here, and the same declined call now gets the end-call icon.
    c.direction = CallDirection::incoming;
    EXPECT_EQ(call_format::statusIcon(c).icon, st::endCallIcon);
    c.status = CallStatus::connected;
    EXPECT_EQ(call_format::statusIcon(c).icon, st::callReceivedIcon);
    EXPECT_EQ(call_format::statusIcon(c).colour, st::callGreen);
}

TEST_F(Calls, HistoryRowsReadEachPartyOnceAndNameTheUnknown) {
    signInAsCaller();
    // The default start on 6 March makes c1 the newest, so c1, c2 and c3 land in rows 0, 1 and 2.
    callDocument(QStringLiteral("c1"), {{"duration", 3725}});
    callDocument(QStringLiteral("c2"), {{"startTime", "2025-03-05T10:00:00Z"}, {"duration", 59}});
    callDocument(QStringLiteral("c3"),
                 {{"startTime", "2025-03-04T10:00:00Z"}, {"receiverId", "ghost"}});
    openWindow();
    CallHistoryScreen* page = history();
    ASSERT_EQ(page->shown(), CallHistoryScreen::Shown::list);
    CallHistoryModel* model = page->model();
    ASSERT_EQ(model->rowCount(), 3);
    // All three rows are read before any waiting, so rows 0 and 1 both want "b" at nearly the same
    // time. The lookup count at the end shows that they share one read.
    for (int row = 0; row < 3; ++row) model->viewOf(row);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return model->viewOf(0).name == "Bea";
    }));
    EXPECT_EQ(model->viewOf(0).durationText, "01:02:05");
    EXPECT_EQ(model->viewOf(1).durationText, "00:59");
    // "ghost" has no entry in people, so the row falls back to a placeholder name and initials.
    // Its document has no duration either, which gives an empty text and not "00:00".
    EXPECT_EQ(model->viewOf(2).name, "Unknown");
    EXPECT_EQ(model->viewOf(2).initials, "?");
    EXPECT_EQ(model->viewOf(2).durationText, "");
    EXPECT_EQ(lookups[QStringLiteral("b")], 1) << "one read per party";
}

TEST_F(Calls, TheHistoryShowsItsEmptyStateForAFaultyDocument) {
    signInAsCaller();
    callDocument(QStringLiteral("c1"), {{"duration", 12.5}});
    openWindow();
    // The service turns the failure into an empty list, so the screen cannot tell it from a chat
    // without calls; the printed line is the trace that remains.
    EXPECT_EQ(history()->shown(), CallHistoryScreen::Shown::empty);
    EXPECT_TRUE(printedStartingWith(QStringLiteral("Error getting call history: ")));
}

TEST_F(Calls, CallBackAndMessageOpenTheDirectChat) {
    signInAsCaller();
    callDocument(QStringLiteral("c1"), {});
    openWindow();
    CallHistoryScreen* page = history();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return page->model()->viewOf(0).name == "Bea";
    }));
    const int depth = navigator->depth();

    // The future is not awaited, because the click that answers the sheet comes later in this same
    // test and waiting here would block it.
    FutureExtensions::logIgnored(page->showDetails(0), QStringLiteral("details"), {});
    settle();
    ASSERT_EQ(host->openCount(), 1);
    clickDetails("callBack");
    // Opening the chat reloads the chat list, which waits a moment for its first list.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The test clock stands still by itself, so the wait for the first list would never run
        // out unless each poll moved it on.
        clock.advance(ChatNotifier::quickReadLimit);
        return printed(notSupported);
    }));
    settle();
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_EQ(navigator->depth(), depth) << "calling back shows nothing";
    // The id is made from both user ids in alphabetical order, so "b" comes before the caller's
    // "uid-1".
    const QString chatId = QStringLiteral("direct_b_uid-1");
    EXPECT_TRUE(await(store->getChatById(chatId)).has_value()) << "the direct chat was created";

    // The sheet closed when the first choice was made, so it is opened again for the second one.
    FutureExtensions::logIgnored(page->showDetails(0), QStringLiteral("details"), {});
    settle();
    clickDetails("message");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        clock.advance(ChatNotifier::quickReadLimit);
        settle();
        return navigator->depth() == depth + 1;
    }));
    auto* chat = qobject_cast<QWidget*>(navigator->currentPage());
    EXPECT_EQ(chat->objectName(), "ChatScreen");
    EXPECT_EQ(chat->property("title").toString(), "Bea");
    EXPECT_EQ(chat->property("chatId").toString(), chatId);
}

TEST_F(Calls, WithoutAPartyCallBackAndMessageSaySo) {
    signInAsCaller();
    openWindow();
    CallHistoryScreen* page = history();
    // No calls are stored, so there is no row to click; the two handlers are called directly with
    // an absent party.
    await(page->_callBack(std::nullopt));
    EXPECT_EQ(snack(), "Unable to make call");
    // Removes the first message, so the next check can only be met by a new one.
    host->clearSnackBars();
    await(page->_navigateToChat(std::nullopt));
    EXPECT_EQ(snack(), "Unable to start chat");
    EXPECT_EQ(calls.starts, 0);
}

TEST_F(Calls, TheOutgoingScreenFollowsTheService) {
    openWindow();
    // The service holds the call before the screen is built, as the screen takes its status from
    // there.
    calls.setCallForTesting(call(), CallStatus::initiating);
    auto* screen = push(new OutgoingCallScreen(*container, call(), people[QStringLiteral("b")]));
    // Status, text, colour and whether the dots show; only connecting shows them.
    const std::tuple<CallStatus, const char*, quint32, bool> table[] = {
        {CallStatus::initiating, "Starting call...", st::callOrange, false},
        {CallStatus::ringing, "Ringing...", st::callBlue, false},
        {CallStatus::connecting, "Connecting...", st::callYellow, true},
    };
    for (const auto& [status, text, colour, dots] : table) {
        calls.setCallForTesting(call(), status);
        EXPECT_EQ(screen->statusText()->text(), text);
        EXPECT_EQ(screen->statusColour(), Argb(colour).color());
        EXPECT_EQ(screen->avatar()->halo(), Argb(colour).color()) << "the halo follows";
        EXPECT_EQ(!screen->dots()->isHidden(), dots);
    }
    EXPECT_EQ(screen->cornerText()->text(), "00:00");
    // 65 seconds on the test clock are 1 minute and 5 seconds. Nothing had advanced it since the
    // screen opened, hence "00:00" just before.
    clock.advance(std::chrono::seconds(65));
    EXPECT_EQ(screen->cornerText()->text(), "01:05");

    // The counting service does not change the status on endCall, so the screen gets no signal to
    // close and has to stay.
    click(screen->endButton());
    settle();
    EXPECT_EQ(calls.ends, 1);
    EXPECT_EQ(navigator->currentPage(), screen) << "it closes only through a status change";

    calls.setCallForTesting(call(), CallStatus::connected);
    // Text and stopped state are read before settle, since the screen is removed once queued work
    // runs.
    EXPECT_EQ(screen->statusText()->text(), "Connected");
    EXPECT_TRUE(screen->isStopped());
    EXPECT_TRUE(printed(activeCallLine));
    // A QPointer turns null when its object is deleted, which makes the removal testable; the raw
    // pointer must not be used after the settle below.
    const QPointer<OutgoingCallScreen> connected = screen;
    settle();
    EXPECT_FALSE(connected) << "connected: on to the active call";
    // Moves time on after the screen is gone, when a timer still tied to it would fire.
    clock.advance(std::chrono::seconds(5));

    // Each closing status shows its text in red, then closes the screen.
    console.lines.clear();
    const std::pair<CallStatus, const char*> closing[] = {{CallStatus::ended, "Call ended"},
                                                          {CallStatus::missed, "Call missed"},
                                                          {CallStatus::declined, "Call declined"},
                                                          {CallStatus::failed, "Call failed"}};
    for (const auto& [status, text] : closing) {
        // Going back to ringing gives each new screen an open call to start from, so that the
        // closing status reaches it as a change.
        calls.setCallForTesting(call(), CallStatus::ringing);
        QPointer<OutgoingCallScreen> shown =
            push(new OutgoingCallScreen(*container, call(), people[QStringLiteral("b")]));
        calls.setCallForTesting(call(), status);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->statusText()->text(), text);
        EXPECT_EQ(shown->statusColour(), Argb(st::callRed).color());
        EXPECT_TRUE(shown->isStopped());
        settle();
        EXPECT_FALSE(shown) << text;
    }
    // The console was emptied before the loop, so this covers all four closing statuses and not
    // the connected case above.
    EXPECT_FALSE(printed(activeCallLine));
}

// A page opened over the call screen (the chat, a picture) leaves it beneath;
// when the call ends it goes all the same, and the page on top stays.
TEST_F(Calls, AnOutgoingScreenBeneathAnotherPageGoesWhenItsCallEnds) {
    openWindow();
    for (const CallStatus status : {CallStatus::ended, CallStatus::connected}) {
        calls.setCallForTesting(call(), CallStatus::ringing);
        const int depth = navigator->depth();
        QPointer<OutgoingCallScreen> screen =
            push(new OutgoingCallScreen(*container, call(), people[QStringLiteral("b")]));
        auto* above = push(new QWidget);
        calls.setCallForTesting(call(), status);
        settle();
        EXPECT_FALSE(screen) << int(status);
        EXPECT_EQ(navigator->currentPage(), above);
        // Two pages were pushed and the lower one is gone, so one more than at the start remains.
        EXPECT_EQ(navigator->depth(), depth + 1);
        // Takes the upper page away, so the second pass starts from the same depth.
        navigator->pop();
        settle();
    }
}

TEST_F(Calls, TheCallManagerShowsIncomingCallsInADialogThatStays) {
    openWindow();
    auto* child = new QWidget;
    auto* manager = push(new CallManager(child, *container));
    EXPECT_EQ(manager->child(), child);
    EXPECT_EQ(child->parentWidget(), manager);
    // The handler is installed some time after the manager is shown. A call raised before that
    // would reach nobody.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(calls.onIncomingCall); }));
    // Covering the manager and uncovering it again shows it a second time, which must not start
    // the service again.
    push(new QWidget);
    navigator->pop();
    settle();
    EXPECT_EQ(calls.initializations, 1) << "started once, when first shown";

    // A caller that cannot be read shows nothing.
    calls.raiseIncomingCallForTesting(call(CallType::voice, QStringLiteral("ghost")));
    settle();
    EXPECT_EQ(host->openCount(), 0);

    calls.raiseIncomingCallForTesting(call(CallType::video));
    // The caller is looked up before the dialog opens, so it has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return host->openCount() == 1;
    }));
    auto* incoming = dynamic_cast<IncomingCallScreen*>(host->topOverlay());
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->kindChip()->accessibleName(), "Video Call");
    EXPECT_EQ(incoming->cornerText()->text(), "Incoming call");
    EXPECT_EQ(incoming->statusText()->text(), "Last seen recently");
    EXPECT_EQ(incoming->acceptButton()->icon(), st::callVideoIcon);
    EXPECT_EQ(incoming->geometry(), host->rect()) << "it covers the window";
    // The refusal is checked by the return value and by the overlay still being open afterwards.
    EXPECT_FALSE(host->dismissTop()) << "a click outside or Esc does not close it";
    EXPECT_EQ(host->openCount(), 1);

    click(incoming->declineButton());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return host->openCount() == 0;
    }));
    EXPECT_EQ(calls.declines, 1);
    // This has to come before the accepted call below, because the console is not emptied in
    // between and that call prints the line.
    EXPECT_FALSE(printed(activeCallLine));

    // A second call, now a voice call, shows that the manager still listens after its first dialog
    // has closed.
    calls.raiseIncomingCallForTesting(call());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return host->openCount() == 1;
    }));
    incoming = dynamic_cast<IncomingCallScreen*>(host->topOverlay());
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->acceptButton()->icon(), st::phoneIcon);
    click(incoming->acceptButton());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        settle();
        return host->openCount() == 0;
    }));
    EXPECT_EQ(calls.answers, 1);
    EXPECT_TRUE(printed(activeCallLine));
}

}  // namespace
}  // namespace vornex::test
