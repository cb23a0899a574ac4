#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <limits>

#include "core/theme/app_theme.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/auction_screens.h"
#include "features/market/auctions/screens/auction_detail_screen.h"
#include "features/market/auctions/screens/buy_now_checkout_screen.h"
#include "features/market/auctions/widgets/auction_detail_parts.h"
#include "features/market/auctions/widgets/auction_status_badge.h"
#include "features/market/auctions/widgets/bid_history_list.h"
#include "features/market/auctions/widgets/place_bid_sheet.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/widgets/market_detail_skeleton.h"
#include "market/auction_detail_fixture.h"

namespace vornex::test {
namespace {

// The page of auction "a1", as the screen table builds it, over a root page.
class AuctionDetailScreenTest : public AuctionDetailTest {
protected:
    void SetUp() override {
        AuctionDetailTest::SetUp();
        registerAuctionScreens(ScreenTable::shared());
        auto* root = new QWidget;
        root->setObjectName(QStringLiteral("root"));
        navigator->push(root);
        window->show();
        QApplication::setActiveWindow(window.get());
        flush();
    }

    // Opens the page; waits until the load gave `bids` bids (none: does not wait).
    AuctionDetailScreen* open(std::optional<qsizetype> bids = 2) {
        QWidget* made = ScreenTable::shared().auctionDetail(*container, id);
        page = qobject_cast<AuctionDetailScreen*>(made);
        EXPECT_TRUE(page);
        EXPECT_EQ(made->objectName(), "AuctionDetailScreen");
        EXPECT_EQ(made->property("auctionId").toString(), "a1");
        const qsizetype before = sent("GET", bidsPath).size();
        navigator->push(made);
        if (bids) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return sent("GET", bidsPath).size() > before && detail().bids.size() == *bids &&
                       page->currentPage() == page->auctionPage();
            }));
            flush();
        }
        return page;
    }
    QString shown(const char* name) const {
        auto* text = page->findChild<ZuvaText*>(QString::fromLatin1(name));
        return text && text->isVisibleTo(page) ? text->text() : QStringLiteral("(hidden)");
    }
    bool barShown() const { return page->bottomBar()->isVisibleTo(page); }

    QPointer<AuctionDetailScreen> page;
};

TEST_F(AuctionDetailScreenTest, SignedOutNothingIsAskedAndTheSkeletonStays) {
    open(std::nullopt);
    flush();
    flush();
    EXPECT_EQ(page->currentPage(), page->loadingPage());
    EXPECT_TRUE(page->skeleton()->isVisible());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(AuctionDetailScreenTest, AFailedLoadShowsTheErrorViewWhoseRetryLoadsAgain) {
    signIn();
    backend.on("GET", listingPath.toByteArray(),
               {FakeReply::json(500, {}), FakeReply::json(200, {{"listing", listing()}})});
    backend.on("GET", bidsPath.toByteArray(), {FakeReply::json(200, bids())});
    open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentPage() == page->errorPage(); }));
    ASSERT_TRUE(page->errorState());
    EXPECT_FALSE(page->errorState()->isOffline());
    click(page->errorState()->retryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentPage() == page->auctionPage(); }));
    EXPECT_EQ(sent("GET", listingPath).size(), 2);
}

TEST_F(AuctionDetailScreenTest, TheStatusDecidesTheCountdownTheBarAndTheWithdrawButton) {
    signIn();
    answer(listing({{"status", "scheduled"}}));
    open();
    EXPECT_EQ(page->statusBadge()->status(), AuctionStatus::scheduled);
    EXPECT_FALSE(page->countdown());
    EXPECT_FALSE(barShown());
    navigator->pop();
    flush();

    answer(listing({{"endDate", iso(-60).toStdString()}}));
    open();
    ASSERT_TRUE(page->countdown());
    EXPECT_EQ(page->countdown()->text(), "Ended");
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(page->withdrawButton());
    navigator->pop();
    flush();

    answer(listing());
    open();
    ASSERT_TRUE(page->countdown());
    EXPECT_NE(page->countdown()->text(), "Ended");
    EXPECT_TRUE(barShown());
    EXPECT_EQ(page->placeBidButton()->label(), "Place Bid");
    EXPECT_FALSE(page->buyNowPlace()->isVisibleTo(page)) << "no buy-now price";
    ASSERT_TRUE(page->withdrawButton());
    EXPECT_EQ(shown("auctionWithdrawNote"),
              "You are not the highest bidder. You can withdraw your bid if eligible.");

    // The end passes while the page is open.
    clock.advance(std::chrono::seconds(3601));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !barShown(); }));
    EXPECT_FALSE(page->withdrawButton());
    EXPECT_EQ(page->countdown()->text(), "Ended");
}

