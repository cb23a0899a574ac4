#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include "core/services/vorn_api_service.h"
#include "core/widgets/zuva/zuva_input.h"
#include "data/database/app_database.h"
#include "data/database/table_schema.h"
#include "data/repositories/pactora_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/auth/screens/auth_wrapper.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/widgets/auth_session_sync.h"
#include "features/home/screens/home_screen.h"
#include "features/home/screens/pactoras_tab.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/sql/background_connection.h"
#include "platform/sql/database.h"
#include "platform/sql/statement.h"
#include "startup/app_fixture.h"

namespace vornex::test {
namespace {

using Gate = AuthWrapper::Gate;

class EndToEndTest : public AppTest {
protected:
    bool shows(Gate gate) {
        return QTest::qWaitFor([&] { return root->authWrapper()->gate() == gate; }, 10000);
    }
    void typeInto(const QString& name, const QString& text) {
        auto* input = root->authWrapper()->loginScreen()->findChild<ZuvaInput*>(name);
        ASSERT_NE(input, nullptr) << name.toStdString();
        auto* editor = qobject_cast<QLineEdit*>(input->editor());
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }
    // Rows left in every table of the local store.
    qint64 storedRows() {
        return await(services->database().connection().run([](platform::Database& db) {
            qint64 rows = 0;
            for (const db::TableSchema* table : AppDatabase::allTables()) {
                platform::Statement count = db.prepare(
                    QStringLiteral("SELECT COUNT(*) FROM \"%1\"")
                        .arg(QString::fromUtf8(table->name.data(), qsizetype(table->name.size()))));
                if (count.step()) rows += count.column<qint64>(0);
            }
            return rows;
        }));
    }
    bool storedKey(const char* key) const {
        return plugins.secureStorage->values().contains(QString::fromLatin1(key));
    }
};

TEST_F(EndToEndTest, SignsInSeesAndMessagesASeededDealAndSignsOutCleanly) {
    server->seedDeal(7, buyer, seller, QStringLiteral("Mavic 3 Classic"), clock.now().addDays(-1));
    server->storeSyncedMessages();
    start();
    ASSERT_TRUE(shows(Gate::login));

    // Signing in on the login screen, as a user would.
    typeInto(QStringLiteral("login_email"), buyer.email);
    typeInto(QStringLiteral("login_password"), buyer.password);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(shows(Gate::home));
    // Firebase accepted the backend's custom token: the uid is the backend user id.
    ASSERT_TRUE(plugins.auth->currentUser().has_value());
    EXPECT_EQ(plugins.auth->currentUser()->uid, buyer.id);
    const firebase::IdTokenResult idToken = await(plugins.auth->getIdTokenResult(false));
    EXPECT_EQ(idToken.textClaim(QStringLiteral("mongoUserId")), buyer.id);
    EXPECT_EQ(container().read(authProvider).user->id, buyer.id);

    // On the deals tab the deal seeded in Firestore appears, and a click opens it.
    HomeScreen* home = root->authWrapper()->home()->findChild<HomeScreen*>();
    ASSERT_NE(home, nullptr);
    home->chooseTab(HomeScreen::dealsTab);
    auto* tab = qobject_cast<PactorasTab*>(home->tabContent());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto& rows = tab->activeList()->shownEntries();
        return rows.size() == 1 && rows.front().paID == "7";
    }));
    EXPECT_EQ(tab->activeList()->shownEntries().front().name, "PA 7 - Mavic 3 Classic");
    QListView* list = tab->activeList()->listView();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(container().read(selectedPactoraIdProvider), QStringLiteral("7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->detailPane()->shownId() == "7"; }));
    Subscription deal =
        container().watch(pactoraGroupProvider(QStringLiteral("7")), [](const auto&) {});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto value = container().read(pactoraGroupProvider(QStringLiteral("7")));
        return value.hasValue() && value.value() &&
               value.value()->productTitle == QStringLiteral("Mavic 3 Classic");
    }));

    // A message typed into the chat's composer reaches the backend, which stores it.
    Subscription messages =
        container().watch(pactoraMessagesProvider(QStringLiteral("7")), [](const auto&) {});
    ChatTabView* chat = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        chat = tab->findChild<ChatTabView*>();
        return chat && chat->isVisible() && chat->context().dealId() == QStringLiteral("7");
    }));
    QWidget* editor = chat->composer()->input()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Is the gimbal calibrated?"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return backend.requestsTo("POST", BackendFixture::syncMessagePath.toByteArray()).size() ==
               1;
    }));
    EXPECT_EQ(chat->context().messageController()->text(), QString());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto value = container().read(pactoraMessagesProvider(QStringLiteral("7")));
        if (!value.hasValue()) return false;
        for (const PactoraMessage& m : value.value())
            if (m.content == "Is the gimbal calibrated?")
                return m.status == "sent" && !m.isOptimistic;
        return false;
    }));
    const auto sent = container().read(pactoraMessagesProvider(QStringLiteral("7"))).value();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().senderId, buyer.id);

    // Signing out.
    messages.cancel();
    deal.cancel();
    await(container().notifier(authProvider).signOut());
    ASSERT_TRUE(shows(Gate::login));
    EXPECT_EQ(plugins.auth->currentUser(), std::nullopt);
    EXPECT_EQ(storedRows(), 0);
    EXPECT_FALSE(storedKey("vorn_auth_token"));
    EXPECT_FALSE(storedKey("vorn_refresh_token"));
    const firestore::DocumentSnapshot user =
        await(plugins.firestore->getDocument(QStringLiteral("users/") + buyer.id));
    ASSERT_TRUE(user.exists);
    ASSERT_NE(user.field(QStringLiteral("isOnline")), nullptr);
    EXPECT_EQ(*user.field(QStringLiteral("isOnline")), firestore::Value(false));
    // Also the viewed deal's streams, whose grace would keep them for 300 s.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return plugins.firestore->documentListenerCount() == 0 &&
               plugins.firestore->queryListenerCount() == 0;
    }));
}

}  // namespace
}  // namespace vornex::test
