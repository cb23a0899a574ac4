/*
 * Opens the deals tab in a test window and checks what it shows, stores and sends. A test opens
 * the tab, then either pushes a list state into a provider by hand or signs in and writes live
 * deals, lets queued work run through settle or qWaitFor, and reads the widgets, the providers and
 * the recorded requests. Order matters: where a test changes the totals, the admin flag or the
 * viewer between passes, it invalidates the provider before the next openTab, and such loops pop
 * the page at the end of a pass. The row action tests start signed in and follow a press through
 * the overlay and the PATCH request to the snack bar.
 */
#include <gtest/gtest.h>

#include <QVariantAnimation>
#include <QWheelEvent>
#include <cstdlib>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/chat_list_rows.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_text.h"
#include "deals_tab_fixture.h"
#include "features/home/pactoras_tab_style.h"
#include "platform/async/clock.h"

using namespace vornex;
using namespace vornex::test;
using namespace vornex::pactoras_tab;

namespace {

// Gives one string for each entry, in list order. An entry without a deal number yields an empty
// string rather than being skipped, so positions still match the list.
QStringList idsOf(const std::vector<ChatModel>& entries) {
    QStringList ids;
    for (const ChatModel& entry : entries) ids << entry.paID.value_or(QString());
    return ids;
}

class DealsTab : public DealsTabTest {};

// The count prefers the number in the totals and falls back to the loaded deals: 12 wins over 20
// loaded, while 3 loaded deals without totals give "3". A missing amount shows as a dash, which is
// not the same as a known zero.
TEST_F(DealsTab, CountsComeFromTheTotalsElseFromTheLoadedDeals) {
    const struct {
        const char* name;
        std::optional<PaTotalsResponse> totals;
        int loaded;
        QString count;
        // Amounts show two decimals only where there is a fraction: 2500.5 becomes ₹2,500.50 and
        // 1200 becomes ₹1,200. A negative purchase sum of -5 is shown as ₹0.
        QString sales;
        QString purchases;
    } cases[] = {
        {"totals say 12 of 20 loaded", PaTotalsResponse{2500.5, 1200, 75.25, 12, 30}, 20, "12",
         "₹2,500.50", "₹1,200"},
        {"no totals, 3 loaded", std::nullopt, 3, "3", "—", "—"},
        {"totals without counts", PaTotalsResponse{0, -5, 0, std::nullopt, std::nullopt}, 4, "4",
         "₹0", "₹0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        totals = c.totals;
        // Without this the provider could keep the value of the previous case, so the new totals
        // are set first, then the provider is invalidated, then the tab is built.
        container->invalidate(paTotalsProvider);
        openTab();
        setActive(loaded(dealEntries(1, c.loaded)));
        EXPECT_EQ(tab->tabs()->tab(0)->labelText(), QStringLiteral("ACTIVE"));
        EXPECT_EQ(tab->tabs()->tab(0)->countText(), c.count);
        EXPECT_EQ(tab->strip()->card(0)->value(), c.count);
        EXPECT_EQ(tab->strip()->card(0)->label(), QStringLiteral("Active"));
        EXPECT_EQ(tab->strip()->card(1)->value(), c.sales);
        EXPECT_EQ(tab->strip()->card(2)->value(), c.purchases);
        // The closed list is not started here, so without a closed count in the totals the tab has
        // nothing to count and shows 0; the first case shows 30.
        const QString complete = c.totals && c.totals->closedCount
                                     ? QString::number(*c.totals->closedCount)
                                     : QStringLiteral("0");
        EXPECT_EQ(tab->tabs()->tab(1)->countText(), complete);
        // Takes the page off again so that the next case opens a fresh tab instead of stacking a
        // second one.
        navigator->pop();
    }
}

// The tab label counts each entry of the list, chats included, while the figure in the strip
// counts deals. Three deals and one direct chat therefore give 4 and 3.
TEST_F(DealsTab, TheStripsActiveFigureCountsOnlyDeals) {
    openTab();
    std::vector<ChatModel> items = dealEntries(1, 3);
    // No deal number is set on this entry, and that is what makes it a chat to the strip.
    ChatModel chat;
    chat.id = QStringLiteral("direct-1");
    chat.name = QStringLiteral("Kite");
    items.push_back(chat);
    setActive(loaded(items));
    EXPECT_EQ(tab->tabs()->tab(0)->countText(), QStringLiteral("4"));
    EXPECT_EQ(tab->strip()->card(0)->value(), QStringLiteral("3"));
}

TEST_F(DealsTab, AnAdministratorSeesPaidAndProfitAnyoneElseSalesAndPurchases) {
    // The second figure feeds two cards: it is "Paid" for an administrator and "Purchases" for
    // anyone else. The first is shown as sales and the third as profit. Digits are grouped the
    // Indian way, three and then by twos: 1234567.5 becomes ₹12,34,567.50.
    totals = PaTotalsResponse{98765.4, 1234567.5, 100000, 2, 1};
    QString paid;
    // The administrator must come first: that pass fills in the paid text which the second pass
    // compares with the purchases card.
    for (bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "other user");
        isAdmin = admin;
        container->invalidate(isAdminProvider);
        openTab();
        StatCard* second = tab->strip()->card(1);
        StatCard* third = tab->strip()->card(2);
        if (admin) {
            EXPECT_EQ(second->label(), QStringLiteral("Paid"));
            EXPECT_EQ(third->label(), QStringLiteral("Profit"));
            EXPECT_EQ(second->value(), QStringLiteral("₹12,34,567.50"));
            EXPECT_EQ(third->value(), QStringLiteral("₹1,00,000"));
            paid = second->value();
        } else {
            EXPECT_EQ(second->label(), QStringLiteral("Sales"));
            EXPECT_EQ(third->label(), QStringLiteral("Purchases"));
            EXPECT_EQ(second->value(), QStringLiteral("₹98,765.40"));
            EXPECT_EQ(third->value(), paid);
        }
        navigator->pop();
    }
}

// The closed list is lazy: opening the tab leaves it unstarted, and the first click on Complete
// starts it. Signing in and writing the deals come first so that the started list has something to
// load.
TEST_F(DealsTab, TheFirstVisitToCompleteStartsTheClosedListWithTheLoader) {
    signInAndSettle();
    for (int n = 1; n <= 2; ++n) liveDeal(n, {{"closed", true}});
    openTab();
    EXPECT_FALSE(container->read(completedPaListProvider).started);
    EXPECT_EQ(tab->currentList(), tab->activeList());

    click(tab->tabs()->tab(1));
    EXPECT_EQ(state->subTab(), 1);
    EXPECT_TRUE(container->read(completedPaListProvider).started);
    EXPECT_EQ(tab->currentList(), tab->completeList());
    // Checked straight after the click, before any wait, while the first page is still on its way.
    // Showing the empty text at this moment would tell the user there are no closed deals before
    // that is known.
    EXPECT_TRUE(tab->completeList()->showsLoader());
    EXPECT_FALSE(tab->completeList()->showsEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->completeList()->showsRows(); }));
    // The deals were written as 1 and then 2, and the list shows the later one first.
    EXPECT_EQ(idsOf(tab->completeList()->shownEntries()), (QStringList{"2", "1"}));
    // With no closed count set by this test, the label follows the two loaded deals.
    EXPECT_EQ(tab->tabs()->tab(1)->countText(), QStringLiteral("2"));

    // Back and forth again: the closed list is not started a second time.
    click(tab->tabs()->tab(0));
    EXPECT_EQ(tab->currentList(), tab->activeList());
    click(tab->tabs()->tab(1));
    // There is no wait before this check: a list that had been started over would show its loader
    // here instead of rows.
    EXPECT_TRUE(tab->completeList()->showsRows());
}

