// The direct chat's bubble delegate in a QListView offscreen: 2,000 messages
// (a tenth with pictures, a fifth with reply quotes, the rest text of mixed
// lengths). Building the view and showing its first screen, and one scroll
// step (a row's height, then the viewport painted); and one paint of the
// timeline's end, its newest message a very long text beside an ordinary one.
// Each figure is the median of its runs.
#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "core/theme/design_kit.h"
#include "features/chat/widgets/message_bubble.h"

using namespace vornex;
using namespace vornex::bench;

namespace {

constexpr int messageCount = 2'000;
constexpr QSize paneSize(420, 820);
constexpr int buildRuns = 30;
constexpr int scrollSteps = 300;
constexpr int paintRuns = 50;

class Items final : public QAbstractListModel {
public:
    explicit Items(std::vector<BubbleItem> items) : _items(std::move(items)) {}
    int rowCount(const QModelIndex&) const override { return static_cast<int>(_items.size()); }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    const BubbleItem* at(const QModelIndex& index) const {
        return index.isValid() ? &_items[index.row()] : nullptr;
    }

private:
    std::vector<BubbleItem> _items;
};

std::vector<BubbleItem> bubbles() {
    const QString words = QStringLiteral(
        "Props are balanced and the gimbal is calibrated, battery cycles under twenty, ships "
        "with the original case and two spare sets of props ");
    std::vector<BubbleItem> items;
    const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
    for (int i = 0; i < messageCount; ++i) {
        BubbleItem item;
        MessageModel& m = item.message;
        m.id = QStringLiteral("m%1").arg(i);
        m.chatId = QStringLiteral("direct_a_b");
        m.timestamp = start.addSecs(i * 60);
        m.status = MessageStatus::read;
        item.isMe = i % 3 == 0;
        item.showAvatar = !item.isMe && i % 2 == 0;
        if (i % 10 == 0) {
            m.type = MessageType::image;
            m.content = QStringLiteral("https://cdn.example.invalid/chat/%1.jpg").arg(i);
        } else {
            m.content = words.left(8 + (i * 37) % words.size());
        }
        if (i % 5 == 1) {
            m.replyToId = QStringLiteral("m%1").arg(i - 1);
            item.quote = words.left(40);
        }
        items.push_back(std::move(item));
    }
    return items;
}

struct View {
    std::unique_ptr<Items> model;
    std::unique_ptr<QListView> list;
};

View view(const std::vector<BubbleItem>& items) {
    View v;
    v.model = std::make_unique<Items>(items);
    v.list = std::make_unique<QListView>();
    Items* model = v.model.get();
    v.list->setItemDelegate(new MessageBubbleDelegate(
        v.list->viewport(), [model](const QModelIndex& i) { return model->at(i); }, v.list.get()));
    v.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v.list->setModel(model);
    v.list->resize(paneSize);
    v.list->show();
    return v;
}

// The texts the last message may hold: an ordinary one, 1 MiB without a
// space, one character of 150,000 marks, and 100,000 lines of U+2028.
struct Held {
    const char* name;
    QString text;
};

std::vector<Held> heldTexts() {
    return {{"ordinary text", QStringLiteral("Props are balanced, ships tomorrow")},
            {"a 1 MiB message", QString(1 << 20, QLatin1Char('x'))},
            {"a character of 150,000 marks", QStringLiteral("a") + QString(150'000, QChar(0x0301))},
            {"100,000 U+2028 lines", QStringLiteral("x\u2028").repeated(100'000)}};
}

// One paint of the 900 × 600 timeline at its end, its newest message holding
// `text` (laid out before; a paint lays nothing out).
double paintHolding(const std::vector<BubbleItem>& items, const QString& text) {
    std::vector<BubbleItem> held(items.end() - 200, items.end());
    held.back().message.type = MessageType::text;
    held.back().message.content = text;
    View v = view(held);
    v.list->resize(900, 600);
    QCoreApplication::processEvents();
    v.list->scrollToBottom();
    v.list->viewport()->repaint();
    std::vector<double> paints;
    for (int run = 0; run < paintRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        v.list->viewport()->repaint();
        paints.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(paints);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();
    const std::vector<BubbleItem> items = bubbles();

    std::vector<double> builds;
    for (int run = 0; run < buildRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const View v = view(items);
        v.list->viewport()->repaint();
        builds.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }

    std::vector<double> steps;
    {
        const View v = view(items);
        QCoreApplication::processEvents();
        steps = timeScrollSteps(*v.list, scrollSteps, [] { QCoreApplication::processEvents(); });
    }

    std::printf("build the bubble timeline with %d messages and show its first screen: %.1f ms\n",
                messageCount, median(builds));
    std::printf("one scroll step (a row's height, then the viewport painted): %.2f ms\n",
                median(steps));
    double ordinary = 0;
    for (const Held& held : heldTexts()) {
        const double paint = paintHolding(items, held.text);
        if (ordinary == 0) ordinary = paint;
        std::printf("one paint at 900 x 600, the newest message holding %s: %.2f ms (%.2f x)\n",
                    held.name, paint, paint / ordinary);
    }
    return 0;
}
