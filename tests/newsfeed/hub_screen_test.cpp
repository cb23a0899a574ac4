/*
 * Drives the feed's hub screen in an offscreen window with a fake backend: posts are answered as
 * JSON, the list lays them out as cards, and the tests click, scroll or press keys and then check
 * requests, feed state, overlays and pages. Card parts are known as rectangles within a row, so
 * the helpers turn them into viewport points. Such a lookup needs the rows measured, which is why
 * tests lay the list out after loading or resizing. The last test checks the relative times on
 * their own.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <functional>

#include "core/providers/tab_reselect_provider.h"
#include "core/theme/list_text_cut.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/time_ago.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/newsfeed/screens/newsfeed_hub_screen.h"
#include "features/newsfeed/widgets/newsfeed_feed_list.h"
#include "newsfeed/feed_screen_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

constexpr QByteArrayView likePath = "api/v7/newsfeed/posts/like/";

// A feed whose state is set by the test, without loading anything first.
class SetFeed : public NewsfeedNotifier {
public:
    explicit SetFeed(NewsfeedState initial) : _initial(std::move(initial)) {}
    void set(NewsfeedState state) { setState(std::move(state)); }

protected:
    // Returning the given state as it is means that no page is requested, so the screen shows it
    // from the start.
    NewsfeedState build() override { return _initial; }

private:
    NewsfeedState _initial;
};

// Reselect events as the test publishes them.
class SetReselect : public TabReselectNotifier {
public:
    void publish(TabReselectEvent event) { setState(event); }
};

Json pictures(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(toStd(QStringLiteral("https://img.example/p%1.jpg").arg(i)));
    return list;
}

class HubScreenTest : public FeedScreenTest {
protected:
    void open() {
        hub = new NewsfeedHubScreen(*container);
        showRoot(hub);
    }
    // Ends with the list visible and its rows measured, which the card lookups below depend on.
    // Tests that need other answers from the backend register them before this or before the
    // action that asks for them.
    void openWithPosts(Json page1) {
        answerPage(1, {FakeReply::json(200, {{"res", std::move(page1)}})});
        open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hub->list()->isVisible(); }));
        settle();
    }
    // To be called before open(), as the screen reads the feed from the container. The state is
    // captured by value, so the factory does not depend on the caller's copy.
    void setFeed(NewsfeedState state) {
        container->overrideWith(newsfeedProvider,
                                [state](Ref&) { return std::make_unique<SetFeed>(state); });
    }
    // The list laid out with its rows measured.
    void settle() {
        // The view puts its layout off until it is needed; this forces it now, and the event round
        // lets work posted by it run.
        hub->list()->doItemsLayout();
        QCoreApplication::processEvents();
    }

    NewsfeedFeedList* list() const { return hub->list(); }
    // The post has to be in the list, since the layout found for it is dereferenced straight away.
    // Look it up again after a resize or a change to the post.
    const NewsfeedCardLayout& layoutOf(const QString& id) const {
        return *list()->delegate()->layoutAt(list()->feedModel()->indexOf(id));
    }
    // Where a part of a post's card is in the viewport, the row scrolled into view.
    QPoint at(const QString& id, const QRectF& part) const {
        const QModelIndex index = list()->feedModel()->indexOf(id);
        list()->scrollTo(index, QAbstractItemView::PositionAtTop);
        // Parts are measured from the row's top left corner. The row's place is read after the
        // scroll, because a row near the end may not get all the way to the top.
        return list()->visualRect(index).topLeft() + part.center().toPoint();
    }
    void clickPart(const QString& id, const QRectF& part) {
        const QPoint point = at(id, part);
        click(list()->viewport(), point);
    }
    // Bodies of the requests made so far for one page; the tests use their number to tell a
    // refresh or a retry from the first load.
    QStringList pageRequests(int number) const {
        QStringList bodies;
        for (const auto& r : backend.requestsTo("PATCH", page(number))) bodies << r.body;
        return bodies;
    }

    NewsfeedHubScreen* hub = nullptr;
};

TEST_F(HubScreenTest, TheBodyFollowsTheFeedState) {
    // An answer that never starts keeps the feed loading, so the loader can be checked without a
    // race.
    answerPage(1, {FakeReply::stallBeforeHeaders()});
    open();
    EXPECT_TRUE(hub->findChild<QWidget*>("newsfeedLoader")->isVisible());
    EXPECT_EQ(hub->findChild<ZuvaText*>("newsfeedTitle")->text(), "Newsfeed");
    EXPECT_EQ(hub->findChild<ZuvaIconButton*>("newsfeedNewPost")->toolTip(), "New post");
    EXPECT_FALSE(hub->findChild<QWidget*>("newsfeedBack")->isVisible()) << "the root page";
}

TEST_F(HubScreenTest, AnEmptyFirstPageSaysSo) {
    answerPage(1, {FakeReply::json(200, {{"res", Json::array()}})});
    open();
    // The label is looked up before the answer is in, so it has to exist from the start and only
    // be shown later.
    auto* empty = hub->findChild<ZuvaText*>("newsfeedEmpty");
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }));
    EXPECT_EQ(empty->text(), "No posts yet.");
}

TEST_F(HubScreenTest, AFailedFirstPageShowsTheErrorWhoseRetryRefreshes) {
    // The answers are used in turn: the first load fails and the retry succeeds, which makes two
    // requests for page 1.
    answerPage(1, {FakeReply::json(500, {{"error", "down"}}),
                   FakeReply::json(200, {{"res", posts({"a", "b"})}})});
    open();
    ZuvaErrorState* error = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looked up on each pass, since the error widget may not exist until the load has failed.
        error = hub->findChild<ZuvaErrorState*>("newsfeedError");
        return error && error->isVisible();
    }));
    EXPECT_FALSE(error->isOffline()) << "\"Could not load the feed\" is no network failure";
    click(error->retryButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->isVisible(); }));
    EXPECT_EQ(list()->feedModel()->rowCount(), 2);
    EXPECT_EQ(pageRequests(1).size(), 2);
}

TEST_F(HubScreenTest, ANetworkErrorReadsAsOffline) {
    // The state carries nothing but a text, so the screen has to tell a network failure from a
    // server's refusal by its wording.
    setFeed({.isLoading = false, .error = QStringLiteral("Network error: connection refused")});
    open();
    auto* error = hub->findChild<ZuvaErrorState*>("newsfeedError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->isOffline());
}

TEST_F(HubScreenTest, AFailedLaterPageKeepsThePostsAndF5Refreshes) {
    Json many = Json::array();
    for (int i = 0; i < 12; ++i) many.push_back(post(QStringLiteral("p%1").arg(i)));
    answerPage(2, {FakeReply::json(500, {{"error", "down"}})});
    openWithPosts(many);
    QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Both halves are needed: the request may have been made while its failure is still to be
    // handled.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pageRequests(2).size() == 1 && !feedState().isLoadingMore; }));
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->feedModel()->posts().size(), 12);

    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageRequests(1).size() == 2; }));
}

// The desktop's pull to refresh: a drag down from the top, the wheel turned
// up at the top, or F5 with the focus anywhere (none, here) asks for the
// first page again; a drag down from further on only scrolls.
TEST_F(HubScreenTest, APullAtTheTopOrF5RefreshesTheFeed) {
    Json many = Json::array();
    for (int i = 0; i < 12; ++i) many.push_back(post(QStringLiteral("p%1").arg(i)));
    openWithPosts(many);
    QWidget* viewport = list()->viewport();
    QScrollBar* bar = list()->verticalScrollBar();
    // One of the cases below scrolls to 300, which has to be a place away from the top.
    ASSERT_GT(bar->maximum(), 300);
    const QPoint from(2, 40);  // beside the cards: a click there opens nothing
    // A move carries no button of its own, only the ones held, while a press or release names the
    // button that changed. On release the held set is already empty.
    const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
        QCoreApplication::sendEvent(viewport, &event);
    };
    const auto drag = [&] {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int dy = 20; dy <= 100; dy += 20)
            mouse(QEvent::MouseMove, from + QPoint(0, dy), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, from + QPoint(0, 100), Qt::NoButton);
    };
    const auto wheelUp = [&] {
        const QPointF at(from);
        // An angle delta of 120 is one notch of a common wheel, positive for turning it up.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    };
    const struct {
        const char* how;
        bool refreshes;
        std::function<void()> pull;
    } pulls[] = {
        {"F5", true,
         [&] {
             QApplication::setActiveWindow(hub->window());
             // With no widget focused the key goes to the window itself, so the refresh cannot
             // rest on the list having the focus.
             if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
             QTest::keyClick(hub->window(), Qt::Key_F5);
         }},
        {"the wheel at the top", true,
         [&] {
             wheelUp();
             wheelUp();
         }},
        {"a drag down at the top", true, drag},
        {"a drag down away from the top", false,
         [&] {
             bar->setValue(300);
             drag();
         }},
    };
    for (const auto& p : pulls) {
        SCOPED_TRACE(p.how);
        ASSERT_EQ(navigator->currentPage(), hub);
        const qsizetype before = pageRequests(1).size();
        if (!p.refreshes) {
            p.pull();
            ASSERT_TRUE(QTest::qWaitFor([&] { return backend.inFlight() == 0; }));
            EXPECT_EQ(pageRequests(1).size(), before);
            continue;
        }
        // Pulled again while the last refresh ends: one runs at a time.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // The wait runs this block again and again, so the pull may happen more than once.
            // That is why the count must only grow, not grow by exactly one, and why the list is
            // put back to the top each time.
            bar->setValue(0);
            p.pull();
            return pageRequests(1).size() > before;
        }));
    }
}

TEST_F(HubScreenTest, AFailedLaterPageIsAskedAgainOnlyWhenTheUserComesToTheEndAgain) {
    Json many = Json::array();
    for (int i = 0; i < 12; ++i) many.push_back(post(QStringLiteral("p%1").arg(i)));
    answerPage(2, {FakeReply::json(500, {{"error", "down"}})});
    openWithPosts(many);
    QScrollBar* bar = list()->verticalScrollBar();
    // Leaves room to scroll 500 back from the end and still not be at the top.
    ASSERT_GT(bar->maximum(), 600);
    // Page 3 is counted too, so going on past the failed page would show up.
    const auto asked = [&] { return pageRequests(2).size() + pageRequests(3).size(); };
    // Until the page asked for failed, and the list's rows and checks had their turns.
    const auto failed = [&](qsizetype times) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return asked() == times && backend.inFlight() == 0 && !feedState().isLoadingMore;
        }));
        // Twenty rounds of events give a delayed layout or end check its chance to ask again by
        // itself, which must not happen.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(asked(), times) << "asked again without the user";
        EXPECT_EQ(pageRequests(3).size(), 0) << "a failed page is asked for again";
    };
    const auto toEnd = [&] {
        settle();
        bar->setValue(bar->maximum());
    };

    toEnd();
    failed(1);
    // A scroll back up is no approach; the next scroll down to the end is.
    bar->setValue(bar->maximum() - 500);
    // 500 pixels short of the end is too far away to ask for a page, so the count stays at 1.
    settle();
    EXPECT_EQ(asked(), 1);
    toEnd();
    failed(2);

    // At the end the wheel turned down asks once more.
    ASSERT_EQ(bar->value(), bar->maximum());
    QWidget* viewport = list()->viewport();
    const QPointF middle(viewport->width() / 2.0, viewport->height() / 2.0);
    // The bar is at its maximum, so this notch down moves nothing and no change of value can
    // trigger the request; the wheel event itself has to.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    failed(3);
    EXPECT_EQ(list()->feedModel()->posts().size(), 12);
}

TEST_F(HubScreenTest, PicturesMakeOneCellOrAGridOfAtMostFour) {
    openWithPosts(Json::array({post("five", {{"images", pictures(5)}}),
                               post("four", {{"images", pictures(4)}}),
                               post("one", {{"images", pictures(1)}}), post("none")}));
    // Five pictures fill four cells and leave 5 - 4 = 1 over, while four fill the same grid with
    // nothing left.
    const NewsfeedCardLayout& five = layoutOf("five");
    ASSERT_EQ(five.cells.size(), 4);
    EXPECT_EQ(five.leftOver, 1);
    EXPECT_EQ(five.cells[0].size(), five.cells[3].size());
    EXPECT_DOUBLE_EQ(five.cells[1].left() - five.cells[0].right(), 3);
    const NewsfeedCardLayout& four = layoutOf("four");
    EXPECT_EQ(four.cells.size(), 4);
    EXPECT_EQ(four.leftOver, 0);
    const NewsfeedCardLayout& one = layoutOf("one");
    ASSERT_EQ(one.cells.size(), 1);
    // A single picture is shown at 4:3, the shape of its 1000 × 750 request; in a grid both the
    // cell and the 600 × 600 request are square.
    EXPECT_NEAR(one.cells[0].width() / one.cells[0].height(), 4.0 / 3.0, 0.01);
    EXPECT_TRUE(layoutOf("none").cells.isEmpty());
    EXPECT_LE(five.card.width(), 600 - 24);
    EXPECT_EQ(NewsfeedCard::pictureRequest(1), QSize(1000, 750));
    EXPECT_EQ(NewsfeedCard::pictureRequest(5), QSize(600, 600));
}

TEST_F(HubScreenTest, ACellOpensTheViewerAtItsPictureWithAllOfThem) {
    openWithPosts(Json::array(
        {post("five", {{"images", pictures(5)}}), post("one", {{"images", pictures(1)}})}));
    const struct {
        const char* id;
        int cell;
        int images;
    } cases[] = {{"five", 3, 5}, {"one", 0, 1}};
    // The fifth picture has no cell of its own, yet the viewer gets all five and starts at index
    // 3, the cell that was clicked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        clickPart(c.id, layoutOf(c.id).cells[c.cell]);
        QWidget* viewer = navigator->currentPage();
        ASSERT_EQ(viewer->objectName(), "ImageViewerScreen");
        EXPECT_EQ(viewer->property("urls").toStringList().size(), c.images);
        EXPECT_EQ(viewer->property("initialIndex").toInt(), c.cell);
        EXPECT_EQ(viewer->property("tagPrefix").toString(), QStringLiteral("newsfeed:") + c.id);
        navigator->pop();
        // The hub must be back before the next case clicks in it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return hub->isVisible(); }));
    }
}

TEST_F(HubScreenTest, ALikeIsSentOnceAndCountsAtOnceWithTheAccentForALikedPost) {
    signIn();
    openWithPosts(Json::array({post("p1", {{"likers", Json::array({"x"})}})}));
    // The like is never answered, so the 2 below, up from one liker, can only come from the
    // screen's own early count.
    backend.on("PATCH", likePath.toByteArray() + "p1", {FakeReply::stallBeforeHeaders()});
    clickPart("p1", layoutOf("p1").like);
    EXPECT_EQ(feedState().posts[0].likeCount, 2);
    ASSERT_TRUE(backend.waitForRequests(2));
    EXPECT_EQ(backend.requestsTo("PATCH", likePath.toByteArray() + "p1").size(), 1);

    // The like action is drawn in the accent colour now.
    settle();
    const QModelIndex index = list()->feedModel()->indexOf("p1");
    const QRect like =
        layoutOf("p1").like.translated(list()->visualRect(index).topLeft()).toAlignedRect();
    const QImage shot = list()->viewport()->grab(like).toImage();
    const QColor accent = ZuvaTokens::dark.voltageText.color();
    // Text edges are blended with the background, so one pixel of exactly the accent colour is
    // enough and the search stops there.
    bool found = false;
    for (int y = 0; y < shot.height() && !found; ++y)
        for (int x = 0; x < shot.width() && !found; ++x) found = shot.pixelColor(x, y) == accent;
    EXPECT_TRUE(found);
}

TEST_F(HubScreenTest, TheCommentActionOpensThatPostsComments) {
    // The second post is used, so that a click resolved to the wrong row would ask for another
    // post's comments.
    backend.on("POST", "api/v7/newsfeed/posts/p2", {FakeReply::stallBeforeHeaders()});
    openWithPosts(Json::array({post("p1"), post("p2")}));
    clickPart("p2", layoutOf("p2").comment);
    ASSERT_NE(host->topOverlay(), nullptr);
    EXPECT_EQ(host->topOverlay()->objectName(), "newsfeedCommentsSheet");
    ASSERT_TRUE(backend.waitForRequests(2));
    EXPECT_EQ(backend.requestsTo("POST", "api/v7/newsfeed/posts/p2").size(), 1);
}

// Making a card current on the press must not scroll it: with the card's top
// above the view, the scroll would move another part under the pointer before
// the release, and the first click would do nothing.
TEST_F(HubScreenTest, AFirstClickActsOnACardWhoseTopIsAboveTheView) {
    signIn();
    backend.on("PATCH", likePath.toByteArray() + "one", {FakeReply::stallBeforeHeaders()});
    backend.on("POST", "api/v7/newsfeed/posts/bare", {FakeReply::stallBeforeHeaders()});
    // The posts after "bare" are there as length: without rows below, the list could not scroll a
    // part of "bare" up to the top edge.
    openWithPosts(Json::array({post("first"), post("five", {{"images", pictures(5)}}),
                               post("one", {{"images", pictures(1)}}), post("bare"), post("after1"),
                               post("after2"), post("after3"), post("after4"), post("after5"),
                               post("after6")}));
    const auto viewerAt = [&](int cell) {
        return [this, cell] {
            QWidget* page = navigator->currentPage();
            return page->objectName() == "ImageViewerScreen" &&
                   page->property("initialIndex").toInt() == cell;
        };
    };
    const auto closeViewer = [&] {
        navigator->pop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return hub->isVisible(); }));
    };
    // The rectangles are taken once, before the scrolling; they are relative to the row and stay
    // right wherever it stands. The comment case is last because its sheet is left open over the
    // list.
    const struct {
        const char* name;
        const char* id;
        QRectF part;
        std::function<bool()> acted;
        std::function<void()> after;
    } cases[] = {
        {"a cell of a grid", "five", layoutOf("five").cells[2], viewerAt(2), closeViewer},
        {"a single picture", "one", layoutOf("one").cells[0], viewerAt(0), closeViewer},
        {"the like", "one", layoutOf("one").like,
         [&] { return feedState().posts[2].likeCount == 1; }, [] {}},
        {"the comment action", "bare", layoutOf("bare").comment,
         [&] {
             return host->topOverlay() &&
                    host->topOverlay()->objectName() == "newsfeedCommentsSheet";
         },
         [] {}},
    };
    QScrollBar* bar = list()->verticalScrollBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The part's middle a few pixels under the view's top edge.
        const QModelIndex index = list()->feedModel()->indexOf(c.id);
        list()->scrollTo(index, QAbstractItemView::PositionAtTop);
        const int edge = 4;
        // With a part whose middle is 200 below the row's top, the bar moves on by 200 - 4 = 196:
        // the row's top is then at -196 and the middle at 4, where the click goes.
        bar->setValue(bar->value() + int(c.part.center().y()) - edge);
        ASSERT_LT(list()->visualRect(index).top(), 0);
        const QPoint point(int(c.part.center().x()), edge);
        // Makes sure the click would hit the part if nothing moved, so a failure afterwards points
        // at a scroll during the press.
        ASSERT_TRUE(c.part.translated(list()->visualRect(index).topLeft()).contains(point));
        click(list()->viewport(), point);
        EXPECT_TRUE(c.acted());
        c.after();
    }
}

// A card is never taller than the list shows at once, however its text
// wraps, and "Read more" under a cut text opens the whole of it.
TEST_F(HubScreenTest, ACutPostsCardFitsTheListAndReadMoreOpensTheWhole) {
    const QString paragraph =
        QStringLiteral("Winds were calm until the ridge, then the gusts picked up. ").repeated(60);
    // 2 to the 20th, 1048576 letters without a break: wrapping cannot use spaces here, and the
    // layout has to cope with the length.
    const QString word(1 << 20, QLatin1Char('x'));
    openWithPosts(Json::array({post("paragraph", {{"content", toStd(paragraph)}}),
                               post("word", {{"content", toStd(word)}}),
                               post("short", {{"content", "Dawn patrol"}})}));
    for (const QSize size : {QSize(900, 600), QSize(1280, 820)}) {
        window->resize(size);
        settle();
        for (const char* id : {"paragraph", "word"}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3")
                             .arg(id)
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            const NewsfeedCardLayout& card = layoutOf(id);
            EXPECT_LE(card.height, list()->viewport()->height());
            EXPECT_FALSE(card.more.isEmpty());
            EXPECT_LE(card.more.bottom(), card.like.top());
            // Cut by the kit's piece to all the room the rest of the card leaves.
            ASSERT_TRUE(card.content);
            const ListTextCut& cut = *card.content;
            // What the list's height leaves once all of the card but its text is taken off. With a
            // viewport of 500, a card of 490 and a text of 300, that is 500 - 190 = 310.
            const qreal room = list()->viewport()->height() - (card.height - cut.height());
            const QString text = feedState()
                                     .posts[id == QLatin1String("word") ? 1 : 0]
                                     .content.value_or(QString())
                                     .trimmed();
            // Cutting the same text again to that room must show as many letters and lines, so the
            // card has neither cut too early nor kept too much.
            const ListTextCut kit = ListTextCut::of(text, cut.style(), cut.width(), room);
            EXPECT_EQ(cut.shownLength(), kit.shownLength());
            EXPECT_EQ(cut.lineCount(), kit.lineCount());
        }
        EXPECT_TRUE(layoutOf("short").more.isEmpty());
    }

    clickPart("paragraph", layoutOf("paragraph").more);
    ASSERT_NE(host->topOverlay(), nullptr);
    EXPECT_EQ(host->topOverlay()->objectName(), "fullTextSheet");
    auto* whole = host->topOverlay()->findChild<QPlainTextEdit*>("fullText");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->toPlainText(), fullTextBlocks(paragraph.trimmed()));
    auto* title = host->topOverlay()->findChild<ZuvaText*>("fullTextTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Kite");
}

// Pictures give up height so that a short text shows whole beside them and
// the card fits the feed; they keep their shape, and where there is room
// they keep their full size.
TEST_F(HubScreenTest, PicturesLeaveRoomForATwoLineTextAndTheCardFits) {
    const QString twoLines =
        QStringLiteral("Calm air over the lake this morning.\nBack before the rain.");
    openWithPosts(
        Json::array({post("one", {{"content", toStd(twoLines)}, {"images", pictures(1)}}),
                     post("four", {{"content", toStd(twoLines)}, {"images", pictures(4)}}),
                     post("bare", {{"images", pictures(1)}})}));
    const struct {
        QSize window;
        const char* id;
        double shape;  // width over height of a cell
    } cases[] = {{{900, 600}, "one", 4.0 / 3.0},
                 {{900, 600}, "four", 1},
                 {{900, 600}, "bare", 4.0 / 3.0},
                 {{1280, 820}, "one", 4.0 / 3.0}};
    // The last case leaves the window at 1280 × 820, and the check after the loop relies on that
    // size.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.id << " at " << c.window.width() << " × " << c.window.height());
        window->resize(c.window);
        settle();
        const NewsfeedCardLayout& card = layoutOf(c.id);
        EXPECT_LE(card.height, list()->viewport()->height());
        // The "bare" post has no text, so for it only the height and the shape of the picture
        // count.
        if (card.content) {
            EXPECT_FALSE(card.content->cut());
            EXPECT_EQ(card.content->lineCount(), 2);
            EXPECT_TRUE(card.more.isEmpty());
            EXPECT_LE(card.contentBox.bottom(), card.media.top());
        }
        ASSERT_FALSE(card.cells.isEmpty());
        for (const QRectF& cell : card.cells) {
            EXPECT_NEAR(cell.width() / cell.height(), c.shape, 0.01);
            EXPECT_TRUE(card.card.contains(cell));
        }
    }
    // With room to spare a single picture is as wide as the card's text.
    EXPECT_DOUBLE_EQ(layoutOf("one").media.width(), layoutOf("one").contentBox.width());
}

TEST_F(HubScreenTest, TheKeyboardReachesLikeAndCommentOfTheCurrentRow) {
    signIn();
    backend.on("PATCH", likePath.toByteArray() + "p1", {FakeReply::stallBeforeHeaders()});
    backend.on("POST", "api/v7/newsfeed/posts/p1", {FakeReply::stallBeforeHeaders()});
    openWithPosts(Json::array({post("p1")}));
    list()->setFocus();
    // A row made current starts with its like action selected, so Return likes the post and one
    // step to the right reaches the comments.
    list()->setCurrentIndex(list()->feedModel()->indexOf("p1"));
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_EQ(feedState().posts[0].likeCount, 1);
    QTest::keyClick(list(), Qt::Key_Right);
    EXPECT_EQ(list()->delegate()->keyboardPart().part, NewsfeedCardHit::Part::comment);
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_NE(host->topOverlay(), nullptr);
    EXPECT_EQ(host->topOverlay()->objectName(), "newsfeedCommentsSheet");
}

TEST_F(HubScreenTest, NearTheEndTheNextPageIsAskedForOnce) {
    Json many = Json::array();
    for (int i = 0; i < 15; ++i) many.push_back(post(QStringLiteral("p%1").arg(i)));
    // Held back so that the loader row can be seen while the page is still on its way.
    answerPage(2, {FakeReply::json(200, {{"res", posts({"q1", "q2"})}}).held()});
    openWithPosts(many);
    // Watches the model from here on and reports rows announced wrongly during the insert and the
    // loader row's coming and going.
    QAbstractItemModelTester tester(list()->feedModel());
    QSignalSpy resets(list()->feedModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(list()->feedModel(), &QAbstractItemModel::rowsInserted);
    QScrollBar* bar = list()->verticalScrollBar();
    // At 500 from the end nothing is asked yet. The three closer moves after it must add up to one
    // request between them.
    bar->setValue(bar->maximum() - 500);
    EXPECT_TRUE(pageRequests(2).isEmpty());
    bar->setValue(bar->maximum() - 400);
    bar->setValue(bar->maximum() - 100);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(backend.waitForRequests(2));
    EXPECT_TRUE(list()->feedModel()->hasLoaderRow());
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->feedModel()->posts().size() == 17; }));
    EXPECT_EQ(pageRequests(2).size(), 1);
    EXPECT_EQ(resets.size(), 0) << "a page is inserted, not reset";
    EXPECT_GE(inserts.size(), 1);
    EXPECT_FALSE(list()->feedModel()->hasLoaderRow());
}

TEST_F(HubScreenTest, ALikeKeepsTheScrollPositionAndTheRows) {
    signIn();
    Json many = Json::array();
    for (int i = 0; i < 12; ++i) many.push_back(post(QStringLiteral("p%1").arg(i)));
    openWithPosts(many);
    backend.on("PATCH", likePath.toByteArray() + "p6", {FakeReply::json(200, {{"ok", 1}})});
    QScrollBar* bar = list()->verticalScrollBar();
    const QModelIndex index = list()->feedModel()->indexOf("p6");
    list()->scrollTo(index, QAbstractItemView::PositionAtTop);
    const int position = bar->value();
    ASSERT_GT(position, 0);
    QSignalSpy resets(list()->feedModel(), &QAbstractItemModel::modelReset);
    click(list()->viewport(),
          list()->visualRect(index).topLeft() + layoutOf("p6").like.center().toPoint());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list()->feedModel()->posts()[6].likeCount == 1; }));
    // Any new layout caused by the like has to be over before the position is compared.
    settle();
    EXPECT_EQ(bar->value(), position);
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(HubScreenTest, ReselectingTabFourScrollsToTheTopEachTime) {
    // Replaced before the screen is built, which also makes the cast of the notifier below valid.
    container->overrideWith(tabReselectProvider,
                            [](Ref&) { return std::make_unique<SetReselect>(); });
    Json many = Json::array();
    for (int i = 0; i < 12; ++i) many.push_back(post(QStringLiteral("p%1").arg(i)));
    openWithPosts(many);
    QScrollBar* bar = list()->verticalScrollBar();
    QVariantAnimation* scroll = hub->reselectScroll();
    auto& reselect = static_cast<SetReselect&>(container->notifier(tabReselectProvider));
    // Starts from the middle so that a scroll has a way to go, and is true only if the animation
    // ran and ended at the top.
    const auto publish = [&](int tab, int counter) {
        bar->setValue(bar->maximum() / 2);
        reselect.publish({tab, counter});
        const bool scrolls = scroll->state() == QAbstractAnimation::Running;
        if (scrolls) {
            EXPECT_EQ(scroll->duration(), 320);
            // Jumps to the end of the animation, so the test does not wait out the 320 ms.
            scroll->setCurrentTime(scroll->duration());
        }
        return scrolls && bar->value() == 0;
    };
    EXPECT_TRUE(publish(4, 1));
    EXPECT_TRUE(publish(4, 2));
    EXPECT_FALSE(publish(3, 3)) << "another tab";
    // Counter 3 was already seen with tab 3, so the counter of the last event is remembered
    // whatever tab it was for.
    EXPECT_FALSE(publish(4, 3)) << "the same counter again";
    EXPECT_EQ(scroll->easingCurve().type(), QEasingCurve::BezierSpline);
}

TEST_F(HubScreenTest, AsAPushedPageItHasABackArrow) {
    answerPage(1, {FakeReply::json(200, {{"res", posts({"a"})}})});
    // An empty page takes the root's place, so the hub comes second and has something to go back
    // to.
    showRoot(new QWidget);
    navigator->push(ScreenTable::shared().newsfeedHub(*container));
    QWidget* page = navigator->currentPage();
    EXPECT_EQ(page->objectName(), "NewsfeedHubScreen");
    auto* back = page->findChild<ZuvaIconButton*>("newsfeedBack");
    ASSERT_TRUE(QTest::qWaitFor([&] { return back->isVisible(); }));
    click(back);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST(NewsfeedCardTime, IsTheMarketCardsRelativeTime) {
    const QDateTime now = QDateTime::fromString("2026-12-15T07:00:00Z", Qt::ISODate);
    ManualClock clock(now);
    // Units are rounded down: 90 seconds are one minute, 8 days one week, 40 days one month and
    // 400 days one year.
    const struct {
        qint64 secondsAgo;
        const char* text;
    } cases[] = {{30, "just now"},      {90, "1m ago"},          {3 * 3600, "3h ago"},
                 {8 * 86400, "1w ago"}, {40 * 86400, "1mo ago"}, {400 * 86400, "1y ago"}};
    for (const auto& c : cases)
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsAgo), clock).toStdString(), c.text) << c.secondsAgo;
}

}  // namespace
