/*
 * Drives the winner page of an ended auction against a fake backend and checks what it shows, what
 * it sends and where it leads. The fixture registers replies, pushes the page and waits until its
 * loader gives way; the tests then click real buttons and compare the recorded requests, the
 * visible texts and the snack bars. Replies have to be registered before the step that triggers
 * their request. An escrow deal first goes through the payout sheet, while a direct deal first
 * goes through a confirmation dialog. Who buys and who sells follows from the party passed to the
 * page and from the lister in the reply.
 */
#include <QScrollArea>

#include "core/config/app_config.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/market/auctions/screens/auction_winner_screen.h"
#include "market/wallet_fixture.h"

namespace vornex::test {
namespace {

const Json savedWallet{{"firstName", "Asha"}, {"lastName", "Rao"}, {"phone", "+91 98450"},
                       {"address", ""},       {"city", ""},        {"pinCode", ""}};

// A null lister leaves the key out of the reply altogether, rather than sending it as null, so the
// tests can show a page that knows nothing of the other side.
Json winnerReply(Json lister) {
    Json reply{{"success", true}, {"auctionID", "a1"}};
    if (!lister.is_null()) reply["lister"] = std::move(lister);
    return reply;
}

const Json seller{{"_id", "seller-7"},
                  {"callSign", "fpvking"},
                  {"phone", "+91 98765-43210"},
                  {"email", "king@vornex.test"}};

// The winner page of auction "a1" over a root page, or over the home screen.
class AuctionWinnerTest : public WalletTest {
protected:
    // The id at the end must match the "a1" that open() passes to the page, or the page's request
    // would miss the registered reply.
    static constexpr QByteArrayView winnerPath = "api/v7/auctions/winner/a1";
    static constexpr QByteArrayView newDealPath = "api/v7/pactora/new";
    static constexpr QByteArrayView directPath = "api/v7/auctions/mark-direct";

    // Loading and saving the payout details succeed by default. A test that needs a failing save
    // registers the same path again, and the later registration takes over.
    void SetUp() override {
        WalletTest::SetUp();
        backend.on("GET", walletPath.toByteArray(), {FakeReply::json(200, savedWallet)});
        backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    }

    // Registers the reply before the push, since the page asks for it on its own. A root page is
    // added only when the navigator is empty, so a test that wants the home screen below calls
    // mount() first. With the default party the user is the buyer and the lister the seller.
    AuctionWinnerScreen* open(double bid, const Json& reply = winnerReply(seller),
                              AuctionWinnerScreen::Party party = {}) {
        backend.on("GET", winnerPath.toByteArray(), {FakeReply::json(200, reply)});
        if (!navigator->currentPage()) showRoot();
        page = new AuctionWinnerScreen(*container, QStringLiteral("a1"),
                                       QStringLiteral("Quad \"frame\""), bid, party);
        navigator->push(page);
        awaitLoaded();
        return page;
    }
    // Loaded means that the loader is no longer the body, so an error view counts too and callers
    // check which one they got. This is a separate void function because ASSERT_TRUE cannot be
    // used in open(), which returns a value; a failure here ends only this helper, not the test.
    void awaitLoaded() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->currentBody() != page->loader(); }));
        flush();
    }
    // Collects the texts of one object name, skipping those hidden within the page.
    // isVisibleTo(page) judges visibility relative to the page, so it does not depend on whether
    // the page itself is on screen.
    QStringList texts(const char* name) const {
        QStringList found;
        for (auto* text : page->findChildren<ZuvaText*>(QString::fromLatin1(name)))
            if (text->isVisibleTo(page)) found << text->text();
        return found;
    }
    // Sees just the bar on show, not those queued behind it, and gives an empty string when there
    // is none.
    QString snackBar() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }
    // Opens the payout sheet from the escrow button and saves it, or dismisses
    // it; waits until it has closed unless the save is to fail.
    void escrow(bool save = true, bool closes = true) {
        click(page->pactoraButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() != nullptr; }));
        // The sheet can appear before the wallet details have arrived, so saving has to wait for
        // them as well.
        ASSERT_TRUE(QTest::qWaitFor([&] { return walletState().details.has_value(); }));
        flush();
        if (!save) {
            host->dismissTop();
        } else {
            click(sheet()->saveButton());
        }
        // With closes false this returns straight after the click, and the caller has to wait for
        // the outcome of the save.
        if (!closes) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        flush();
    }

    // Turns null once the page is destroyed, which lets a test wait for the page to go away
    // without touching freed memory.
    QPointer<AuctionWinnerScreen> page;
};

