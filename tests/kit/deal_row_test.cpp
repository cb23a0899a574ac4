/*
 * Checks how a deal is turned into a row's texts and states, and how rows, the step strip and the
 * action bar paint, size themselves and answer taps. Most row tests vary one field of deal(), pass
 * it through viewOf() and compare the derived view. The animation tests log paint events through
 * event filters to prove that a breathing dot repaints its own square only and that hidden widgets
 * ask for no frames. The rows share one process-wide pulse, so a test that pins it has to start it
 * again. Comparisons of pixels need a pinned pulse, since two paints happen at different moments.
 */
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include "core/theme/prepared_text_cache.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/text_limits.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_pa_action_bar.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_pulse.h"

using namespace vornex;

namespace {

// The baseline entry, built afresh on each call so that a test can change it freely. The step
// counts from zero, so 3 reads as the fourth, and the title's outer spaces are there to be
// trimmed.
ChatModel deal() {
    ChatModel e;
    e.id = QStringLiteral("c1");
    e.isPactora = true;
    e.paID = QStringLiteral("1042");
    e.paStep = 3;
    e.paStatus = QStringLiteral("active");
    e.productTitle = QStringLiteral("  DJI Mini 4 Pro  ");
    e.totalAmount = 150000;
    e.buyerCallSign = QStringLiteral("Hawk");
    e.sellerCallSign = QStringLiteral("Falcon");
    e.buyerMongoId = QStringLiteral("b1");
    e.sellerMongoId = QStringLiteral("s1");
    e.lastMessageContent = QStringLiteral("Sent the money");
    e.lastMessageSenderType = QStringLiteral("buyer");
    e.lastMessageAt = QDateTime::currentDateTime();
    return e;
}

// The default viewer is the seller of deal(), so the buyer is the counterparty. std::nullopt means
// that no viewer is known.
ZuvaPaRow::View viewOf(const ChatModel& e, std::optional<QString> viewer = QStringLiteral("s1"),
                       bool selected = false) {
    return ZuvaPaRow::viewOf(e, viewer, selected, Clock::system());
}

}  // namespace

TEST(ZuvaPaRow, ShowsItsTotalGroupedOrNotAtAll) {
    // Rounding comes before grouping: 999.4 stays at three digits, while 999.5 becomes 1,000 and
    // gains a comma. The last three digits form one group and those before them go in pairs, so
    // 12345678 reads 1,23,45,678.
    const std::pair<std::optional<double>, const char*> totals[] = {
        {999.4, "₹999"},
        {999.5, "₹1,000"},
        {150000, "₹1,50,000"},
        {12345678, "₹1,23,45,678"},
        {1e9, "₹1,00,00,00,000"},
        // None, zero, a negative or not a number: nothing shown.
        {0, ""},
        {std::nullopt, ""},
        {-1, ""},
        {qQNaN(), ""},
        // A total passes the bound of one amount: price and shipping at it,
        // the fee and the card's charge.
        {1e9 + 1, "₹1,00,00,00,001"},
        {2080600000, "₹2,08,06,00,000"},
        // Past what a total can be: said so, never a wrapped or endless figure.
        {2.2e9, "Invalid amount"},
        {1e19, "Invalid amount"},
        {1e300, "Invalid amount"},
        {qInf(), "Invalid amount"},
    };
    // NaN belongs with the empty results and infinity with the invalid ones. NaN compares false
    // with every number, so a check written as total <= 0 would let it through, where !(total > 0)
    // catches it together with zero and negatives.
    for (const auto& [total, expected] : totals) {
        ChatModel e = deal();
        e.totalAmount = total;
        EXPECT_EQ(viewOf(e).amount, QString::fromUtf8(expected)) << total.value_or(-99);
    }
}

TEST(ZuvaPaRow, DerivesItsTexts) {
    ChatModel e = deal();
    ZuvaPaRow::View v = viewOf(e);
    EXPECT_EQ(v.pillText(), QStringLiteral("PA 1042"));
    EXPECT_EQ(v.itemTitle, QStringLiteral("DJI Mini 4 Pro"));
    EXPECT_EQ(v.amount, QStringLiteral("₹1,50,000"));
    EXPECT_EQ(v.stepTitle(), QStringLiteral("PAYMENT"));
    // The stored step is 3 and the count shows 3 + 1.
    EXPECT_EQ(v.stepCount(), QStringLiteral(" · 4/11"));

    // The counterparty: the other side; an administrator sees the buyer.
    EXPECT_EQ(viewOf(e, QStringLiteral("s1")).counterparty, QStringLiteral("Hawk"));
    // The viewer's id is matched against both sides. An id that is neither falls back to the
    // buyer, but a missing viewer gives an empty name, not that fallback.
    EXPECT_EQ(viewOf(e, QStringLiteral("b1")).counterparty, QStringLiteral("Falcon"));
    EXPECT_EQ(viewOf(e, QStringLiteral("admin")).counterparty, QStringLiteral("Hawk"));
    EXPECT_EQ(viewOf(e, std::nullopt).counterparty, QString());

    // A title made of spaces is empty once trimmed, so it gets the same dash as a missing number.
    e.paID.reset();
    e.productTitle = QStringLiteral("   ");
    v = viewOf(e);
    EXPECT_EQ(v.pillText(), QStringLiteral("PA —"));
    EXPECT_EQ(v.itemTitle, QStringLiteral("—"));
}

