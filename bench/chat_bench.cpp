// Direct chats offscreen, on stand-ins in the process: the deals tab's open
// list with 1,000 entries of which 200 are direct chats drawn by the chat
// list's rows (building the view and showing its first screen; one scroll
// step, a row's height, then the viewport painted), and a direct message sent
// and written by its drain to the local document store (per message, 1,000
// in a row). Each figure is the median of its runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "core/theme/design_kit.h"
#include "core/utils/logger_service.h"
#include "data/database/database_service.h"
#include "data/repositories/chat_repository.h"
#include "features/chat/widgets/chat_list_item.h"
#include "features/home/home_deals_state.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "platform/firebase/local_firestore.h"

using namespace vornex;
using namespace vornex::bench;
using pactoras_tab::PactorasListView;

namespace {

constexpr int entryCount = 1'000;
constexpr int directEvery = 5;  // 200 of the 1,000
constexpr QSize paneSize(360, 820);
constexpr int buildRuns = 30;
constexpr int scrollSteps = 300;
constexpr int messageCount = 1'000;
const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));

ChatModel entry(int i) {
    ChatModel e;
    e.updatedAt = start.addSecs(i * 60);
    e.lastMessageAt = e.updatedAt;
    e.unreadCount = i % 4;
    if (i % directEvery == 0) {
        e.id = QStringLiteral("direct_%1_%2").arg(benchUid).arg(i);
        e.type = ChatType::direct;
        e.isMuted = i % 15 == 0;
        return e;
    }
    e.id = QString::number(10'000 + i);
    e.isPactora = true;
    e.type = ChatType::group;
    e.paID = e.id;
    e.paStep = i % 11;
    e.paStatus = QStringLiteral("active");
    e.productTitle = QStringLiteral("Racing quad frame %1").arg(i);
    e.totalAmount = 15'000.0 + i;
    e.buyerCallSign = QStringLiteral("KITE");
    e.sellerCallSign = QStringLiteral("FALCON");
    e.buyerMongoId = benchUser;
    e.sellerMongoId = QStringLiteral("m-seller");
    e.lastMessageContent = QStringLiteral("Shipped today, tracking to follow");
    e.lastMessageSenderType = QStringLiteral("seller");
    return e;
}

// The rows' data as the store would give it, at once.
std::unique_ptr<ChatListRows> chatRows() {
    ChatRowLoader loader = [](ChatModel chat, QString) -> QCoro::Task<ChatListRowData> {
        ChatListRowData data{.isLoading = false};
        UserModel other;
        other.id = chat.id;
        other.displayName = QStringLiteral("Pilot ") + chat.id.right(3);
        other.isOnline = chat.unreadCount % 2;
        data.otherUser = other;
        MessageModel last;
        last.content = QStringLiteral("See you at the field at six?");
        data.lastMessage = last;
        co_return data;
    };
    static const Clock& clock = Clock::system();
    return std::make_unique<ChatListItemRows>(
        std::move(loader),
        [] {
            return ChatListItemRows::Viewer{benchUid, benchUser};
        },
        clock);
}

std::unique_ptr<PactorasListView> listView(HomeDealsState& state,
                                           const std::vector<ChatModel>& entries) {
    auto view = std::make_unique<PactorasListView>(
        state, PactorasListView::Options{.storageKey = QStringLiteral("active_list"),
                                         .emptyText = QStringLiteral("No active items"),
                                         .scrollable = true});
    view->setChatRows(chatRows());
    view->setViewerId(benchUser);
    view->setEntries(entries);
    view->resize(paneSize);
    view->show();
    return view;
}

// Deals the chat list does not read here.
class NoDeals final : public ChatDealSource {
public:
    QCoro::Task<std::vector<PactoraGroup>> getCachedPactoras() override { co_return {}; }
    Stream<std::vector<PactoraGroup>> watchUserPactorasRealtime() override {
        return StreamController<std::vector<PactoraGroup>>::broadcast().stream();
    }
    std::optional<std::vector<PactoraGroup>> lastRealtimePactoras() const override {
        return std::nullopt;
    }
    QCoro::Task<> batchFetchLastMessages(QStringList) override { co_return; }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();

    std::vector<ChatModel> entries;
    for (int i = 0; i < entryCount; ++i) entries.push_back(entry(i));

    std::vector<double> builds;
    for (int run = 0; run < buildRuns; ++run) {
        HomeDealsState state;
        QElapsedTimer timer;
        timer.start();
        const auto view = listView(state, entries);
        view->listView()->viewport()->repaint();
        builds.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }

    std::vector<double> steps;
    {
        HomeDealsState state;
        const auto view = listView(state, entries);
        QCoreApplication::processEvents();
        // The rows' data arrives between frames, as it would.
        steps = timeScrollSteps(*view->listView(), scrollSteps,
                                [] { QCoreApplication::processEvents(); });
    }

    std::vector<double> sends;
    {
        QTemporaryDir dir;
        AppDatabase store(
            AppDatabase::Location{dir.filePath(QStringLiteral("vornex.db")), dir.path()});
        DatabaseService databaseService([&]() -> AppDatabase& { return store; }, Clock::system());
        wait(databaseService.initialize());
        firestore::LocalFirestore firestore;
        SignedIn auth;
        NoDeals deals;
        ChatRepository chats({databaseService, firestore, auth, deals, Clock::system()});
        int drained = 0;
        LoggerService::setSinkForTesting(
            [&](LoggerService::Level, const QString& line, const LoggerService::Context&) {
                if (line == QStringLiteral("✅ processOutboundQueue completed")) ++drained;
            });
        for (int i = 0; i < messageCount; ++i) {
            QElapsedTimer timer;
            timer.start();
            wait(chats.sendMessage(QStringLiteral("direct_a_b"),
                                   QStringLiteral("Message %1 about the gimbal").arg(i),
                                   std::nullopt, std::nullopt, benchUid, MessageType::text));
            spinUntil([&] { return drained == i + 1; });
            sends.push_back(timer.nsecsElapsed() / 1e6);
        }
        LoggerService::setSinkForTesting({});
    }

    std::printf(
        "build the open list's view with %d entries (%d direct chats) and show its first "
        "screen: %.1f ms\n",
        entryCount, entryCount / directEvery, median(builds));
    std::printf("one scroll step (a row's height, then the viewport painted): %.2f ms\n",
                median(steps));
    std::printf("send a direct message and write it by its drain (%d in a row): %.2f ms each\n",
                messageCount, median(sends));
    return 0;
}
