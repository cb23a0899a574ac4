#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QVariantAnimation>

#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_pane_header.h"
#include "core/widgets/zuva/zuva_text.h"
#include "deal_room_fixture.h"
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"
#include "features/pactoras/widgets/room/pactora_mute_button.h"
#include "platform/json/json.h"

using namespace vornex;
using namespace vornex::test;
using firestore::List;
using firestore::Map;
using Shown = PactoraDetailScreen::Shown;

namespace {

QCoro::Task<std::optional<QString>> answerRole(std::optional<QString> role) {
    co_return role;
}

QCoro::Task<std::optional<QString>> refuseRole() {
    throw std::runtime_error("role lookup failed");
    co_return std::nullopt;
}

const Map callSigns{{"buyerCallSign", "skyhawk"},
                    {"sellerCallSign", "fpvking"},
                    {"productTitle", "DJI Mini 4 Pro"},
                    {"productPrice", 1500}};

Map with(Map fields, const Map& more) {
    for (const auto& [key, value] : more) fields[key] = value;
    return fields;
}

}  // namespace

TEST_F(DealRoomTest, ALoadingRoomShowsThePlaceholderDeal) {
    signInAndSettle();
    // A deal whose document never answers stays loading.
    StreamController<std::optional<PactoraGroup>> never;
    container->overrideWith(pactoraGroupProvider,
                            [&](Ref&, const QString&) { return never.stream(); });
    PactoraDetailScreen* room = open(QStringLiteral("12ab"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->objectName(), QStringLiteral("PactoraDetailScreen"));
    EXPECT_EQ(room->property("paID").toString(), QStringLiteral("12ab"));
    EXPECT_TRUE(room->property("embedded").toBool());
    EXPECT_EQ(room->shown(), Shown::loading);
    ZuvaPaneHeader* pane = room->header()->paneHeader();
    EXPECT_EQ(pane->shownTitle(), QStringLiteral("Loading..."));
    EXPECT_EQ(pane->shownSubtitle(), QStringLiteral("Loading... ↔ Loading... · PA 0"));
    ZuvaPaStrip* strip = room->header()->strip();
    EXPECT_EQ(strip->numberText(), QStringLiteral("PA 0"));
    EXPECT_EQ(strip->stepText(), QStringLiteral("GROUP CREATED"));
    EXPECT_EQ(strip->countText(), QStringLiteral("1 / 11"));
    // Nothing acts on the placeholder.
    EXPECT_EQ(room->controls(),
              dealControls(room->chatView()->context().deal(), std::nullopt, false, false));
    EXPECT_FALSE(room->controls().stepBarTurn);
}

TEST_F(DealRoomTest, AFailingDealOffersARetryAndAMissingOneIsNotFound) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    firestore.injectFailure(
        {QStringLiteral("pactora_groups/1042"), firestore::LocalFirestore::InjectedFailure::Listen,
         QStringLiteral("unavailable"), QStringLiteral("SocketException: Connection refused")});
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->shown() == Shown::failure; }));
    ASSERT_TRUE(room->errorState());
    EXPECT_TRUE(room->errorState()->isOffline());
    EXPECT_EQ(room->errorState()->title(), QStringLiteral("You're offline"));
    EXPECT_FALSE(room->errorState()->isCompact());

    firestore.clearInjectedFailures();
    const int listening = firestore.documentListenerCount();
    click(room->errorState()->retryButton());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return firestore.documentListenerCount() == listening + 1; }));
    ASSERT_TRUE(showsLiveDeal(room));
    EXPECT_EQ(room->header()->paneHeader()->shownTitle(), QStringLiteral("DJI Mini 4 Pro"));

    // Gone: the room says so and stays.
    firestore.serverDelete(QStringLiteral("pactora_groups/1042"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->shown() == Shown::notFound; }));
    QWidget* notFound = room->notFoundView();
    ASSERT_TRUE(notFound && notFound->isVisible());
    EXPECT_EQ(notFound->findChild<ZuvaText*>(QStringLiteral("deal_room_not_found_title"))->text(),
              QStringLiteral("Pactora not found"));
    EXPECT_EQ(notFound->findChild<ZuvaText*>(QStringLiteral("deal_room_not_found_body"))->text(),
              QStringLiteral("This transaction may have been deleted."));
    EXPECT_EQ(navigator->currentPage(), room);
}

