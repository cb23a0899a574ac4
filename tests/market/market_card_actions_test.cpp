/*
 * Drives a market card's share button and menu through real widgets. A press goes through the
 * action handler to a sheet of rows, a clicked row runs its command against a scripted fake
 * backend, and the outcome is read from the snack bar, the navigator, the recorded requests and
 * the state holders. The screen registrations in the fixture's set-up have to come before a press,
 * because they fill the commands the rows run. Much of this finishes through the event loop, so
 * tests wait for a condition after a click, and turn the loop once before claiming that nothing
 * happened.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/shell_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/auction_screens.h"
#include "features/market/auctions/providers/my_auctions_provider.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/cards/market_card_action_runner.h"
#include "features/market/cards/market_card_commands.h"
#include "features/market/cards/market_cards.h"
#include "features/market/listings/providers/my_store_provider.h"
#include "features/market/market_screens.h"
#include "features/market/providers/combined_feed_provider.h"
#include "features/market/providers/ending_soon_provider.h"
#include "market/market_state_fixture.h"
#include "support/recording_clipboard.h"
#include "support/recording_share_service.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

// The clipboard of the tests; `onSet` runs as a text lands on it.
class HookedClipboard : public RecordingClipboard {
public:
    // Empty by default, which leaves plain recording. The Copy Link test uses it to delete the
    // view in the middle of a copy.
    std::function<void()> onSet;
    void setText(const QString& text) override {
        // Recording comes before the hook, so the text is already in `texts` even when the hook
        // destroys widgets the caller was working with.
        RecordingClipboard::setText(text);
        if (onSet) onSet();
    }
};

// Owned by "m1", the backend id signInAs() gives by default, so the default user is the owner and
// "m2" is not. The price label is already formatted, since the share texts take it as it stands.
MarketCardActions listingCard(bool isSell = true, bool sold = false) {
    return {.id = QStringLiteral("L1"),
            .title = QStringLiteral("DJI Avata"),
            .callSign = QStringLiteral("skyhawk"),
            .priceLabel = QStringLiteral("₹45000"),
            .ownerId = QStringLiteral("m1"),
            .kind = MarketCardKind::listing,
            .isSell = isSell,
            .sold = sold};
}

// Same owner as listingCard(). `hasBids` decides whether that owner may delete: with bids the row
// is disabled for the owner, yet stays open to an administrator.
MarketCardActions auctionCard(bool hasBids) {
    return {.id = QStringLiteral("A1"),
            .title = QStringLiteral("Goggles 2"),
            .callSign = QStringLiteral("skyhawk"),
            .priceLabel = QStringLiteral("Current bid ₹9000"),
            .ownerId = QStringLiteral("m1"),
            .kind = MarketCardKind::auction,
            .hasBids = hasBids};
}

// The slash is added only when the configured address lacks one, so web() + "market/L1" joins
// properly under either setting.
QString web() {
    QString address = AppConfig::instance().publicWebUrl;
    if (!address.endsWith(u'/')) address += u'/';
    return address;
}

// The card's view in a page of a shown window with its navigator and
// overlay host, over the market's state holders and the fake backend.
class CardActionsTest : public MarketStateTest {
protected:
    void SetUp() override {
        MarketStateTest::SetUp();
        // The card commands as the app fills them, beside the screens (here
        // of a table of their own).
        ScreenTable table = ScreenTable::defaults();
        // Registering does more than fill the table: it also fills MarketCardCommands::shared(),
        // which the menu rows run. The table itself may go out of scope afterwards, the commands
        // stay.
        registerMarketScreens(table);
        registerAuctionScreens(table);
        // Set before a press can read the provider, so that shares land in `share`, where the
        // tests inspect them.
        container->overrideWith(shareServiceProvider,
                                [this](Ref&) -> ShareService* { return &share; });
        window = std::make_unique<ThemeScope>(AppTheme::darkTheme());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator;
        layout->addWidget(navigator);
        // The host gets the fixture's clock, so how long a snack bar stays is ruled by
        // clock.advance() and not by real time.
        host = new OverlayHost(window.get(), navigator, clock);
        auto* page = new QWidget;
        view = new QWidget(page);
        // Brings the navigator to depth 1, the base the edit test counts from: an opened form
        // makes it 2.
        navigator->push(page);
        window->resize(480, 720);
        window->show();
        // Mouse clicks need widgets that are really on screen. A failed ASSERT in SetUp also keeps
        // GoogleTest from running the test body on a half-built window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override {
        // The window goes first, so widgets that were handed the fixture's clock and container are
        // gone before the base fixture tears down.
        window.reset();
        MarketStateTest::TearDown();
    }

    // Sets two ids the tests keep apart. Ownership compares mongoUserId with the card's ownerId,
    // while requests and state holders carry user.id, "uid-1". With std::nullopt the user is
    // signed in but is not taken for the owner.
    void signInAs(std::optional<QString> mongoUserId = QStringLiteral("m1")) {
        UserModel user;
        user.id = QStringLiteral("uid-1");
        user.mongoUserId = std::move(mongoUserId);
        container->notifier(authProvider).setState({.user = user});
    }
    // Invalidating makes the provider ask again instead of keeping its earlier answer. The new
    // answer arrives later, so this waits for a value; a menu opened sooner could be built without
    // the administrator's rows.
    void setAdmin(bool admin) {
        isAdmin = admin;
        container->invalidate(isAdminProvider);
        ASSERT_TRUE(QTest::qWaitFor([&] { return container->read(isAdminProvider).hasValue(); }));
    }

    // Calls the handler directly with `view` as its widget, skipping the mouse. The buttons' own
    // hit areas are tested separately at the end.
    void press(const MarketCardActions& card, MarketCardButton button) {
        marketCardActionHandler(view, *container)(card, button);
    }
    // Looks in the topmost overlay alone. With none open the list is empty, so loops over it do
    // nothing.
    QList<ZuvaMenuRow*> rows() const {
        QWidget* top = host->topOverlay();
        return top ? top->findChildren<ZuvaMenuRow*>() : QList<ZuvaMenuRow*>();
    }
    // The menu's rows as "label", with " (magma)" or " (disabled)" after it.
    QStringList menuOf(const MarketCardActions& card) {
        press(card, MarketCardButton::more);
        QStringList shown;
        for (ZuvaMenuRow* row : rows()) {
            QString line = row->option().label;
            // Disabled is tested before the colour, so a row that is both reads as " (disabled)".
            if (row->option().disabled)
                line += QStringLiteral(" (disabled)");
            else if (row->option().color == std::optional<ZuvaColor>(&ZuvaTokens::magma))
                line += QStringLiteral(" (magma)");
            shown << line;
        }
        // The sheet has to be gone before the next case, or topOverlay() could still return it and
        // its rows would be taken for the next card's.
        host->dismissTop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        return shown;
    }
    // Opens the menu and clicks the row.
    void choose(const MarketCardActions& card, const QString& label) {
        press(card, MarketCardButton::more);
        for (ZuvaMenuRow* row : rows()) {
            if (row->option().label != label) continue;
            // Returns right after the click: the list holds plain pointers, and the click may
            // close the sheet the rows belong to.
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            return;
        }
        // A label that is not in the menu fails here by name, rather than as an unexplained
        // timeout in a later wait.
        ADD_FAILURE() << "no row " << label.toStdString();
    }
    // An empty string means no snack bar, so the same call serves to check for a text and for
    // silence.
    QString snack() const {
        return host->currentSnackBar() ? host->currentSnackBar()->message() : QString();
    }
    // Compares the text alone. A snack bar left from an earlier step with the same message would
    // satisfy it at once, which is why the loops call clearSnackBars() before they act.
    bool waitForSnack(const QString& text) {
        return QTest::qWaitFor([&] { return snack() == text; });
    }
    // The menu sheet is an overlay too, so the object name tells the dialog from it. Null means
    // that something else, or nothing, is on top.
    QWidget* dialog() const {
        QWidget* top = host->topOverlay();
        return top && top->objectName() == QLatin1String("cardDeleteDialog") ? top : nullptr;
    }
    void clickInDialog(const char* name) {
        // The dialog may open some time after its row was clicked, hence the wait. A failed ASSERT
        // leaves this helper but not the calling test, which goes on to its own checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }));
        auto* button = dialog()->findChild<ZuvaButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Counts from the start of the test. Where several steps use one path, take the count
    // beforehand and compare the difference.
    qsizetype sent(const QByteArray& method, const QByteArray& path) const {
        return backend.requestsTo(method, path).size();
    }

    RecordingShareService share;
    HookedClipboard clipboard;
    // The widget tree hangs from this window, so the plain pointers below are good only until
    // TearDown resets it.
    std::unique_ptr<ThemeScope> window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
    // Guarded because two tests delete the view while an action is under way; the pointer then
    // turns null instead of dangling.
    QPointer<QWidget> view;
};

}  // namespace

// Every command a card's menu runs is filled where the market and the
// auctions register their screens, which the app does before its first screen.
TEST(MarketCardCommandsTest, TheMarketsAndTheAuctionsScreenRegistrationsFillEveryCommand) {
    // The commands are shared by the whole process, so the test keeps a copy and puts it back at
    // the end. The checks in between are EXPECT and not ASSERT, because leaving early would skip
    // that and hand later tests emptied commands.
    MarketCardCommands& commands = MarketCardCommands::shared();
    const MarketCardCommands kept = commands;
    commands = {};
    EXPECT_EQ(commands.unfilled().size(), 8);
    ScreenTable table = ScreenTable::defaults();
    registerMarketScreens(table);
    // Of the eight commands the market's registration fills three. The five left are the auctions'
    // own, and their registration brings the list down to none.
    EXPECT_EQ(commands.unfilled(),
              QStringList({"deleteAuction", "endAuctionAdmin", "setAuctionTo1Min",
                           "resetAuctionEndDate", "triggerAuctionHousekeeping"}));
    registerAuctionScreens(table);
    EXPECT_EQ(commands.unfilled(), QStringList());
    commands = kept;
}

// A viewer owns the card when their mongoUserId equals its owner id. An administrator gets the
// owner's rows on someone else's card as well, and may delete an auction that has bids.
TEST_F(CardActionsTest, TheMenuFollowsWhoOpensItAndWhatTheCardIs) {
    const QStringList everybody{"Copy Link", "Share"};
    const QStringList saleOwner =
        everybody + QStringList{"Edit Listing", "Mark Sold", "Repost", "Delete Listing (magma)"};
    // Expected on auctions alone: on a listing the administrator sees the same menu as the owner.
    const QStringList adminControls{"End Auction (magma)", "Down to 1 min", "Reset End Date",
                                    "Run Housekeeping"};
    // Rows are compared in order. The sold row depends on two flags: an open sale reads "Mark
    // Sold", an open buy request "Mark Bought", and a sold card "Mark Unsold".
    const struct {
        const char* name;
        bool signedIn;
        std::optional<QString> mongoUserId;
        bool admin;
        MarketCardActions card;
        QStringList menu;
    } cases[] = {
        {"signed out", false, {}, false, listingCard(), everybody},
        {"another user", true, QStringLiteral("m2"), false, listingCard(), everybody},
        {"no backend id", true, std::nullopt, false, listingCard(), everybody},
        {"owner of a sale", true, QStringLiteral("m1"), false, listingCard(), saleOwner},
        {"owner of a sold buy request", true, QStringLiteral("m1"), false, listingCard(false, true),
         everybody +
             QStringList{"Edit Listing", "Mark Unsold", "Repost", "Delete Listing (magma)"}},
        {"owner of a buy request", true, QStringLiteral("m1"), false, listingCard(false),
         everybody +
             QStringList{"Edit Listing", "Mark Bought", "Repost", "Delete Listing (magma)"}},
        {"owner of an auction with bids", true, QStringLiteral("m1"), false, auctionCard(true),
         everybody + QStringList{"Edit Auction", "Delete Auction (disabled)"}},
        {"owner of an auction without bids", true, QStringLiteral("m1"), false, auctionCard(false),
         everybody + QStringList{"Edit Auction", "Delete Auction (magma)"}},
        {"administrator on an auction with bids", true, QStringLiteral("m2"), true,
         auctionCard(true),
         everybody + QStringList{"Edit Auction", "Delete Auction (magma)"} + adminControls},
        {"administrator on a listing", true, QStringLiteral("m2"), true, listingCard(), saleOwner},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One fixture serves all the cases, so signing out is done explicitly; a user from an
        // earlier case would otherwise stay.
        if (c.signedIn)
            signInAs(c.mongoUserId);
        else
            container->notifier(authProvider).setState({});
        setAdmin(c.admin);
        EXPECT_EQ(menuOf(c.card), c.menu);
    }
}

TEST_F(CardActionsTest, ADisabledRowDoesNothing) {
    signInAs();
    // The row is found and really clicked, so what is tested is that the row itself refuses.
    choose(auctionCard(true), QStringLiteral("Delete Auction"));
    EXPECT_EQ(host->openCount(), 1) << "the sheet stays";
    host->dismissTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    // Turns the event loop once, so that a dialog or request queued by the click would show up
    // before the checks that there is none.
    QTest::qWait(0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(CardActionsTest, TheShareTextsAndTheLink) {
    // Without a call sign its whole phrase goes: "listed by skyhawk" from the listing's text, and
    // the "By: skyhawk" line from the auction's.
    MarketCardActions noCallSign = listingCard(false);
    noCallSign.callSign.clear();
    noCallSign.title = QStringLiteral("Props");
    noCallSign.priceLabel = QStringLiteral("₹500");
    MarketCardActions auctionWithout = auctionCard(false);
    auctionWithout.callSign.clear();
    auctionWithout.priceLabel = QStringLiteral("Starting ₹8000");
    const struct {
        const char* name;
        MarketCardActions card;
        QString text;
    } cases[] = {
        {"listing with a call sign", listingCard(),
         "Hi! See this Sell Listing: 'DJI Avata' listed by skyhawk for ₹45000 on Vorn "
         "Market.\n\n" +
             web() + "market/L1"},
        {"listing without", noCallSign,
         "Hi! See this Buy Listing: 'Props' for ₹500 on Vorn Market.\n\n" + web() + "market/L1"},
        {"auction with a call sign", auctionCard(true),
         "Hi! Check out this Sell Auction on Vorn:\n\n*Goggles 2*\nBy: skyhawk\nCurrent bid "
         "₹9000\n\n" +
             web() + "auctions/A1"},
        {"auction without", auctionWithout,
         "Hi! Check out this Sell Auction on Vorn:\n\n*Goggles 2*\nStarting ₹8000\n\n" + web() +
             "auctions/A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.card._shareMessage(), c.text);
    }
    // The id is percent-encoded, "/" as %2F and "?" as %3F, so it stays one path segment and
    // cannot start a query.
    MarketCardActions odd = listingCard();
    odd.id = QStringLiteral("a/b?c");
    EXPECT_TRUE(odd._shareUrl().endsWith(QLatin1String("market/a%2Fb%3Fc")))
        << odd._shareUrl().toStdString();

    press(listingCard(), MarketCardButton::share);
    press(auctionCard(false), MarketCardButton::share);
    ASSERT_EQ(share.shares.size(), 2u);
    EXPECT_EQ(share.shares[0].text, listingCard()._shareMessage());
    EXPECT_EQ(share.shares[0].subject, "Vorn Market Listing");
    EXPECT_EQ(share.shares[1].subject, "Vorn Auction");
    // The share is given the widget the handler was made for, here `view`.
    EXPECT_EQ(share.shares[1].context, view);
    share.failure = QStringLiteral("no share target");
    press(listingCard(), MarketCardButton::share);
    EXPECT_EQ(snack(), QString()) << "the card shows nothing of the share's outcome";
}

TEST_F(CardActionsTest, CopyLinkCopiesAndToastsForTwoSecondsWhileTheViewLives) {
    choose(listingCard(), QStringLiteral("Copy Link"));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Link copied")));
    EXPECT_EQ(clipboard.texts, QStringList{web() + "market/L1"});
    // Brackets the two seconds to the millisecond: after 1999 ms the text still stands, after 2000
    // ms it has to go. The removal may need the event loop, so it is waited for.
    clock.advance(1999ms);
    EXPECT_EQ(snack(), "Link copied");
    clock.advance(1ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return snack().isEmpty(); }));

    // The view dies after the text has reached the clipboard and before the toast would show. The
    // copy still counts, as the second entry in `texts`, but no toast may follow.
    clipboard.onSet = [this] { delete view; };
    choose(listingCard(), QStringLiteral("Copy Link"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clipboard.texts.size() == 2; }));
    QTest::qWait(0);
    EXPECT_TRUE(snack().isEmpty());
}

TEST_F(CardActionsTest, DeletingAsksFirstAndOnlyDeleteActs) {
    signInAs();
    // Replies are used in order, 200 and then 500. Cancelling and dismissing must send nothing, so
    // both replies are still there for the two confirmations at the end.
    backend.on("DELETE", "api/v7/market/listings/L1",
               {FakeReply::json(200, Json::object()), FakeReply::json(500, Json::object())});
    choose(listingCard(), QStringLiteral("Delete Listing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }));
    const auto* text = dialog()->findChild<ZuvaText*>(QStringLiteral("cardDeleteText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Delete \"DJI Avata\"? This cannot be undone.");
    EXPECT_EQ(dialog()->findChild<ZuvaText*>(QStringLiteral("cardDeleteTitle"))->text(),
              "Delete listing?");
    const auto* confirm = dialog()->findChild<ZuvaButton*>(QStringLiteral("cardDeleteConfirm"));
    EXPECT_EQ(confirm->variant(), ZuvaButtonVariant::primary) << "a filled button";
    EXPECT_FALSE(confirm->isDisabledLook());
    clickInDialog("cardDeleteCancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));

    // Dismissing the dialog without pressing a button must count as a refusal, just as Cancel
    // does.
    choose(listingCard(), QStringLiteral("Delete Listing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }));
    host->dismissTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    QTest::qWait(0);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(snack().isEmpty());

    for (const QString& outcome : {QStringLiteral("Deleted"), QStringLiteral("Delete failed")}) {
        host->clearSnackBars();
        choose(listingCard(), QStringLiteral("Delete Listing"));
        clickInDialog("cardDeleteConfirm");
        EXPECT_TRUE(waitForSnack(outcome));
    }
    EXPECT_EQ(sent("DELETE", "api/v7/market/listings/L1"), 2);
    // The store's state holder carries the user's "uid-1", not the "m1" that made them the owner.
    EXPECT_EQ(container->notifier(myStoreProvider).userId, "uid-1");
}

TEST_F(CardActionsTest, DeletingAnAuctionCancelsItAndReloadsTheUsersAuctions) {
    signInAs();
    backend.on("DELETE", "api/v7/auctions/listings/A1", {FakeReply::json(200, Json::object())});
    backend.on("GET", "api/v7/auctions/my-auctions", {FakeReply::json(200, Json::array())});
    choose(auctionCard(false), QStringLiteral("Delete Auction"));
    clickInDialog("cardDeleteConfirm");
    ASSERT_TRUE(waitForSnack(QStringLiteral("Deleted")));
    const auto cancels = backend.requestsTo("DELETE", "api/v7/auctions/listings/A1");
    ASSERT_EQ(cancels.size(), 1);
    // The lister is named by user id in the query, although ownership was matched on the backend
    // id.
    EXPECT_EQ(cancels[0].query, "listerID=uid-1");
    const auto reloads = backend.requestsTo("GET", "api/v7/auctions/my-auctions");
    // Nothing is waited for after the toast, so the reload has to be sent by the time "Deleted"
    // shows.
    ASSERT_EQ(reloads.size(), 1);
    EXPECT_EQ(QUrlQuery(QString::fromLatin1(reloads[0].query)).queryItemValue("page"), "1");
    EXPECT_EQ(container->notifier(myAuctionsProvider).userId, "uid-1");
}

TEST_F(CardActionsTest, WithTheViewGoneTheDialogLeadsNowhere) {
    signInAs();
    choose(listingCard(), QStringLiteral("Delete Listing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog() != nullptr; }));
    // The dialog sits in the overlay host and not under `view`, so it survives this and can still
    // be clicked. Confirming closes it but must not start the deletion.
    delete view;
    clickInDialog("cardDeleteConfirm");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    QTest::qWait(0);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(snack().isEmpty());
}

TEST_F(CardActionsTest, SoldAndRepostTellTheirOutcome) {
    signInAs();
    // Reloading the store uses PATCH too, so the first pages of active and inactive listings get
    // replies of their own beside the update's.
    backend.on("PATCH", "api/v7/market/store/active/page/1", {FakeReply::json(200, Json::array())});
    backend.on("PATCH", "api/v7/market/store/inactive/page/1",
               {FakeReply::json(200, Json::array())});
    // A 200 reply with an empty object passes as success, while "success": false is a refusal
    // despite the status. "Mark Bought" differs from "Mark Sold" in the menu only: it sends sold =
    // true and toasts "Marked sold" as well.
    const struct {
        const char* name;
        MarketCardActions card;
        QString option;
        FakeReply reply;
        bool sold;
        QString toast;
    } cases[] = {
        {"sale", listingCard(), "Mark Sold", FakeReply::json(200, Json{{"success", true}}), true,
         "Marked sold"},
        {"buy request", listingCard(false), "Mark Bought", FakeReply::json(200, Json::object()),
         true, "Marked sold"},
        {"sold", listingCard(true, true), "Mark Unsold", FakeReply::json(200, Json::object()),
         false, "Marked unsold"},
        {"refused", listingCard(), "Mark Sold", FakeReply::json(200, Json{{"success", false}}),
         true, "Update failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->clearSnackBars();
        backend.on("PATCH", "api/v7/market/listings/L1", {c.reply});
        // Taken before the click because earlier cases have reloaded already. A success adds one
        // reload, a refusal none.
        const qsizetype reloads = sent("PATCH", "api/v7/market/store/active/page/1");
        choose(c.card, c.option);
        ASSERT_TRUE(waitForSnack(c.toast));
        EXPECT_EQ(backend.requestsTo("PATCH", "api/v7/market/listings/L1").last().json(),
                  (Json{{"uid", "uid-1"}, {"sold", c.sold}}));
        const bool failed = c.toast == QLatin1String("Update failed");
        EXPECT_EQ(sent("PATCH", "api/v7/market/store/active/page/1"), reloads + (failed ? 0 : 1));
    }

    // The two replies match the toasts of the loop in order: 200 gives "Listing reposted", 500
    // gives "Repost failed".
    backend.on("PATCH", "api/v7/market/listings/repost/L1",
               {FakeReply::json(200, Json::object()), FakeReply::json(500, Json::object())});
    for (const QString& toast :
         {QStringLiteral("Listing reposted"), QStringLiteral("Repost failed")}) {
        host->clearSnackBars();
        choose(listingCard(), QStringLiteral("Repost"));
        EXPECT_TRUE(waitForSnack(toast));
    }
}

TEST_F(CardActionsTest, EditFetchesTheRecordAndOpensItsForm) {
    signInAs();
    // A refusal comes inside a 200 reply, under "e". Its text is shown as it is, and a fixed
    // message takes over when there is none. Neither may open a form.
    const struct {
        const char* name;
        FakeReply reply;
        QString toast;
    } refusals[] = {
        {"not found", FakeReply::json(200, Json{{"e", "Listing not found"}}), "Listing not found"},
        {"no text", FakeReply::json(200, Json{{"e", ""}}), "Could not load listing"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.name);
        host->clearSnackBars();
        backend.on("PATCH", "api/v7/market/listings/L1", {c.reply});
        choose(listingCard(), QStringLiteral("Edit Listing"));
        EXPECT_TRUE(waitForSnack(c.toast));
        EXPECT_EQ(navigator->depth(), 1);
    }
    // Fetching a listing is a PATCH on the same path as marking it sold; a body with the uid alone
    // tells the two apart.
    EXPECT_EQ(backend.requests().last().json(), (Json{{"uid", "uid-1"}}));

    backend.on("PATCH", "api/v7/market/listings/L1",
               {FakeReply::json(200, listingJson("L1", {{"author", "m1"}}))});
    choose(listingCard(), QStringLiteral("Edit Listing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 2; }));
    EXPECT_EQ(navigator->currentPage()->objectName(), "EditListingScreen");
    // The record reaches the form as a property of the page, so this shows which listing the form
    // was opened with.
    EXPECT_EQ(navigator->currentPage()->property("listing").value<MarketListing>().id, "L1");
    // Back to depth 1, so that the wait for depth 2 below cannot be met by the listing's form.
    navigator->pop();

    host->clearSnackBars();
    // An auction is fetched by GET and comes wrapped in "listing". The first reply has text for
    // its bid count and must fail to load, the second is well formed and opens the form.
    backend.on("GET", "api/v7/auctions/listings/A1",
               {FakeReply::json(200, Json{{"listing", auctionJson("A1", {{"bidCount", "many"}})}}),
                FakeReply::json(200, Json{{"listing", auctionJson("A1")}})});
    choose(auctionCard(false), QStringLiteral("Edit Auction"));
    EXPECT_TRUE(waitForSnack(QStringLiteral("Could not load auction")))
        << "details of the wrong kind are reported, not thrown";
    choose(auctionCard(false), QStringLiteral("Edit Auction"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 2; }));
    EXPECT_EQ(navigator->currentPage()->objectName(), "EditAuctionScreen");
    EXPECT_EQ(navigator->currentPage()->property("auction").value<AuctionPublicView>().id, "A1");
}

TEST_F(CardActionsTest, TheAdministratorsControlsTellBothOutcomes) {
    // "m2" does not own the card, so these rows are there through the administrator's role alone.
    signInAs(QStringLiteral("m2"));
    setAdmin(true);
    // The housekeeping run needs a reply here besides the one the loop scripts for endAuctions.
    backend.on("POST", "api/v7/housekeeping/autoRelistAuctions",
               {FakeReply::json(200, Json::object())});
    const struct {
        const char* option;
        QByteArray method;
        QByteArray path;
        QString done;
        QString failed;
    } cases[] = {
        {"End Auction", "POST", "api/admin/auctions/end", "Auction ended", "Failed to end auction"},
        {"Down to 1 min", "PATCH", "api/v7/auctions/listings/A1", "Ends in 1 minute",
         "Update failed"},
        {"Reset End Date", "PATCH", "api/v7/auctions/listings/A1", "End date reset",
         "Reset failed"},
        {"Run Housekeeping", "POST", "api/v7/housekeeping/endAuctions", "Housekeeping complete",
         "Housekeeping failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        backend.on(c.method, c.path,
                   {FakeReply::json(200, Json::object()), FakeReply::json(500, Json::object())});
        // Two controls patch the same auction path, so the count is compared as a difference:
        // "Reset End Date" starts from 2 and ends at 4.
        const qsizetype before = sent(c.method, c.path);
        for (const QString& toast : {c.done, c.failed}) {
            host->clearSnackBars();
            choose(auctionCard(true), QString::fromLatin1(c.option));
            EXPECT_TRUE(waitForSnack(toast));
        }
        EXPECT_EQ(sent(c.method, c.path), before + 2);
    }
    EXPECT_EQ(backend.requestsTo("POST", "api/admin/auctions/end")[0].json(),
              (Json{{"auctionID", "A1"}, {"adminID", "uid-1"}, {"reason", "Admin force-ended"}}));
    EXPECT_EQ(container->notifier(myAuctionsProvider).userId, "uid-1");
}

// The feed's cards show what the end controls did as soon as they went
// through: no new load, no refresh.
TEST_F(CardActionsTest, TheFeedsCardShowsWhatTheEndControlsDidAtOnce) {
    signInAs(QStringLiteral("m2"));
    setAdmin(true);
    AuctionPublicView auction;
    auction.id = QStringLiteral("A1");
    auction.name = QStringLiteral("Goggles 2");
    // The clock is not advanced in this test, so the times left are exact: 3 * 3600 seconds read
    // as 3h until a control changes the end date.
    auction.endDate = clock.now().addSecs(3 * 3600);
    const MarketFeedItem item{{CombinedFeedItemType::auction, auction.id, auction.endDate},
                              auction};
    // The state is put straight into the holder, so requests counted later come from the controls
    // and not from a first load.
    container->notifier(combinedFeedProvider)
        .setState(CombinedFeedState{.items = {item}, .isLoading = false});
    // The ending-soon strip on screen holds the same auction beside another.
    AuctionPublicView other = auction;
    other.id = QStringLiteral("A2");
    // Held to the end of the test in place of a strip on screen. The callback is empty because the
    // test reads the state itself.
    const Subscription strip = container->watch(endingSoonProvider, [](const EndingSoonState&) {});
    // The auction under test stands second, so a change made by position instead of by id would
    // show in stripLeft().first.
    container->notifier(endingSoonProvider).setState({.auctions = {other, auction}});
    const auto stripLeft = [&] {
        const QList<AuctionPublicView> shown = container->read(endingSoonProvider).auctions;
        return std::pair(AuctionCountdown::timeLeft(shown[0].endDate, clock.now()),
                         AuctionCountdown::timeLeft(shown[1].endDate, clock.now()));
    };
    const MarketCardContext viewer{QStringLiteral("uid-1"), true, &clock};
    // The card as the feed body builds and paints it.
    const auto card = [&] {
        // Built anew from the provider's state at each call, so a later call sees what a control
        // has changed.
        const QList<MarketCardRow> rows =
            buildCombinedFeedRows(container->read(combinedFeedProvider).items);
        EXPECT_EQ(rows.size(), 1);
        return std::get<ZuvaAuctionCard::View>(marketCardViewOf(rows.value(0), viewer));
    };
    const auto left = [&] { return AuctionCountdown::timeLeft(card().endDate, clock.now()); };
    ASSERT_EQ(left(), 3h);
    const qsizetype before = backend.requests().size();

    backend.on("PATCH", "api/v7/auctions/listings/A1",
               {FakeReply::json(500, Json::object()), FakeReply::json(200, Json::object())});
    choose(auctionCard(true), QStringLiteral("Down to 1 min"));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Update failed")));
    EXPECT_EQ(left(), 3h) << "a failure changes nothing";
    EXPECT_EQ(stripLeft().second, 3h);
    host->clearSnackBars();
    choose(auctionCard(true), QStringLiteral("Down to 1 min"));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Ends in 1 minute")));
    EXPECT_EQ(left(), 1min);
    // A1 falls from 3h to 1min in the strip as in the feed, while A2 keeps its 3h.
    EXPECT_EQ(stripLeft(),
              std::pair(std::chrono::milliseconds(3h), std::chrono::milliseconds(1min)));
    EXPECT_TRUE(card().closingSoon);

    backend.on("POST", "api/admin/auctions/end", {FakeReply::json(200, Json::object())});
    host->clearSnackBars();
    choose(auctionCard(true), QStringLiteral("End Auction"));
    ASSERT_TRUE(waitForSnack(QStringLiteral("Auction ended")));
    EXPECT_EQ(left(), 0ms);
    EXPECT_EQ(stripLeft().second, 0ms);
    EXPECT_EQ(container->read(combinedFeedProvider).items[0].auction()->status,
              AuctionStatus::ended);
    // One minute left counted as closing soon; an ended auction does not, although it has even
    // less time left.
    EXPECT_FALSE(card().closingSoon);
    // The failed PATCH, the successful PATCH and the POST that ends the auction.
    EXPECT_EQ(backend.requests().size(), before + 3) << "the three controls' calls, no load";
}

TEST_F(CardActionsTest, TheButtonsWidgetSharesAndOpensTheMenu) {
    auto* buttons = new MarketCardActionButtons(listingCard(), *container, view);
    // No layout sizes the widget here, so it gets its hinted size by hand before its button areas
    // are read and clicked.
    buttons->resize(buttons->sizeHint());
    buttons->show();
    const QRect shareButton = buttons->buttonRect(MarketCardButton::share);
    const QRect moreButton = buttons->buttonRect(MarketCardButton::more);
    EXPECT_FALSE(shareButton.intersects(moreButton));
    // QRect::right() is the last column inside the rectangle, so right() + 2 is the second column
    // past the share button.
    EXPECT_EQ(buttons->buttonAt(QPoint(shareButton.right() + 2, shareButton.center().y())),
              std::nullopt)
        << "the gap between them is neither";

    QTest::mouseClick(buttons, Qt::LeftButton, {}, shareButton.center());
    ASSERT_EQ(share.shares.size(), 1u);
    // Unlike a direct call to the handler with `view`, a click on the widget passes the widget
    // itself as the context.
    EXPECT_EQ(share.shares[0].context, buttons);
    QTest::mouseClick(buttons, Qt::LeftButton, {}, moreButton.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rows().isEmpty(); }));
    EXPECT_EQ(rows().first()->option().label, "Copy Link");
}
