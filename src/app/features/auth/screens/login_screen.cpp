#include "features/auth/screens/login_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/auth/screens/auth_form_rules.h"
#include "features/auth/screens/auth_style.h"
#include "features/auth/screens/sign_up_screen.h"
#include "l10n/app_localizations.h"

namespace vornex {

namespace {

constexpr std::chrono::seconds resetFailureDuration{4};

}  // namespace

LoginScreen::LoginScreen(AuthScreenServices services, QWidget* parent)
    : QWidget(parent),
      _services(services),
      _email(new TextEditingController({}, this)),
      _password(new TextEditingController({}, this)) {
    auto* content = new QWidget;
    content->setMaximumWidth(auth::st::maxContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(auth::st::loginPadding);
    column->setSpacing(auth::st::headerGap);

    column->addWidget(new ZuvaBrandMark(auth::st::brandMarkSize), 0, Qt::AlignHCenter);
    column->addWidget(new ZuvaEyebrow(QStringLiteral("Welcome back")), 0, Qt::AlignHCenter);
    auto* lead = new ZuvaText(QStringLiteral("Sign in with your Vornex account"),
                              &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    lead->setAlignment(Qt::AlignHCenter);
    column->addWidget(lead);
    column->addSpacing(auth::st::sectionGap - auth::st::headerGap);

    _emailInput =
        new ZuvaInput(_email, {.leadingIcon = new ZuvaIconView(
                                   ZuvaIcons::email, auth::st::fieldIconSize, &ZuvaTokens::inkMute),
                               .onSubmitted = [this](const QString&) { focusPassword(false); },
                               .keyboardType = ZuvaKeyboardType::emailAddress,
                               .density = ZuvaInputDensity::comfortable});
    _emailInput->setObjectName(QStringLiteral("login_email"));
    _emailField = new ZuvaFormField(QStringLiteral("Email"), _emailInput);
    column->addWidget(_emailField);

    _eye = new ZuvaIconView(ZuvaIcons::showText, auth::st::fieldIconSize, &ZuvaTokens::inkMute);
    _eye->setObjectName(QStringLiteral("login_password_eye"));
    _eye->setOnTap([this] { togglePasswordHidden(); });
    _passwordInput = new ZuvaInput(
        _password, {.leadingIcon = new ZuvaIconView(ZuvaIcons::password, auth::st::fieldIconSize,
                                                    &ZuvaTokens::inkMute),
                    .trailing = _eye,
                    // A refused password looks so until it is changed.
                    .onChanged = [this](const QString&) { _passwordInput->setErrorState(false); },
                    .onSubmitted = [this](const QString&) { signIn(); },
                    .obscure = true,
                    .density = ZuvaInputDensity::comfortable});
    _passwordInput->setObjectName(QStringLiteral("login_password"));
    _passwordField = new ZuvaFormField(QStringLiteral("Password"), _passwordInput);
    column->addWidget(_passwordField);

    _forgot = new ZuvaButton(
        {}, [this] { openForgotPasswordPage(); }, ZuvaButtonVariant::ghost, ZuvaButtonSize::md);
    column->addWidget(_forgot, 0, Qt::AlignRight);

    _submit = new ZuvaButton(
        {}, [this] { signIn(); }, ZuvaButtonVariant::primary, ZuvaButtonSize::xl);
    _submit->setObjectName(QStringLiteral("login_submit"));
    _submit->setFullWidth(true);
    column->addWidget(_submit);

    auto* signUpRow = new QHBoxLayout;
    signUpRow->setSpacing(auth::st::rowGap);
    _noAccount = new ZuvaText({}, &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    _noAccount->setAlignment(Qt::AlignHCenter);
    _noAccount->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    _signUp = new ZuvaButton(
        {}, [this] { openSignUp({}); }, ZuvaButtonVariant::ghost, ZuvaButtonSize::md);
    signUpRow->addStretch();
    signUpRow->addWidget(_noAccount, 0, Qt::AlignVCenter);
    signUpRow->addWidget(_signUp, 0, Qt::AlignVCenter);
    signUpRow->addStretch();
    column->addLayout(signUpRow);

    auto* page = new QWidget;
    auto* middle = new QVBoxLayout(page);
    middle->setContentsMargins({});
    auto* centred = new QHBoxLayout;
    middle->addStretch(1);
    middle->addLayout(centred);
    middle->addStretch(1);
    // The column takes the width up to its maximum; the sides share the rest.
    centred->addStretch(1);
    centred->addWidget(content, auth::st::contentStretch);
    centred->addStretch(1);

    auto* scroll = newZuvaScrollArea();
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(scroll);
}

LoginScreen::~LoginScreen() = default;

QUrl LoginScreen::forgotPasswordUrl() const {
    QUrl url(_services.container.read(vornApiServiceProvider)->baseUrl());
    url.setPath(QStringLiteral("/auth/forgotpassvornacct"));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

bool LoginScreen::event(QEvent* event) {
    // The catalogue is found through the parents, so texts come once the
    // screen is placed, and again on every change of language.
    if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange) retranslate();
    // Shown with nothing of it focused: typing starts in the e-mail field.
    if (event->type() == QEvent::Show) {
        QWidget* focused = window()->focusWidget();
        if (!focused || !isAncestorOf(focused)) _emailInput->setFocus(Qt::OtherFocusReason);
    }
    return QWidget::event(event);
}

void LoginScreen::focusPassword(bool selectAll) {
    _passwordInput->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(_passwordInput->editor()); line && selectAll)
        line->selectAll();
}

void LoginScreen::mousePressEvent(QMouseEvent* event) {
    KeyboardUtils::dismissKeyboard(this);
    QWidget::mousePressEvent(event);
}

void LoginScreen::retranslate() {
    const AppLocalizations l10n = AppLocalizations::of(this);
    _emailInput->setHint(l10n.authEmailHint());
    _passwordInput->setHint(l10n.authPasswordHint());
    _forgot->setLabel(l10n.authForgotPassword());
    _submit->setLabel(_loading ? QStringLiteral("Signing in…") : l10n.authSignIn());
    _noAccount->setText(l10n.authNoAccount());
    _signUp->setLabel(l10n.authSignUp());
}

void LoginScreen::setLoading(bool loading) {
    _loading = loading;
    _submit->setOnPressed(loading ? std::function<void()>{} : [this] { signIn(); });
    retranslate();
}

void LoginScreen::togglePasswordHidden() {
    _passwordHidden = !_passwordHidden;
    _passwordInput->setObscure(_passwordHidden);
    _eye->setIcon(_passwordHidden ? ZuvaIcons::showText : ZuvaIcons::hideText);
}

bool LoginScreen::validate() {
    const QString email = _email->text().trimmed();
    if (email.isEmpty()) {
        _emailError = QStringLiteral("Email is required");
    } else if (!auth::isValidEmail(email)) {
        _emailError = QStringLiteral("Enter a valid email");
    } else {
        _emailError.clear();
    }
    _passwordError =
        _password->text().isEmpty() ? QStringLiteral("Password is required") : QString();
    _emailField->setError(_emailError);
    _passwordField->setError(_passwordError);
    return _emailError.isEmpty() && _passwordError.isEmpty();
}

QCoro::Task<> LoginScreen::signIn() {
    if (_loading || !validate()) co_return;
    KeyboardUtils::dismissKeyboard(this);
    setLoading(true);

    QPointer<LoginScreen> self(this);
    const QString email = _email->text().trimmed();
    AuthNotifier& session = _services.container.notifier(authProvider);
    const QString password = _password->text();
    const bool signedIn = co_await session.signInWithEmail(email, password);
    if (!self) co_return;
    setLoading(false);
    if (signedIn) co_return;

    const AuthState state = _services.container.read(authProvider);
    if (state.authErrorCode == VornAuthErrorCode::userNotFound) {
        session.clearAuthErrorCode();
        openSignUp(email);
        co_return;
    }
    const bool wrongPassword = state.authErrorCode == VornAuthErrorCode::invalidPassword;
    if (wrongPassword) {
        showSnackBar(QStringLiteral("Incorrect password"));
    } else {
        const bool hasText = state.error && !state.error->isEmpty();
        showSnackBar(hasText ? *state.error : QStringLiteral("Sign in failed"));
    }
    session.clearError();
    session.clearAuthErrorCode();
    // The password is what to type again; a refused one looks so.
    _passwordInput->setErrorState(wrongPassword);
    focusPassword(true);
}

void LoginScreen::openForgotPasswordPage() {
    KeyboardUtils::dismissKeyboard(this);
    const platform::LaunchResult result = _services.launcher.launchUrl(forgotPasswordUrl());
    if (result.outcome == platform::LaunchResult::Outcome::launched) return;
    if (auto* host = OverlayHost::of(this)) {
        (void)host->showSnackBar(
            {.message = QStringLiteral("Could not open the password reset page"),
             .duration = resetFailureDuration});
    }
}

void LoginScreen::openSignUp(const QString& initialEmail) {
    if (auto* navigator = Navigator::of(this)) {
        navigator->push(new SignUpScreen(_services, initialEmail));
    }
}

void LoginScreen::showSnackBar(const QString& message) {
    if (auto* host = OverlayHost::of(this)) (void)host->showSnackBar({.message = message});
}

}  // namespace vornex
