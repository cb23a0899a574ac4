/*
 * Sets up what the chat screen tests share: a chat repository over the session's store, provider
 * overrides, and helpers that write messages, open a window and send clicks. SetUp only wires
 * these together; a test then signs in, adds rows, loads them into the message provider and opens
 * the window as far as it needs, and pushes its page last. The overrides capture the fixture and
 * read its members late, so a test can change people, databaseSource or preferencesPath before the
 * value is used.
 */
#pragma once

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <map>
#include <memory>

#include "auth/session_fixture.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "data/repositories/chat_repository.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/providers/message_provider.h"
#include "features/chat/providers/other_user_provider.h"
#include "l10n/app_localizations.h"

namespace vornex::test {

// No deals: the chat list plays no part here.
class NoDeals : public ChatDealSource {
public:
    QCoro::Task<std::vector<PactoraGroup>> getCachedPactoras() override { co_return {}; }
    // Nothing is ever added to _live, so a listener gets no event at all, which differs from
    // getting an empty list.
    Stream<std::vector<PactoraGroup>> watchUserPactorasRealtime() override {
        return _live.stream();
    }
    std::optional<std::vector<PactoraGroup>> lastRealtimePactoras() const override {
        return std::nullopt;
    }
    QCoro::Task<> batchFetchLastMessages(QStringList) override { co_return; }

private:
    StreamController<std::vector<PactoraGroup>> _live =
        StreamController<std::vector<PactoraGroup>>::broadcast();
};

// The chat views in the session's world: the chat repository over the
// session's store and documents, a fake user lookup holding `people`, the
// open chat's messages from that repository, preferences in a temporary file
// and a window with a navigator and an overlay host.
class ChatViewTest : public SessionTest {
protected:
    // The base runs first, because the repository and the overrides are built from its store,
    // documents and container.
    void SetUp() override {
        SessionTest::SetUp();
        // Ids the repository asks for come from a counter that is raised before use: "m1", then
        // "m2". GoogleTest builds a new fixture for each test, so the count starts again each
        // time.
        chats = std::make_unique<ChatRepository>(
            ChatRepository::Collaborators{databaseService, firestore, auth, deals, clock,
                                          [this] { return QStringLiteral("m%1").arg(++_ids); }});
        container->overrideWith(chatDatabaseServiceProvider,
                                [this](Ref&) { return databaseSource; });
        container->overrideWith(chatRepositoryProvider, [this](Ref&) { return chats.get(); });
        // Each lookup is counted before the search, so ids missing from people count too, although
        // they give nullopt. The inner coroutine never suspends; with a co_await added, the
        // closure that holds the captured pointer would have to outlive the wait.
        container->overrideWith(chatUserLookupProvider, [this](Ref&) {
            return ChatUserLookup([this](QString id) -> QCoro::Task<std::optional<UserModel>> {
                ++lookups[id];
                const auto it = people.find(id);
                co_return it == people.end() ? std::nullopt : std::optional(it->second);
            });
        });
        container->overrideWith(messageProvider, [this](Ref&) {
            return std::make_unique<MessageNotifier>(ChatMessages::of(*chats));
        });
        // The path is read each time the factory is called, not when the provider is built, so
        // changing preferencesPath also affects later calls.
        container->overrideWith(appPreferencesProvider, [this](Ref&) {
            return PreferencesFactory([this] {
                return std::make_unique<QSettings>(preferencesPath, QSettings::IniFormat);
            });
        });
    }
    // The window goes first, while the container and repository its pages work with still exist,
    // and settle() then runs the deletions this posted. The repository goes last, because the
    // overrides hand out its bare pointer.
    void TearDown() override {
        window.reset();
        settle();
        SessionTest::TearDown();
        chats.reset();
    }

    static UserModel person(const QString& id, const QString& name,
                            std::optional<QString> photo = std::nullopt) {
        UserModel u;
        u.id = id;
        u.displayName = name;
        u.photoUrl = std::move(photo);
        return u;
    }
    // Replaces only the user in the current auth state and keeps the other fields; the id serves
    // as the display name too.
    void signInAs(const QString& id) {
        AuthState state = container->read(authProvider);
        state.user = person(id, id);
        notifier().setState(state);
    }
    // The direct chat of a and b, written by a.
    void directChat() { await(chats->createDirectChat(QStringLiteral("a"), QStringLiteral("b"))); }
    // A message row of the chat, with its type and content.
    MessageModel message(const QString& id, MessageType type, std::optional<QString> content,
                         qint64 secondsAgo = 60,
                         const QString& chatId = QStringLiteral("direct_a_b"), bool deleted = false,
                         const char* metadata = nullptr) {
        db::MessagesCompanion row =
            chatMessage(id, chatId, content.value_or(QString()), at(-secondsAgo), deleted);
        row.type = storedString(type);
        row.content = content;
        if (metadata) row.metadata = QString::fromUtf8(metadata);
        await(store->insertMessage(row));
        // Returns the row as the repository reads it back. The dereference relies on the insert
        // above having stored it.
        return *await(chats->getMessageById(id));
    }
    // Rows written with message() are not in the provider's state until this has run for their
    // chat.
    void loadMessages(const QString& chatId = QStringLiteral("direct_a_b")) {
        await(container->notifier(messageProvider).loadMessages(chatId));
    }

    void openWindow() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        // A blank root page gives the navigator a depth of 1, so a page pushed later has something
        // to return to when it closes.
        navigator->push(new QWidget);
        window->resize(480, 800);
        window->show();
        // Keyboard focus works only in an active window, and some tests send keys.
        QApplication::setActiveWindow(window.get());
    }
    template <typename W>
    W* push(W* page) {
        navigator->push(page);
        settle();
        return page;
    }
    // processEvents() alone leaves deleteLater() objects alive when no event loop runs, so their
    // deletion is sent explicitly. The second pass handles what the deletions posted.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // The assertion returns from this helper only; the calling test goes on after a null widget,
    // with the failure recorded.
    static void click(QWidget* widget) {
        ASSERT_TRUE(widget);
        for (ZuvaTween* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    NoDeals deals;
    std::unique_ptr<ChatRepository> chats;
    DatabaseService* databaseSource = &databaseService;
    std::map<QString, UserModel> people;
    std::map<QString, int> lookups;
    QString preferencesPath = preferencesDir.filePath(QStringLiteral("preferences.ini"));
    std::unique_ptr<QWidget> window;
    // The window owns both objects as their parent, so these pointers are valid from openWindow()
    // until window is reset.
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;

private:
    int _ids = 0;
};

}  // namespace vornex::test
