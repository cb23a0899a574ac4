/*
 * Checks the auction form's step view: what it shows for a given state, which widgets it locks or
 * hides, and which actions it fires. A test builds an AuctionFormState, passes it to show(), and
 * may then call setState() to see the same widgets follow a changed state. Clicks come back
 * through two recorded actions, jumps and starts. Picking a start date runs through an overlay
 * host with a manual clock, so dates and times are fixed. The last tests skip the view and check
 * how the text controllers take over a state.
 */
#include <gtest/gtest.h>

#include <QGraphicsOpacityEffect>
#include <QSpinBox>
#include <cmath>

#include "auctions/auction_widgets_fixture.h"
#include "core/widgets/zuva/zuva_calendar.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_panel.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/market/auctions/widgets/auction_form_step_view.h"
#include "platform/async/manual_clock.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class AuctionFormViewsTest : public AuctionWidgetTest {
protected:
    void SetUp() override {
        // The base class sets up first, because the window is needed here. Its overlay host is
        // then replaced by one on the manual clock, so the pickers count from a fixed "now".
        AuctionWidgetTest::SetUp();
        delete host;
        host = new OverlayHost(window.get(), nullptr, clock);
        // The actions are handed over when show() builds the view, so they have to be set before
        // that.
        actions.jumpToStep = [this](int step) { jumps << step; };
        actions.startChosen = [this](const QDateTime& start) { starts << start; };
    }

    // Builds a new view, so widget pointers from an earlier show() are no longer valid. To watch
    // one widget across a change, call setState() on the existing view.
    AuctionFormStepView* show(AuctionFormState state) {
        delete view;
        view = new AuctionFormStepView(std::move(state), &controllers, actions, window.get());
        view->resize(440, 1400);
        view->show();
        return view;
    }
    // Uses EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
    // value. A missing name is reported with the name itself.
    template <typename W = QWidget>
    W* find(const char* name) {
        W* widget = view->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) { return find<ZuvaText>(name)->text(); }
    QStringList reviewLines(const char* block) {
        QStringList lines;
        for (const ZuvaText* line : find(block)->findChildren<ZuvaText*>("reviewLine"))
            lines << line->text();
        return lines;
    }
    static AuctionFormState step(int n, AuctionFormState s = {}) {
        s.currentStep = n;
        return s;
    }

    ManualClock clock{QDateTime(QDate(2025, 3, 5), QTime(9, 5), Qt::LocalTime)};
    AuctionFormControllers controllers;
    AuctionFormActions actions;
    AuctionFormStepView* view = nullptr;
    QList<int> jumps;
    QList<QDateTime> starts;
};

}  // namespace

TEST_F(AuctionFormViewsTest, TheItemStepShowsItsMessagesAndStoredPhotosFirst) {
    AuctionFormState s = step(0);
    // A new state already has a category, shown as "Other" further down, so it must be cleared to
    // get the message.
    s.category.clear();
    // The view shows the messages stored in the state; it is the state's own check that produces
    // them.
    s.validationErrors = s.checkStep(0);
    show(s);
    EXPECT_EQ(text("auctionPhotosMessage"), "Add at least one photo");
    EXPECT_TRUE(find("auctionPhotosMessage")->isVisibleTo(view));
    EXPECT_EQ(find<ZuvaFormField>("auctionTitleField")->supportText(), "Title is required");
    EXPECT_EQ(find<ZuvaFormField>("auctionDescriptionField")->supportText(),
              "Description is required");
    EXPECT_EQ(find<ZuvaFormField>("auctionCategoryField")->supportText(), "Pick a category");
    EXPECT_EQ(find("auctionCategoryTile")->findChild<ZuvaText*>("pickerValue")->text(),
              "Select category");
    EXPECT_EQ(find<ZuvaDropdownField>("auctionCondition")->shownText(), "Used");

    // Starting from a fresh state also drops the stored messages, which is why the photo message
    // is hidden afterwards.
    s = step(0);
    s.existingImageUrls = {"http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"};
    s.images = {"/tmp/new.jpg"};
    s.condition = "Like New";
    view->setState(s);
    const QList<ZuvaImageRef> expected{ZuvaImageRef::remote(QUrl("http://127.0.0.1/a.jpg")),
                                       ZuvaImageRef::remote(QUrl("http://127.0.0.1/b.jpg")),
                                       ZuvaImageRef::local("/tmp/new.jpg")};
    EXPECT_EQ(find<ZuvaImageGridField>("auctionPhotos")->images(), expected);
    EXPECT_FALSE(find("auctionPhotosMessage")->isVisibleTo(view));
    // The stored value "Like New" is matched to its display text, which is written differently.
    EXPECT_EQ(find<ZuvaDropdownField>("auctionCondition")->shownText(), "Like new");
    EXPECT_EQ(find("auctionCategoryTile")->findChild<ZuvaText*>("pickerValue")->text(), "Other");
}

