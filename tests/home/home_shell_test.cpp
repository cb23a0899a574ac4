#include <QSignalSpy>
#include <algorithm>

#include "core/providers/quick_launch_provider.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "features/home/screens/pactoras_tab.h"
#include "home/home_fixture.h"

namespace vornex::test {
namespace {

using firestore::Map;

class HomeShell : public HomeScreenTest {
protected:
    ChatModel chat(const char* id, qint64 unread) {
        ChatModel c;
        c.id = QString::fromLatin1(id);
        c.unreadCount = unread;
        return c;
    }
    // The chat list's entry of a deal, as the chat list turns the deals into.
    ChatModel dealChat(int paID, qint64 unread) {
        ChatModel c = chat("pa", unread);
        c.id += QString::number(paID);
        c.isPactora = true;
        c.paID = QString::number(paID);
        return c;
    }
    void showChats(std::vector<ChatModel> chats) {
        ChatNotifier& notifier = container->notifier(chatProvider);
        notifier.setState(notifier.state().copyWith(std::move(chats)));
    }
    QString badge() const { return home->rail()->item(HomeScreen::dealsTab)->badgeText(); }
    TabReselectEvent reselect() { return container->read(tabReselectProvider); }
    void storeQuickLaunch(bool enabled, const char* destination) {
        auto stored = preferences();
        stored->setValue(quickLaunchEnabledKey, enabled);
        stored->setValue(quickLaunchDestinationKey, QString::fromLatin1(destination));
        stored->sync();
    }
};

TEST_F(HomeShell, TheBadgeCountsUnreadChatsAndTheDealsUnreadMessages) {
    struct Case {
        const char* name;
        std::vector<qint64> chatUnread;
        qint64 dealUnread;
        const char* badge;
    };
    const Case cases[] = {
        {"150 in all", {3, 0, 1}, 148, "99+"},
        {"exactly 99", {1}, 98, "99"},
        {"chats only", {4, 4, 0}, 0, "2"},
        {"nothing unread", {0}, 0, ""},
    };
    signInAndSettle();
    mount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChatModel> chats;
        for (qint64 unread : c.chatUnread) chats.push_back(chat("c", unread));
        showChats(chats);
        liveDeal(7, {{"unreadCounts", Map{{"uid-1", c.dealUnread}}}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return badge() == QString::fromLatin1(c.badge); }))
            << badge().toStdString();
    }
    // Both inputs are followed.
    liveDeal(7, {{"unreadCounts", Map{{"uid-1", qint64{5}}}}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return home->badgeCount() == 5; }));
    showChats({chat("a", 1), chat("b", 2)});
    EXPECT_EQ(home->badgeCount(), 7);
    EXPECT_EQ(badge(), "7");
}

// A step's action resets the deal list while the live list runs on for the
// deals tab's totals: the same unread state keeps showing the same number.
TEST_F(HomeShell, TheBadgeKeepsItsNumberWhenTheDealListIsReset) {
    signInAndSettle();
    mount();
    const Subscription live = keep(userPactorasStreamProvider);
    liveDeal(7, {{"unreadCounts", Map{{"uid-1", qint64{2}}}}});
    liveDeal(8, {{"unreadCounts", Map{{"uid-1", qint64{1}}}}});
    showChats({dealChat(7, 2), dealChat(8, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->badgeCount() == 5; }));

    container->invalidate(pactorasProvider);
    flush();
    EXPECT_EQ(home->badgeCount(), 5);
    clock.advance(std::chrono::seconds(30));
    flush();
    EXPECT_EQ(home->badgeCount(), 5);
    EXPECT_EQ(badge(), "5");
}

