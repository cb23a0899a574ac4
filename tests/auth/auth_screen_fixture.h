#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "auth/session_fixture.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/sign_up_screen.h"
#include "l10n/app_localizations.h"
#include "support/recording_url_launcher.h"

namespace vornex::test {

// The session's world in a shown window with the navigator, the overlay
// host on the manual clock and the login screen as the root page.
class AuthScreenTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        login = new LoginScreen(services());
        navigator->push(login);
        window->resize(900, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    void TearDown() override {
        window.reset();
        SessionTest::TearDown();
    }

    AuthScreenServices services() { return {*container, launcher, clock}; }

    template <typename W = QWidget>
    W* find(const QString& name) const {
        // A popped page lingers until its deletion: only the top page counts.
        W* widget = navigator->currentPage()->findChild<W*>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    QLineEdit* editor(const QString& name) const {
        return qobject_cast<QLineEdit*>(find<ZuvaInput>(name)->editor());
    }
    void type(const QString& name, const QString& text) {
        QLineEdit* line = editor(name);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        // keyClicks takes Latin-1 only; each character goes as a key event of its own.
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QString snackBar() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }
    QList<sample::HttpRequest> signIns() const {
        QList<sample::HttpRequest> sent;
        for (const auto& r : backend.requestsTo("POST", signInPath.toByteArray())) sent << r;
        return sent;
    }

    RecordingUrlLauncher launcher;
    std::unique_ptr<QWidget> window;
    Navigator* navigator;
    OverlayHost* host;
    LoginScreen* login;
};

}  // namespace vornex::test