TEST_F(DealsTab, EmptyListsShowTheirTexts) {
    openTab();
    // Sets a finished, empty state by hand, so the closed list shows its empty text and not the
    // loader although its tab was never clicked.
    setCompleted(loaded({}));
    EXPECT_TRUE(tab->activeList()->showsEmpty());
    EXPECT_EQ(tab->activeList()->emptyText(), QStringLiteral("No active items"));
    EXPECT_TRUE(tab->completeList()->showsEmpty());
    EXPECT_EQ(tab->completeList()->emptyText(), QStringLiteral("No completed Pactoras"));
}

TEST_F(DealsTab, AnActiveListErrorWithoutDealsShowsTheErrorStateAndItsRetry) {
    openTab();
    // An error with no entries to keep on screen takes over the whole body. The banner stays
    // hidden so that the same error is not told twice.
    setActive({.error = QStringLiteral("Missing or insufficient permissions."), .started = true});
    EXPECT_EQ(tab->currentBody()->objectName(), QStringLiteral("paLoadError"));
    EXPECT_FALSE(tab->banner()->isVisible());
    auto* error = tab->findChild<ZuvaErrorState*>(QStringLiteral("paLoadErrorState"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->title(), QStringLiteral("Something went wrong"));

    // Retry starts the open list over: loading, the error gone.
    click(error->retryButton());
    // Read before any waiting: retry clears the error at once, not when the new load finishes.
    EXPECT_FALSE(active().error.has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !active().isSyncing; }));
    settle();
    // The lists come back although there are still no deals, since an empty list without an error
    // is an ordinary state.
    EXPECT_EQ(tab->currentBody()->objectName(), QStringLiteral("paTabView"));
}

// Once deals are loaded, an error must not take them away: it moves to a banner above the list,
// and the body stays the tab view with its five rows.
TEST_F(DealsTab, AnActiveListErrorWithDealsShowsTheBannerAndKeepsTheList) {
    openTab();
    PaListState failing = loaded(dealEntries(1, 5));
    failing.error = QStringLiteral("Network error: Connection refused");
    setActive(failing);
    ASSERT_TRUE(tab->banner()->isVisible());
    EXPECT_EQ(tab->banner()->errorText(), QStringLiteral("Network error: Connection refused"));
    auto* retry = tab->banner()->findChild<TextAction*>(QStringLiteral("paErrorBannerRetry"));
    auto* dismiss = tab->banner()->findChild<TextAction*>(QStringLiteral("paErrorBannerDismiss"));
    EXPECT_EQ(retry->label(), QStringLiteral("Pull down to retry."));
    EXPECT_EQ(dismiss->label(), QStringLiteral("Dismiss"));
    EXPECT_EQ(tab->currentBody()->objectName(), QStringLiteral("paTabView"));
    EXPECT_EQ(tab->activeList()->shownEntries().size(), 5u);

    // The list stays usable under the banner.
    clickRow(tab->activeList(), 1);
    // Row 1 is the second row, so the deal selected is "2".
    EXPECT_EQ(container->read(selectedPactoraIdProvider), QStringLiteral("2"));

    // Both actions clear the error from the state, so the failing state is set again for each of
    // them. Otherwise the second pass would find no banner to click.
    for (TextAction* action : {retry, dismiss}) {
        setActive(failing);
        ASSERT_TRUE(tab->banner()->isVisible());
        click(action);
        EXPECT_FALSE(active().error.has_value());
        // The state changes with the click, but the banner follows in queued work, so its
        // visibility is checked after settling.
        settle();
        EXPECT_FALSE(tab->banner()->isVisible());
    }
}

// Two inputs are at work. The text given to the tab state filters the loaded lists, and the query
// in the search provider decides whether the tab view or the search page is shown. A blank query
// does not count as a search.
TEST_F(DealsTab, SearchModeFiltersTheListsAndAQueryShowsTheResults) {
    openTab();
    std::vector<ChatModel> items{dealEntry(1042, "Frame kit"), dealEntry(7, "ESC board"),
                                 dealEntry(88, "Frame arms")};
    setActive(loaded(items));

    // One blank is in every match text ("PA ..."): every deal stays.
    state->setSearch(true, QStringLiteral(" "));
    container->notifier(paSearchProvider).setQuery(QStringLiteral(" "));
    settle();
    EXPECT_EQ(tab->currentBody()->objectName(), QStringLiteral("paTabView"));
    EXPECT_EQ(idsOf(tab->activeList()->shownEntries()), (QStringList{"1042", "7", "88"}));

    // The lists filter by the text as typed, case aside.
    state->setSearch(true, QStringLiteral("FRAME"));
    EXPECT_EQ(idsOf(tab->activeList()->shownEntries()), (QStringList{"1042", "88"}));
    // The match text begins with the deal number, as in "PA 7 - ESC board", so this finds deal 7
    // and neither 1042 nor 88.
    state->setSearch(true, QStringLiteral("pa 7 -"));
    EXPECT_EQ(idsOf(tab->activeList()->shownEntries()), QStringList{"7"});
    state->setSearch(true, QStringLiteral("zzz"));
    // Filtering everything away gives the search wording, not the "No active items" of a list that
    // is really empty.
    EXPECT_TRUE(tab->activeList()->showsEmpty());
    EXPECT_EQ(tab->activeList()->emptyText(), QStringLiteral("No results found"));

    // A non-blank query: the service's results replace the lists.
    PactoraGroup found;
    found.id = QStringLiteral("555");
    found.paID = 555;
    found.productTitle = QStringLiteral("Gimbal");
    // While the service is still searching, the page shows the loader; an empty result may be
    // announced only after isSearching is off, as the last of these three states does.
    setSearch({.query = QStringLiteral("gimbal"), .isSearching = true});
    EXPECT_EQ(tab->currentBody()->objectName(), QStringLiteral("paSearchPage"));
    EXPECT_TRUE(tab->searchList()->showsLoader());
    setSearch({.query = QStringLiteral("gimbal"), .results = {found}});
    ASSERT_TRUE(tab->searchList()->showsRows());
    const ChatModel& shown = tab->searchList()->shownEntries().at(0);
    EXPECT_EQ(shown.paID, QStringLiteral("555"));
    // A found deal is turned into a list entry: number 555 and title "Gimbal" become the name "PA
    // 555 - Gimbal", and the number becomes text.
    EXPECT_EQ(shown.name, QStringLiteral("PA 555 - Gimbal"));
    setSearch({.query = QStringLiteral("gimbal")});
    EXPECT_TRUE(tab->searchList()->showsEmpty());
    EXPECT_EQ(tab->searchList()->emptyText(), QStringLiteral("No results found"));

    // Leaving search mode shows the whole lists again.
    state->setSearch(false, {});
    // Both inputs are reset. With the query left in place the search page would stay, and with the
    // text left the lists would remain filtered.
    container->notifier(paSearchProvider).clear();
    settle();
    EXPECT_EQ(tab->currentBody()->objectName(), QStringLiteral("paTabView"));
    EXPECT_EQ(tab->activeList()->shownEntries().size(), 3u);
}

