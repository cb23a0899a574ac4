#pragma once

#include <QApplication>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "deal_providers/deal_providers_fixture.h"
#include "features/pactoras/pactora_screens.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/screens/pactora_detail_screen.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "l10n/app_localizations.h"
#include "platform/images/image_cache.h"

namespace vornex::test {

inline QCoro::Task<bool> answerFlag(bool value) {
    co_return value;
}

// The user's role in a deal, from the repository, counting the lookups still
// running: a lookup runs to its end after its room, and must end before the
// repository goes.
class TrackedRoles {
public:
    void install(ProviderContainer& container, PactoraRepository& repository) {
        container.overrideWith(
            userRoleInPactoraProvider,
            [this, &repository](Ref&, const QString& id) { return lookUp(repository, id); });
    }
    bool idle() const { return _pending == 0; }

private:
    QCoro::Task<std::optional<QString>> lookUp(PactoraRepository& repository, QString id) {
        ++_pending;
        try {
            std::optional<QString> role = co_await repository.getUserRole(id);
            --_pending;
            co_return role;
        } catch (...) {
            --_pending;
            throw;
        }
    }

    int _pending = 0;
};

// The deal feature's real screens in the table, with the role lookups counted
// and the realtime service over the session's document store.
inline void installDealRoom(ProviderContainer& container, firestore::FirebaseFirestore& firestore,
                            PactoraRepository& repository, TrackedRoles& roles) {
    registerPactoraScreens(ScreenTable::shared());
    roles.install(container, repository);
    container.overrideWith(pactoraRealtimeServiceProvider, [&firestore](Ref& ref) {
        return std::make_shared<PactoraRealtimeService>(firestore, ref.clock());
    });
}

// Work a room starts on the user's behalf runs to its end on its own, after
// the room too: the test's world must outlive it. Waits until every request
// of that work the backend received has been answered and its end logged.
inline void awaitRoomWork(const FakeBackend& backend, const LogCapture& log,
                          const TrackedRoles& roles) {
    const auto ended = [&](const char* label) {
        const QString name = QString::fromLatin1(label);
        return log.lines.count(QStringLiteral("✅ ") + name + QStringLiteral(" completed")) +
               log.lines.count(QStringLiteral("❌ ") + name + QStringLiteral(" failed silently"));
    };
    const struct {
        const char* label;
        QByteArray method;
        QByteArray path;
    } work[] = {
        {"recordPactoraJoin", "POST", "api/v7/vornex/pactora/join"},
        {"markPactoraRead", "PATCH", "api/v7/pactora/read"},
        {"mutePactora", "PATCH", "api/v7/pactora/mute"},
        {"sendMessage", "POST", "api/v7/vornex/sync/message"},
    };
    // A message is sent once by the room, however often it is retried.
    const auto started = [&](const auto& w) -> qsizetype {
        const QList<RecordedRequest> requests = backend.requestsTo(w.method, w.path);
        if (w.label != std::string_view("sendMessage")) return requests.size();
        QSet<QString> ids;
        for (const RecordedRequest& r : requests)
            ids.insert(toQString(r.json().value("messageId", std::string())));
        return ids.size();
    };
    const bool done = QTest::qWaitFor([&] {
        if (backend.inFlight() != 0 || !roles.idle()) return false;
        return std::all_of(std::begin(work), std::end(work),
                           [&](const auto& w) { return ended(w.label) >= started(w); });
    });
    EXPECT_TRUE(done) << "the room's work did not end";
}

// Deal 1042 for a frame kit between skyhawk (the buyer, m1) and fpvking, at
// step 3, as the chat tests show it.
inline PactoraGroup frameKitDeal() {
    PactoraGroup deal;
    deal.id = QStringLiteral("1042");
    deal.paID = 1042;
    deal.buyerMongoId = QStringLiteral("m1");
    deal.sellerMongoId = QStringLiteral("m-seller");
    deal.buyerCallSign = QStringLiteral("skyhawk");
    deal.sellerCallSign = QStringLiteral("fpvking");
    deal.productTitle = QStringLiteral("Frame kit");
    deal.step = 3;
    return deal;
}

// The deal room over the deal providers of the session's world, with the
// deal feature's real screens in the table, in a shown window with the
// navigator (a root page below) and the overlay host on the manual clock.
class DealRoomTest : public DealProvidersTest {
protected:
    static constexpr QByteArrayView readPath = "api/v7/pactora/read";
    static constexpr QByteArrayView mutePath = "api/v7/pactora/mute";
    static constexpr QByteArrayView joinPath = "api/v7/vornex/pactora/join";

    void SetUp() override {
        DealProvidersTest::SetUp();
        // The chat's pictures load from nowhere: no test leaves the machine.
        PactoraMessageBubble::setMediaCache(&pictures);
        savedTable = ScreenTable::shared();
        installDealRoom(*container, firestore, *pactoras, roles);
        container->overrideWith(isAdminProvider, [this](Ref&) { return answerFlag(isAdmin); });
        for (QByteArrayView path : {readPath, mutePath})
            backend.on("PATCH", path.toByteArray(), {FakeReply::json(200, {{"success", true}})});
        backend.on("POST", joinPath.toByteArray(), {FakeReply::json(200, {{"success", true}})});

        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        navigator->push(new QWidget);
        window->resize(1200, 800);
    }
    void TearDown() override {
        awaitRoomWork(backend, log, roles);
        window.reset();
        QCoreApplication::processEvents();
        ScreenTable::shared() = savedTable;
        PactoraMessageBubble::setMediaCache(nullptr);
        DealProvidersTest::TearDown();
    }

    // The room as the table builds it, pushed and shown.
    PactoraDetailScreen* open(const QString& paID, bool embedded = true) {
        QWidget* page = ScreenTable::shared().pactoraDetail(*container, paID, embedded);
        auto* room = qobject_cast<PactoraDetailScreen*>(page);
        navigator->push(page);
        window->show();
        QApplication::setActiveWindow(window.get());
        settle();
        return room;
    }
    // Until the room shows the live deal.
    static bool showsLiveDeal(PactoraDetailScreen* room) {
        return QTest::qWaitFor([&] {
            return room->shown() == PactoraDetailScreen::Shown::deal &&
                   room->chatView()->context().deal().buyerMongoId == QLatin1String("m1") &&
                   !room->chatView()->context().deal().fromCache;
        });
    }
    // Lets the room follow what was published, and pages popped go.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString snackBar() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QList<RecordedRequest> sent(QByteArrayView method, QByteArrayView path) const {
        return backend.requestsTo(method.toByteArray(), path.toByteArray());
    }

    // Every picture fails at once.
    struct NoPictures final : platform::ImageCache {
        QCoro::Task<QImage> load(QUrl) override {
            throw platform::ImageLoadError("The tests load no pictures");
            co_return QImage();
        }
    } noPictures;
    AppImageMemoryCache pictures{noPictures};
    bool isAdmin = false;
    TrackedRoles roles;
    ScreenTable savedTable;
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
};

}  // namespace vornex::test
