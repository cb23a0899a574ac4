#include <gtest/gtest.h>

#include <QScrollBar>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_pane_header.h"
#include "deal_room_fixture.h"
#include "deals_tab/deals_tab_fixture.h"
#include "features/pactoras/pactora_screens.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "features/pactoras/widgets/chat/pinned_bar.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/imminent_step_action_bar.h"
#include "features/pactoras/widgets/room/pactora_mute_button.h"
#include "features/pactoras/widgets/room/step_sheets.h"
#include "home/home_fixture.h"
#include "support/desktop_input.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The deals tab with the deal feature's real room in its detail pane.
class RoomInDealsTab : public DealsTabTest {
protected:
    void SetUp() override {
        DealsTabTest::SetUp();
        installDealRoom(*container, firestore, *pactoras, roles);
    }
    void TearDown() override {
        awaitRoomWork(backend, log, roles);
        DealsTabTest::TearDown();
    }
    TrackedRoles roles;
    PactoraDetailScreen* shownRoom() const { return qobject_cast<PactoraDetailScreen*>(room()); }
    void select(const QString& paID) {
        const auto& entries = tab->activeList()->shownEntries();
        const auto row = std::find_if(entries.begin(), entries.end(),
                                      [&](const ChatModel& e) { return e.paID == paID; });
        ASSERT_NE(row, entries.end());
        clickRow(tab->activeList(), int(row - entries.begin()));
        settle();
    }
};

// The home screen with the deal feature's real room.
class RoomInHome : public HomeScreenTest {
protected:
    void SetUp() override {
        HomeScreenTest::SetUp();
        installDealRoom(*container, firestore, *pactoras, roles);
    }
    void TearDown() override {
        awaitRoomWork(backend, log, roles);
        HomeScreenTest::TearDown();
    }
    TrackedRoles roles;
    ChatTabView* chat() const {
        auto* room = home->findChild<PactoraDetailScreen*>();
        return room ? room->chatView() : nullptr;
    }
};

// The room in the home screen over messages the test publishes, its sends
// answered: where the user types, clicks about and types again.
class KeysInRoom : public RoomInHome {
protected:
    void SetUp() override {
        RoomInHome::SetUp();
        container->overrideWith(pactoraMessagesProvider,
                                [this](Ref&, const QString&) { return messages.stream(); });
        backend.on("POST", sendPath, {FakeReply::json(200, {{"success", true}})});
        backend.on("PATCH", "api/v7/pactora/mute", {FakeReply::json(200, {{"success", true}})});
    }
    // The seller's messages a minute apart, the first one pinned.
    ChatTabView* openRoom(int count) {
        signInAndSettle();
        liveDeal(1042, {{"pinnedMessageIds", firestore::List{"k0"}}});
        mount();
        chooseOnRail(HomeScreen::dealsTab);
        container->notifier(selectedPactoraIdProvider).setState(QStringLiteral("1042"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return chat() && chat()->isVisible(); }));
        std::vector<PactoraMessage> list;
        for (int i = 0; i < count; ++i) {
            PactoraMessage m;
            m.id = QStringLiteral("k%1").arg(i);
            m.paID = QStringLiteral("1042");
            m.senderId = QStringLiteral("uid-seller");
            m.senderType = QStringLiteral("seller");
            m.senderCallSign = QStringLiteral("fpvking");
            m.type = QStringLiteral("text");
            m.content = QStringLiteral("Message %1").arg(i);
            m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(10, 0)).addSecs(i * 60);
            list.push_back(m);
        }
        messages.add(std::move(list));
        flush();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return chat()->dealTimeline()->model()->rowCount() > 0 &&
                   chat()->dealTimeline()->pinnedBar()->isVisible();
        }));
        return chat();
    }
    qsizetype sends() const { return backend.requestsTo("POST", sendPath).size(); }

    static constexpr const char* sendPath = "api/v7/vornex/sync/message";
    StreamController<std::vector<PactoraMessage>> messages =
        StreamController<std::vector<PactoraMessage>>::seeded();
};

}  // namespace

