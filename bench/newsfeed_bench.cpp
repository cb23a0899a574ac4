// The news feed's hot paths: reading a page of 20 posts and appending it to a
// feed of 2,000 (repeats dropped by id in one pass, beside a scan of the kept
// posts for each one), and the comments sheet's list: 1,000 rows set, laid out
// and shown, and every one of them painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

#include "features/newsfeed/providers/newsfeed_provider.h"
#include "features/newsfeed/widgets/newsfeed_comment_list.h"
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