// The position is clamped to 0..10, but the name is looked up from the step as it came. Step 12
// therefore draws at 10 without posing as the last step, and a missing step draws at 0 without
// claiming the first one's name.
TEST(ZuvaPaRow, ClampsTheStepAndNamesOnlyKnownSteps) {
    const struct {
        std::optional<qint64> step;
        int clamped;
        bool named;
    } cases[] = {
        {-1, 0, false}, {12, 10, false}, {std::nullopt, 0, false}, {0, 0, true}, {10, 10, true}};
    for (const auto& c : cases) {
        ChatModel e = deal();
        e.paStep = c.step;
        const ZuvaPaRow::View v = viewOf(e);
        EXPECT_EQ(v.clampedStep, c.clamped) << c.step.value_or(-99);
        EXPECT_EQ(v.stepInfo != nullptr, c.named) << c.step.value_or(-99);
    }
}

// A sale has 11 steps and an exchange 16, so the same stored 9 reads 10/11 in one and 10/16 in the
// other, under different titles. Stored 16 is one past the last index, 15: the count stops at
// 16/16 and the title is empty.
TEST(ZuvaPaRow, CountsAndNamesTheStepInTheDealsOwnList) {
    const struct {
        bool exchange;
        std::optional<qint64> step;
        const char* count;
        const char* title;
    } cases[] = {
        {false, 9, " · 10/11", "RELEASED"},
        {true, 9, " · 10/16", "PARTY A UNBOXING"},  // as the exchange's room shows it
        {true, 12, " · 13/16", "PARTY B COMPLETE"},
        {true, 15, " · 16/16", "EXCHANGE COMPLETE"},
        {true, 16, " · 16/16", ""},
        {true, std::nullopt, " · 1/16", ""},
    };
    for (const auto& c : cases) {
        // Both expectations below report the case through this trace, since the same step occurs
        // with and without the exchange flag.
        SCOPED_TRACE(testing::Message() << c.exchange << " " << c.step.value_or(-99));
        ChatModel e = deal();
        e.paIsExchange = c.exchange;
        e.paStep = c.step;
        const ZuvaPaRow::View v = viewOf(e);
        EXPECT_EQ(v.stepCount(), QString::fromUtf8(c.count));
        EXPECT_EQ(v.stepTitle(), QString::fromUtf8(c.title));
    }
}

TEST(ZuvaPaRow, StatusesAndUnreadCounts) {
    ChatModel e = deal();
    // The flags are complete, then cancelled. A cancelled deal has both set, so code that wants
    // only successful deals can't go by complete alone.
    const std::pair<const char*, std::pair<bool, bool>> statuses[] = {
        {"active", {false, false}}, {"cancelled", {true, true}}, {"completed", {true, false}}};
    for (const auto& [status, flags] : statuses) {
        e.paStatus = QString::fromUtf8(status);
        EXPECT_EQ(viewOf(e).complete, flags.first) << status;
        EXPECT_EQ(viewOf(e).cancelled, flags.second) << status;
    }

    e.unreadCount = 5;
    // A selected row never counts as unread here, even with five messages waiting.
    EXPECT_FALSE(viewOf(e, QStringLiteral("s1"), true).unread);
    EXPECT_TRUE(viewOf(e).unread);
    EXPECT_EQ(viewOf(e).badgeText(), QStringLiteral("5"));
    e.unreadCount = 120;
    EXPECT_EQ(viewOf(e).badgeText(), QStringLiteral("99+"));
}

TEST(ZuvaPaRow, LastMessageLine) {
    ChatModel e = deal();
    EXPECT_TRUE(viewOf(e).hasLastMessageLine());
    EXPECT_FALSE(viewOf(e).showsSayHello());

    // The time alone keeps the line, which then invites a greeting instead of showing a message.
    // Only when content and time are both gone does the line vanish.
    e.lastMessageContent.reset();
    ZuvaPaRow::View v = viewOf(e);
    EXPECT_TRUE(v.hasLastMessageLine());
    EXPECT_TRUE(v.showsSayHello());
    EXPECT_FALSE(v.preview.timeLabel.isEmpty());

    e.lastMessageAt.reset();
    v = viewOf(e);
    EXPECT_FALSE(v.hasLastMessageLine());
    // Without the line the row is shorter.
    QWidget source;
    // A list can't assume one height for all its rows, because the height depends on what the view
    // holds.
    EXPECT_LT(ZuvaPaRow::rowHeight(&source, v), ZuvaPaRow::rowHeight(&source, viewOf(deal())));
}

