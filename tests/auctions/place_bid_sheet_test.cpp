#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "auctions/auction_widgets_fixture.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/auctions/widgets/place_bid_sheet.h"
#include "platform/async/alive_token.h"

using namespace vornex;
using namespace vornex::test;

namespace {

AuctionPublicView auctionAt(std::optional<double> currentBid, double increment,
                            double startingPrice = 500) {
    AuctionPublicView a;
    a.id = QStringLiteral("a1");
    a.currentBid = currentBid;
    a.minIncrement = increment;
    a.startingPrice = startingPrice;
    return a;
}

class PlaceBidSheetTest : public AuctionWidgetTest {
protected:
    // Opens the sheet as the detail page does; the task ends when it closes.
    void open(const AuctionPublicView& auction, std::optional<QString> bidError = {},
              bool placing = false) {
        closed = false;
        task.emplace([](PlaceBidSheetTest* self, AuctionPublicView a, std::optional<QString> e,
                        bool p) -> QCoro::Task<> {
            // A sheet left open closes as the test ends, after the fixture is gone.
            const AliveToken alive = self->alive.token();
            co_await PlaceBidSheet::show(
                std::move(a), self->window.get(), std::move(e), p,
                [self](double amount) { self->submitted.push_back(amount); });
            if (alive) self->closed = true;
        }(this, auction, std::move(bidError), placing));
        sheet = qobject_cast<PlaceBidSheet*>(host->topOverlay());
        ASSERT_NE(sheet, nullptr);
        editor = sheet->amountField()->editor();
        QTest::qWait(0);
    }
    QString support() const { return sheet->formField()->supportText(); }
    void clear() {
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
    }
    void type(const QString& digits) {
        clear();
        QTest::keyClicks(editor, digits);
    }
    ZuvaButton* submit() const { return sheet->placeBidButton(); }
    ZuvaButton* raise(int k) const {
        return sheet->findChild<ZuvaButton*>(QStringLiteral("placeBidRaise%1").arg(k));
    }

    std::optional<QCoro::Task<>> task;
    bool closed = false;
    AliveGuard alive;
    std::vector<double> submitted;
    PlaceBidSheet* sheet = nullptr;
    QLineEdit* editor = nullptr;
};

TEST_F(PlaceBidSheetTest, OpensAtTheMinimumWithTheIncrementsRaises) {
    open(auctionAt(1200, 100));
    EXPECT_EQ(editor->text(), QStringLiteral("1,300"));
    EXPECT_EQ(sheet->enteredAmount(), 1300);
    EXPECT_EQ(support(), QStringLiteral("Minimum next bid: ₹1,300"));
    EXPECT_FALSE(sheet->formField()->showsError());
    EXPECT_EQ(raise(1)->label(), QStringLiteral("+₹100"));
    EXPECT_EQ(raise(5)->label(), QStringLiteral("+₹500"));
    EXPECT_EQ(raise(10)->label(), QStringLiteral("+₹1,000"));
    EXPECT_EQ(sheet->findChild<ZuvaText*>(QStringLiteral("placeBidPriceLabel"))->text(),
              QStringLiteral("Current bid"));
    EXPECT_TRUE(submit()->isEnabled());
    EXPECT_EQ(submit()->label(), QStringLiteral("Place bid"));
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("placeBidError")), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
    // It takes the height it needs: nothing scrolls.
    EXPECT_FALSE(sheet->scrollArea()->verticalScrollBar()->isVisible());
}

TEST_F(PlaceBidSheetTest, WithoutABidItShowsTheStartingPrice) {
    open(auctionAt(std::nullopt, 50, 500));
    EXPECT_EQ(sheet->findChild<ZuvaText*>(QStringLiteral("placeBidPriceLabel"))->text(),
              QStringLiteral("Starting price"));
    EXPECT_EQ(editor->text(), QStringLiteral("550"));
}

