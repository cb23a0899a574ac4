/*
 * Writes a sample direct chat into the app's store when the buyer signs in, and gives the window a
 * "Sample" menu that opens a direct chat with a chosen pilot. The sign-in listener starts a
 * seeding coroutine and shares flags with it, so that one run goes at a time and a sign-in during
 * it is noted. The menu works apart from this: an item creates its chat through the chat provider,
 * then pushes the chat's screen.
 */
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTextStream>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/services/notification_service.h"
#include "data/database/database_service.h"
#include "features/chat/providers/chat_provider.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"
#include "sample/sample_backend.h"
#include "sample/sample_direct_chat.h"
#include "sample/sample_world.h"

namespace vornex::sample {

void SampleApp::_followSignIns() {
    const QString buyerId = _service->account(QStringLiteral("buyer")).userId;
    _signIns = _services->auth().authStateChanges().listen(
        [this, buyerId](const std::optional<firebase::AuthUser>& user) {
            // The app empties its store at each sign-out, so the buyer's chat
            // is written again at each of her sign-ins.
            _directChatSeeded = false;
            if (!user || user->uid != buyerId) return;
            // A second run would write beside the first, so the sign-in only leaves a note for the
            // one under way. Two sign-ins during the same pass lead to one further pass, not two.
            if (_directChatSeeding) {
                _seedAgain = true;
                return;
            }
            _directChatSeeding = true;
            // Runs on its own; the alive token stops it once this app is gone.
            (void)_seedDirectChat();
        });
}

QCoro::Task<> SampleApp::_seedDirectChat() {
    const AliveToken alive = _alive.token();
    QString failure;
    // A sign-in while seeding may follow a sign-out that emptied the store
    // under it: then once more, and the store tells what is missing.
    do {
        _seedAgain = false;
        failure.clear();
        try {
            SampleDirectChat chat = SampleDirectChat::of(
                _service->world(), _services->clock().now(),
                _folder.folder(QStringLiteral("pictures")),
                _service->baseUrl() + QString::fromLatin1(SampleBackend::picturesPath));
            co_await seedDirectChat(_services->databaseService().database(), _commit,
                                    std::move(chat), alive);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // The app may have been destroyed during the await, so no member may be touched before
        // this test; the loop condition reads one too.
        if (!alive) co_return;
        if (!failure.isEmpty())
            QTextStream(stderr) << "vornex-sample: the sample direct chat was not seeded: "
                                << failure << '\n';
    } while (_seedAgain);
    // No await lies between the loop condition and these lines, so a sign-in on this thread cannot
    // slip in and set _seedAgain too late. The last pass decides the result, as each pass clears
    // failure first.
    _directChatSeeding = false;
    _directChatSeeded = failure.isEmpty();
}

namespace {

// The id and the name are taken by value because the coroutine can outlive the call that starts
// it; the container is a reference and must live until it ends.
QCoro::Task<> openDirectChat(ProviderContainer& container, QString pilotId, QString name) {
    const std::optional<ChatModel> chat =
        co_await container.notifier(chatProvider).createDirectChat(pilotId);
    Navigator* navigator = NotificationService::navigatorKey.currentState();
    if (!navigator) co_return;
    if (!chat) {
        const QString error = container.read(chatProvider).error.value_or(QString());
        if (OverlayHost* host = OverlayHost::of(navigator))
            (void)host->showSnackBar(
                {.message = QStringLiteral("Could not open the chat: ") + error});
        co_return;
    }
    navigator->push(ScreenTable::shared().chat(container, chat->id, name));
}

}  // namespace

// The menu's lambdas keep a reference to app, so it must outlive the window; main.cpp declares it
// first, and the window is therefore destroyed first.
void addSampleMenu(QMainWindow& window, SampleApp& app) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Sample"));
    menu->setObjectName(QStringLiteral("sampleMenu"));
    struct Entry {
        QAction* action;
        QString pilotId;
    };
    auto entries = std::make_shared<std::vector<Entry>>();
    for (const SamplePilot& pilot : app.service().world().pilots()) {
        QAction* action = menu->addAction(
            QStringLiteral("Open direct chat with %1 (%2)").arg(pilot.displayName, pilot.callSign));
        action->setObjectName(QStringLiteral("openDirectChat-") + pilot.key);
        QObject::connect(action, &QAction::triggered, menu,
                         [&app, id = pilot.id, name = pilot.displayName] {
                             (void)openDirectChat(app.services().container(), id, name);
                         });
        entries->push_back({action, pilot.id});
    }
    // Nobody chats with themselves, and nobody chats before signing in.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&app, entries] {
        const std::optional<firebase::AuthUser> user = app.services().auth().currentUser();
        for (const Entry& entry : *entries) {
            // Worked out at each opening of the menu: signed out, every item shows but is
            // disabled; signed in as one of the pilots, that pilot's item is hidden and the others
            // are enabled.
            entry.action->setVisible(!user || user->uid != entry.pilotId);
            entry.action->setEnabled(user.has_value());
        }
    });
}

}  // namespace vornex::sample