TEST(ZuvaPaRow, PaintsThumbAndProgressInTheStatusColours) {
    QWidget source;
    // The tokens are read through the same widget that paint() is given, so the expected and the
    // painted colours come from one theme.
    const ZuvaTokens& t = zuva(&source);
    const struct {
        const char* status;
        bool pendingDeletion;
        std::optional<Argb> thumbFill;  // over a transparent background
        bool dot;
    } cases[] = {
        {"active", false, t.voltageDim, true},
        {"cancelled", false, t.magmaDim, true},
        {"completed", false, t.paper2, true},
        // The notice replaces the scrubber whatever the status.
        {"active", true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        ChatModel e = deal();
        e.paStatus = QString::fromUtf8(c.status);
        e.isPendingDeletion = c.pendingDeletion;
        const ZuvaPaRow::View v = viewOf(e);
        const QRectF rect(0, 0, 400, ZuvaPaRow::rowHeight(&source, v));
        // Starting from transparent pixels, the sampled colour is the thumb's own fill with its
        // alpha, not a blend with some background.
        QImage image(rect.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ZuvaPaRow::paint(painter, rect, v, {}, &source);
        // The painter has to finish before the image is read, and a scope would hide that the read
        // depends on it.
        painter.end();
        // Inside the thumb, clear of its number (translucent fills lose a
        // little in the unpremultiplied image).
        const QColor pixel = QColor::fromRgba(image.pixel(18, 16));
        if (c.thumbFill) {
            const QColor expected = *c.thumbFill;
            // Walks the channels through pointers to QColor's getters, so that alpha is compared
            // along with the three colours.
            for (auto channel : {&QColor::alpha, &QColor::red, &QColor::green, &QColor::blue})
                EXPECT_NEAR((pixel.*channel)(), (expected.*channel)(), 6) << c.status;
        }
        // An empty pulse rectangle is how a row says that it has no breathing dot.
        EXPECT_EQ(!ZuvaPaRow::pulseRect(rect, v, &source).isEmpty(), c.dot) << c.status;
    }
}

// The delegate gets pointers into the entries vector, which must therefore not grow or shrink
// while the list is in use. The model's strings only provide the rows; what is drawn comes from
// the entries.
TEST(ZuvaPaRowDelegate, TapsAndLongPressesRowsAndSizesThemByTheirContent) {
    std::vector<ChatModel> entries(3, deal());
    entries[1].paID = QStringLiteral("2");
    entries[2].lastMessageContent.reset();
    entries[2].lastMessageAt.reset();
    QStringListModel model(QStringList{"a", "b", "c"});
    QListView list;
    list.resize(400, 400);
    list.setModel(&model);
    ZuvaPaRowDelegate delegate(&list, [&](const QModelIndex& i) {
        return i.row() < int(entries.size()) ? &entries[size_t(i.row())] : nullptr;
    });
    std::vector<int> taps, longPresses;
    delegate.setOnTap([&](const QModelIndex& i) { taps.push_back(i.row()); });
    delegate.setOnLongPress([&](const QModelIndex& i) { longPresses.push_back(i.row()); });
    // Qt's views don't take ownership of a delegate. This one is a local declared after the list,
    // so it is destroyed first.
    list.setItemDelegate(&delegate);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    const QRect second = list.visualRect(model.index(1));
    EXPECT_EQ(second.height(), ZuvaPaRow::rowHeight(&list, ZuvaPaRow::viewOf(entries[1], {}, false,
                                                                             Clock::system())));
    // The third entry lost its content and its time, and with them the message line.
    EXPECT_LT(list.visualRect(model.index(2)).height(), second.height());

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second.center());
    // A right click counts as a long press and must not tap. Item views take their mouse input on
    // the viewport, so the events go there.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(taps, std::vector<int>{1});
    EXPECT_EQ(longPresses, std::vector<int>{1});

    // Held down, the press long-presses and does not tap.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, second.center());
    // Waits for the real hold time to pass. The count is 2 because the right click above already
    // gave one, and the release that follows must not add a tap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return longPresses.size() == 2; }, 3000));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(taps, std::vector<int>{1});
}

// Whether the pulse has a frame asked for, a timer or an animation going:
// what wakes the window.
bool pulseAwake(const ZuvaPulse& pulse) {
    if (pulse.framePending()) return true;
    // Only children of this pulse are searched. A frame clock shared by several pulses can be a
    // child of one at most, so a frame owed by it shows through framePending() instead.
    for (const QTimer* timer : pulse.findChildren<QTimer*>())
        if (timer->isActive()) return true;
    for (const QAbstractAnimation* animation : pulse.findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running) return true;
    return false;
}

// The rows' breathing dots repaint the list no more often than the breathing
// shows, and a list that is not on screen wakes nothing at all.
TEST(ZuvaPaRowDelegate, TheDotsRepaintSparinglyAndNotAtAllWhenHidden) {
    std::vector<ChatModel> entries(4, deal());
    QStringListModel model(QStringList{"a", "b", "c", "d"});
    QListView list;
    list.resize(400, 600);
    list.setModel(&model);
    ZuvaPaRowDelegate delegate(&list, [&](const QModelIndex& i) {
        return i.row() < int(entries.size()) ? &entries[size_t(i.row())] : nullptr;
    });
    list.setItemDelegate(&delegate);
    // Makes sure that the rows have a dot at all; otherwise no breathing would repaint the list
    // and the waits below would tell nothing.
    ASSERT_FALSE(
        ZuvaPaRow::pulseRect(QRectF(0, 0, 400, 100), viewOf(entries[0], {}), &list).isEmpty());
    int paints = 0;
    struct Counter : QObject {
        int* paints;
        explicit Counter(int* p) : paints(p) {}
        // Returning false lets the event go on to the viewport, so counting doesn't change what is
        // painted.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*paints;
            return false;
        }
    } counter(&paints);
    // The list's rows are painted on its viewport, so a filter on the list itself would miss them.
    // It is installed before show() to count the first paints too.
    list.viewport()->installEventFilter(&counter);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    ZuvaPulse& pulse = ZuvaPaRow::sharedPulse();
    ASSERT_TRUE(pulse.isRunning());

    // Shown: the dots breathe, a few frames a second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }));
    QElapsedTimer clock;
    clock.start();
    // Paints caused by showing the list lie before this mark. The time is divided by the paints
    // really seen, so a late wake-up that finds more than four doesn't distort the average.
    const int first = paints;
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints >= first + 4; }, 5000));
    // Four paints in 400 ms would give 100 ms each; the limit of 60 ms equals 1000 / 60, or about
    // 16 a second.
    const qint64 perFrame = clock.elapsed() / (paints - first);
    EXPECT_GE(perFrame, 60) << "at most about 16 repaints a second";

    // Hidden: once the frame on its way has come, nothing is awake.
    list.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pulseAwake(pulse); }, 2000));
    const int hidden = paints;
    // Gives a stray request the chance to be delivered. If a frame asked for the next one while
    // hidden, the pulse would be awake again or the count would have risen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(pulseAwake(pulse));
    EXPECT_EQ(paints, hidden);

    // Shown again, it breathes again.
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints >= hidden + 2; }, 5000));
}