TEST_F(AuctionDetailScreenTest, TheBuyNowButtonOpensTheCheckoutAndBothFollowTheLiveDocument) {
    signIn();
    answer(listing({{"buyNowPrice", 30000.75}, {"buyNowAvailable", true}}));
    open();
    ASSERT_TRUE(page->buyNowPlace()->isVisibleTo(page));
    ZuvaButton* buyNow = page->buyNowButton();
    EXPECT_EQ(buyNow->label(), "Buy ₹30000");
    EXPECT_NEAR(buyNow->width(), page->placeBidButton()->width(), 1);
    ASSERT_TRUE(buyNow->isEnabled());

    click(buyNow);
    auto* checkout = qobject_cast<BuyNowCheckoutScreen*>(navigator->currentPage());
    ASSERT_TRUE(checkout);
    EXPECT_TRUE(checkout->isAvailable());
    EXPECT_FALSE(checkout->soldNotice()->isVisibleTo(checkout));

    // Sold while the buyer looks at the checkout: both pages say so at once.
    live({{"buyNowPending", true}});
    flush();
    EXPECT_FALSE(checkout->isAvailable());
    EXPECT_TRUE(checkout->soldNotice()->isVisibleTo(checkout));
    EXPECT_EQ(checkout->submitButton()->label(), "Item sold");
    EXPECT_FALSE(checkout->submitButton()->isEnabled());
    EXPECT_FALSE(buyNow->isEnabled());
}

TEST_F(AuctionDetailScreenTest, ThePricePanelReadsTheStartingPriceOrTheCurrentBid) {
    signIn();
    answer(listing({{"currentBid", nullptr},
                    {"startingPrice", 1999.6},
                    {"bidCount", 0},
                    {"minIncrement", 49.5},
                    {"buyNowPrice", 25000.4}}),
           {{"bids", Json::array()}});
    open(0);
    EXPECT_EQ(shown("auctionPriceLabel"), "Starting Price");
    EXPECT_EQ(shown("auctionPrice"), "₹2000");
    EXPECT_EQ(shown("auctionBidCount"), "No bids yet");
    EXPECT_EQ(shown("auctionIncrement"), "Min increment: ₹50");
    EXPECT_EQ(shown("auctionBuyNowPrice"), "₹25000");
    EXPECT_EQ(shown("auctionName"), "Nazgul F5");

    // A live change updates the same widgets in place, the scroll position kept.
    QScrollBar* scroll = page->scrollArea()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    const int position = scroll->value();
    ASSERT_GT(position, 0);
    EXPECT_EQ(page->headerCollapse(), 1.0);
    ZuvaText* price = page->findChild<ZuvaText*>(QStringLiteral("auctionPrice"));
    live({{"currentBid", 12345}, {"bidCount", 1}});
    flush();
    EXPECT_EQ(shown("auctionPriceLabel"), "Current Bid");
    EXPECT_EQ(shown("auctionPrice"), "₹12345");
    EXPECT_EQ(shown("auctionBidCount"), "1 bid");
    EXPECT_EQ(page->findChild<ZuvaText*>(QStringLiteral("auctionPrice")), price);
    EXPECT_EQ(scroll->value(), position);
}

// Amounts from the service beyond any rupee price: no wrapped number, and the
// withdrawal's wording follows.
TEST_F(AuctionDetailScreenTest, AmountsBeyondAnyPriceShowAsInvalid) {
    signIn();
    answer(listing({{"currentBid", 1e19},
                    {"startingPrice", 100},
                    {"bidCount", 1},
                    {"minIncrement", -1e300},
                    {"buyNowPrice", 9.3e18}}),
           {{"bids", Json::array()}});
    open(0);
    EXPECT_EQ(shown("auctionPriceLabel"), "Current Bid");
    EXPECT_EQ(shown("auctionPrice"), "Invalid amount");
    EXPECT_EQ(shown("auctionIncrement"), "Min increment: Invalid amount");
    EXPECT_EQ(shown("auctionBuyNowPrice"), "Invalid amount");

    live({{"currentBid", 1500.4}});
    flush();
    EXPECT_EQ(shown("auctionPrice"), "₹1500");

    // Nothing below ₹0 or past the service's largest amount is a price either.
    for (const double figure : {-1.0, -0.4, 1e9 + 1, 1e19, 1e300}) {
        live({{"currentBid", figure}});
        flush();
        EXPECT_EQ(shown("auctionPrice"), "Invalid amount") << figure;
    }
    live({{"currentBid", 1e9}});
    flush();
    EXPECT_EQ(shown("auctionPrice"), "₹1000000000");
}

