#include <gtest/gtest.h>

#include <QSet>
#include <QTest>

#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "data/models/pactora_message.h"
#include "data/repositories/pactora_repository.h"
#include "features/auth/screens/login_screen.h"
#include "features/home/home_screen.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "main.h"
#include "main_window.h"
#include "platform/firebase/firebase_auth.h"
#include "platform/state/provider_container.h"
#include "sample/program/sample_program.h"
#include "sample/sample_world.h"
#include "support/async.h"

using namespace vornex;
using namespace vornex::test;

namespace {

template <typename W>
W* shown(QWidget& window, const QString& name = {}) {
    W* widget = window.findChild<W*>(name);
    return widget && widget->isVisible() ? widget : nullptr;
}

// The sample program as its main starts it, in this process, offscreen.
class SampleAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(MainWindow::initialContentSize);
        await(runApp(window, app.services()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown<LoginScreen>(window) != nullptr; }));
    }

    ProviderContainer& container() { return app.services().container(); }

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

    sample::SampleApp app;
    MainWindow window;  // goes before the services it shows
};

TEST_F(SampleAppTest, TheBuyerSignsInSeesTheSampleDealsAndSendsAMessage) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vornex — sample service"));
    const sample::SampleAccount buyer = app.service().account(QStringLiteral("buyer"));
    signInOnScreen(buyer.email, buyer.password);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown<HomeScreen>(window) != nullptr; }));
    ASSERT_TRUE(app.services().auth().currentUser());
    EXPECT_EQ(app.services().auth().currentUser()->uid, buyer.userId);

    // The buyer's open deals of the sample data, through the deals tab's providers.
    QSet<QString> open;
    for (const sample::SampleDeal& deal : app.service().world().deals())
        if (deal.isMember(buyer.userId) && !deal.closed) open << QString::number(deal.paID);
    ASSERT_FALSE(open.isEmpty());
    const Subscription list = container().watch(activePaListProvider, [](const auto&) {});
    const Subscription totals = container().watch(paTotalsProvider, [](const auto&) {});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QSet<QString> listed;
        for (const ChatModel& item : container().read(activePaListProvider).items)
            listed << item.paID.value_or(QString());
        return listed == open;
    }));
    // Purchases are the paid deals' agreed prices and shipping with the fee;
    // the counts are the buyer's open and completed deals.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto value = container().read(paTotalsProvider);
        return value.hasValue() && value.value() &&
               *value.value() == PaTotalsResponse{0.0, 99788.0, 1938.0, open.size(), 2};
    }));

    // Opens a deal, then says something in it through the repository.
    const QString paID = QStringLiteral("1201");
    ASSERT_TRUE(open.contains(paID));
    prewarmPactora(container(), paID);
    container().notifier(selectedPactoraIdProvider).setState(paID);
    const Subscription room = container().watch(pactoraGroupProvider(paID), [](const auto&) {});
    const Subscription chat = container().watch(pactoraMessagesProvider(paID), [](const auto&) {});
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto deal = container().read(pactoraGroupProvider(paID));
        return deal.hasValue() && deal.value() &&
               deal.value()->productTitle == app.service().world().deal(1201)->productTitle;
    }));
    const QString text = QStringLiteral("Shipping it tomorrow?");
    await(app.services().pactoras().sendMessage(text, paID));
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
    const sample::SampleDeal* stored = app.service().world().deal(1201);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->messages.back().content, text);
}

TEST_F(SampleAppTest, AWrongPasswordShowsTheLoginScreensRefusal) {
    const sample::SampleAccount buyer = app.service().account(QStringLiteral("buyer"));
    signInOnScreen(buyer.email, buyer.password + QStringLiteral("-wrong"));
    auto* login = shown<LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    OverlayHost* overlays = OverlayHost::of(login);
    ASSERT_NE(overlays, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlays->currentSnackBar() != nullptr; }));
    EXPECT_EQ(overlays->currentSnackBar()->message(), QStringLiteral("Incorrect password"));
    EXPECT_TRUE(shown<LoginScreen>(window));
    EXPECT_FALSE(app.services().auth().currentUser());
}

}  // namespace