// Each paint event a widget gets, with its region.
struct PaintLog : QObject {
    std::vector<QRegion> regions;
    // The cast is valid only after the type check. The region is copied because the event is gone
    // once it has been handled.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

// The room's step strip left alone repaints its dot's square and nothing
// else, frame after frame, and once hidden nothing at all.
TEST(ZuvaPaStrip, TheDotsFramesRepaintItsSquareAloneAndStopWhenHidden) {
    QWidget window;
    window.resize(720, 200);
    auto* strip = new ZuvaPaStrip({QStringLiteral("1202"), QStringLiteral("Caddx Vista kit"),
                                   QStringLiteral("₹ 15,500"), QStringLiteral("Payment"), 3, 11},
                                  &window);
    // The strip sits 40 px down so that its coordinates differ from the window's, which makes the
    // translation in the window's check matter.
    strip->setGeometry(0, 40, 720, strip->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect dot = strip->pulseRect();
    ASSERT_FALSE(dot.isEmpty());
    ASSERT_TRUE(strip->rect().contains(dot));
    // The dot must cover less than a tenth of the strip, or a full repaint would hardly differ
    // from one of the dot alone.
    ASSERT_LT(dot.width() * dot.height() * 10, strip->width() * strip->height());

    PaintLog stripLog, windowLog;
    ZuvaPulse& pulse = *strip->pulse();
    QSignalSpy frames(&pulse, &ZuvaPulse::changed);
    // One frame is waited for and delivered before the logs are attached, so that the full paints
    // of the first showing don't end up in them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 1; }, 2000));
    QCoreApplication::processEvents();
    strip->installEventFilter(&stripLog);
    window.installEventFilter(&windowLog);
    constexpr int framesSeen = 5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return stripLog.regions.size() >= framesSeen; }, 5000));
    // Subtracting the dot leaves an empty region exactly when the repaint lies wholly inside the
    // dot.
    for (const QRegion& region : stripLog.regions)
        EXPECT_EQ(region.subtracted(dot), QRegion())

            << "a frame repainted more than the dot";
    // What lies under the strip is repainted no further than the dot either.
    for (const QRegion& region : windowLog.regions)
        EXPECT_EQ(region.subtracted(dot.translated(strip->pos())), QRegion());

    // Hidden: once the frame on its way has come, nothing is awake.
    strip->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pulse.framePending(); }, 2000));
    const size_t hidden = stripLog.regions.size();
    QCoreApplication::processEvents();
    EXPECT_FALSE(pulse.framePending());
    EXPECT_EQ(stripLog.regions.size(), hidden);
}