TEST_F(DealsTab, ReselectingTheTabScrollsTheVisibleListToTheTopOver320Ms) {
    openTab();
    setActive(loaded(dealEntries(1, 100)));
    QScrollBar* bar = tab->activeList()->listView()->verticalScrollBar();
    // A scroll bar clamps its value to its range, so the rows must be laid out far enough before
    // 2000 can be set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 2000; }));
    bar->setValue(2000);

    emit state->scrollToTopRequested();
    QVariantAnimation* scroll = tab->activeList()->scrollAnimation();
    // The animation is looked at right after the signal, while it runs. It starts from the present
    // offset of 2000, so the list glides up instead of jumping.
    EXPECT_EQ(scroll->state(), QAbstractAnimation::Running);
    EXPECT_EQ(scroll->duration(), 320);
    EXPECT_EQ(scroll->easingCurve(), ZuvaCurves::easeOutCubic());
    EXPECT_EQ(scroll->startValue().toInt(), 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == 0; }));
    // The stored offset follows the animation down to 0; a stale one would bring the old position
    // back when the tab is next built.
    EXPECT_EQ(state->scrollOffset(QStringLiteral("active_list")), 0);
}

TEST_F(DealsTab, EachListKeepsItsScrollPositionAcrossTabChanges) {
    openTab();
    setActive(loaded(dealEntries(1, 100)));
    QScrollBar* bar = tab->activeList()->listView()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 1500; }));
    bar->setValue(1500);
    // The offset is stored as the bar moves, under the key of this list, so nothing needs to be
    // saved when the tab goes away.
    EXPECT_EQ(state->scrollOffset(QStringLiteral("active_list")), 1500);

    // The home screen discards the tab and builds it afresh.
    navigator->pop();
    settle();
    openTab();
    QScrollBar* again = tab->activeList()->listView()->verticalScrollBar();
    // The new list cannot stand at 1500 until its rows are laid out, so the restored position is
    // waited for rather than read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->value() == 1500; }));
}

TEST_F(DealsTab, TheListsScrollBarIsTheKitsAndFollowsAThemeChangeWithoutARebuild) {
    openTab();
    setActive(loaded(dealEntries(1, 100)));
    QListView* list = tab->activeList()->listView();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->maximum() > 1500; }));
    EXPECT_EQ(bar->width(), 10);
    // No arrow buttons: a click at either very end pages.
    bar->setValue(1500);
    // The first click pages up from 1500 and the second pages down to 1500 again. An arrow button
    // at either end would move the bar by its single step instead, and the values would not match.
    QTest::mouseClick(bar, Qt::LeftButton, {}, {5, 0});
    EXPECT_EQ(bar->value(), 1500 - bar->pageStep());
    QTest::mouseClick(bar, Qt::LeftButton, {}, {5, bar->height() - 1});
    EXPECT_EQ(bar->value(), 1500);

    // The thumb's solid colour, as painted now.
    const auto thumb = [bar] {
        // The image starts transparent and is rendered without the window background, so whatever
        // is opaque in it was painted by the bar. The most opaque pixel is taken because the
        // softened edges of the thumb are partly transparent and would give a weaker reading.
        QImage image(bar->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        bar->render(&image, {}, {}, QWidget::DrawChildren);
        QColor strongest = Qt::transparent;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).alpha() > strongest.alpha())
                    strongest = image.pixelColor(x, y);
        return strongest;
    };
    // Allows each channel to be off by 2 for rounding in the painting. Alpha is not compared.
    const auto near = [](const QColor& painted, Argb token) {
        const QColor want = token.color();
        return std::abs(painted.red() - want.red()) <= 2 &&
               std::abs(painted.green() - want.green()) <= 2 &&
               std::abs(painted.blue() - want.blue()) <= 2;
    };
    EXPECT_TRUE(near(thumb(), ZuvaTokens::dark.inkMute)) << thumb().name().toStdString();

    // A list rebuilt for the new theme would reset its model. The count must stay 0, and the same
    // view, bar, row count and position must still be there after the change.
    int resets = 0;
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const int rows = list->model()->rowCount();
    // The theme host is shared by the whole process, so the dark theme is put back by a
    // destructor. That runs on whichever way the test is left, and later tests find the theme they
    // expect.
    struct DarkAgain {
        ~DarkAgain() { ThemeHost::instance().setTheme(AppTheme::darkTheme()); }
    } darkAgain;
    // The guard above is already in place when the theme changes, so there is no moment at which
    // leaving the test would keep the light theme.
    ThemeHost::instance().setTheme(AppTheme::lightTheme());
    settle();
    EXPECT_EQ(tab->activeList()->listView(), list);
    EXPECT_EQ(list->verticalScrollBar(), bar);
    EXPECT_EQ(list->model()->rowCount(), rows);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(bar->value(), 1500);
    EXPECT_TRUE(near(thumb(), ZuvaTokens::light.inkMute)) << thumb().name().toStdString();
}

// With 45 deals and pages of 20, the first page leaves more to load. The limit is the number of
// deals asked for, so a further page shows as a step from 20 to 40.
TEST_F(DealsTab, TheNextPageIsAskedFor400PixelsBeforeTheEnd) {
    signInAndSettle();
    for (int n = 1; n <= 45; ++n) liveDeal(n);
    openTab();
    // The first page must have arrived and reported more; until then, coming near the end has
    // nothing to ask for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return active().hasMore && !active().isSyncing; }));
    settle();
    QScrollBar* bar = tab->activeList()->listView()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 800; }));
    // One pixel outside the distance: at 401 from the end the limit is still 20, and at 400 it
    // becomes 40.
    bar->setValue(bar->maximum() - 401);
    EXPECT_EQ(container->notifier(activePaListProvider).limit(), 20);
    bar->setValue(bar->maximum() - 400);
    EXPECT_EQ(container->notifier(activePaListProvider).limit(), 40);
    settle();
    // The 20 loaded deals and one loader row, which stands at the end until the next page arrives.
    EXPECT_TRUE(tab->activeList()->listView()->model()->rowCount() == 21);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->activeList()->shownEntries().size() == 40; }));
}