TEST_F(RoomInDealsTab, EachSelectedDealGetsItsRoomWhichFollowsTheLiveDealInPlace) {
    signInAndSettle();
    liveDeal(1042, {{"step", 2}, {"productTitle", "DJI Mini 4 Pro"}});
    liveDeal(1043, {{"productTitle", "Caddx Vista"}});
    openTab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->activeList()->shownEntries().size() == 2; }));

    select(QStringLiteral("1042"));
    QPointer<PactoraDetailScreen> room = shownRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->paID(), QStringLiteral("1042"));
    EXPECT_TRUE(room->isEmbedded());
    EXPECT_TRUE(QTest::qWaitFor([&] { return room->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->chatView()->context().deal().step == 2; }));
    QPointer<ChatTabView> chat = room->chatView();
    chat->context().messageController()->setText(QStringLiteral("Shipping tomorrow?"));

    firestore.serverUpdate(QStringLiteral("pactora_groups/1042"), {{"step", 3}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat && chat->context().deal().step == 3; }));
    EXPECT_EQ(shownRoom(), room);
    EXPECT_EQ(room->chatView(), chat);
    EXPECT_EQ(chat->context().messageController()->text(), QStringLiteral("Shipping tomorrow?"));

    select(QStringLiteral("1043"));
    ASSERT_TRUE(shownRoom());
    EXPECT_EQ(shownRoom()->paID(), QStringLiteral("1043"));
    EXPECT_TRUE(room.isNull());
}

TEST_F(RoomInHome, TheDraftSurvivesAnotherTabAndBack) {
    signInAndSettle();
    liveDeal(1042);
    mount();
    chooseOnRail(HomeScreen::dealsTab);
    container->notifier(selectedPactoraIdProvider).setState(QStringLiteral("1042"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat() != nullptr; }));
    chat()->context().messageController()->setText(QStringLiteral("Still available?"));

    chooseOnRail(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat() == nullptr; }));
    chooseOnRail(HomeScreen::dealsTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat() != nullptr; }));
    EXPECT_EQ(chat()->context().messageController()->text(), QStringLiteral("Still available?"));
}

// The window at its smallest (900 × 600, less the menu bar's 24 px) with a
// buyer about to pay: the pinned bar, the step card with "Pay Now", the
// agreed total, the seller typing and the reply chips. The messages keep a
// readable area, the button shows whole and takes the click, and no row
// covers another.
TEST_F(RoomInHome, AtTheSmallestWindowTheChatKeepsRoomForTheMessages) {
    signInAndSettle();
    liveDeal(1042, {{"step", 3},
                    {"productTitle", "Caddx Vista + Nebula Pro kit"},
                    {"agreedPrice", 14500},
                    {"agreedShipping", 250},
                    {"pinnedMessageIds", firestore::List{"pinned-1"}}});
    window->resize(900, 576);
    mount();
    chooseOnRail(HomeScreen::dealsTab);
    container->notifier(selectedPactoraIdProvider).setState(QStringLiteral("1042"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat() && chat()->isVisible(); }));
    auto* room = home->findChild<PactoraDetailScreen*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat()->stepHandlers()->stepBar()->actionButton(); }));
    chat()->context().setShowQuickReplies(true);
    chat()->composer()->quickReplies()->pin(1);
    chat()->composer()->typingIndicator()->setUsers(
        {{QStringLiteral("fpvking"), QDateTime::currentDateTime()}});
    // The foot's rows settle one event after another: wait for every row to
    // be whole, each starting where the one above ends.
    const auto wholeRow = [](QWidget* row) {
        return row->height() >= (row->hasHeightForWidth() ? row->heightForWidth(row->width())
                                                          : row->sizeHint().height());
    };
    const auto footSettled = [&] {
        int bottom = -1;
        for (int i = int(ChatTabView::Place::uploadProgress); i < ChatTabView::placeCount; ++i) {
            QWidget* row = chat()->context().place(ChatTabView::Place(i))->parentWidget();
            if (!row->isVisible()) continue;
            if (!wholeRow(row) || (bottom >= 0 && row->y() != bottom)) return false;
            bottom = row->geometry().bottom() + 1;
        }
        return bottom == chat()->height();
    };
    EXPECT_TRUE(QTest::qWaitFor(footSettled)) << "no foot row squeezed";

    QWidget* messages = chat()->findChild<QWidget*>(QStringLiteral("chat_message_area"));
    ASSERT_TRUE(messages);
    EXPECT_GE(messages->height(), 200);

    ImminentStepActionBar* card = chat()->stepHandlers()->stepBar();
    ZuvaButton* pay = card->actionButton();
    EXPECT_EQ(pay->label(), QStringLiteral("Pay Now"));
    EXPECT_TRUE((QRegion(pay->boxRect()) - pay->visibleRegion()).isEmpty()) << "the whole button";
    QWidget* hit = window->childAt(pay->mapTo(window.get(), pay->boxRect().center()));
    EXPECT_TRUE(hit == pay || pay->isAncestorOf(hit)) << "the button takes the click";
    // The card's headline beside the button, not under it.
    for (QWidget* part : card->bar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part == pay || !part->isVisible()) continue;
        EXPECT_FALSE(part->geometry().intersects(pay->geometry()));
        if (part->hasHeightForWidth()) {
            EXPECT_GE(part->height(), part->heightForWidth(part->width()));
        }
    }

    // What folds away: the strip (the card names the step), the agreed total
    // (into the header's menu) and the chat's delete row (the header's
    // delete button does the same).
    EXPECT_FALSE(room->header()->strip()->isVisible());
    EXPECT_FALSE(chat()->stepHandlers()->agreedPriceBar()->isVisible());
    ASSERT_TRUE(room->foldedMenuButton());
    EXPECT_TRUE(room->foldedMenuButton()->isVisible());
    EXPECT_TRUE(room->participantDeleteButton()->isVisible());
    auto* deleteRow = chat()->findChild<QWidget*>(QStringLiteral("chat_delete_row"));
    EXPECT_TRUE(!deleteRow || !deleteRow->isVisible());

    // Every row of the foot whole, each starting where the one above ends.
    int bottom = messages->geometry().bottom() + 1;
    for (int i = int(ChatTabView::Place::uploadProgress); i < ChatTabView::placeCount; ++i) {
        QWidget* row = chat()->context().place(ChatTabView::Place(i))->parentWidget();
        if (!row->isVisible()) continue;
        EXPECT_EQ(row->y(), bottom) << i;
        EXPECT_TRUE(wholeRow(row)) << i;
        bottom = row->geometry().bottom() + 1;
    }
    EXPECT_EQ(bottom, chat()->height());

    // A taller window brings the full room back.
    window->resize(1280, 820);
    flush();
    EXPECT_TRUE(room->header()->strip()->isVisible());
    EXPECT_TRUE(chat()->stepHandlers()->agreedPriceBar()->isVisible());
    EXPECT_FALSE(room->foldedMenuButton()->isVisible());
}