// What a dot's frame paints is what the whole widget paints there: the
// strip's and the rows' partial paints leave nothing out that reaches into
// the square, on wide and narrow rows, the dot on the first or the last step.
TEST(ZuvaPaStripAndRow, ADotsFramePaintsWhatAWholePaintDoes) {
    // Grabs the widget twice, blots out the square in the second copy and renders only that square
    // back over it. Any pixel that the partial paint misses stays magenta or differs, and the
    // images no longer match. Both grabs must show the same phase, so callers pin the pulse first.
    const auto frameMatches = [](QWidget& widget, const QRect& square, const char* what) {
        const QImage whole = widget.grab().toImage();
        QPixmap partial = widget.grab();
        {
            // The inner scope ends this painter before render() opens its own: a pixmap can be
            // painted by only one at a time.
            QPainter p(&partial);
            p.fillRect(square, Qt::magenta);
        }
        // render() puts the region's top-left corner at the given offset, so passing the square's
        // own corner keeps it in place.
        widget.render(&partial, square.topLeft(), QRegion(square));
        EXPECT_EQ(partial.toImage(), whole) << what;
    };

    ZuvaPaStrip strip({QStringLiteral("1202"), QStringLiteral("Caddx Vista kit"),
                       QStringLiteral("₹ 15,500"), QStringLiteral("Payment"), 1, 11});
    strip.pulse()->pin(0.5);
    // The first and last steps put the dot at the two ends, where neighbouring parts and the edges
    // are closest, each at a wide and a narrow size.
    for (const auto& [width, current] : {std::pair{720, 1}, {720, 11}, {300, 11}, {300, 1}}) {
        strip.resize(width, strip.sizeHint().height());
        ZuvaPaStrip::Fields fields = strip.fields();
        // The strip's current step counts from one, as shown, unlike the rows' stored step, which
        // counts from zero.
        fields.current = current;
        strip.setFields(fields);
        frameMatches(strip, strip.pulseRect(), "strip");
    }

    ZuvaPaRow::sharedPulse().pin(0.5);
    struct Case {
        int width;
        qint64 step;
        bool exchange, selected;
        std::optional<QString> message;
    };
    // Steps 0, 10 and 15 are the ends: the first one, the last of a sale and the last of an
    // exchange. Step 3 covers the middle.
    const Case cases[] = {
        {400, 3, false, false, QStringLiteral("Sent the money")},
        {400, 0, false, true, QStringLiteral("Sent the money")},
        {260, 10, false, false, std::nullopt},  // "Say hello" and the last sale step
        {260, 15, true, true, QStringLiteral("Exchange it is")},
    };
    for (const Case& c : cases) {
        ChatModel e = deal();
        e.paStep = c.step;
        e.paIsExchange = c.exchange;
        e.lastMessageContent = c.message;
        // Unselected rows get three unread messages, so their badge is part of the comparison as
        // well.
        e.unreadCount = c.selected ? 0 : 3;
        ZuvaPaRow row(e, QStringLiteral("s1"), c.selected, [] {});
        row.resize(c.width, row.sizeHint().height());
        // The row gives its square in fractions of a pixel. toAlignedRect() rounds outwards, so
        // the whole dot stays inside.
        const QRect square =
            ZuvaPaRow::pulseRect(QRectF(row.rect()), row.view(), &row).toAlignedRect();
        ASSERT_FALSE(square.isEmpty());
        frameMatches(row, square, "row");
    }
    // The pulse is shared by all rows in the process and would otherwise stay pinned for the tests
    // that follow.
    ZuvaPaRow::sharedPulse().start();
}