// Each ask raises the limit by 20 even when the page then fails, so the limit serves as a counter
// of asks: 40, 60, 80. The loaded deals stay at 20 throughout, and the view stays close enough to
// the end that a careless check would ask again endlessly.
TEST_F(DealsTab, AFailedFurtherPageIsAskedAgainOnlyWhenTheUserComesToTheEndAgain) {
    signInAndSettle();
    for (int n = 1; n <= 45; ++n) liveDeal(n);
    openTab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return active().hasMore && !active().isSyncing; }));
    settle();
    QListView* view = tab->activeList()->listView();
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 800; }));
    auto& list = container->notifier(activePaListProvider);
    // Every further page fails.
    firestore.injectFailure({"pactora_groups", firestore::LocalFirestore::InjectedFailure::Listen,
                             "unavailable", "The service is currently unavailable."});
    // Until the page asked for failed, and the list's rows and checks had their turns.
    const auto failed = [&](int limit) {
        // This assertion sits in a lambda, so on failure it leaves the lambda and not the whole
        // test.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return list.limit() == limit && !active().isLoadingMore; }));
        // Layouts and scroll checks are queued and may queue others in turn. Several rounds give a
        // wrong repeated ask the time to happen before the limit is compared.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(list.limit(), limit) << "asked again without the user";
        EXPECT_EQ(active().items.size(), 20u);
    };
    // The layout is forced first so that the maximum is up to date; with an old maximum the bar
    // would stop short of the real end.
    const auto toEnd = [&] {
        view->doItemsLayout();
        bar->setValue(bar->maximum());
    };

    toEnd();
    failed(40);
    // The list's own sync line showing and going again moves its view by two
    // pixels: no approach either.
    auto* sync = tab->findChild<PaSyncBar*>();
    ASSERT_NE(sync, nullptr);
    for (const bool syncing : {true, false}) {
        sync->setSyncing(syncing);
        // Jumps to the end of the height animation, so the view has its final size without waiting
        // for the time to pass.
        sync->heightAnimation()->setCurrentTime(sync->heightAnimation()->duration());
        failed(40);
    }
    // A scroll back up is no approach; the next scroll down to the end is.
    bar->setValue(bar->maximum() - 500);
    settle();
    EXPECT_EQ(list.limit(), 40);
    toEnd();
    failed(60);

    // At the end the wheel turned down asks once more. The rows may settle a
    // pixel taller after the loader row goes; then the wheel scrolls that
    // pixel, a scroll down, which asks once as well.
    ASSERT_LE(bar->maximum() - bar->value(), 1);
    QWidget* viewport = view->viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    // An angle delta of -120 is one usual wheel notch downwards. At the very end the bar cannot
    // move, so the ask has to come from the wheel event and not from a change of the bar's value.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    failed(80);
}

TEST_F(DealsTab, ALinePixelAsTallAsTheTabSplitsTheListFromTheDetail) {
    openTab();
    settle();
    // The layout holds the list pane, the divider and the detail pane in this order, so index 1 is
    // the divider.
    QWidget* divider = tab->layout()->itemAt(1)->widget();
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->geometry(), QRect(st::listPaneWidth, 0, 1, tab->height()));
    QImage image(divider->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The window background is left out of the rendering, so the line colour must be painted by
    // the divider itself and not show through from behind.
    divider->render(&image, {}, {}, QWidget::DrawChildren);
    // The first, middle and last rows of pixels are compared, so a line that stops short at the
    // top or bottom is caught.
    for (int y : {0, tab->height() / 2, tab->height() - 1})
        EXPECT_EQ(image.pixel(0, y), zuva(tab).line.value()) << y;
}

// The list pane of a 1280-pixel window: the other party's call sign shows
// whole beside the largest amount a deal row shows, neither over the other.
TEST_F(DealsTab, ARowKeepsTheCallSignWholeBesideTheLargestAmount) {
    window->resize(1280, 820);
    openTab();
    const struct {
        const char* callSign;
        double total;
    } cases[] = {
        {"RotorVik", 1e9},
        {"ThrottleKing", 1e9},  // the longest call sign of the sample's pilots
        {"ThrottleKing", 2080600000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callSign);
        ChatModel entry = dealEntry(1218);
        entry.sellerCallSign = QString::fromLatin1(c.callSign);
        entry.totalAmount = c.total;
        setActive(loaded({entry}));
        QListView* list = tab->activeList()->listView();
        const QRect row = rowRect(tab->activeList(), 0);
        // The measuring below uses this rectangle, so it must be as wide as the visible part of
        // the list; a wider one would let a clipped text pass.
        ASSERT_EQ(row.width(), list->viewport()->width());
        // The seller's call sign is the one expected as the other party, so the viewer counts as
        // the buying side of this entry.
        const ZuvaPaRow::View view =
            ZuvaPaRow::viewOf(entry, viewer.mongoUserId, false, Clock::system());
        const ZuvaPaRow::TopLine line = ZuvaPaRow::topLineOf(QRectF(row), view, list);
        // Compares the text as it would be drawn. A shortened name would differ from the full call
        // sign even if the rectangles did not overlap.
        EXPECT_EQ(line.shownCounterparty.toStdString(), c.callSign);
        EXPECT_LE(line.counterparty.right(), line.amount.left());
        EXPECT_FALSE(line.amount.isEmpty());
    }
}

// Follows the pane through its states: the hint text, a deal chosen by a click, a deal chosen
// through the provider, and no selection again. The room is replaced for each deal rather than
// reused.
TEST_F(DealsTab, TheDetailPaneFollowsTheSelection) {
    openTab();
    auto* title = tab->findChild<ZuvaText*>(QStringLiteral("paDetailTitle"));
    auto* body = tab->findChild<ZuvaText*>(QStringLiteral("paDetailBody"));
    EXPECT_EQ(title->text(), QStringLiteral("Select a Pactora"));
    EXPECT_EQ(body->text(),
              QStringLiteral("Choose a transaction from the list to see its chat and timeline."));
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(room());

    setActive(loaded(dealEntries(1, 5)));
    // Rows count from 0 and deals from 1, so row 4 is deal "5".
    clickRow(tab->activeList(), 4);
    EXPECT_EQ(container->read(selectedPactoraIdProvider), QStringLiteral("5"));
    // Prewarmed: the deal's live document and messages run.
    EXPECT_TRUE(container->exists(pactoraGroupProvider(QStringLiteral("5"))));
    EXPECT_TRUE(container->exists(pactoraMessagesProvider(QStringLiteral("5"))));
    settle();
    // A QPointer turns null when its widget is destroyed, which lets the check further down tell a
    // deleted room from one that is merely hidden.
    QPointer<QWidget> first = room();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->property("paID").toString(), QStringLiteral("5"));
    EXPECT_TRUE(first->property("embedded").toBool());
    EXPECT_FALSE(title->isVisible());

    // Selected from elsewhere, without a prewarm: the pane itself opens its streams.
    container->notifier(selectedPactoraIdProvider).setState(QStringLiteral("3"));
    settle();
    // Both streams are needed for the room, and on this path no click has opened them beforehand.
    EXPECT_TRUE(container->exists(pactoraGroupProvider(QStringLiteral("3"))));
    EXPECT_TRUE(container->exists(pactoraMessagesProvider(QStringLiteral("3"))));
    ASSERT_TRUE(room());
    EXPECT_EQ(room()->property("paID").toString(), QStringLiteral("3"));
    // The old room is gone, not kept behind the new one, and the total of two rooms shows that no
    // selection built a room twice.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(roomsBuilt, 2);

    container->notifier(selectedPactoraIdProvider).setState(std::nullopt);
    settle();
    EXPECT_FALSE(room());
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), QStringLiteral("Select a Pactora"));
}

