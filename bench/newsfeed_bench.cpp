// The news feed's hot paths: reading a page of 20 posts and appending it to a
// feed of 2,000 (repeats dropped by id in one pass, beside a scan of the kept
// posts for each one), the comments sheet's list: 1,000 rows set, laid out
// and shown, and every one of them painted, and the feed's cards: 1,000 posts
// (text only, one picture, five pictures, the pictures in the image cache)
// measured and painted, and one scroll step of a window-high feed; the feed
// painted holding a post of outside text no list should lay out whole (a
// megabyte, one character of 150,000 marks, 100,000 lines) beside the same
// feed of ordinary posts, and the post's own page repainted holding such a
// post.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSet>

#include "core/theme/design_kit.h"
#include "core/widgets/app_image.h"
#include "features/newsfeed/providers/newsfeed_provider.h"
#include "features/newsfeed/widgets/newsfeed_comment_list.h"
#include "features/newsfeed/widgets/newsfeed_feed_list.h"
#include "features/newsfeed/widgets/newsfeed_post_list.h"
#include "platform/async/manual_clock.h"

using namespace vornex;

namespace {

constexpr int feedSize = 2000;
constexpr int pageSize = 20;
constexpr int commentCount = 1000;
constexpr QSize sheetList{480, 620};

const QDateTime start(QDate(2025, 6, 1), QTime(12, 0));

// A post as the service sends one: a photo on every third, likers and comments.
Json postJson(int n) {
    Json images = Json::array();
    if (n % 3 == 0)
        images.push_back({{"picture", {{"uri", "https://img.example/" + std::to_string(n)}}}});
    Json comments = Json::array();
    for (int c = 0; c < n % 4; ++c) comments.push_back({{"comment", "Nice"}});
    return {{"_id", "post-" + std::to_string(n)},
            {"author", "pilot-" + std::to_string(n % 7)},
            {"callSign", "Pilot" + std::to_string(n % 7)},
            {"date", 1'748'000'000'000 - qint64(n) * 60'000},
            {"content", "Dawn patrol over the ghats, flight " + std::to_string(n) + "."},
            {"images", images},
            {"likers", {"pilot-1", "pilot-2"}},
            {"comments", comments}};
}

ManualClock& clock() {
    static ManualClock manual(start);
    return manual;
}

QList<NewsfeedPost> shownFeed() {
    std::vector<Json> items;
    for (int n = 0; n < feedSize; ++n) items.push_back(postJson(n));
    return NewsfeedNotifier::readPage(items, clock());
}

// The next page, whose first two posts are already shown.
std::vector<Json> nextPage() {
    std::vector<Json> items;
    for (int n = feedSize - 2; n < feedSize - 2 + pageSize; ++n) items.push_back(postJson(n));
    return items;
}

void NewsfeedPage_ReadAndAppend(benchmark::State& state) {
    const QList<NewsfeedPost> shown = shownFeed();
    const std::vector<Json> items = nextPage();
    for (auto _ : state) {
        const QList<NewsfeedPost> page = NewsfeedNotifier::readPage(items, clock());
        benchmark::DoNotOptimize(NewsfeedNotifier::mergePosts(shown, page, false));
    }
}
BENCHMARK(NewsfeedPage_ReadAndAppend)->Unit(benchmark::kMicrosecond);

// The bare way: each post looked for among the posts kept so far.
void NewsfeedPage_ReadAndAppend_Scan(benchmark::State& state) {
    const QList<NewsfeedPost> shown = shownFeed();
    const std::vector<Json> items = nextPage();
    for (auto _ : state) {
        const QList<NewsfeedPost> page = NewsfeedNotifier::readPage(items, clock());
        QList<NewsfeedPost> kept;
        for (const QList<NewsfeedPost>* list : {&shown, &page})
            for (const NewsfeedPost& post : *list) {
                if (post.id.isEmpty()) continue;
                const bool seen = std::any_of(kept.begin(), kept.end(), [&](const NewsfeedPost& k) {
                    return k.id == post.id;
                });
                if (!seen) kept << post;
            }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(NewsfeedPage_ReadAndAppend_Scan)->Unit(benchmark::kMicrosecond);

std::vector<NewsfeedCommentRow> comments() {
    std::vector<NewsfeedCommentRow> rows;
    for (int n = 0; n < commentCount; ++n) {
        QString text = QStringLiteral("Which props are you running on the new build?");
        if (n % 5 == 0)
            text += QStringLiteral(
                " Mine keep chipping on landing, and the tri-blades feel "
                "mushy in the turns once the pack sags below 3.6 volts.");
        rows.push_back({QStringLiteral("Pilot%1").arg(n % 9), std::nullopt, text,
                        start.addSecs(-60 * (commentCount - n))});
    }
    return rows;
}

// Set, measured and laid out, then the first screen painted.
void CommentRows_SetLayOutAndShow(benchmark::State& state) {
    NewsfeedCommentList list(clock());
    list.resize(sheetList);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    const std::vector<NewsfeedCommentRow> rows = comments();
    QImage frame(sheetList, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        list.setRows(rows);
        list.doItemsLayout();
        list.viewport()->render(&frame);
    }
}
BENCHMARK(CommentRows_SetLayOutAndShow)->Unit(benchmark::kMillisecond);

// Every row painted once by the delegate, as scrolling through them would.
void CommentRows_PaintAll(benchmark::State& state) {
    NewsfeedCommentList list(clock());
    list.resize(sheetList);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    list.setRows(comments());
    list.doItemsLayout();
    // As tall as the tallest row.
    QImage canvas(sheetList.width(), 240, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    for (auto _ : state) {
        for (int row = 0; row < commentCount; ++row) {
            const QModelIndex index = list.model()->index(row, 0);
            option.rect = QRect(QPoint(), list.delegate()->sizeHint(option, index));
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            list.delegate()->paint(&painter, option, index);
        }
    }
}
BENCHMARK(CommentRows_PaintAll)->Unit(benchmark::kMillisecond);

constexpr int cardCount = 1000;
constexpr QSize feedWindow{720, 820};

// A picture in the image cache at the sizes the cards ask for, as if downloaded.
QString cachedPicture(int n) {
    static QSet<int> made;
    const QString url = QStringLiteral("https://cdn.example.invalid/feed/%1.jpg").arg(n);
    if (made.contains(n)) return url;
    made.insert(n);
    for (const QSize target : {QSize(1000, 750), QSize(600, 600)}) {
        const auto request = AppImageRequest::of(url, target, 1);
        QImage image(request->decodeSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv((n * 37) % 360, 120, 200));
        AppImageMemoryCache::shared().insert(request->key, image);
    }
    return url;
}

// A third text only, a third with one picture, a third with five.
QList<NewsfeedPost> cardPosts() {
    QList<NewsfeedPost> posts;
    for (int n = 0; n < cardCount; ++n) {
        NewsfeedPost post;
        post.id = QStringLiteral("card-%1").arg(n);
        post.callSign = QStringLiteral("Pilot%1").arg(n % 7);
        post.date = start.addSecs(-600 * n);
        post.content = QStringLiteral("Dawn patrol over the ghats, flight %1.").arg(n);
        if (n % 4 == 0)
            *post.content += QStringLiteral(
                " Winds were calm until the ridge, then the gusts picked up and the "
                "quad started to wobble on the descent.");
        for (int i = 0; i < (n % 3 == 1 ? 1 : n % 3 == 2 ? 5 : 0); ++i)
            post.images << cachedPicture(i);
        post.likeCount = n % 40;
        post.commentCount = n % 9;
        post.typeFlag = n % 50 == 0;
        posts << post;
    }
    return posts;
}

struct FeedView {
    NewsfeedFeedList list{clock()};
    FeedView() {
        list.resize(feedWindow);
        list.setAttribute(Qt::WA_DontShowOnScreen);
        list.show();
        list.setPosts(cardPosts(), false);
        list.doItemsLayout();
    }
};

// Every card laid out from nothing, as after a theme change.
void FeedCards_SizeHints(benchmark::State& state) {
    FeedView view;
    QStyleOptionViewItem option;
    option.initFrom(view.list.viewport());
    for (auto _ : state) {
        view.list.delegate()->forgetLayouts();
        for (int row = 0; row < cardCount; ++row)
            benchmark::DoNotOptimize(
                view.list.delegate()->sizeHint(option, view.list.model()->index(row, 0)));
    }
}
BENCHMARK(FeedCards_SizeHints)->Unit(benchmark::kMillisecond);

// Every card painted once, as scrolling through them would.
void FeedCards_PaintAll(benchmark::State& state) {
    FeedView view;
    QImage canvas(feedWindow.width(), 900, QImage::Format_ARGB32_Premultiplied);
    QStyleOptionViewItem option;
    option.initFrom(view.list.viewport());
    for (auto _ : state) {
        for (int row = 0; row < cardCount; ++row) {
            const QModelIndex index = view.list.model()->index(row, 0);
            option.rect = QRect(QPoint(), view.list.delegate()->sizeHint(option, index));
            QPainter painter(&canvas);
            view.list.delegate()->paint(&painter, option, index);
        }
    }
}
BENCHMARK(FeedCards_PaintAll)->Unit(benchmark::kMillisecond);

// One wheel step down a window-high feed and the frame painted.
void FeedCards_ScrollStep(benchmark::State& state) {
    FeedView view;
    QImage frame(view.list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = view.list.verticalScrollBar();
    const int step = bar->singleStep() * 3;
    for (auto _ : state) {
        bar->setValue(bar->value() + step >= bar->maximum() ? 0 : bar->value() + step);
        view.list.viewport()->render(&frame);
    }
}
BENCHMARK(FeedCards_ScrollStep)->Unit(benchmark::kMillisecond);

// The texts a post may hold that no list lays out whole; 0 is an ordinary one.
QString outsideText(int kind) {
    switch (kind) {
        case 1:
            return QString(1 << 20, QLatin1Char('x'));
        case 2:
            return QStringLiteral("a") + QString(150'000, QChar(0x0301));
        case 3: {
            QString lines;
            for (int n = 0; n < 100'000; ++n) lines += QStringLiteral("ok") + QChar(0x2028);
            return lines;
        }
        default:
            return QStringLiteral("Dawn patrol over the ghats, calm until the ridge.");
    }
}

const char* outsideName(int kind) {
    static const char* names[] = {"ordinary", "1MiB", "150000marks", "100000lines"};
    return names[kind];
}

constexpr QSize smallWindow{900, 600};

// One paint of a window of the feed whose first post holds that text, once
// its cards are laid out.
void FeedCards_PaintHolding(benchmark::State& state) {
    const int kind = int(state.range(0));
    state.SetLabel(outsideName(kind));
    QList<NewsfeedPost> posts = cardPosts().mid(0, 40);
    posts[0].content = outsideText(kind);
    NewsfeedFeedList list(clock());
    list.resize(smallWindow);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    list.setPosts(posts, false);
    list.doItemsLayout();
    QImage frame(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list.viewport()->render(&frame);
    for (auto _ : state) list.viewport()->render(&frame);
}
BENCHMARK(FeedCards_PaintHolding)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One repaint of the post's own page holding a post of 10 KiB or 1 MiB.
void PostPage_Repaint(benchmark::State& state) {
    const int size = int(state.range(0));
    state.SetLabel(size >= (1 << 20) ? "1MiB" : "10KiB");
    NewsfeedPostList list(clock());
    list.resize(smallWindow);
    list.setAttribute(Qt::WA_DontShowOnScreen);
    list.show();
    NewsfeedPostView view = NewsfeedPostView::of(
        {{"content", toStd(QStringLiteral("Ridge run at dawn. ").repeated(size / 19))},
         {"callSign", "Kite"},
         {"comments", Json::array({{{"callSign", "Wren"}, {"comment", "Lovely"}}})}});
    list.postModel()->setView(std::move(view));
    list.doItemsLayout();
    QImage frame(list.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    list.viewport()->render(&frame);
    for (auto _ : state) list.viewport()->render(&frame);
}
BENCHMARK(PostPage_Repaint)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
