// The deal room in the deals tab's detail pane, offscreen, with fakes behind
// the deal's providers (its live document, messages, role and the claim, all
// already known, as from a warm cache): opening a deal from no selection, and
// switching between two open deals, each to the room's first painted frame
// with its header and the deal chat's frame. Each figure is the median of its
// runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/navigation/screen_table.h"
#include "core/theme/design_kit.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "features/pactoras/pactora_screens.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "l10n/app_localizations.h"
#include "session_world.h"

using namespace vornex;
using namespace vornex::bench;
using pactoras_tab::PaDetailPane;

namespace {

constexpr QSize paneSize(880, 820);
constexpr int runs = 40;
constexpr int messageCount = 50;
const QDateTime start(QDate(2025, 1, 1), QTime(9, 0));

QCoro::Task<std::optional<QString>> buyer() {
    co_return QStringLiteral("buyer");
}

QCoro::Task<bool> noClaim() {
    co_return false;
}

PactoraGroup deal(const QString& id) {
    PactoraGroup d;
    d.id = id;
    d.paID = id.toLongLong();
    d.buyerMongoId = benchUser;
    d.sellerMongoId = QStringLiteral("m-seller");
    d.buyerCallSign = QStringLiteral("KITE");
    d.sellerCallSign = QStringLiteral("FALCON");
    d.productTitle = QStringLiteral("Racing quad frame ") + id;
    d.productPrice = 15'000;
    d.step = 3;
    d.agreedPrice = 14'500;
    d.agreedShipping = 250;
    d.status = QStringLiteral("active");
    return d;
}

std::vector<PactoraMessage> messages(const QString& id) {
    std::vector<PactoraMessage> list;
    for (int i = 0; i < messageCount; ++i) {
        PactoraMessage m;
        m.id = id + QStringLiteral("-m%1").arg(i);
        m.paID = id;
        m.senderId = i % 2 ? benchUid : QStringLiteral("uid-seller");
        m.content = QStringLiteral("Message %1 of the deal").arg(i);
        m.timestamp = start.addSecs(i * 60);
        list.push_back(m);
    }
    return list;
}

// Until the room of `paID` shows its deal with the role.
bool roomReady(const PaDetailPane& pane, const QString& paID) {
    const auto* room = qobject_cast<PactoraDetailScreen*>(pane.room());
    return room && room->paID() == paID && room->shown() == PactoraDetailScreen::Shown::deal &&
           room->role();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installDesignKit();
    registerPactoraScreens(ScreenTable::shared());

    SessionWorld world(0, start);
    ProviderContainer container;
    world.prepare(container);
    container.overrideWith(pactoraGroupProvider, [](Ref&, const QString& id) {
        return StreamController<std::optional<PactoraGroup>>::seeded(deal(id)).stream();
    });
    container.overrideWith(pactoraMessagesProvider, [](Ref&, const QString& id) {
        return StreamController<std::vector<PactoraMessage>>::seeded(messages(id)).stream();
    });
    container.overrideWith(userRoleInPactoraProvider, [](Ref&, const QString&) { return buyer(); });
    container.overrideWith(isAdminProvider, [](Ref&) { return noClaim(); });
    container.overrideWith(pactoraRealtimeServiceProvider, [&world](Ref& ref) {
        return std::make_shared<PactoraRealtimeService>(world.firestore, ref.clock());
    });

    QWidget root;
    root.resize(paneSize);
    AppLocalizations::install(root, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins({});
    // The window keeps its size whatever the room asks for.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* pane = new PaDetailPane(container, &root);
    layout->addWidget(pane);
    root.show();
    QCoreApplication::processEvents();

    const QString a = QStringLiteral("1042");
    const QString b = QStringLiteral("1043");
    // Warm: both deals' values are known before the runs start.
    for (const QString& id : {a, b}) {
        pane->setSelected(id);
        spinUntil([&] { return roomReady(*pane, id); });
    }
    const auto show = [&](const QString& id) {
        QElapsedTimer timer;
        timer.start();
        pane->setSelected(id);
        spinUntil([&] { return roomReady(*pane, id); });
        root.repaint();
        return timer.nsecsElapsed() / 1e6;
    };

    std::vector<double> opens;
    std::vector<double> switches;
    for (int run = 0; run < runs; ++run) {
        pane->setSelected(std::nullopt);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        opens.push_back(show(run % 2 ? a : b));
        switches.push_back(show(run % 2 ? b : a));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::printf("open a deal in the detail pane, to the room's first painted frame: %.1f ms\n",
                median(opens));
    std::printf("switch between two open deals, likewise: %.1f ms\n", median(switches));
    return 0;
}
