#include "core/navigation/screen_table.h"
#include "core/providers/user_scoped_providers.h"
#include "features/market/auction_screens.h"
#include "features/market/auctions/providers/pending_auctions_provider.h"
#include "features/market/auctions/screens/auction_winner_screen.h"
#include "features/market/auctions/widgets/pending_auctions_banner.h"
#include "market/wallet_fixture.h"

namespace vornex::test {
namespace {

using firestore::Map;

QDateTime at(qint64 minutes) {
    return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + minutes * 60'000);
}

// The signed-in user's status documents and the auction documents in the
// local store, followed by the pending actions.
class PendingAuctionsTest : public WalletTest {
protected:
    void SetUp() override {
        WalletTest::SetUp();
        container->overrideWith(pendingAuctionsFirestoreProvider, [this](Ref&) {
            return static_cast<firestore::FirebaseFirestore*>(&firestore);
        });
        registerAuctionScreens(ScreenTable::shared());
    }

    // An ended auction's status document of the user; `fields` add or replace.
    void status(const QString& id, const char* role, Map fields = {},
                const QString& uid = QStringLiteral("uid-1")) {
        Map doc{{"role", role}, {"auctionName", "Auction " + id}, {"status", "ended"}};
        for (auto& [key, value] : fields) doc[key] = value;
        firestore.serverSet("user_auction_status/" + uid + "/auctions/" + id, std::move(doc));
    }
    void auction(const QString& id, Map fields = {{"listingType", "sell"}}) {
        firestore.serverSet("auctions/" + id, std::move(fields));
    }
    PendingAuctionsState state() { return container->read(pendingAuctionsProvider); }
    QStringList ids() {
        QStringList found;
        for (const PendingAuction& item : state().items) found << item.auctionId;
        return found;
    }
    // Until the query's and the documents' snapshots have gone through.
    void settle() {
        for (int i = 0; i < 4; ++i) flush();
    }
    Subscription follow() {
        Subscription kept = keep(pendingAuctionsProvider);
        settle();
        return kept;
    }