TEST_F(AuctionFormViewsTest, TheTermsStepLocksTheStartingPriceOnceBidsExist) {
    AuctionFormState s = step(1);
    s.bidCount = 2;
    // 53 hours are a little over two days and show as 3, so a started day counts in full. The 168
    // hours used later are exactly 7 days.
    s.durationHours = 53;
    // The dropdown shows "3 times" for a stored 5, whereas the review step prints the stored
    // number itself.
    s.maxRelists = 5;
    // 25 has no entry of its own, so the prompt appears; 1000 further down is shown as a choice.
    s.minIncrement = 25;
    show(s);
    auto* starting = find<ZuvaCurrencyField>("auctionStartingPrice");
    EXPECT_FALSE(starting->isEnabled());
    auto* faded = qobject_cast<QGraphicsOpacityEffect*>(starting->graphicsEffect());
    ASSERT_NE(faded, nullptr);
    EXPECT_DOUBLE_EQ(faded->opacity(), 0.55);
    EXPECT_EQ(find<ZuvaFormField>("auctionStartingPriceField")->supportText(),
              "Locked — bids already placed.");
    EXPECT_TRUE(find("auctionBuyNow")->isEnabled());
    EXPECT_EQ(find<ZuvaFormField>("auctionBuyNowField")->supportText(),
              "Optional. Lets buyers skip the auction at a fixed price.");
    EXPECT_EQ(find<ZuvaDateDurationField>("auctionDuration")->value(), 3);
    EXPECT_EQ(find<ZuvaDropdownField>("auctionMaxRelists")->shownText(), "3 times");
    EXPECT_EQ(find<ZuvaDropdownField>("auctionIncrement")->shownText(), "Pick increment");
    EXPECT_EQ(text("auctionScheduleText"), "Starts immediately");
    EXPECT_FALSE(find("auctionScheduleClear")->isVisibleTo(view));

    s.bidCount = 0;
    s.durationHours = 168;
    s.autoRelist = false;
    s.buyNowPrice = 2000;
    s.minIncrement = 1000;
    s.scheduledStart = QDateTime(QDate(2025, 3, 6), QTime(18, 45), Qt::LocalTime);
    // The same view is updated, so the pointer to the price field stays valid. The lock must be
    // fully undone, including removal of the fading effect and not just a higher opacity.
    view->setState(s);
    EXPECT_TRUE(starting->isEnabled());
    EXPECT_EQ(starting->graphicsEffect(), nullptr);
    // With a buy-now price set, the hint changes from "Optional" to the rule for the price,
    // although the state holds no validation messages.
    EXPECT_EQ(find<ZuvaFormField>("auctionBuyNowField")->supportText(),
              "Must be greater than starting price.");
    EXPECT_EQ(find<ZuvaDateDurationField>("auctionDuration")->value(), 7);
    EXPECT_FALSE(find("auctionMaxRelistsField")->isVisibleTo(view));
    EXPECT_EQ(find<ZuvaDropdownField>("auctionIncrement")->shownText(), "₹1,000");
    // Day and month are written without leading zeros, day first.
    EXPECT_EQ(text("auctionScheduleText"), "6/3/2025 18:45");
    EXPECT_TRUE(find("auctionScheduleClear")->isVisibleTo(view));
    EXPECT_EQ(find<ZuvaFormField>("auctionScheduleField")->supportText(),
              "Auction goes live at the chosen date and time.");
}

