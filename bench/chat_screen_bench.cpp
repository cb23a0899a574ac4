// The direct chat's screen offscreen at 420 × 820 over a message state of
// many messages (text of mixed lengths between two people, a tenth with
// pictures): opening the screen up to its first rows painted, one scroll step
// (a row up and the viewport repainted), and the stream's new newest page of
// 50 (one new message, one changed, the rest as they were) applied to the
// rows by id. Each figure is the median of its runs.
//
// Given a count (`chat_screen_bench 2000`) it measures that many messages;
// without one, 1,000, 2,000 and 10,000, each in a process of its own, side by
// side with the ratio of 10,000 to 1,000 and the load average.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <vector>

#include "../src/gallery/scenes/offline_world.h"
#include "bench_support.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/design_kit.h"
#include "data/repositories/chat_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/providers/message_provider.h"
#include "features/chat/screens/chat_screen.h"
#include "features/chat/widgets/chat_timeline.h"
#include "l10n/app_localizations.h"
#include "platform/async/manual_clock.h"
#include "platform/state/provider_container.h"
#include "scaling.h"

using namespace vornex;
using namespace vornex::bench;

namespace {

int messageCount = 2'000;
constexpr QSize frameSize(420, 820);
constexpr int openRuns = 15;
constexpr int scrollSteps = 300;
constexpr int pageRuns = 30;

// The messages, newest first.
std::vector<MessageModel> messages(const QDateTime& newest) {
    const QString words = QStringLiteral(
        "Props are balanced and the gimbal is calibrated, battery cycles under twenty, ships "
        "with the original case and two spare sets of props ");
    std::vector<MessageModel> list;
    for (int i = 0; i < messageCount; ++i) {
        MessageModel m;
        m.id = QStringLiteral("m%1").arg(i);
        m.chatId = QStringLiteral("direct_a_b");
        m.senderId = QLatin1String((i / 3) % 2 ? "a" : "b");
        m.timestamp = newest.addSecs(-i * 7 * 60);
        m.status = MessageStatus::read;
        if (i % 10 == 5) {
            m.type = MessageType::image;
            m.content = QStringLiteral("https://cdn.example.invalid/chat/%1.jpg").arg(i);
        } else {
            m.content = words.left(8 + (i * 37) % words.size());
        }
        list.push_back(m);
    }
    return list;
}

// Answers the first load with the whole state at once and never pages further.
class HeldMessages : public ChatMessages {
public:
    explicit HeldMessages(std::vector<MessageModel> held) : _held(std::move(held)) {}
    QCoro::Task<std::vector<MessageModel>> getMessages(QString, int offset) override {
        co_return offset == 0 ? _held : std::vector<MessageModel>();
    }
    Stream<std::vector<MessageModel>> messagesStream(const QString&) override {
        return _stream.stream();
    }
    QCoro::Task<MessageModel> sendMessage(QString, std::optional<QString>, std::optional<QString>,
                                          std::optional<QString>, QString, MessageType) override {
        co_return MessageModel();
    }
    QCoro::Task<> editMessage(QString, QString) override { co_return; }
    QCoro::Task<> deleteMessage(QString) override { co_return; }
    QCoro::Task<std::optional<MessageModel>> getMessageById(QString) override {
        co_return std::nullopt;
    }

private:
    std::vector<MessageModel> _held;
    StreamController<std::vector<MessageModel>> _stream =
        StreamController<std::vector<MessageModel>>::broadcast();
};

QCoro::Task<std::optional<UserModel>> otherUser(QString id) {
    UserModel u;
    u.id = id;
    u.displayName = QStringLiteral("Vikram Rathore");
    co_return u;
}

// A window with a navigator and an overlay host, as the app has.
struct Stage {
    QWidget window;
    Navigator* navigator;
    explicit Stage() {
        window.resize(frameSize);
        AppLocalizations::install(window, lookupAppLocalizations(QStringLiteral("en")));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(&window);
        layout->addWidget(navigator);
        new OverlayHost(&window, navigator);
        navigator->push(new QWidget);
        window.show();
    }
};

}  // namespace

