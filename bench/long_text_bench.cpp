// Texts that another user of the service writes, which cost no more than a
// screenful wherever they are shown: one paint of the deals list holding a
// deal with a title of a mebibyte, a last message of a mebibyte, one
// character under 150,000 marks or 100,000 lines of "x", beside the same list
// of ordinary deals; and "Read more" opening a mebibyte to its first frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPlainTextEdit>
#include <QStringListModel>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/design_kit.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "platform/async/clock.h"

using namespace vornex;

namespace {

constexpr QSize listSize(420, 820);
constexpr int dealCount = 30;

enum Kind { ordinary, longTitle, longMessage, manyMarks, manyLines };

ChatModel dealOf(int i) {
    ChatModel e;
    e.id = QString::number(i);
    e.isPactora = true;
    e.paID = QString::number(1000 + i);
    e.paStep = i % 11;
    e.paStatus = QStringLiteral("active");
    e.productTitle = QStringLiteral("DJI Mini 4 Pro Fly More Combo #%1").arg(i);
    e.totalAmount = 1000.0 * (i + 1);
    e.buyerCallSign = QStringLiteral("Hawk");
    e.sellerCallSign = QStringLiteral("Falcon");
    e.buyerMongoId = QStringLiteral("b");
    e.sellerMongoId = QStringLiteral("s");
    e.lastMessageContent = QStringLiteral("Payment sent, please check");
    e.lastMessageSenderType = QStringLiteral("buyer");
    e.lastMessageAt = QDateTime::currentDateTime().addSecs(-60 * i);
    e.unreadCount = i % 3;
    return e;
}

QString mebibyte() {
    return QStringLiteral("TRK0123456789 ").repeated((1 << 20) / 14);
}

void DealsList_Paint(benchmark::State& state) {
    std::vector<ChatModel> deals;
    for (int i = 0; i < dealCount; ++i) deals.push_back(dealOf(i));
    ChatModel& first = deals.front();
    switch (Kind(state.range(0))) {
        case ordinary:
            break;
        case longTitle:
            first.productTitle = mebibyte();
            break;
        case longMessage:
            first.lastMessageContent = mebibyte();
            break;
        case manyMarks:
            first.lastMessageContent = QStringLiteral("x") + QString(150'000, QChar(0x0301));
            break;
        case manyLines:
            first.lastMessageContent = QStringLiteral("x\u2028").repeated(100'000);
            break;
    }
    QStringListModel model(QStringList(dealCount, QString()));
    QListView list;
    list.resize(listSize);
    ZuvaPaRowDelegate delegate(
        &list, [&](const QModelIndex& index) { return &deals[size_t(index.row())]; });
    delegate.setViewerId(QStringLiteral("s"));
    list.setItemDelegate(&delegate);
    list.setModel(&model);
    list.show();
    QCoreApplication::processEvents();
    QImage image(listSize, QImage::Format_ARGB32_Premultiplied);
    list.render(&image);
    for (auto _ : state) list.render(&image);
}
BENCHMARK(DealsList_Paint)
    ->DenseRange(ordinary, manyLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

void ReadMore_OpenMebibyte(benchmark::State& state) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* navigator = new Navigator(&window);
    layout->addWidget(navigator);
    auto* root = new QWidget;
    navigator->push(root);
    auto* host = new OverlayHost(&window, navigator, Clock::system());
    window.resize(900, 600);
    window.show();
    QCoreApplication::processEvents();
    const QString text = mebibyte();
    for (auto _ : state) {
        // To the sheet's first frame with its text.
        QPlainTextEdit* view = showFullText(root, text, QStringLiteral("Hawk"));
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        benchmark::DoNotOptimize(view);
        state.PauseTiming();
        host->dismissTop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ReadMore_OpenMebibyte)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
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