TEST_F(DealsTab, TheKeyboardMovesThroughTheListAndEnterOpensTheDeal) {
    openTab();
    setActive(loaded(dealEntries(1, 5)));
    QListView* list = tab->activeList()->listView();
    // From row 0 the keys lead to rows 1, 2, 1 and 2, so Return opens the third deal, "3".
    list->setFocus();
    // Focus lands on the first row.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(container->read(selectedPactoraIdProvider), QStringLiteral("3"));
    // The context-menu key opens the row actions of the focused deal.
    QTest::keyClick(list, Qt::Key_Menu);
    // Selecting a deal opens no overlay, so the one open here comes from the menu key.
    EXPECT_EQ(host->openCount(), 1);
}

// The row the keyboard moves to carries a focus ring that reads on the list;
// a click leaves the rows without one.
TEST_F(DealsTab, TheRowTheKeyboardMovesToCarriesARing) {
    openTab();
    setActive(loaded(dealEntries(1, 3)));
    QListView* list = tab->activeList()->listView();
    // Qt gives keyboard focus to widgets of the active window, and the ring depends on that focus,
    // so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Reads one pixel, 3 in from the left edge at half the row's height, where the ring's upright
    // side runs. The viewport is grabbed anew on each call, so the answer is what is painted now.
    const auto ringAt = [&](int row) {
        const QRect rect = rowRect(tab->activeList(), row);
        return Argb(list->viewport()->grab().toImage().pixel(rect.left() + 3, rect.center().y()));
    };
    const ZuvaTokens& t = zuva(list);
    const Argb ring = zuva_contrast::focusOn(t, t.paper2);
    // The ring must stand out from the list's background by at least the ratio asked for large
    // text; a ring in the right colour that cannot be seen would be of no use.
    EXPECT_GE(zuva_contrast::ratio(ring, t.paper2), zuva_contrast::largeTextRatio);

    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Down);
    // The row is read from the list instead of being assumed. The row after it must exist for the
    // counter-check, and the list has three.
    const int current = list->currentIndex().row();
    EXPECT_TRUE(tab->activeList()->showsKeyboardRow());
    EXPECT_EQ(ringAt(current), ring);
    EXPECT_NE(ringAt(current + 1), ring);

    clickRow(tab->activeList(), 2);
    EXPECT_FALSE(tab->activeList()->showsKeyboardRow());
    // The clicked row is the current one, yet it carries no ring: the ring tells how the row was
    // reached, not just which row is current.
    EXPECT_NE(ringAt(2), ring);
    // The next key press brings the ring back, starting from the clicked row: up from row 2 is row
    // 1.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(ringAt(1), ring);
}

TEST_F(DealsTab, AnEntryThatIsNotADealOpensItsChat) {
    QString opened;
    // Puts a plain page in place of the chat screen and notes the arguments, so the test can see
    // which chat was asked for and under which title.
    ScreenTable::shared().chat = [&](ProviderContainer&, const QString& chatId,
                                     const QString& title) {
        opened = chatId + '|' + title;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("ChatScreen"));
        return page;
    };
    openTab();
    ChatModel group;
    group.id = QStringLiteral("chat-9");
    group.name = QStringLiteral("Build night");
    group.type = ChatType::group;
    ChatModel direct;
    direct.id = QStringLiteral("chat-3");
    direct.name = QStringLiteral("Kite");
    setActive(loaded({group, direct}));
    clickRow(tab->activeList(), 0);
    // A group passes its name as the title, whereas the direct chat below passes none, which
    // leaves nothing after the separator.
    EXPECT_EQ(opened, QStringLiteral("chat-9|Build night"));
    EXPECT_EQ(navigator->depth(), 3);
    // The chat page lies over the tab and has to go before the next row can be clicked.
    navigator->pop();
    clickRow(tab->activeList(), 1);
    EXPECT_EQ(opened, QStringLiteral("chat-3|"));
    // Opening a chat leaves the deal selection alone, so the detail pane does not change either.
    EXPECT_FALSE(container->read(selectedPactoraIdProvider).has_value());
    // No row actions for them.
    clickRow(tab->activeList(), 1, Qt::RightButton);
    EXPECT_EQ(host->openCount(), 0);
}

// The chat feature's rows as a list sees them: what it was told and asked.
class RecordingChatRows : public ChatListRows {
public:
    static constexpr int height = 77;
    QStringList entries;
    QStringList painted;

    // Receives the whole list, deals included, and each call replaces what was told before. The
    // painting, by contrast, is asked for the chats alone.
    void setEntries(const std::vector<ChatModel>& list) override {
        entries.clear();
        for (const ChatModel& e : list) entries << e.id;
    }
    // The same height for each entry. The list must use this value for a chat row, which the test
    // confirms on the laid-out row.
    int rowHeight(const ChatModel&, const QWidget*) const override { return height; }
    void paint(QPainter&, const QRectF&, const ChatModel& entry, const RowState&,
               const QWidget*) override {
        painted << entry.id;
    }
    // Makes the base class's notice for a changed row callable from the test, standing for chat
    // data that arrives later.
    void changed(const QString& id) { rowChanged(id); }
};