int main(int argc, char** argv) {
    messageCount = countArgument(argc, argv);
    if (messageCount <= 0)
        return compareCounts("direct chat screen, messages in the chat", {1'000, 2'000, 10'000},
                             {{"open", "open the screen, to its first rows painted"},
                              {"scroll", "one scroll step, repainted"},
                              {"page", "a newest page of 50 applied to the rows"},
                              {"resets", "model resets over the pages (a count)"}});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();

    ManualClock clock(QDateTime(QDate(2025, 3, 14), QTime(12, 0)));
    const std::vector<MessageModel> held = messages(clock.now());
    ProviderContainer container(clock);
    container.overrideWith(messageProvider, [held](Ref&) {
        return std::make_unique<MessageNotifier>(std::make_unique<HeldMessages>(held));
    });
    // Reply quotes are looked up in a store; these messages quote none.
    gallery::OfflineWorld& world = gallery::OfflineWorld::shared();
    wait(world.databaseService.initialize());
    const std::unique_ptr<ChatDealSource> deals = ChatRepository::dealsOf(world.pactoras);
    ChatRepository chats({world.databaseService, world.firestore, world.auth, *deals, world.clock});
    container.overrideWith(chatRepositoryProvider, [&chats](Ref&) { return &chats; });
    container.overrideWith(chatUserLookupProvider, [](Ref&) { return ChatUserLookup(otherUser); });
    container.overrideWith(authProvider, [&world](Ref&) {
        return std::make_unique<AuthNotifier>(
            AuthNotifier::Collaborators{world.users, world.api, world.notifications});
    });
    UserModel me;
    me.id = QStringLiteral("a");
    me.displayName = QStringLiteral("Asha Menon");
    container.notifier(authProvider).setState(AuthState{.user = me});
    wait(container.notifier(messageProvider).loadMessages(QStringLiteral("direct_a_b")));
    QImage image(frameSize, QImage::Format_ARGB32_Premultiplied);

    // Opening the screen on the held state, up to its first rows painted.
    std::vector<double> opens;
    QElapsedTimer timer;
    for (int run = 0; run < openRuns; ++run) {
        Stage stage;
        timer.restart();
        auto* screen = new ChatScreen(container, QStringLiteral("direct_a_b"), std::nullopt);
        stage.navigator->push(screen);
        spinUntil([&] { return screen->shown() == ChatScreen::Shown::list; });
        stage.window.render(&image);
        opens.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }

    Stage stage;
    auto* screen = new ChatScreen(container, QStringLiteral("direct_a_b"), std::nullopt);
    stage.navigator->push(screen);
    spinUntil([&] { return screen->shown() == ChatScreen::Shown::list; });
    QCoreApplication::processEvents();
    if (screen->model()->rowCount() != messageCount) {
        std::fprintf(stderr, "the screen shows %d rows, not %d\n", screen->model()->rowCount(),
                     messageCount);
        return 1;
    }

    // One scroll step towards the older end, a row's height, then the viewport painted.
    QListView& list = *screen->list();
    QScrollBar* bar = list.verticalScrollBar();
    std::vector<double> steps;
    for (int s = 0; s < scrollSteps; ++s) {
        const int row = list.indexAt(QPoint(1, 1)).row();
        const int step = std::max(1, list.visualRect(list.model()->index(row, 0)).height());
        timer.restart();
        bar->setValue(bar->value() - step);
        list.viewport()->repaint();
        steps.push_back(timer.nsecsElapsed() / 1e6);
        // Far from the top, so that no older page is asked for.
        if (bar->value() < bar->maximum() / 2) bar->setValue(bar->maximum());
    }

    // The stream's newest page: one new message at the bottom, the newest one
    // changed (read), the other 48 as they were; the older rows stay.
    std::vector<double> pages;
    MessageNotifier& notifier = container.notifier(messageProvider);
    std::vector<MessageModel> current = notifier.state().messages;
    for (int run = 0; run < pageRuns; ++run) {
        std::vector<MessageModel> next = current;
        MessageModel fresh = next.front();
        fresh.id = QStringLiteral("new%1").arg(run);
        fresh.timestamp = fresh.timestamp.addSecs(60);
        fresh.senderId = QStringLiteral("b");
        next.insert(next.begin(), fresh);
        next[1].status = MessageStatus::delivered;
        MessageState state = notifier.state();
        state.messages = next;
        const int before = screen->model()->rowCount();
        timer.restart();
        notifier.setState(std::move(state));
        deliverUntil([&] { return screen->model()->rowCount() == before + 1; });
        list.viewport()->repaint();
        pages.push_back(timer.nsecsElapsed() / 1e6);
        current = std::move(next);
        QCoreApplication::processEvents();
    }
    report("open", median(opens));
    report("scroll", median(steps));
    report("page", median(pages));
    report("resets", screen->model()->resets());
    return 0;
}
