#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/widgets/zuva/zuva_form.h"

#include "features/auth/screens/login_screen.h"
#include "features/auth/screens/sign_up_screen.h"
#include "gallery.h"
#include "l10n/app_localizations.h"

namespace vornex::gallery {
namespace {

constexpr int sceneHeight = 760;

// The screens read the session only when the user acts, so an empty
// container serves every scene.
AuthScreenServices services() {
    static ProviderContainer container;
    return {container};
}

// The screen under an English catalogue, as the app root would hold it.
template <typename Screen>
QWidget* placed(Screen* screen, const std::function<void(Screen&)>& state) {
    auto* root = new QWidget;
    root->setFixedHeight(sceneHeight);
    AppLocalizations::install(*root, lookupAppLocalizations(QStringLiteral("en")));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins({});
    layout->addWidget(screen);
    screen->ensurePolished();
    if (state) state(*screen);
    // Field errors as they are once their fade has ended.
    for (auto* field : screen->template findChildren<ZuvaFormField*>()) {
        QVariantAnimation* fade = field->supportAnimation();
        fade->setCurrentTime(fade->totalDuration());
    }
    return root;
}

class LoginPreview : public LoginScreen {
public:
    LoginPreview() : LoginScreen(services()) {}
    using LoginScreen::setLoading;
    using LoginScreen::validate;
};

class SignUpPreview : public SignUpScreen {
public:
    explicit SignUpPreview(const QString& email = {}) : SignUpScreen(services(), email) {}
    using SignUpScreen::checkStep;
    using SignUpScreen::setBusy;
    using SignUpScreen::setMessage;
    using SignUpScreen::showStep;
};

QWidget* login(std::function<void(LoginPreview&)> state = {}) {
    return placed<LoginPreview>(new LoginPreview, state);
}

QWidget* signUp(std::function<void(SignUpPreview&)> state, const QString& email = {}) {
    return placed<SignUpPreview>(new SignUpPreview(email), state);
}

const SceneRegistration loginEmpty{"login", 480, [] { return login(); }};
const SceneRegistration loginErrors{"login-errors", 480,
                                    [] { return login([](auto& s) { s.validate(); }); }};
const SceneRegistration loginBusy{"login-signing-in", 480,
                                  [] { return login([](auto& s) { s.setLoading(true); }); }};

const SceneRegistration signUpAccount{
    "signup-account", 480, [] { return signUp({}, QStringLiteral("new.pilot@mail.in")); }};
const SceneRegistration signUpErrors{"signup-account-errors", 480,
                                     [] { return signUp([](auto& s) { s.checkStep(); }); }};
const SceneRegistration signUpProfile{"signup-profile", 480,
                                      [] { return signUp([](auto& s) { s.showStep(1); }); }};
const SceneRegistration signUpLocation{"signup-location", 480,
                                       [] { return signUp([](auto& s) { s.showStep(2); }); }};
const SceneRegistration signUpFailure{
    "signup-failure", 480, [] {
        return signUp([](auto& s) {
            s.showStep(2);
            s.setMessage(QStringLiteral("email: Email already exists"));
        });
    }};
const SceneRegistration signUpBusy{"signup-busy", 480, [] {
                                       return signUp([](auto& s) {
                                           s.showStep(2);
                                           s.setBusy(true);
                                       });
                                   }};

}  // namespace
}  // namespace vornex::gallery