// The composer has the keys; a click on anything in the room that takes no
// text leaves them there: "thanks" and Return send the message.
TEST_F(KeysInRoom, EveryClickThatIsNotOnAFieldLeavesTheKeysWithTheComposer) {
    ChatTabView* view = openRoom(60);
    auto* room = home->findChild<PactoraDetailScreen*>();
    ASSERT_TRUE(room);
    TimelineListView* list = view->dealTimeline()->list();
    QWidget* composer = view->composer()->input()->editor();
    const auto at = [](QWidget* widget, QPoint point) { return std::pair{widget, point}; };
    const auto centre = [&](QWidget* widget) { return at(widget, widget->rect().center()); };
    const struct {
        const char* what;
        std::function<std::pair<QWidget*, QPoint>()> target;
    } clicks[] = {
        {"the pinned bar", [&] { return centre(view->dealTimeline()->pinnedBar()); }},
        {"the jump to the newest",
         [&] {
             list->verticalScrollBar()->setValue(0);
             auto* jump = view->findChild<QWidget*>(QStringLiteral("chat_jump_to_newest"));
             EXPECT_TRUE(QTest::qWaitFor([&] { return jump->isVisible(); }));
             return centre(jump);
         }},
        {"a header button", [&] { return centre(room->muteButton()); }},
        {"the step strip, its sheet closed", [&] { return centre(room->header()->strip()); }},
        {"the step strip's header", [&] { return centre(room->header()->paneHeader()); }},
        {"a message",
         [&] {
             const QModelIndex newest = list->model()->index(list->model()->rowCount() - 1, 0);
             return at(list->viewport(), list->visualRect(newest).center());
         }},
    };
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.what);
        composer->setFocus();
        ASSERT_TRUE(composer->hasFocus());
        const auto [widget, point] = c.target();
        ASSERT_TRUE(widget && widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        flush();
        if (host->openCount() > 0) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        }
        const qsizetype before = sends();
        typeIntoFocus(QStringLiteral("thanks"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return sends() == before + 1; })) << "sent";
        EXPECT_TRUE(view->context().messageController()->text().isEmpty());
        EXPECT_TRUE(composer->hasFocus());
    }
}

// A chat of two messages: they sit by the composer, and a click on the free
// room above them leaves the keys with the composer.
TEST_F(KeysInRoom, AShortChatSitsByTheComposerAndItsFreeRoomTakesNoKeys) {
    ChatTabView* view = openRoom(2);
    TimelineListView* list = view->dealTimeline()->list();
    QWidget* composer = view->composer()->input()->editor();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QRect newest = list->visualRect(list->model()->index(1, 0));
        return newest.bottom() == list->viewport()->height() - 1;
    }));
    const QPoint top =
        list->viewport()->mapTo(list, list->visualRect(list->model()->index(0, 0)).topLeft());
    EXPECT_GT(top.y(), list->height() / 2) << "the free room above the messages";

    composer->setFocus();
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() / 2, 10));
    flush();
    const qsizetype before = sends();
    typeIntoFocus(QStringLiteral("thanks"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sends() == before + 1; }));
    EXPECT_TRUE(composer->hasFocus());
}
