/*
 * Checks the auction status badge and the bid history list, the list both as a live widget and as
 * plain row data. Widget tests call place() first, then click or set new data and read row counts,
 * texts and visibility back. Row tests need no window: they pass bids to static functions of the
 * list and inspect the returned look.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLocale>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "auctions/auction_widgets_fixture.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/auctions/widgets/auction_status_badge.h"
#include "features/market/auctions/widgets/bid_history_list.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The fixed name and the time 14:07:09 UTC feed the row texts expected below. Fields without a
// parameter, such as the picture and the auto-bid flag, are set by the tests that need them.
AuctionBid bid(const char* id, double amount, bool own = false,
               std::optional<QString> status = std::nullopt, bool highest = false) {
    AuctionBid b;
    b.id = QString::fromLatin1(id);
    b.bidderCallSign = QStringLiteral("kite");
    b.amount = amount;
    b.timestamp = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9), QTimeZone::utc());
    b.isOwnBid = own;
    b.status = std::move(status);
    b.isHighest = highest;
    return b;
}

QList<AuctionBid> bids(int count) {
    QList<AuctionBid> list;
    // Amounts fall by 100 a step, so bids(6) runs from 5000 down to 4500. None is the user's own
    // or marked highest.
    for (int i = 0; i < count; ++i)
        list.push_back(bid(QByteArray::number(i).constData(), 5000 - 100 * i));
    return list;
}

// English dates for the length of a test.
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(_before); }

private:
    // Initialised before the constructor body runs, so it holds the default locale from before the
    // switch and the destructor can restore it.
    QLocale _before;
};

class BidHistoryTest : public AuctionWidgetTest {
protected:
    // Call it once per test, because a widget takes only one layout.
    BidHistoryList* place(QList<AuctionBid> list, std::optional<QString> error = {}) {
        auto* column = new QVBoxLayout(window.get());
        history = new BidHistoryList(std::move(list), std::move(error), [this] { ++retries; });
        column->addWidget(history);
        // The stretch takes the spare height, so the list is not pulled taller than it asks to be.
        column->addStretch();
        // One pass of the event loop lets pending layout work finish before a test reads sizes or
        // clicks.
        QTest::qWait(0);
        return history;
    }
    // Null counts as not shown. Otherwise the widget and its parents below the window must all be
    // unhidden.
    bool shows(QWidget* widget) const { return widget && widget->isVisibleTo(window.get()); }

    BidHistoryList* history = nullptr;
    int retries = 0;
};

TEST(AuctionStatusBadge, LabelsAndColoursFollowTheStatus) {
    const ZuvaTokens& t = ZuvaTokens::dark;
    // Two pairs share a colour, active with cancelled and ended with expired, so only the text
    // tells those apart.
    const struct {
        AuctionStatus status;
        const char* text;
        Argb colour;
    } cases[] = {
        {AuctionStatus::scheduled, "SCHEDULED", 0xFFF59E0B},
        {AuctionStatus::active, "LIVE", t.magma},
        {AuctionStatus::ended, "ENDED", t.inkSoft},
        {AuctionStatus::sold, "SOLD", t.voltage},
        {AuctionStatus::cancelled, "CANCELLED", t.magma},
        {AuctionStatus::expired, "EXPIRED", t.inkSoft},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuctionStatusBadge::shownText(c.status), QString::fromLatin1(c.text));
        EXPECT_EQ(AuctionStatusBadge::color(c.status, t), c.colour) << c.text;
    }
    AuctionStatusBadge badge(AuctionStatus::sold);
    EXPECT_GT(badge.sizeHint().width(), badge.sizeHint().height());
}

TEST_F(BidHistoryTest, FiveRowsUntilViewAllThenAllForGood) {
    place(bids(6));
    EXPECT_EQ(history->headerTitle()->text(), QStringLiteral("Bid History (6)"));
    EXPECT_EQ(history->rowsView()->rowCount(), 5);
    // Five rows of 60 and the four gaps of 8 between them make 332, with no gap after the last
    // row.
    EXPECT_EQ(history->rowsView()->height(), 5 * 60 + 4 * 8);
    ASSERT_TRUE(shows(history->viewAllButton()));
    EXPECT_EQ(history->viewAllButton()->label(), QStringLiteral("View all 6 bids"));

    click(history->viewAllButton());
    EXPECT_TRUE(history->showAll());
    EXPECT_EQ(history->rowsView()->rowCount(), 6);
    EXPECT_FALSE(shows(history->viewAllButton()));
    // New bids from the page keep everything shown.
    history->setBids(bids(7));
    // Expanding is remembered across setBids, so the seventh bid appears without another click.
    EXPECT_EQ(history->rowsView()->rowCount(), 7);
    EXPECT_FALSE(shows(history->viewAllButton()));
    EXPECT_EQ(history->headerTitle()->text(), QStringLiteral("Bid History (7)"));
}

// Five is the edge case: the list is exactly full, nothing is hidden and no button is offered.
TEST_F(BidHistoryTest, FiveBidsNeedNoButton) {
    place(bids(5));
    EXPECT_EQ(history->rowsView()->rowCount(), 5);
    EXPECT_FALSE(shows(history->viewAllButton()));
}

TEST_F(BidHistoryTest, AnErrorReplacesTheListAndRetries) {
    place(bids(3), QStringLiteral("SocketException: Connection refused"));
    ASSERT_NE(history->errorState(), nullptr);
    EXPECT_TRUE(shows(history->errorState()));
    // The error's text decides the look: a refused socket counts as offline, the plain load
    // failure further down does not.
    EXPECT_TRUE(history->errorState()->isOffline());
    EXPECT_TRUE(history->errorState()->isCompact());
    EXPECT_FALSE(shows(history->rowsView()));
    EXPECT_FALSE(shows(history->emptyText()));
    click(history->errorState()->retryButton());
    EXPECT_EQ(retries, 1);

    history->setError(QStringLiteral("Failed to load bid history"));
    // Fetched again after each setError, since the error widget exists only while there is an
    // error.
    ASSERT_NE(history->errorState(), nullptr);
    EXPECT_FALSE(history->errorState()->isOffline());

    history->setError(std::nullopt);
    EXPECT_EQ(history->errorState(), nullptr);
    EXPECT_TRUE(shows(history->rowsView()));
}

// A page may build and polish its parts before it is placed in the window.
TEST_F(BidHistoryTest, PolishedBeforeItIsPlacedItReadsItsTextsWhenShown) {
    // There is no parent yet, so no catalogue can be reached and the title stays empty after
    // polishing.
    auto* early = new BidHistoryList(bids(2));
    early->ensurePolished();
    EXPECT_EQ(early->headerTitle()->text(), QString());
    auto* column = new QVBoxLayout(window.get());
    column->addWidget(early);
    // A child added to a window that is already visible stays hidden until shown. The title is
    // read straight afterwards with no event loop pass, so the texts must be filled in during this
    // call.
    early->show();
    EXPECT_EQ(early->headerTitle()->text(), QStringLiteral("Bid History (2)"));
}

TEST_F(BidHistoryTest, NoBidsSayNoBidsYet) {
    place({});
    EXPECT_TRUE(shows(history->emptyText()));
    EXPECT_EQ(history->emptyText()->text(), QStringLiteral("No bids yet"));
    EXPECT_FALSE(shows(history->rowsView()));
}

TEST_F(BidHistoryTest, OnlyTheRowsInTheExposedRectangleArePainted) {
    place(bids(6));
    click(history->viewAllButton());
    BidHistoryRows* rows = history->rowsView();
    QImage image(rows->size(), QImage::Format_ARGB32_Premultiplied);
    // The counter keeps running, so each check compares it with a value taken just before
    // rendering.
    qint64 before = rows->paintedRows();
    // Rounding the row's rectangle outwards to whole pixels still stays inside the gaps of 8, so
    // only row 2 meets the region.
    rows->render(&image, {}, QRegion(rows->rowRect(2).toAlignedRect()));
    EXPECT_EQ(rows->paintedRows() - before, 1);
    before = rows->paintedRows();
    rows->render(&image);
    EXPECT_EQ(rows->paintedRows() - before, 6);
}

TEST(BidRows, TheUsersHighestActiveBidSkipsWithdrawnOnes) {
    const QList<AuctionBid> list = {bid("other", 9000),
                                    bid("mine-withdrawn", 8000, true, QStringLiteral("withdrawn")),
                                    bid("mine-a", 7000, true, QStringLiteral("active")),
                                    bid("mine-b", 7000, true), bid("mine-low", 6000, true)};
    // 9000 belongs to someone else and 8000 is withdrawn, which leaves two own bids tied at 7000.
    // The earlier one in the list wins. A missing status counts as active, as does the word
    // itself.
    EXPECT_EQ(BidHistoryList::_userHighestActiveBid(list), QStringLiteral("mine-a"));
    EXPECT_EQ(BidHistoryList::_userHighestActiveBid({bid("x", 1)}), std::nullopt);

    // The second argument marks the row as the user's highest bid. An own row is named "You", so
    // its letter is Y and not the K of "kite".
    const BidRowLook top = BidHistoryList::_BidRow(list[2], true, QStringLiteral("Anonymous"));
    EXPECT_TRUE(top.leadingBadge);
    EXPECT_EQ(top.emphasis, BidRowLook::Emphasis::userHighest);
    EXPECT_EQ(top.name, QStringLiteral("You"));
    EXPECT_EQ(top.avatarLetter, QStringLiteral("Y"));
    const BidRowLook withdrawn =
        BidHistoryList::_BidRow(list[1], false, QStringLiteral("Anonymous"));
    EXPECT_FALSE(withdrawn.leadingBadge);
    EXPECT_EQ(withdrawn.emphasis, BidRowLook::Emphasis::own);
    EXPECT_TRUE(withdrawn.withdrawnLabel);
    // The largest amount earns no emphasis here, because the bid is not the user's.
    EXPECT_EQ(BidHistoryList::_BidRow(list[0], false, {}).emphasis, BidRowLook::Emphasis::none);
}

TEST(BidRows, AWithdrawnHighestBidIsSemiBoldAndStruckButNotLeading) {
    AuctionBid b = bid("w", 5000, false, QStringLiteral("withdrawn"), true);
    const BidRowLook withdrawn = BidHistoryList::_BidRow(b, false, {});
    // Weight follows the highest flag alone, while leading and the trophy also need the bid not to
    // be withdrawn.
    EXPECT_TRUE(withdrawn.semiBold);
    EXPECT_TRUE(withdrawn.withdrawn);
    EXPECT_FALSE(withdrawn.leading);
    EXPECT_FALSE(withdrawn.trophy);

    // Clearing the status is enough to make the same bid lead.
    b.status = std::nullopt;
    b.isAutoBid = true;
    const BidRowLook leading = BidHistoryList::_BidRow(b, false, {});
    EXPECT_TRUE(leading.leading);
    EXPECT_TRUE(leading.trophy);
    EXPECT_TRUE(leading.autoBadge);
    EXPECT_FALSE(leading.withdrawnLabel);
}

TEST(BidRows, NamesLettersAmountsAndTimes) {
    // Month names and AM or PM depend on the default locale, so it is pinned before any row is
    // built.
    EnglishLocale english;
    AuctionBid b = bid("1", 1999.5);
    b.bidderCallSign = QStringLiteral("falcon");
    b.bidderDP = QStringLiteral("https://img.example/falcon.png");
    BidRowLook r = BidHistoryList::_BidRow(b, false, QStringLiteral("Anonymous"));
    // 1999.5 rounds to 2000, written without digit grouping.
    EXPECT_EQ(r.amount, QStringLiteral("₹2000"));
    // 14:07 UTC reads 2:07 PM as it stands, not converted to the machine's own zone.
    EXPECT_EQ(r.time, QStringLiteral("Mar 05, 2025 - 2:07 PM"));
    EXPECT_EQ(r.name, QStringLiteral("falcon"));
    EXPECT_EQ(r.avatarLetter, QStringLiteral("F"));
    EXPECT_EQ(r.avatarUrl, *b.bidderDP);

    b.bidderCallSign.clear();
    // The optional still holds a value here, a null string, and that must give an empty address as
    // well.
    b.bidderDP = QString();
    r = BidHistoryList::_BidRow(b, false, QStringLiteral("Anonymous"));
    EXPECT_EQ(r.name, QStringLiteral("Anonymous"));
    // The fallback name does not supply the letter, which is a question mark and not A.
    EXPECT_EQ(r.avatarLetter, QStringLiteral("?"));
    EXPECT_TRUE(r.avatarUrl.isEmpty());
    // A time without a zone is shown as it reads too.
    EXPECT_EQ(BidHistoryList::formatTimestamp(QDateTime(QDate(2025, 12, 1), QTime(0, 5))),
              QStringLiteral("Dec 01, 2025 - 12:05 AM"));
}

TEST(BidRows, AnAmountThatIsNoAmountReadsInvalid) {
    const double inf = std::numeric_limits<double>::infinity();
    // Zero is a valid amount. 1e19 is finite but beyond a signed 64-bit integer, whose limit is
    // about 9.22e18, so it is refused like NaN and infinity.
    const std::pair<double, const char*> cases[] = {
        {0, "₹0"},
        {1e9, "₹1000000000"},
        {-1, "Invalid amount"},
        {1e19, "Invalid amount"},
        {1e300, "Invalid amount"},
        {std::nan(""), "Invalid amount"},
        {inf, "Invalid amount"},
    };
    // The text is turned into a std::string so that the comparison is by content and not by
    // pointer.
    for (const auto& [amount, shown] : cases)
        EXPECT_EQ(BidHistoryList::_BidRow(bid("1", amount), false, QStringLiteral("Anonymous"))
                      .amount.toStdString(),
                  shown)
            << amount;
}

}  // namespace