TEST_F(PlaceBidSheetTest, AnEmptyFieldIsBelowTheMinimumAndRaisesStartFromIt) {
    open(auctionAt(1200, 100));
    clear();
    EXPECT_EQ(sheet->enteredAmount(), std::nullopt);
    EXPECT_FALSE(submit()->isEnabled());
    EXPECT_TRUE(sheet->formField()->showsError());
    EXPECT_EQ(support(), QStringLiteral("Bid must be at least ₹1,300"));

    click(raise(1));
    EXPECT_EQ(editor->text(), QStringLiteral("1,400"));
    EXPECT_EQ(sheet->enteredAmount(), 1400);
    EXPECT_TRUE(submit()->isEnabled());
    // Raises accumulate: five increments twice add ten.
    click(raise(5));
    click(raise(5));
    EXPECT_EQ(editor->text(), QStringLiteral("2,400"));
    EXPECT_EQ(support(), QStringLiteral("Minimum next bid: ₹1,300"));
}

TEST_F(PlaceBidSheetTest, OnlyAnAmountAtTheMinimumIsHandedOverOnce) {
    open(auctionAt(1200, 100));
    type(QStringLiteral("1250"));
    EXPECT_FALSE(submit()->isEnabled());
    EXPECT_EQ(support(), QStringLiteral("Bid must be at least ₹1,300"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(submitted.empty());

    type(QStringLiteral("1300"));
    EXPECT_TRUE(submit()->isEnabled());
    click(submit());
    EXPECT_EQ(submitted, std::vector<double>{1300.0});
    // The sheet stays open for the page to close.
    EXPECT_EQ(host->topOverlay(), sheet);
    EXPECT_FALSE(closed);

    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_EQ(submitted, (std::vector<double>{1300.0, 1300.0}));
}

TEST_F(PlaceBidSheetTest, TheMinimumIsCutToWholeRupees) {
    open(auctionAt(1000.6, 50));
    EXPECT_EQ(editor->text(), QStringLiteral("1,050"));
    EXPECT_EQ(support(), QStringLiteral("Minimum next bid: ₹1,050"));
    EXPECT_EQ(sheet->findChild<ZuvaNumeric*>(QStringLiteral("placeBidPrice"))->text(),
              QStringLiteral("₹1,000"));
    EXPECT_EQ(sheet->findChild<ZuvaNumeric*>(QStringLiteral("placeBidIncrement"))->text(),
              QStringLiteral("₹50"));
    click(submit());
    EXPECT_EQ(submitted, std::vector<double>{1050.0});
}

TEST_F(PlaceBidSheetTest, AnEarlierBidErrorAndThePlacingFlagAreShownAsOpened) {
    open(auctionAt(1200, 100), QStringLiteral("Bid too low"));
    auto* error = sheet->findChild<ZuvaText*>(QStringLiteral("placeBidError"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), QStringLiteral("Bid too low"));
    EXPECT_GT(error->mapTo(sheet, QPoint()).y(), raise(1)->mapTo(sheet, QPoint()).y());
    EXPECT_LT(error->mapTo(sheet, QPoint()).y(), submit()->mapTo(sheet, QPoint()).y());
    host->dismissTop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));

    open(auctionAt(1200, 100), {}, true);
    EXPECT_EQ(submit()->label(), QStringLiteral("Placing…"));
    EXPECT_FALSE(submit()->isEnabled());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(submitted.empty());
}

TEST_F(PlaceBidSheetTest, EscClosesWithoutABid) {
    open(auctionAt(1200, 100));
    const QPointer<PlaceBidSheet> opened(sheet);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_TRUE(submitted.empty());
    // The sheet goes, and its amount's controller with it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.isNull(); }));
}

TEST_F(PlaceBidSheetTest, ARaiseThatWouldNotFitTheFieldDoesNothing) {
    open(auctionAt(1200, 100));
    type(QStringLiteral("999999999999500"));
    click(raise(5));
    EXPECT_EQ(sheet->enteredAmount(), 999999999999500);
    EXPECT_EQ(editor->text(), QStringLiteral("99,99,99,99,99,99,500"));
    click(raise(1));
    EXPECT_EQ(sheet->enteredAmount(), 999999999999600);
}

