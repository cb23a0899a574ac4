/*
 * Drives the newsfeed comments sheet against a fake backend, from loading comments to sending one
 * and its effect on the feed's comment count. A test queues its replies first, then calls open(),
 * then waits for the list, an error or the snack bar, because loads and sends finish
 * asynchronously. Tests that send a comment sign in beforehand, and those that check the feed's
 * count also load a feed page and open the sheet for a post taken from feedState().
 * newsfeedCommentAge is checked on its own, without a sheet.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include "core/utils/iso_date.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_input.h"
#include "features/newsfeed/screens/newsfeed_comments_sheet.h"
#include "features/newsfeed/widgets/newsfeed_comment_list.h"
#include "newsfeed/sheet_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

constexpr QByteArrayView postPath = "api/v7/newsfeed/posts/P1";
constexpr QByteArrayView commentPath = "api/v7/newsfeed/comment/posts/P1";

class CommentsSheetTest : public NewsfeedSheetTest {
protected:
    // Builds one comment as the backend would send it. The date is set from the fixture's clock,
    // so 5 minutes ago means 300 seconds before clock.now(), and it replaces any date in fields. A
    // callSign in fields is kept; otherwise it is "Kite".
    Json comment(const char* text, qint64 minutesAgo, Json fields = Json::object()) const {
        fields["comment"] = text;
        if (!fields.contains("callSign")) fields["callSign"] = "Kite";
        fields["date"] = toStd(isodate::write(clock.now().addSecs(-60 * minutesAgo).toUTC()));
        return fields;
    }
    // Replies are used in the order given, which the retry test relies on. Call this before
    // open(), which starts the first load.
    void answerPost(QList<FakeReply> replies) {
        backend.on("POST", postPath.toByteArray(), std::move(replies));
    }
    // Comments arrive inside the post object, so loading them means requesting the post.
    static FakeReply postWith(Json comments) {
        return FakeReply::json(200, {{"_id", "P1"}, {"comments", std::move(comments)}});
    }

    void open(const NewsfeedPost& post) {
        opened.emplace(showNewsfeedCommentsSheet(window.get(), *container, post));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(sheet()->objectName(), "newsfeedCommentsSheet");
    }
    // Opens the sheet for a post made on the spot, for tests that do not look at the feed.
    void open() {
        open(NewsfeedPost::fromJson(
            this->post(QStringLiteral("P1"), {{"author", "m-author"}, {"commentCount", 2}}),
            clock));
    }

    NewsfeedCommentList* list() const { return find<NewsfeedCommentList>("commentsList"); }
    QStringList texts() const {
        QStringList all;
        if (!list()) return all;
        for (const NewsfeedCommentRow& row : list()->commentModel()->rows()) all << row.comment;
        return all;
    }
    // Visibility is part of the condition, so a wait cannot succeed on rows in a list that is
    // still hidden.
    bool showsRows(int count) const {
        return list() && list()->isVisible() && int(texts().size()) == count;
    }
    QTextEdit* editor() const {
        auto* input = find<ZuvaInput>("commentInput");
        return input ? qobject_cast<QTextEdit*>(input->editor()) : nullptr;
    }
    // Sends real key events, so the field's own key handling runs. The sheet must be open, as
    // editor() is null without the input field.
    void type(const QString& text) {
        editor()->setFocus();
        QTest::keyClicks(editor(), text);
    }

    // Empty until open() runs. The task is kept here instead of being awaited, so the test can go
    // on while the sheet is up.
    std::optional<QCoro::Task<>> opened;
};

}  // namespace

TEST_F(CommentsSheetTest, CommentsShowOldestFirstWithTheViewAtTheEnd) {
    Json comments = Json::array();
    for (int i = 0; i < 30; ++i) {
        // 7 and 30 share no factor, so this yields each age from 1 to 30 once, out of order: 1, 8,
        // 15, 22, 29, 6 and so on. The text repeats the age, which lets the checks below recognise
        // the oldest.
        const int minutesAgo = (i * 7) % 30 + 1;
        comments.push_back(comment(qPrintable(QString::number(minutesAgo)), minutesAgo));
    }
    comments.push_back(Json{{"comment", "no call sign"}, {"date", "not a date"}});
    // Skipped by the sheet, which is why 32 entries give 31 rows.
    comments.push_back("not an object");
    answerPost({postWith(comments)});
    open();
    EXPECT_TRUE(find("commentsLoader")->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsRows(31); }));

    const auto& rows = list()->commentModel()->rows();
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].date, rows[i].date) << i;
    EXPECT_EQ(rows.front().comment, "30");
    EXPECT_EQ(rows.back().comment, "no call sign") << "no date: now, the newest";
    EXPECT_EQ(rows.back().callSign, "Pilot");
    EXPECT_FALSE(find("commentsLoader")->isVisible());
    // Scrolling to the end can come after the rows appear, so it is waited for. Without the
    // maximum() > 0 test, a bar with no range yet would pass as 0 == 0.
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_LE(sheet()->height(), int(window->height() * 0.82));
    EXPECT_LE(sheet()->width(), 560);
}

// Mended: an unreadable comment used to leave the loader up for good.
TEST_F(CommentsSheetTest, AnUnreadableCommentIsSkippedAndTheRestShow) {
    // The number under author is what makes the middle comment unreadable.
    answerPost({postWith(Json::array(
        {comment("first", 9), comment("bad", 8, {{"author", 7}}), comment("last", 1)}))});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsRows(2); }));
    EXPECT_EQ(texts(), (QStringList{"first", "last"}));
    EXPECT_TRUE(console.lines.join('\n').contains("[NewsfeedComments] skipped a comment"));
}

TEST_F(CommentsSheetTest, NoCommentsYet) {
    answerPost({postWith(Json::array())});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("commentsEmpty")->isVisible(); }));
    EXPECT_FALSE(list()->isVisible());
}

// Mended: a Retry during a load used to let the older reply land last.
TEST_F(CommentsSheetTest, RetryLoadsAgainAndOnlyTheNewestReplyCounts) {
    // The first load fails and brings up the Retry button. The second reply is held back 300 ms
    // and the third is not, so the older request is answered after the newer one.
    answerPost({FakeReply::drop(),
                postWith(Json::array({comment("stale", 5)})).delay(std::chrono::milliseconds(300)),
                postWith(Json::array({comment("fresh", 2), comment("fresher", 1)}))});
    open();
    ZuvaErrorState* error = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        error = find<ZuvaErrorState>("commentsError");
        return error && error->isVisible();
    }));
    EXPECT_TRUE(error->isOffline());

    click(error->retryButton());
    // The second request must have arrived before the next click, so that it is the one given the
    // delayed reply.
    ASSERT_TRUE(backend.waitForRequests(2));
    click(error->retryButton());
    // Waits for all three loads to end, the delayed one included. Checking as soon as the fresh
    // comments show would miss a stale reply replacing them later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended("newsfeed comments load") == 3; }));
    EXPECT_EQ(texts(), (QStringList{"fresh", "fresher"}));
    EXPECT_FALSE(find("commentsError")->isVisible());
}

TEST_F(CommentsSheetTest, WithoutASenderNothingIsSent) {
    answerPost({postWith(Json::array())});
    open();
    type(QStringLiteral("Hello"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Checked without waiting: the refusal comes while the key press is handled, before any
    // request is made.
    EXPECT_EQ(snackBar(), "You need to be signed in to comment.");
    EXPECT_EQ(requestsTo("PATCH", commentPath.toByteArray()), 0);
    EXPECT_EQ(find<ZuvaInput>("commentInput")->controller()->text(), "Hello");
}

TEST_F(CommentsSheetTest, ASentCommentShowsAtTheEndAndCountsOnTheFeed) {
    signIn();
    answerPage(1, {FakeReply::json(200, Json::array({post("P1", {{"commentCount", 2}})}))});
    openFeed();
    answerPost({postWith(Json::array({comment("older", 30)}))});
    backend.on("PATCH", commentPath.toByteArray(), {FakeReply::json(200, {{"ok", true}})});
    // Uses the feed's own post, so that the sent comment has an entry in feedState() to count on.
    open(feedState().posts.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsRows(1); }));
    auto* send = find<ZuvaIconButton>("commentSend");
    EXPECT_FALSE(send->isEnabled());

    type(QStringLiteral("Nice line"));
    // Shift+Return puts a line break into the text, while plain Return sends it.
    QTest::keyClick(editor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor(), QStringLiteral("two"));
    EXPECT_TRUE(send->isEnabled());
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsRows(2); }));

    const RecordedRequest request = backend.requestsTo("PATCH", commentPath.toByteArray()).first();
    EXPECT_EQ(parseJson(request.body), (Json{{"uid", "m1"},
                                             {"owner", ""},
                                             {"callSign", "HAWK"},
                                             {"dpURL", "https://img.example/asha.png"},
                                             {"comment", "Nice line\ntwo"}}));
    // The reply holds only "ok", so this row is built from what was sent, not from anything the
    // backend returned.
    const NewsfeedCommentRow& sent = list()->commentModel()->rows().back();
    EXPECT_EQ(sent.comment, "Nice line\ntwo");
    EXPECT_EQ(sent.callSign, "HAWK");
    EXPECT_EQ(newsfeedCommentAge(sent.date, clock.now()), "just now");
    EXPECT_EQ(find<ZuvaInput>("commentInput")->controller()->text(), "");
    // Raised from 2 to 3 without loading the feed again.
    EXPECT_EQ(feedState().posts.first().commentCount, 3);
}

TEST_F(CommentsSheetTest, ARefusedCommentStaysInTheFieldWithTheReplysError) {
    signIn();
    answerPost({postWith(Json::array())});
    // The status is 200, so the err key in the body is what marks the refusal.
    backend.on("PATCH", commentPath.toByteArray(), {FakeReply::json(200, {{"err", "spam"}})});
    open();
    type(QStringLiteral("Buy now"));
    click(find("commentSend"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    // The snack bar has this general text, not the err value "spam".
    EXPECT_EQ(snackBar(), "Failed to post comment");
    EXPECT_EQ(find<ZuvaInput>("commentInput")->controller()->text(), "Buy now");
    EXPECT_TRUE(find("commentSend")->isEnabled());
}

TEST_F(CommentsSheetTest, ASheetClosedBeforeTheReplyCountsNothing) {
    signIn();
    answerPage(1, {FakeReply::json(200, Json::array({post("P1", {{"commentCount", 2}})}))});
    openFeed();
    answerPost({postWith(Json::array())});
    // The reply is held until release(), which leaves time to close the sheet while the comment is
    // still being sent.
    backend.on("PATCH", commentPath.toByteArray(),
               {FakeReply::json(200, {{"comments", Json::array()}}).held()});
    open(feedState().posts.first());
    type(QStringLiteral("Bye"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Closing before the request is out would test a comment that was never sent.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return requestsTo("PATCH", commentPath.toByteArray()) == 1; }));
    EXPECT_TRUE(find("commentSending")->isVisible());

    host->dismissTop();
    backend.release();
    // The send must have ended first; otherwise the unchanged count would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended("newsfeed comment") == 1; }));
    EXPECT_EQ(feedState().posts.first().commentCount, 2);
    EXPECT_EQ(snackBar(), "");
}

// Ages are rounded down to the largest whole unit, with weeks as the largest tried. The cases sit
// on both sides of the limits: 6 * 86400 + 86399 seconds is one second short of a week and still
// "6d", and 15 days give "2w".
TEST(NewsfeedCommentAgeTest, CountsWholeUnits) {
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    const std::pair<qint64, const char*> cases[] = {
        {0, "just now"},   {59, "just now"},  {60, "1m"},
        {90, "1m"},        {3599, "59m"},     {3600, "1h"},
        {86399, "23h"},    {86400, "1d"},     {6 * 86400 + 86399, "6d"},
        {7 * 86400, "1w"}, {8 * 86400, "1w"}, {15 * 86400, "2w"},
    };
    for (const auto& [seconds, age] : cases)
        EXPECT_EQ(newsfeedCommentAge(base.addSecs(-seconds), base), age) << seconds;
}

// A long comment is cut to what the list shows at once, with "Read more"
// under it that opens the whole.
TEST_F(CommentsSheetTest, ALongCommentIsCutWithAWayToTheWhole) {
    // 40 characters repeated 150 times make 6000, far more than the list can show at once.
    const QString remark = QStringLiteral("The tri-blades feel mushy in the turns. ").repeated(150);
    answerPost({postWith(Json::array({comment(qPrintable(remark), 2), comment("short", 1)}))});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsRows(2); }));
    // Lays the rows out now, since the view may put this off and visualRect() would then give
    // outdated positions.
    list()->doItemsLayout();
    const QModelIndex first = list()->commentModel()->index(0);
    // With the row at the top and no taller than the viewport, its "Read more" box is in view and
    // can be clicked.
    list()->scrollTo(first, QAbstractItemView::PositionAtTop);
    EXPECT_LE(list()->visualRect(first).height(), list()->viewport()->height());
    const QRectF more = list()->delegate()->moreBox(first);
    ASSERT_FALSE(more.isEmpty());
    EXPECT_TRUE(list()->delegate()->moreBox(list()->commentModel()->index(1)).isEmpty());

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, more.center().toPoint());
    // sheet() now gives the newly opened sheet instead of the comments sheet.
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->objectName(), "fullTextSheet");
    auto* whole = sheet()->findChild<QPlainTextEdit*>("fullText");
    ASSERT_NE(whole, nullptr);
    // The full text is shown in the form fullTextBlocks gives it, so the remark goes through the
    // same function before comparing.
    EXPECT_EQ(whole->toPlainText(), fullTextBlocks(remark));
}
