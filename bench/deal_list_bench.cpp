// The deals list and the finale's burst, painted offscreen: setting a model
// of 10,000 deals on a QListView with the row delegate, the mean frame while
// scrolling one row per frame at 1280 × 820, and one frame of the
// `dealComplete` burst and flourish at t = 0.3.
#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>

#include "core/theme/design_kit.h"
#include "core/widgets/zuva/zuva_milestone.h"
#include "core/widgets/zuva/zuva_pa_row.h"

using namespace vornex;

namespace {

constexpr int dealCount = 10'000;
constexpr QSize frameSize(1280, 820);
constexpr int frames = 300;

// The model only supplies the row count. Its data is empty for every role because the delegate
// fetches each deal by row number from the same vector.
class Deals final : public QAbstractListModel {
public:
    explicit Deals(const std::vector<ChatModel>& deals) : _deals(deals) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_deals.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    // Held by reference, so the vector must outlive the model and keep its size while a view uses
    // it.
    const std::vector<ChatModel>& _deals;
};

// Different divisors mix the row states without random numbers, so each run gets the same mix.
// Deal 35, for example, is at step 11, active, with 3 unread, and has neither a last message nor
// its time, as 35 divides by both 5 and 7.
std::vector<ChatModel> makeDeals() {
    std::vector<ChatModel> deals(dealCount);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < dealCount; ++i) {
        ChatModel& e = deals[size_t(i)];
        e.id = QString::number(i);
        e.paID = QString::number(1000 + i);
        e.paStep = i % 12;
        e.paStatus = i % 17 == 0 ? QStringLiteral("cancelled") : QStringLiteral("active");
        e.productTitle = QStringLiteral("DJI Mini 4 Pro Fly More Combo #%1").arg(i);
        e.totalAmount = 1000.0 * (i % 300 + 1);
        e.buyerCallSign = QStringLiteral("Hawk");
        e.sellerCallSign = QStringLiteral("Falcon");
        e.buyerMongoId = QStringLiteral("b");
        e.sellerMongoId = QStringLiteral("s");
        if (i % 5 != 0) e.lastMessageContent = QStringLiteral("Payment sent, please check");
        e.lastMessageSenderType = QStringLiteral("buyer");
        // Each row is a minute older than the one before; the largest offset, 599,940 seconds,
        // fits an int.
        if (i % 7 != 0) e.lastMessageAt = now.addSecs(-60 * i);
        e.unreadCount = i % 4;
        e.isMuted = i % 9 == 0;
        e.isPendingDeletion = i % 23 == 0;
    }
    return deals;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, since that is when Qt picks its platform plugin; a
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();

    const std::vector<ChatModel> deals = makeDeals();
    Deals model(deals);
    QListView list;
    list.resize(frameSize);
    ZuvaPaRowDelegate delegate(
        &list, [&](const QModelIndex& index) { return &deals[size_t(index.row())]; });
    // Every deal has "s" as its seller, so all rows are drawn from the seller's side.
    delegate.setViewerId(QStringLiteral("s"));
    list.setItemDelegate(&delegate);
    list.show();
    // Handles the events of the first show now, so that they don't count towards the model's time.
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    list.setModel(&model);
    // Lays the rows out at once; the view would otherwise put this off until after the timer is
    // read.
    list.doItemsLayout();
    const double setModelMs = timer.nsecsElapsed() / 1e6;

    QImage image(frameSize, QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = list.verticalScrollBar();
    const int rowStep = list.visualRect(model.index(0)).height();
    timer.restart();
    for (int f = 0; f < frames; ++f) {
        bar->setValue(bar->value() + rowStep);
        list.render(&image);
    }
    const double frameMs = timer.nsecsElapsed() / 1e6 / frames;

    QWidget stage;
    stage.resize(frameSize);
    // Declared after its parent, so it is destroyed first and the stage never deletes a stack
    // object.
    ZuvaMilestoneCelebration celebration(ZuvaMilestone::dealComplete(), {}, &stage);
    celebration.pinAt(0.3);
    QImage burst(frameSize, QImage::Format_ARGB32_Premultiplied);
    constexpr int burstFrames = 100;
    timer.restart();
    for (int f = 0; f < burstFrames; ++f) {
        // Frames share one image, so without clearing, translucent pixels would build up; the
        // clearing is part of the measured time.
        burst.fill(Qt::transparent);
        QPainter painter(&burst);
        celebration.paintFrame(painter, 0.3);
    }
    const double burstMs = timer.nsecsElapsed() / 1e6 / burstFrames;

    std::printf("set a model of %d deals: %.1f ms\n", dealCount, setModelMs);
    std::printf("mean frame scrolling one row per frame at %dx%d: %.2f ms\n", frameSize.width(),
                frameSize.height(), frameMs);
    std::printf("one dealComplete burst and flourish frame at t = 0.3: %.2f ms\n", burstMs);
    return 0;
}