// What arrives in the deal whose room the user reads is never unread, not
// even until the room marks it read: neither half of the badge counts it.
TEST_F(HomeShell, AReplyInTheRoomOnScreenNeverCountsOnTheBadge) {
    signInAndSettle();
    mount();
    liveDeal(7);
    liveDeal(8, {{"unreadCounts", Map{{"uid-1", qint64{1}}}}});
    showChats({dealChat(7, 0), dealChat(8, 1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->badgeCount() == 2; }));
    std::vector<qint64> shown;
    const auto record = [&] { shown.push_back(home->badgeCount()); };
    container->notifier(shownPactoraRoomsProvider).roomShown(QStringLiteral("7"));
    record();

    // The reply reaches the chat list and the live deal, in either order.
    showChats({dealChat(7, 1), dealChat(8, 1)});
    record();
    liveDeal(7, {{"unreadCounts", Map{{"uid-1", qint64{1}}}}});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const PactorasState deals = container->read(pactorasProvider);
        return std::any_of(deals.pactoras.begin(), deals.pactoras.end(), [](const PactoraGroup& d) {
            return d.id == QLatin1String("7") && d.getUnreadCountFor(QStringLiteral("uid-1")) == 1;
        });
    }));
    record();
    for (const qint64 count : shown) EXPECT_EQ(count, 2) << "the badge counted the open room";

    // Off screen, the room's reply counts again.
    container->notifier(shownPactoraRoomsProvider).roomHidden(QStringLiteral("7"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return home->badgeCount() == 4; })) << home->badgeCount();
}

TEST_F(HomeShell, TheRailShowsFiveDestinationsAndOnlyTheSelectedTabsContent) {
    struct Case {
        int tab;
        const char* label;
        const char* content;
        bool appBar;
        const char* title;
    };
    const Case cases[] = {
        {0, "ZerudiZer", "ZerudiZerScreen", false, ""},
        {1, "Pactoras", "PactorasTab", true, "Pactoras"},
        {2, "Academy", "AcademyHubScreen", true, "Academy"},
        {3, "Airspace", "AirspaceMapScreen", false, ""},
        {4, "Newsfeed", "NewsfeedHubScreen", false, ""},
    };
    mount();
    ASSERT_EQ(home->rail()->count(), 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(home->rail()->item(c.tab)->item().label, c.label);
        QPointer<QWidget> previous = home->tabContent();
        chooseOnRail(c.tab);
        EXPECT_EQ(home->selectedTab(), c.tab);
        EXPECT_TRUE(home->rail()->item(c.tab)->isSelected());
        EXPECT_EQ(tabContent(), c.content);
        EXPECT_EQ(home->appBar()->isVisible(), c.appBar);
        if (c.appBar) {
            EXPECT_EQ(home->appBar()->title(), c.title);
        }
        flush();
        if (c.tab != 0) {
            EXPECT_TRUE(previous.isNull()) << "the previous tab's content is discarded";
        }
    }
    EXPECT_TRUE(home->findChildren<PactorasTab*>().isEmpty());
}

TEST_F(HomeShell, ChoosingTheSelectedTabPublishesAReselectEventWithTheNextCounter) {
    mount();
    QSignalSpy scrollsToTop(&home->dealsState(), &HomeDealsState::scrollToTopRequested);
    chooseOnRail(0);
    EXPECT_EQ(reselect(), (TabReselectEvent{0, 1}));
    chooseOnRail(4);
    EXPECT_EQ(reselect(), (TabReselectEvent{0, 1})) << "a change of tab is no reselection";
    chooseOnRail(4);
    EXPECT_EQ(reselect(), (TabReselectEvent{4, 2}));
    EXPECT_EQ(scrollsToTop.count(), 0);
    chooseOnRail(1);
    chooseOnRail(1);
    EXPECT_EQ(reselect(), (TabReselectEvent{1, 3}));
    EXPECT_EQ(scrollsToTop.count(), 1);
    EXPECT_EQ(home->selectedTab(), 1);
}

TEST_F(HomeShell, TheRailAndTheHubButtonAnswerTheKeyboard) {
    mount();
    ZuvaNavItem* academy = home->rail()->item(2);
    academy->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(academy->hasFocus());
    QTest::keyClick(academy, Qt::Key_Return);
    EXPECT_EQ(home->selectedTab(), 2);
    ZuvaNavItem* airspace = home->rail()->item(3);
    airspace->setFocus(Qt::TabFocusReason);
    QTest::keyClick(airspace, Qt::Key_Space);
    EXPECT_EQ(home->selectedTab(), 3);

    ZuvaCenterHubButton* hub = home->rail()->hubButton();
    EXPECT_EQ(hub->circleDiameter(), 48);
    EXPECT_EQ(hub->boxRect().size(), QSize(48, 48));
    EXPECT_EQ(hub->toolTip(), "Vornex hub");
    hub->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(hub->hasFocus());
    QTest::keyClick(hub, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hubSheet() != nullptr; }));
}

