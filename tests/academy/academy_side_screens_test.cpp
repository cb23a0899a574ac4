/*
 * Drives the leaderboard, admin dashboard and AI tutor screens in a test window and checks what
 * they show and which requests they cause. The league fixture puts completers behind the
 * leaderboard provider, so a test decides when and in which order reads are answered. The admin
 * fixture goes through the fake backend: a reply is registered, the screen is pushed, and the test
 * goes on once loading is over. The remaining tests build screens through the screen table or run
 * the league over the fake service to see the real query strings.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QScrollBar>

#include "academy/academy_fixture.h"
#include "core/navigation/screen_table.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_composer.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_screens.h"
#include "features/academy/screens/academy_hub_screen.h"
#include "features/academy/screens/admin_dashboard_screen.h"
#include "features/academy/screens/ai_tutor_screen.h"
#include "features/academy/screens/leaderboard_screen.h"
#include "platform/async/completer.h"

using namespace vornex;
using namespace vornex::test;
using namespace std::chrono_literals;

namespace {

using Rows = std::vector<LeaderboardEntry>;

// The first field is made from the rank, so rank 3 gives "u3" and two entries of equal rank share
// it.
LeaderboardEntry entry(qint64 rank, const QString& callSign, qint64 points = 100) {
    return {QStringLiteral("u%1").arg(rank), callSign, points, rank, std::nullopt};
}

// The league over a provider whose every read of a timeframe waits for the
// test to answer it.
class LeaderboardTest : public AcademyTest {
protected:
    void SetUp() override {
        AcademyTest::SetUp();
        // Installed before the screen is created, so that its first read already lands here and is
        // recorded.
        container->overrideWith(academyLeaderboardProvider,
                                [this](Ref&, const std::optional<QString>& timeframe) {
                                    // A read without a timeframe is logged as "-", which keeps it
                                    // apart from the named ones in `asked`.
                                    const QString key = timeframe.value_or(QStringLiteral("-"));
                                    asked << key;
                                    // A new read of the same timeframe replaces the completer
                                    // under its key. To answer the older read afterwards, a test
                                    // has to take its own copy first.
                                    pending[key] = Completer<Rows>();
                                    return pending[key].future();
                                });
        openWindow();
        screen = new LeaderboardScreen(*container);
        navigator->push(screen);
        settle();
    }
    void answer(const QString& timeframe, Rows rows) {
        // Completes the latest read of this timeframe. The screen must have asked for it before:
        // for an unknown key, operator[] would create a completer that no one is waiting on.
        pending[timeframe].complete(std::move(rows));
        settle();
        settle();
    }

    QStringList asked;
    QMap<QString, Completer<Rows>> pending;
    LeaderboardScreen* screen = nullptr;
};

}  // namespace

TEST_F(LeaderboardTest, RowsKeepTheServicesOrderAndRanks) {
    using Shown = LeaderboardScreen::Shown;
    EXPECT_EQ(asked, QStringList({"weekly"}));
    EXPECT_EQ(screen->shown(), Shown::loading);
    EXPECT_TRUE(screen->loader()->isVisible());
    // Ranks 3, 1, 2 are out of order on purpose: a screen that sorted would put "#1" first, and
    // one that numbered by position would call Zed "#1". The empty call sign must stay empty in
    // the model.
    answer("weekly", {entry(3, "Zed"), entry(1, "Ace"), entry(2, "")});
    ASSERT_EQ(screen->shown(), Shown::rows);
    QStringList ranks, names;
    for (const LeaderboardEntry& e : screen->model()->rows()) {
        ranks << LeaderboardDelegate::rankText(e);
        names << e.callSign;
    }
    EXPECT_EQ(ranks, QStringList({"#3", "#1", "#2"}));
    EXPECT_EQ(names, QStringList({"Zed", "Ace", ""}));
    // An empty name has no letter to show and falls back to a question mark; a lower-case one is
    // raised.
    EXPECT_EQ(academyInitialOf(QString()), QStringLiteral("?"));
    EXPECT_EQ(academyInitialOf(QStringLiteral("ace")), QStringLiteral("A"));
    // Rows are not for clicking.
    EXPECT_EQ(screen->list()->selectionMode(), QAbstractItemView::NoSelection);
}

TEST_F(LeaderboardTest, EachTimeframeIsReadAfreshAndALateReplyIsNotShown) {
    using Shown = LeaderboardScreen::Shown;
    answer("weekly", {entry(1, "Ace")});
    ZuvaTabs* tabs = screen->tabs();
    click(tabs->tab(1));
    settle();
    EXPECT_EQ(screen->timeframe(), QStringLiteral("season"));
    EXPECT_EQ(asked, QStringList({"weekly", "season"}));
    EXPECT_EQ(screen->shown(), Shown::loading);
    // An answer without rows is a state of its own and must not leave the loader up.
    answer("season", {});
    EXPECT_EQ(screen->shown(), Shown::empty);

    // Back to weekly: read again, the loader meanwhile.
    click(tabs->tab(0));
    settle();
    EXPECT_EQ(asked, QStringList({"weekly", "season", "weekly"}));
    EXPECT_EQ(screen->shown(), Shown::loading);
    // Keeps hold of the weekly read that is still open, so that it can be completed after the tab
    // has changed.
    Completer<Rows> weekly = pending["weekly"];
    // Away again before the weekly reply: it arrives late and is not shown.
    click(tabs->tab(1));
    settle();
    weekly.complete({entry(1, "Late")});
    settle();
    // Two things would break this: showing the late weekly row, or reusing the empty season reply
    // from before instead of waiting for the new read.
    EXPECT_EQ(screen->shown(), Shown::loading);
    // This completes the second season read, since that one replaced the first under the same key.
    answer("season", {entry(1, "Season")});
    ASSERT_EQ(screen->model()->rows().size(), 1u);
    EXPECT_EQ(screen->model()->rows()[0].callSign, QStringLiteral("Season"));
}

TEST_F(LeaderboardTest, AnErrorOffersARetryOfTheChosenTimeframe) {
    // A plain runtime_error with a network message; the error state has to report it as offline.
    pending["weekly"].completeError(
        std::make_exception_ptr(std::runtime_error("Network error: unreachable")));
    settle();
    settle();
    ASSERT_EQ(screen->shown(), LeaderboardScreen::Shown::error);
    ASSERT_TRUE(screen->errorState());
    EXPECT_TRUE(screen->errorState()->isOffline());
    click(screen->errorState()->retryButton());
    settle();
    // The second "weekly" shows that the retry went back to the provider with the timeframe still
    // chosen.
    EXPECT_EQ(asked, QStringList({"weekly", "weekly"}));
}

namespace {

// Opens the dashboard over the fake backend. Both forms of open() end in the same steps: register
// the reply, push the screen, wait for loading to end.
class AdminDashboardTest : public AcademyTest {
protected:
    void SetUp() override {
        AcademyTest::SetUp();
        openWindow();
    }
    AdminDashboardScreen* open(const Json& lessons) { return open(FakeReply::json(200, lessons)); }
    AdminDashboardScreen* open(FakeReply reply) {
        // The reply has to be in place before the screen exists, because the screen reads the
        // lessons by itself.
        backend.on("GET", lessonsPath.toByteArray(), {reply});
        auto* screen = new AdminDashboardScreen(*container);
        navigator->push(screen);
        // An EXPECT and not an ASSERT, since ASSERT can't be used in a function that returns a
        // value. After a timeout the screen is still returned, in its loading state.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return screen->shown() != AdminDashboardScreen::Shown::loading; }));
        settle();
        return screen;
    }
};

// Only the number of units matters to the row's text, so they are identical.
Json units(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back({{"title", "u"}});
    return list;
}

}  // namespace

TEST_F(AdminDashboardTest, RowsAndTheNewLessonButtonOnlyShowANotice) {
    auto* screen = open(Json::array({
        {{"_id", "l1"}, {"title", "Hover"}, {"units", units(4)}},
        {{"_id", "l2"}, {"title", "Flips"}, {"units", units(1)}, {"isCompleted", true}},
    }));
    ASSERT_EQ(screen->shown(), AdminDashboardScreen::Shown::rows);
    EXPECT_EQ(AdminLessonDelegate::metaText(screen->model()->rows()[0]),
              QStringLiteral("4 units · in progress"));
    // The text has no singular form: one unit reads "1 units". The lesson above, without
    // isCompleted, counts as in progress.
    EXPECT_EQ(AdminLessonDelegate::metaText(screen->model()->rows()[1]),
              QStringLiteral("1 units · complete"));
    // Taken after loading, so that a request caused by the clicks below would show up as a
    // difference at the end.
    const qsizetype requests = backend.requests().size();

    AcademyRowList* list = screen->list();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_NE(host->currentSnackBar(), nullptr);
    EXPECT_EQ(host->currentSnackBar()->message(),
              QStringLiteral("Edit Hover — wiring up in a follow-up"));
    // Pins the notice's lifetime to 2000 ms on the test clock: still there after 1999, gone one
    // millisecond later.
    clock.advance(1999ms);
    EXPECT_NE(host->currentSnackBar(), nullptr);
    clock.advance(1ms);
    settle();
    EXPECT_EQ(host->currentSnackBar(), nullptr);

    click(screen->newLessonButton());
    ASSERT_NE(host->currentSnackBar(), nullptr);
    EXPECT_EQ(host->currentSnackBar()->message(),
              QStringLiteral("New lesson — wiring up in a follow-up"));
    EXPECT_EQ(screen->newLessonButton()->toolTip(), QStringLiteral("New lesson"));
    // Gives a request started by the click time to reach the backend before the count is compared.
    settle();
    EXPECT_EQ(backend.requests().size(), requests);
}

TEST_F(AdminDashboardTest, AnEmptyOrUnreadableListSaysNoLessonsYet) {
    auto* screen = open(Json::array());
    EXPECT_EQ(screen->shown(), AdminDashboardScreen::Shown::empty);
    navigator->pop();
    settle();
    // A list that cannot be read arrives as an empty one.
    screen = open(FakeReply::empty(500));
    EXPECT_EQ(screen->shown(), AdminDashboardScreen::Shown::empty);
}

TEST_F(AcademyTest, TheTutorAnswersEveryQuestionWithItsStubAndStartsAfresh) {
    openWindow();
    ScreenTable table = ScreenTable::defaults();
    registerAcademyScreens(table);
    // Made through the table and not with new, so the registration is tested along with the
    // screen.
    auto* tutor = qobject_cast<AITutorScreen*>(table.aiTutor(*container));
    ASSERT_TRUE(tutor);
    EXPECT_EQ(tutor->objectName(), QStringLiteral("AITutorScreen"));
    navigator->push(tutor);
    settle();
    const TutorMessage greeting{"tutor", "Hey pilot — ask me anything about your current lesson."};
    EXPECT_EQ(tutor->messages(), std::vector<TutorMessage>{greeting});

    // Only spaces and a line break: nothing is left after trimming, so the greeting stays the one
    // message.
    tutor->controller()->setText(QStringLiteral("   \n "));
    tutor->_send();
    EXPECT_EQ(tutor->messages().size(), 1u);

    tutor->controller()->setText(QStringLiteral("  hi  "));
    tutor->_send();
    const TutorMessage stub{"tutor", "AI Tutor backend is not wired yet — this is a stub reply."};
    // The question is stored trimmed, and question and stub are both there as soon as _send()
    // returns, without a settle in between.
    EXPECT_EQ(tutor->messages(), (std::vector<TutorMessage>{greeting, {"me", "hi"}, stub}));
    EXPECT_TRUE(tutor->controller()->text().isEmpty());
    settle();
    QScrollBar* bar = tutor->list()->verticalScrollBar();
    // At its maximum the bar has the newest message in view.
    EXPECT_EQ(bar->value(), bar->maximum());

    navigator->pop();
    settle();
    auto* again = qobject_cast<AITutorScreen*>(table.aiTutor(*container));
    // The conversation belongs to the screen object, so a second screen begins with the greeting
    // alone.
    EXPECT_EQ(again->messages(), std::vector<TutorMessage>{greeting});
    // This one was not pushed to the navigator, so the test has to delete it.
    delete again;
}

TEST_F(AcademyTest, TheRealScreensKeepTheirPlacesNames) {
    ScreenTable table = ScreenTable::defaults();
    registerAcademyScreens(table);
    // These screens are not pushed either. The unique_ptrs delete them at the end of the test
    // body, before the fixture's container goes.
    std::unique_ptr<QWidget> hub(table.academyHub(*container));
    EXPECT_TRUE(qobject_cast<AcademyHubScreen*>(hub.get()));
    EXPECT_EQ(hub->objectName(), QStringLiteral("AcademyHubScreen"));
    std::unique_ptr<QWidget> league(table.leaderboard(*container));
    EXPECT_EQ(league->objectName(), QStringLiteral("LeaderboardScreen"));
    std::unique_ptr<QWidget> admin(table.adminDashboard(*container));
    EXPECT_EQ(admin->objectName(), QStringLiteral("AdminDashboardScreen"));
}

// Over the repository and the fake service: each tab asks for its own
// timeframe, and an empty league says so.
TEST_F(AcademyTest, TheLeaguesTabsAskTheServiceForTheirTimeframe) {
    constexpr QByteArrayView leaguePath = "api/v7/learn/leaderboard";
    // A function answers both tabs' requests alike with an empty league.
    backend.on("GET", leaguePath.toByteArray(),
               [](const RecordedRequest&) { return FakeReply::json(200, Json::array()); });
    openWindow();
    auto* screen = new LeaderboardScreen(*container);
    navigator->push(screen);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return screen->shown() == LeaderboardScreen::Shown::empty; }));
    settle();
    QStringList texts;
    // findChildren() also returns hidden texts, which would let words from a view that is not
    // shown pass the check.
    for (ZuvaText* text : screen->findChildren<ZuvaText*>())
        if (text->isVisible()) texts << text->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("No rankings yet"))) << texts.join('|').toStdString();

    click(screen->tabs()->tab(1));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The screen is already empty from the weekly reply, so its state alone could end the wait
        // before the season request has gone out.
        return backend.requestsTo("GET", leaguePath.toByteArray()).size() == 2 &&
               screen->shown() == LeaderboardScreen::Shown::empty;
    }));
    QStringList queries;
    for (const RecordedRequest& request : backend.requestsTo("GET", leaguePath.toByteArray()))
        queries << QString::fromUtf8(request.query);
    EXPECT_EQ(queries, QStringList({"timeframe=weekly", "timeframe=season"}));
}