// A current bid or increment that is no amount is never shown as a figure,
// and no bid can be made on it.
TEST_F(PlaceBidSheetTest, FiguresThatAreNoAmountReadInvalidAndOpenTheFieldEmpty) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto text = [&](const char* name) {
        return sheet->findChild<ZuvaNumeric*>(QString::fromLatin1(name))->text();
    };
    for (const double figure : {-1.0, 1e19, 1e300, std::nan(""), inf, -inf, 1e9 + 1}) {
        SCOPED_TRACE(figure);
        open(auctionAt(figure, 100));
        EXPECT_EQ(text("placeBidPrice"), QStringLiteral("Invalid amount"));
        EXPECT_EQ(text("placeBidIncrement"), QStringLiteral("₹100"));
        EXPECT_EQ(support(), QStringLiteral("Minimum next bid: Invalid amount"));
        EXPECT_EQ(editor->text(), QString());
        EXPECT_EQ(sheet->enteredAmount(), std::nullopt);
        EXPECT_FALSE(submit()->isEnabled());
        EXPECT_FALSE(raise(1)->isEnabled());
        type(QStringLiteral("5000"));
        EXPECT_FALSE(submit()->isEnabled());
        click(submit());
        EXPECT_TRUE(submitted.empty());
        host->dismissTop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));

        open(auctionAt(1200, figure));
        EXPECT_EQ(text("placeBidPrice"), QStringLiteral("₹1,200"));
        EXPECT_EQ(text("placeBidIncrement"), QStringLiteral("Invalid amount"));
        EXPECT_EQ(support(), QStringLiteral("Minimum next bid: Invalid amount"));
        EXPECT_EQ(editor->text(), QString());
        EXPECT_EQ(raise(5)->label(), QStringLiteral("+Invalid amount"));
        click(raise(5));
        EXPECT_EQ(editor->text(), QString());
        EXPECT_FALSE(submit()->isEnabled());
        host->dismissTop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));
    }
    // The largest amount is one: shown, and bid on.
    open(auctionAt(1e9 - 100, 100));
    EXPECT_EQ(text("placeBidPrice"), QStringLiteral("₹99,99,99,900"));
    EXPECT_EQ(editor->text(), QStringLiteral("1,00,00,00,000"));
    click(submit());
    EXPECT_EQ(submitted, std::vector<double>{1e9});
}

// A leading bid or starting price whose next step passes the most a bid can
// be says so in words, and takes no bid, not even one at the bound.
TEST_F(PlaceBidSheetTest, AtTheBoundItSaysNoHigherBidCanBePlaced) {
    const struct {
        const char* what;
        AuctionPublicView auction;
    } cases[] = {
        {"a leading bid at the bound", auctionAt(1e9, 100)},
        {"a leading bid one increment short of it", auctionAt(1e9 - 50, 100)},
        {"a starting price at the bound", auctionAt(std::nullopt, 50, 1e9)},
    };
    // The sentence is measured at the sheet's width: below "Place bid" the
    // sheet leaves no more room than an ordinary one does.
    const auto spare = [&] { return sheet->body()->height() - submit()->geometry().bottom(); };
    open(auctionAt(1200, 100));
    const int ordinary = spare();
    host->dismissTop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.auction);
        EXPECT_TRUE(QTest::qWaitFor([&] { return spare() == ordinary; }))
            << spare() << " against " << ordinary;
        EXPECT_EQ(
            support(),
            QStringLiteral("No higher bid can be placed: bids cannot exceed ₹1,00,00,00,000"));
        EXPECT_FALSE(sheet->formField()->showsError());
        EXPECT_EQ(editor->text(), QString());
        EXPECT_FALSE(raise(1)->isEnabled());
        type(QStringLiteral("1000000000"));
        EXPECT_FALSE(submit()->isEnabled());
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_TRUE(submitted.empty());
        host->dismissTop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }));
    }
}

TEST(PlaceBidRupees, AreTheGroupedWholeRupees) {
    EXPECT_EQ(numbers::typedFigure(100000000), QStringLiteral("10,00,00,000"));
}

}  // namespace
