#include <gtest/gtest.h>

#include "core/widgets/zuva/text_editing_controller.h"
#include "deal_room_fixture.h"
#include "deals_tab/deals_tab_fixture.h"
#include "features/pactoras/pactora_screens.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "features/pactoras/widgets/chat/chat_tab_view.h"
#include "home/home_fixture.h"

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->chatView()->deal().step == 2; }));
    QPointer<ChatTabView> chat = room->chatView();
    chat->messageController()->setText(QStringLiteral("Shipping tomorrow?"));

    firestore.serverUpdate(QStringLiteral("pactora_groups/1042"), {{"step", 3}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat && chat->deal().step == 3; }));
    EXPECT_EQ(shownRoom(), room);
    EXPECT_EQ(room->chatView(), chat);
    EXPECT_EQ(chat->messageController()->text(), QStringLiteral("Shipping tomorrow?"));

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
    chat()->messageController()->setText(QStringLiteral("Still available?"));

    chooseOnRail(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat() == nullptr; }));
    chooseOnRail(HomeScreen::dealsTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat() != nullptr; }));
    EXPECT_EQ(chat()->messageController()->text(), QStringLiteral("Still available?"));
}