TEST_F(AuctionWinnerTest, ItLoadsTheSellersDetailsAndOffersRetryOnAFailure) {
    signIn();
    // Registered here instead of through open(), which sets up a single reply: the first request
    // fails and the one made by the retry button succeeds.
    backend.on("GET", winnerPath.toByteArray(),
               {FakeReply::json(400, {{"success", false}, {"error", ""}}),
                FakeReply::json(200, winnerReply(seller))});
    showRoot();
    page = new AuctionWinnerScreen(*container, QStringLiteral("a1"), QStringLiteral("Quad"), 10);
    navigator->push(page);
    EXPECT_EQ(page->title(), "You Won!");
    awaitLoaded();
    ASSERT_EQ(page->currentBody(), page->errorView());
    EXPECT_EQ(page->errorText(), "Failed to load info");
    const auto asked = sent("GET", winnerPath);
    // One request at this point shows that the page does not retry by itself.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query, "uid=uid-1");
    // awaitLoaded() takes any body but the loader as loaded, so it relies on the click bringing
    // the loader back; with the old error view still up it would return at once.
    click(page->retryButton());
    awaitLoaded();
    EXPECT_EQ(sent("GET", winnerPath).size(), 2);
    EXPECT_EQ(page->currentBody(), page->content());
    EXPECT_EQ(page->title(), "You Won!");
}

TEST_F(AuctionWinnerTest, TheContentShowsTheResultAndTheSellersContactsToCopy) {
    signIn();
    open(2499.6);
    // The amount is rounded to whole rupees: 2499.6 is shown as 2500, not cut to 2499.
    EXPECT_EQ(texts("winnerAmount"), QStringList{"₹2500"});
    EXPECT_EQ(texts("winnerAuction"), QStringList{"You won \"Quad \"frame\"\""});
    EXPECT_EQ(texts("winnerValue"),
              (QStringList{"@fpvking", "+91 98765-43210", "king@vornex.test"}));
    EXPECT_TRUE(page->whatsAppButton());
    // Searched inside the phone row, so the click cannot land on the copy button of another row.
    auto* copy = page->findChild<QWidget*>(QStringLiteral("winnerRow_Phone"))
                     ->findChild<ZuvaIconButton*>(QStringLiteral("winnerCopy"));
    click(copy);
    flush();
    EXPECT_EQ(clipboard.texts, QStringList{"+91 98765-43210"});
    EXPECT_EQ(snackBar(), "Copied!");
    navigator->pop();

    // Any kind of value as text; no call sign, an at sign alone; no phone, no WhatsApp.
    open(0, winnerReply({{"_id", "seller-7"}, {"phone", 9876543210LL}, {"email", nullptr}}));
    // The null email adds no value, so two remain, and the phone sent as a number appears as its
    // plain digits.
    EXPECT_EQ(texts("winnerValue"), (QStringList{"@", "9876543210"}));
    EXPECT_TRUE(texts("winnerAmount").isEmpty()) << "no amount for a bid of 0";
    navigator->pop();
    open(10, winnerReply(nullptr));
    EXPECT_TRUE(texts("winnerValue").isEmpty());
    EXPECT_FALSE(page->whatsAppButton());
    // Without a lister the contact heading goes too, and the next steps stay.
    EXPECT_EQ(texts("winnerHeading"), QStringList{"Next Steps"});
}