TEST_F(AuctionFormViewsTest, TheReviewSumsUpBothStepsAndABlockJumpsBack) {
    AuctionFormState s = step(2);
    s.name = "Beta95X";
    s.images = {"/tmp/a.jpg"};
    // Shown as ₹1,23,456: the fraction is cut off, not rounded up to 457, and after the last three
    // digits the grouping goes in pairs.
    s.startingPrice = 123456.9;
    s.buyNowPrice = 200000;
    s.durationHours = 53;
    s.maxRelists = 5;
    s.scheduledStart = QDateTime(QDate(2025, 3, 6), QTime(18, 45), Qt::LocalTime);
    s.validationErrors = s.checkStep(2);
    show(s);
    EXPECT_EQ(find<ZuvaFormField>("auctionWhatsappField")->supportText(),
              "WhatsApp number is required");
    EXPECT_EQ(reviewLines("auctionReviewItem"),
              QStringList({"Beta95X", "Other · Used", "1 photos"}));
    EXPECT_EQ(reviewLines("auctionReviewTerms"),
              QStringList({"Buy Now: ₹2,00,000", "Min increment: ₹50", "Duration: 3 days",
                           "Auto-relist: up to 5 times", "Scheduled: 6/3/2025 18:45"}));
    auto* figure = find("auctionReviewTerms")->findChild<ZuvaNumeric*>("reviewFigure");
    EXPECT_TRUE(figure->isVisibleTo(view));
    EXPECT_EQ(figure->text(), "₹1,23,456");

    // Figures that are no amount say so, never "₹-1" or a wrapped number.
    s.startingPrice = -1;
    // 1e19 is larger than a signed 64-bit integer can hold, about 9.2e18, so it has to be caught
    // before the conversion. The value that is not a number below needs the same care.
    s.buyNowPrice = 1e19;
    s.minIncrement = std::nan("");
    view->setState(s);
    EXPECT_EQ(figure->text(), "Invalid amount");
    EXPECT_EQ(reviewLines("auctionReviewTerms").mid(0, 2),
              QStringList({"Buy Now: Invalid amount", "Min increment: Invalid amount"}));
    s.minIncrement = 50;

    s.autoRelist = false;
    // A starting price of zero hides the figure instead of showing ₹0.
    s.startingPrice = 0;
    s.maxRelists = 1;
    view->setState(s);
    EXPECT_FALSE(reviewLines("auctionReviewTerms").join('|').contains("Auto-relist"));
    EXPECT_FALSE(figure->isVisibleTo(view));

    QWidget* terms = find("auctionReviewTerms");
    // The click goes to the centre of the block, so the layout must have given it a real size
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return terms->height() > 40; }));
    QTest::mouseClick(terms, Qt::LeftButton, {}, terms->rect().center());
    EXPECT_EQ(jumps, QList<int>({1}));
    // The block must also work from the keyboard: Return on the focused block records the same
    // jump to step 1 a second time.
    terms->setFocus();
    QTest::keyClick(terms, Qt::Key_Return);
    EXPECT_EQ(jumps, QList<int>({1, 1}));
}

