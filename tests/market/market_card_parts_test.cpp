/*
 * Checks the small parts a market card is built from: the auction countdown with its shared
 * ticker, the seller level badge, and the card widget's click areas. Countdowns read a manual
 * clock, so advancing it both moves the time and fires their ticks, and the clock's count of
 * pending timers shows whether anything still runs. Visibility matters throughout, since
 * countdowns tick while shown and a badge without a known level hides itself.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QTest>
#include <QTimeZone>
#include <memory>
#include <vector>

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "features/market/cards/auction_countdown.h"
#include "features/market/cards/seller_level_badge.h"
#include "features/market/cards/unified_market_card.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"

using namespace vornex;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

// A fixed UTC instant, so sums on it do not depend on the machine's date, time zone or daylight
// saving.
const QDateTime start(QDate(2025, 6, 1), QTime(12, 0), QTimeZone::utc());

}  // namespace

TEST(AuctionCountdown, FullAndCompactForms) {
    // The full form drops leading days and hours that are zero but keeps the minutes, as in "0m
    // 45s". The compact form shows the two largest units, and under an hour a clock with padded
    // seconds: 4min + 7s is "4:07". Parts of a second are cut off, so 45.999 s still reads 45.
    const struct {
        milliseconds left;
        const char* full;
        const char* compact;
    } cases[] = {
        {24h + 2h + 3min + 4s, "1d 2h 3m 4s", "1d 2h"},
        {2h + 5min + 9s, "2h 5m 9s", "2h 5m"},
        {4min + 7s, "4m 7s", "4:07"},
        {45s, "0m 45s", "0:45"},
        {45s + 999ms, "0m 45s", "0:45"},
        {0ms, "Ended", "Ended"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuctionCountdown::shownText(c.left, false).toStdString(), c.full);
        EXPECT_EQ(AuctionCountdown::shownText(c.left, true).toStdString(), c.compact);
    }
    // An end that has passed gives zero, not minus five seconds, and zero is what reads as
    // "Ended".
    EXPECT_EQ(AuctionCountdown::timeLeft(start, start.addSecs(5)), 0ms);
}

TEST(AuctionCountdown, TakesTheAlertColourInItsLastFiveMinutes) {
    ManualClock clock(start);
    ThemeScope scope(AppTheme::darkTheme());
    const ZuvaTokens& t = ZuvaTokens::dark;
    // The limit itself is outside the alert: 299 seconds take magma, exactly 300 still have
    // voltageDeep. A past end has a colour of its own, so it does not look urgent.
    const struct {
        qint64 secondsLeft;
        Argb colour;
        const char* text;
    } cases[] = {
        {4 * 60 + 59, t.magma, "4:59"},
        {5 * 60, t.voltageDeep, "5:00"},
        {-1, t.inkSoft, "Ended"},
    };
    for (const auto& c : cases) {
        auto* countdown = new AuctionCountdown(start.addSecs(c.secondsLeft), false, std::nullopt,
                                               true, &clock, &scope);
        EXPECT_EQ(countdown->urgencyColor(), c.colour) << c.text;
        EXPECT_EQ(countdown->text().toStdString(), c.text);
    }
}

TEST(AuctionCountdown, StopsAtTheEndAndCountsAgainForALaterEnd) {
    ManualClock clock(start);
    // Taken before the countdown exists, so the later comparison shows that its timer is gone
    // again.
    const int timers = clock.pendingTimers();
    QWidget window;
    auto* countdown =
        new AuctionCountdown(start.addSecs(1), false, std::nullopt, false, &clock, &window);
    window.show();
    EXPECT_TRUE(countdown->isTicking());
    EXPECT_EQ(countdown->text(), QStringLiteral("0m 1s"));
    clock.advance(1s);
    EXPECT_EQ(countdown->text(), QStringLiteral("Ended"));
    clock.advance(1s);
    EXPECT_FALSE(countdown->isTicking()) << "\"Ended\" repaints no more";
    EXPECT_EQ(clock.pendingTimers(), timers);

    // The clock stands at start + 2 s by now, so the new end is counted from clock.now(). Setting
    // it has to bring back the tick that stopped at "Ended".
    countdown->setEndDate(clock.now().addSecs(90));
    EXPECT_EQ(countdown->text(), QStringLiteral("1m 30s"));
    EXPECT_TRUE(countdown->isTicking());
    clock.advance(1s);
    EXPECT_EQ(countdown->text(), QStringLiteral("1m 29s"));
}

TEST(AuctionCountdown, OneTickerServesEveryShownCountdown) {
    ManualClock clock(start);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    std::vector<AuctionCountdown*> countdowns;
    for (int i = 0; i < 20; ++i) {
        countdowns.push_back(
            new AuctionCountdown(start.addSecs(600 + i), false, std::nullopt, true, &clock));
        // The countdowns are made without a parent; adding them to the layout hands them to the
        // window, which deletes them.
        column->addWidget(countdowns.back());
    }
    EXPECT_EQ(clock.pendingTimers(), 0) << "nothing ticks before it is shown";
    window.show();
    EXPECT_EQ(clock.pendingTimers(), 1);
    // The ticker belongs to the clock: twenty listeners share its single timer, and hiding the
    // window releases it.
    EXPECT_EQ(AuctionCountdownTicker::of(clock).listeners(), 20);
    clock.advance(1s);
    // The ends are 600 to 619 seconds away. One second later the first has 599 left, "9:59", and
    // the last 618, "10:18".
    EXPECT_EQ(countdowns[0]->text(), QStringLiteral("9:59"));
    EXPECT_EQ(countdowns[19]->text(), QStringLiteral("10:18"));
    window.hide();
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(SellerLevelBadge, SevenLevelsInTheTokensTierColours) {
    // The result is empty for an unknown level, so the checks below test it for presence before or
    // instead of its colours.
    const auto spec = [](const char* level, const ZuvaTokens& tokens) {
        return SellerLevelBadge::_specFor(QString::fromLatin1(level), tokens);
    };
    // Case, spaces and underscores do not matter, but the whole name must match: "gold star" below
    // is not gold.
    for (const char* superhero : {"Super Hero", "superhero", "SUPER_HERO"})
        EXPECT_EQ(spec(superhero, ZuvaTokens::dark)->label, QStringLiteral("SUPERHERO"))
            << superhero;
    EXPECT_EQ(spec("silver", ZuvaTokens::light)->foreground, Argb(0xFF6B7280));
    EXPECT_EQ(spec("silver", ZuvaTokens::dark)->foreground, Argb(0xFF9CA3AF));
    EXPECT_EQ(spec("silver", ZuvaTokens::dark)->background, Argb(0xFF9CA3AF).withOpacity(0.12));
    EXPECT_EQ(spec("god", ZuvaTokens::oled)->foreground, Argb(0xFFF43F5E));
    EXPECT_EQ(spec("Gold", ZuvaTokens::dark)->foreground, Argb(0xFFF59E0B));
    EXPECT_EQ(spec("Gold", ZuvaTokens::dark)->background, Argb(0xFFFFCD3C).withOpacity(0.18));
    for (const char* level : {"platinum", "diamond", "legendary"})
        EXPECT_TRUE(spec(level, ZuvaTokens::light)) << level;
    for (const char* none : {"bronze", "", "gold star"})
        EXPECT_FALSE(spec(none, ZuvaTokens::dark)) << none;
    EXPECT_FALSE(SellerLevelBadge::_specFor(std::nullopt, ZuvaTokens::dark));

    // "legendary" follows the current theme's magma colours.
    const ZuvaTokens tokens =
        ZuvaTokens::dark.copyWith({.magmaBright = 0xFF123456, .magmaDim = 0x33123456});
    ThemeScope scope(AppTheme::build(tokens, Brightness::dark));
    SellerLevelBadge legendary(QStringLiteral("Legendary"), &scope);
    EXPECT_EQ(legendary.spec()->foreground, Argb(0xFF123456));
    EXPECT_EQ(legendary.spec()->background, Argb(0x33123456));
}

TEST(SellerLevelBadge, AnyOtherLevelTakesNoSpace) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    std::vector<SellerLevelBadge*> badges;
    for (const std::optional<QString>& level :
         {std::optional<QString>(QStringLiteral("bronze")), std::optional<QString>(QString()),
          std::optional<QString>()}) {
        badges.push_back(new SellerLevelBadge(level));
        layout->addWidget(badges.back());
    }
    auto* gold = new SellerLevelBadge(QStringLiteral("gold"));
    layout->addWidget(gold);
    row.show();
    // The row has been shown, so a badge that is still invisible has hidden itself; its empty size
    // hint keeps it from widening the row.
    for (SellerLevelBadge* badge : badges) {
        EXPECT_EQ(badge->sizeHint(), QSize(0, 0));
        EXPECT_FALSE(badge->isVisible());
    }
    EXPECT_TRUE(gold->isVisible());
    EXPECT_GT(gold->sizeHint().width(), 0);
    // Changing the level of a live badge hides and shows it again, with no need to build a new
    // one.
    gold->setLevel(QStringLiteral("bronze"));
    EXPECT_FALSE(gold->isVisible());
    gold->setLevel(QStringLiteral("GOD"));
    EXPECT_TRUE(gold->isVisible());
}

TEST(UnifiedMarketCard, AWidgetCardHasTheDelegatesHitAreas) {
    ManualClock clock(start);
    // Declared before the window, as the clock is, so both outlive the card that refers to them.
    ProviderContainer container(clock);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    MarketListingItem l;
    l.id = QStringLiteral("L1");
    l.name = QStringLiteral("Props");
    l.price = QStringLiteral("450");
    l.callSign = QStringLiteral("SKYHAWK");
    l.slug = QStringLiteral("skyhawk");
    auto* card = new UnifiedMarketCard(MarketCardRow::listing(l), container,
                                       MarketCardContext{std::nullopt, false, &clock});
    std::vector<MarketCardButton> pressed;
    // The raw price "450" has to arrive as the label "₹450", the form the share text uses.
    card->setOnAction([&](const MarketCardActions& actions, MarketCardButton button) {
        EXPECT_EQ(actions.priceLabel, QStringLiteral("₹450"));
        pressed.push_back(button);
    });
    navigator->push(card);
    window.resize(520, 400);
    window.show();
    const auto click = [&](const QRectF& part) {
        // The layout's rectangles are relative to the card's origin, so that offset is added to
        // get a point in the widget.
        QTest::mouseClick(card, Qt::LeftButton, {}, (part.center() + card->origin()).toPoint());
    };
    click(card->cardLayout().share);
    click(card->cardLayout().more);
    EXPECT_EQ(pressed, (std::vector{MarketCardButton::share, MarketCardButton::more}));
    click(card->cardLayout().callSign);
    ASSERT_EQ(navigator->currentPage()->objectName(), QStringLiteral("SellerStoreScreen"));
    // The store page covers the card, so it is popped before the card can be clicked again.
    navigator->pop();
    click(card->cardLayout().picture);
    EXPECT_EQ(navigator->currentPage()->objectName(), QStringLiteral("MarketListingDetailScreen"));
}
