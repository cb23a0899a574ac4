/*
 * Runs the page of a single post from the load to what the user sees and clicks. A POST fetches
 * the post, the controller turns the JSON into a view, and the list paints the post as row 0 with
 * its comments in the rows below. Likes and comments go out as PATCH requests, and their replies
 * are merged into that view. The painted parts are no widgets of their own, so the tests click at
 * rectangles taken from the delegate's layout, which must be up to date at that moment.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/theme/list_text_cut.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/newsfeed/providers/newsfeed_post_controller.h"
#include "features/newsfeed/screens/newsfeed_post_screen.h"
#include "features/newsfeed/widgets/newsfeed_card.h"
#include "features/newsfeed/widgets/newsfeed_post_list.h"
#include "newsfeed/feed_screen_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

const QByteArray postPath = "api/v7/newsfeed/posts/P1";
const QByteArray likePath = "api/v7/newsfeed/posts/like/P1";
const QByteArray commentPath = "api/v7/newsfeed/comment/posts/P1";

// Given fields replace the defaults whole: passing `likers` drops "x" instead of adding to it.
Json thePost(Json fields = Json::object()) {
    Json post{{"_id", "P1"},
              {"author", "m-author"},
              {"callSign", "Kite"},
              {"content", "Ridge run at dawn"},
              {"likers", Json::array({"x"})},
              {"comments", Json::array({{{"callSign", "Wren"}, {"comment", "Lovely"}}})}};
    for (auto it = fields.begin(); it != fields.end(); ++it) post[it.key()] = it.value();
    return post;
}

class PostScreenTest : public FeedScreenTest {
protected:
    void open(QList<FakeReply> replies) {
        // Scripted before the push, because opening the page starts the load.
        backend.on("POST", postPath, std::move(replies));
        showRoot(new QWidget);
        navigator->push(ScreenTable::shared().newsfeedPost(*container, QStringLiteral("P1")));
        // The cast gives null if another kind of page is on top, and the check below reports it.
        screen = dynamic_cast<NewsfeedPostScreen*>(navigator->currentPage());
        ASSERT_NE(screen, nullptr);
    }
    void openLoaded(Json post = thePost()) {
        open({FakeReply::json(200, post)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller()->isLoading(); }));
        // A failed load also ends `isLoading`, so the view has to be checked on its own before
        // view() may dereference it.
        ASSERT_TRUE(controller()->view().has_value());
    }
    NewsfeedPostController* controller() const { return screen->controller(); }
    // Dereferences without a check: call it only once a post has loaded, as openLoaded ensures.
    const NewsfeedPostView& view() const { return *controller()->view(); }
    QTextEdit* editor() const {
        return qobject_cast<QTextEdit*>(
            screen->findChild<ZuvaInput*>("postCommentInput")->editor());
    }
    // Goes through real key events, so the Return key's role as the send command is tested too.
    void comment(const QString& text) {
        editor()->setFocus();
        QTest::keyClicks(editor(), text);
        QTest::keyClick(editor(), Qt::Key_Return);
    }
    void clickPart(const QRectF& part) {
        NewsfeedPostList* list = screen->list();
        // Forces any pending layout, so that the row's position matches what the delegate last
        // laid out.
        list->doItemsLayout();
        const QPoint origin = list->visualRect(list->postModel()->index(0)).topLeft();
        // Part rectangles are relative to their row. With the row at (0, 10) and a part centred on
        // (40, 20), the click lands at (40, 30) in the viewport.
        click(list->viewport(), origin + part.center().toPoint());
    }
    QList<Json> bodies(const QByteArray& method, const QByteArray& path) const {
        QList<Json> list;
        for (const auto& r : backend.requestsTo(method, path))
            list << Json::parse(r.body.toStdString());
        return list;
    }

    // Not owned by the fixture; open() sets it anew for each page it pushes.
    NewsfeedPostScreen* screen = nullptr;
};

TEST_F(PostScreenTest, AnUnknownPostIsNotFound) {
    open({FakeReply::json(404, {{"error", "no such post"}})});
    // Checked before the event loop has been given time to deliver the reply, so the loader must
    // still be showing.
    EXPECT_TRUE(screen->findChild<QWidget*>("postLoader")->isVisible());
    EXPECT_EQ(screen->title(), "Post");
    auto* text = screen->findChild<ZuvaText*>("postError");
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible(); }));
    EXPECT_EQ(text->text(), "Post not found");
    EXPECT_EQ(screen->objectName(), "NewsfeedPostScreen");
    EXPECT_EQ(screen->property("postId").toString(), "P1");
}

TEST_F(PostScreenTest, WithoutAUserTheLoadSendsAnEmptyUid) {
    openLoaded();
    // Comparing whole lists checks both that one load was sent and that its body holds nothing but
    // the uid.
    EXPECT_EQ(bodies("POST", postPath), QList<Json>{Json({{"uid", ""}})});
}

TEST_F(PostScreenTest, ThePostObjectIsReadForTheView) {
    const NewsfeedPostView plain = NewsfeedPostView::of(Json{{"_id", "P1"}});
    EXPECT_EQ(plain.callSign, "Pilot");
    EXPECT_EQ(newsfeedInitialOf(plain.callSign), "P");

    const NewsfeedPostView pictured =
        NewsfeedPostView::of({{"imageURL", "https://img.example/main.jpg"},
                              {"images", Json::array({{{"uri", "https://img.example/uri.jpg"}},
                                                      {{"url", "https://img.example/url.jpg"}},
                                                      {{"uri", ""}},
                                                      ""})},
                              {"comments", Json::array({{{"text", "via text"}}, "not an object"})},
                              {"likers", Json::array({"a", 7})},
                              {"date", 1700000000000}});
    // `imageURL` leads and the list follows, with `uri` and `url` both accepted and blanks
    // skipped. The feed's own post model differs: there `imageURL` counts only when the list gives
    // no picture.
    EXPECT_EQ(pictured.images,
              (QStringList{"https://img.example/main.jpg", "https://img.example/uri.jpg",
                           "https://img.example/url.jpg"}));
    // The entry that is no object is dropped; the other has its words under `text` instead of
    // `comment`.
    ASSERT_EQ(pictured.comments.size(), 1U);
    EXPECT_EQ(pictured.comments[0].text, "via text");
    EXPECT_EQ(pictured.comments[0].callSign, "Pilot");
    // A numeric liker is kept as its digits here, whereas the feed's post model leaves it out.
    EXPECT_EQ(pictured.likers, (QStringList{"a", "7"}));
    EXPECT_TRUE(pictured.dateText.isEmpty()) << "only a text date has an age";

    const QDateTime now = QDateTime::fromString("2026-12-15T07:00:00Z", Qt::ISODate);
    // Ages are cut to whole units, not rounded: 90 seconds is 1m, and 3 hours and 5 seconds is 3h.
    // Eight days stay in days.
    const struct {
        qint64 secondsAgo;
        const char* age;
    } ages[] = {{30, "just now"}, {90, "1m ago"}, {3 * 3600 + 5, "3h ago"}, {8 * 86400, "8d ago"}};
    for (const auto& a : ages) {
        EXPECT_EQ(NewsfeedPostView::ageOf(now.addSecs(-a.secondsAgo).toString(Qt::ISODate), now),
                  a.age);
    }
    // A date that does not parse gives an empty age.
    EXPECT_EQ(NewsfeedPostView::ageOf(QStringLiteral("yesterday"), now), "");
}

TEST_F(PostScreenTest, ALikeShowsTheRepliedLikersAndARefusalChangesNothing) {
    signIn();
    // The reply holds a third liker, "y", which the page could not have worked out by itself.
    // Three likers afterwards therefore prove that the reply was taken over.
    backend.on("PATCH", likePath,
               {FakeReply::json(200, thePost({{"likers", Json::array({"x", "m1", "y"})}})),
                FakeReply::json(500, {{"error", "down"}})});
    openLoaded();
    const NewsfeedPostRowLayout* layout = screen->list()->delegate()->postLayout();
    ASSERT_NE(layout, nullptr);
    clickPart(layout->like);
    // The busy state must be set by the click itself, before any reply can arrive.
    EXPECT_TRUE(controller()->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller()->isBusy(); }));
    EXPECT_EQ(view().likers.size(), 3);
    EXPECT_TRUE(view().likedBy(QStringLiteral("m1")));
    EXPECT_EQ(bodies("PATCH", likePath).front()["like"], 1);

    // The layout is fetched afresh, since the changed likers may have led to a new one and the old
    // pointer must not be relied on.
    clickPart(screen->list()->delegate()->postLayout()->like);
    // Load, like and unlike make three requests.
    ASSERT_TRUE(backend.waitForRequests(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller()->isBusy(); }));
    EXPECT_EQ(view().likers.size(), 3);
    EXPECT_EQ(view().content, "Ridge run at dawn");
    // m1 was among the likers after the first reply, so the second click asked for an unlike.
    EXPECT_EQ(bodies("PATCH", likePath).back()["like"], 0);
}

// Mended: a reply that is not the whole post used to blank the author,
// the text and the pictures.
TEST_F(PostScreenTest, ACommentAnsweredWithoutThePostKeepsItAndShowsTheComment) {
    signIn();
    backend.on("PATCH", commentPath, {FakeReply::json(200, {{"ok", 1}})});
    openLoaded();
    comment(QStringLiteral("  Great light  "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view().comments.size() == 2; }));
    EXPECT_EQ(view().content, "Ridge run at dawn");
    EXPECT_EQ(view().callSign, "Kite");
    // The reply carries no comment, so the new one is built from the signed-in user's call sign
    // and photo and the text without its outer blanks.
    EXPECT_EQ(view().comments.back(),
              (NewsfeedPostComment{"HAWK", "https://img.example/asha.png", "Great light"}));
    EXPECT_EQ(editor()->toPlainText(), "");
    // One row for the post and one for each of the two comments.
    EXPECT_EQ(screen->list()->postModel()->rowCount(), 3);
    const Json sent = bodies("PATCH", commentPath).front();
    EXPECT_EQ(sent["comment"], "Great light");
    // `owner` is the author of the post, `uid` the one who comments.
    EXPECT_EQ(sent["owner"], "m-author");
    EXPECT_EQ(sent["uid"], "m1");
}

TEST_F(PostScreenTest, ARefusedCommentSaysWhyAndKeepsTheText) {
    signIn();
    // The status is 200, yet an `err` in the body makes it a refusal.
    backend.on("PATCH", commentPath, {FakeReply::json(200, {{"err", "Too long"}})});
    openLoaded();
    comment(QStringLiteral("First"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackBar() == "Failed to post comment"; }));
    // The text stays in the editor so that the user can try again without retyping it.
    EXPECT_EQ(editor()->toPlainText(), "First");
    EXPECT_EQ(view().comments.size(), 1U);
    EXPECT_FALSE(controller()->isBusy());
}

TEST_F(PostScreenTest, TheAuthorRowOpensTheProfileOnlyWithASlug) {
    for (const char* slug : {"", "ace-1"}) {
        SCOPED_TRACE(slug);
        openLoaded(thePost({{"slug", slug}}));
        const int depth = navigator->depth();
        clickPart(screen->list()->delegate()->postLayout()->authorRow);
        if (QString::fromLatin1(slug).isEmpty()) {
            EXPECT_EQ(navigator->depth(), depth);
        } else {
            ASSERT_EQ(navigator->depth(), depth + 1);
            EXPECT_EQ(navigator->currentPage()->objectName(), "PilotProfileScreen");
            EXPECT_EQ(navigator->currentPage()->property("slug").toString(), "ace-1");
        }
        // Back to the root, so that the second pass does not open its page on top of the first
        // one's.
        navigator->popToRoot();
    }
}

TEST_F(PostScreenTest, RepliesAfterTheScreenClosedAreDropped) {
    open({FakeReply::json(200, thePost()).held()});
    ASSERT_TRUE(backend.waitForRequests(1));
    // Popped while the load is still held, so the reply finds its page closed.
    navigator->pop();
    backend.release();
    // Waits for the log line rather than for the page, which is no longer there to be asked. It
    // shows that the reply was handled after the close.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.lines.contains(QStringLiteral("✅ newsfeed post load completed")); }));
}

}  // namespace

// The post's page shows a screenful of a long post and of a long comment,
// laid out once, and "Read more" opens the whole.
TEST_F(PostScreenTest, ALongPostShowsAScreenfulAndReadMoreOpensTheWhole) {
    // 57 characters repeated 2000 times make 114,000, far more than either window size below can
    // show; the comment has 5,600.
    const QString content =
        QStringLiteral("Ridge run at dawn, the quad held its line over the pass. ").repeated(2000);
    const QString remark = QStringLiteral("Lovely light. ").repeated(400);
    openLoaded(
        thePost({{"content", toStd(content)},
                 {"comments", Json::array({{{"callSign", "Wren"}, {"comment", toStd(remark)}}})}}));
    NewsfeedPostList* list = screen->list();
    for (const QSize size : {QSize(900, 600), QSize(1280, 820)}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        // Delivers the resize to the list before its rows are laid out for the new size.
        QCoreApplication::processEvents();
        list->doItemsLayout();
        const NewsfeedPostRowLayout* layout = list->delegate()->postLayout();
        ASSERT_NE(layout, nullptr);
        EXPECT_LE(layout->height, list->viewport()->height());
        EXPECT_FALSE(layout->more.isEmpty());
        // Cut by the kit's piece to all the room the rest of the row leaves.
        ASSERT_TRUE(layout->text);
        const ListTextCut& cut = *layout->text;
        // The row's height without its text is what the other parts take up. With a viewport of
        // 500, a row of 480 and a text of 400, those parts need 80 and the text may use 420.
        const qreal room = list->viewport()->height() - (layout->height - cut.height());
        const ListTextCut kit = ListTextCut::of(content, cut.style(), cut.width(), room);
        // An equal length and line count mean that the row neither wastes room nor cuts the text
        // by a rule of its own.
        EXPECT_EQ(cut.shownLength(), kit.shownLength());
        EXPECT_EQ(cut.lineCount(), kit.lineCount());
        // Row 1 is the long comment, which is limited to a screenful as well.
        EXPECT_LE(list->visualRect(list->postModel()->index(1)).height(),
                  list->viewport()->height());
    }

    clickPart(list->delegate()->postLayout()->more);
    ASSERT_NE(host->topOverlay(), nullptr);
    EXPECT_EQ(host->topOverlay()->objectName(), "fullTextSheet");
    auto* whole = host->topOverlay()->findChild<QPlainTextEdit*>("fullText");
    ASSERT_NE(whole, nullptr);
    // The sheet shows the text as fullTextBlocks prepares it, so the expected value goes through
    // the same function instead of being the raw content.
    EXPECT_EQ(whole->toPlainText(), fullTextBlocks(content));
}
