/*
 * Drives the deal chat's message actions from the user's side: the sheet of one message, selection
 * mode with its action bar, the delete and pin dialogs, the forward picker and reactions. The
 * fixture shows a chat view over a signed-in session; tests put messages into the store, act
 * through the view or its overlays, and then check snack bars, stored rows and recorded requests.
 * Messages must be cached before they are acted on, because the helpers find them by id through
 * the deal's message provider. Results arrive asynchronously, so the helpers poll for a state
 * instead of reading it once.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/repositories/pactora_mappers.h"
#include "deal_room_fixture.h"
#include "features/pactoras/providers/deal_chat_state_provider.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/deal_message_actions.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/chat/forward_destination_picker.h"
#include "features/pactoras/widgets/chat/message_actions_sheet.h"
#include "support/recording_clipboard.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

constexpr auto deletePath = "api/v7/pactora/chat/delete-batch";
constexpr auto forwardPath = "api/v7/pactora/chat/forward";
constexpr auto pinPath = "api/v7/pactora/chat/pin";
constexpr auto reactPath = "api/v7/pactora/chat/react";
constexpr auto sendPath = "api/v7/vornex/sync/message";

// The base of each built message's timestamp, which lies a whole number of minutes after it, so
// the minute argument alone sets the order in time.
const QDateTime morning(QDate(2026, 3, 14), QTime(10, 0));

// A message of deal 1042; the buyer's are the signed-in user's (uid-1).
PactoraMessage message(const QString& id, int minute, const QString& senderType = "seller",
                       const QString& type = "text", const QString& content = "Is it new?") {
    PactoraMessage m;
    m.id = id;
    m.paID = QStringLiteral("1042");
    m.senderType = senderType;
    // Only the buyer's messages get the signed-in user's id. The others get one made from their
    // side, such as m-seller or m-admin, so an admin's message is on the user's side in an admin
    // chat and yet not the user's own.
    m.senderId = senderType == QLatin1String("buyer") ? "uid-1" : "m-" + senderType;
    m.senderCallSign = senderType == QLatin1String("buyer") ? "skyhawk" : "fpvking";
    m.type = type;
    m.content = content;
    m.status = QStringLiteral("sent");
    m.timestamp = morning.addSecs(60 * minute);
    return m;
}

// The deal chat over the session's repository: its messages in the store,
// the live deals in the document store.
class MessageActionsTest : public DealRoomTest {
protected:
    void SetUp() override {
        DealRoomTest::SetUp();
        liveDeal(1042, {{"productTitle", "Frame kit"},
                        {"buyerCallSign", "skyhawk"},
                        {"sellerCallSign", "fpvking"}});
    }
    void TearDown() override {
        // Retries are keyed by message id, so they are cancelled while the rows can still be
        // listed. The base teardown has to come after this.
        for (const PactoraMessage& m : rows()) retryQueue.cancelOperation(m.id);
        DealRoomTest::TearDown();
    }

    // Each call replaces the view pointer, so the helpers below work on the chat shown last. The
    // role and the deal can be varied, for instance to start with pins already set.
    ChatTabView* show(const QString& role = "buyer", PactoraGroup deal = frameKitDeal()) {
        view = new ChatTabView(*container, deal, role, true, QStringLiteral("fpvking"),
                               dealControls(deal, role, false, true));
        navigator->push(view);
        window->show();
        // Qt gives keyboard focus only to widgets in the active window; without this the focus
        // wait in choose() would time out.
        QApplication::setActiveWindow(window.get());
        settle();
        return view;
    }
    void cache(const std::vector<PactoraMessage>& messages) {
        std::vector<db::PactoraMessagesCompanion> rows;
        for (const PactoraMessage& m : messages)
            rows.push_back(PactoraMessageMapper::toCompanion(m, clock));
        await(store->cachePactoraMessages(std::move(rows)));
        // The local vector hides the method of the same name, hence the explicit this. The
        // comparison is >= because rows from an earlier call may still be there; then the wait
        // ends at once and settle() gives the view its time to catch up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return this->rows().size() >= messages.size(); }));
        settle();
    }
    std::vector<PactoraMessage> rows() {
        const auto v = container->read(pactoraMessagesProvider(QStringLiteral("1042")));
        // A provider that is loading or has failed reads as an empty list, so an empty result does
        // not prove that the store is empty. Poll when the difference matters.
        return v.hasValue() ? v.value() : std::vector<PactoraMessage>();
    }
    // Returns a copy of the message as stored at this moment. Callers that dereference the result
    // directly rely on having cached that id first.
    std::optional<PactoraMessage> row(const QString& id) {
        for (const PactoraMessage& m : rows())
            if (m.id == id) return m;
        return std::nullopt;
    }
    DealMessageActions* actions() const { return view->messageActions(); }
    SelectionActionBar* bar() const { return actions()->selectionBar(); }
    const TimelineRow* timelineRow(const QString& id) const {
        const TimelineModel* model = view->dealTimeline()->model();
        // Goes from the id to its row number, then to a model index, then to the row, so the id
        // must be one the timeline lists.
        return model->rowAt(model->index(model->rowOf(id)));
    }
    template <typename T = QWidget>
    T* inOverlay(const QString& name) const {
        QWidget* top = host->topOverlay();
        if (top && top->objectName() == name) return qobject_cast<T*>(top);
        return top ? top->findChild<T*>(name) : nullptr;
    }
    // Chosen from the keyboard, as the overlay's controls take it.
    static void choose(QWidget* control) {
        // A fatal assertion in a helper leaves just the helper, not the calling test, so a missing
        // control is reported here and the test runs on.
        ASSERT_NE(control, nullptr);
        control->setFocus();
        // The key press means something only once the control has the focus, so the focus is
        // awaited rather than assumed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return control->hasFocus(); }));
        QTest::keyClick(control, Qt::Key_Space);
    }
    // The bar's action, once the bar is laid out.
    void tapAction() {
        settle();
        click(bar()->actionButton());
    }
    bool gone(const QString& id) {
        // Also true straight away when the row is already absent, so it can confirm later that a
        // message has not come back.
        return QTest::qWaitFor([&] { return !row(id).has_value(); });
    }
    bool overlayOpens(const QString& name) {
        return QTest::qWaitFor([&] { return inOverlay(name) != nullptr; });
    }
    QString dialogTitle(const QString& dialog) const {
        auto* title = inOverlay<ZuvaText>(dialog + "_title");
        // The title label is named after its dialog with _title added. A missing label gives an
        // empty string, which fails the comparison instead of dereferencing null.
        return title ? title->text() : QString();
    }
    bool snackReads(const QString& text) {
        // Matches whatever snack bar is current, so an earlier one with the same text would
        // satisfy it. Tests clear the snack bars between rounds for that reason.
        return QTest::qWaitFor([&] { return snackBar() == text; });
    }
    // Counts requests from the start of the test, so a loop has to note the count before it acts
    // and compare with that.
    int posts(const char* path) const { return int(sent("POST", path).size()); }

    ChatTabView* view = nullptr;
};

}  // namespace

// Builds the sheet directly from its inputs, without a chat view, and compares the offered entries
// with a table.
TEST_F(MessageActionsTest, TheSheetOffersWhatAppliesToEachMessage) {
    using A = MessageAction;
    PactoraMessage photo = message("p", 1, "buyer", "image", "The box, sealed");
    photo.mediaUrls = {"https://cdn.example.invalid/box.jpg"};
    // Every handler is set, so an entry absent from the list below is absent because of the
    // message and not for want of a handler.
    const BubbleCallbacks all{
        .onEdit = [](const PactoraMessage&) {},
        .onForward = [](const PactoraMessage&) {},
        .onReply = [](const PactoraMessage&) {},
        .onDelete = [](const PactoraMessage&) {},
        .onReact = [](const PactoraMessage&, const QString&) {},
        .onTogglePin = [](const PactoraMessage&, bool) {},
    };
    // The rows set out the rules: remove needs the user's own message, info needs one of their own
    // that somebody has read, copy needs a text that is not empty, and an AI answer takes no
    // reaction. The photo has a caption and still offers no copy.
    const struct {
        const char* name;
        PactoraMessage message;
        QStringList seenBy;
        bool pinned;
        QList<A> entries;
        QString pinTitle;
    } cases[] = {
        {"another party's text",
         message("t", 0),
         {},
         false,
         {A::react, A::reply, A::pin, A::copy, A::forward},
         "Pin"},
        {"another party's pinned text",
         message("t", 0),
         {},
         true,
         {A::react, A::reply, A::pin, A::copy, A::forward},
         "Unpin"},
        {"the user's photo with a caption, read",
         photo,
         {"fpvking"},
         false,
         {A::react, A::reply, A::pin, A::remove, A::forward, A::info},
         "Pin"},
        {"the user's photo, not read yet",
         photo,
         {},
         false,
         {A::react, A::reply, A::pin, A::remove, A::forward},
         "Pin"},
        {"an AI answer",
         message("ai", 2, "ai_lawyer", "text", "Under the escrow rules..."),
         {},
         false,
         {A::reply, A::pin, A::copy, A::forward},
         "Pin"},
        {"the user's empty text",
         message("e", 3, "buyer", "text", ""),
         {},
         false,
         {A::react, A::reply, A::pin, A::remove, A::forward},
         "Pin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageActionsInputs inputs{c.message, QStringLiteral("uid-1"), c.seenBy, c.pinned,
                                          all};
        MessageActionsSheet sheet(inputs);
        // The lists are compared in order, so moving an entry within the sheet fails here as well
        // as adding or dropping one.
        EXPECT_EQ(sheet.entries(), c.entries);
        EXPECT_EQ(sheet.entry(A::pin)->accessibleName(), c.pinTitle);
        if (c.entries.contains(A::react)) {
            QStringList emoji;
            for (ZuvaInkWell* b : sheet.reactionButtons()) emoji << b->accessibleName();
            // The strip's order is part of the check, and each button is identified by the name it
            // gives to assistive tools.
            EXPECT_EQ(emoji, (QStringList{"👍", "❤️", "😂", "😮", "😢", "🙏"}));
        }
        if (c.entries.contains(A::info)) {
            EXPECT_EQ(sheet.entry(A::info)->accessibleDescription(), "Seen by fpvking");
        }
    }
    // Another administrator's message is not the user's own, though on their side.
    MessageActionsInputs admin{message("a", 4, "admin"), QStringLiteral("uid-1"), {}, false, all};
    EXPECT_FALSE(MessageActionsSheet::entriesFor(admin).contains(A::remove));
    // Entries whose request is not taken are not offered.
    admin.callbacks = {};
    // Without handlers react and pin disappear, while reply, copy and forward stay, so those three
    // must not be made to depend on a handler being set.
    EXPECT_EQ(MessageActionsSheet::entriesFor(admin), (QList<A>{A::reply, A::copy, A::forward}));
}

TEST_F(MessageActionsTest, EntriesCloseTheSheetThenActAndCopyPutsTheExactContent) {
    RecordingClipboard clipboard;
    signInAndSettle();
    show();
    // A link and a mention are parts a bubble may draw in its own way; the clipboard has to
    // receive the raw string with both unchanged.
    const QString content = QStringLiteral("Tracking: https://track.example.in/AWB48 @skyhawk");
    cache({message("t", 0, "seller", "text", content)});

    // Reads the row anew for each opening, so the sheet is built from the message as stored at
    // that time. The sheet closes after each choice, which is why every part of the test opens it
    // again.
    const auto open = [&] {
        view->context().messageOperations().showMessageActions(*row("t"));
        return overlayOpens("message_actions_sheet") || host->topOverlay();
    };
    ASSERT_TRUE(open());
    choose(inOverlay<ZuvaInkWell>("message_action_copy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard.texts.isEmpty(); }));
    EXPECT_EQ(clipboard.texts, QStringList{content});
    EXPECT_TRUE(snackReads("Copied to clipboard"));
    EXPECT_EQ(host->openCount(), 0);
    // Moves the test's clock 1 ms past one second instead of sleeping. The wait that follows only
    // gives the event loop time to remove the snack bar.
    clock.advance(1001ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host->currentSnackBar(); })) << "for one second";

    // Reply through the keyboard: Down from the strip reaches the first row.
    ASSERT_TRUE(open());
    auto* sheet = inOverlay<MessageActionsSheet>("MessageActionsSheet");
    // The focus starts on the first emoji so that a single Down has to leave the strip and land on
    // the first entry below it.
    sheet->reactionButtons().first()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), sheet->entry(MessageAction::reply));
    // Return must activate an entry too; choose() covers Space.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return container->read(dealChatStateProvider("1042")).replyingTo.has_value(); }));
    // Replying sends nothing by itself. It records the message in the deal's chat state, and that
    // is where the result is read.
    EXPECT_EQ(container->read(dealChatStateProvider("1042")).replyingTo->id, "t");

    // Forward enters the selection with the message ticked.
    ASSERT_TRUE(open());
    choose(inOverlay<ZuvaInkWell>("message_action_forward"));
    // Choosing forward only starts the selection, with the chosen message as its first tick. The
    // request waits for a destination, hence the zero posts checked at the end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->context().inSelectionMode(); }));
    EXPECT_EQ(view->context().selectionPurpose(), ChatTabView::SelectionPurpose::forward);
    EXPECT_EQ(view->context().selectedIds(), QSet<QString>{"t"});
    EXPECT_EQ(posts(forwardPath), 0);
}

TEST_F(MessageActionsTest, OnlyDeletableMessagesCanBeTickedAndTheBarFollowsTheCount) {
    // In the same chat a buyer can tick just their own two messages, while an admin can tick the
    // buyer's, the seller's and the admin's alike.
    const struct {
        const char* role;
        QStringList tickable;
    } cases[] = {
        {"buyer", {"b1", "b2"}},
        {"admin", {"b1", "s1", "b2", "a1"}},
    };
    signInAndSettle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        show(c.role);
        // In the second round the same ids are already in the store, so the rows match the first
        // round's and only the role differs.
        cache({message("b1", 0, "buyer"), message("s1", 1, "seller"), message("b2", 2, "buyer"),
               message("a1", 3, "admin")});
        actions()->_enterSelectionModeForDelete(*row("b1"));
        settle();
        QStringList tickable;
        // Asks the timeline row whether it can be ticked, in the order the messages were cached,
        // so the result compares directly with the table.
        for (const char* id : {"b1", "s1", "b2", "a1"})
            if (timelineRow(id)->selectable) tickable << id;
        EXPECT_EQ(tickable, c.tickable);
        EXPECT_TRUE(view->context().place(ChatTabView::Place::composer)->isHidden());
        EXPECT_TRUE(bar()->isVisible());
        EXPECT_EQ(bar()->countText(), "1 selected");
        // The count stands in the label only while something is ticked: Delete (1) here, plain
        // Delete and no interaction once the tick is gone.
        EXPECT_EQ(bar()->actionButton()->label(), "Delete (1)");
        EXPECT_TRUE(bar()->actionButton()->isInteractive());

        // Unticking the last keeps the mode, with nothing to act on.
        view->context().messageOperations().toggleMessageSelection("b1");
        settle();
        EXPECT_TRUE(view->context().inSelectionMode());
        EXPECT_EQ(bar()->countText(), "0 selected");
        EXPECT_EQ(bar()->actionButton()->label(), "Delete");
        EXPECT_FALSE(bar()->actionButton()->isInteractive());

        // Cancel (and Esc) leave it; the composer is back.
        click(bar()->cancelButton());
        EXPECT_FALSE(view->context().inSelectionMode());
        EXPECT_FALSE(view->context().place(ChatTabView::Place::composer)->isHidden());
        // The seller's message serves here because forwarding is not bound by the delete rule: the
        // buyer could not tick it above.
        actions()->_enterSelectionModeForForward(*row("s1"));
        settle();
        EXPECT_EQ(bar()->actionButton()->label(), "Forward (1)");
        // The key goes to the window and not to the bar, so Escape has to work wherever the focus
        // is.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->context().inSelectionMode(); }));
        // Takes this round's view away so that the next role starts with its own view and no
        // selection left over.
        navigator->pop();
        settle();
    }
}

TEST_F(MessageActionsTest, DeletingAsksThenReportsWhatTheServiceDeleted) {
    // The question counts the ticks, while the report counts the answer: three ticked with d2 and
    // d3 deleted and d4 skipped gives "Deleted 2; 1 could not be deleted". The rounds share no
    // ids, because the first one leaves d1 deleted.
    const struct {
        const char* name;
        QStringList ticked;
        Json answer;
        QString question;
        QString report;
        QStringList restored;
    } cases[] = {
        {"one",
         {"d1"},
         {{"success", true}, {"deletedIds", {"d1"}}, {"skippedIds", Json::array()}},
         "Delete 1 message?",
         "Deleted 1 message",
         {}},
        {"three, two deleted",
         {"d4", "d2", "d3"},
         {{"success", true}, {"deletedIds", {"d2", "d3"}}, {"skippedIds", {"d4"}}},
         "Delete 3 messages?",
         "Deleted 2; 1 could not be deleted",
         {"d4"}},
    };
    signInAndSettle();
    show();
    cache({message("d1", 0, "buyer"), message("d2", 1, "buyer"), message("d3", 2, "buyer"),
           message("d4", 3, "buyer")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend.on("POST", deletePath, {FakeReply::json(200, c.answer)});
        // Entering the mode ticks the first id, so only the remaining ones are toggled; toggling
        // the first again would untick it.
        actions()->_enterSelectionModeForDelete(*row(c.ticked.first()));
        for (const QString& id : c.ticked.mid(1)) actions()->_toggleMessageSelection(id);
        const int before = posts(deletePath);

        // Dismissed, nothing is sent and the selection stays.
        tapAction();
        ASSERT_TRUE(overlayOpens("delete_messages_dialog"));
        EXPECT_EQ(dialogTitle("delete_messages_dialog"), c.question);
        choose(inOverlay("delete_messages_dialog_no"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        EXPECT_TRUE(view->context().inSelectionMode());

        // The same selection is used again, which works only because saying no left it in place.
        tapAction();
        ASSERT_TRUE(overlayOpens("delete_messages_dialog_yes"));
        choose(inOverlay("delete_messages_dialog_yes"));
        ASSERT_TRUE(snackReads(c.report));
        EXPECT_FALSE(view->context().inSelectionMode());
        // Exactly one more request than before the dialog was first opened, so neither the
        // dismissal nor the confirmation sent an extra one.
        ASSERT_EQ(posts(deletePath), before + 1);
        // Ticked as d4, d2, d3, the ids must go out as d2, d3, d4. Sorting the names gives that
        // order because they rise with the messages' minutes.
        QStringList inOrder = c.ticked;
        std::sort(inOrder.begin(), inOrder.end());  // the list's order
        Json ids = Json::array();
        for (const QString& id : inOrder) ids.push_back(toStd(id));
        EXPECT_EQ(sent("POST", deletePath).last().json()["messageIds"], ids);
        for (const QString& id : c.ticked) {
            SCOPED_TRACE(id.toStdString());
            // A deleted message keeps its row and is only flagged, so the row can be dereferenced.
            // The flag is polled because a skipped message such as d4 must end up without it.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return row(id)->isDeleted == !c.restored.contains(id); }));
        }
        host->clearSnackBars();
    }
}

TEST_F(MessageActionsTest, AFailedTextMessageDeletedLeavesNoRowAndIsNotSentAgain) {
    // The failing send leaves a message in the failed state with a retry pending, which is the
    // starting point of this test.
    backend.on("POST", sendPath, {FakeReply::json(500, {})});
    backend.on(
        "POST", deletePath,
        {FakeReply::json(200, {{"deletedIds", Json::array()}, {"skippedIds", Json::array()}})});
    signInAndSettle();
    show();
    view->composer()->sendText(QStringLiteral("Lost in the air"));
    // The emptiness test has to come first, since the row appears only after the send has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows().empty() && rows()[0].status == "failed"; }));
    // A copy, because the row itself is about to vanish and its id is still needed afterwards.
    const PactoraMessage failed = rows()[0];
    host->clearSnackBars();

    actions()->_enterSelectionModeForDelete(failed);
    tapAction();
    ASSERT_TRUE(overlayOpens("delete_messages_dialog_yes"));
    choose(inOverlay("delete_messages_dialog_yes"));
    ASSERT_TRUE(snackReads("Deleted 1 message"));
    EXPECT_TRUE(gone(failed.id));

    // Gives a surviving retry a minute in which to fire. The count of sends has to stay at the
    // single failed attempt.
    clock.advance(60s);
    settle();
    EXPECT_EQ(posts(sendPath), 1) << "its retry went with it";
    EXPECT_TRUE(gone(failed.id));
}

TEST_F(MessageActionsTest, ForwardingSendsOldestFirstToADealChosenInThePicker) {
    signInAndSettle();
    const Subscription deals = keep(pactorasProvider);
    const auto dealCount = [&] { return container->read(pactorasProvider).pactoras.size(); };
    // Waits for the deal list to hold the current deal. Otherwise the picker's empty list below
    // could mean that nothing had loaded, not that the current deal was left out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dealCount() == 1; }));
    show();
    cache({message("f1", 0), message("f2", 1, "buyer"), message("f3", 2)});
    // Replies are used in order: the first forward is refused and the second succeeds.
    backend.on("POST", forwardPath, {FakeReply::json(500, {}), FakeReply::json(200, {})});

    // Ticked newest first.
    actions()->_enterSelectionModeForForward(*row("f3"));
    // f2 stays unticked between the two, so the request checked at the end shows that only ticked
    // messages go, not the range between them.
    actions()->_toggleMessageSelection("f1");
    tapAction();
    ASSERT_TRUE(overlayOpens("ForwardDestinationPicker"));
    auto* picker = inOverlay<ForwardDestinationPicker>("ForwardDestinationPicker");
    EXPECT_TRUE(picker->items().isEmpty()) << "never the current deal";
    EXPECT_TRUE(picker->showsEmptyText());
    EXPECT_EQ(picker->emptyText()->text(), "No other chats available");
    const int windowHeight = window->height();
    // The picker takes 60 percent of the window's height; the tolerance is 2 percent of that
    // height.
    EXPECT_NEAR(host->topOverlay()->height(), windowHeight * 0.6, windowHeight * 0.02);

    // The deals are added while the picker is open, so it has to follow the live list and not a
    // copy taken on opening.
    liveDeal(1043, {{"productTitle", "Nazgul5 V3"},
                    {"buyerCallSign", "skyhawk"},
                    {"sellerCallSign", "RotorVik"}});
    liveDeal(1044, {{"productTitle", "Caddx Vista"},
                    {"buyerCallSign", "skyhawk"},
                    {"sellerCallSign", "kabir"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->items().size() == 2; }));
    // Capitals that match only the seller's name RotorVik: the search ignores case and covers the
    // parties as well as the title.
    picker->searchField()->controller()->setText(QStringLiteral("ROTOR"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->items().size() == 1; }));
    EXPECT_EQ(picker->items()[0]->deal().id, "1043");
    EXPECT_EQ(picker->items()[0]->parties(), "skyhawk / RotorVik");
    picker->searchField()->controller()->setText(QStringLiteral("gopro"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->items().isEmpty(); }));
    // A search without hits has its own text, different from the one for having no other chat at
    // all.
    EXPECT_EQ(picker->emptyText()->text(), "No matches found");

    // Dismissed: nothing sent, the selection stays.
    host->dismissTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    EXPECT_TRUE(view->context().inSelectionMode());
    EXPECT_EQ(posts(forwardPath), 0);

    // Refused, then forwarded.
    for (const QString& report :
         {QString("Failed to forward messages: Exception: Failed to forward messages"),
          QString("Forwarded 2 messages")}) {
        // The second round taps the same bar again, so a refused forward must leave the selection
        // as it was.
        tapAction();
        ASSERT_TRUE(overlayOpens("ForwardDestinationPicker"));
        // Each opening makes a new picker, so the pointer is fetched again. Both deals are listed,
        // as the earlier search does not carry over.
        picker = inOverlay<ForwardDestinationPicker>("ForwardDestinationPicker");
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->items().size() == 2; }));
        // Picks the deal by id, since nothing here fixes the order of the list.
        choose(picker->items()[0]->deal().id == "1043" ? picker->items()[0] : picker->items()[1]);
        ASSERT_TRUE(snackReads(report));
        host->clearSnackBars();
    }
    EXPECT_FALSE(view->context().inSelectionMode());
    ASSERT_EQ(posts(forwardPath), 2);
    // The deal ids travel as numbers, and f1 comes before f3 although f3 was ticked first.
    EXPECT_EQ(sent("POST", forwardPath).last().json(),
              (Json{{"sourcePaID", 1042}, {"targetPaID", 1043}, {"messageIds", {"f1", "f3"}}}));
}

TEST_F(MessageActionsTest, PinningASixthAsksFirstAndUnpinningNever) {
    signInAndSettle();
    PactoraGroup deal = frameKitDeal();
    // Five pins are already in place, so pinning p6 would make a sixth and needs the question
    // first.
    deal.pinnedMessageIds = {"p1", "p2", "p3", "p4", "p5"};
    show("buyer", deal);
    cache({message("p1", 0), message("p6", 6)});
    // Used in order: the replacement that drops p1 and adds p6, then an unpin, then a refusal.
    backend.on("POST", pinPath,
               {FakeReply::json(200, {{"pinnedMessageIds", {"p2", "p3", "p4", "p5", "p6"}}}),
                FakeReply::json(200, {{"pinnedMessageIds", {"p2", "p3", "p4", "p5"}}}),
                FakeReply::json(500, {})});

    view->context().messageOperations().togglePin(*row("p6"), true);
    ASSERT_TRUE(overlayOpens("replace_pin_dialog"));
    EXPECT_EQ(dialogTitle("replace_pin_dialog"), "Replace oldest pin?");
    choose(inOverlay("replace_pin_dialog_no"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    // Lets pending work run before counting, so a request sent late after the cancel would still
    // be noticed.
    settle();
    EXPECT_EQ(posts(pinPath), 0) << "cancelled";

    view->context().messageOperations().togglePin(*row("p6"), true);
    ASSERT_TRUE(overlayOpens("replace_pin_dialog_yes"));
    choose(inOverlay("replace_pin_dialog_yes"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts(pinPath) == 1; }));

    view->context().messageOperations().togglePin(*row("p1"), false);
    // Waiting for the second request first shows that the unpin went straight through; the check
    // for an open overlay then has a finished action to judge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return posts(pinPath) == 2; }));
    EXPECT_EQ(host->openCount(), 0) << "unpinning never asks";
    EXPECT_EQ(sent("POST", pinPath).last().json(),
              (Json{{"paID", 1042}, {"messageId", "p1"}, {"pinned", false}}));

    // Takes the third reply, the refusal, which must surface as a snack bar.
    view->context().messageOperations().togglePin(*row("p1"), false);
    EXPECT_TRUE(snackReads("Failed to update pin: Exception: Failed to update pin"));
}

TEST_F(MessageActionsTest, ARefusedReactionSaysSoAndTheReactionsReturn) {
    // The reply is held back until release(), which opens a gap in which the chat can show the
    // reaction before the service has answered.
    backend.on("POST", reactPath, {FakeReply::json(500, {}).held()});
    signInAndSettle();
    show();
    // This copy doubles as the reference: the stored reactions must first differ from it and,
    // after the refusal, equal it again.
    PactoraMessage m = message("r", 0);
    m.reactions = {{"👍", {"m-seller"}}};
    cache({m});

    const int before = int(backend.requests().size());
    view->context().messageOperations().reactToMessage(*row("r"), QStringLiteral("❤️"));
    // The request must be waiting at the backend before release() is called. The count starts from
    // the requests already made, sign-in included.
    ASSERT_TRUE(backend.waitForRequests(before + 1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return row("r")->reactions != m.reactions; }))
        << "shown at once";
    backend.release();
    ASSERT_TRUE(snackReads("Could not add reaction"));
    // Equality with the reference means the seller's thumbs-up survives and the user's heart is
    // gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row("r")->reactions == m.reactions; }));
}