TEST_F(DealRoomTest, TheFirstKnownRoleStaysForTheRoomsLife) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    int lookups = 0;
    container->overrideWith(userRoleInPactoraProvider, [&](Ref&, const QString&) {
        return ++lookups == 1 ? answerRole(QStringLiteral("buyer")) : refuseRole();
    });
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(showsLiveDeal(room));
    ASSERT_EQ(room->role(), QStringLiteral("buyer"));
    container->invalidate(userRoleInPactoraProvider(QStringLiteral("1042")));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return container->read(userRoleInPactoraProvider(QStringLiteral("1042"))).hasError();
    }));
    settle();
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(room->role(), QStringLiteral("buyer"));
    EXPECT_EQ(room->header()->paneHeader()->shownSubtitle(), QStringLiteral("fpvking · PA 1042"));
    EXPECT_TRUE(room->controls().participantDelete);
}

TEST_F(DealRoomTest, ARoleThatNeverComesLeavesTheDealReadOnly) {
    signInAndSettle();
    liveDeal(1042, with(callSigns, {{"step", 3}}));
    container->overrideWith(userRoleInPactoraProvider,
                            [](Ref&, const QString&) { return answerRole(std::nullopt); });
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(showsLiveDeal(room));
    EXPECT_EQ(room->role(), std::nullopt);
    EXPECT_EQ(room->controls(),
              dealControls(room->chatView()->context().deal(), std::nullopt, false, true));
    EXPECT_FALSE(room->chatView()->context().userTurn());
    EXPECT_EQ(room->header()->paneHeader()->shownSubtitle(),
              QStringLiteral("skyhawk ↔ fpvking · PA 1042"));
}

TEST_F(DealRoomTest, TheHeaderOfEachSetting) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    PactoraDetailScreen* embedded = open(QStringLiteral("1042"), true);
    ASSERT_TRUE(showsLiveDeal(embedded));
    ASSERT_TRUE(QTest::qWaitFor([&] { return embedded->role().has_value(); }));
    ZuvaPaneHeader* pane = embedded->header()->paneHeader();
    EXPECT_TRUE(pane->hasAccentLine());
    EXPECT_FALSE(pane->backButton());
    EXPECT_EQ(embedded->header()->thumb()->size(), QSize(32, 32));
    EXPECT_EQ(pane->leading(), embedded->header()->thumb());
    EXPECT_EQ(pane->shownSubtitle(), QStringLiteral("fpvking · PA 1042"));
    EXPECT_EQ(embedded->header()->strip()->fields().amountText, QStringLiteral("₹ 1500"));
    EXPECT_TRUE(embedded->header()->strip()->focusPolicy() & Qt::TabFocus);
    navigator->pop();
    settle();

    PactoraDetailScreen* page = open(QStringLiteral("1042"), false);
    ASSERT_TRUE(showsLiveDeal(page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->role().has_value(); }));
    EXPECT_EQ(navigator->currentPage(), page);  // no frame around it
    pane = page->header()->paneHeader();
    EXPECT_FALSE(pane->hasAccentLine());
    EXPECT_EQ(page->header()->thumb()->size(), QSize(36, 36));
    EXPECT_EQ(pane->shownSubtitle(), QStringLiteral("fpvking"));
    ZuvaIconButton* back = pane->backButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back"));
    const int depth = navigator->depth();
    click(back);
    settle();
    EXPECT_EQ(navigator->depth(), depth - 1);
}

