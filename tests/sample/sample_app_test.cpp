#include <gtest/gtest.h>

#include <QListView>
#include <QSet>
#include <QTest>

#include "core/navigation/overlay_host.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "data/models/pactora_message.h"
#include "data/repositories/pactora_repository.h"
#include "features/academy/screens/academy_hub_screen.h"
#include "features/academy/widgets/learning_path.h"
#include "features/auth/providers/auth_provider.h"
#include "features/auth/screens/login_screen.h"
#include "features/home/screens/home_screen.h"
#include "features/home/screens/pactoras_tab.h"
#include "features/home/widgets/pactoras_list_view.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/chat/deal_chat_composer.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "main.h"
#include "main_window.h"
#include "platform/async/clock.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/firebase/local_firestore.h"
#include "platform/firebase/module_firestore.h"
#include "platform/plugins/channels.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"
#include "sample/sample_world.h"
#include "support/async.h"
#include "support/firestore_emulator.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// The whole sample world is written into the store before the deals' query
// answers; over the emulator that takes seconds on a loaded machine.
constexpr int listingWait = 30000;

template <typename W>
W* shown(QWidget& window, const QString& name = {}) {
    W* widget = window.findChild<W*>(name);
    return widget && widget->isVisible() ? widget : nullptr;
}

// The sample program as its main starts it, in this process, offscreen: over
// the local document store, or with FIRESTORE_EMULATOR_HOST naming Google's
// emulator.
class SampleAppTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (overEmulator()) {
            QString failure;
            FirestoreEmulator* emulator = FirestoreEmulator::shared(&failure);
            ASSERT_NE(emulator, nullptr) << failure.toStdString();
            emulator->clear();
            qputenv("FIRESTORE_EMULATOR_HOST", emulator->hostAndPort().toUtf8());
            // The emulator's database of the sample program's project.
            auto endpoint = firestore::FirestoreEndpoint::forEmulator(
                emulator->hostAndPort(), QStringLiteral("demo-vornex"));
            endpoint.asEmulatorOwner = true;
            otherClient =
                std::make_unique<firestore::ModuleFirestore>(endpoint, nullptr, Clock::system());
        }
        app = std::make_unique<sample::SampleApp>();
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        window.resize(MainWindow::initialContentSize);
        await(runApp(window, app->services()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown<LoginScreen>(window) != nullptr; }));
    }

    static bool overEmulator() { return GetParam(); }
    ProviderContainer& container() { return app->services().container(); }

    // Types into the login screen's fields and presses its button, as a user does.
    void signInOnScreen(const QString& email, const QString& password) {
        for (const auto& [name, text] : {std::pair{QStringLiteral("login_email"), email},
                                         {QStringLiteral("login_password"), password}}) {
            auto* input = shown<ZuvaInput>(window, name);
            ASSERT_NE(input, nullptr) << name.toStdString();
            QTest::keyClicks(input->editor(), text);
        }
        auto* submit = shown<ZuvaButton>(window, QStringLiteral("login_submit"));
        ASSERT_NE(submit, nullptr);
        QTest::mouseClick(submit, Qt::LeftButton);
    }

    // A write by another client of the same store, as another member's app
    // or the service would make it.
    void writeAsAnotherClient(std::vector<firestore::Write> writes) {
        if (otherClient) {
            await(otherClient->commit(std::move(writes)));
            return;
        }
        app->registry()
            .get<firestore::LocalFirestore>(QString::fromLatin1(platform::channels::firestore))
            ->serverCommit(std::move(writes));
    }

    std::unique_ptr<firestore::FirebaseFirestore> otherClient;
    std::unique_ptr<sample::SampleApp> app;
    MainWindow window;  // goes before the services it shows
};

INSTANTIATE_TEST_SUITE_P(Stores, SampleAppTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "OverTheFirestoreEmulator"
                                                           : "OverTheLocalStore");
                         });