TEST_F(HomeShell, BackLeavesSearchThenReturnsToTheFirstTabThenIsLeftToTheNavigator) {
    struct Case {
        const char* name;
        int tab;
        bool search;
        int tabAfter;
    };
    const Case cases[] = {
        {"academy", 2, false, 0},
        {"deals searching", 1, true, 1},
        {"deals", 1, false, 0},
        {"newsfeed", 4, false, 0},
    };
    // Over another page, so that a back request left to the navigator pops the home screen.
    mount(/*overAnotherPage=*/true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseOnRail(c.tab);
        if (c.search) click(action("home_search_toggle"));
        EXPECT_FALSE(navigator->requestBack());
        EXPECT_EQ(home->selectedTab(), c.tabAfter);
        EXPECT_FALSE(home->searchMode());
        EXPECT_EQ(topPage(), "HomeScreen");
    }
    chooseOnRail(0);
    EXPECT_TRUE(navigator->requestBack());
    EXPECT_EQ(topPage(), "another page");
}

// On a desktop Esc dismisses: first the search, then the deal beside the
// list; it never switches the tab. Alt+Left and the mouse's back button
// make the back request, which goes to the first tab.
TEST_F(HomeShell, EscDismissesTheSearchThenTheSelectedDealAndOnlyBackSwitchesTheTab) {
    mount(/*overAnotherPage=*/true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    chooseOnRail(HomeScreen::dealsTab);
    container->notifier(selectedPactoraIdProvider).setState(QStringLiteral("1042"));
    click(action("home_search_toggle"));
    ASSERT_TRUE(searchField()->hasFocus());
    QTest::keyClicks(searchField(), "frame");

    QTest::keyClick(searchField(), Qt::Key_Escape);
    EXPECT_FALSE(home->searchMode());
    EXPECT_EQ(selectedDeal(), QStringLiteral("1042"));
    EXPECT_EQ(home->selectedTab(), HomeScreen::dealsTab);

    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                    Qt::Key_Escape);
    EXPECT_EQ(selectedDeal(), std::nullopt);
    EXPECT_EQ(home->selectedTab(), HomeScreen::dealsTab);

    // Nothing left to dismiss: Esc stays on the tab and does not leave the screen.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(home->selectedTab(), HomeScreen::dealsTab);
    EXPECT_EQ(topPage(), "HomeScreen");

    QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(home->selectedTab(), 0);
    EXPECT_EQ(topPage(), "HomeScreen");

    chooseOnRail(HomeScreen::academyTab);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(home->selectedTab(), HomeScreen::academyTab);
    QTest::mousePress(window.get(), Qt::BackButton);
    QTest::mouseRelease(window.get(), Qt::BackButton);
    EXPECT_EQ(home->selectedTab(), 0);
}

// Ctrl+W closes what is open above the home screen, and nothing else.
TEST_F(HomeShell, CtrlWClosesASheetOrAPushedPageButNeitherSearchNorTab) {
    mount();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    chooseOnRail(HomeScreen::academyTab);
    (void)home->openHubSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hubSheet() != nullptr; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("pushed page"));
    navigator->push(page);
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(topPage(), "HomeScreen");

    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(topPage(), "HomeScreen");
    EXPECT_EQ(home->selectedTab(), HomeScreen::academyTab);
}