TEST_F(AuctionFormViewsTest, PickingTheStartAsksTheDateThenTheTime) {
    EXPECT_EQ(AuctionFormStepView::formatSchedule(
                  QDateTime(QDate(2025, 3, 5), QTime(9, 5), Qt::LocalTime)),
              "5/3/2025 09:05");
    show(step(1));
    // Looked up anew at each call, because the top overlay changes from the date picker to the
    // time picker and can be absent in between.
    const auto datePicker = [&] {
        return host->topOverlay() ? host->topOverlay()->findChild<ZuvaDatePicker*>() : nullptr;
    };
    const auto timePicker = [&] {
        return host->topOverlay() ? host->topOverlay()->findChild<ZuvaTimePicker*>() : nullptr;
    };

    click(find("auctionSchedulePick"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return datePicker() != nullptr; }));
    // Counted from the clock's 5 March 2025: the range runs from that day to the same day a year
    // later, and the next day is preselected.
    EXPECT_EQ(datePicker()->calendar()->minimumDate(), QDate(2025, 3, 5));
    EXPECT_EQ(datePicker()->calendar()->maximumDate(), QDate(2026, 3, 5));
    EXPECT_EQ(datePicker()->calendar()->selectedDate(), QDate(2025, 3, 6));
    // Cancelling at the date closes everything, without going on to the time.
    click(datePicker()->cancelButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));

    click(find("auctionSchedulePick"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return datePicker() != nullptr; }));
    click(datePicker()->okButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return timePicker() != nullptr; }));
    // One hour after the clock's 09:05.
    EXPECT_EQ(timePicker()->time(), QTime(10, 5));
    // Cancelling at the time also discards the date already confirmed, so no start is reported.
    click(timePicker()->cancelButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    EXPECT_TRUE(starts.isEmpty());

    click(find("auctionSchedulePick"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return datePicker() != nullptr; }));
    click(datePicker()->okButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return timePicker() != nullptr; }));
    timePicker()->hourField()->setValue(18);
    timePicker()->minuteField()->setValue(45);
    click(timePicker()->okButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !starts.isEmpty(); }));
    // The result joins the date from the first picker with the time from the second into one local
    // time.
    EXPECT_EQ(starts,
              QList<QDateTime>({QDateTime(QDate(2025, 3, 6), QTime(18, 45), Qt::LocalTime)}));
}

TEST_F(AuctionFormViewsTest, TheControllersFollowTheState) {
    AuctionFormState s;
    s.name = "Beta95X";
    s.startingPrice = 123456.7;
    s.whatsappNumber = "+91 1";
    controllers.syncFromState(s);
    EXPECT_EQ(controllers.titleText->text(), "Beta95X");
    EXPECT_EQ(controllers.whatsappText->text(), "+91 1");
    // The value is cut to whole rupees, 123456.7 to 123456, and the text is grouped like the
    // review figure but has no currency sign.
    EXPECT_EQ(controllers.startingPriceValue, 123456);
    EXPECT_EQ(controllers.startingPriceText->text(), "1,23,456");
    // A price missing from the state gives no value and an empty text, not a zero.
    EXPECT_FALSE(controllers.buyNowValue);
    EXPECT_EQ(controllers.buyNowText->text(), "");

    // Syncing an empty state must wipe what the previous one left, or one auction's entries would
    // appear in the next form.
    controllers.syncFromState({});
    EXPECT_FALSE(controllers.startingPriceValue);
    EXPECT_EQ(controllers.startingPriceText->text(), "");
    EXPECT_EQ(controllers.whatsappText->text(), "");
}

// An auction read back from the service with amounts beyond any price: the
// fields stay empty, never a wrapped number.
TEST_F(AuctionFormViewsTest, AmountsBeyondAnyPriceLeaveTheFieldsEmpty) {
    AuctionFormState s;
    // Both amounts lie outside the signed 64-bit range, one above it and one far below.
    s.startingPrice = 1e19;
    s.buyNowPrice = -1e300;
    controllers.syncFromState(s);
    EXPECT_FALSE(controllers.startingPriceValue);
    EXPECT_EQ(controllers.startingPriceText->text(), "");
    EXPECT_FALSE(controllers.buyNowValue);
    EXPECT_EQ(controllers.buyNowText->text(), "");
}