    LogCapture logs;
};

TEST_F(PendingAuctionsTest, OnlyEndedAuctionsWaitingForTheUserAreKeptNewestFirst) {
    signIn();
    const std::pair<const char*, Map> cases[] = {
        {"textDismissed",
         {{"dismissed", "true"}, {"updatedAt", firestore::Timestamp::fromDateTime(at(9))}}},
        {"dismissed", {{"dismissed", true}}},
        {"revealed",
         {{"transactionStatus", "info_revealed"},
          {"updatedAt", at(8).toString(Qt::ISODateWithMs)}}},
        {"initiated",
         {{"transactionStatus", "pactora_initiated"},
          {"updatedAt", firestore::Timestamp::fromDateTime(at(7))}}},
        {"undated", {}},
        {"completed", {{"transactionStatus", "completed"}}},
        {"adminPending", {{"transactionStatus", "pending_admin_confirmation"}}},
        {"weird", {{"transactionStatus", "weird"}}},
        {"defaulted", {{"transactionStatus", "defaulted"}}},
        {"running", {{"status", "active"}}},
        {"bidder", {{"role", "bidder"}}},
        {"oddDate", {{"updatedAt", 12}}},
    };
    for (const auto& [id, fields] : cases) {
        status(QString::fromLatin1(id), "winner", fields);
        auction(QString::fromLatin1(id));
    }
    const Subscription kept = follow();
    EXPECT_EQ(ids().mid(0, 3), (QStringList{"textDismissed", "revealed", "initiated"}));
    EXPECT_EQ(ids().size(), 5);
    EXPECT_TRUE(ids().contains("undated") && ids().contains("oddDate"));
    EXPECT_FALSE(state().loading);
    EXPECT_EQ(firestore.documentListenerCount(), 5);

    // The next snapshot drops a settled auction and stops following its document.
    status("revealed", "winner", {{"transactionStatus", "direct_confirmed"}});
    settle();
    EXPECT_FALSE(ids().contains("revealed"));
    EXPECT_EQ(firestore.documentListenerCount(), 4);
    EXPECT_EQ(firestore.queryListenerCount(), 1);
}

TEST_F(PendingAuctionsTest, DocumentsOfTheWrongKindAreLeftOutAndLogged) {
    signIn();
    status("good", "winner");
    auction("good", {{"listingType", "sell"}, {"winningBid", 2500}, {"buyNowPAID", 77.0}});
    status("badName", "winner", {{"auctionName", 5}});
    auction("badName");
    status("badAuction", "winner");
    auction("badAuction", {{"winningBid", "lots"}});
    const Subscription kept = follow();
    ASSERT_EQ(ids(), QStringList{"good"});
    const PendingAuction item = state().items.first();
    EXPECT_EQ(item.winningBid, 2500.0);
    EXPECT_EQ(item.buyNowPAID, 77);
    EXPECT_TRUE(logs.lines.contains("[PendingAuctions] status document skipped"));
    EXPECT_TRUE(logs.lines.contains("[PendingAuctions] auction document skipped"));

    // A refused auction listener leaves the item as it was.
    firestore.injectFailure({.path = "auctions/good",
                             .operations = firestore::LocalFirestore::InjectedFailure::Listen,
                             .code = "permission-denied",
                             .message = "Missing or insufficient permissions."});
    settle();
    EXPECT_EQ(ids(), QStringList{"good"});
    EXPECT_TRUE(logs.lines.contains("[PendingAuctions] auction listener failed"));
}

TEST_F(PendingAuctionsTest, TheRoleFollowsTheListingTypeAndAMissingAuctionAppearsLater) {
    signIn();
    status("wanted", "lister");
    auction("wanted", {{"listingType", "buy"}});
    status("later", "winner", {{"updatedAt", firestore::Timestamp::fromDateTime(at(1))}});
    const Subscription kept = follow();
    ASSERT_EQ(ids(), QStringList{"wanted"});
    EXPECT_EQ(state().items[0].role, "buyer") << "the lister of a buy auction buys";
    EXPECT_EQ(PendingAuctionsBanner::textFor(state().items), "Complete your won auction");

    auction("later", {{"listingType", "buy"}});
    settle();
    ASSERT_EQ(ids(), (QStringList{"later", "wanted"}));
    EXPECT_EQ(state().items[0].role, "seller") << "the winner of a buy auction sells";
    EXPECT_EQ(determineAuctionRole("winner", "sell"), "buyer");
    EXPECT_EQ(determineAuctionRole("lister", "sell"), "seller");
    EXPECT_EQ(PendingAuctionsBanner::textFor({state().items[0]}), "Complete your sold auction");
}

TEST_F(PendingAuctionsTest, TheSessionDecidesWhatIsFollowed) {
    std::vector<PendingAuctionsState> states;
    const Subscription recorded = record(pendingAuctionsProvider, states);
    settle();
    EXPECT_EQ(states.back(), PendingAuctionsState::idle());
    EXPECT_EQ(firestore.queryListenerCount(), 0);

    status("a1", "winner");
    auction("a1");
    status("b1", "winner", {}, "uid-2");
    auction("b1");
    signIn();
    settle();
    EXPECT_EQ(ids(), QStringList{"a1"});
    // Another field of the session does not start again.
    const size_t before = states.size();
    UserModel renamed = *container->read(authProvider).user;
    renamed.callSign = QStringLiteral("NEWSIGN");
    container->notifier(authProvider).setState({.user = renamed});
    settle();
    EXPECT_EQ(states.size(), before);

    // Another user starts empty and loading, never with the last one's items.
    signIn(QStringLiteral("uid-2"));
    settle();
    EXPECT_EQ(states[before], PendingAuctionsState::starting());
    EXPECT_EQ(ids(), QStringList{"b1"});

    container->notifier(authProvider).setState({});
    settle();
    EXPECT_EQ(state(), PendingAuctionsState::idle());
    EXPECT_EQ(firestore.queryListenerCount(), 0);
    EXPECT_EQ(firestore.documentListenerCount(), 0);
}

TEST_F(PendingAuctionsTest, SignOutsResetAndAFailedQueryShowsNothing) {
    EXPECT_TRUE(UserScopedProviders::instance().isFilled(UserScopedSlot::pendingAuctionsProvider));
    signIn();
    status("a1", "winner");
    auction("a1");
    {
        const Subscription kept = follow();
        EXPECT_EQ(firestore.documentListenerCount(), 1);
    }
    container->invalidate(pendingAuctionsProvider);
    settle();
    EXPECT_EQ(firestore.queryListenerCount(), 0);
    EXPECT_EQ(firestore.documentListenerCount(), 0);

    firestore.injectFailure({.path = "user_auction_status/uid-1/auctions",
                             .operations = firestore::LocalFirestore::InjectedFailure::Listen,
                             .code = "failed-precondition",
                             .message = "The query requires an index."});
    const Subscription kept = follow();
    EXPECT_TRUE(state().items.isEmpty());
    EXPECT_FALSE(state().loading);
    ASSERT_TRUE(state().error.has_value());
    EXPECT_TRUE(state().error->contains("requires an index"));
}

TEST_F(PendingAuctionsTest, TimestampsAndDealNumbersOfAnyKind) {
    using N = PendingAuctionsNotifier;
    const firestore::Value stamp = firestore::Timestamp::fromDateTime(at(3));
    EXPECT_EQ(N::parseTimestamp(&stamp), at(3));
    const firestore::Value iso = QStringLiteral("2025-03-05T14:07:09.250Z");
    ASSERT_TRUE(N::parseTimestamp(&iso));
    EXPECT_EQ(N::parseTimestamp(&iso)->toMSecsSinceEpoch(), 1741183629250);
    for (const firestore::Value& none :
         {firestore::Value(QStringLiteral("yesterday")), firestore::Value(12), firestore::Value()})
        EXPECT_FALSE(N::parseTimestamp(&none));
    EXPECT_FALSE(N::parseTimestamp(nullptr));

    const std::pair<firestore::Value, std::optional<qint64>> numbers[] = {
        {qint64(1081), 1081},
        {1081.0, 1081},
        {1081.5, std::nullopt},
        {"1081", std::nullopt},
        {firestore::Value(), std::nullopt},
    };
    for (const auto& [value, expected] : numbers) EXPECT_EQ(N::dealNumber(&value), expected);
}

// The banner in a page of the window, over the sign-in's items.
class PendingBannerTest : public PendingAuctionsTest {
protected:
    PendingAuctionsBanner* showBanner() {
        showRoot();
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        QWidget* made = ScreenTable::shared().pendingAuctionsBanner(*container);
        EXPECT_EQ(made->objectName(), "PendingAuctionsBanner");
        column->addWidget(made);
        column->addStretch(1);
        navigator->push(page);
        settle();
        return qobject_cast<PendingAuctionsBanner*>(made);
    }
};

TEST_F(PendingBannerTest, ItSaysHowManyWaitAndOpensTheNewest) {
    signIn();
    PendingAuctionsBanner* banner = showBanner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isVisible()) << "nothing waits";

