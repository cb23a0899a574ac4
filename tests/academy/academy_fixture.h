#pragma once

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "auth/session_fixture.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "data/repositories/academy_repository.h"
#include "features/academy/providers/academy_providers.h"
#include "l10n/app_localizations.h"

namespace vornex::test {

// The academy over the session's world: the REST client holds a session
// token and talks to the fake backend, the repository is a fresh one behind
// academyRepositoryProvider, and the signed-in user is whatever the test
// publishes. A window with the navigator (a root page below) and the overlay
// host holds the screens.
class AcademyTest : public SessionTest {
protected:
    static constexpr QByteArrayView lessonsPath = "api/v7/learn/lessons";
    static constexpr QByteArrayView completePath = "api/v7/learn/complete-lesson";

    void SetUp() override {
        SessionTest::SetUp();
        await(api->setAuthToken(QStringLiteral("session")));
        repository = std::make_unique<AcademyRepository>(*api);
        container->overrideWith(academyRepositoryProvider,
                                [this](Ref&) { return repository.get(); });
    }
    void TearDown() override {
        window.reset();
        settle();
        SessionTest::TearDown();
    }

    // A user of the app: the uid, and the REST service's id when given.
    static UserModel user(const QString& id, std::optional<QString> mongoUserId) {
        UserModel user;
        user.id = id;
        user.mongoUserId = std::move(mongoUserId);
        return user;
    }
    void signInAs(std::optional<UserModel> user) {
        AuthState state = container->read(authProvider);
        state.user = std::move(user);
        notifier().setState(state);
    }

    // The window, shown, with its navigator and overlay host.
    void openWindow() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        navigator->push(new QWidget);
        window->resize(480, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    // Lets queued refreshes run and popped pages go.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void click(QWidget* widget) {
        ASSERT_TRUE(widget);
        for (ZuvaTween* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<AcademyRepository> repository;
    std::unique_ptr<QWidget> window;
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
};

}  // namespace vornex::test