TEST_F(AuctionWinnerTest, TheEscrowPathNeedsSavedDetailsAndHandsTheDealToTheDealsTab) {
    signIn();
    // Puts the home screen at the bottom of the navigator, so that open() adds no root page and
    // the finished deal has a tab to land on.
    mount();
    open(2500);
    escrow(false);
    EXPECT_TRUE(sent("POST", newDealPath).isEmpty()) << "the sheet was dismissed";
    backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(500, {})});
    escrow(true, false);
    // Waits for the request first, because isSaving is also false before the save has begun. The
    // count of 1 also shows that the dismissed sheet saved nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("PATCH", walletPath).size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !walletState().isSaving; }));
    EXPECT_EQ(host->openCount(), 1) << "a failed save leaves the sheet open";
    host->dismissTop();
    flush();
    EXPECT_TRUE(sent("POST", newDealPath).isEmpty());

    backend.on("PATCH", walletPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});
    // The first attempt is refused and the second accepted, so the same page must still be usable
    // after a refusal.
    backend.on("POST", newDealPath.toByteArray(),
               {FakeReply::json(400, {{"error", "Already initiated"}}),
                FakeReply::json(200, {{"paID", 1077}})});
    escrow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Already initiated");
    EXPECT_TRUE(page->pactoraButton()->isEnabled());
    EXPECT_TRUE(page->directDealButton()->isEnabled());
    // The seller is the lister's _id from the reply, while buyer and initiator are both the
    // signed-in user.
    EXPECT_EQ(sent("POST", newDealPath)[0].json(), (Json{{"productID", "a1"},
                                                         {"buyerID", "uid-1"},
                                                         {"sellerID", "seller-7"},
                                                         {"initiatorID", "uid-1"},
                                                         {"appv", "34.0.0"},
                                                         {"price", 2500.0},
                                                         {"isExchange", false},
                                                         {"fromAuction", true},
                                                         {"auctionID", "a1"}}));

    escrow();
    // A depth of 1 means the winner page has left the navigator and just the home screen remains.
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }));
    EXPECT_EQ(navigator->currentPage(), home.data());
    EXPECT_EQ(home->selectedTab(), 1);
    // The numeric paID 1077 from the reply arrives at the deals tab as the text "1077".
    EXPECT_EQ(selectedDeal(), "1077");
}

TEST_F(AuctionWinnerTest, NoListerOrNoBidChangeTheRequest) {
    signIn();
    open(100, winnerReply(nullptr));
    // The sheet still opens and saves without a lister; the missing id shows up only afterwards,
    // as an error view in place of a request.
    escrow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentBody() == page->errorView(); }));
    EXPECT_EQ(page->errorText(), "Seller info unavailable");
    navigator->pop();
    open(100, winnerReply(nullptr), {.role = "seller"});
    escrow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->currentBody() == page->errorView(); }));
    EXPECT_EQ(page->errorText(), "Buyer info unavailable") << "the winner of a buy auction sells";
    navigator->pop();
    EXPECT_TRUE(sent("POST", newDealPath).isEmpty());

    // The reply is held back until release(), which keeps the request in flight long enough to
    // check the buttons. The sheet closes without waiting for it, so escrow() can still finish.
    backend.on("POST", newDealPath.toByteArray(), {FakeReply::json(500, {}).held()});
    open(0);
    escrow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent("POST", newDealPath).size() == 1; }));
    // One deal request at a time; the chat link stays usable.
    EXPECT_TRUE(page->isProcessing());
    EXPECT_FALSE(page->pactoraButton()->isEnabled());
    EXPECT_FALSE(page->directDealButton()->isEnabled());
    EXPECT_TRUE(page->whatsAppButton()->isEnabled());
    backend.release();
    const Json body = sent("POST", newDealPath)[0].json();
    // A bid of 0 leaves the price out of the request instead of sending 0; the auction id is sent
    // all the same.
    EXPECT_FALSE(body.contains("price"));
    EXPECT_EQ(body["auctionID"], "a1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    // The reply carries no error text, so the page falls back on its own message.
    EXPECT_EQ(snackBar(), "Failed to create Pactora");
}