TEST_F(HomeShell, EveryWayOutOfSearchModeClearsTheTextAndTheDealSearch) {
    struct Case {
        const char* name;
        std::function<void()> leave;
        int tabAfter;
    };
    const Case cases[] = {
        {"the toggle", [this] { click(action("home_search_toggle")); }, 1},
        {"back", [this] { navigator->requestBack(); }, 1},
        {"the rail", [this] { chooseOnRail(1); }, 1},
        {"the new-deal button", [this] { click(action("home_new_pactora")); }, 0},
    };
    mount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseOnRail(1);
        click(action("home_search_toggle"));
        ASSERT_TRUE(home->searchMode());
        ASSERT_TRUE(searchField()->isVisible());
        EXPECT_TRUE(searchField()->hasFocus()) << "focused at once";
        EXPECT_EQ(searchField()->placeholderText(), "Search chats...");
        EXPECT_EQ(action("home_search_toggle")->icon(), ZuvaIcons::close);
        QTest::keyClicks(searchField(), "quad");
        EXPECT_EQ(home->dealsState().searchText(), "quad");
        EXPECT_EQ(container->read(paSearchProvider).query, "quad");

        c.leave();
        EXPECT_EQ(home->selectedTab(), c.tabAfter);
        EXPECT_FALSE(home->searchMode());
        EXPECT_EQ(home->dealsState().searchText(), "");
        EXPECT_EQ(searchField()->text(), "");
        EXPECT_EQ(container->read(paSearchProvider), PaSearchState{});
        if (c.tabAfter == 1) {
            EXPECT_FALSE(searchField()->isVisible());
            EXPECT_EQ(home->appBar()->title(), "Pactoras");
            EXPECT_EQ(action("home_search_toggle")->icon(), ZuvaIcons::search);
        }
    }
}

TEST_F(HomeShell, LeavingTheDealsTabDuringASearchAndComingBackShowsNoSearch) {
    mount();
    chooseOnRail(1);
    click(action("home_search_toggle"));
    QTest::keyClicks(searchField(), "PA 4");
    chooseOnRail(3);
    chooseOnRail(1);
    EXPECT_FALSE(home->searchMode());
    EXPECT_FALSE(searchField()->isVisible());
    EXPECT_EQ(container->read(paSearchProvider).query, "");
    EXPECT_EQ(home->dealsState().searchText(), "");
}

TEST_F(HomeShell, ATapThatNothingElseTakesRemovesTheKeyboardFocus) {
    mount();
    chooseOnRail(1);
    click(action("home_search_toggle"));
    ASSERT_TRUE(searchField()->hasFocus());
    QTest::keyClicks(searchField(), "quad");
    // The rail's free space between its destinations and the hub button.
    HomeRail* rail = home->rail();
    QTest::mouseClick(rail, Qt::LeftButton, {}, QPoint(rail->width() / 2, rail->height() * 3 / 4));
    EXPECT_FALSE(searchField()->hasFocus());
    EXPECT_TRUE(home->searchMode()) << "only the focus goes";
    EXPECT_EQ(searchField()->text(), "quad");
}

TEST_F(HomeShell, ARepeatedTabRequestStillMovesTheScreen) {
    mount();
    HomeTabNotifier& tabs = container->notifier(homeTabIndexProvider);
    tabs.set(1);
    EXPECT_EQ(home->selectedTab(), 1);
    chooseOnRail(3);
    tabs.set(1);
    EXPECT_EQ(home->selectedTab(), 1) << "the same index again";
    tabs.set(7);
    EXPECT_EQ(home->selectedTab(), 4);
    tabs.set(-2);
    EXPECT_EQ(home->selectedTab(), 0);
}

TEST_F(HomeShell, AStoredQuickLaunchJumpsOnceAfterTheFirstFrame) {
    storeQuickLaunch(true, "academy");
    mount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return home->selectedTab() == 2; }));
    EXPECT_EQ(tabContent(), "AcademyHubScreen");
    QuickLaunchNotifier& quickLaunch = container->notifier(quickLaunchProvider);
    chooseOnRail(0);
    await(quickLaunch.setDestination(QuickLaunchDestination::pactoras));
    await(quickLaunch.setEnabled(false));
    await(quickLaunch.setEnabled(true));
    EXPECT_EQ(home->selectedTab(), 0) << "at most one jump per home screen";
}

