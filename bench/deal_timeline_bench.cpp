// The deal chat's timeline, offscreen at 1280 × 820, over the messages of
// one deal cached in a temporary store and read back as the app reads them (a
// third with reactions, a tenth photos and videos (runs of three photos, and
// videos with their thumbnails, every picture in the memory cache), some with
// links or replies): opening
// the chat to its first painted screen (the bubbles' layouts not cached), one
// scroll step of a row, one new message applied and painted at the bottom,
// the rows updated after one appended message (from the list's arrival at the
// chat to its row inserted), and regrouping all the messages. Each figure is
// the median of its runs.
//
// Given a count (`deal_timeline_bench 10000`) it measures a chat of that many
// messages; without one, chats of 1,000 and of 10,000, each in a process of
// its own, side by side with the ratio and the load average.
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/theme/design_kit.h"
#include "core/widgets/app_image.h"
#include "data/repositories/pactora_mappers.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/utils/deal_room_rules.h"
#include "features/pactoras/utils/grouped_messages.h"
#include "features/pactoras/widgets/chat/deal_timeline.h"
#include "features/pactoras/widgets/chat/linkified_text.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "l10n/app_localizations.h"
#include "scaling.h"
#include "session_world.h"

using namespace vornex;
using namespace vornex::bench;

namespace {

constexpr QSize windowSize(1280, 820);
int messageCount = 10'000;
constexpr int openRuns = 15;
constexpr int scrollSteps = 100;
constexpr int newMessages = 30;
constexpr int groupRuns = 20;
const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));
const QString paID = QStringLiteral("1042");

PactoraGroup deal() {
    PactoraGroup d;
    d.id = paID;
    d.paID = 1042;
    d.buyerMongoId = benchUser;
    d.sellerMongoId = QStringLiteral("m-seller");
    d.buyerCallSign = QStringLiteral("KITE");
    d.sellerCallSign = QStringLiteral("FALCON");
    d.productTitle = QStringLiteral("Racing quad frame");
    d.step = 3;
    d.status = QStringLiteral("active");
    return d;
}

const QStringList texts{
    QStringLiteral("Is the frame still available? I can pay today."),
    QStringLiteral("Yes, it is. The arms are carbon, 5 mm, no cracks anywhere."),
    QStringLiteral("Here is the manual: https://frames.example/manual.pdf, page 12 has the "
                   "stack mounting."),
    QStringLiteral("@FALCON could you add the spare arm to the box?"),
    QStringLiteral("Packing it tonight; tracking follows tomorrow morning once the courier "
                   "picks it up from my place."),
    QStringLiteral("Thanks! 👍"),
};

PactoraMessage message(int i) {
    PactoraMessage m;
    m.id = QStringLiteral("m%1").arg(i, 5, 10, QLatin1Char('0'));
    m.paID = paID;
    const bool mine = i % 2;
    m.senderId = mine ? benchUid : QStringLiteral("uid-seller");
    m.senderType = mine ? QStringLiteral("buyer") : QStringLiteral("seller");
    m.senderCallSign = mine ? QStringLiteral("KITE") : QStringLiteral("FALCON");
    m.timestamp = start.addSecs(i * 90);
    if (i % 20 == 0) {
        m.type = QStringLiteral("video");
        m.mediaUrls = {QStringLiteral("https://cdn.example/clip-%1.mp4").arg(i)};
        m.thumbnailUrl = QStringLiteral("https://cdn.example/clip-%1.jpg").arg(i);
    } else if (i % 20 == 10) {
        m.type = QStringLiteral("image");
        for (int p = 0; p < 3; ++p)
            m.mediaUrls << QStringLiteral("https://cdn.example/photo-%1-%2.jpg").arg(i).arg(p);
    } else {
        m.content = texts[i % texts.size()];
    }
    if (i % 3 == 0) m.reactions = {{QStringLiteral("👍"), {QStringLiteral("uid-seller")}}};
    if (i % 11 == 0 && i > 0)
        m.replyTo = ReplyToSnapshot{QStringLiteral("m%1").arg(i - 1, 5, 10, QLatin1Char('0')),
                                    QStringLiteral("FALCON"), QStringLiteral("seller"),
                                    texts[(i - 1) % texts.size()], QStringLiteral("text")};
    return m;
}

// Every picture the chat shows, in the memory cache at the sizes its cells
// ask for, so that nothing is fetched and the scroll paints pictures.
void fillPictures(qreal dpr) {
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    AppImageMemoryCache& cache = AppImageMemoryCache::shared();
    cache.setLimits(100'000, qint64(4) << 30);
    const auto put = [&](const QString& url, QSize target) {
        const auto request = AppImageRequest::of(url, target, dpr);
        cache.insert(request->key, photo.scaled(request->decodeSize));
    };
    for (int i = 0; i < messageCount; ++i) {
        const PactoraMessage m = message(i);
        if (m.type == QLatin1String("video")) put(*m.thumbnailUrl, QSize(320, 200));
        if (m.type != QLatin1String("image")) continue;
        put(m.mediaUrls[0], QSize(600, 200));
        put(m.mediaUrls[1], QSize(600, 98));
        put(m.mediaUrls[2], QSize(600, 98));
    }
}

}  // namespace