// A buy-now price or an increment no price can be is named so, never glued to
// the sign ("Buy ₹-1", "₹Invalid amount"), and nothing is bought at it.
// (Not-a-number cannot come in the service's JSON; the money module's own
// table holds it.)
TEST_F(AuctionDetailScreenTest, TheBuyNowButtonAndTheIncrementLineShowOnlyAmounts) {
    signIn();
    const struct {
        Json figure;
        const char* button;
        const char* increment;
    } cases[] = {
        {-1.0, "Buy Invalid amount", "Min increment: Invalid amount"},
        {1e19, "Buy Invalid amount", "Min increment: Invalid amount"},
        {1e300, "Buy Invalid amount", "Min increment: Invalid amount"},
        {1299.99, "Buy ₹1299", "Min increment: ₹1300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure.dump());
        answer(listing(
            {{"buyNowPrice", c.figure}, {"minIncrement", c.figure}, {"buyNowAvailable", true}}));
        open();
        ZuvaButton* buyNow = page->buyNowButton();
        EXPECT_EQ(buyNow->label(), c.button);
        EXPECT_EQ(shown("auctionIncrement"), c.increment);
        const bool buys = c.figure.is_number() && c.figure.get<double>() == 1299.99;
        EXPECT_EQ(buyNow->isEnabled(), buys);
        click(buyNow);
        EXPECT_EQ(topPage(), buys ? "BuyNowCheckoutScreen" : "AuctionDetailScreen");
        while (topPage() != "root") {
            navigator->pop();
            flush();
        }
    }
}

TEST_F(AuctionDetailScreenTest, TheSellerCardShowsToTheListerAndAdministratorsOnly) {
    struct Case {
        const char* name;
        QString user;
        bool admin;
        QString title;  // empty: no card
        bool chevron;
    };
    const std::vector<Case> cases{
        {"lister", QStringLiteral("seller-1"), false, QStringLiteral("Your auction"), false},
        {"administrator", QStringLiteral("u1"), true, QStringLiteral("@RotorVik"), true},
        {"another member", QStringLiteral("u1"), false, {}, false},
    };
    answer(listing({{"seller_level", "Gold"}, {"vezazAzev", true}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        isAdmin = c.admin;
        container->invalidate(isAdminProvider);
        signIn(c.user);
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return c.title.isEmpty() ||
                   (page->sellerCard() && page->sellerCard()->isVisibleTo(page));
        }));
        auto* card = static_cast<AuctionSellerCard*>(page->sellerCard());
        if (c.title.isEmpty()) {
            EXPECT_FALSE(card && card->isVisibleTo(page));
        } else {
            EXPECT_EQ(card->title()->text(), c.title);
            EXPECT_EQ(card->hasChevron(), c.chevron);
            EXPECT_EQ(shown("auctionSellerLevel"), "Gold");
            EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("auctionSellerVerified")));
            page->scrollArea()->ensureWidgetVisible(card);
            click(card);
            flush();
            EXPECT_EQ(topPage(), "SellerStoreScreen");
            EXPECT_EQ(navigator->currentPage()->property("slug").toString(), "rotorvik");
            navigator->pop();
            flush();
        }
        navigator->pop();
        flush();
    }
}

TEST_F(AuctionDetailScreenTest, APlacedBidSaysSoAndThePriceWaitsForTheLiveDocument) {
    signIn();
    answer(listing());
    backend.on("POST", placePath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    open();
    click(page->placeBidButton());
    PlaceBidSheet* sheet = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sheet = qobject_cast<PlaceBidSheet*>(host->topOverlay());
        return sheet != nullptr;
    }));
    EXPECT_EQ(sheet->enteredAmount(), 1300);
    click(sheet->placeBidButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Bid placed successfully!"; }));
    EXPECT_EQ(host->currentSnackBar()->background(), appTheme(page).colorScheme.primary);
    // It sits above the bottom bar: Place Bid (and Buy) stay uncovered.
    const auto inWindow = [](const QWidget* w) {
        return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    };
    ASSERT_TRUE(page->bottomBar()->isVisible());
    const QRect toast = inWindow(host->currentSnackBar());
    EXPECT_FALSE(toast.intersects(inWindow(page->bottomBar())));
    EXPECT_FALSE(toast.intersects(inWindow(page->placeBidButton())));
    EXPECT_LE(inWindow(page->bottomBar()).top() - toast.bottom(), 24);
    const auto placed = sent("POST", placePath);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(parseJson(placed[0].body),
              (Json{{"auctionID", "a1"}, {"amount", 1300.0}, {"bidderID", "u1"}}));
    EXPECT_EQ(sent("GET", bidsPath).size(), 2);
    EXPECT_EQ(shown("auctionPrice"), "₹1200");
    live({{"currentBid", 1300}, {"bidCount", 3}});
    flush();
    EXPECT_EQ(shown("auctionPrice"), "₹1300");
}