TEST_F(HomeShell, QuickLaunchTurnedOnLaterJumpsOnceAndDestinationChangesDoNotMove) {
    mount();
    QuickLaunchNotifier& quickLaunch = container->notifier(quickLaunchProvider);
    flush();
    await(quickLaunch.setDestination(QuickLaunchDestination::academy));
    EXPECT_EQ(home->selectedTab(), 0) << "disabled settings change nothing";
    await(quickLaunch.setEnabled(true));
    EXPECT_EQ(home->selectedTab(), 2);
    chooseOnRail(3);
    await(quickLaunch.setDestination(QuickLaunchDestination::pactoras));
    EXPECT_EQ(home->selectedTab(), 3);
}

TEST_F(HomeShell, HubRequestsOpenTheSheetEachTimeAndATileClosesItBeforeOpening) {
    mount();
    HubOpenRequestNotifier& hub = container->notifier(hubOpenRequestProvider);
    hub.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    hub.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 2; }));

    HubSheet* sheet = hubSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width(), 460) << "at most 460 pixels wide";
    std::vector<QString> labels;
    for (HubTile* tile : sheet->tiles()) labels.push_back(tile->label());
    EXPECT_EQ(labels, (std::vector<QString>{"Profile", "Circuit League", "Theme Studio"}));
    auto* title = sheet->findChild<QWidget*>("hub_sheet_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->accessibleName(), "Vornex");

    // A tile closes its sheet first, then opens its screen.
    int overlaysWhenPushed = -1;
    const QMetaObject::Connection pushes = QObject::connect(
        navigator, &Navigator::stackChanged, [&] { overlaysWhenPushed = host->openCount(); });
    click(sheet->tiles()[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "LeaderboardScreen"; }));
    EXPECT_EQ(overlaysWhenPushed, 1);
    EXPECT_EQ(host->openCount(), 1) << "only the tapped sheet closed";
    host->dismissTop();
    flush();

    const struct {
        int tile;
        const char* page;
    } tiles[] = {{0, "ProfileScreen"}, {2, "ThemeStudioScreen"}};
    for (const auto& t : tiles) {
        navigator->popToRoot();
        FutureExtensions::logIgnored(home->openHubSheet(), "hub", LoggerService());
        ASSERT_TRUE(QTest::qWaitFor([&] { return hubSheet() != nullptr; }));
        click(hubSheet()->tiles()[t.tile]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return topPage() == t.page; })) << t.page;
        EXPECT_EQ(overlaysWhenPushed, 0);
    }
    QObject::disconnect(pushes);
}

TEST_F(HomeShell, AHubRequestAfterTheScreenIsGoneIsIgnored) {
    mount();
    unmount();
    container->notifier(hubOpenRequestProvider).request();
    flush();
    EXPECT_EQ(host->openCount(), 0);
}

TEST_F(HomeShell, TheAcademyBarOffersTheTutorAndTheLeagueAndAdminOnlyToAdministrators) {
    const auto tooltips = [this] {
        QStringList texts;
        for (const char* name : {"home_ai_tutor", "home_league", "home_admin"})
            if (ZuvaIconButton* button = action(name)) texts << button->toolTip();
        return texts;
    };
    signInToFirebase({{"mongoUserId", "m1"}});
    mount();
    chooseOnRail(2);
    flush();
    EXPECT_EQ(tooltips(), (QStringList{"AI Tutor", "Circuit League"}));
    click(action("home_ai_tutor"));
    EXPECT_EQ(topPage(), "AITutorScreen");
    navigator->popToRoot();
    click(action("home_league"));
    EXPECT_EQ(topPage(), "LeaderboardScreen");
    navigator->popToRoot();
    unmount();

    signInToFirebase({{"mongoUserId", "m1"}, {"role", "admin"}});
    container->invalidate(isAdminProvider);
    mount();
    chooseOnRail(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltips().size() == 3; }));
    EXPECT_EQ(tooltips(), (QStringList{"AI Tutor", "Circuit League", "Admin"}));
    click(action("home_admin"));
    EXPECT_EQ(topPage(), "AdminDashboardScreen");
}

}  // namespace
}  // namespace vornex::test