// The banner opens the page for both sides of an ended auction: the lister
// of a sale or the winner of a buy auction sells, the others buy.
TEST_F(AuctionWinnerTest, EachSideReadsWhatIsTrueForItAndNeverNamesItselfAsTheOtherSide) {
    signIn();
    const Json buyer{{"_id", "buyer-9"}, {"callSign", "skyhawk"}, {"phone", "+91 90000 00009"}};
    const Json me{{"_id", "uid-1"}, {"callSign", "asha"}, {"phone", "+91 98450"}};
    // This id differs from "uid-1" and the case that uses it does not flag the user as lister, yet
    // the page must still show the lister's view. Comparing _id with the uid alone would offer the
    // user a deal with themselves.
    const Json meByBackendId{{"_id", "m1"}, {"callSign", "asha"}};
    const QString won = "You won \"Quad \"frame\"\"";
    const QString listed = "\"Quad \"frame\"\"";
    // The party holds the user's role and whether the user is the lister. A winner's role decides
    // which id goes where: as "buyer" the user is buyerID and the lister sellerID, as "seller" the
    // two swap. Listers get no buttons, so their ids stay null and are not read.
    const struct {
        const char* side;
        AuctionWinnerScreen::Party party;
        Json lister;
        QString title, headline, line;
        QStringList headings;
        QString directCaption;  // empty: no step for the user here
        const char* buyerId;
        const char* sellerId;
    } cases[] = {
        {"winner of a sale",
         {"buyer", false},
         seller,
         "You Won!",
         "Congratulations!",
         won,
         {"Seller Details", "Next Steps"},
         "Contact seller directly (no escrow protection)",
         "uid-1",
         "seller-7"},
        {"winner of a buy auction",
         {"seller", false},
         buyer,
         "You Won!",
         "Congratulations!",
         won,
         {"Buyer Details", "Next Steps"},
         "Contact buyer directly (no escrow protection)",
         "buyer-9",
         "uid-1"},
        {"lister of a sale",
         {"seller", true},
         me,
         "Auction Ended",
         "Your auction has a winner",
         listed,
         {"Next Steps"},
         "",
         nullptr,
         nullptr},
        {"lister of a buy auction",
         {"buyer", true},
         me,
         "Auction Ended",
         "Your auction has a winner",
         listed,
         {"Next Steps"},
         "",
         nullptr,
         nullptr},
        {"lister the reply names",
         {"buyer", false},
         meByBackendId,
         "Auction Ended",
         "Your auction has a winner",
         listed,
         {"Next Steps"},
         "",
         nullptr,
         nullptr},
    };
    // Both routes are refused so that the page stays open and one case can try escrow and then the
    // direct deal on it. The same reply serves both winner cases.
    backend.on("POST", newDealPath.toByteArray(), {FakeReply::json(400, {{"error", "Refused"}})});
    backend.on("POST", directPath.toByteArray(), {FakeReply::json(400, {{"error", "Too late"}})});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        // Sent requests pile up over the cases, so each case counts from where the last one ended.
        const qsizetype deals = sent("POST", newDealPath).size();
        const qsizetype directs = sent("POST", directPath).size();
        open(2500, winnerReply(c.lister), c.party);
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(texts("winnerCongrats"), QStringList{c.headline});
        EXPECT_EQ(texts("winnerAuction"), QStringList{c.line});
        EXPECT_EQ(texts("winnerAmount"), QStringList{"₹2500"});
        EXPECT_EQ(texts("winnerHeading"), c.headings);
        if (c.directCaption.isEmpty()) {
            EXPECT_FALSE(page->pactoraButton());
            EXPECT_FALSE(page->directDealButton());
            EXPECT_FALSE(page->whatsAppButton()) << "no chat with oneself";
            EXPECT_EQ(texts("winnerNextSteps"),
                      QStringList{"The winner now chooses how to settle. A Pactora escrow deal "
                                  "they open shows in your deals; for a direct deal they contact "
                                  "you."});
            EXPECT_EQ(page->currentBody(), page->content()) << "no error";
        } else {
            EXPECT_TRUE(texts("winnerCaption").contains(c.directCaption));
            escrow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Refused"; }));
            // Bars queue up, so "Refused" would hold back "Too late" below, and left in place it
            // would also satisfy the wait of the next case too early.
            host->clearSnackBars();
            ASSERT_EQ(sent("POST", newDealPath).size(), deals + 1);
            const Json deal = sent("POST", newDealPath).last().json();
            EXPECT_EQ(deal["buyerID"], c.buyerId);
            EXPECT_EQ(deal["sellerID"], c.sellerId);
            EXPECT_EQ(deal["initiatorID"], "uid-1");

            click(page->directDealButton());
            flush();
            ASSERT_TRUE(host->topOverlay());
            click(host->topOverlay()->findChild<ZuvaButton*>("directDealConfirm"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Too late"; }));
            host->clearSnackBars();
            ASSERT_EQ(sent("POST", directPath).size(), directs + 1);
            // The winner is the user in either role, even when the user is the selling side.
            EXPECT_EQ(sent("POST", directPath).last().json()["winnerID"], "uid-1")
                << "the user is the winner";
        }
        navigator->pop();
    }
    // Two of the five cases are winners, and each sent one request per route.
    EXPECT_EQ(sent("POST", newDealPath).size(), 2) << "only the winners asked for a deal";
    EXPECT_EQ(sent("POST", directPath).size(), 2);
}

TEST_F(AuctionWinnerTest, DirectDealAsksFirstAndWhatsAppOpensTheChatOfTheDigits) {
    signIn();
    open(2500);
    // Opens the confirmation dialog and presses the button of the given name. Its assertions end
    // just this lambda, not the test.
    const auto answer = [&](const char* button) {
        click(page->directDealButton());
        flush();
        ASSERT_TRUE(host->topOverlay());
        ASSERT_EQ(host->topOverlay()->objectName(), "directDealDialog");
        click(host->topOverlay()->findChild<ZuvaButton*>(QString::fromLatin1(button)));
        flush();
    };
    answer("directDealCancel");
    EXPECT_TRUE(sent("POST", directPath).isEmpty());

    click(page->whatsAppButton());
    ASSERT_EQ(launcher.urls.size(), 1);
    // The chat link keeps only the digits of the phone: "+91 98765-43210" becomes "919876543210",
    // with the plus sign, space and hyphen gone.
    EXPECT_EQ(launcher.urls[0].toString(), AppConfig::instance().whatsappChatUrl + "919876543210");

    backend.on(
        "POST", directPath.toByteArray(),
        {FakeReply::json(400, {{"error", "Too late"}}), FakeReply::json(200, {{"success", true}})});
    answer("directDealConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Too late"; }));
    // A refused direct deal keeps the page open, so the user can confirm again.
    EXPECT_TRUE(page);
    answer("directDealConfirm");
    // Success closes the page, and the pointer turns null when it is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page; }));
    EXPECT_EQ(snackBar(), "Too late") << "queued after the failure";
    // Hiding the older bar lets the queued success message come up, though the page that caused it
    // is already gone.
    host->hideCurrentSnackBar();
    EXPECT_EQ(snackBar(), "Direct deal confirmed");
    const auto marks = sent("POST", directPath);
    // Two requests for three dialogs: the cancelled one sent nothing.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[1].json(), (Json{{"auctionID", "a1"}, {"winnerID", "uid-1"}}));
    EXPECT_EQ(topPage(), "root");
}

}  // namespace
}  // namespace vornex::test