// Two pulses of one period, started out of step, soon take their frames from
// one clock's tick: the two strips they breathe in land in one window repaint
// a frame, not one each. Hidden, neither keeps the clock going.
TEST(ZuvaPulse, PulsesOfOnePeriodTickTogetherIntoOneWindowRepaint) {
    QWidget window;
    window.resize(480, 240);
    const ZuvaPaStrip::Fields fields{QStringLiteral("1202"),
                                     QStringLiteral("Caddx Vista kit"),
                                     QStringLiteral("₹ 15,500"),
                                     QStringLiteral("Payment"),
                                     3,
                                     11};
    auto* first = new ZuvaPaStrip(fields, &window);
    auto* second = new ZuvaPaStrip(fields, &window);
    first->setGeometry(0, 0, 480, first->sizeHint().height());
    second->setGeometry(0, 120, 480, second->sizeHint().height());
    ZuvaPulse& a = *first->pulse();
    ZuvaPulse& b = *second->pulse();
    // The addresses are compared, because it has to be one clock object: two clocks with equal
    // periods could still tick apart.
    ASSERT_EQ(&a.frameClock(), &b.frameClock());
    ASSERT_EQ(&a.frameClock(), &ZuvaPaRow::sharedPulse().frameClock()) << "the rows' too";
    // Stopped before the window shows, so that the first pulse sets the rhythm alone and the
    // second can be started off the beat.
    b.stop();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The second starts half a frame after one of the first's.
    QSignalSpy aFrames(&a, &ZuvaPulse::changed);
    ASSERT_TRUE(aFrames.wait(2000));
    // With b as its context the timer is dropped if b goes away first. Half an interval puts the
    // start as far from the first pulse's frames as it can be.
    QTimer::singleShot(a.frameInterval() / 2, &b, [&b] { b.start(); });
    QSignalSpy bFrames(&b, &ZuvaPulse::changed);
    // The second pulse may be out of step right after its start, so two of its frames pass before
    // anything is logged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bFrames.count() >= 2; }, 2000));

    PaintLog firstLog, secondLog;
    first->installEventFilter(&firstLog);
    second->installEventFilter(&secondLog);
    // The window's repaints: each is one backing store sync.
    struct Syncs : QObject {
        QWidget* window;
        int count = 0;
        explicit Syncs(QWidget* w) : window(w) {}
        // Installed on the application, this sees the events of every object, so it has to pick
        // out the window. The request may be addressed to the widget or to its native window
        // handle, and both are accepted.
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::UpdateRequest &&
                (watched == window || watched == window->windowHandle()))
                ++count;
            return false;
        }
    } syncs(&window);
    qApp->installEventFilter(&syncs);
    constexpr int framesSeen = 8;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return firstLog.regions.size() >= framesSeen && secondLog.regions.size() >= framesSeen;
        },
        5000));
    // Removed as soon as the wait ends, so the syncs cover the same stretch as the two paint logs.
    qApp->removeEventFilter(&syncs);
    // With eight frames in each log, shared ticks need at most 9 repaints, while strips ticking
    // apart would need about 16.
    EXPECT_LE(syncs.count, int(std::max(firstLog.regions.size(), secondLog.regions.size())) + 1)
        << "a repaint of the window for each strip's frame";

    // Hidden: once the frames on their way have come, the clock stops.
    first->hide();
    second->hide();
    // The clock is stopped only when no pulse needs it, which is why both strips are hidden first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a.frameClock().isTicking(); }, 2000));
    EXPECT_FALSE(a.framePending());
    EXPECT_FALSE(b.framePending());
    // One shown again wakes it, for that one alone.
    const size_t hidden = secondLog.regions.size();
    second->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondLog.regions.size() >= hidden + 2; }, 2000));
    // Running and awake are different states: the hidden strip's pulse still counts as running and
    // can resume when shown, but it asks for no frame.
    EXPECT_TRUE(a.isRunning());
    EXPECT_FALSE(a.framePending());
}

// The waiting bar's dot repaints its own square, frame after frame, and
// nothing of the bar's texts or of what lies under the bar; what the frame
// paints there is what a whole paint does.
TEST(ZuvaPaActionBar, TheWaitingDotsFramesRepaintItsSquareAlone) {
    QWidget window;
    window.resize(720, 200);
    auto* bar = new ZuvaPaActionBar(
        {ZuvaPaActionVariant::waiting, QStringLiteral("Payment"), 4, 11,
         QStringLiteral("Waiting on skyhawk"), QStringLiteral("skyhawk pays to Vorn UPI.")},
        nullptr, nullptr, &window);
    // The bar's height depends on the width it is given, so it is asked for at the width used
    // here.
    bar->setGeometry(0, 40, 720, bar->heightForWidth(720));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect dot = bar->pulseRect();
    ASSERT_FALSE(dot.isEmpty());
    // The dot must take less than a fiftieth of the bar, so a repaint of the texts can't pass for
    // one of the dot.
    ASSERT_LT(dot.width() * dot.height() * 50, bar->width() * bar->height());
    // Only the waiting variant is expected to have a dot; a bar for the user's turn reports an
    // empty square.
    ASSERT_TRUE(ZuvaPaActionBar({ZuvaPaActionVariant::turn}).pulseRect().isEmpty());

    ZuvaPulse& pulse = *bar->dotPulse();
    QSignalSpy frames(&pulse, &ZuvaPulse::changed);
    ASSERT_TRUE(frames.wait(2000));
    QCoreApplication::processEvents();
    // The window, the bar and the bar's texts, which hold the dot.
    QWidget* const painted[] = {&window, bar, bar->findChild<QWidget*>()};
    PaintLog logs[3];
    for (int i = 0; i < 3; ++i) painted[i]->installEventFilter(&logs[i]);
    constexpr int framesSeen = 5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return logs[2].regions.size() >= framesSeen; }, 5000));
    for (int i = 0; i < 3; ++i) {
        // The dot is given in the bar's coordinates. Adding the bar's origin in the window and
        // taking off the painted widget's gives that widget's own: with the bar at (0, 40) the
        // shift is (0, 40) for the window and none for the bar.
        const QRect square =
            dot.translated(bar->mapTo(&window, QPoint()) - painted[i]->mapTo(&window, QPoint()));
        for (const QRegion& region : logs[i].regions)
            EXPECT_EQ(region.subtracted(square), QRegion())
                << painted[i]->metaObject()->className() << ": a frame repainted more than the dot";
        // grab() and render() below send paint events as well, so the filters come off first.
        painted[i]->removeEventFilter(&logs[i]);
    }

    // Holds the phase still, so that the whole paint and the partial one can be compared pixel by
    // pixel. As with the strip, magenta left in the square would betray a missed part.
    pulse.pin(0.5);
    const QImage whole = bar->grab().toImage();
    QPixmap partial = bar->grab();
    {
        QPainter p(&partial);
        p.fillRect(dot, Qt::magenta);
    }
    bar->render(&partial, dot.topLeft(), QRegion(dot));
    EXPECT_EQ(partial.toImage(), whole);
}