TEST_P(SampleAppTest, TheBuyerSignsInSeesTheSampleDealsAndSendsAMessage) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vornex — sample service"));
    const sample::SampleAccount buyer = app->service().account(QStringLiteral("buyer"));
    signInOnScreen(buyer.email, buyer.password);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<HomeScreen>(window) != nullptr; }));
    ASSERT_TRUE(app->services().auth().currentUser());
    EXPECT_EQ(app->services().auth().currentUser()->uid, buyer.userId);

    // The deals tab lists the buyer's open deals of the sample data under the
    // totals they imply: purchases are the paid deals' agreed prices and
    // shipping with the fee; the buyer sold nothing.
    QSet<QString> open;
    for (const sample::SampleDeal& deal : app->service().world().deals())
        if (deal.isMember(buyer.userId) && !deal.closed) open << QString::number(deal.paID);
    ASSERT_FALSE(open.isEmpty());
    auto* dealsItem =
        shown<QWidget>(window, QStringLiteral("home_rail_item_%1").arg(HomeScreen::dealsTab));
    ASSERT_NE(dealsItem, nullptr);
    QTest::mouseClick(dealsItem, Qt::LeftButton, {}, dealsItem->rect().center());
    PactorasTab* tab = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (tab = shown<PactorasTab>(window)) != nullptr; }));
    const auto listed = [&] {
        QSet<QString> ids;
        for (const ChatModel& entry : tab->activeList()->shownEntries())
            ids << entry.paID.value_or(QString());
        return ids;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed() == open; }, listingWait))
        << "missing: " << QStringList((open - listed()).values()).join(u',').toStdString();
    const auto figure = [&](int card) {
        return tab->findChild<pactoras_tab::PaOverviewStrip*>()->card(card)->value();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure(2) == numbers::fmtMoney(123344.0); }))
        << figure(2).toStdString();
    EXPECT_EQ(figure(0), QString::number(open.size()));
    EXPECT_EQ(figure(1), numbers::fmtMoney(0.0));

    // Opens a deal from the list, then says something in it through its composer.
    const QString paID = QStringLiteral("1201");
    const auto& entries = tab->activeList()->shownEntries();
    const auto row = std::find_if(entries.begin(), entries.end(),
                                  [&](const ChatModel& e) { return e.paID == paID; });
    ASSERT_NE(row, entries.end());
    QListView* list = tab->activeList()->listView();
    const QModelIndex index = list->model()->index(int(row - entries.begin()), 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    EXPECT_EQ(container().read(selectedPactoraIdProvider), paID);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* room = shown<QWidget>(window, QStringLiteral("PactoraDetailScreen"));
        return room && room->property("paID").toString() == paID;
    }));
    const Subscription chat = container().watch(pactoraMessagesProvider(paID), [](const auto&) {});
    const QString text = QStringLiteral("Shipping it tomorrow?");
    auto* room = shown<QWidget>(window, QStringLiteral("PactoraDetailScreen"));
    ChatTabView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view = room->findChild<ChatTabView*>();
        return view && view->isVisible();
    }));
    QWidget* editor = view->composer()->input()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    const auto sent = [&]() -> std::optional<PactoraMessage> {
        const auto messages = container().read(pactoraMessagesProvider(paID));
        if (!messages.hasValue()) return std::nullopt;
        for (const PactoraMessage& m : messages.value())
            if (m.content == text) return m;
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto m = sent();
        return m && m->status == QLatin1String("sent") && !m->isOptimistic;
    }));
    EXPECT_EQ(sent()->senderId, buyer.userId);
    const sample::SampleDeal* stored = app->service().world().deal(1201);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->messages.back().content, text);

    // The seller's message, written by another client, shows up live.
    sample::SampleMessage reply = stored->messages.back();
    reply.id = QStringLiteral("from-the-seller");
    reply.senderId = app->service().account(QStringLiteral("seller")).userId;
    reply.content = QStringLiteral("Yes, by courier.");
    reply.timestamp = reply.timestamp.addSecs(5);
    writeAsAnotherClient(
        {{firestore::Write::Kind::Set, sample::SampleWorld::messagePath(1201, reply.id),
          app->service().world().messageDocument(*stored, reply)}});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto messages = container().read(pactoraMessagesProvider(paID));
        return messages.hasValue() && !messages.value().empty() &&
               messages.value().back().id == reply.id;
    }));
}