    status("old", "winner", {{"updatedAt", firestore::Timestamp::fromDateTime(at(1))}});
    auction("old", {{"listingType", "sell"}, {"winningBid", 1500.0}});
    status("undated", "lister");
    auction("undated");
    settle();
    ASSERT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), "2 auctions need your action");
    click(banner->strip());
    auto* winner = qobject_cast<AuctionWinnerScreen*>(navigator->currentPage());
    ASSERT_TRUE(winner) << topPage().toStdString();
    EXPECT_EQ(winner->objectName(), "AuctionWinnerScreen");
    navigator->pop();

    status("third", "winner", {{"updatedAt", firestore::Timestamp::fromDateTime(at(5))}});
    auction("third", {{"listingType", "sell"}, {"buyNowPending", true}, {"buyNowPAID", 1081}});
    settle();
    EXPECT_EQ(banner->text(), "3 auctions need your action");
    banner->strip()->setFocus();
    QTest::keyClick(banner->strip(), Qt::Key_Return);
    flush();
    EXPECT_EQ(topPage(), "PactoraDetailScreen");
    EXPECT_EQ(navigator->currentPage()->property("paID"), "1081");
    EXPECT_EQ(navigator->currentPage()->property("embedded"), false);
    navigator->pop();

    // Pending without a deal number: the winner page, with no bid as 0.
    auction("third", {{"listingType", "sell"}, {"buyNowPending", true}});
    settle();
    click(banner->strip());
    EXPECT_TRUE(qobject_cast<AuctionWinnerScreen*>(navigator->currentPage()));
}

TEST_F(PendingBannerTest, TheWinnerPageKnowsTheUsersSideOfTheAuction) {
    signIn();
    PendingAuctionsBanner* banner = showBanner();
    ASSERT_TRUE(banner);
    status("sold", "lister");
    auction("sold", {{"listingType", "sell"}, {"winningBid", 1500.0}});
    settle();
    ASSERT_EQ(banner->text(), "Complete your sold auction");
    click(banner->strip());
    auto* page = qobject_cast<AuctionWinnerScreen*>(navigator->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->party(), (AuctionWinnerScreen::Party{.role = "seller", .isLister = true}));
    EXPECT_EQ(page->title(), "Auction Ended") << "not \"You Won!\"";
    navigator->pop();

    status("wanted", "winner", {{"updatedAt", firestore::Timestamp::fromDateTime(at(1))}});
    auction("wanted", {{"listingType", "buy"}});
    settle();
    click(banner->strip());
    page = qobject_cast<AuctionWinnerScreen*>(navigator->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->party(), (AuctionWinnerScreen::Party{.role = "seller", .isLister = false}));
    EXPECT_EQ(page->title(), "You Won!");
}

}  // namespace
}  // namespace vornex::test
