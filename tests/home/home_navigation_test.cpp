#include "data/models/market_listing.h"
#include "features/market/providers/market_provider.h"
#include "home/home_fixture.h"
#include "support/console_capture.h"

namespace vornex::test {
namespace {

using firestore::Map;

constexpr QByteArrayView listingPath = "api/v7/market/listings/L1";

class HomeNavigation : public HomeScreenTest {
protected:
    bool prewarmed(const QString& paID) {
        return container->exists(pactoraGroupProvider(paID)) &&
               container->exists(pactoraMessagesProvider(paID));
    }
    // A foreground push with a notification, and the user's tap on it.
    void tapNotificationFor(const QString& paID) {
        const QVariantMap data{{"type", "new_message"}, {"paID", paID}};
        messaging.deliverForeground({"m-" + paID, data, firebase::RemoteNotification{"PA", "Hi"}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !localNotifications.shown().empty(); }));
        ASSERT_TRUE(localNotifications.tap(localNotifications.shown().back().id));
        clock.advance(std::chrono::milliseconds(100));
        flush();
    }
    // A data push in the foreground; pushes reach the screen in their order.
    void push(const QVariantMap& data) {
        messaging.deliverForeground({"push", data, std::nullopt});
    }
};

TEST_F(HomeNavigation, ADealLinkOrANotificationTapPrewarmsTheDealAndSelectsIt) {
    mount();
    chooseOnRail(3);
    deliver("/pactora/41");
    EXPECT_TRUE(prewarmed("41"));
    EXPECT_EQ(home->selectedTab(), 1);
    EXPECT_EQ(selectedDeal(), "41");

    chooseOnRail(1);
    click(action("home_search_toggle"));
    chooseOnRail(0);
    tapNotificationFor("42");
    EXPECT_TRUE(prewarmed("42"));
    EXPECT_EQ(home->selectedTab(), 1);
    EXPECT_EQ(selectedDeal(), "42");
}

TEST_F(HomeNavigation, ADealIdThatIsNotDecimalDigitsIsIgnoredWhateverItsSource) {
    mount();
    for (const char* id : {"12ab", "", " 7", "../users/uid-1", "٤٢"}) {
        SCOPED_TRACE(id);
        notifications->onOpenPactora(QString::fromUtf8(id));
        EXPECT_EQ(home->selectedTab(), 0);
        EXPECT_EQ(selectedDeal(), std::nullopt);
        EXPECT_FALSE(prewarmed(QString::fromUtf8(id)));
    }
    notifications->onShowPactorasTab();
    EXPECT_EQ(home->selectedTab(), 1);
}

TEST_F(HomeNavigation, AListingLinkOpensTheListingOrShowsTheReplysError) {
    struct Case {
        const char* name;
        FakeReply reply;
        const char* snackBar;
    };
    const Case cases[] = {
        {"refused with a text", FakeReply::json(200, {{"e", "Listing removed"}}),
         "Listing removed"},
        {"unknown", FakeReply::json(404, {{"error", "gone"}}), "Listing not found"},
        {"dropped", FakeReply::drop(), nullptr},
    };
    signInAndSettle();
    mount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseOnRail(2);
        host->clearSnackBars();
        backend.on("PATCH", listingPath.toByteArray(), {c.reply});
        const qsizetype before = backend.requestsTo("PATCH", listingPath.toByteArray()).size();
        deliver("/listing/L1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
        if (c.snackBar) {
            EXPECT_EQ(snackBar(), c.snackBar);
        }
        EXPECT_EQ(home->selectedTab(), 2) << "stays on the current tab";
        EXPECT_EQ(topPage(), "HomeScreen");
        const auto sent = backend.requestsTo("PATCH", listingPath.toByteArray());
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back().json(), Json({{"uid", "uid-1"}})) << "the signed-in user's id";
    }

    backend.on("PATCH", listingPath.toByteArray(),
               {FakeReply::json(200, {{"_id", "L1"}, {"name", "Quad frame"}, {"e", nullptr}})});
    deliver("/listing/L1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return topPage() == "MarketListingDetailScreen"; }));
    EXPECT_EQ(home->selectedTab(), 0);
    const QVariant listing = navigator->currentPage()->property("listing");
    ASSERT_TRUE(listing.canConvert<MarketListing>());
    EXPECT_EQ(listing.value<MarketListing>().id, "L1");
}

TEST_F(HomeNavigation, AListingLinkWithNobodySignedInAsksNothing) {
    mount();
    deliver("/listing/L1");
    flush();
    EXPECT_TRUE(backend.requestsTo("PATCH", listingPath.toByteArray()).isEmpty());
    EXPECT_EQ(topPage(), "HomeScreen");
}

TEST_F(HomeNavigation, TheOtherLinksOpenTheirScreensWithTheirArguments) {
    struct Case {
        const char* path;
        const char* page;
        const char* property;
        const char* value;
        int tab;  // the tab selected under the page
    };
    const Case cases[] = {
        {"/auction/A-9", "AuctionDetailScreen", "auctionId", "A-9", 0},
        {"/sellerstore/hawk-store", "SellerStoreScreen", "slug", "hawk-store", 0},
        {"/reviews/hawk-store", "ReviewScreen", "slug", "hawk-store", 0},
        {"/profile/asha", "PilotProfileScreen", "slug", "asha", 2},
        {"/SkyPilot", "PilotProfileScreen", "slug", "SkyPilot", 2},
        {"/post/p-17", "NewsfeedPostScreen", "postId", "p-17", 2},
    };
    mount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        navigator->popToRoot();
        chooseOnRail(2);
        deliver(QString::fromLatin1(c.path));
        EXPECT_EQ(topPage(), c.page);
        EXPECT_EQ(navigator->currentPage()->property(c.property).toString(), c.value);
        EXPECT_EQ(home->selectedTab(), c.tab);
    }