TEST_F(DealRoomTest, ALiveChangeUpdatesTheRoomInPlaceAndCelebratesOneMilestoneAtATime) {
    signInAndSettle();
    liveDeal(1042, with(callSigns, {{"step", 5}}));
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(showsLiveDeal(room));
    settle();
    EXPECT_FALSE(room->celebration()) << "what happened before the room opened";
    QPointer<ChatTabView> chat = room->chatView();
    QPointer<CollapsiblePactoraHeader> header = room->header();
    chat->context().messageController()->setText(QStringLiteral("Packed?"));

    firestore.serverUpdate(QStringLiteral("pactora_groups/1042"), {{"step", 6}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->celebration() != nullptr; }));
    QPointer<ZuvaMilestoneCelebration> first = room->celebration();
    EXPECT_EQ(first->milestone().message, QStringLiteral("Step 6 of 11 complete"));
    EXPECT_EQ(first->objectName(), QStringLiteral("milestone_1"));
    EXPECT_EQ(first->parentWidget(),
              room->findChild<QWidget*>(QStringLiteral("deal_room_content")));
    EXPECT_EQ(room->chatView(), chat);
    EXPECT_EQ(room->header(), header);
    EXPECT_EQ(chat->context().deal().step, 6);
    EXPECT_EQ(chat->context().messageController()->text(), QStringLiteral("Packed?"));
    EXPECT_EQ(header->strip()->countText(), QStringLiteral("7 / 11"));

    // A second one replaces the first under a new key.
    firestore.serverUpdate(QStringLiteral("pactora_groups/1042"), {{"step", 7}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->milestoneSeq() == 2; }));
    EXPECT_TRUE(first.isNull());
    QPointer<ZuvaMilestoneCelebration> second = room->celebration();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->objectName(), QStringLiteral("milestone_2"));
    const auto celebrations = room->findChildren<QWidget*>(
        QRegularExpression(QStringLiteral("^milestone_")), Qt::FindChildrenRecursively);
    EXPECT_EQ(celebrations.size(), 1);

    // Its end clears it.
    auto* run = second->findChild<QVariantAnimation*>();
    ASSERT_TRUE(run);
    run->setCurrentTime(run->duration());
    EXPECT_FALSE(room->milestone());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }));
    EXPECT_EQ(chat->context().messageController()->text(), QStringLiteral("Packed?"));
}

TEST_F(DealRoomTest, TheMuteButtonAsksTheBackendAndFollowsTheDocument) {
    signInAndSettle();
    liveDeal(1042, with(callSigns, {{"mutedBy", List{"m1"}}}));
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(showsLiveDeal(room));
    PactoraMuteButton* mute = room->muteButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mute->isMuted(); }));
    EXPECT_EQ(mute->icon(), ZuvaIcons::mutedBell);
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Unmute notifications"));
    EXPECT_TRUE(mute->isEnabled());

    click(mute);
    EXPECT_FALSE(mute->isEnabled()) << "busy";
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Notifications unmuted"; }));
    ASSERT_EQ(sent("PATCH", mutePath).size(), 1);
    EXPECT_EQ(sent("PATCH", mutePath).front().json(), (Json{{"paID", 1042}, {"muted", false}}));
    EXPECT_TRUE(mute->isEnabled());
    EXPECT_EQ(mute->icon(), ZuvaIcons::mutedBell) << "until the document changes";

    firestore.serverUpdate(QStringLiteral("pactora_groups/1042"), {{"mutedBy", List{}}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mute->icon() == ZuvaIcons::ringingBell; }));
    EXPECT_EQ(mute->toolTip(), QStringLiteral("Mute notifications"));

    host->clearSnackBars();
    backend.on("PATCH", mutePath.toByteArray(), {FakeReply::json(500, {{"error", "down"}})});
    click(mute);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return snackBar() == "Could not update mute — please try again."; }));
    EXPECT_EQ(mute->icon(), ZuvaIcons::ringingBell);

    // Without a backend id there is nothing to mute for.
    AuthState signedIn = container->read(authProvider);
    UserModel user = *signedIn.user;
    user.mongoUserId.reset();
    signedIn.user = user;
    notifier().setState(signedIn);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mute->isEnabled(); }));
}