TEST_F(DealsTab, EntriesThatAreNotDealsArePaintedByTheChatRows) {
    // Plain pointers kept beside the lists' own: each factory result is handed over as a
    // unique_ptr, so these may be used while the tab lives and not after.
    std::vector<RecordingChatRows*> made;
    ScreenTable::shared().chatListRows = [&](ProviderContainer&) {
        auto rows = std::make_unique<RecordingChatRows>();
        made.push_back(rows.get());
        return rows;
    };
    openTab();
    // The active, the completed and the search list each get an object of their own, since each is
    // told different entries. The first one made belongs to the active list.
    ASSERT_EQ(made.size(), 3u) << "one for each list";
    ChatModel direct;
    direct.id = QStringLiteral("direct_a_b");
    std::vector<ChatModel> entries = dealEntries(1, 2);
    // The chat goes between the two deals, so its row is index 1 and the mixed order can be
    // checked.
    entries.insert(entries.begin() + 1, direct);
    setActive(loaded(entries));
    RecordingChatRows& rows = *made[0];
    EXPECT_EQ(rows.entries, (QStringList{"1", "direct_a_b", "2"}));
    QListView* list = tab->activeList()->listView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.painted.contains("direct_a_b"); }));
    EXPECT_FALSE(rows.painted.contains("1")) << "deals keep their own row";
    EXPECT_EQ(list->visualRect(list->model()->index(1, 0)).height(), RecordingChatRows::height);

    // Cleared so that the wait below can be met by a new painting alone, not by the one already
    // recorded.
    rows.painted.clear();
    rows.changed(QStringLiteral("direct_a_b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.painted.contains("direct_a_b"); }))
        << "a row whose data arrived is painted again";

    setActive(loaded(dealEntries(1, 2)));
    // The removed chat disappears from what the rows were told, so they hold no entry that the
    // list no longer shows.
    EXPECT_EQ(rows.entries, (QStringList{"1", "2"}));
}

// A refresh puts both lists back to their first page and the view to the top, and loads the totals
// and the chats again. The setup therefore first starts the closed list, loads a second page and
// scrolls down, so that each of these resets can be seen.
TEST_F(DealsTab, F5AndTheRefreshButtonStartBothListsOverFromTheTop) {
    signInAndSettle();
    for (int n = 1; n <= 45; ++n) liveDeal(n);
    liveDeal(900, {{"closed", true}});
    openTab();
    // One visit to Complete starts the closed list; without it there would be nothing there to
    // start over.
    click(tab->tabs()->tab(1));
    click(tab->tabs()->tab(0));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !active().isSyncing && !container->read(completedPaListProvider).isSyncing;
    }));
    settle();
    auto& activeList = container->notifier(activePaListProvider);
    activeList.loadMore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !active().isLoadingMore; }));
    settle();
    QScrollBar* bar = tab->activeList()->listView()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 300; }));

    // Runs the same checks for either way to refresh. It expects a limit of 40 on entry and
    // restores it at the end, so it can be called again.
    const auto press = [&](const std::function<void()>& refresh) {
        bar->setValue(300);
        ASSERT_EQ(container->notifier(activePaListProvider).limit(), 40);
        // The finished refreshes are counted in the log before the press, so a line left by an
        // earlier refresh cannot be taken for this one.
        const int loads = log.lines.count("✅ refreshLists completed");
        // The counts start over with the lists.
        totals = PaTotalsResponse{0, 0, 0, 44 - totalsAsked, 2};
        // The expected figure goes down as totalsAsked goes up: 43 when it is 1, 42 when it is 2.
        // Waiting for the tab to show it proves that new totals were taken in and not the former
        // ones kept.
        const QString count = QString::number(*totals->activeCount);
        refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return tab->tabs()->tab(0)->countText() == count; }));
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(container->notifier(activePaListProvider).limit(), 20);
        // The new counts arrive while both lists are still loading their first page, so the
        // refresh does not hold the totals back until the lists are done.
        EXPECT_TRUE(active().isSyncing);
        EXPECT_TRUE(container->read(completedPaListProvider).isSyncing);
        // The chats are reloaded last.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return log.lines.count("✅ refreshLists completed") == loads + 1; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !active().isSyncing; }));
        // Brings the limit from 20 to 40 again, which the next press asserts before it starts.
        container->notifier(activePaListProvider).loadMore();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !active().isLoadingMore; }));
        settle();
    };
    press([&] { click(tab->findChild<QWidget*>(QStringLiteral("paRefresh"))); });
    press([&] {
        // The key goes to the list, so it gets the focus first, as it would have when the user
        // presses F5 there.
        tab->activeList()->listView()->setFocus();
        QTest::keyClick(tab->activeList()->listView(), Qt::Key_F5);
    });
}

// The tests of what can be done to a deal from its row. They start signed in, and the requests
// they expect carry the viewer's backend id next to the deal number.
class DealsTabRowActions : public DealsTabTest {
protected:
    void SetUp() override {
        // The base set-up comes first because signing in uses what it creates.
        DealsTabTest::SetUp();
        signInAndSettle();
    }
    // Long-presses the deal's row (as the press held 500 ms does); the sheet opens.
    void longPress(const ChatModel& entry) {
        setActive(loaded({entry}));
        // Calls the list's handler directly and so needs no waiting for the press time; the real
        // press has a test of its own. The entry is taken from the shown ones, which means the
        // list must have accepted it.
        tab->activeList()->onLongPress(tab->activeList()->shownEntries().at(0));
        settle();
    }
    // Looks at PATCH requests alone and returns them in a list, so that size, back and isEmpty can
    // be used. It covers the whole test, not just the last step.
    QList<sample::HttpRequest> sent(const QByteArray& path) const {
        QList<sample::HttpRequest> requests;
        for (const auto& r : backend.requestsTo("PATCH", path)) requests << r;
        return requests;
    }
};

TEST_F(DealsTabRowActions, TheSheetOffersDeleteOrForAPendingDeletionResume) {
    openTab();
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "pending deletion" : "active");
        // The third argument marks the deal as waiting for deletion, and that flag alone turns
        // Delete into Resume.
        longPress(dealEntry(1042, "Frame kit", pending));
        ASSERT_EQ(host->openCount(), 1);
        auto* header = inOverlay<ZuvaText>(QStringLiteral("paRowActionsHeader"));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->text(), QStringLiteral("PA 1042 · Frame kit"));
        QWidget* action = inOverlay(QStringLiteral("paRowAction"));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->accessibleName(),
                  pending ? QStringLiteral("Resume Pactora") : QStringLiteral("Delete Pactora"));
        EXPECT_EQ(action->accessibleDescription(),
                  pending ? QStringLiteral("Cancel the pending deletion")
                          : QStringLiteral("Requests deletion · ~6h grace to undo"));
        // Gathers the names from the whole overlay, so the other action is proven to be absent and
        // not just unlike the first one found.
        QStringList names;
        for (auto* widget : host->topOverlay()->findChildren<QWidget*>())
            names << widget->accessibleName();
        EXPECT_EQ(names.contains("Delete Pactora"), !pending);
        EXPECT_EQ(names.contains("Resume Pactora"), pending);
        auto* cancel = inOverlay<TextAction>(QStringLiteral("paRowActionsCancel"));
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->label(), QStringLiteral("Cancel"));
        click(cancel);
        settle();
        // Cancel must leave no overlay behind, or the next pass would count two.
        EXPECT_EQ(host->openCount(), 0);
    }
    EXPECT_TRUE(sent("api/v7/pactora/delete").isEmpty());
    EXPECT_TRUE(sent("api/v7/pactora/resume").isEmpty());
}

TEST_F(DealsTabRowActions, APressHeldHalfASecondOpensTheSheetWithoutSelecting) {
    openTab();
    setActive(loaded({dealEntry(1042)}));
    QWidget* viewport = tab->activeList()->listView()->viewport();
    const QPoint at = rowRect(tab->activeList(), 0).center();
    // The button is pressed and not released, so the sheet must open while it is still held.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 1; }));
    // The release after a long press must not count as a click, which would select the deal under
    // the sheet.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    EXPECT_FALSE(container->read(selectedPactoraIdProvider).has_value());
}