    // A review link knows only the slug: the call sign and the rated id go empty.
    navigator->popToRoot();
    deliver(QStringLiteral("/reviews/hawk-store"));
    const QWidget* review = navigator->currentPage();
    EXPECT_EQ(review->objectName(), "ReviewScreen");
    for (const char* property : {"callSign", "ratedID"}) {
        EXPECT_EQ(review->property(property).metaType(), QMetaType::fromType<QString>());
        EXPECT_TRUE(review->property(property).toString().isEmpty()) << property;
    }
}

TEST_F(HomeNavigation, OnceTheScreenIsGoneLinksQueueAgainAndCallbacksDoNothing) {
    mount();
    unmount();
    deliver("/pactora/5");
    deliver("/auction/A-1");
    EXPECT_EQ(links.pendingLinks(), 2);
    notifications->onOpenPactora(QStringLiteral("6"));
    notifications->onShowPactorasTab();
    EXPECT_EQ(selectedDeal(), std::nullopt);
    EXPECT_EQ(navigator->depth(), 0);

    // The next home screen gets them, the deal first.
    mount();
    EXPECT_EQ(links.pendingLinks(), 0);
    EXPECT_EQ(selectedDeal(), "5");
    EXPECT_EQ(topPage(), "AuctionDetailScreen");
}

TEST_F(HomeNavigation, PushedDealsReloadTheLiveListAndNewMessagesAreLogged) {
    ConsoleCapture console;
    int dealLists = 0;
    container->overrideWith(pactorasProvider, [&dealLists](Ref&) {
        ++dealLists;
        return std::make_unique<PactorasListNotifier>();
    });
    signInAndSettle();
    liveDeal(1);
    mount();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return container->read(pactorasProvider).pactoras.size() == 1; }));
    ASSERT_EQ(dealLists, 1);

    const auto logged = [&](const char* line) {
        return QTest::qWaitFor([&] { return console.lines.contains(QString::fromLatin1(line)); });
    };
    push({{"type", "new_pactora"}});
    push({{"type", "other"}, {"paID", "1"}});
    push({{"type", "new_message"}, {"paID", "42"}});
    ASSERT_TRUE(logged("New message in Pactora: 42"));
    EXPECT_EQ(dealLists, 1) << "nothing without a deal id or of another type";

    push({{"type", "new_pactora"}, {"paID", "2"}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dealLists == 2; }));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return container->read(pactorasProvider).pactoras.size() == 1; }));

    unmount();
    Recorder<QVariantMap> stream(notifications->messageStream());
    push({{"type", "new_pactora"}, {"paID", "3"}});
    push({{"type", "new_message"}, {"paID", "43"}});
    stream.at(2);
    EXPECT_EQ(dealLists, 2);
    EXPECT_FALSE(console.lines.contains("New message in Pactora: 43"));
}

TEST_F(HomeNavigation, AfterTheFirstFrameTheChatsTheOpenDealsAndTheMarketUserStart) {
    signInAndSettle();
    liveDeal(1);
    mount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !container->read(chatProvider).isLoading; }));
    EXPECT_TRUE(container->read(activePaListProvider).started);
    EXPECT_EQ(container->notifier(marketProvider).userId, "uid-1");
    // The live deal list runs and warms its pictures for the home screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preloads.empty(); }));
    EXPECT_EQ(preloads.back().context, home.data());
}

TEST_F(HomeNavigation, PresenceFollowsTheLifecycleWhileSignedIn) {
    const auto online = [this] { return document().data.at("isOnline"); };
    const auto presenceWrites = [this] { return events.count("write users/uid-1"); };
    signInAndSettle();
    mount();
    events.clear();

    lifecycle.handleApplicationState(Qt::ApplicationHidden);
    flush();
    EXPECT_EQ(presenceWrites(), 0) << "hidden changes nothing";

    lifecycle.handleApplicationState(Qt::ApplicationActive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenceWrites() == 1; }));
    EXPECT_EQ(online(), firestore::Value(true));

    // On the desktop a window losing the focus makes the application inactive.
    lifecycle.handleApplicationState(Qt::ApplicationInactive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenceWrites() == 2; }));
    EXPECT_EQ(online(), firestore::Value(false));

    lifecycle.handleApplicationState(Qt::ApplicationActive);
    lifecycle.handleApplicationState(Qt::ApplicationSuspended);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenceWrites() == 4; }));
    EXPECT_EQ(online(), firestore::Value(false));
    lifecycle.handleApplicationState(Qt::ApplicationActive);
    lifecycle.handleQuit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenceWrites() == 6; }));
    EXPECT_EQ(online(), firestore::Value(false));
}

TEST_F(HomeNavigation, PresenceIsLeftAloneWhileNobodyIsSignedIn) {
    mount();
    lifecycle.handleApplicationState(Qt::ApplicationActive);
    lifecycle.handleApplicationState(Qt::ApplicationInactive);
    flush();
    EXPECT_EQ(events.count("write users/uid-1"), 0);
}

}  // namespace
}  // namespace vornex::test