TEST_F(DealRoomTest, TheRoomIsMarkedRead500MsAfterItIsFirstShown) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    open(QStringLiteral("1042"));
    clock.advance(499ms);
    settle();
    EXPECT_TRUE(sent("PATCH", readPath).isEmpty());
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", readPath).size() == 1; }));
    EXPECT_EQ(sent("PATCH", readPath).front().json(), (Json{{"paID", 1042}, {"uid", "uid-1"}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.contains("✅ markPactoraRead completed"); }));
    clock.advance(10s);
    settle();
    EXPECT_EQ(sent("PATCH", readPath).size(), 1);
}

TEST_F(DealRoomTest, AMessageThatArrivesInTheOpenRoomIsRead) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(showsLiveDeal(room));
    clock.advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", readPath).size() == 1; }));

    // The other side's message counts for the user; the room reads it.
    // Returns once the room's deal holds the count.
    const auto unread = [&](int count) {
        firestore.serverUpdate(QStringLiteral("pactora_groups/1042"),
                               {{"unreadCounts", firestore::Map{{"uid-1", count}}}});
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const auto deal = container->read(pactoraGroupProvider(QStringLiteral("1042")));
            return deal.hasValue() && deal.value() &&
                   deal.value()->getUnreadCountFor(QStringLiteral("uid-1")) == count;
        }));
        settle();
    };
    unread(1);
    unread(2);
    clock.advance(499ms);
    settle();
    EXPECT_EQ(sent("PATCH", readPath).size(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", readPath).size() == 2; }))
        << "two arrivals in a moment, one mark";
    EXPECT_EQ(sent("PATCH", readPath).back().json(), (Json{{"paID", 1042}, {"uid", "uid-1"}}));
    unread(0);
    clock.advance(10s);
    settle();
    EXPECT_EQ(sent("PATCH", readPath).size(), 2) << "nothing left to read";

    // A room off screen leaves the count to the deal list.
    window->hide();
    unread(3);
    clock.advance(10s);
    settle();
    EXPECT_EQ(sent("PATCH", readPath).size(), 2);

    // Back on screen, what arrived meanwhile is read.
    window->show();
    settle();
    clock.advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", readPath).size() == 3; }));
}

TEST_F(DealRoomTest, WhatArrivesInTheRoomOnScreenIsNotCountedAndIsReadWhenUncovered) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    liveDeal(7, {{"unreadCounts", Map{{"uid-1", 2}}}});
    std::vector<qint64> counts;
    const Subscription badge = record(pactorasUnreadCountProvider, counts);
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(showsLiveDeal(room));
    clock.advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", readPath).size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts.back() == 2; }));

    // A reply while the user reads the room: the badge never counts it.
    counts.clear();
    firestore.serverUpdate(QStringLiteral("pactora_groups/1042"),
                           {{"unreadCounts", Map{{"uid-1", 1}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const PactorasState deals = container->read(pactorasProvider);
        return std::any_of(deals.pactoras.begin(), deals.pactoras.end(), [](const PactoraGroup& d) {
            return d.id == QLatin1String("1042") &&
                   d.getUnreadCountFor(QStringLiteral("uid-1")) == 1;
        });
    }));
    settle();
    for (const qint64 count : counts) EXPECT_EQ(count, 2) << "the badge flashed";

    // Another page over the room: the reply counts, and nothing marks it.
    navigator->push(new QWidget);
    settle();
    ASSERT_FALSE(room->isVisible());
    EXPECT_EQ(container->read(pactorasUnreadCountProvider), 3);
    clock.advance(10s);
    settle();
    EXPECT_EQ(sent("PATCH", readPath).size(), 1);

    // Back in the room, it is read a moment later.
    navigator->pop();
    settle();
    ASSERT_TRUE(room->isVisible());
    EXPECT_EQ(container->read(pactorasUnreadCountProvider), 2);
    clock.advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", readPath).size() == 2; }));
}

TEST_F(DealRoomTest, ARoomClosedBeforeItsMomentIsNotMarkedRead) {
    signInAndSettle();
    liveDeal(1042, callSigns);
    open(QStringLiteral("1042"));
    clock.advance(300ms);
    navigator->pop();
    settle();
    clock.advance(1s);
    // The join of the chat shows the requests have gone out by now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("POST", joinPath).size() == 1; }));
    settle();
    EXPECT_TRUE(sent("PATCH", readPath).isEmpty());
}

TEST_F(DealRoomTest, AfterADeleteTheNextDealIsSelectedOrThePageCloses) {
    signInAndSettle();
    const auto deals = [](std::initializer_list<int> numbers) {
        PactorasState state;
        for (int n : numbers) {
            PactoraGroup deal;
            deal.id = QString::number(n);
            deal.paID = n;
            state.pactoras.push_back(deal);
        }
        return state;
    };
    const struct {
        const char* name;
        PactorasState list;
        const char* removed;
        std::optional<QString> next;
    } cases[] = {
        {"the deal that takes its place", deals({1043, 1042, 1041}), "1042", "1041"},
        {"the new last one", deals({1043, 1042, 1041}), "1041", "1042"},
        {"none when nothing is left", deals({1042}), "1042", std::nullopt},
    };
    for (const auto& c : cases) {
        container->notifier(pactorasProvider).setState(c.list);
        container->notifier(selectedPactoraIdProvider).setState(QString::fromLatin1(c.removed));
        PactoraDetailScreen room(*container, QString::fromLatin1(c.removed), true);
        room.onAfterDelete();
        EXPECT_EQ(container->read(selectedPactoraIdProvider), c.next) << c.name;
    }

    PactoraDetailScreen* page = open(QStringLiteral("1042"), false);
    const int depth = navigator->depth();
    page->onAfterDelete();
    settle();
    EXPECT_EQ(navigator->depth(), depth - 1);
}

TEST_F(DealRoomTest, ACachedDealOffersNoActionUntilItsDocumentArrives) {
    signInAndSettle();
    auto deals = StreamController<std::optional<PactoraGroup>>::seeded();
    container->overrideWith(pactoraGroupProvider,
                            [&](Ref&, const QString&) { return deals.stream(); });
    container->overrideWith(userRoleInPactoraProvider, [](Ref&, const QString&) {
        return answerRole(QStringLiteral("seller"));
    });
    // An exchange at Party A's collateral, which the cache takes for a sale.
    PactoraGroup live;
    live.id = QStringLiteral("1042");
    live.paID = 1042;
    live.buyerMongoId = QStringLiteral("m-buyer");
    live.sellerMongoId = QStringLiteral("m1");
    live.buyerCallSign = QStringLiteral("skyhawk");
    live.sellerCallSign = QStringLiteral("fpvking");
    live.step = 2;
    live.isExchange = true;
    PactoraGroup cached = live;
    cached.isExchange = false;
    cached.fromCache = true;

    deals.add(cached);
    PactoraDetailScreen* room = open(QStringLiteral("1042"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->role() == QStringLiteral("seller"); }));
    settle();
    EXPECT_EQ(room->shown(), Shown::deal);
    QPointer<ChatTabView> chat = room->chatView();
    const DealControls offline = room->controls();
    EXPECT_FALSE(offline.stepBarTurn || offline.participantDelete || offline.chatDelete ||
                 offline.returnButton || offline.confirmPayment || offline.adminMenu);
    EXPECT_TRUE(offline.muteButton);
    EXPECT_FALSE(chat->context().userTurn());
    EXPECT_EQ(room->header()->strip()->countText(), QStringLiteral("3 / 11"));

    deals.add(live);
    ASSERT_TRUE(QTest::qWaitFor([&] { return room->controls().stepBarTurn; }));
    EXPECT_EQ(room->chatView(), chat);
    EXPECT_TRUE(chat->context().userTurn());
    EXPECT_TRUE(chat->context().controls().participantDelete);
    EXPECT_TRUE(chat->context().controls().chatDelete);
    EXPECT_EQ(room->header()->strip()->countText(), QStringLiteral("3 / 16"));
    EXPECT_EQ(room->header()->strip()->stepText(), QStringLiteral("PARTY A COLLATERAL"));
    settle();
    EXPECT_FALSE(room->celebration()) << "the first live deal only primes the milestones";
}