TEST_P(SampleAppTest, TheAcademyTabShowsTheBuyersLearningPath) {
    const sample::SampleAccount buyer = app->service().account(QStringLiteral("buyer"));
    signInOnScreen(buyer.email, buyer.password);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<HomeScreen>(window) != nullptr; }));
    auto* academyItem =
        shown<QWidget>(window, QStringLiteral("home_rail_item_%1").arg(HomeScreen::academyTab));
    ASSERT_NE(academyItem, nullptr);
    QTest::mouseClick(academyItem, Qt::LeftButton, {}, academyItem->rect().center());
    AcademyHubScreen* hub = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        hub = shown<AcademyHubScreen>(window);
        return hub && hub->shown() == AcademyHubScreen::Shown::path;
    }));
    QStringList titles;
    QSet<PathNodeStateUi> states;
    for (const AcademySection& section : hub->path()->sections()) {
        titles << section.header.title;
        for (const PathNode& node : section.nodes) states << node.state;
    }
    EXPECT_EQ(titles, QStringList({"Basics", "Racing", "Regulations", "Cinematic flying"}));
    EXPECT_EQ(states, QSet<PathNodeStateUi>({PathNodeStateUi::completed, PathNodeStateUi::current,
                                             PathNodeStateUi::locked, PathNodeStateUi::available}));
    EXPECT_EQ(hub->path()->sections()[0].nodes[1].state, PathNodeStateUi::current);
}

TEST_P(SampleAppTest, AWrongPasswordShowsTheLoginScreensRefusal) {
    const sample::SampleAccount buyer = app->service().account(QStringLiteral("buyer"));
    signInOnScreen(buyer.email, buyer.password + QStringLiteral("-wrong"));
    auto* login = shown<LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    OverlayHost* overlays = OverlayHost::of(login);
    ASSERT_NE(overlays, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlays->currentSnackBar() != nullptr; }));
    EXPECT_EQ(overlays->currentSnackBar()->message(), QStringLiteral("Incorrect password"));
    EXPECT_TRUE(shown<LoginScreen>(window));
    EXPECT_FALSE(app->services().auth().currentUser());
}

// The sign-up screen shows the message the session makes of the refusal.
TEST_P(SampleAppTest, SignUpsBeyondTheServicesLimitShowItsReason) {
    const auto signUp = [&](int n) {
        const QString id = QString::number(n);
        VornSignUpDetails details{.address = QStringLiteral("12 MG Road"),
                                  .callSign = QStringLiteral("Ravi") + id,
                                  .city = QStringLiteral("Bengaluru"),
                                  .country = QStringLiteral("India"),
                                  .dob = QStringLiteral("1994-05-17"),
                                  .email = QStringLiteral("ravi%1@vornex.test").arg(n),
                                  .exp = QStringLiteral("Two years of FPV"),
                                  .fName = QStringLiteral("Ravi"),
                                  .gender = QStringLiteral("Male"),
                                  .lName = QStringLiteral("Kumar"),
                                  .level = QStringLiteral("Beginner"),
                                  .password = QStringLiteral("hover-4-ever"),
                                  .passwordConfirmation = QStringLiteral("hover-4-ever"),
                                  .phone = QStringLiteral("+919800000001"),
                                  .region = QStringLiteral("Karnataka"),
                                  .zip = QStringLiteral("560001")};
        return await(container().notifier(authProvider).signUpWithVorn(std::move(details)));
    };
    for (int n = 1; n <= 10; ++n) ASSERT_FALSE(signUp(n)) << n;
    const std::optional<QVariantMap> refused = signUp(11);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value(QStringLiteral("message")).toString(),
              QStringLiteral("error: Too many sign-ups from this device. Try again in a minute."));
}

}  // namespace