TEST(ZuvaPaStripAndActionBar, ReadTheirTexts) {
    const ZuvaPaStrip strip({QStringLiteral("1042"), QStringLiteral("DJI Mini"),
                             QStringLiteral("₹ 1500"), QStringLiteral("Payment"), 3, 11});
    EXPECT_EQ(strip.numberText(), QStringLiteral("PA 1042"));
    // The strip prints the number it was given, without adding one as a row does.
    EXPECT_EQ(strip.countText(), QStringLiteral("3 / 11"));
    EXPECT_EQ(strip.stepText(), QStringLiteral("PAYMENT"));

    const std::pair<ZuvaPaActionVariant, const char*> labels[] = {
        {ZuvaPaActionVariant::turn, "YOUR TURN"},
        {ZuvaPaActionVariant::waiting, "WAITING"},
        {ZuvaPaActionVariant::complete, "STEP COMPLETE"}};
    for (const auto& [variant, label] : labels) {
        const ZuvaPaActionBar bar({variant, QStringLiteral("Payment"), 3, 11,
                                   QStringLiteral("Pay the seller"), QStringLiteral("Details")});
        EXPECT_EQ(bar.label(), QString::fromUtf8(label));
        EXPECT_EQ(bar.stepLine(), QStringLiteral("STEP 3 / 11 · PAYMENT"));
        // Only a waiting bar carries a pulse; for the others the pointer is null and must be
        // checked before use.
        EXPECT_EQ(bar.dotPulse() != nullptr, variant == ZuvaPaActionVariant::waiting);
    }

    // Without actions the bar ends after the description.
    const ZuvaPaActionBar::Fields fields{
        ZuvaPaActionVariant::turn, QStringLiteral("Payment"), 3, 11,
        QStringLiteral("Pay"),     QStringLiteral("Details")};
    ZuvaPaActionBar bare(fields);
    ZuvaPaActionBar withActions(fields, new ZuvaButton(QStringLiteral("Pay now")),
                                new ZuvaButton(QStringLiteral("Help")));
    EXPECT_FALSE(bare.hasActions());
    EXPECT_TRUE(withActions.hasActions());
    // The margin of 20 px makes sure that the difference is a row of buttons and not just some
    // extra spacing.
    EXPECT_LT(bare.sizeHint().height() + 20, withActions.sizeHint().height());
}

TEST(ZuvaPaStrip, IsOneTapTargetOnlyWithAHandler) {
    ZuvaPaStrip strip({QStringLiteral("1042"), QStringLiteral("DJI Mini"), QStringLiteral("₹ 1500"),
                       QStringLiteral("Payment"), 3, 11});
    strip.resize(strip.sizeHint());
    // Inert at first: no focus, clicks and keys do nothing.
    EXPECT_EQ(strip.focusPolicy(), Qt::NoFocus);
    int taps = 0;
    // Setting the handler is what turns the strip into a control: it becomes reachable by Tab and
    // starts to answer clicks and keys.
    strip.setOnTap([&] { ++taps; });
    EXPECT_TRUE(strip.focusPolicy() & Qt::TabFocus);
    // Anywhere on it: its corners as its middle.
    for (const QPoint at :
         {QPoint(2, 2), strip.rect().center(), strip.rect().bottomRight() - QPoint(2, 2)})
        QTest::mouseClick(&strip, Qt::LeftButton, {}, at);
    EXPECT_EQ(taps, 3);
    QTest::keyClick(&strip, Qt::Key_Return);
    // The keypad's Enter has a key code of its own in Qt, so it needs handling apart from Return.
    QTest::keyClick(&strip, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&strip, Qt::Key_Space);
    EXPECT_EQ(taps, 6);
    // The handler is still set, but Qt gives no mouse clicks to a disabled widget, so the count
    // stays at 6.
    strip.setEnabled(false);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.rect().center());
    EXPECT_EQ(taps, 6);
}

TEST(ZuvaPaActionBar, TurnFollowsTheThemesBrightness) {
    // The light palette is used for both calls, so any difference comes from the brightness flag
    // alone and not from the tokens.
    const ZuvaTokens& t = ZuvaTokens::light;
    const auto dark = ZuvaPaActionBar::stylesFor(ZuvaPaActionVariant::turn, t, true);
    const auto light = ZuvaPaActionBar::stylesFor(ZuvaPaActionVariant::turn, t, false);
    EXPECT_EQ(dark.background, t.voltageDim);
    EXPECT_EQ(dark.accent, t.voltage);
    // On a light theme the background lies 16 % of the way from the panel colour to the accent
    // family, where the dark theme takes a ready-made dim token.
    EXPECT_EQ(light.background, Argb::lerp(t.panel, t.voltage, 0.16));
    EXPECT_EQ(light.accent, t.voltageDeep);
    const auto waiting = ZuvaPaActionBar::stylesFor(ZuvaPaActionVariant::waiting, t, true);
    EXPECT_TRUE(waiting.icon.isNull());
    EXPECT_EQ(waiting.accent, t.inkSoft);
}

