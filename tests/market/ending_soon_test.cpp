/*
 * Checks the auctions that end soon at three levels: the notifier that loads them, the texts and
 * sizes the carousel derives from an auction, and the carousel widget itself. The notifier tests
 * first watch the provider, since it is disposed when nothing listens, then script a reply, call
 * load and read the state. The widget test calls no load at first: placing the carousel and
 * signing in have to be enough. Held replies stop a load midway, so that the loading state or a
 * late answer can be observed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/market/browse/widgets/ending_soon_carousel.h"
#include "features/market/providers/ending_soon_provider.h"
#include "market/market_state_fixture.h"
#include "support/console_capture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

const QByteArray endingSoonPath = "api/v7/auctions/ending-soon";

// Sets the flag once the load is completely over, so a test can poll for the end of a load it
// didn't await. The flag must outlive the task, which holds a reference to it.
QCoro::Task<> loadThenMark(EndingSoonNotifier& notifier, bool& done) {
    co_await notifier.load();
    done = true;
}

class EndingSoon : public MarketStateTest {
protected:
    EndingSoonNotifier& notifier() { return container->notifier(endingSoonProvider); }
    EndingSoonState endingSoon() { return container->read(endingSoonProvider); }

    // Keeps the auto-disposed provider while the test looks at it.
    Subscription keep = Subscription();
    // The callback does nothing; the subscription itself is what keeps the provider and its state
    // alive. Call it before touching the notifier, or the state may be gone between two reads.
    void watch() {
        keep = container->watch(endingSoonProvider, [](const EndingSoonState&) {});
    }

    QStringList ids() {
        QStringList ids;
        for (const AuctionPublicView& auction : endingSoon().auctions) ids << auction.id;
        return ids;
    }
};

}  // namespace

TEST_F(EndingSoon, LoadPublishesTheRepliedAuctionsInOrderAndAsksWithTheUser) {
    watch();
    signIn();
    // A2 stands before A1, so an accidental sort by id would show.
    backend.on("GET", endingSoonPath,
               {FakeReply::json(200, {{"auctions", {auctionJson("A2"), auctionJson("A1")}}})});
    std::vector<EndingSoonState> states;
    const Subscription recording = record(endingSoonProvider, states);
    await(notifier().load());
    EXPECT_EQ(ids(), (QStringList{"A2", "A1"}));
    EXPECT_FALSE(endingSoon().isLoading);
    // A load publishes exactly two states, loading and then the result. On a first load the
    // loading state has no auctions yet.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(states[0].isLoading);
    EXPECT_TRUE(states[0].auctions.isEmpty());
    const QList<RecordedRequest> sent = backend.requestsTo("GET", endingSoonPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query, "uid=uid-1&limit=10&hoursRemaining=24");
}

TEST_F(EndingSoon, AnythingButAListLeavesNoAuctions) {
    watch();
    // The signed-out case has a perfectly good reply scripted, so its empty result comes from not
    // asking and not from a bad answer.
    const struct {
        const char* name;
        bool signedIn;
        FakeReply reply;
    } cases[] = {
        {"signed out", false, FakeReply::json(200, Json::array({auctionJson("A1")}))},
        {"failure", true, FakeReply::json(500, {{"error", "down"}})},
        {"not authenticated", true, FakeReply::json(401, {{"error", "Not authenticated"}})},
        {"network", true, FakeReply::drop()},
        {"no list", true, FakeReply::json(200, {{"auctions", "none"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Something shown before, which the failed load clears.
        notifier().setState({.auctions = {AuctionPublicView{.id = "old"}}});
        // The cases share one container, so each sets the auth state it needs instead of relying
        // on the case before.
        if (c.signedIn)
            signIn();
        else
            container->notifier(authProvider).setState({});
        const qsizetype before = backend.requestsTo("GET", endingSoonPath).size();
        backend.on("GET", endingSoonPath, {c.reply});
        await(notifier().load());
        // Compares the whole state with a fresh one: the old auction is gone, and neither a
        // loading flag nor other traces of the failure remain.
        EXPECT_EQ(endingSoon(), EndingSoonState{});
        EXPECT_EQ(backend.requestsTo("GET", endingSoonPath).size() - before, c.signedIn ? 1 : 0);
    }
}

TEST_F(EndingSoon, TheLoadStartedLastWinsAndAnUnreadableAuctionIsLeftOut) {
    watch();
    signIn();
    // The first load's reply is held until the second one has been applied.
    backend.on(
        "GET", endingSoonPath,
        {FakeReply::json(200, Json::array({auctionJson("OLD")})).held(),
         FakeReply::json(200, Json::array({auctionJson("A1"), auctionJson("BAD", {{"name", 5}}),
                                           auctionJson("A2")}))});
    ConsoleCapture console;
    bool firstDone = false;
    QCoro::Task<> first = loadThenMark(notifier(), firstDone);
    // The first load must have sent its request before the second starts, because the replies are
    // given out in order and the held one is meant for the first.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return backend.requestsTo("GET", endingSoonPath).size() == 1; }));
    // The second load finishes while the first still waits. BAD has a number for its name and is
    // dropped alone; its neighbours A1 and A2 stay.
    await(notifier().load());
    EXPECT_EQ(ids(), (QStringList{"A1", "A2"}));
    EXPECT_TRUE(console.lines.join(u'\n').contains(QStringLiteral("skipped unreadable auction")));

    // Now the first load gets its answer. It has to be ignored, or OLD would replace the newer
    // auctions.
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }));
    EXPECT_EQ(ids(), (QStringList{"A1", "A2"}));
    EXPECT_FALSE(endingSoon().isLoading);
}

TEST(EndingSoonCarouselTexts, CardsShowBidsAmountsAndPictureAsStored) {
    // No bids give an empty chip, and a single bid takes the singular.
    const struct {
        qint64 bids;
        const char* chip;
    } chips[] = {{0, ""}, {1, "1 bid"}, {12, "12 bids"}};
    for (const auto& c : chips) EXPECT_EQ(EndingSoonCarousel::_bidChipText(c.bids), c.chip);

    AuctionPublicView auction;
    // Amounts are grouped the Indian way, the last three digits and then pairs: 1234567.5 becomes
    // 12,34,567.50. Whole amounts have no decimals, others have two. 999.999 rounds up to 1,000.00
    // and keeps its decimals, as the stored amount was not whole.
    const struct {
        double amount;
        const char* text;
    } amounts[] = {{1500, "₹1,500"},        {150000.5, "₹1,50,000.50"},
                   {125000, "₹1,25,000"},   {1234567.5, "₹12,34,567.50"},
                   {999.999, "₹1,000.00"},  {0, "₹0"},
                   {1e20, "Invalid amount"}};
    for (const auto& c : amounts) {
        auction.startingPrice = c.amount;
        EXPECT_EQ(EndingSoonCarousel::cardViewOf(auction).amount, c.text) << c.amount;
    }

    auction.name = QStringLiteral("Goggles");
    // No bid is set yet, so the card falls back to the starting price and its label.
    auction.startingPrice = 1500;
    auction.imgURL = QStringLiteral("https://cdn.example.invalid/only.jpg");
    EndingSoonCarousel::CardView view = EndingSoonCarousel::cardViewOf(auction);
    EXPECT_EQ(view.amountLabel, "STARTING AT");
    EXPECT_EQ(view.amount, "₹1,500");
    EXPECT_TRUE(view.imageUrl.isEmpty());  // the gavel, not the imgURL

    // With a bid present the label and the amount both switch to it, and the first of the images
    // becomes the picture.
    auction.currentBid = 150000.5;
    auction.bidCount = 12;
    auction.images = QList<AuctionImage>{{"https://cdn.example.invalid/a.jpg"}, {"b.jpg"}};
    view = EndingSoonCarousel::cardViewOf(auction);
    EXPECT_EQ(view.amountLabel, "CURRENT BID");
    EXPECT_EQ(view.amount, "₹1,50,000.50");
    EXPECT_EQ(view.bidChip, "12 bids");
    EXPECT_EQ(view.imageUrl, "https://cdn.example.invalid/a.jpg");
    // The auction still has its bids, so these figures are read as the current bid. Negative, huge
    // and not-a-number values must give the fixed text and never a garbled amount.
    for (const double figure : {-1.0, 1e19, 1e300, std::nan("")}) {
        auction.currentBid = figure;
        EXPECT_EQ(EndingSoonCarousel::cardViewOf(auction).amount, "Invalid amount") << figure;
    }

    // The widths fit two fifths of the available width, kept between 140 and 200: 300 gives 120
    // and is raised to 140, 400 gives 160, 1000 gives 400 and is cut to 200. The heights fit three
    // quarters of the card width plus 90: 105 + 90 = 195 and 150 + 90 = 240.
    EXPECT_EQ(EndingSoonCarousel::cardWidth(300), 140);
    EXPECT_EQ(EndingSoonCarousel::stripHeight(140), 195);
    EXPECT_EQ(EndingSoonCarousel::cardWidth(1000), 200);
    EXPECT_EQ(EndingSoonCarousel::stripHeight(200), 240);
    EXPECT_EQ(EndingSoonCarousel::cardWidth(400), 160);
}

TEST_F(EndingSoon, CarouselLoadsWhenPlacedAndOnSignInAndHidesWithNothing) {
    // A good reply is ready even though nobody is signed in, so the empty carousel below can't be
    // blamed on the backend.
    backend.on("GET", endingSoonPath,
               {FakeReply::json(
                   200, Json::array({auctionJson("A1", {{"bidCount", 1}}), auctionJson("A2")}))});
    QWidget window;
    window.resize(1000, 600);
    // The window is the parent and deletes the carousel, so the plain pointer needs no cleanup.
    auto* carousel = new EndingSoonCarousel(*container, &window);
    window.show();
    // Signed out: the load, queued after the set-up, leaves nothing, and
    // nothing takes room.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(endingSoon().isLoading);
    EXPECT_EQ(carousel->sizeHint().height(), 0);
    EXPECT_EQ(carousel->cardCount(), 0);
    EXPECT_TRUE(backend.requestsTo("GET", endingSoonPath).isEmpty());

    // A sign-in fills it without anything else.
    backend.on("GET", endingSoonPath,
               {FakeReply::json(
                    200, Json::array({auctionJson("A1", {{"bidCount", 1}}), auctionJson("A2")}))
                    .held()});
    signIn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return carousel->isShowingLoader(); }));
    // The loader has a height of its own, 180, which differs from both the hidden strip and the
    // filled one.
    EXPECT_EQ(carousel->sizeHint().height(), 180);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return backend.requestsTo("GET", endingSoonPath).size() == 1; }));
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return carousel->cardCount() == 2; }));
    // The window is 1000 wide, so the cards are 200 wide and the strip is 240 high.
    EXPECT_EQ(carousel->sizeHint().height(), 240);
    EXPECT_EQ(carousel->shownCards()[0].bidChip, "1 bid");
    EXPECT_EQ(carousel->shownCards()[1].bidChip, "");

    // During a load the loader takes the old cards' place.
    backend.on("GET", endingSoonPath, {FakeReply::json(500, {{"error", "down"}}).held()});
    // Reloads with cards on show. The reply is held, so the loader can be seen before the failure
    // arrives.
    auto reload = notifier().load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return carousel->isShowingLoader(); }));
    EXPECT_EQ(carousel->cardCount(), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return backend.requestsTo("GET", endingSoonPath).size() == 2; }));
    backend.release();
    await(std::move(reload));
    // The failed reload leaves no auctions, and the carousel gives up its room again just as it
    // did when signed out.
    EXPECT_FALSE(carousel->isShowingLoader());
    EXPECT_EQ(carousel->sizeHint().height(), 0);
}