// Both replies come with status 200, so the outcome is read from the body: "s" of 1 means done and
// 0 means refused. Each one must reach the user as a snack bar.
TEST_F(DealsTabRowActions, ConfirmedDeletionSendsTheDealNumberAndTellsTheOutcome) {
    const struct {
        Json reply;
        QString snack;
    } cases[] = {
        {{{"s", 1}}, "PA 1042 marked for deletion"},
        {{{"s", 0}}, "Could not delete PA 1042"},
    };
    openTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snack.toStdString());
        // A message left from the first case could otherwise end the second case's wait too early.
        host->clearSnackBars();
        backend.on("PATCH", "api/v7/pactora/delete", {FakeReply::json(200, c.reply)});
        // Requests add up over the cases, so this one is expected to add exactly one to the number
        // before.
        const qsizetype before = sent("api/v7/pactora/delete").size();
        longPress(dealEntry(1042));
        QWidget* action = inOverlay(QStringLiteral("paRowAction"));
        ASSERT_TRUE(action);
        // This click leads to the confirmation and does not send yet; the request leaves after the
        // second "yes".
        click(action);
        settle();
        ASSERT_TRUE(inOverlay(QStringLiteral("paDeleteConfirmation")));
        EXPECT_EQ(inOverlay<ZuvaText>(QStringLiteral("paDeleteTitle"))->text(),
                  QStringLiteral("Delete Pactora?"));
        EXPECT_EQ(inOverlay<ZuvaText>(QStringLiteral("paDeleteText"))->text(),
                  QStringLiteral("PA 1042 will be marked for deletion. The other party has ~6 "
                                 "hours to resume it before it is permanently removed."));
        EXPECT_EQ(inOverlay<TextAction>(QStringLiteral("paDeleteNo"))->label(),
                  QStringLiteral("Cancel"));
        click(inOverlay(QStringLiteral("paDeleteYes")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == c.snack; }));
        ASSERT_EQ(sent("api/v7/pactora/delete").size(), before + 1);
        const auto body = parseJson(sent("api/v7/pactora/delete").back().body);
        ASSERT_TRUE(body);
        // The deal number is sent as a JSON number although the entry holds it as text, and the
        // uid is the viewer's backend id.
        EXPECT_EQ(*body, (Json{{"paID", 1042}, {"uid", "m1"}}));
    }
}

// A right-click opens the row's actions as a pop-up menu at the pointer, the
// menu key beside the row; the entry there does what the sheet's does.
TEST_F(DealsTabRowActions, ARightClickOpensTheMenuAtThePointerAndItsDeleteIsTheSheets) {
    backend.on("PATCH", "api/v7/pactora/delete", {FakeReply::json(200, {{"s", 1}})});
    openTab();
    // One deal is active and one is waiting for deletion, so the two ways to open the menu can be
    // checked on different actions.
    setActive(loaded({dealEntry(1042), dealEntry(1043, "Props", true)}));
    QWidget* viewport = tab->activeList()->listView()->viewport();
    // Moved away from the middle of the row, so that a menu placed by the row instead of the
    // pointer would be noticed.
    const QPoint at = rowRect(tab->activeList(), 0).center() + QPoint(-60, 5);
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    settle();
    ASSERT_EQ(host->openCount(), 1);
    QWidget* menu = host->topOverlay();
    EXPECT_EQ(menu->objectName(), QStringLiteral("popupMenu"));
    const QPoint pointer = viewport->mapTo(window.get(), at);
    const QPoint corner = menu->mapTo(window.get(), QPoint());
    // The menu starts at the pointer's x and below it: one pixel for the pointer's own position,
    // then the usual gap.
    EXPECT_EQ(corner, pointer + QPoint(0, 1 + OverlayHost::popupGap));
    QWidget* remove = inOverlay(QStringLiteral("popupMenuRow0"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("Delete Pactora"));
    // Each deal offers a single action, so there is no second line in the menu.
    EXPECT_FALSE(inOverlay(QStringLiteral("popupMenuRow1")));
    // Right-clicking does not open the deal.
    EXPECT_FALSE(container->read(selectedPactoraIdProvider).has_value());

    click(remove);
    settle();
    // The menu's entry goes through the same confirmation as the sheet; a quicker way to the
    // action does not skip the question.
    ASSERT_TRUE(inOverlay(QStringLiteral("paDeleteConfirmation")));
    click(inOverlay(QStringLiteral("paDeleteYes")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "PA 1042 marked for deletion"; }));
    ASSERT_EQ(sent("api/v7/pactora/delete").size(), 1);
    EXPECT_EQ(*parseJson(sent("api/v7/pactora/delete").back().body),
              (Json{{"paID", 1042}, {"uid", "m1"}}));

    // The menu key on the second row: beside the row, offering to resume it.
    QListView* list = tab->activeList()->listView();
    list->setFocus();
    // The right-click made row 0 current, so one step down reaches the pending deal in row 1.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex().row(), 1);
    QTest::keyClick(list, Qt::Key_Menu);
    settle();
    ASSERT_EQ(host->openCount(), 1);
    const QRect row(viewport->mapTo(window.get(), rowRect(tab->activeList(), 1).topLeft()),
                    rowRect(tab->activeList(), 1).size());
    // QRect::bottom is the last pixel inside the row, so adding 1 gives the first pixel beneath
    // it, and the gap follows from there.
    EXPECT_EQ(host->topOverlay()->mapTo(window.get(), QPoint()).y(),
              row.bottom() + 1 + OverlayHost::popupGap);
    EXPECT_EQ(inOverlay(QStringLiteral("popupMenuRow0"))->accessibleName(),
              QStringLiteral("Resume Pactora"));
    // The key is sent to whichever widget holds the focus, which has to be in the menu for Escape
    // to close it. Closing it this way sends no resume request.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_TRUE(sent("api/v7/pactora/resume").isEmpty());
}

// Goes through the first step and declines at the second. Both overlays must be gone, nothing sent
// and nothing reported, since no action took place.
TEST_F(DealsTabRowActions, CancellingTheConfirmationSendsNothing) {
    openTab();
    longPress(dealEntry(1042));
    click(inOverlay(QStringLiteral("paRowAction")));
    settle();
    click(inOverlay(QStringLiteral("paDeleteNo")));
    settle();
    EXPECT_EQ(host->openCount(), 0);
    EXPECT_TRUE(sent("api/v7/pactora/delete").isEmpty());
    EXPECT_EQ(snackBar(), QString());
}