// The bid field at the edges of what the service takes, over a current bid of
// 1200 with an increment of 100: what it shows, whether Place bid is offered
// (by the button or Enter), and the bid sent, if any.
TEST_F(AuctionDetailScreenTest, ABidPastTheServicesBoundSaysSoAndIsNeverSent) {
    const QString past = QStringLiteral("Bid cannot exceed ₹1,00,00,00,000");
    const QString low = QStringLiteral("Bid must be at least ₹1,300");
    const struct {
        const char* typed;
        const char* shown;
        QString message;
        std::optional<double> sent;
    } cases[] = {
        {"-1", "1", low, std::nullopt},  // the field takes digits only
        {"0", "0", low, std::nullopt},
        {"1000000001", "1,00,00,00,001", past, std::nullopt},
        {"99999999999", "99,99,99,99,999", past, std::nullopt},
        // Last: a bid placed makes its bidder the highest, and the page then
        // offers no further bid.
        {"1000000000", "1,00,00,00,000", {}, 1e9},
    };
    signIn();
    answer(listing());
    backend.on("POST", placePath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = sent("POST", placePath).size();
        click(page->placeBidButton());
        PlaceBidSheet* sheet = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            sheet = qobject_cast<PlaceBidSheet*>(host->topOverlay());
            return sheet != nullptr;
        }));
        QLineEdit* editor = sheet->amountField()->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        EXPECT_EQ(editor->text(), c.shown);
        EXPECT_EQ(sheet->formField()->showsError() ? sheet->formField()->supportText() : QString(),
                  c.message);
        EXPECT_EQ(sheet->placeBidButton()->isEnabled(), c.sent.has_value());
        if (c.sent) {
            click(sheet->placeBidButton());
            ASSERT_TRUE(QTest::qWaitFor([&] { return sent("POST", placePath).size() > before; }));
            EXPECT_EQ(sent("POST", placePath).back().json()["amount"], *c.sent);
        } else {
            QTest::keyClick(editor, Qt::Key_Return);
            click(sheet->placeBidButton());
            flush();
            EXPECT_EQ(host->topOverlay(), sheet) << "still open, nothing handed over";
            host->dismissTop();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !detail().isPlacingBid; }));
        EXPECT_EQ(sent("POST", placePath).size(), before + (c.sent ? 1 : 0));
    }
}

TEST_F(AuctionDetailScreenTest, ARefusedBidShowsTheErrorBox) {
    signIn();
    answer(listing());
    backend.on("POST", placePath.toByteArray(), {FakeReply::json(400, {{"error", "Bid too low"}})});
    open();
    EXPECT_FALSE(page->bidErrorBox());
    EXPECT_FALSE(await(notifier().placeBid(QStringLiteral("u1"), 1300)));
    flush();
    ASSERT_TRUE(page->bidErrorBox());
    EXPECT_EQ(shown("auctionBidErrorText"), "Bid too low");
}

TEST_F(AuctionDetailScreenTest, WithdrawingAsksFirstAndThenSaysSo) {
    signIn();
    answer(listing());
    backend.on("POST", withdrawPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    open();
    const auto dialog = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return host->topOverlay() &&
                   host->topOverlay()->objectName() == QStringLiteral("withdrawDialog");
        }));
        flush();
        return host->topOverlay();
    };
    click(page->withdrawButton());
    QWidget* asked = dialog();
    EXPECT_EQ(asked->findChild<ZuvaText*>(QStringLiteral("withdrawDialogTitle"))->text(),
              "Withdraw bid?");
    EXPECT_EQ(asked->findChild<ZuvaText*>(QStringLiteral("withdrawDialogText"))->text(),
              "Withdraw your bid of ₹1100? This cannot be undone.");
    click(asked->findChild<ZuvaButton*>(QStringLiteral("withdrawDialogCancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    flush();
    EXPECT_TRUE(sent("POST", withdrawPath).isEmpty());

    click(page->withdrawButton());
    click(dialog()->findChild<ZuvaButton*>(QStringLiteral("withdrawDialogConfirm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Bid withdrawn"; }));
    const auto sentOnce = sent("POST", withdrawPath);
    ASSERT_EQ(sentOnce.size(), 1);
    EXPECT_EQ(parseJson(sentOnce[0].body),
              (Json{{"auctionID", "a1"}, {"auctionBidID", "b1"}, {"userID", "u1"}}));
    EXPECT_EQ(sent("GET", listingPath).size(), 2);
}

TEST_F(AuctionDetailScreenTest, ClosingThePageEndsTheLiveDocument) {
    signIn();
    answer(listing());
    open();
    EXPECT_EQ(firestore.documentListenerCount(), 1);
    navigator->pop();
    flush();
    flush();
    EXPECT_EQ(firestore.documentListenerCount(), 0);
}

}  // namespace
}  // namespace vornex::test