int main(int argc, char** argv) {
    messageCount = countArgument(argc, argv);
    if (messageCount <= 0)
        return compareCounts("deal chat timeline, messages in the chat", {1'000, 10'000},
                             {{"open", "open the chat, to its first painted screen"},
                              {"scroll", "one scroll step of a row, repainted"},
                              {"arrival", "one new message applied and painted at the bottom"},
                              {"update", "rows updated after one appended message"},
                              {"regroup", "regroup all the messages"}});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();
    fillPictures(qApp->devicePixelRatio());

    // The deal's messages through the store, as the app caches and reads them.
    SessionWorld world(0, start);
    {
        std::vector<db::PactoraMessagesCompanion> rows;
        for (int i = 0; i < messageCount; ++i)
            rows.push_back(PactoraMessageMapper::toCompanion(message(i), Clock::system()));
        wait(world.store->cachePactoraMessages(std::move(rows)));
    }
    std::vector<PactoraMessage> messages;
    for (const db::PactoraMessage& row : wait(world.store->getCachedPactoraMessages(paID)))
        messages.push_back(DomainMessageMapper::toDomain(row));
    std::sort(messages.begin(), messages.end(),
              [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; });

    ProviderContainer container;
    world.prepare(container);
    // One listener's stream holding the list until it listens, as the
    // repository's is: a list handed on is moved, not copied.
    StreamController<std::vector<PactoraMessage>> feed;
    container.overrideWith(pactoraMessagesProvider, [&](Ref&, const QString&) {
        feed = StreamController<std::vector<PactoraMessage>>();
        feed.add(messages);
        return feed.stream();
    });
    // Told of each list before the chat is: when it reaches the chat.
    QElapsedTimer sinceArrival;
    const Subscription arrivalWatch =
        container.watch(pactoraMessagesProvider(paID), [&](const auto&) { sinceArrival.start(); });
    container.overrideWith(pactoraRealtimeServiceProvider, [&world](Ref& ref) {
        return std::make_shared<PactoraRealtimeService>(world.firestore, ref.clock());
    });

    QWidget root;
    root.resize(windowSize);
    AppLocalizations::install(root, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    root.show();
    QCoreApplication::processEvents();

    const PactoraGroup d = deal();
    const auto open = [&] {
        auto* view = new ChatTabView(container, d, QStringLiteral("buyer"), true, {},
                                     dealControls(d, QStringLiteral("buyer"), false, true));
        layout->addWidget(view);
        spinUntil([&] {
            return view->dealTimeline()->shown() == DealTimeline::Shown::list &&
                   view->dealTimeline()->list()->isAtBottom() &&
                   view->dealTimeline()->model()->rowCount() > 0;
        });
        root.repaint();
        return view;
    };

    std::vector<double> opens;
    ChatTabView* view = nullptr;
    for (int run = 0; run < openRuns; ++run) {
        delete view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PactoraMessageBubble::clearLayoutCache();
        LinkifiedText::clearLinkMatchCache();
        QElapsedTimer timer;
        timer.start();
        view = open();
        opens.push_back(timer.nsecsElapsed() / 1e6);
    }

    TimelineListView* list = view->dealTimeline()->list();
    QScrollBar* bar = list->verticalScrollBar();
    std::vector<double> steps;
    for (int step = 0; step < scrollSteps; ++step) {
        const int row = list->indexAt(QPoint(list->viewport()->width() / 2, 0)).row();
        const int height = list->visualRect(list->model()->index(std::max(row, 0), 0)).height();
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() - std::max(height, 1));
        list->viewport()->repaint();
        steps.push_back(timer.nsecsElapsed() / 1e6);
    }

    list->scrollToBottom();
    QCoreApplication::processEvents();
    std::vector<double> arrivals;
    std::vector<double> updates;
    const auto updated =
        QObject::connect(view->dealTimeline()->model(), &QAbstractItemModel::rowsInserted,
                         [&] { updates.push_back(sinceArrival.nsecsElapsed() / 1e6); });
    for (int i = 0; i < newMessages; ++i) {
        messages.push_back(message(messageCount + i));
        std::vector<PactoraMessage> next = messages;
        const int rows = view->dealTimeline()->model()->rowCount();
        QElapsedTimer timer;
        timer.start();
        feed.add(std::move(next));
        deliverUntil([&] { return view->dealTimeline()->model()->rowCount() == rows + 1; });
        list->viewport()->repaint();
        arrivals.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }

    std::vector<double> groupings;
    const QList<PactoraMessage> all(messages.begin(), messages.begin() + messageCount);
    for (int run = 0; run < groupRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QList<GroupedMessage> runs = groupConsecutiveImageMessages(all);
        groupings.push_back(timer.nsecsElapsed() / 1e6);
        if (runs.isEmpty()) return 1;
    }

    QObject::disconnect(updated);
    report("open", median(opens));
    report("scroll", median(steps));
    report("arrival", median(arrivals));
    report("update", median(updates));
    report("regroup", median(groupings));
    delete view;
    return 0;
}