// A body with "success" set to true counts as done just as "s" of 1 does elsewhere, and "s" of 0
// as failed. Resuming asks for no confirmation: the click on the action sends the request.
TEST_F(DealsTabRowActions, ResumeTellsTheOutcome) {
    const struct {
        Json reply;
        QString snack;
    } cases[] = {
        {{{"success", true}}, "PA 1042 resumed"},
        {{{"s", 0}}, "Could not resume PA 1042"},
    };
    openTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snack.toStdString());
        // The earlier message is removed so that the wait sees the message of this case.
        host->clearSnackBars();
        backend.on("PATCH", "api/v7/pactora/resume", {FakeReply::json(200, c.reply)});
        longPress(dealEntry(1042, "Frame kit", true));
        click(inOverlay(QStringLiteral("paRowAction")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == c.snack; }));
        const auto body = parseJson(sent("api/v7/pactora/resume").back().body);
        EXPECT_EQ(*body, (Json{{"paID", 1042}, {"uid", "m1"}}));
    }
}

// The reply is held back so that the tab can be destroyed between the request and its answer. The
// answer then finds no tab to report to and must be dropped quietly.
TEST_F(DealsTabRowActions, ATabClosedDuringTheRequestShowsNothing) {
    backend.on("PATCH", "api/v7/pactora/resume", {FakeReply::json(200, {{"s", 1}}).held()});
    openTab();
    longPress(dealEntry(1042, "Frame kit", true));
    click(inOverlay(QStringLiteral("paRowAction")));
    // Makes sure that the request has really left before the tab is deleted; otherwise the test
    // would not reach the situation it is about.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 1; }));
    delete tab;
    backend.release();
    // Waits until the answer has been handed over, so that the missing message below is not just
    // one that has yet to come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 0; }));
    settle();
    EXPECT_EQ(snackBar(), QString());
}

// The request needs a whole deal number and a backend id, so the press is refused before any sheet
// opens. "1042.5" must not be cut to 1042, as that could act on a different deal.
TEST_F(DealsTabRowActions, ADealIdThatIsNoNumberOrAUserWithoutBackendIdOpensNothing) {
    const struct {
        const char* name;
        QString paID;
        std::optional<QString> mongoUserId;
    } cases[] = {
        {"deal id not a number", "PA-1042", QStringLiteral("m1")},
        {"deal id with a fraction", "1042.5", QStringLiteral("m1")},
        {"no backend id", "1042", std::nullopt},
        {"empty backend id", "1042", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        viewer.mongoUserId = c.mongoUserId;
        // The viewer is read through a provider, so the changed id takes effect once that is
        // invalidated, before the tab is opened.
        container->invalidate(dealsViewerProvider);
        openTab();
        ChatModel entry = dealEntry(1042);
        // Replaces the valid number that dealEntry filled in with the one of this case.
        entry.paID = c.paID;
        longPress(entry);
        EXPECT_EQ(host->openCount(), 0);
        navigator->pop();
    }
}

// Narrower than the list and a usable deal room side by side (a 900-px
// window), one pane at a time: the list across the tab, the chosen deal in
// its place with a way back; wide again, both, the list at its 360 px.
TEST_F(DealsTab, ANarrowTabShowsOnePaneAtATime) {
    window->resize(810, 600);
    openTab();
    setActive(loaded(dealEntries(1, 3)));
    ASSERT_TRUE(tab->isSinglePane());
    EXPECT_TRUE(tab->listPane()->isVisible());
    // The panes get their new widths in a later layout pass, so the width is waited for while
    // visibility can be read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->listPane()->width() == tab->width(); }));
    EXPECT_FALSE(tab->detailPane()->isVisible());

    clickRow(tab->activeList(), 1);
    settle();
    ASSERT_TRUE(room());
    EXPECT_FALSE(tab->listPane()->isVisible());
    EXPECT_TRUE(room()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->detailPane()->width() == tab->width(); }));
    auto* back = tab->findChild<ZuvaButton*>(QStringLiteral("paBackToList"));
    ASSERT_TRUE(back && back->isVisible());
    // Going back means clearing the selection: with no deal chosen, the single pane shows the list
    // again.
    click(back);
    settle();
    EXPECT_FALSE(container->read(selectedPactoraIdProvider).has_value());
    EXPECT_TRUE(tab->listPane()->isVisible());
    EXPECT_FALSE(tab->detailPane()->isVisible());

    // The back request (Esc, Alt+Left) goes to the list, and stays on the page.
    clickRow(tab->activeList(), 2);
    settle();
    const int depth = navigator->depth();
    // The result is false and the depth stays the same: the request was used up by clearing the
    // selection, so the navigator did not leave the page.
    EXPECT_FALSE(navigator->requestBack(BackKind::dismiss));
    settle();
    EXPECT_FALSE(container->read(selectedPactoraIdProvider).has_value());
    EXPECT_TRUE(tab->listPane()->isVisible());
    EXPECT_EQ(navigator->depth(), depth);

    // A deal is chosen before the window grows, so the room must survive the change to two panes
    // and the list must come back beside it.
    clickRow(tab->activeList(), 0);
    settle();
    window->resize(1280, 800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tab->isSinglePane(); }));
    EXPECT_TRUE(tab->listPane()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab->listPane()->width() == st::listPaneWidth; }));
    EXPECT_TRUE(room() && room()->isVisible());
    // With the list in view again there is nothing to go back to, so the button is hidden though
    // the deal stays selected.
    EXPECT_FALSE(back->isVisible());
}

}  // namespace

// A row the pointer presses, half out of view above, is acted on where it
// stands: the list does not scroll it into view under the pointer.
TEST_F(DealsTabTest, APressedRowHalfOutOfViewKeepsTheListWhereItIs) {
    openTab();
    setActive(loaded(dealEntries(1, 40)));
    // Needs both panes: in a single pane the tap would replace the list with the deal, and its
    // position could not be compared.
    ASSERT_FALSE(tab->isSinglePane());
    QListView* list = tab->activeList()->listView();
    QScrollBar* bar = list->verticalScrollBar();
    const struct {
        const char* name;
        Qt::MouseButton button;
        int row;
    } cases[] = {{"a tap", Qt::LeftButton, 12}, {"a right-click", Qt::RightButton, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QModelIndex index = list->model()->index(c.row, 0);
        // Puts the row at the top edge and then scrolls on by half its height. A row 80 pixels
        // tall would then start at -40, with its lower half in view.
        list->scrollTo(index, QAbstractItemView::PositionAtTop);
        bar->setValue(bar->value() + list->visualRect(index).height() / 2);
        // Taken after the scrolling and before the click. An item view usually scrolls its new
        // current row fully into view, which would move this value.
        const int position = bar->value();
        const QRect row = list->visualRect(index);
        ASSERT_LT(row.top(), 0);
        // Clicks 4 pixels above the row's lower edge, inside the half that can be seen.
        QTest::mouseClick(list->viewport(), c.button, {},
                          QPoint(row.center().x(), row.bottom() - 4));
        settle();
        EXPECT_EQ(list->currentIndex().row(), c.row);
        EXPECT_EQ(bar->value(), position);
    }
    // Row 12 holds deal "13", chosen by the tap. The later right-click on row 20 made that row
    // current but left the selection as it was.
    EXPECT_EQ(container->read(selectedPactoraIdProvider), QStringLiteral("13"));
}
