// The deal chat's message bubble: laying out a long message with links and a
// mention from nothing, finding it in the layout cache, painting a laid out
// text bubble with reactions, and painting one that holds a very long text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "core/theme/design_kit.h"
#include "features/pactoras/widgets/chat/linkified_text.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"

using namespace vornex;

namespace {

constexpr int itemWidth = 700;

// 300 characters: two links and a mention.
PactoraMessage longMessage() {
    PactoraMessage m;
    m.id = QStringLiteral("m-bench");
    m.paID = QStringLiteral("1203");
    m.senderId = QStringLiteral("m-rotorvik");
    m.senderCallSign = QStringLiteral("RotorVik");
    m.senderType = QStringLiteral("seller");
    m.content = QStringLiteral(
        "@SkyWren the O3 manual is at https://www.dji.example/o3/manual.pdf and the tuning "
        "notes for this quad are at www.rotorvik.example/nazgul5/pids; both cover the "
        "receiver binding, the failsafe setup and the VTX power table. Packing it tonight, "
        "the video follows tomorrow morning once the courier confirms the pickup slot.");
    m.content.truncate(300);
    m.timestamp = QDateTime(QDate(2026, 3, 14), QTime(15, 7));
    m.reactions = {{"👍", {"m-skywren", "m-vorndesk"}}, {"🔥", {"m-skywren"}}};
    return m;
}

struct Item {
    QWidget window;
    PactoraMessage message = longMessage();
    BubbleInputs inputs;

    Item() {
        window.resize(1000, 800);
        inputs.message = &message;
        inputs.role = QStringLiteral("buyer");
        inputs.currentUserId = QStringLiteral("m-skywren");
        inputs.offers = {true, true, true, true};
    }
};

void Bubble_ColdLayout(benchmark::State& state) {
    Item item;
    for (auto _ : state) {
        PactoraMessageBubble::clearLayoutCache();
        LinkifiedText::clearLinkMatchCache();
        benchmark::DoNotOptimize(
            PactoraMessageBubble::layout(item.inputs, itemWidth, &item.window));
    }
}
BENCHMARK(Bubble_ColdLayout)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

void Bubble_CachedLayout(benchmark::State& state) {
    Item item;
    PactoraMessageBubble::layout(item.inputs, itemWidth, &item.window);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PactoraMessageBubble::layout(item.inputs, itemWidth, &item.window));
}
BENCHMARK(Bubble_CachedLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// At pixel ratio 1 and 2.
void Bubble_PaintWithReactions(benchmark::State& state) {
    Item item;
    const auto layout = PactoraMessageBubble::layout(item.inputs, itemWidth, &item.window);
    const int ratio = int(state.range(0));
    QImage canvas(layout->size.toSize() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&canvas);
        PactoraMessageBubble::paint(painter, QPointF(), *layout, {}, &item.window);
    }
}
BENCHMARK(Bubble_PaintWithReactions)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The texts a bubble may hold, by index: an ordinary message, 1 MiB without
// a space, one character of 150,000 marks, and 100,000 lines of U+2028.
QString heldText(int kind) {
    switch (kind) {
        case 1:
            return QString(1 << 20, QLatin1Char('x'));
        case 2:
            return QStringLiteral("a") + QString(150'000, QChar(0x0301));
        case 3:
            return QStringLiteral("x\u2028").repeated(100'000);
        default:
            return longMessage().content;
    }
}

// One paint of a 900 × 600 chat screen, its newest message holding
// heldText's kind and the messages before it ordinary ones, each laid out
// beforehand (as the timeline lays an item out once and paints it often).
void Bubble_PaintScreenHolding(benchmark::State& state) {
    QWidget window;
    window.resize(900, 600);
    std::vector<PactoraMessage> messages(30, longMessage());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        messages[i].id = QStringLiteral("m-%1").arg(i);
        messages[i].reactions.clear();
        if (i % 2) messages[i].senderType = QStringLiteral("buyer");
    }
    messages.back().content = heldText(int(state.range(0)));
    std::vector<std::shared_ptr<const BubbleLayout>> layouts;
    for (const PactoraMessage& m : messages) {
        BubbleInputs inputs;
        inputs.message = &m;
        inputs.role = QStringLiteral("buyer");
        layouts.push_back(PactoraMessageBubble::layout(inputs, itemWidth, &window));
    }
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    for (auto _ : state) {
        QPainter painter(&canvas);
        // The newest at the bottom, the rest above it as far as they show.
        qreal bottom = canvas.height();
        for (auto layout = layouts.rbegin(); layout != layouts.rend() && bottom > 0; ++layout) {
            bottom -= (*layout)->size.height();
            PactoraMessageBubble::paint(painter, QPointF(0, bottom), **layout, {}, &window);
        }
    }
}
BENCHMARK(Bubble_PaintScreenHolding)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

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