TEST(ZuvaPaRow, TheWidgetTapsAndLongPresses) {
    int taps = 0, longPresses = 0;
    ZuvaPaRow row(
        deal(), QStringLiteral("s1"), false, [&] { ++taps; }, [&] { ++longPresses; });
    row.resize(400, row.sizeHint().height());
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_EQ(row.sizeHint().height(), ZuvaPaRow::rowHeight(&row, row.view()));
    // The overload that takes the deal itself must agree with the one that takes a derived view,
    // or a height asked for in advance would not fit the row.
    EXPECT_EQ(row.sizeHint().height(), ZuvaPaRow::rowHeight(&row, deal(), false));

    QTest::mouseClick(&row, Qt::LeftButton, {}, row.rect().center());
    EXPECT_EQ(taps, 1);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, row.rect().center(),
                           row.mapToGlobal(row.rect().center()));
    // The widget treats a context menu request as a long press; the event is sent directly,
    // without a mouse button.
    QCoreApplication::sendEvent(&row, &menu);
    EXPECT_EQ(longPresses, 1);

    QTest::mousePress(&row, Qt::LeftButton, {}, row.rect().center());
    // The second long press comes from holding the button until the real delay has passed. The
    // release after it must leave the taps at 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return longPresses == 2; }, 3000));
    QTest::mouseRelease(&row, Qt::LeftButton, {}, row.rect().center());
    EXPECT_EQ(taps, 1);
}

TEST(ZuvaPaRow, ThumbnailComesFromTheImageCache) {
    ChatModel e = deal();
    EXPECT_FALSE(ZuvaPaRow::thumbnail(viewOf(e), 1, nullptr, [] {}));  // no picture: the label

    // The spaces around the path matter: the cache key below is made from the trimmed path, so the
    // lookup hits only if thumbnail() trims as well.
    e.productImageUrl = QStringLiteral(" /no/such/picture.png ");
    const auto request = AppImageRequest::of(QStringLiteral("/no/such/picture.png"), {42, 42}, 1);
    ASSERT_TRUE(request);
    QImage picture(42, 42, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    // The picture is put into the shared cache under the key that the row will ask for. The file
    // doesn't exist, so a result can only come from there. Size and pixel ratio have to match the
    // row's request, 42 by 42 at 1.
    AppImageMemoryCache::shared().insert(request->key, picture);
    const auto shown = ZuvaPaRow::thumbnail(viewOf(e), 1, nullptr, [] {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), QSize(42, 42));
}

// What another user writes into a deal: a title of a mebibyte, a last
// message of one character under 150,000 marks.
TEST(ZuvaPaRow, TextsFromOutsideAreLaidOutBoundedAndOnce) {
    QWidget source;
    ChatModel e = deal();
    e.productTitle = QStringLiteral("Rotor ").repeated(1 << 18);
    // One base character followed by 75,000 pairs of combining marks, which a layout would stack
    // above and below it, far out of the row.
    e.lastMessageContent = QStringLiteral("x") + QStringLiteral("\u0301\u0316").repeated(75'000);
    const ZuvaPaRow::View v = viewOf(e);
    EXPECT_LE(v.itemTitle.size(), 1000);
    // The bound allows for the base character, the permitted marks and one more code unit.
    EXPECT_LE(v.preview.content.size(), 1 + maxMarksPerCharacter + 1) << "the marks are dropped";
    // However long the texts, the height stays that of an ordinary row, so outside content can't
    // stretch the list.
    EXPECT_EQ(ZuvaPaRow::rowHeight(&source, v), ZuvaPaRow::rowHeight(&source, viewOf(deal())));

    // The row drawn with room above and below: nothing of it lands there.
    const int height = ZuvaPaRow::rowHeight(&source, v);
    // The row starts 100 px down in an image 200 px taller than itself, which leaves 100 px free
    // on either side to catch stray ink.
    const QRectF rect(0, 100, 400, height);
    QImage image(400, height + 200, QImage::Format_ARGB32);
    const auto paint = [&] {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ZuvaPaRow::paint(painter, rect, v, {}, &source);
    };
    paint();
    // The count is taken after the first paint, which may still lay texts out. An unchanged count
    // after the second shows that the prepared layouts were reused.
    const quint64 before = textLayoutCount();
    paint();
    EXPECT_EQ(textLayoutCount(), before) << "a second paint lays nothing out again";
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Skips the row's own band; in the rest any pixel with some alpha counts, however faint.
        if (y >= rect.top() && y < rect.bottom()) continue;
        for (int x = 0; x < image.width(); ++x) outside += qAlpha(image.pixel(x, y)) > 0;
    }
    EXPECT_EQ(outside, 0) << "no mark reaches into the neighbouring rows";
}
